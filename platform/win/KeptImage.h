#pragma once
// The copy of a capture's pixels that the program keeps to encode from, once the bitmap itself is
// the clipboard's (which another program may free at any moment).
#include "platform/win/ScreenGrab.h"

#include <cstdint>
#include <vector>

namespace snaprill::win {

// 24-bit BGR rows from the top down, each padded to a multiple of four bytes.
struct KeptImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;
};

// The bitmap's pixels, read through its own palette where it has one; throws the system's error
// (or std::bad_alloc) when they cannot be read.
KeptImage KeepPixelsOf(const GrabbedBitmap& bitmap);

} // namespace snaprill::win
