#pragma once
// Which windows a click can snap to, and what rectangle each gives. The top-level windows are
// recorded once per showing, at the grab, in z-order; the rules here pick those the frozen picture
// really shows and give each the rectangle the user sees of it, in picture coordinates.
#include "common/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace snaprill {

// A window as the system names it (its handle), opaque to the rules.
using WindowId = std::uintptr_t;

// What the system tells of one top-level window, in desktop (screen) coordinates.
struct WindowFacts {
    WindowId id = 0;
    bool visible = false;
    bool minimised = false;
    // Kept off the screen by the desktop's compositor (another virtual desktop, a suspended app).
    bool cloaked = false;
    // WS_EX_TRANSPARENT: every click goes through it to what lies below.
    bool clickThrough = false;
    // The constant opacity of a layered window (0 fully transparent, 255 opaque); nullopt when it
    // is not layered or the system tells none.
    std::optional<std::uint8_t> layeredAlpha;
    // One of this program's own windows (a dialog, the about box): never marked, yet the picture
    // shows it over what it covers.
    bool own = false;
    // The overlay itself, shown over everything after the grab and so not in its own picture.
    bool overlay = false;
    // The shell's desktop behind every window (its icons and wallpaper): over it the pointer is
    // over no window.
    bool desktop = false;
    // The bounds the compositor draws (without the invisible resize border), where it tells them.
    std::optional<Rect> frameBounds;
    Rect windowRect; // GetWindowRect
};

// A window the picture shows, with its rectangle in picture coordinates. One that is not
// `markable` (the program's own) is never marked, but hides the windows below it all the same.
struct SnapTarget {
    WindowId id = 0;
    Rect rect;
    bool markable = true;
    friend bool operator==(const SnapTarget&, const SnapTarget&) = default;
};

// The rectangle the user sees of a window: the compositor's frame bounds where given, otherwise
// the window rectangle.
Rect SeenRect(const WindowFacts& window);

// Whether the frozen picture shows the window: visible, not minimised, not cloaked, not
// click-through, not a fully transparent layered window, not the overlay, and not the desktop
// itself. The program's own dialogs are shown, though never marked.
bool ShownInPicture(const WindowFacts& window);

// The windows the picture shows, topmost first as `topmostFirst` lists them, each with its seen
// rectangle moved into the picture (whose top-left is `area`'s) and cut to it; windows without
// an area on the picture are left out. The program's own come as targets that are not markable.
std::vector<SnapTarget> SnapTargets(std::span<const WindowFacts> topmostFirst, const Rect& area);

// Whether `at` lies on `rect` (right and bottom exclusive).
bool Contains(const Rect& rect, Point at);

// The topmost target under `at`; nullopt over none, or where the topmost one there is the
// program's own (what it covers is not in the picture).
std::optional<SnapTarget> TopmostTargetAt(std::span<const SnapTarget> topmostFirst, Point at);

} // namespace snaprill
