#include "about/win/SystemInfo.h"

#include "platform/win/WindowsVersion.h"

#include <windows.h>

#include <iterator>

namespace snaprill::win {

OsVersion CurrentOsVersion()
{
    OSVERSIONINFOW info{};
    if (!ReadWindowsVersion(info))
        return OsVersion{};
    return OsVersion{
        .platformId = info.dwPlatformId,
        .major = info.dwMajorVersion,
        .minor = info.dwMinorVersion,
        .buildNumber = info.dwBuildNumber,
        .csdVersion = info.szCSDVersion,
    };
}

uint64_t TotalPhysicalMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!::GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
}

std::wstring UserThousandsSeparator()
{
    // The locale allows up to three characters plus the terminator.
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator,
                                        static_cast<int>(std::size(separator)));
    if (length <= 0)
        return L",";
    return std::wstring(separator, static_cast<std::size_t>(length - 1));
}

} // namespace snaprill::win
