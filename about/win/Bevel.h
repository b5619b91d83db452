#pragma once
// The lowered bevels of the about box, drawn into an owner-drawn static control.
#include <windows.h>

namespace snaprill::win {

enum class BevelShape {
    TopLine, // an etched line along the top edge: shadow above, highlight below
    Box,     // a sunken frame around the whole area: shadow top and left, highlight bottom and right
};

// Fills the area with the face colour of buttons and draws the bevel on it.
void DrawLoweredBevel(HDC dc, RECT area, BevelShape shape) noexcept;

} // namespace snaprill::win
