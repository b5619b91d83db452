#include "platform/win/SessionNotifications.h"

#include "platform/win/SystemLibrary.h"

namespace snaprill::win {
namespace {

constexpr DWORD NotifyForThisSession = 0;

} // namespace

SessionNotifications::SessionNotifications(HWND window) noexcept
    // From the system folder only: a wtsapi32.dll beside the program must never be loaded.
    : window_(window), library_(LoadSystemLibrary(L"wtsapi32.dll"))
{
    const HMODULE library = library_.get();
    using RegisterFunction = BOOL(WINAPI*)(HWND, DWORD);
    const auto registerWindow = LibraryFunction<RegisterFunction>(library, "WTSRegisterSessionNotification");
    const auto unregisterWindow = LibraryFunction<UnregisterFunction>(library, "WTSUnRegisterSessionNotification");
    if (registerWindow && unregisterWindow && registerWindow(window_, NotifyForThisSession))
        unregister_ = unregisterWindow;
}

SessionNotifications::~SessionNotifications()
{
    if (unregister_)
        unregister_(window_);
}

} // namespace snaprill::win
