#include "about/AboutTexts.h"
#include "about/win/FileVersion.h"
#include "about/win/SystemInfo.h"
#include "tests/win/ProgramPath.h"
#include "tests/win/ProjectVersion.h"

#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

// A file that exists and has no version resource; removed again at the end of the test.
class TemporaryTextFile {
public:
    TemporaryTextFile()
    {
        wchar_t directory[MAX_PATH] = {};
        wchar_t name[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, directory);
        ::GetTempFileNameW(directory, L"snp", 0, name);
        path_ = name;
        std::ofstream(path_.c_str()) << "No version resource in here.\n";
    }
    ~TemporaryTextFile() { ::DeleteFileW(path_.c_str()); }
    TemporaryTextFile(const TemporaryTextFile&) = delete;
    TemporaryTextFile& operator=(const TemporaryTextFile&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// The program's version information, read with the plain Win32 calls.
class ProgramVersionResource : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ProgramPath();
        ASSERT_FALSE(path_.empty()) << "SNAPRILL_EXE must name the built Snaprill.exe";
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeW(path_.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource in the program";
        block_.resize(size);
        ASSERT_TRUE(::GetFileVersionInfoW(path_.c_str(), 0, size, block_.data()));
    }

    // A value of the Russian string table, or nothing when the table has no such entry.
    std::optional<std::wstring> Text(const std::wstring& name)
    {
        void* data = nullptr;
        UINT length = 0;
        const std::wstring subBlock = L"\\StringFileInfo\\041904E3\\" + name;
        if (!::VerQueryValueW(block_.data(), subBlock.c_str(), &data, &length))
            return std::nullopt;
        // The length counts characters, the terminator included when the value has one.
        std::wstring text(static_cast<const wchar_t*>(data), length);
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        return text;
    }

    std::wstring path_;
    std::vector<BYTE> block_;
};

TEST_F(ProgramVersionResource, FixedPartNamesTheProjectVersionOfAPlainApplication)
{
    const DWORD high = (DWORD{ExpectedVersion.major} << 16) | ExpectedVersion.minor;
    const DWORD low = (DWORD{ExpectedVersion.release} << 16) | ExpectedVersion.build;
    void* data = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block_.data(), L"\\", &data, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(data);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(ProgramVersionResource, RussianStringTableCarriesTheMakerAndProduct)
{
    struct Case { const wchar_t* name; std::wstring value; };
    const Case cases[] = {
        {L"CompanyName", std::wstring(MakerName)},
        {L"FileDescription", L""},
        {L"FileVersion", ExpectedVersion.Dotted()},
        {L"InternalName", L""},
        {L"LegalCopyright", std::wstring(MakerName)},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Snaprill.exe"},
        {L"ProductName", L"Snaprill"},
        {L"ProductVersion", ExpectedVersion.Dotted()},
        {L"Comments", L""},
    };
    for (const auto& c : cases) {
        const auto text = Text(c.name);
        ASSERT_TRUE(text.has_value()) << "missing " << std::wstring(c.name);
        EXPECT_EQ(*text, c.value) << std::wstring(c.name);
    }
    EXPECT_EQ(MakerName, L"Velmorta");
}

TEST_F(ProgramVersionResource, TranslationIsRussianWithCodePage1251)
{
    void* data = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", &data, &length));
    ASSERT_EQ(length, 2 * sizeof(WORD)) << "exactly one language and code-page pair";
    const auto* pair = static_cast<const WORD*>(data);
    EXPECT_EQ(pair[0], 0x0419);
    EXPECT_EQ(pair[1], 0x04E3);
}

TEST_F(ProgramVersionResource, ReadFileVersionFillsTheReleaseNumbersAndType)
{
    TFileVersionInfo record;
    ReadFileVersion(path_, record);
    EXPECT_EQ(record, (TFileVersionInfo{.IsApplication = true, .Major = ExpectedVersion.major,
                                        .Minor = ExpectedVersion.minor, .Release = ExpectedVersion.release,
                                        .Build = ExpectedVersion.build}));
    const ProjectVersion& v = ExpectedVersion;
    EXPECT_EQ(VersionLine(record.Major, record.Minor, record.Release, record.Build),
              L"Version " + std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." +
                  std::to_wstring(v.release) + L"  Build " + std::to_wstring(v.build) + L" ");
}

TEST(ReadFileVersion, LeavesTheRecordAsItWasWhenTheFileHasNoVersionInformation)
{
    const TemporaryTextFile textFile;
    const std::wstring missing = textFile.path() + L".missing";
    const TFileVersionInfo earlier{.IsDebug = true, .Major = 7, .Minor = 6, .Release = 5, .Build = 4};
    for (const std::wstring& path : {textFile.path(), missing}) {
        TFileVersionInfo zeroed;
        ReadFileVersion(path, zeroed);
        EXPECT_EQ(zeroed, TFileVersionInfo{}) << path;
        EXPECT_EQ(VersionLine(zeroed.Major, zeroed.Minor, zeroed.Release, zeroed.Build), L"Version 0.0.0  Build 0 ");

        TFileVersionInfo filled = earlier;
        ReadFileVersion(path, filled);
        EXPECT_EQ(filled, earlier) << path;
    }
}

TEST(SystemInfo, WindowsVersionIsAnNtVersionWithABuild)
{
    const OsVersion version = CurrentOsVersion();
    EXPECT_EQ(version.platformId, static_cast<uint32_t>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(version.major, 6u);
    EXPECT_NE(version.buildNumber, 0u);
    EXPECT_TRUE(WindowsVersionText(version).starts_with(L"Windows NT ")) << WindowsVersionText(version);
}

// Under Wine the total physical memory is the host's, which Linux states in /proc/meminfo; Wine
// counts it in whole pages, so it may fall short of that by less than a page.
TEST(SystemInfo, TotalPhysicalMemoryIsTheWholeMemoryInFull64Bits)
{
    std::ifstream meminfo("Z:\\proc\\meminfo");
    if (!meminfo)
        GTEST_SKIP() << "not running under Wine on Linux";
    std::string key;
    uint64_t kilobytes = 0;
    while (meminfo >> key && key != "MemTotal:")
        meminfo.ignore(256, '\n');
    ASSERT_TRUE(meminfo >> kilobytes);
    const uint64_t linuxTotal = kilobytes * 1024;
    const uint64_t total = TotalPhysicalMemory();
    EXPECT_LE(total, linuxTotal);
    EXPECT_GT(total + 64 * 1024, linuxTotal);
}

// The separator must be the one the system itself puts between digit groups of a number. Six digits
// need a single separator: Wine 8 repeats the groups of larger numbers wrongly ("1234,567").
TEST(SystemInfo, ThousandsSeparatorIsTheOneTheUsersNumbersUse)
{
    wchar_t formatted[64] = {};
    ASSERT_GT(::GetNumberFormatW(LOCALE_USER_DEFAULT, 0, L"123456", nullptr, formatted, 64), 0);
    EXPECT_TRUE(std::wstring(formatted).starts_with(L"123" + UserThousandsSeparator() + L"456")) << formatted;
}

} // namespace
} // namespace snaprill::win
