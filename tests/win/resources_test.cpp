// The resources linked into Snaprill.exe: the selection cursor, the icons and the manifest, read
// from the built program the way the system reads them.
#include "platform/win/CommonControls.h"
#include "platform/win/Handles.h"
#include "platform/win/SystemLibrary.h"
#include "res/resource.h"
#include "tests/win/ProgramPath.h"
#include "tests/win/ProjectVersion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace snaprill::win {
namespace {

std::string_view ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type)
{
    const HRSRC info = ::FindResourceW(module, name, type);
    if (info == nullptr)
        return {};
    // Resource memory belongs to the module; nothing to free.
    const void* data = ::LockResource(::LoadResource(module, info));
    return data ? std::string_view(static_cast<const char*>(data), ::SizeofResource(module, info)) : std::string_view{};
}

template <typename T>
T ReadAt(std::string_view bytes, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The names of every resource of one type, in the order of the resource directory (named
// resources first, then numbers ascending), numbers as "#1".
std::vector<std::wstring> ResourceNames(HMODULE module, const wchar_t* type)
{
    std::vector<std::wstring> names;
    ::EnumResourceNamesW(
        module, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) noexcept -> BOOL {
            try {
                auto& out = *reinterpret_cast<std::vector<std::wstring>*>(param);
                out.push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                                   : std::wstring(name));
                return TRUE;
            } catch (...) {
                return FALSE;
            }
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

// An icon or cursor bitmap as rows of pixels, read through a 32-bit top-down DIB.
std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = width, .biHeight = -height,
                                      .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB};
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (::GetDIBits(dc.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        pixels.clear();
    return pixels;
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    ::GetObjectW(bitmap, sizeof(bm), &bm);
    return {bm.bmWidth, bm.bmHeight};
}

struct OwnedIconInfo {
    ICONINFO info{};
    UniqueBitmap mask;
    UniqueBitmap colour;
};

bool ReadIconInfo(HICON icon, OwnedIconInfo& out)
{
    if (!::GetIconInfo(icon, &out.info))
        return false;
    out.mask.reset(out.info.hbmMask);
    out.colour.reset(out.info.hbmColor);
    return true;
}

constexpr std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0xFFFFFFu; }

class ProgramResources : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::wstring path = ProgramPath();
        if (!path.empty())
            module_.reset(::LoadLibraryExW(path.c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }
    static void TearDownTestSuite() { module_.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(ProgramPath().empty()) << "SNAPRILL_EXE must name the built Snaprill.exe";
        ASSERT_TRUE(module_) << "cannot load the program's resources, error " << ::GetLastError();
    }

    static HMODULE module() { return module_.get(); }

private:
    static inline UniqueModule module_;
};

TEST_F(ProgramResources, ManifestIsOursAloneAndAsksForCommonControls6AndPerMonitorDpi)
{
    // A second manifest (a toolchain's default one) would make the loader's choice a gamble.
    EXPECT_EQ(ResourceNames(module(), RT_MANIFEST), std::vector<std::wstring>{L"#1"});

    const std::string_view manifest = ResourceBytes(module(), MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    for (const char* needed : {"Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df", "PerMonitorV2",
                               "asInvoker"}) {
        EXPECT_NE(manifest.find(needed), std::string_view::npos) << needed;
    }
    // The manifest is made from the project version; its digits are plain ASCII.
    const std::wstring version = ExpectedVersion.Dotted();
    const std::string identity =
        "name=\"Velmorta.Snaprill\" version=\"" + std::string(version.begin(), version.end()) + "\"";
    EXPECT_NE(manifest.find(identity), std::string_view::npos) << identity;
}

TEST_F(ProgramResources, TheTestsRunUnderTheProgramsOwnManifest)
{
    // This test executable is linked with the program's manifest, byte for byte, and no other.
    const HMODULE tests = ::GetModuleHandleW(nullptr);
    EXPECT_EQ(ResourceNames(tests, RT_MANIFEST), std::vector<std::wstring>{L"#1"});
    const std::string_view program = ResourceBytes(module(), MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(ResourceBytes(tests, MAKEINTRESOURCEW(1), RT_MANIFEST), program);
    // Windows 10 and 11 among the supported systems: without it Windows answers this process as an
    // older one.
    EXPECT_NE(program.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string_view::npos);

    // And the system has taken it: the common controls loaded are version 6, and where the system can
    // tell a thread's DPI awareness (Windows 10 1607 on), it is per monitor.
    LoadCommonControls();
    // Version 6 is the side-by-side assembly's copy (WinSxS), version 5 the one in the system folder.
    // (Wine's copy of version 6 tells 5 from DllGetVersion, so the file is the thing to look at.)
    wchar_t loaded[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(::GetModuleHandleW(L"comctl32.dll"), loaded, MAX_PATH), 0u);
    std::wstring path = loaded;
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << std::string(path.begin(), path.end());
    EXPECT_NE(path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << std::string(path.begin(), path.end());

    // DPI_AWARENESS_CONTEXT is a handle; the headers of Windows 7 that the build targets lack its name.
    using ThreadContextFunction = HANDLE(WINAPI*)();
    using AwarenessFunction = int(WINAPI*)(HANDLE);
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto threadContext = LibraryFunction<ThreadContextFunction>(user32, "GetThreadDpiAwarenessContext");
    const auto awareness = LibraryFunction<AwarenessFunction>(user32, "GetAwarenessFromDpiAwarenessContext");
    if (threadContext && awareness) {
        EXPECT_EQ(awareness(threadContext()), 2) << "DPI_AWARENESS_PER_MONITOR_AWARE";
    }
}

TEST_F(ProgramResources, SelectionCursorIsOne32By32ImageWithItsHotSpotAtTheTopLeft)
{
    // The cursor group: a header (reserved, type 2, count) followed by one 14-byte entry per image.
    const std::string_view group = ResourceBytes(module(), SNAPRILL_SELECTION_CURSOR, RT_GROUP_CURSOR);
    ASSERT_GE(group.size(), 6u + 14u);
    EXPECT_EQ(ReadAt<WORD>(group, 2), 2);
    EXPECT_EQ(ReadAt<WORD>(group, 4), 1) << "images in the cursor";

    UniqueCursor cursor(static_cast<HCURSOR>(
        ::LoadImageW(module(), SNAPRILL_SELECTION_CURSOR, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR)));
    ASSERT_TRUE(cursor) << "error " << ::GetLastError();
    OwnedIconInfo icon;
    ASSERT_TRUE(ReadIconInfo(cursor.get(), icon));
    EXPECT_FALSE(icon.info.fIcon);
    EXPECT_EQ(icon.info.xHotspot, 0u);
    EXPECT_EQ(icon.info.yHotspot, 0u);
    const SIZE mask = BitmapSize(icon.mask.get());
    EXPECT_EQ(mask.cx, 32);
    // A monochrome cursor keeps its AND and XOR masks stacked in one bitmap of double height.
    EXPECT_EQ(mask.cy, icon.colour ? 32 : 64);
}

TEST_F(ProgramResources, SelectionCursorIsBlackAndWhiteInsideColumns1To16AndRows2To17)
{
    UniqueCursor cursor(static_cast<HCURSOR>(
        ::LoadImageW(module(), SNAPRILL_SELECTION_CURSOR, IMAGE_CURSOR, 32, 32, LR_DEFAULTCOLOR)));
    ASSERT_TRUE(cursor);
    OwnedIconInfo icon;
    ASSERT_TRUE(ReadIconInfo(cursor.get(), icon));

    constexpr int Size = 32;
    const bool stacked = !icon.colour;
    const std::vector<std::uint32_t> mask = Pixels(icon.mask.get(), Size, stacked ? 2 * Size : Size);
    const std::vector<std::uint32_t> colour =
        stacked ? std::vector<std::uint32_t>(mask.begin() + Size * Size, mask.end()) : Pixels(icon.colour.get(), Size, Size);
    ASSERT_EQ(colour.size(), static_cast<size_t>(Size * Size));

    int left = Size, top = Size, right = -1, bottom = -1;
    std::set<std::uint32_t> shown;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const size_t i = static_cast<size_t>(y) * Size + x;
            const bool transparent = Rgb(mask[i]) != 0;
            if (transparent) {
                // Screen-inverting pixels are not part of the picture.
                EXPECT_EQ(Rgb(colour[i]), 0u) << "inverting pixel at " << x << "," << y;
                continue;
            }
            shown.insert(Rgb(colour[i]));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(shown, (std::set<std::uint32_t>{0x000000u, 0xFFFFFFu}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 17);
}

TEST_F(ProgramResources, IconsHaveTheir256ColourImagesAndTheProgramIconComesFirst)
{
    // Explorer shows the first icon group in directory order.
    const std::vector<std::wstring> groups = ResourceNames(module(), RT_GROUP_ICON);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), L"#" + std::to_wstring(IDI_SNAPRILL));

    struct Case {
        int id;
        std::set<int> sizes;
    };
    // Small icons at 100, 125, 150 and 200 % (16, 20, 24, 32) and the large one at 150 % (48).
    for (const Case& c : {Case{IDI_SNAPRILL, {16, 20, 24, 32, 48}}, Case{IDI_SETTING, {16, 20, 24, 32, 48}}}) {
        SCOPED_TRACE(c.id);
        // The icon group: a header (reserved, type 1, count) and one 14-byte entry per image.
        const std::string_view group = ResourceBytes(module(), MAKEINTRESOURCEW(c.id), RT_GROUP_ICON);
        ASSERT_GE(group.size(), 6u);
        const WORD count = ReadAt<WORD>(group, 4);
        std::set<int> sizes;
        for (WORD n = 0; n < count; ++n) {
            const size_t entry = 6 + 14u * n;
            const int width = ReadAt<BYTE>(group, entry);
            sizes.insert(width);
            // The image itself: a BITMAPINFOHEADER with 8 bits per pixel (256 colours).
            const std::string_view image =
                ResourceBytes(module(), MAKEINTRESOURCEW(ReadAt<WORD>(group, entry + 12)), RT_ICON);
            const auto header = ReadAt<BITMAPINFOHEADER>(image, 0);
            EXPECT_EQ(header.biWidth, width);
            EXPECT_EQ(header.biBitCount, 8) << width << " px image";

            UniqueIcon icon(static_cast<HICON>(
                ::LoadImageW(module(), MAKEINTRESOURCEW(c.id), IMAGE_ICON, width, width, LR_DEFAULTCOLOR)));
            ASSERT_TRUE(icon);
            OwnedIconInfo info;
            ASSERT_TRUE(ReadIconInfo(icon.get(), info));
            EXPECT_TRUE(info.info.fIcon);
            EXPECT_EQ(BitmapSize(info.mask.get()).cx, width);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

} // namespace
} // namespace snaprill::win
