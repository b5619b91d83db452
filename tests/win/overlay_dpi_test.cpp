// The overlay on a DPI change: a window across monitors of different DPI can be told of a new DPI
// by the system, and the overlay must keep its rectangle in physical pixels and its picture 1:1.
#include "app/win/Main.h"
#include "platform/win/Application.h"
#include "platform/win/Dpi.h"

#include <gtest/gtest.h>

namespace snaprill::win {
namespace {

RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(OverlayDpi, ADpiChangeNeitherMovesNorResizesTheOverlayNorItsPicture)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    TFrmMain main;
    main.Create();
    const HWND window = main.Handle();
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    ASSERT_TRUE(::IsWindowVisible(window));
    const HWND picture = ::FindWindowExW(window, nullptr, L"TImage", nullptr);
    ASSERT_NE(picture, nullptr);
    const RECT shown = WindowRect(window);
    const RECT pictureShown = WindowRect(picture);
    ASSERT_EQ(shown.right - shown.left, ::GetSystemMetrics(SM_CXSCREEN));
    ASSERT_TRUE(pictureShown == shown) << "the picture fills the overlay";

    // Asked for its size at the new DPI first: it keeps the size it has.
    SIZE size{shown.right - shown.left, shown.bottom - shown.top};
    EXPECT_TRUE(::SendMessageW(window, GetDpiScaledSizeMessage, 144, reinterpret_cast<LPARAM>(&size)));
    EXPECT_EQ(size.cx, shown.right - shown.left);
    EXPECT_EQ(size.cy, shown.bottom - shown.top);

    // Then the change with a suggested rectangle scaled by 1.5 elsewhere: it is not taken.
    for (const int dpi : {144, 96, 192}) {
        const RECT suggested{shown.left + 40, shown.top + 30, shown.left + 40 + (shown.right - shown.left) * dpi / 96,
                             shown.top + 30 + (shown.bottom - shown.top) * dpi / 96};
        ::SendMessageW(window, DpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_TRUE(WindowRect(window) == shown) << "at " << dpi << " DPI the overlay moved or grew";
        EXPECT_TRUE(WindowRect(picture) == pictureShown) << "at " << dpi << " DPI the picture moved or grew";
        EXPECT_TRUE(::IsWindowVisible(window));
    }
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(::IsWindowVisible(window));
}

} // namespace
} // namespace snaprill::win
