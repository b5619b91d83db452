#pragma once
// Which raster operation copies the screen into the frozen picture. Standard headers only: the
// rule is tested natively.
//
// CAPTUREBLT takes layered windows (tooltips, menu shadows, translucent windows) into the copy, and
// only an uncomposed desktop needs it to: there they are drawn apart from the screen's pixels.
// Where the desktop is composed (always since Windows 8) they are in the copy anyway, and
// CAPTUREBLT costs the user something: the system hides the pointer for the copy, so that it
// blinks at each hotkey, and over Remote Desktop it jitters.
#include <cstdint>

namespace snaprill {

inline constexpr std::uint32_t SourceCopy = 0x00CC0020; // SRCCOPY
inline constexpr std::uint32_t CaptureLayeredWindows = 0x40000000; // CAPTUREBLT

constexpr std::uint32_t ScreenGrabRasterOperation(bool desktopComposed)
{
    return desktopComposed ? SourceCopy : SourceCopy | CaptureLayeredWindows;
}

} // namespace snaprill
