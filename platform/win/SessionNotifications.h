#pragma once
// The session's changes (lock, unlock, a disconnect, a switch to another user) told to a window as
// WM_WTSSESSION_CHANGE, for as long as the registration lives. The service's DLL is no KnownDLL,
// so it is loaded from the system folder at run time rather than named in the import table.
#include "common/RetriedRegistration.h"
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

// WM_WTSSESSION_CHANGE, as <wtsapi32.h> numbers it.
inline constexpr UINT SessionChangeMessage = 0x02B1;

// The two calls of the session service, wtsapi32's own unless a test stands in for them.
struct SessionNotificationFunctions {
    using RegisterFunction = BOOL(WINAPI*)(HWND window, DWORD flags);
    using UnregisterFunction = BOOL(WINAPI*)(HWND window);
    RegisterFunction registerWindow = nullptr;
    UnregisterFunction unregisterWindow = nullptr;
};

// The window's timer that tries a refused registration again.
inline constexpr UINT_PTR SessionRetryTimerId = 0x5E55;

class SessionNotifications final : private RetriedRegistrationPort {
public:
    // Registers the window for the changes of its own session. At logon the session services may
    // not be ready yet: a refusal is tried again on the window's timer (TimerElapsed), on the tray
    // icon's schedule. A system without the service leaves Registered() false for good.
    explicit SessionNotifications(HWND window) noexcept;
    SessionNotifications(HWND window, SessionNotificationFunctions functions) noexcept;
    // Unregisters, while the window still exists.
    ~SessionNotifications();
    SessionNotifications(const SessionNotifications&) = delete;
    SessionNotifications& operator=(const SessionNotifications&) = delete;

    bool Registered() const noexcept { return registration_.Registered(); }
    // The window's WM_TIMER: true when the tick was this timer's.
    bool TimerElapsed(WPARAM timerId) noexcept;

private:
    bool TryRegister() override;
    void Unregister() override;
    void StartRetryTimer(std::chrono::milliseconds delay) override;
    void StopRetryTimer() override;

    HWND window_;
    // Kept loaded while the registration lives: declared before the registration, so it is freed
    // only after the registration has ended.
    UniqueModule library_;
    SessionNotificationFunctions functions_;
    RetriedRegistration registration_{*this};
};

} // namespace snaprill::win
