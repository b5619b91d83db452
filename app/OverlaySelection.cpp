#include "app/OverlaySelection.h"

#include "app/PointerNudge.h"

namespace snaprill {

void OverlaySelection::MouseDown(MouseButton button, Point at)
{
    if (button != MouseButton::Left)
        return;
    if (Selecting) {
        // A frame still open here was started by Enter, or is a drag that lost its release
        // somewhere: its outline goes before a new frame starts, so no stale outline stays on the
        // picture (and later in an image).
        if (Dragging)
            DrawFrame();
        StartPoint = at;
        EndPoint = at;
        Dragging = true;
        draggingByKeyboard_ = false;
        return;
    }
    CaptureFrame();
    Selecting = true;
    port_.SetPointerSlot(DefaultPointerSlot);
    port_.HideOverlay();
}

void OverlaySelection::MouseMove(Point at)
{
    if (!Dragging || at == EndPoint)
        return;
    port_.InvertFrame(StartPoint, EndPoint); // removes the old outline
    port_.InvertFrame(StartPoint, at);
    EndPoint = at;
}

void OverlaySelection::MouseUp(MouseButton button, Point /*at: the frame keeps the last move*/)
{
    if (button != MouseButton::Left || !Dragging || draggingByKeyboard_)
        return;
    FinishDrag();
}

void OverlaySelection::CaptureLost()
{
    // A frame started by Enter holds no capture: the one lost is a right or middle click's.
    if (Dragging && !draggingByKeyboard_)
        FinishDrag();
}

void OverlaySelection::FinishDrag()
{
    Selecting = false;
    Dragging = false;
    port_.SetPointerSlot(SelectionPointerSlot);
}

void OverlaySelection::KeyDown(KeyStroke stroke)
{
    if (stroke.key == EscapeKey) {
        Escape();
        return;
    }
    if (stroke.key == EnterKey) {
        // One step per press: a held Enter must not start, end and confirm a frame in one go.
        if (!stroke.repeat)
            Enter();
        return;
    }
    if (const std::optional<Point> direction = ArrowDirection(stroke.key))
        NudgePointer(*direction, stroke.shift);
}

void OverlaySelection::Enter()
{
    // The mouse is in the middle of a click or a drag of its own; a second left button would only
    // confuse it.
    if (port_.MouseButtonDown())
        return;
    const std::optional<Point> at = port_.PointerPosition();
    if (!at)
        return;
    if (Dragging && draggingByKeyboard_) {
        // As the release would, with the pointer's position as the corner even if no move has
        // reported it yet.
        MouseMove(*at);
        FinishDrag();
        return;
    }
    // As the press would: a new frame (an open one is erased first), or the confirming capture.
    MouseDown(MouseButton::Left, *at);
    draggingByKeyboard_ = Dragging;
}

void OverlaySelection::NudgePointer(Point direction, bool shift)
{
    const std::optional<Point> from = port_.PointerPosition();
    if (!from)
        return;
    const Point to = NudgedPointer(*from, direction, shift, port_.PictureBounds());
    if (!port_.MovePointerTo(to))
        return;
    // The frame follows at once, to where the system has put the pointer (it keeps it off gaps
    // between monitors); the move it reports for the new position then changes nothing.
    MouseMove(port_.PointerPosition().value_or(to));
}

void OverlaySelection::Escape()
{
    if (Selecting) {
        HideAndReset();
        return;
    }
    DrawFrame();
    Selecting = true;
    port_.SetPointerSlot(DefaultPointerSlot);
}

void OverlaySelection::Deactivated()
{
    HideAndReset();
}

void OverlaySelection::CloseRequested()
{
    HideAndReset();
}

void OverlaySelection::DisplayChanged()
{
    HideAndReset();
}

void OverlaySelection::SessionLocked()
{
    HideAndReset();
}

std::optional<Rect> OverlaySelection::FrameRect() const
{
    if (Selecting && !Dragging)
        return std::nullopt;
    return NormalizedRect(StartPoint, EndPoint);
}

std::optional<Rect> OverlaySelection::CopiedRect() const
{
    if (const std::optional<Rect> frame = FrameRect())
        return ClampedTo(*frame, port_.PictureBounds());
    return std::nullopt;
}

void OverlaySelection::CaptureFrame()
{
    // Read before the outline goes: the frame exists until the copy is done.
    const Rect rect = CopiedRect().value_or(Rect{});
    DrawFrame();
    port_.RepaintNow();
    if (rect.empty())
        return;
    try {
        port_.CopyRectToClipboard(rect);
    } catch (...) {
        DrawFrame();
        throw;
    }
}

void OverlaySelection::HideAndReset()
{
    const bool hadFrame = !Selecting;
    Dragging = false;
    Selecting = true;
    if (hadFrame)
        port_.SetPointerSlot(DefaultPointerSlot);
    port_.HideOverlay();
}

} // namespace snaprill
