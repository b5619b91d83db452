#pragma once
// The mark on a window under the pointer: a band three pixels wide along the inside of the
// window's rectangle, inverted on the picture. The frame is a one-pixel line, so the two are never
// confused, and the band lies wholly on the pixels a snap would take.
#include "common/Geometry.h"

#include <vector>

namespace snaprill {

inline constexpr int MarkThickness = 3;

// The band as rectangles that do not overlap (at most four: top, bottom, left, right), so that
// inverting each once inverts every pixel of the band exactly once and a second time restores the
// picture. A rectangle too small for a hollow band gives its whole area; an empty one nothing.
std::vector<Rect> MarkBands(const Rect& rect, int thickness = MarkThickness);

} // namespace snaprill
