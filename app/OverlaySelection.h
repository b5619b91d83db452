#pragma once
// The overlay's selection state machine: the rubber band over the frozen picture, the confirming
// click and the ways out. It reaches the window, the picture and the clipboard only through
// OverlayPort, so every transition is exercised without a screen.
#include "common/Geometry.h"
#include "common/MouseButton.h"

#include <cstdint>

namespace snaprill {

// Pointer-shape slots of the application's table.
constexpr int DefaultPointerSlot = 0;
constexpr int SelectionPointerSlot = 5;

constexpr uint16_t EscapeKey = 27;

class OverlayPort {
public:
    virtual ~OverlayPort() = default;
    // Inverts the outline of the frame with these corners once on the picture (R2_NOT), so drawing
    // the same frame twice restores the picture exactly.
    virtual void InvertFrame(Point start, Point end) = 0;
    // Repaints the picture on the screen at once.
    virtual void RepaintNow() = 0;
    // The frozen picture's extent: the primary screen, or every monitor, as it was grabbed.
    virtual Rect PictureBounds() const = 0;
    // Copies this rectangle of the frozen picture to the clipboard; throws when that fails.
    virtual void CopyRectToClipboard(const Rect& rect) = 0;
    virtual void SetPointerSlot(int slot) = 0;
    virtual void HideOverlay() = 0;
};

class OverlaySelection {
public:
    explicit OverlaySelection(OverlayPort& port) : port_(port) {}

    // Field values, in the order the main window declares them.
    bool Dragging = false;
    bool Selecting = false;
    Point StartPoint;
    Point EndPoint;

    void MouseDown(MouseButton button, Point at);
    void MouseMove(Point at);
    void MouseUp(MouseButton button, Point at);
    // The overlay lost the mouse capture (another window took it, or the system ended it): a drag
    // ends at its last point, as if the left button had been released there.
    void CaptureLost();
    void KeyDown(uint16_t key);
    // The overlay lost activation to another program.
    void Deactivated();
    // The user closed the overlay's window (Alt+F4): it leaves without copying, as a second Escape
    // does, whatever the state; the program stays resident.
    void CloseRequested();
    // The display's mode or layout changed under the overlay: the frozen picture is no longer the
    // screen, so the overlay leaves without copying and the next showing grabs the new screen.
    void DisplayChanged();
    // The session was locked: after the unlock the frozen picture would be a stale screen, so the
    // overlay leaves without copying, as on a display change.
    void SessionLocked();

    // Removes the finished frame and puts the framed rectangle on the clipboard. The rectangle is
    // clamped to the picture, which is all the overlay shows (a drag onto another monitor goes
    // beyond it). A frame of zero width or height, or one wholly outside the picture, copies
    // nothing, so an empty capture never destroys the clipboard's content.
    // When the copy fails the frame is drawn again, so the Finished state stays true to the screen.
    void CaptureFrame();

private:
    void DrawFrame() { port_.InvertFrame(StartPoint, EndPoint); }
    void FinishDrag();
    // Hiding (other than after a capture) also ends a drag and drops a finished frame: the next
    // showing starts in the Selecting state on a fresh picture.
    void HideAndReset();

    OverlayPort& port_;
};

} // namespace snaprill
