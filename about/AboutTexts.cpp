#include "about/AboutTexts.h"

#include "common/DecimalText.h"

namespace snaprill {

namespace {

constexpr uint32_t PlatformWin9x = 1; // VER_PLATFORM_WIN32_WINDOWS
constexpr uint32_t PlatformNt = 2;    // VER_PLATFORM_WIN32_NT

} // namespace

std::wstring VersionLine(uint16_t major, uint16_t minor, uint16_t release, uint16_t build)
{
    return L"Version " + DecimalText(major) + L"." + DecimalText(minor) + L"." + DecimalText(release) + L"  Build " +
           DecimalText(build) + L" ";
}

std::wstring WindowsVersionText(const OsVersion& version)
{
    const std::wstring majorMinor = DecimalText(version.major) + L"." + DecimalText(version.minor);
    uint32_t build = 0;
    std::wstring name;
    switch (version.platformId) {
    case PlatformWin9x:
        // Windows 9x keeps its major and minor version in the high word of the build number.
        name = L"Windows 95";
        build = version.buildNumber & 0xFFFFu;
        break;
    case PlatformNt:
        name = L"Windows NT";
        build = version.buildNumber;
        break;
    default:
        return L"Windows " + majorMinor;
    }
    std::wstring text = name + L" " + majorMinor + L" (Build " + DecimalText(build);
    if (!version.csdVersion.empty())
        text += L": " + version.csdVersion;
    return text + L")";
}

std::wstring MemoryText(uint64_t totalBytes, std::wstring_view thousandsSeparator)
{
    const uint64_t kilobytes = totalBytes / 1024;
    std::wstring digits = kilobytes == 0 ? std::wstring() : DecimalText(kilobytes);
    std::wstring grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += thousandsSeparator;
        grouped += digits[i];
    }
    return grouped + L" KB";
}

std::wstring MailtoAddress(std::wstring_view address, std::wstring_view maker)
{
    std::wstring text = L"mailto:";
    text += address;
    text += L"?subject=";
    text += maker;
    return text;
}

} // namespace snaprill
