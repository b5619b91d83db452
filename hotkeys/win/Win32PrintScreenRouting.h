#pragma once
// Windows' own switch for the Print Screen key: HKEY_CURRENT_USER "Control Panel\Keyboard", value
// PrintScreenKeyForSnippingEnabled, a DWORD that is 1 when the key opens Windows' screen tool.
#include "hotkeys/PrintScreenRouting.h"

namespace snaprill::win {

inline constexpr wchar_t KeyboardSettingsPath[] = L"Control Panel\\Keyboard"; // under HKEY_CURRENT_USER
inline constexpr wchar_t PrintScreenSwitchValue[] = L"PrintScreenKeyForSnippingEnabled";

class Win32PrintScreenRouting final : public PrintScreenRouting {
public:
    // Read afresh on every call, with query rights only; a missing key or value, or one of another
    // type, counts as "not taken".
    bool SystemToolTakesPrintScreen() override;
};

} // namespace snaprill::win
