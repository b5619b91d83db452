#pragma once
// The record the version reader fills from an executable's fixed file information.
#include <cstdint>

namespace snaprill {

// Starts zeroed, so a file without readable version information reads as version 0.0.0.0.
struct TFileVersionInfo {
    bool IsApplication = false;
    bool IsLibrary = false;
    bool IsDebug = false;
    bool IsPreRelease = false;
    bool IsSpecialBuild = false;
    bool IsPrivateBuild = false;
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;
    friend bool operator==(const TFileVersionInfo&, const TFileVersionInfo&) = default;
};

// The record for the fixed file information's version words, flags and type (VS_FIXEDFILEINFO's
// dwFileVersionMS, dwFileVersionLS, dwFileFlags and dwFileType). The flags are tested as they are,
// without dwFileFlagsMask; the type's bits 0 and 1 mark an application and a library.
TFileVersionInfo FillFileVersionInfo(uint32_t fileVersionMS, uint32_t fileVersionLS, uint32_t fileFlags,
                                     uint32_t fileType);

} // namespace snaprill
