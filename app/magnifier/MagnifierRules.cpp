#include "app/magnifier/MagnifierRules.h"

#include "common/DecimalText.h"

#include <algorithm>

namespace snaprill {
namespace {

bool Holds(const Rect& rect, Point at)
{
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

// One axis of the placement: the box's first coordinate. `after` is the preferred side (right or
// below); the box starts `clearance` past the pointer's pixel there, or ends as far before it.
int32_t PlaceOnAxis(int32_t pointer, int32_t size, int32_t clearance, int32_t low, int32_t high, bool after)
{
    const int32_t afterStart = pointer + clearance;
    const int32_t beforeStart = pointer + 1 - clearance - size;
    const bool afterFits = afterStart + size <= high;
    const bool beforeFits = beforeStart >= low;
    int32_t start = 0;
    if (after)
        start = afterFits || !beforeFits ? afterStart : beforeStart;
    else
        start = beforeFits || !afterFits ? beforeStart : afterStart;
    // Neither side has room: the box stays on the monitor, as near its side as it can.
    return std::max(low, std::min(start, high - size));
}

} // namespace

int32_t MagnifierBlockSize(int dpi)
{
    return std::max<int32_t>(1, (MagnifierBlockAt96 * dpi + 48) / 96);
}

MagnifierBoxParts MagnifierParts(int32_t block, int32_t labelHeight)
{
    const int32_t side = MagnifiedSpan * block;
    const Rect view{MagnifierBorder, MagnifierBorder, MagnifierBorder + side, MagnifierBorder + side};
    const Rect label{view.left, view.bottom, view.right, view.bottom + labelHeight};
    return MagnifierBoxParts{
        .box = Rect{0, 0, view.right + MagnifierBorder, label.bottom + MagnifierBorder},
        .view = view,
        .label = label,
    };
}

Rect MagnifiedArea(Point centre)
{
    return Rect{centre.x - MagnifiedRadius, centre.y - MagnifiedRadius, centre.x + MagnifiedRadius + 1,
                centre.y + MagnifiedRadius + 1};
}

MonitorArea MonitorOfPointer(Point pointer, std::span<const MonitorArea> monitors, const Rect& picture,
                             int fallbackDpi)
{
    for (const MonitorArea& monitor : monitors) {
        if (!Holds(monitor.rect, pointer))
            continue;
        const Rect covered = ClampedTo(monitor.rect, picture);
        if (!covered.empty())
            return MonitorArea{covered, monitor.dpi};
    }
    return MonitorArea{picture, fallbackDpi};
}

Rect MagnifierBoxPlace(const BoxPlacement& p)
{
    // Right of (below) the pointer unless the frame lies that way: its middle is past the pointer.
    const bool right = !p.frame || 2 * p.pointer.x >= p.frame->left + p.frame->right - 1;
    const bool below = !p.frame || 2 * p.pointer.y >= p.frame->top + p.frame->bottom - 1;
    const int32_t left =
        PlaceOnAxis(p.pointer.x, p.width, p.clearance, p.monitor.left, p.monitor.right, right);
    const int32_t top =
        PlaceOnAxis(p.pointer.y, p.height, p.clearance, p.monitor.top, p.monitor.bottom, below);
    return Rect{left, top, left + p.width, top + p.height};
}

bool MagnifiedPixelDimmed(Point at, const std::optional<Rect>& copied)
{
    return copied && !Holds(*copied, at);
}

std::wstring MagnifierLabel(Point pointerOnDesktop, const std::optional<Rect>& copied)
{
    if (copied)
        return SignedDecimalText(copied->width()) + L" \u00D7 " + SignedDecimalText(copied->height());
    return SignedDecimalText(pointerOnDesktop.x) + L", " + SignedDecimalText(pointerOnDesktop.y);
}

uint32_t DimmedColour(uint32_t rgb)
{
    return (rgb >> 1) & 0x7F7F7F;
}

uint32_t CentreBoxColour(uint32_t blockRgb)
{
    const uint32_t r = (blockRgb >> 16) & 0xFF;
    const uint32_t g = (blockRgb >> 8) & 0xFF;
    const uint32_t b = blockRgb & 0xFF;
    // Rec. 601 luma, in thousandths.
    return r * 299 + g * 587 + b * 114 >= 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

} // namespace snaprill
