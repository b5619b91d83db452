#include "app/PointerNudge.h"

#include <algorithm>

namespace snaprill {

std::optional<Point> ArrowDirection(uint16_t key)
{
    switch (key) {
    case LeftKey:
        return Point{-1, 0};
    case UpKey:
        return Point{0, -1};
    case RightKey:
        return Point{1, 0};
    case DownKey:
        return Point{0, 1};
    default:
        return std::nullopt;
    }
}

Point NudgedPointer(Point pointer, Point direction, bool shift, const Rect& bounds)
{
    if (bounds.empty())
        return pointer;
    const int64_t step = shift ? ShiftNudgeStep : NudgeStep;
    // In 64 bits, so a pointer at the far end of the coordinate range cannot overflow on the way.
    const auto onBounds = [step](int32_t from, int32_t unit, int32_t low, int32_t highExclusive) {
        const int64_t to = static_cast<int64_t>(from) + unit * step;
        return static_cast<int32_t>(std::clamp<int64_t>(to, low, static_cast<int64_t>(highExclusive) - 1));
    };
    return Point{onBounds(pointer.x, direction.x, bounds.left, bounds.right),
                 onBounds(pointer.y, direction.y, bounds.top, bounds.bottom)};
}

} // namespace snaprill
