#pragma once
// Where a showing of the overlay lies on the desktop: the primary screen, or with every monitor
// the whole virtual screen, whose origin is negative where a monitor lies left of or above the
// primary one. Everything is in physical pixels. The overlay's window is put exactly on this
// rectangle, so its client coordinates are the picture's: a pointer position in the window is
// the pixel of the frozen picture under it, on whichever monitor.
#include "common/Geometry.h"
#include "settings/CaptureMonitorsSetting.h"

#include <span>
#include <vector>

namespace snaprill {

// The system's measures of the desktop at the moment of the hotkey.
struct ScreenMetrics {
    int32_t screenWidth = 0;  // SM_CXSCREEN: the primary screen, whose top-left is 0, 0
    int32_t screenHeight = 0; // SM_CYSCREEN
    Rect virtualScreen;       // SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN, SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN
};

// The desktop rectangle a showing freezes and covers. A virtual screen the system cannot tell
// (empty) falls back to the primary screen, so a capture still works.
Rect CaptureRect(CaptureMonitors monitors, const ScreenMetrics& metrics);

// The parts of `area` that no monitor shows (between monitors of different sizes or offsets), in
// the picture's coordinates: the area's top-left is 0, 0. They are painted black, so the picture
// and every image cut from it show black there, whatever the system copied from outside a monitor.
std::vector<Rect> UncoveredParts(const Rect& area, std::span<const Rect> monitors);

} // namespace snaprill
