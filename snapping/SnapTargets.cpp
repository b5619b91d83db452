#include "snapping/SnapTargets.h"

namespace snaprill {

Rect SeenRect(const WindowFacts& window)
{
    // An empty frame bounds answer is no answer: the window rectangle is still what is drawn.
    if (window.frameBounds && !window.frameBounds->empty())
        return *window.frameBounds;
    return window.windowRect;
}

bool ShownInPicture(const WindowFacts& window)
{
    return window.visible && !window.minimised && !window.cloaked && !window.clickThrough &&
           window.layeredAlpha.value_or(255) != 0 && !window.overlay && !window.desktop;
}

std::vector<SnapTarget> SnapTargets(std::span<const WindowFacts> topmostFirst, const Rect& area)
{
    std::vector<SnapTarget> targets;
    const Rect picture{0, 0, area.width(), area.height()};
    for (const WindowFacts& window : topmostFirst) {
        if (!ShownInPicture(window))
            continue;
        const Rect seen = SeenRect(window);
        const Rect moved{seen.left - area.left, seen.top - area.top, seen.right - area.left, seen.bottom - area.top};
        const Rect cut = ClampedTo(moved, picture);
        if (!cut.empty())
            targets.push_back(SnapTarget{window.id, cut, !window.own});
    }
    return targets;
}

bool Contains(const Rect& rect, Point at)
{
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

std::optional<SnapTarget> TopmostTargetAt(std::span<const SnapTarget> topmostFirst, Point at)
{
    for (const SnapTarget& target : topmostFirst)
        if (Contains(target.rect, at))
            return target.markable ? std::optional(target) : std::nullopt;
    return std::nullopt;
}

} // namespace snaprill
