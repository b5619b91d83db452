#include "snapping/MarkOutline.h"

#include <algorithm>

namespace snaprill {

std::vector<Rect> MarkBands(const Rect& rect, int thickness)
{
    std::vector<Rect> bands;
    if (rect.empty() || thickness <= 0)
        return bands;
    // The rows of the top band, then those of the bottom band below them, never the same row twice.
    const int topEnd = std::min(rect.top + thickness, rect.bottom);
    const int bottomStart = std::max(rect.bottom - thickness, topEnd);
    bands.push_back(Rect{rect.left, rect.top, rect.right, topEnd});
    if (bottomStart < rect.bottom)
        bands.push_back(Rect{rect.left, bottomStart, rect.right, rect.bottom});
    if (topEnd < bottomStart) {
        const int leftEnd = std::min(rect.left + thickness, rect.right);
        const int rightStart = std::max(rect.right - thickness, leftEnd);
        bands.push_back(Rect{rect.left, topEnd, leftEnd, bottomStart});
        if (rightStart < rect.right)
            bands.push_back(Rect{rightStart, topEnd, rect.right, bottomStart});
    }
    return bands;
}

} // namespace snaprill
