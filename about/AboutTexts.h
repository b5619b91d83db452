#pragma once
// The about box's texts: the maker's fixed strings and the rules that turn the version record, the
// Windows version and the memory size into the captions the dialog shows.
#include <cstdint>
#include <string>
#include <string_view>

namespace snaprill {

// The maker's texts. The web site is shown in one form and opened in another; the two need not match.
inline constexpr std::wstring_view MakerName = L"Velmorta";
inline constexpr std::wstring_view SupportAddress = L"support@velmorta.example";
inline constexpr std::wstring_view WebSiteShown = L"www.velmorta.example";
inline constexpr std::wstring_view WebSiteOpened = L"https://www.velmorta.example/";
inline constexpr std::wstring_view CopyrightLine = L"Copyright \u00A9 2026 Velmorta";

// The system's version record, as the Windows version line needs it.
struct OsVersion {
    uint32_t platformId = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t buildNumber = 0;
    std::wstring csdVersion; // the service-pack text, used unchanged
};

// "Version 1.2.3  Build 45 ": two blanks before "Build" and one at the end.
std::wstring VersionLine(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// "Windows NT 5.1 (Build 2600: Service Pack 2)", "Windows 95 4.10 (Build 2222)" or, for a platform
// that is neither 9x nor NT, "Windows 3.1" without a build.
std::wstring WindowsVersionText(const OsVersion& version);

// The total physical memory in whole KB, digits grouped in threes with the given separator, then " KB".
// Like the digit pattern "#,###" it is built after, 0 KB has no digits at all and gives " KB".
std::wstring MemoryText(uint64_t totalBytes, std::wstring_view thousandsSeparator);

// "mailto:" + address + "?subject=" + maker, joined as they are, without escaping.
std::wstring MailtoAddress(std::wstring_view address, std::wstring_view maker);

} // namespace snaprill
