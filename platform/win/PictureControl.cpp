#include "platform/win/PictureControl.h"

#include "platform/win/SystemError.h"

#include <windowsx.h>

#include <vector>

namespace snaprill::win {
namespace {

Point PointOf(LPARAM lParam)
{
    return Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The buttons a mouse message's key state (wParam) reports as still down.
bool AnyButtonDown(WPARAM keyState)
{
    return (keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

} // namespace

void PictureControl::Create(HWND parent, MouseEvents events)
{
    events_ = std::move(events);
    // No CS_DBLCLKS: the second press of a quick double-click arrives as a press like any other.
    CreateHandle(WindowSpec{
        .className = L"TImage",
        .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
        .parentOrOwner = parent,
    });
}

void PictureControl::SetPicture(GrabbedBitmap&& picture)
{
    ClearPicture();
    WindowDc screen(nullptr);
    UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
    if (!dc)
        ThrowLastError();
    picture_ = std::move(picture);
    replacedBitmap_ = ::SelectObject(dc.get(), picture_.bitmap.get());
    pictureDc_ = std::move(dc);
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

void PictureControl::ClearPicture() noexcept
{
    if (pictureDc_ && replacedBitmap_)
        ::SelectObject(pictureDc_.get(), replacedBitmap_);
    replacedBitmap_ = nullptr;
    pictureDc_.reset();
    picture_ = GrabbedBitmap{};
}

GrabbedBitmap PictureControl::TakePicture() noexcept
{
    GrabbedBitmap taken = std::move(picture_);
    ClearPicture(); // the bitmap is no longer selected once the context lets it go
    return taken;
}

void PictureControl::Invalidate(const RECT& area) noexcept
{
    ::InvalidateRect(Handle(), &area, FALSE);
}

void PictureControl::Invalidate(std::span<const RECT> areas) noexcept
{
    if (areas.size() == 1) {
        Invalidate(areas[0]);
        return;
    }
    // Each invalidation is a request to the system (under Wine a round trip to its server): the
    // areas go as one region.
    UniqueGdiObject all(::CreateRectRgn(0, 0, 0, 0));
    for (const RECT& area : areas) {
        UniqueGdiObject one(::CreateRectRgnIndirect(&area));
        if (!all || !one || ::CombineRgn(static_cast<HRGN>(all.get()), static_cast<HRGN>(all.get()),
                                         static_cast<HRGN>(one.get()), RGN_OR) == ERROR) {
            for (const RECT& each : areas)
                Invalidate(each);
            return;
        }
    }
    ::InvalidateRgn(Handle(), static_cast<HRGN>(all.get()), FALSE);
}

void PictureControl::RepaintNow() noexcept
{
    ::UpdateWindow(Handle());
}

std::optional<Point> PictureControl::PointerPosition() const noexcept
{
    POINT at{};
    if (!::GetCursorPos(&at) || !::ScreenToClient(Handle(), &at))
        return std::nullopt;
    return Point{at.x, at.y};
}

bool PictureControl::MovePointerTo(Point at) const noexcept
{
    POINT screen{at.x, at.y};
    return ::ClientToScreen(Handle(), &screen) && ::SetCursorPos(screen.x, screen.y);
}

void PictureControl::Paint()
{
    // The rubber band invalidates a few one-pixel lines; their bounding box would be the whole
    // frame, so only the rectangles of the update region itself are copied. An overlay's area is
    // left out of them: the overlay draws it, once, and the picture never shows there first (a
    // box moved a pixel along one axis leaves one rectangle to update, most of it the box).
    const std::optional<RECT> covered = overlay_ && pictureDc_ ? overlay_->OverlayArea() : std::nullopt;
    UniqueGdiObject region(::CreateRectRgn(0, 0, 0, 0));
    const int kind = region ? ::GetUpdateRgn(Handle(), static_cast<HRGN>(region.get()), FALSE) : ERROR;
    const bool haveRegion = kind > NULLREGION;
    bool overlaid = false;
    if (haveRegion && covered) {
        UniqueGdiObject area(::CreateRectRgnIndirect(&*covered));
        UniqueGdiObject rest(::CreateRectRgn(0, 0, 0, 0));
        if (area && rest) {
            const int left = ::CombineRgn(static_cast<HRGN>(rest.get()), static_cast<HRGN>(region.get()),
                                          static_cast<HRGN>(area.get()), RGN_DIFF);
            // The overlay is drawn when the update region reaches into its area.
            overlaid = left != ERROR && !::EqualRgn(static_cast<HRGN>(rest.get()), static_cast<HRGN>(region.get()));
            if (overlaid)
                region = std::move(rest);
        }
    }
    std::vector<unsigned char> data;
    if (haveRegion && pictureDc_) {
        const DWORD size = ::GetRegionData(static_cast<HRGN>(region.get()), 0, nullptr);
        data.resize(size);
        if (!size || ::GetRegionData(static_cast<HRGN>(region.get()), size, reinterpret_cast<RGNDATA*>(data.data())) != size)
            data.clear();
    }
    PaintDc paint(Handle());
    const RECT& area = paint.area();
    if (!pictureDc_) {
        ::FillRect(paint.get(), &area, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    const auto blit = [&](const RECT& r) {
        ::BitBlt(paint.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, pictureDc_.get(), r.left, r.top,
                 SRCCOPY);
    };
    if (data.empty()) {
        // The region's rectangles could not be had: the whole paint area, the overlay over it.
        blit(area);
    } else {
        const auto* regionData = reinterpret_cast<const RGNDATA*>(data.data());
        const auto* rects = reinterpret_cast<const RECT*>(regionData->Buffer);
        for (DWORD i = 0; i < regionData->rdh.nCount; ++i)
            blit(rects[i]);
    }
    if (overlaid && !overlay_->PaintOverlay(paint.get()))
        blit(*covered);
}

LRESULT PictureControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        if (painted_)
            painted_();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers everything it paints
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const MouseButton button = message == WM_LBUTTONDOWN   ? MouseButton::Left
                                   : message == WM_RBUTTONDOWN ? MouseButton::Right
                                                               : MouseButton::Middle;
        // Pointer positions keep coming while a button is held, wherever the pointer goes.
        if (::GetCapture() != Handle())
            ::SetCapture(Handle());
        if (events_.down)
            events_.down(button, PointOf(lParam));
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const MouseButton button = message == WM_LBUTTONUP   ? MouseButton::Left
                                   : message == WM_RBUTTONUP ? MouseButton::Right
                                                             : MouseButton::Middle;
        if (events_.up)
            events_.up(button, PointOf(lParam));
        // A right or middle click during a left drag must not drop the capture, or the left
        // release could go to another window and the drag would never end.
        if (!AnyButtonDown(wParam) && ::GetCapture() == Handle())
            ::ReleaseCapture();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture.
        if (reinterpret_cast<HWND>(lParam) != Handle() && events_.captureLost)
            events_.captureLost();
        return 0;
    case WM_MOUSEMOVE:
        if (events_.move)
            events_.move(PointOf(lParam));
        return 0;
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

} // namespace snaprill::win
