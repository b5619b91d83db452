#include "app/OverlaySelection.h"

#include "app/PointerNudge.h"

namespace snaprill {

void OverlaySelection::Shown()
{
    if (const std::optional<Point> at = port_.PointerPosition())
        MarkAt(*at);
}

void OverlaySelection::MarkAt(Point at)
{
    if (const SnapSource* source = port_.Snapping(); source && Selecting && !Dragging)
        mark_.PointerAt(*source, at);
}

void OverlaySelection::MouseDown(MouseButton button, Point at)
{
    if (button != MouseButton::Left)
        return;
    if (Selecting) {
        // A frame still open here was started by Enter, or is a drag that lost its release
        // somewhere: its outline goes before a new frame starts, so no stale outline stays on the
        // picture (and later in an image). A pending snap has drawn no outline.
        if (Dragging && !snapPress_)
            DrawFrame();
        Dragging = false;
        snapPress_.reset();
        MarkAt(at); // the window under the press itself, should no move have told of it
        StartPoint = at;
        EndPoint = at;
        Dragging = true;
        draggingByKeyboard_ = false;
        if (mark_.Marked())
            snapPress_ = at;
        return;
    }
    CaptureFrame();
    Selecting = true;
    port_.SetPointerSlot(DefaultPointerSlot);
    port_.HideOverlay();
}

void OverlaySelection::MouseMove(Point at)
{
    if (!Dragging) {
        // Without snapping a move outside a drag asks the system nothing, as it always did.
        if (port_.Snapping() && !port_.MouseButtonDown())
            MarkAt(at);
        return;
    }
    if (snapPress_) {
        const SnapSource* source = port_.Snapping();
        if (source && !BeyondDragThreshold(*snapPress_, at, source->Threshold()))
            return; // still a click: the mark stays, no frame yet
        // A drag after all: the frame from the press point, as without snapping.
        snapPress_.reset();
        mark_.Erase();
    }
    if (at == EndPoint)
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
    if (snapPress_) {
        // A click on the mark: the marked rectangle becomes the frame, drawn as a drag would
        // leave it (right and bottom exclusive, as a frame's moving corner is).
        snapPress_.reset();
        const Rect marked = mark_.Marked().value_or(Rect{StartPoint.x, StartPoint.y, StartPoint.x, StartPoint.y});
        mark_.Erase();
        StartPoint = Point{marked.left, marked.top};
        EndPoint = Point{marked.right, marked.bottom};
        DrawFrame();
    }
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
    if (stroke.key == TabKey) {
        TabKeyDown(stroke.shift);
        return;
    }
    if (const std::optional<Point> direction = ArrowDirection(stroke.key))
        NudgePointer(*direction, stroke.shift);
}

void OverlaySelection::TabKeyDown(bool shift)
{
    const SnapSource* source = port_.Snapping();
    if (!source || !Selecting || Dragging)
        return;
    if (shift) {
        mark_.Up();
        return;
    }
    if (const std::optional<Point> at = port_.PointerPosition())
        mark_.Down(*source, *at);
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
    Shown(); // back to marking the window under the pointer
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

void OverlaySelection::SessionLeft()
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
    // The picture goes with the overlay, and the mark with it.
    mark_.Forget();
    snapPress_.reset();
    Dragging = false;
    Selecting = true;
    if (hadFrame)
        port_.SetPointerSlot(DefaultPointerSlot);
    port_.HideOverlay();
}

} // namespace snaprill
