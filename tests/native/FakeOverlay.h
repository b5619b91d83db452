#pragma once
// The overlay's stand-in for the selection tests: it models the picture as the set of outlines
// currently inverted on it (inverting twice removes one), and the window marks the same way, and
// records what reached the clipboard, the pointer and the window. Snapping is off unless a test
// hands it the windows behind the showing (FakeWindows).
#include "app/OverlaySelection.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {

// The windows behind a showing: top-level ones topmost first, and the children each has.
class FakeWindows : public SnapSource {
public:
    std::span<const SnapTarget> Targets() const override { return targets; }
    std::optional<SnapTarget> ChildAt(WindowId parent, Point at) const override
    {
        ++childQueries;
        for (const auto& [owner, child] : children)
            if (owner == parent && at.x >= child.rect.left && at.x < child.rect.right && at.y >= child.rect.top &&
                at.y < child.rect.bottom)
                return child;
        return std::nullopt;
    }
    DragThreshold Threshold() const override { return threshold; }

    std::vector<SnapTarget> targets;
    // (parent, child), the topmost child of a parent first.
    std::vector<std::pair<WindowId, SnapTarget>> children;
    DragThreshold threshold{4, 4};
    mutable int childQueries = 0;
};

class FakeOverlay : public OverlayPort {
public:
    void InvertFrame(Point start, Point end) override
    {
        ++inversions;
        log.push_back("invert");
        if (start == end)
            return; // all four segments are empty: no pixel changes
        auto key = std::make_pair(std::make_pair(start.x, start.y), std::make_pair(end.x, end.y));
        if (outlines.erase(key) == 0)
            outlines[key] = true;
    }
    void RepaintNow() override { log.push_back("repaint"); }
    Rect PictureBounds() const override { return bounds; }
    void CopyRectToClipboard(const Rect& rect) override
    {
        log.push_back("copy");
        if (clipboardFails)
            throw std::runtime_error("Cannot open clipboard");
        copies.push_back(rect);
    }
    void SetPointerSlot(int slot) override { pointer = slot; }
    void HideOverlay() override
    {
        log.push_back("hide");
        visible = false;
    }
    std::optional<Point> PointerPosition() const override { return pointerAt; }
    bool MovePointerTo(Point at) override
    {
        log.push_back("move pointer");
        if (pointerRefused)
            return false;
        pointerAt = pointerLandsAt.value_or(at);
        return true;
    }
    bool MouseButtonDown() const override { return buttonDown; }
    void InvertMark(const Rect& rect) override
    {
        ++markInversions;
        log.push_back("mark");
        const auto found = std::find(marks.begin(), marks.end(), rect);
        if (found != marks.end())
            marks.erase(found);
        else
            marks.push_back(rect);
    }
    const SnapSource* Snapping() const override { return snapping; }

    size_t OutlinesOnPicture() const { return outlines.size(); }
    bool HasOutline(Point start, Point end) const
    {
        return outlines.count(std::make_pair(std::make_pair(start.x, start.y), std::make_pair(end.x, end.y))) == 1;
    }

    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, bool> outlines;
    std::vector<Rect> copies;
    std::vector<std::string> log;
    int inversions = 0;
    int pointer = DefaultPointerSlot;
    bool visible = true;
    bool clipboardFails = false;
    // The primary screen of 1280 x 800 unless a test sets another overlay rectangle.
    Rect bounds{0, 0, 1280, 800};
    // The real pointer, in picture coordinates (nullopt: the system cannot tell).
    std::optional<Point> pointerAt = Point{640, 400};
    bool pointerRefused = false;
    // Where the system puts the pointer instead of where it was asked to (off a gap between monitors).
    std::optional<Point> pointerLandsAt;
    bool buttonDown = false;
    // The window marks on the picture now.
    std::vector<Rect> marks;
    int markInversions = 0;
    const SnapSource* snapping = nullptr;
};

} // namespace snaprill
