#include "about/FileVersionInfo.h"

namespace snaprill {

namespace {

// The VS_FF_* values of the version-resource format.
constexpr uint32_t FlagDebug = 0x01;
constexpr uint32_t FlagPreRelease = 0x02;
constexpr uint32_t FlagPrivateBuild = 0x08;
constexpr uint32_t FlagSpecialBuild = 0x20;

constexpr uint32_t TypeApplicationBit = 0x1;
constexpr uint32_t TypeLibraryBit = 0x2;

uint16_t HighWord(uint32_t value)
{
    return static_cast<uint16_t>(value >> 16);
}

uint16_t LowWord(uint32_t value)
{
    return static_cast<uint16_t>(value & 0xFFFFu);
}

} // namespace

TFileVersionInfo FillFileVersionInfo(uint32_t fileVersionMS, uint32_t fileVersionLS, uint32_t fileFlags,
                                     uint32_t fileType)
{
    return TFileVersionInfo{
        .IsApplication = (fileType & TypeApplicationBit) != 0,
        .IsLibrary = (fileType & TypeLibraryBit) != 0,
        .IsDebug = (fileFlags & FlagDebug) != 0,
        .IsPreRelease = (fileFlags & FlagPreRelease) != 0,
        .IsSpecialBuild = (fileFlags & FlagSpecialBuild) != 0,
        .IsPrivateBuild = (fileFlags & FlagPrivateBuild) != 0,
        .Major = HighWord(fileVersionMS),
        .Minor = LowWord(fileVersionMS),
        .Release = HighWord(fileVersionLS),
        .Build = LowWord(fileVersionLS),
    };
}

} // namespace snaprill
