// The resources linked into Snaprill.exe: the selection cursor, the icons and the manifest, read
// from the built program the way the system reads them.
#include "platform/win/Handles.h"
#include "res/resource.h"
#include "tests/win/ProgramPath.h"
#include "tests/win/ProjectVersion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The DLLs and function names the executable imports, read from its file: "KERNEL32.dll" and
// "KERNEL32.dll!CreateFileW"; ordinals are left out.
std::set<std::string> Imports(const std::wstring& path)
{
    std::set<std::string> imports;
    UniqueKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return imports;
    std::string bytes(static_cast<size_t>(::GetFileSize(file.get(), nullptr)), '\0');
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())
        return imports;
    const std::string_view image(bytes);
    const auto headers = static_cast<size_t>(ReadAt<LONG>(image, offsetof(IMAGE_DOS_HEADER, e_lfanew)));
    const auto nt = ReadAt<IMAGE_NT_HEADERS64>(image, headers);
    const size_t sections = headers + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    auto offsetOf = [&](DWORD rva) -> size_t {
        for (WORD n = 0; n < nt.FileHeader.NumberOfSections; ++n) {
            const auto section = ReadAt<IMAGE_SECTION_HEADER>(image, sections + n * sizeof(IMAGE_SECTION_HEADER));
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return image.size();
    };
    auto textAt = [&](DWORD rva) {
        const size_t at = offsetOf(rva);
        return at < image.size() ? std::string(image.data() + at) : std::string();
    };
    const DWORD directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (size_t entry = offsetOf(directory);; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto descriptor = ReadAt<IMAGE_IMPORT_DESCRIPTOR>(image, entry);
        if (descriptor.Name == 0)
            break;
        const std::string dll = textAt(descriptor.Name);
        imports.insert(dll);
        const DWORD thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
        for (size_t thunk = offsetOf(thunks);; thunk += sizeof(ULONGLONG)) {
            const auto value = ReadAt<ULONGLONG>(image, thunk);
            if (value == 0)
                break;
            if (!(value & IMAGE_ORDINAL_FLAG64))
                imports.insert(dll + "!" + textAt(static_cast<DWORD>(value) + sizeof(WORD)));
        }
    }
    return imports;
}

TEST_F(ProgramResources, ImportsNoFunctionThatWindows7Lacks)
{
    // Per-monitor DPI comes from functions of Windows 8.1 and 10, looked up at run time: imported,
    // any one of them would keep the program from starting on Windows 7.
    const std::set<std::string> imports = Imports(ProgramPath());
    ASSERT_TRUE(imports.count("USER32.dll") || imports.count("user32.dll")) << "the import table was not read";
    ASSERT_TRUE(imports.count("USER32.dll!CreateWindowExW") || imports.count("user32.dll!CreateWindowExW"));
    for (const std::string& name : imports) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find("ForDpi"), std::string::npos);
        EXPECT_EQ(name.find("GetDpiFor"), std::string::npos);
        EXPECT_EQ(name.find("DpiAwareness"), std::string::npos);
        EXPECT_NE(name.substr(0, 7), "shcore.");
        EXPECT_NE(name.substr(0, 7), "SHCORE.");
    }
}

} // namespace
} // namespace snaprill::win
