#pragma once
// The session's changes (lock, unlock, a switch to another user) told to a window as
// WM_WTSSESSION_CHANGE, for as long as the registration lives. The service's DLL is no KnownDLL,
// so it is loaded from the system folder at run time rather than named in the import table.
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

// WM_WTSSESSION_CHANGE and the wParam of a lock, as <wtsapi32.h> numbers them.
inline constexpr UINT SessionChangeMessage = 0x02B1;
inline constexpr WPARAM SessionLockCode = 0x7;

class SessionNotifications {
public:
    // Registers the window for the changes of its own session; a system that cannot tell them
    // leaves Registered() false, and the program goes on without them.
    explicit SessionNotifications(HWND window) noexcept;
    ~SessionNotifications();
    SessionNotifications(const SessionNotifications&) = delete;
    SessionNotifications& operator=(const SessionNotifications&) = delete;

    bool Registered() const noexcept { return unregister_ != nullptr; }

private:
    using UnregisterFunction = BOOL(WINAPI*)(HWND);
    HWND window_;
    // Kept loaded while the registration lives: a member, so it is freed only after the
    // destructor's body has unregistered.
    UniqueModule library_;
    UnregisterFunction unregister_ = nullptr;
};

} // namespace snaprill::win
