// The picture control's hold on the mouse, against real windows: the capture stays while any
// button is down, and losing it to another window is reported; the pointer is read and moved in
// the control's own coordinates.
#include "platform/win/PictureControl.h"

#include <gtest/gtest.h>

#include <optional>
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

} // namespace
} // namespace snaprill::win
