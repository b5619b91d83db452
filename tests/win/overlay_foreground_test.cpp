// The capture hotkey's foreground on the real main window: asked for while the overlay is still
// hidden, so that Windows' refusal (played by a stand-in: Wine never refuses) shows nothing at all,
// not an overlay that comes up without the keyboard or flashes up and vanishes; nothing is posted
// again, and the next hotkey that gets the foreground shows the overlay.
#include "app/win/Main.h"
#include "hotkeys/HotKeyService.h"
#include "platform/win/Application.h"
#include "platform/win/Dpi.h"

#include <gtest/gtest.h>

#include <vector>

namespace snaprill::win {
namespace {

bool g_refuse = false;
std::vector<bool> g_visibleWhenAsked;

BOOL WINAPI ScriptedForeground(HWND window)
{
    g_visibleWhenAsked.push_back(::IsWindowVisible(window) != FALSE);
    return g_refuse ? FALSE : ::SetForegroundWindow(window);
}

// Every time the watched window is about to be shown, whatever shows it.
HWND g_watched = nullptr;
int g_shows = 0;

LRESULT CALLBACK CountShows(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == g_watched && sent->message == WM_SHOWWINDOW && sent->wParam)
        ++g_shows;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(OverlayForeground, ARefusedForegroundShowsNothingPostsNothingAndTheNextHotKeyShowsTheOverlay)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    TFrmMain main(&::BitBlt, &::RegisterHotKey, std::nullopt, &PrimaryMonitorDpi, CaptureClipboard::BitmapAndPng,
                  &ScriptedForeground);
    main.Create();
    const HWND window = main.Handle();
    g_watched = window;
    g_shows = 0;
    g_visibleWhenAsked.clear();
    const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CountShows, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    g_refuse = true;
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    EXPECT_EQ(g_visibleWhenAsked, std::vector<bool>{false}) << "the foreground was not asked for, once, while hidden";
    EXPECT_EQ(g_shows, 0) << "the refused overlay came up";
    EXPECT_FALSE(::IsWindowVisible(window));
    MSG posted{};
    EXPECT_FALSE(::PeekMessageW(&posted, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) << "the hotkey was posted again";

    g_refuse = false;
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    EXPECT_EQ(g_visibleWhenAsked, (std::vector<bool>{false, false}));
    EXPECT_EQ(g_shows, 1);
    EXPECT_TRUE(::IsWindowVisible(window)) << "the hotkey after a refusal showed nothing";
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(::IsWindowVisible(window));
    ::UnhookWindowsHookEx(hook);
}

} // namespace
} // namespace snaprill::win
