// The probe's reference rendering of a text: what a label strip in the dialogs' font shows, drawn
// here with plain GDI calls of its own, for comparison with what the program draws.
#include "Commands.h"

#include <cstdint>

namespace probe {
namespace {

bool Installed(const wchar_t* face)
{
    LOGFONTW wanted{.lfCharSet = DEFAULT_CHARSET};
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    const HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) -> int {
            *reinterpret_cast<bool*>(flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

} // namespace

// text-strip <width> <height> <dpi> <rgb text> <rgb background> <utf-16 units in hex, joined by
// '-'>: the text centred on a strip of that size and colour, in "MS Sans Serif" of 11 pixels at
// 96 DPI (its TrueType design "Microsoft Sans Serif" at any other DPI, where that is installed),
// as a dialog draws its labels. Prints the strip's pixels, rows from the top, as one line of hex RRGGBB.
int TextStripCommand(const Args& args)
{
    const int width = static_cast<int>(ParseNumber(Arg(args, 0, L"width")));
    const int height = static_cast<int>(ParseNumber(Arg(args, 1, L"height")));
    const int dpi = static_cast<int>(ParseNumber(Arg(args, 2, L"dpi")));
    const auto text = static_cast<COLORREF>(ParseNumber(Arg(args, 3, L"rgb text")));
    const auto background = static_cast<uint32_t>(ParseNumber(Arg(args, 4, L"rgb background")));
    std::wstring units;
    const std::wstring hex = Arg(args, 5, L"units") + L"-";
    for (size_t start = 0, end = 0; (end = hex.find(L'-', start)) != std::wstring::npos; start = end + 1)
        units.push_back(static_cast<wchar_t>(std::stoul(hex.substr(start, end - start), nullptr, 16)));
    if (width <= 0 || height <= 0 || dpi <= 0)
        throw UsageError{L"width, height and dpi are positive"};

    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = width, .biHeight = -height,
                                      .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB};
    void* bits = nullptr;
    win::UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || !dc || !bits)
        return Failed;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = background;
    LOGFONTW face{.lfHeight = ::MulDiv(-11, dpi, 96), .lfCharSet = DEFAULT_CHARSET, .lfQuality = DEFAULT_QUALITY};
    const bool scalable = dpi != 96 && Installed(L"Microsoft Sans Serif");
    lstrcpynW(face.lfFaceName, scalable ? L"Microsoft Sans Serif" : L"MS Sans Serif", LF_FACESIZE);
    win::UniqueFont font(::CreateFontIndirectW(&face));
    const HGDIOBJ oldBitmap = ::SelectObject(dc.get(), bitmap.get());
    const HGDIOBJ oldFont = ::SelectObject(dc.get(), font.get());
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), RGB((text >> 16) & 0xFF, (text >> 8) & 0xFF, text & 0xFF));
    RECT strip{0, 0, width, height};
    ::DrawTextW(dc.get(), units.data(), static_cast<int>(units.size()), &strip,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::GdiFlush();
    std::wstring line;
    line.reserve(static_cast<size_t>(width * height * 6));
    constexpr wchar_t digits[] = L"0123456789abcdef";
    for (int i = 0; i < width * height; ++i)
        for (int shift = 20; shift >= 0; shift -= 4)
            line.push_back(digits[(pixels[i] >> shift) & 0xF]);
    ::SelectObject(dc.get(), oldFont);
    ::SelectObject(dc.get(), oldBitmap);
    Print(line);
    return Ok;
}

} // namespace probe
