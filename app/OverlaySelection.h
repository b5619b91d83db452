#pragma once
// The overlay's selection state machine: the rubber band over the frozen picture, the confirming
// click, the same steps by keyboard (arrows move the pointer, Enter is the left button) and the
// ways out. It reaches the window, the picture, the pointer and the clipboard only through
// OverlayPort, so every transition is exercised without a screen.
#include "common/Geometry.h"
#include "common/MouseButton.h"
#include "snapping/SnapSource.h"
#include "snapping/WindowMark.h"

#include <cstdint>
#include <optional>

namespace snaprill {

// Pointer-shape slots of the application's table.
constexpr int DefaultPointerSlot = 0;
constexpr int SelectionPointerSlot = 5;

constexpr uint16_t EscapeKey = 27;
// The main Enter and the keypad's Enter (the same code, with the extended-key flag) alike.
constexpr uint16_t EnterKey = 13;
constexpr uint16_t TabKey = 9;

// A key press as the overlay gets it.
struct KeyStroke {
    uint16_t key = 0; // virtual-key code
    bool shift = false;
    // Sent again by the keyboard's own auto-repeat while the key is held.
    bool repeat = false;
};

// InvertMark (MarkCanvas) draws the mark of a window under the pointer while snapping is on.
class OverlayPort : public MarkCanvas {
public:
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
    // The pointer's position in picture coordinates, those of the mouse events; nullopt when the
    // system cannot tell.
    virtual std::optional<Point> PointerPosition() const = 0;
    // Moves the real pointer there (picture coordinates), so the mouse goes on from where the keys
    // left it; false when the system refused.
    virtual bool MovePointerTo(Point at) = 0;
    // Whether a mouse button pressed on the overlay is still down.
    virtual bool MouseButtonDown() const = 0;
    // The windows behind this showing, while snapping to them is on; nullptr when it is off, and
    // the overlay then behaves exactly as without the option.
    virtual const SnapSource* Snapping() const = 0;
};

class OverlaySelection {
public:
    explicit OverlaySelection(OverlayPort& port) : port_(port) {}

    // Field values, in the order the main window declares them.
    bool Dragging = false;
    bool Selecting = false;
    Point StartPoint;
    Point EndPoint;

    // The overlay has just been shown on a fresh picture: with snapping on, the window under the
    // pointer is marked before the first paint.
    void Shown();

    // With snapping on, a window under the pointer is marked while no frame is on the picture and
    // no button is down. A press and release that stays within the drag threshold over a marked
    // window makes the marked rectangle the finished frame, as if it had been dragged; a press
    // that moves farther draws a free frame from the press point as without snapping.
    void MouseDown(MouseButton button, Point at);
    void MouseMove(Point at);
    void MouseUp(MouseButton button, Point at);
    // The overlay lost the mouse capture (another window took it, or the system ended it): a drag
    // ends at its last point, as if the left button had been released there.
    void CaptureLost();
    // Escape steps back. An arrow moves the pointer (see PointerNudge.h), and a frame being drawn
    // follows it as it follows the mouse. Enter acts as the left button at the pointer, one step
    // per press: it starts a frame, ends a frame it started, or confirms a finished frame; it does
    // nothing while a mouse button is down. With snapping on, Tab moves the mark down to the
    // control under the pointer and Shift+Tab back up. Every other key does nothing.
    void KeyDown(KeyStroke stroke);
    // The overlay lost activation to another program.
    void Deactivated();
    // The user closed the overlay's window (Alt+F4): it leaves without copying, as a second Escape
    // does, whatever the state; the program stays resident.
    void CloseRequested();
    // The display's mode or layout changed under the overlay: the frozen picture is no longer the
    // screen, so the overlay leaves without copying and the next showing grabs the new screen.
    void DisplayChanged();
    // The screen was taken from the user (the session locked or disconnected, the machine going to
    // sleep): when the user is back the frozen picture would be a stale screen, so the overlay
    // leaves without copying, as on a display change.
    void SessionLeft();

    // The marked window's rectangle, which a click would make the frame (already cut to the
    // picture); nullopt while nothing is marked (snapping off, over no window, a frame drawn).
    // A size readout shows this while no frame exists.
    std::optional<Rect> MarkedRect() const { return mark_.Marked(); }

    // The frame's rectangle on the picture (right and bottom exclusive) while one exists: from the
    // first press until the overlay hides or Escape drops it. Its outline is on the picture then.
    std::optional<Rect> FrameRect() const;
    // What the confirming click would put on the clipboard now: the frame clamped to the picture,
    // the empty Rect{} where it copies nothing; nullopt while no frame exists. CaptureFrame copies
    // exactly this, so whatever shows it (the magnifier, its size label) shows the image to come.
    std::optional<Rect> CopiedRect() const;
    // The image to come as a readout shows it: the marked window's rectangle while one is marked,
    // which a click takes, and CopiedRect otherwise.
    std::optional<Rect> ImageRect() const { return MarkedRect() ? MarkedRect() : CopiedRect(); }

    // Removes the finished frame and puts the framed rectangle on the clipboard. The rectangle is
    // clamped to the picture, which is all the overlay shows (a drag onto another monitor goes
    // beyond it). A frame of zero width or height, or one wholly outside the picture, copies
    // nothing, so an empty capture never destroys the clipboard's content.
    // When the copy fails the frame is drawn again, so the Finished state stays true to the screen.
    void CaptureFrame();

private:
    void DrawFrame() { port_.InvertFrame(StartPoint, EndPoint); }
    void Escape();
    void Enter();
    void NudgePointer(Point direction, bool shift);
    void FinishDrag();
    void TabKeyDown(bool shift);
    // Marks the window under the pointer when snapping is on and nothing else is under way.
    void MarkAt(Point at);
    // Hiding (other than after a capture) also ends a drag and drops a finished frame: the next
    // showing starts in the Selecting state on a fresh picture.
    void HideAndReset();

    OverlayPort& port_;
    // While Dragging: the open frame was started by Enter. No button is held for it, so only Enter
    // or a new press ends it, never a release or a lost capture that belongs to another click.
    bool draggingByKeyboard_ = false;
    WindowMark mark_{port_};
    // While Dragging: the press was made on a marked window and has not left the drag threshold
    // yet, so its release snaps; nothing but the mark is drawn until then.
    std::optional<Point> snapPress_;
};

} // namespace snaprill
