#include "about/AboutTexts.h"
#include "about/FileVersionInfo.h"

#include <gtest/gtest.h>

namespace snaprill {

TEST(AboutVersionLine, HasTwoBlanksBeforeBuildAndOneAtTheEnd)
{
    EXPECT_EQ(VersionLine(1, 2, 3, 45), L"Version 1.2.3  Build 45 ");
    EXPECT_EQ(VersionLine(0, 0, 0, 0), L"Version 0.0.0  Build 0 ");
    EXPECT_EQ(VersionLine(65535, 10, 200, 65535), L"Version 65535.10.200  Build 65535 ");
}

TEST(AboutWindowsVersion, NamesThePlatformAndAddsTheBuildAndServicePack)
{
    struct Case { uint32_t platformId, major, minor, buildNumber; std::wstring_view csdVersion, text; };
    const Case cases[] = {
        {2, 5, 1, 2600, L"Service Pack 2", L"Windows NT 5.1 (Build 2600: Service Pack 2)"},
        {2, 4, 0, 1381, L"", L"Windows NT 4.0 (Build 1381)"},
        {2, 10, 0, 19045, L"", L"Windows NT 10.0 (Build 19045)"},
        // The service-pack text is used as it is, leading blanks included.
        {2, 5, 0, 2195, L"  Service Pack 4", L"Windows NT 5.0 (Build 2195:   Service Pack 4)"},
        // NT keeps the whole build number, high bits included.
        {2, 6, 1, 0x00017601, L"", L"Windows NT 6.1 (Build 95745)"},
        // Windows 9x: the high word of the build number repeats the version; only the low word counts.
        {1, 4, 10, (4u << 24) | (10u << 16) | 2222u, L"", L"Windows 95 4.10 (Build 2222)"},
        {1, 4, 0, (4u << 24) | 950u, L" C", L"Windows 95 4.0 (Build 950:  C)"},
        // Any other platform: version only, no build and no service-pack text.
        {0, 3, 10, 12345, L"Win32s", L"Windows 3.10"},
        {3, 5, 2, 7, L"", L"Windows 5.2"},
    };
    for (const auto& c : cases) {
        const OsVersion version{c.platformId, c.major, c.minor, c.buildNumber, std::wstring(c.csdVersion)};
        EXPECT_EQ(WindowsVersionText(version), c.text) << std::wstring(c.text);
    }
}

TEST(AboutMemoryText, ShowsWholeKilobytesGroupedInThreesWithTheGivenSeparator)
{
    struct Case { uint64_t bytes; std::wstring_view separator, text; };
    const Case cases[] = {
        {536'330'240, L",", L"523,760 KB"},
        {4'294'967'295, L",", L"4,194,303 KB"},                      // the largest 32-bit figure
        {17'179'869'184, L",", L"16,777,216 KB"},                    // 16 GB, beyond 32 bits
        {1ull << 50, L",", L"1,099,511,627,776 KB"},                 // 1 PB
        {UINT64_MAX, L",", L"18,014,398,509,481,983 KB"},
        {536'330'240, L"\u00A0", L"523\u00A0760 KB"},                // a non-breaking space
        {4'294'967'295, L".", L"4.194.303 KB"},
        {4'294'967'295, L"", L"4194303 KB"},
        {4'294'967'295, L"'\u2009", L"4'\u2009194'\u2009303 KB"},    // separators of more than one character
        // The remainder is dropped, and no group separator comes before three digits or fewer.
        {1'048'575, L",", L"1,023 KB"},
        {1'024'000 - 1, L",", L"999 KB"},
        {1'024'000, L",", L"1,000 KB"},
        {1024, L",", L"1 KB"},
        // "#,###" has no digit it must show: 0 KB has no digits at all.
        {1023, L",", L" KB"},
        {0, L",", L" KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryText(c.bytes, c.separator), c.text) << c.bytes;
}

TEST(AboutMailto, JoinsAddressAndSubjectWithoutEscaping)
{
    EXPECT_EQ(MailtoAddress(SupportAddress, MakerName), L"mailto:support@velmorta.example?subject=Velmorta");
    EXPECT_EQ(MailtoAddress(L"a b@x.example", L"A & B?"), L"mailto:a b@x.example?subject=A & B?");
    EXPECT_EQ(MailtoAddress(L"", L""), L"mailto:?subject=");
}

TEST(AboutMakerTexts, AreTheMakersOwn)
{
    EXPECT_EQ(MakerName, L"Velmorta");
    EXPECT_EQ(SupportAddress, L"support@velmorta.example");
    EXPECT_EQ(WebSiteShown, L"www.velmorta.example");
    EXPECT_EQ(WebSiteOpened, L"https://www.velmorta.example/");
    EXPECT_EQ(CopyrightLine, L"Copyright \u00A9 2026 Velmorta");
}

TEST(FileVersionRecord, StartsZeroed)
{
    const TFileVersionInfo record;
    EXPECT_EQ(record.Major, 0);
    EXPECT_EQ(record.Minor, 0);
    EXPECT_EQ(record.Release, 0);
    EXPECT_EQ(record.Build, 0);
    EXPECT_FALSE(record.IsApplication || record.IsLibrary || record.IsDebug || record.IsPreRelease ||
                 record.IsSpecialBuild || record.IsPrivateBuild);
    EXPECT_EQ(VersionLine(record.Major, record.Minor, record.Release, record.Build), L"Version 0.0.0  Build 0 ");
}

TEST(FileVersionRecord, SplitsTheVersionWordsIntoFourNumbers)
{
    const auto record = FillFileVersionInfo(0x0001'0002, 0x0003'002D, 0, 1);
    EXPECT_EQ(record.Major, 1);
    EXPECT_EQ(record.Minor, 2);
    EXPECT_EQ(record.Release, 3);
    EXPECT_EQ(record.Build, 45);

    const auto high = FillFileVersionInfo(0xFFFE'0003, 0x8001'7FFF, 0, 0);
    EXPECT_EQ(high.Major, 0xFFFE);
    EXPECT_EQ(high.Minor, 3);
    EXPECT_EQ(high.Release, 0x8001);
    EXPECT_EQ(high.Build, 0x7FFF);
}

TEST(FileVersionRecord, TakesEachFlagFromItsOwnBit)
{
    struct Case { uint32_t flags, type; TFileVersionInfo expected; };
    const Case cases[] = {
        {0x00, 1, {.IsApplication = true}},                               // VFT_APP
        {0x00, 2, {.IsLibrary = true}},                                   // VFT_DLL
        {0x00, 3, {.IsApplication = true, .IsLibrary = true}},            // VFT_DRV: both bits
        {0x00, 7, {.IsApplication = true, .IsLibrary = true}},            // VFT_STATIC_LIB
        {0x00, 4, {}},                                                    // VFT_FONT: neither bit
        {0x01, 0, {.IsDebug = true}},
        {0x02, 0, {.IsPreRelease = true}},
        {0x04, 0, {}},                                                    // VS_FF_PATCHED is not kept
        {0x08, 0, {.IsPrivateBuild = true}},
        {0x10, 0, {}},                                                    // VS_FF_INFOINFERRED is not kept
        {0x20, 0, {.IsSpecialBuild = true}},
        {0x3F, 1, {true, false, true, true, true, true}},
        // Bits above the known flags change nothing.
        {0xFFFF'FFC0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillFileVersionInfo(0, 0, c.flags, c.type), c.expected) << c.flags << " " << c.type;
}

} // namespace snaprill
