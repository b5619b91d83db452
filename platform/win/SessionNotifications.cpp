#include "platform/win/SessionNotifications.h"

#include "platform/win/SystemLibrary.h"

namespace snaprill::win {
namespace {

// NOTIFY_FOR_THIS_SESSION: the program's own session only, never every session on the machine.
constexpr DWORD NotifyForThisSession = 0;

} // namespace

SessionNotifications::SessionNotifications(HWND window) noexcept
    // From the system folder only: a wtsapi32.dll beside the program must never be loaded.
    : window_(window), library_(LoadSystemLibrary(L"wtsapi32.dll"))
{
    const HMODULE library = library_.get();
    functions_ = SessionNotificationFunctions{
        .registerWindow = LibraryFunction<SessionNotificationFunctions::RegisterFunction>(
            library, "WTSRegisterSessionNotification"),
        .unregisterWindow = LibraryFunction<SessionNotificationFunctions::UnregisterFunction>(
            library, "WTSUnRegisterSessionNotification"),
    };
    if (functions_.registerWindow && functions_.unregisterWindow)
        registration_.Start();
}

SessionNotifications::SessionNotifications(HWND window, SessionNotificationFunctions functions) noexcept
    : window_(window), functions_(functions)
{
    if (functions_.registerWindow && functions_.unregisterWindow)
        registration_.Start();
}

SessionNotifications::~SessionNotifications()
{
    registration_.End();
}

bool SessionNotifications::TimerElapsed(WPARAM timerId) noexcept
{
    if (timerId != SessionRetryTimerId)
        return false;
    registration_.RetryTimerElapsed();
    return true;
}

bool SessionNotifications::TryRegister()
{
    // Refused with RPC_S_INVALID_BINDING while the session services are still starting.
    return functions_.registerWindow(window_, NotifyForThisSession) != FALSE;
}

void SessionNotifications::Unregister()
{
    functions_.unregisterWindow(window_);
}

void SessionNotifications::StartRetryTimer(std::chrono::milliseconds delay)
{
    ::SetTimer(window_, SessionRetryTimerId, static_cast<UINT>(delay.count()), nullptr);
}

void SessionNotifications::StopRetryTimer()
{
    ::KillTimer(window_, SessionRetryTimerId);
}

} // namespace snaprill::win
