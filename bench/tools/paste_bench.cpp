// bench_paste.exe [runs] [width height] [ppm path]: the time a paste of "PNG" waits for the
// program's encode. A screen-like picture of width x height (flat areas, text, a smooth gradient and
// a patch of noise standing in for a photo) is captured with the program's own clipboard code
// (CopyToClipboard with its clipboard owner, the picture handed over), and another thread asks for
// "PNG" as a pasting
// program does; the clock runs from its OpenClipboard to its CloseClipboard, which is what the paste
// waits: WM_RENDERFORMAT to the owner's thread, the encode, the file handed over. The picture's
// pixels are written to the PPM file (binary, P6) once, for the reference encode beside it.
// Prints per run "paste <microseconds> <bytes>" ("... wrong" when no PNG came back).
#include "BenchOutput.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ClipboardPngOwner.h"
#include "platform/win/Handles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace win = snaprill::win;

struct Picture {
    win::UniqueBitmap bitmap;
    win::UniqueMemoryDc dc;
    std::uint32_t* pixels = nullptr;
    HGDIOBJ replaced = nullptr;
    ~Picture()
    {
        if (replaced)
            ::SelectObject(dc.get(), replaced);
    }
};

void Draw(Picture& picture, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = width, .biHeight = -height,
                                      .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB};
    void* bits = nullptr;
    picture.bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    picture.dc.reset(::CreateCompatibleDC(nullptr));
    picture.replaced = ::SelectObject(picture.dc.get(), picture.bitmap.get());
    picture.pixels = static_cast<std::uint32_t*>(bits);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t colour = 0xF3F3F3; // a window's face
            if (x >= width / 2 && y >= height / 2) {
                // The gradient of a wallpaper.
                colour = static_cast<std::uint32_t>(x * 255 / width) << 16 | static_cast<std::uint32_t>(y * 255 / height) << 8 |
                         static_cast<std::uint32_t>((x + y) / 8 & 0xFF);
            } else if (x >= width / 2 && y >= height / 4) {
                noise = noise * 1103515245u + 12345u;
                colour = (static_cast<std::uint32_t>(x * 3 + y) & 0xFF) | ((noise >> 16) & 0x3F3F3F); // a photo's grain
            } else if (y % 240 < 24) {
                colour = 0x2B579A; // title bars
            }
            picture.pixels[static_cast<std::size_t>(y) * width + x] = colour;
        }
    ::GdiFlush();
    // Lines of text over the left half, as a document or a chat shows them.
    ::SetBkMode(picture.dc.get(), TRANSPARENT);
    const wchar_t text[] = L"Snaprill 1.1 - The quick brown fox jumps over the lazy dog, 0123456789 (%&@) ";
    for (int y = 30; y < height; y += 18) {
        ::SetTextColor(picture.dc.get(), (y / 18) % 5 == 0 ? RGB(0xC0, 0x20, 0x20) : RGB(0x20, 0x20, 0x20));
        for (int x = 4; x < width / 2; x += 560)
            ::TextOutW(picture.dc.get(), x, y, text, static_cast<int>(std::wcslen(text)));
    }
    ::GdiFlush();
}

bool WritePpm(const Picture& picture, int width, int height, const wchar_t* path)
{
    FILE* file = _wfopen(path, L"wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<unsigned char>(p >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(p);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    return std::fclose(file) == 0;
}

struct Paste {
    double microseconds = 0;
    std::size_t bytes = 0;
    bool png = false;
};

DWORD WINAPI PasteThread(void* context) noexcept
{
    auto* paste = static_cast<Paste*>(context);
    const bench::Stopwatch watch;
    if (!::OpenClipboard(nullptr))
        return 1;
    if (const HANDLE data = ::GetClipboardData(win::PngClipboardFormat())) {
        paste->bytes = ::GlobalSize(data);
        const auto* start = static_cast<const unsigned char*>(::GlobalLock(data));
        paste->png = start && paste->bytes > 8 && std::memcmp(start, "\x89PNG\r\n\x1a\n", 8) == 0;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    paste->microseconds = watch.Microseconds();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? _wtoi(argv[1]) : 9;
    const int width = argc > 3 ? _wtoi(argv[2]) : 1000;
    const int height = argc > 3 ? _wtoi(argv[3]) : 600;
    Picture picture;
    Draw(picture, width, height);
    if (!picture.pixels) {
        bench::Line("error: no picture of %dx%d", width, height);
        return 3;
    }
    if (argc > 4 && !WritePpm(picture, width, height, argv[4])) {
        bench::Line("error: cannot write the PPM file");
        return 3;
    }
    win::ClipboardPngOwner owner;
    for (int run = 0; run < runs; ++run) {
        // As a capture does: the bitmap to the clipboard, then the frozen picture to the owner.
        const snaprill::Rect whole{0, 0, width, height};
        win::CopyToClipboard(win::CopyRectFromDc(picture.dc.get(), whole), owner);
        owner.KeepFrom(win::CopyRectFromDc(picture.dc.get(), whole), whole);
        Paste paste;
        const HANDLE thread = ::CreateThread(nullptr, 0, &PasteThread, &paste, 0, nullptr);
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        bench::Line("paste %.1f %zu%s", paste.microseconds, paste.bytes, paste.png ? "" : " wrong");
    }
    return 0;
}
