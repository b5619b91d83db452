#pragma once
#include "common/Geometry.h"

#include <windows.h>

namespace snaprill::win {

// Inverts the outline of the frame with corners `start` and `end` once, as four one-pixel lines
// with R2_NOT: start -> (start.x, end.y) -> end -> (end.x, start.y) -> start. Line drawing leaves
// out each end point, so every outline pixel of a frame of non-zero size flips exactly once, and
// drawing the same frame again restores the picture exactly. `changed` receives the bounds of
// every segment, for repainting only what changed.
template <typename Changed>
void InvertFrameOutline(HDC dc, Point start, Point end, Changed&& changed)
{
    // Selecting a pen resets the raster operation, so R2_NOT is set right before drawing.
    ::SetROP2(dc, R2_NOT);
    const POINT corners[] = {{start.x, start.y}, {start.x, end.y}, {end.x, end.y}, {end.x, start.y}};
    for (int i = 0; i < 4; ++i) {
        const POINT from = corners[i];
        const POINT to = corners[(i + 1) % 4];
        ::MoveToEx(dc, from.x, from.y, nullptr);
        ::LineTo(dc, to.x, to.y);
        changed(RECT{from.x < to.x ? from.x : to.x, from.y < to.y ? from.y : to.y,
                     (from.x > to.x ? from.x : to.x) + 1, (from.y > to.y ? from.y : to.y) + 1});
    }
}

} // namespace snaprill::win
