// The overlay on a DPI change: a window across monitors of different DPI can be told of a new DPI
// by the system, and the overlay must keep its rectangle in physical pixels and its picture 1:1.
// The tray icon follows the primary monitor's DPI only.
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

// The primary monitor's DPI as the test sets it.
int g_primaryDpi = 96;
int StandInPrimaryDpi() noexcept
{
    return g_primaryDpi;
}

int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

TEST(OverlayDpi, TheTrayIconFollowsThePrimaryMonitorsDpiAndNoDpiTheOverlayIsToldOf)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    g_primaryDpi = 144;
    TFrmMain main(&::BitBlt, &::RegisterHotKey, std::nullopt, &StandInPrimaryDpi);
    main.Create();
    const HWND window = main.Handle();
    const int at96 = SmallIconSize(96);
    const int at144 = SmallIconSize(144);
    ASSERT_NE(at96, at144);
    EXPECT_EQ(IconWidth(main.TrayIconImage()), at144) << "not loaded for the primary monitor";

    // The overlay, across a monitor of another DPI, is told of it on the way to the grab: the
    // tray's image stays the same one (a new one would be a call to the shell).
    g_primaryDpi = 96;
    const HICON loaded = main.TrayIconImage();
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    ASSERT_TRUE(::IsWindowVisible(window));
    RECT suggested{0, 0, 100, 100};
    ::SendMessageW(window, DpiChangedMessage, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(main.TrayIconImage(), loaded) << "the overlay's DPI change reloaded the tray icon";
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_FALSE(::IsWindowVisible(window));

    // The primary monitor's scale changed: told by either message, the image is loaded again.
    ::SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(IconWidth(main.TrayIconImage()), at96);
    const HICON reloaded = main.TrayIconImage();
    ::SendMessageW(window, WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(main.TrayIconImage(), reloaded) << "reloaded although the DPI stayed";
    g_primaryDpi = 144;
    ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(IconWidth(main.TrayIconImage()), at144);
}

} // namespace
} // namespace snaprill::win
