#pragma once
// Waiting until a closed menu has left the screen, before the screen is grabbed. Where the desktop
// is composed, the next composed frame is the first without the menu. Where it is not (Windows 7
// Basic or Classic, some remote sessions, and Wine), the screen under a menu that had no saved bits
// shows the menu until the windows beneath it have repainted, and those belong to other programs
// that repaint in their own time: on a busy machine a grab made at once would keep part of the
// menu. Standard headers only: the windows, the clock and the pause are the caller's.
#include "common/Geometry.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace snaprill {

// How long the wait may take in all (a program that never repaints must not hold the capture up),
// and the pause between two looks.
inline constexpr std::chrono::milliseconds MenuOffScreenPatience{1000};
inline constexpr std::chrono::milliseconds MenuOffScreenPause{10};

// A menu window as it was on the screen when it was asked to close.
struct ShownMenu {
    std::uintptr_t window = 0;
    Rect rect;
    friend bool operator==(const ShownMenu&, const ShownMenu&) = default;
};

class MenuScreenPort {
public:
    virtual ~MenuScreenPort() = default;
    virtual bool DesktopComposed() = 0;
    // Returns once the next composed frame is out.
    virtual void WaitForComposedFrame() = 0;
    virtual bool WindowVisible(std::uintptr_t window) = 0;
    // Paints at once what the program's own windows have to repaint in the rectangle; true while a
    // window of another thread still has to repaint part of it.
    virtual bool RepaintPending(const Rect& rect) = 0;
    // Returns once the threads of the other windows the rectangle shows have come back to their
    // message loops, each given at most `patience`: what they painted has then reached the screen.
    virtual void WaitForPainters(const Rect& rect, std::chrono::milliseconds patience) = 0;
    // A steady clock.
    virtual std::chrono::milliseconds Now() = 0;
    virtual void Pause(std::chrono::milliseconds pause) = 0;
};

// Waits until no menu of the list is visible; then, where the desktop is composed, for the next
// composed frame; elsewhere until the windows under the menus have repainted there and their
// threads have come back to their loops. All of it within MenuOffScreenPatience.
void WaitUntilMenusOffScreen(MenuScreenPort& port, const std::vector<ShownMenu>& menus);

} // namespace snaprill
