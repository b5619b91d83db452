#pragma once
// What the overlay asks of the windows behind it while snapping is on: the top-level windows the
// frozen picture shows, recorded at the grab, and the live child windows below one of them. Every
// point and rectangle is in picture coordinates.
#include "common/Geometry.h"
#include "snapping/SnapTargets.h"

#include <optional>
#include <span>

namespace snaprill {

// How far the pointer may move from a press and the press still be a click (SM_CXDRAG and
// SM_CYDRAG: the pixels on either side of the press point).
struct DragThreshold {
    int x = 4;
    int y = 4;
};

// Whether the pointer has left the press point by more than the threshold on either axis.
inline bool BeyondDragThreshold(Point press, Point at, DragThreshold threshold)
{
    const auto distance = [](int a, int b) { return a > b ? a - b : b - a; };
    return distance(at.x, press.x) > threshold.x || distance(at.y, press.y) > threshold.y;
}

class SnapSource {
public:
    virtual ~SnapSource() = default;
    // The windows a click can snap to, topmost first (see SnapTargets).
    virtual std::span<const SnapTarget> Targets() const = 0;
    // The visible child window of `parent` under `at`, with its rectangle cut to the parent's
    // client area (where alone it is drawn); nullopt where the pointer is over no child (or the
    // parent is gone).
    virtual std::optional<SnapTarget> ChildAt(WindowId parent, Point at) const = 0;
    virtual DragThreshold Threshold() const = 0;
};

// Where the mark is drawn: inverts the mark of this rectangle once on the picture, so that the
// same call again removes it.
class MarkCanvas {
public:
    virtual ~MarkCanvas() = default;
    virtual void InvertMark(const Rect& rect) = 0;
};

} // namespace snaprill
