#include "platform/win/SessionNotifications.h"

namespace snaprill::win {
namespace {

constexpr DWORD NotifyForThisSession = 0;

template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) noexcept
{
    // Through a plain function pointer: FARPROC converts to no other function type without a cast
    // compilers warn about.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

} // namespace

SessionNotifications::SessionNotifications(HWND window) noexcept : window_(window)
{
    // From the system folder only: a wtsapi32.dll beside the program must never be loaded. The
    // library stays loaded for the life of the process.
    const HMODULE library = ::LoadLibraryExW(L"wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        return;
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
