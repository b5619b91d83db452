#pragma once
// The mark on the window or control under the pointer. It starts on the topmost window there; Tab
// goes down to the child under the pointer, and further down at each Tab, Shift+Tab back up.
// Leaving a marked child goes back up to the level that still holds the pointer, and another
// top-level window starts again at its top. Only a change of the marked rectangle is drawn.
#include "common/Geometry.h"
#include "snapping/SnapSource.h"

#include <optional>
#include <vector>

namespace snaprill {

class WindowMark {
public:
    explicit WindowMark(MarkCanvas& canvas) : canvas_(canvas) {}

    // The pointer is at `at`.
    void PointerAt(const SnapSource& source, Point at);
    // Tab: the child under `at` of the marked window, cut to it. Nothing changes where there is none.
    void Down(const SnapSource& source, Point at);
    // Shift+Tab: the window the marked child lies in; nothing at the top level.
    void Up();
    // Removes the mark from the picture.
    void Erase();
    // Drops the mark without drawing: the picture it was on is gone.
    void Forget() { chain_.clear(); }

    // The marked rectangle; nullopt when nothing is marked.
    std::optional<Rect> Marked() const;

private:
    // Marks the chain's last entry instead of the one marked before.
    void Redraw(std::optional<Rect> before);

    MarkCanvas& canvas_;
    // The top-level window first, then each child marked by Tab, each cut to the one before it.
    std::vector<SnapTarget> chain_;
};

} // namespace snaprill
