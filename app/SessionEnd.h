#pragma once
// Which of the system's session and power notifications take the screen from the user, so that a
// frozen picture left up would be stale when the user is back: the overlay leaves on them.
#include <cstdint>

namespace snaprill {

// The wParam of WM_WTSSESSION_CHANGE, as <winuser.h> numbers it.
inline constexpr std::uint32_t SessionConsoleConnect = 0x1;
inline constexpr std::uint32_t SessionConsoleDisconnect = 0x2;
inline constexpr std::uint32_t SessionRemoteConnect = 0x3;
inline constexpr std::uint32_t SessionRemoteDisconnect = 0x4;
inline constexpr std::uint32_t SessionLock = 0x7;
inline constexpr std::uint32_t SessionUnlock = 0x8;

// The wParam of WM_POWERBROADCAST: PBT_APMSUSPEND, the machine is about to sleep or hibernate.
inline constexpr std::uint32_t PowerSuspend = 0x4;

// A lock, or a disconnect of the console or of a remote session (the user's screen is gone: a
// Remote Desktop window closed, a fast user switch, another console taking the session).
bool SessionChangeEndsCapture(std::uintptr_t change);
// The suspend; the resume and every other power event leave the overlay alone.
bool PowerEventEndsCapture(std::uintptr_t event);

} // namespace snaprill
