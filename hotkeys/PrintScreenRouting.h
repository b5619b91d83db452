#pragma once
// Windows 11 gives the Print Screen key to its own screen tool unless the user turns that off. A
// hotkey on the key is still registered and stored (the user may turn the switch off later); the
// user is told where the switch is. Where Windows refuses the registration outright, the program
// waits for the switch to go off (app/PrintScreenRecovery.h).
#include <cstdint>

namespace snaprill {

inline constexpr std::uint16_t VirtualKeyPrintScreen = 44; // VK_SNAPSHOT

// The user's Windows setting, read when asked.
class PrintScreenRouting {
public:
    virtual ~PrintScreenRouting() = default;
    virtual bool SystemToolTakesPrintScreen() = 0;
};

// Whether a hotkey on `key` needs the word about Windows' switch. Asks the setting only for Print
// Screen.
inline bool PrintScreenGoesElsewhere(std::uint16_t key, PrintScreenRouting& routing)
{
    return key == VirtualKeyPrintScreen && routing.SystemToolTakesPrintScreen();
}

} // namespace snaprill
