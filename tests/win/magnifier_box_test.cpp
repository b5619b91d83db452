// The magnifier over a real picture control in a window on the screen: where its first paint puts
// the box, read back from the window's pixels.
#include "app/magnifier/win/MagnifierBox.h"
#include "platform/win/PictureControl.h"
#include "platform/win/ScreenGrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace snaprill::win {
namespace {

constexpr int Width = 400;
constexpr int Height = 300;
constexpr COLORREF PictureColour = RGB(0x20, 0x60, 0xA0);

// A picture control over a topmost window at the screen's top-left, showing a picture of one
// colour, so that the window's client coordinates are the screen's.
class MagnifierOnAWindow : public ::testing::Test {
protected:
    MagnifierOnAWindow()
        : window_(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, Width, Height,
                                    nullptr, nullptr, nullptr, nullptr))
    {
        picture_.Create(window_.get(), {});
        ::MoveWindow(picture_.Handle(), 0, 0, Width, Height, FALSE);
        picture_.SetPicture(GrabScreenRect(Rect{0, 0, Width, Height}));
        const RECT all{0, 0, Width, Height};
        UniqueGdiObject brush(::CreateSolidBrush(PictureColour));
        ::FillRect(picture_.PictureDc(), &all, static_cast<HBRUSH>(brush.get()));
        ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(window_.get());
    }
    ~MagnifierOnAWindow() override { magnifier_.Stop(); }

    // The bounds of what the window shows other than the picture: the box, border included.
    Rect ShownBox() const
    {
        ::UpdateWindow(picture_.Handle());
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = Width, .biHeight = -Height,
                                          .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB};
        void* bits = nullptr;
        UniqueBitmap copy(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        UniqueMemoryDc memory(::CreateCompatibleDC(nullptr));
        EXPECT_TRUE(copy && memory && bits);
        if (!copy || !memory || !bits)
            return Rect{};
        SelectedObject selected(memory.get(), copy.get());
        WindowDc window(picture_.Handle());
        EXPECT_TRUE(::BitBlt(memory.get(), 0, 0, Width, Height, window.get(), 0, 0, SRCCOPY));
        ::GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        const uint32_t picture = (GetRValue(PictureColour) << 16) | (GetGValue(PictureColour) << 8) | GetBValue(PictureColour);
        Rect shown{Width, Height, 0, 0};
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x)
                if ((pixels[y * Width + x] & 0xFFFFFF) != picture)
                    shown = Rect{std::min(shown.left, x), std::min(shown.top, y), std::max(shown.right, x + 1),
                                 std::max(shown.bottom, y + 1)};
        return shown.empty() ? Rect{} : shown;
    }
    void Start() { magnifier_.Start(true, Point{0, 0}, std::span<const Rect>(&area_, 1)); }

private:
    UniqueWindow window_;
    PictureControl picture_;
    MagnifierBox magnifier_{picture_};
    Rect area_{0, 0, Width, Height};
};

// The showing begins in the handling of a message (the hotkey's) that the system posted while the
// pointer was elsewhere, or whose position it does not tell (Wine gives the hotkey's as 0, 0): the
// box of the first paint is where the pointer is when the showing begins.
TEST_F(MagnifierOnAWindow, TheFirstPaintPutsTheBoxWhereThePointerIsWhenTheShowingBegins)
{
    const HWND thread = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(::SetCursorPos(300, 250));
    ASSERT_TRUE(::PostMessageW(thread, WM_APP, 0, 0));
    ASSERT_TRUE(::SetCursorPos(100, 80));
    MSG message{};
    ASSERT_TRUE(::PeekMessageW(&message, thread, WM_APP, WM_APP, PM_REMOVE));
    Start();
    // Below and right of 100, 80, 32 pixels (the pointer's image) clear of it, 15 blocks of 8 and
    // the border wide.
    const Rect box = ShownBox();
    EXPECT_EQ((Point{box.left, box.top}), (Point{132, 112})) << box.left << "," << box.top;
    EXPECT_EQ(box.width(), 122);
    ::DestroyWindow(thread);
}

} // namespace
} // namespace snaprill::win
