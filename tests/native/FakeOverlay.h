#pragma once
// The overlay's stand-in for the selection tests: it models the picture as the set of outlines
// currently inverted on it (inverting twice removes one), and records what reached the clipboard,
// the pointer and the window.
#include "app/OverlaySelection.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {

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
};

} // namespace snaprill
