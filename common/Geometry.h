#pragma once
// Our own point and rectangle, so that portable logic needs no Windows header.
#include <algorithm>
#include <cstdint>

namespace snaprill {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and Bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle spanned by two corners, whichever corner is which.
inline Rect NormalizedRect(Point a, Point b)
{
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The part of `rect` that lies inside `bounds`; the empty Rect{} when nothing does.
inline Rect ClampedTo(const Rect& rect, const Rect& bounds)
{
    const Rect inside{std::max(rect.left, bounds.left), std::max(rect.top, bounds.top),
                      std::min(rect.right, bounds.right), std::min(rect.bottom, bounds.bottom)};
    return inside.empty() ? Rect{} : inside;
}

} // namespace snaprill
