#pragma once
#include "common/Geometry.h"
#include "snapping/MarkOutline.h"

#include <windows.h>

namespace snaprill::win {

// Inverts the mark of `rect` once on the picture in `dc` (its band, MarkBands), so that the same
// call again restores every pixel. `changed` receives each band, for repainting only those.
template <typename Changed>
void InvertMark(HDC dc, const Rect& rect, Changed&& changed)
{
    for (const Rect& band : MarkBands(rect)) {
        ::PatBlt(dc, band.left, band.top, band.width(), band.height(), DSTINVERT);
        changed(RECT{band.left, band.top, band.right, band.bottom});
    }
}

} // namespace snaprill::win
