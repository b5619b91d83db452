#pragma once
// The monitors of the desktop as the system lays them out, in physical pixels.
#include "common/Geometry.h"

#include <windows.h>

#include <span>
#include <vector>

namespace snaprill::win {

// Every monitor's rectangle in desktop coordinates (EnumDisplayMonitors); the primary one has its
// top-left at 0, 0, others may lie at negative coordinates.
std::vector<Rect> MonitorRects();

// Paints these rectangles of the drawing context black (pixels no monitor shows).
void PaintBlack(HDC dc, std::span<const Rect> rects) noexcept;

} // namespace snaprill::win
