#pragma once
// The windows behind a showing of the overlay, for snapping: the top-level windows in z-order,
// recorded once at the grab, and the live children of one of them looked up when Tab asks.
#include "snapping/SnapSource.h"

#include <windows.h>

#include <vector>

namespace snaprill::win {

// DwmGetWindowAttribute, or a test's stand-in that plays a composing desktop.
using DwmAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute, PVOID value, DWORD size);

// DwmGetWindowAttribute from dwmapi.dll loaded from the system folder; nullptr where there is none.
DwmAttributeFunction SystemDwmAttribute() noexcept;

// Who asks: the program's process with its overlay, and the shell's desktop window with its process
// (GetShellWindow; its "WorkerW" windows behind the icons hold the wallpaper), none where no shell
// runs.
struct Asker {
    DWORD ownProcess = 0;
    HWND shellWindow = nullptr;
    DWORD shellProcess = 0;
    HWND overlay = nullptr;
};
Asker CurrentAsker(HWND overlay = nullptr) noexcept;

// What the system tells of one top-level window. `dwm` may be null (no compositor to ask).
WindowFacts FactsOf(HWND window, DwmAttributeFunction dwm, const Asker& asker);

// Every top-level window, topmost first; `overlay` is the program's window over them.
std::vector<WindowFacts> TopLevelWindows(DwmAttributeFunction dwm, HWND overlay);

class WindowSnapshot final : public SnapSource {
public:
    explicit WindowSnapshot(DwmAttributeFunction dwm = SystemDwmAttribute()) noexcept : dwm_(dwm) {}

    // Records the windows the picture of `area` (desktop coordinates) shows under `overlay`, the
    // program's window that shows it.
    void Take(const Rect& area, HWND overlay);
    void Clear() noexcept;

    std::span<const SnapTarget> Targets() const override { return targets_; }
    // The child comes from the live window behind the overlay (the overlay is a top-level window of
    // its own, never one of them): RealChildWindowFromPoint, which looks through group boxes,
    // and where that gives no visible child, ChildWindowFromPointEx skipping hidden and
    // click-through ones. Its rectangle is cut to the parent's client area, the only place it is
    // drawn, and lies where the picture shows it should its window have moved since the record.
    std::optional<SnapTarget> ChildAt(WindowId parent, Point at) const override;
    // SM_CXDRAG, SM_CYDRAG.
    DragThreshold Threshold() const override;

private:
    // Where a recorded window's top-left corner was (desktop coordinates).
    struct Placed {
        WindowId id;
        Point topLeft;
    };
    // How far the top-level window has moved since the record; nothing for one not recorded.
    Point MovedSinceRecord(HWND topLevel) const;

    DwmAttributeFunction dwm_;
    Rect area_;
    std::vector<SnapTarget> targets_;
    std::vector<Placed> placed_;
};

} // namespace snaprill::win
