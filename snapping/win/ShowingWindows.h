#pragma once
// The windows behind one showing of the overlay while snapping is on. They are recorded once the
// showing's first paint is out, so that snapping costs the showing nothing: the paint arms a timer
// on the overlay's window, and a timer's message comes only when nothing else waits (the paint
// then on its way to the screen). Nothing can move behind the overlay meanwhile: it covers them
// and holds the input.
#include "snapping/win/WindowSnapshot.h"

#include <optional>

namespace snaprill::win {

class ShowingWindows {
public:
    explicit ShowingWindows(DwmAttributeFunction dwm = SystemDwmAttribute()) noexcept : windows_(dwm) {}

    // A showing of the overlay `window` (which gets the timer) begins on `area` (desktop
    // coordinates) with snapping on, or with it off (nullopt).
    void Showing(HWND window, std::optional<Rect> area);
    // The overlay has painted.
    void Painted();
    // A timer of the overlay's window fired: true when it was this one and the windows are now
    // recorded (the caller then marks the window under the pointer).
    bool TimerFired(UINT_PTR timer);
    // A press or a key needs the windows now: a click that comes before the timer (input goes
    // ahead of paints and timers in the queue) snaps as any other. True when they were recorded
    // only now (the caller then marks the window under the pointer).
    bool RecordNow();
    // The overlay is hidden: the record goes with its picture.
    void Hidden() noexcept;

    // The windows while snapping is on this showing, nullptr while it is off.
    const SnapSource* Source() const noexcept { return snapping_ ? &windows_ : nullptr; }

private:
    static constexpr UINT_PTR RecordTimer = 0x534E; // apart from the main window's other timers (0x5E55)

    WindowSnapshot windows_;
    HWND window_ = nullptr;
    bool snapping_ = false;
    std::optional<Rect> toRecord_;
};

} // namespace snaprill::win
