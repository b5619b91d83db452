#include "platform/win/KeptImage.h"

#include "platform/win/SystemError.h"

namespace snaprill::win {

KeptImage KeepPixelsOf(const GrabbedBitmap& bitmap)
{
    KeptImage kept;
    kept.width = bitmap.width;
    kept.height = bitmap.height;
    kept.stride = (bitmap.width * 3 + 3) / 4 * 4;
    kept.pixels.resize(static_cast<std::size_t>(kept.stride) * static_cast<std::size_t>(kept.height));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{
        .biSize = sizeof(BITMAPINFOHEADER),
        .biWidth = bitmap.width,
        .biHeight = -bitmap.height, // top-down, as the PNG's rows
        .biPlanes = 1,
        .biBitCount = 24,
        .biCompression = BI_RGB,
    };
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    if (!dc)
        ThrowLastError();
    // On a palette display the bitmap's indices mean the colours of its own palette, as the one put
    // beside it on the clipboard tells every other reader.
    HPALETTE previous = nullptr;
    if (bitmap.palette) {
        previous = ::SelectPalette(dc.get(), bitmap.palette.get(), FALSE);
        ::RealizePalette(dc.get());
    }
    ::SetLastError(0);
    const int rows = ::GetDIBits(dc.get(), bitmap.bitmap.get(), 0, static_cast<UINT>(bitmap.height),
                                 kept.pixels.data(), &info, DIB_RGB_COLORS);
    if (previous)
        ::SelectPalette(dc.get(), previous, FALSE);
    if (rows != bitmap.height)
        ThrowLastError();
    return kept;
}

} // namespace snaprill::win
