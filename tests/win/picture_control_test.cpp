// The picture control's hold on the mouse, against real windows: the capture stays while any
// button is down, and losing it to another window is reported; the pointer is read and moved in
// the control's own coordinates; what it paints over its picture is drawn once, over what the
// screen showed there, never over the picture painted first.
#include "platform/win/PictureControl.h"
#include "platform/win/ScreenGrab.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

class PictureControlCapture : public ::testing::Test {
protected:
    PictureControlCapture()
        : parent_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr)),
          other_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr))
    {
        picture_.Create(parent_.get(), PictureControl::MouseEvents{
                                           .down = [this](MouseButton b, Point) { events.push_back(Name("down", b)); },
                                           .up = [this](MouseButton b, Point) { events.push_back(Name("up", b)); },
                                           .captureLost = [this] { events.push_back("lost"); },
                                       });
    }
    ~PictureControlCapture() override { ::ReleaseCapture(); }

    static std::string Name(const char* what, MouseButton button)
    {
        return std::string(what) + (button == MouseButton::Left ? " left" : button == MouseButton::Right ? " right" : " middle");
    }
    void Send(UINT message, WPARAM keyState) { ::SendMessageW(picture_.Handle(), message, keyState, MAKELPARAM(20, 30)); }
    HWND Picture() const { return picture_.Handle(); }
    HWND Other() const { return other_.get(); }
    bool Held() const { return picture_.ButtonHeld(); }

    std::vector<std::string> events;

private:
    UniqueWindow parent_;
    UniqueWindow other_;
    PictureControl picture_;
};

TEST_F(PictureControlCapture, AnotherButtonClickedDuringALeftDragKeepsTheCaptureUntilTheLeftRelease)
{
    EXPECT_FALSE(Held());
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), Picture());
    EXPECT_TRUE(Held());
    Send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON);
    Send(WM_RBUTTONUP, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), Picture()) << "the right release dropped the capture of a left drag";
    EXPECT_TRUE(Held());
    Send(WM_MBUTTONDOWN, MK_LBUTTON | MK_MBUTTON);
    Send(WM_MBUTTONUP, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), Picture());
    Send(WM_LBUTTONUP, 0);
    EXPECT_EQ(::GetCapture(), nullptr) << "no button is down: the capture goes";
    EXPECT_FALSE(Held());
    EXPECT_EQ(events, (std::vector<std::string>{"down left", "down right", "up right", "down middle", "up middle",
                                                 "up left", "lost"}));
}

TEST_F(PictureControlCapture, TheCaptureTakenByAnotherWindowIsReportedOnce)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON);
    ASSERT_EQ(::GetCapture(), Picture());
    ::SetCapture(Other());
    EXPECT_EQ(events, (std::vector<std::string>{"down left", "lost"}));
    EXPECT_FALSE(Held()) << "the button is down, but for another window now";
    // The release then goes elsewhere; nothing more arrives here.
    ::ReleaseCapture();
    EXPECT_EQ(events.size(), 2u);
}

TEST(PictureControlPointer, ThePointerIsReadAndMovedInTheControlsCoordinatesWhereverItLies)
{
    // Away from the screen's origin, so the control's coordinates and the screen's differ.
    UniqueWindow parent(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 50, 300, 200, nullptr, nullptr, nullptr,
                                          nullptr));
    PictureControl picture;
    picture.Create(parent.get(), PictureControl::MouseEvents{});
    ::MoveWindow(picture.Handle(), 0, 0, 300, 200, FALSE);
    POINT saved{};
    ::GetCursorPos(&saved);

    ASSERT_TRUE(picture.MovePointerTo({10, 20}));
    POINT at{};
    ASSERT_TRUE(::GetCursorPos(&at));
    EXPECT_EQ(at.x, 110);
    EXPECT_EQ(at.y, 70);

    ASSERT_TRUE(::SetCursorPos(150, 90));
    const std::optional<Point> read = picture.PointerPosition();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (Point{50, 40}));

    ::SetCursorPos(saved.x, saved.y);
}

// Something painted over the picture: a square of one colour that, at each of its paints, notes
// what the window showed under it as the paint reached it.
class SquareOverlay final : public PictureOverlay {
public:
    std::optional<RECT> OverlayArea() const noexcept override { return area; }
    bool PaintOverlay(HDC dc) noexcept override
    {
        underneath.push_back(::GetPixel(dc, (area.left + area.right) / 2, (area.top + area.bottom) / 2));
        UniqueGdiObject brush(::CreateSolidBrush(Colour));
        ::FillRect(dc, &area, static_cast<HBRUSH>(brush.get()));
        return true;
    }
    static constexpr COLORREF Colour = RGB(0x10, 0x20, 0xF0);
    RECT area{100, 60, 160, 120};
    std::vector<COLORREF> underneath;
};

TEST(PictureControlOverlay, TheOverlayIsDrawnOnceOverWhatTheScreenShowedAndThePictureNeverFirst)
{
    constexpr COLORREF picture = RGB(0xC0, 0x30, 0x30);
    UniqueWindow parent(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200,
                                          nullptr, nullptr, nullptr, nullptr));
    PictureControl control;
    control.Create(parent.get(), PictureControl::MouseEvents{});
    ::MoveWindow(control.Handle(), 0, 0, 300, 200, FALSE);
    control.SetPicture(GrabScreenRect(Rect{0, 0, 300, 200}));
    const RECT all{0, 0, 300, 200};
    UniqueGdiObject brush(::CreateSolidBrush(picture));
    ::FillRect(control.PictureDc(), &all, static_cast<HBRUSH>(brush.get()));
    SquareOverlay square;
    control.SetOverlay(&square);
    ::ShowWindow(parent.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(control.Handle());
    ASSERT_EQ(square.underneath.size(), 1u) << "the first paint draws the overlay";
    const auto shown = [&](int x, int y) {
        WindowDc dc(control.Handle());
        return ::GetPixel(dc.get(), x, y);
    };
    ASSERT_EQ(shown(130, 90), SquareOverlay::Colour);
    ASSERT_EQ(shown(99, 90), picture);

    // Moved a pixel along one axis and along both (the old and the new area invalidated in one go,
    // as the magnifier does): the old area shows the picture again, the new one the overlay, which
    // was drawn over the overlay the screen still showed there.
    for (const POINT step : {POINT{1, 0}, POINT{0, 1}, POINT{1, 1}, POINT{-2, 0}}) {
        SCOPED_TRACE(::testing::Message() << "a step of " << step.x << "," << step.y);
        const RECT before = square.area;
        square.area = RECT{before.left + step.x, before.top + step.y, before.right + step.x, before.bottom + step.y};
        square.underneath.clear();
        const RECT areas[] = {before, square.area};
        control.Invalidate(areas);
        ::UpdateWindow(control.Handle());
        ASSERT_EQ(square.underneath.size(), 1u);
        EXPECT_EQ(square.underneath[0], SquareOverlay::Colour) << "the picture was painted under the overlay first";
        EXPECT_EQ(shown(square.area.left, square.area.top), SquareOverlay::Colour);
        EXPECT_EQ(shown(square.area.right - 1, square.area.bottom - 1), SquareOverlay::Colour);
        const int uncoveredX = step.x > 0 ? before.left : step.x < 0 ? before.right - 1 : (before.left + before.right) / 2;
        const int uncoveredY = step.y > 0 ? before.top : (before.top + before.bottom) / 2;
        EXPECT_EQ(shown(uncoveredX, uncoveredY), picture) << "the old area shows the picture again";
    }

    // A change elsewhere leaves the overlay alone.
    square.underneath.clear();
    control.Invalidate(RECT{10, 10, 20, 20});
    ::UpdateWindow(control.Handle());
    EXPECT_TRUE(square.underneath.empty());
    control.SetOverlay(nullptr);
}

} // namespace
} // namespace snaprill::win
