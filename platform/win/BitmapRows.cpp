#include "platform/win/BitmapRows.h"

#include "platform/win/SystemError.h"

#include <cstring>

namespace snaprill::win {

BitmapRows::BitmapRows(const GrabbedBitmap& bitmap)
    : bitmap_(bitmap), stride_((static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4)
{
    // A memory context, never the screen's: the capturing thread may hold that meanwhile.
    dc_.reset(::CreateCompatibleDC(nullptr));
    if (!dc_)
        ThrowLastError();
    if (bitmap.palette) {
        previousPalette_ = ::SelectPalette(dc_.get(), bitmap.palette.get(), FALSE);
        ::RealizePalette(dc_.get());
    }
}

BitmapRows::~BitmapRows()
{
    if (previousPalette_)
        ::SelectPalette(dc_.get(), previousPalette_, FALSE);
}

void BitmapRows::Read(int top, int count, std::uint8_t* out)
{
    // A bottom-up request: GDI numbers scan lines from the bottom, so the band's first scan line is
    // the lowest of its rows, and the rows come in the reverse order.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{
        .biSize = sizeof(BITMAPINFOHEADER),
        .biWidth = bitmap_.width,
        .biHeight = bitmap_.height,
        .biPlanes = 1,
        .biBitCount = 24,
        .biCompression = BI_RGB,
    };
    bottomUp_.resize(stride_ * static_cast<std::size_t>(count));
    const UINT firstScan = static_cast<UINT>(bitmap_.height - top - count);
    ::SetLastError(0);
    if (::GetDIBits(dc_.get(), bitmap_.bitmap.get(), firstScan, static_cast<UINT>(count), bottomUp_.data(), &info,
                    DIB_RGB_COLORS) != count)
        ThrowLastError();
    for (int row = 0; row < count; ++row)
        std::memcpy(out + static_cast<std::size_t>(row) * stride_,
                    bottomUp_.data() + static_cast<std::size_t>(count - 1 - row) * stride_, stride_);
}

} // namespace snaprill::win
