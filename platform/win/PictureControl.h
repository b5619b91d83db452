#pragma once
// A child control that shows a picture unscaled from its top-left corner and reports the mouse. It
// holds the mouse capture from the first button press until no button is down any more.
// The picture lives in a memory device context, so drawing on it and repainting from it are cheap.
#include "common/Geometry.h"
#include "common/MouseButton.h"
#include "platform/win/ScreenGrab.h"
#include "platform/win/Window.h"

#include <functional>
#include <optional>
#include <span>

namespace snaprill::win {

// Something the control paints over its picture (the magnifier): the area it covers, in the
// control's coordinates, and its drawing there. The picture under it is left out of each paint.
class PictureOverlay {
public:
    virtual ~PictureOverlay() = default;
    virtual std::optional<RECT> OverlayArea() const noexcept = 0;
    // Draws the whole area on the control's paint DC; false when it could not, and the picture
    // is then painted there instead.
    virtual bool PaintOverlay(HDC dc) noexcept = 0;
};

class PictureControl : public Window {
public:
    struct MouseEvents {
        std::function<void(MouseButton, Point)> down;
        std::function<void(Point)> move;
        std::function<void(MouseButton, Point)> up;
        // The mouse capture went elsewhere (another window took it, or the system ended it).
        std::function<void()> captureLost;
    };

    void Create(HWND parent, MouseEvents events);
    // Called after each paint of the control, once the screen shows it.
    void OnPainted(std::function<void()> painted) { painted_ = std::move(painted); }

    // Replaces the picture; the control owns it until the next SetPicture or ClearPicture.
    void SetPicture(GrabbedBitmap&& picture);
    void ClearPicture() noexcept;
    // Hands the picture over and shows none from then on.
    GrabbedBitmap TakePicture() noexcept;
    // The picture shown (empty when there is none).
    const GrabbedBitmap& Picture() const noexcept { return picture_; }
    // The drawing context with the picture selected; null when there is none.
    HDC PictureDc() const noexcept { return pictureDc_.get(); }
    // Marks part of the picture as changed; it is repainted in the ordinary way.
    void Invalidate(const RECT& area) noexcept;
    // The same for the union of several areas, in one call to the system.
    void Invalidate(std::span<const RECT> areas) noexcept;
    void RepaintNow() noexcept;
    // Paints `overlay` over the picture from the next paint on; null paints the picture alone. The
    // overlay must outlive its use here.
    void SetOverlay(PictureOverlay* overlay) noexcept { overlay_ = overlay; }

    // A button pressed on the control is still down: the control holds the mouse capture for it.
    // Told by the capture, which cannot go stale: when a press hides the window (the confirming
    // click), its release goes elsewhere, and this thread's view of the buttons (GetKeyState)
    // keeps it down; under Wine the system's view (GetAsyncKeyState) does too.
    bool ButtonHeld() const noexcept { return ::GetCapture() == Handle(); }

    // The pointer's position in this control's coordinates, those of its mouse events and of the
    // picture; nullopt when the system cannot tell (another desktop has the input).
    std::optional<Point> PointerPosition() const noexcept;
    // Moves the real pointer to a point in this control's coordinates; false when the system
    // refused. The system reports the move as it reports the mouse's.
    bool MovePointerTo(Point at) const noexcept;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    MouseEvents events_;
    std::function<void()> painted_;
    GrabbedBitmap picture_;
    UniqueMemoryDc pictureDc_;
    HGDIOBJ replacedBitmap_ = nullptr;
    PictureOverlay* overlay_ = nullptr;
};

} // namespace snaprill::win
