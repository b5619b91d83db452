#pragma once
// The pixels of a bitmap, read out a band of rows at a time: the kept copy of a capture is read
// only when its PNG is made, never copied whole once more.
#include "platform/win/ScreenGrab.h"

#include <cstdint>
#include <vector>

namespace snaprill::win {

// Reads a bitmap's rows as 24-bit BGR, through its own palette where it has one (on a palette
// display its indices mean the colours of the palette put beside it on the clipboard).
class BitmapRows {
public:
    // Throws the system's error when no device context can be had for the reads.
    explicit BitmapRows(const GrabbedBitmap& bitmap);
    ~BitmapRows();
    BitmapRows(const BitmapRows&) = delete;
    BitmapRows& operator=(const BitmapRows&) = delete;

    // Bytes from one row to the next: three a pixel, padded to a multiple of four.
    std::size_t Stride() const noexcept { return stride_; }
    // Rows top .. top + count - 1 from the top down into `out` (count * Stride() bytes); throws
    // the system's error (or "Out of system resources") when they cannot be read.
    void Read(int top, int count, std::uint8_t* out);

private:
    const GrabbedBitmap& bitmap_;
    std::size_t stride_;
    UniqueMemoryDc dc_;
    HPALETTE previousPalette_ = nullptr;
    std::vector<std::uint8_t> bottomUp_;
};

} // namespace snaprill::win
