#include "about/win/SystemInfo.h"

#include <windows.h>

#include <iterator>

namespace snaprill::win {

OsVersion CurrentOsVersion()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // GetVersionEx is deprecated because it reports no newer Windows than the executable's manifest
    // declares support for (supportedOS); the program's manifest declares the current ones, so what
    // it reports is the truth.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    if (!::GetVersionExW(&info))
        return OsVersion{};
#if defined(_MSC_VER)
#pragma warning(pop)
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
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
