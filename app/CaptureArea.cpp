#include "app/CaptureArea.h"

#include <algorithm>

namespace snaprill {

Rect CaptureRect(CaptureMonitors monitors, const ScreenMetrics& metrics)
{
    const Rect primary{0, 0, metrics.screenWidth, metrics.screenHeight};
    if (monitors == CaptureMonitors::All && !metrics.virtualScreen.empty())
        return metrics.virtualScreen;
    return primary;
}

std::vector<Rect> UncoveredParts(const Rect& area, std::span<const Rect> monitors)
{
    if (area.empty())
        return {};
    // The area cut into a grid along every monitor edge inside it: each cell is either wholly
    // shown by a monitor or wholly uncovered.
    std::vector<Rect> shown;
    std::vector<int32_t> xs{area.left, area.right};
    std::vector<int32_t> ys{area.top, area.bottom};
    for (const Rect& monitor : monitors) {
        const Rect inside = ClampedTo(monitor, area);
        if (inside.empty())
            continue;
        shown.push_back(inside);
        xs.insert(xs.end(), {inside.left, inside.right});
        ys.insert(ys.end(), {inside.top, inside.bottom});
    }
    for (auto* edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    const auto isShown = [&](int32_t x, int32_t y) {
        return std::any_of(shown.begin(), shown.end(), [&](const Rect& r) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
    };

    std::vector<Rect> parts; // in desktop coordinates, each band's runs merged with the band above
    for (std::size_t row = 0; row + 1 < ys.size(); ++row) {
        const int32_t top = ys[row];
        const int32_t bottom = ys[row + 1];
        for (std::size_t column = 0; column + 1 < xs.size();) {
            if (isShown(xs[column], top)) {
                ++column;
                continue;
            }
            std::size_t end = column + 1;
            while (end + 1 < xs.size() && !isShown(xs[end], top))
                ++end;
            const Rect run{xs[column], top, xs[end], bottom};
            const auto above = std::find_if(parts.begin(), parts.end(), [&](const Rect& r) {
                return r.left == run.left && r.right == run.right && r.bottom == run.top;
            });
            if (above != parts.end())
                above->bottom = run.bottom;
            else
                parts.push_back(run);
            column = end;
        }
    }
    for (Rect& part : parts)
        part = Rect{part.left - area.left, part.top - area.top, part.right - area.left, part.bottom - area.top};
    return parts;
}

} // namespace snaprill
