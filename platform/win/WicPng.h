#pragma once
// A PNG file of a bitmap's pixels, made by the system's own imaging component (windowscodecs.dll).
#include "platform/win/ScreenGrab.h"

#include <cstdint>
#include <vector>

namespace snaprill::win {

// 24-bit RGB, no alpha, and none of the chunks that make a reader change the colours. COM is
// initialised on the calling thread for the encode alone, and windowscodecs.dll and ole32.dll are
// loaded from the system folder at the first encode, never at start. Throws Error with the system's
// text for what failed.
std::vector<std::uint8_t> EncodePng(const GrabbedBitmap& image);

} // namespace snaprill::win
