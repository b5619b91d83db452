#include "app/OverlaySelection.h"

namespace snaprill {

void OverlaySelection::MouseDown(MouseButton button, Point at)
{
    if (button != MouseButton::Left)
        return;
    if (Selecting) {
        // A drag still open here lost its release somewhere: its outline goes before a new frame
        // starts, so no stale outline stays on the picture (and later in an image).
        if (Dragging)
            DrawFrame();
        StartPoint = at;
        EndPoint = at;
        Dragging = true;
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
    if (button != MouseButton::Left || !Dragging)
        return;
    FinishDrag();
}

void OverlaySelection::CaptureLost()
{
    if (Dragging)
        FinishDrag();
}

void OverlaySelection::FinishDrag()
{
    Selecting = false;
    Dragging = false;
    port_.SetPointerSlot(SelectionPointerSlot);
}

void OverlaySelection::KeyDown(uint16_t key)
{
    if (key != EscapeKey)
        return;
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

void OverlaySelection::CaptureFrame()
{
    DrawFrame();
    port_.RepaintNow();
    const Rect rect = ClampedTo(NormalizedRect(StartPoint, EndPoint), port_.PictureBounds());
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
