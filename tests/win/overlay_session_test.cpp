// The session's lock on the real main window: the overlay leaves when Windows tells it of a lock,
// and the registration for those notifications comes from wtsapi32.dll in the system folder.
#include "app/win/Main.h"
#include "hotkeys/HotKeyService.h"
#include "platform/win/Application.h"
#include "platform/win/SessionNotifications.h"

#include <gtest/gtest.h>

#include <string>

namespace snaprill::win {
namespace {

constexpr WPARAM SessionUnlockCode = 0x8;

std::wstring LowerCase(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(::towlower(c));
    return text;
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH]{};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return LowerCase(std::wstring(folder, length));
}

TEST(OverlaySession, ALockHidesTheOverlayAndTheNextHotkeyShowsItAgain)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    TFrmMain main;
    main.Create();
    const HWND window = main.Handle();
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    ASSERT_TRUE(::IsWindowVisible(window));

    // Another change of the session reaches the window and leaves the overlay up.
    ::SendMessageW(window, SessionChangeMessage, SessionUnlockCode, 1);
    EXPECT_TRUE(::IsWindowVisible(window));
    ::SendMessageW(window, SessionChangeMessage, SessionLockCode, 1);
    EXPECT_FALSE(::IsWindowVisible(window)) << "the overlay stayed up over the lock";

    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    EXPECT_TRUE(::IsWindowVisible(window));
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(::IsWindowVisible(window));
}

TEST(OverlaySession, TheNotificationsComeFromTheSystemFoldersLibrary)
{
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    {
        SessionNotifications notifications(window);
        EXPECT_TRUE(notifications.Registered());
        const HMODULE library = ::GetModuleHandleW(L"wtsapi32.dll");
        ASSERT_TRUE(library) << "the service's library is not loaded";
        wchar_t path[MAX_PATH]{};
        const DWORD length = ::GetModuleFileNameW(library, path, MAX_PATH);
        EXPECT_EQ(LowerCase(std::wstring(path, length)), SystemFolder() + L"\\wtsapi32.dll");
    }
    ::DestroyWindow(window);
}

} // namespace
} // namespace snaprill::win
