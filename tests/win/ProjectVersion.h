#pragma once
// The version the program's resources must carry, as the project line of CMakeLists.txt states it:
// CMake hands its four numbers to the test executable as compile definitions, so these tests compare
// the built program with the one place the version is written, not with the files made from it.
#include <cstdint>
#include <string>

namespace snaprill::win {

struct ProjectVersion {
    std::uint16_t major, minor, release, build;

    // "1.2.3.45", the form of the "FileVersion" text and of the manifest's assembly version.
    std::wstring Dotted() const
    {
        return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(release) + L"." +
               std::to_wstring(build);
    }
};

inline constexpr ProjectVersion ExpectedVersion{SNAPRILL_PROJECT_VERSION_MAJOR, SNAPRILL_PROJECT_VERSION_MINOR,
                                                SNAPRILL_PROJECT_VERSION_PATCH, SNAPRILL_PROJECT_VERSION_TWEAK};

} // namespace snaprill::win
