// The session's lock, disconnect and the machine's suspend on the real main window: the overlay
// leaves when Windows tells it of them; the registration for those notifications comes from
// wtsapi32.dll in the system folder, is for this session only, is retried when refused and ends
// while the window still exists.
#include "app/win/Main.h"
#include "hotkeys/HotKeyService.h"
#include "platform/win/Application.h"
#include "platform/win/SessionNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snaprill::win {
namespace {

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

TEST(OverlaySession, ALockADisconnectOrASuspendHidesTheOverlayAndTheNextHotkeyShowsItAgain)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    TFrmMain main;
    main.Create();
    const HWND window = main.Handle();
    // The numbers are <winuser.h>'s, not the program's own.
    const struct {
        const char* what;
        UINT message;
        WPARAM code;
        bool hides;
    } cases[] = {
        {"unlock", SessionChangeMessage, WTS_SESSION_UNLOCK, false},
        {"console connect", SessionChangeMessage, WTS_CONSOLE_CONNECT, false},
        {"remote connect", SessionChangeMessage, WTS_REMOTE_CONNECT, false},
        {"resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false},
        {"lock", SessionChangeMessage, WTS_SESSION_LOCK, true},
        {"console disconnect", SessionChangeMessage, WTS_CONSOLE_DISCONNECT, true},
        {"remote disconnect", SessionChangeMessage, WTS_REMOTE_DISCONNECT, true},
        {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
        ASSERT_TRUE(::IsWindowVisible(window));
        ::SendMessageW(window, c.message, c.code, 1);
        EXPECT_EQ(::IsWindowVisible(window) == FALSE, c.hides);
        if (::IsWindowVisible(window))
            ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_FALSE(::IsWindowVisible(window));
    }
    // After the last way out the next hotkey shows the overlay again.
    ::SendMessageW(window, WM_HOTKEY, CaptureHotKeyId, 0);
    EXPECT_TRUE(::IsWindowVisible(window));
    ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The session service as a stand-in: every call recorded with the window it names and whether
// that window still existed; the first `refusals` registrations are refused, as at a logon where
// the session services are not up yet.
struct SessionServiceCall {
    bool registering = false;
    HWND window = nullptr;
    DWORD flags = 0;
    bool windowAlive = false;
};
std::vector<SessionServiceCall> sessionServiceCalls;
int sessionServiceRefusals = 0;

BOOL WINAPI RecordRegistration(HWND window, DWORD flags)
{
    sessionServiceCalls.push_back({true, window, flags, ::IsWindow(window) != FALSE});
    if (sessionServiceRefusals > 0) {
        --sessionServiceRefusals;
        ::SetLastError(RPC_S_INVALID_BINDING);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RecordUnregistration(HWND window)
{
    sessionServiceCalls.push_back({false, window, 0, ::IsWindow(window) != FALSE});
    return TRUE;
}

constexpr SessionNotificationFunctions RecordingSessionService{
    .registerWindow = &RecordRegistration,
    .unregisterWindow = &RecordUnregistration,
};

// Runs the thread's messages until `done` or the deadline.
template <typename Condition>
bool PumpUntil(Condition done, DWORD deadlineMs)
{
    const ULONGLONG end = ::GetTickCount64() + deadlineMs;
    while (!done()) {
        if (::GetTickCount64() >= end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    return true;
}

TEST(OverlaySession, TheMainWindowRegistersForItsOwnSessionOnlyAndUnregistersBeforeItsWindowGoes)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    sessionServiceCalls.clear();
    sessionServiceRefusals = 0;
    HWND window = nullptr;
    {
        TFrmMain main(&::BitBlt, &::RegisterHotKey, RecordingSessionService);
        main.Create();
        window = main.Handle();
        ASSERT_EQ(sessionServiceCalls.size(), 1u);
        EXPECT_TRUE(sessionServiceCalls[0].registering);
        EXPECT_EQ(sessionServiceCalls[0].window, window);
        // NOTIFY_FOR_THIS_SESSION (0); NOTIFY_FOR_ALL_SESSIONS (1) would tell the program of every
        // user's lock on the machine.
        EXPECT_EQ(sessionServiceCalls[0].flags, 0u);
    }
    ASSERT_EQ(sessionServiceCalls.size(), 2u) << "the registration was not ended";
    EXPECT_FALSE(sessionServiceCalls[1].registering);
    EXPECT_EQ(sessionServiceCalls[1].window, window);
    EXPECT_TRUE(sessionServiceCalls[1].windowAlive) << "unregistered after the window was destroyed";
    EXPECT_FALSE(::IsWindow(window));
}

TEST(OverlaySession, ARefusedRegistrationIsTriedAgainOnTheWindowsTimer)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    sessionServiceCalls.clear();
    sessionServiceRefusals = 1;
    {
        TFrmMain main(&::BitBlt, &::RegisterHotKey, RecordingSessionService);
        main.Create();
        ASSERT_EQ(sessionServiceCalls.size(), 1u);
        // The first retry comes a second after the refusal; the deadline allows for a slow machine.
        EXPECT_TRUE(PumpUntil([] { return sessionServiceCalls.size() >= 2; }, 15000))
            << "the refused registration was not tried again";
        ASSERT_EQ(sessionServiceCalls.size(), 2u);
        EXPECT_TRUE(sessionServiceCalls[1].registering);
        EXPECT_EQ(sessionServiceCalls[1].window, main.Handle());
        EXPECT_EQ(sessionServiceCalls[1].flags, 0u);
    }
    // The accepted retry is what the end unregisters.
    ASSERT_EQ(sessionServiceCalls.size(), 3u);
    EXPECT_FALSE(sessionServiceCalls[2].registering);
    EXPECT_TRUE(sessionServiceCalls[2].windowAlive);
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
