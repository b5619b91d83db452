#include "hotkeys/win/Win32PrintScreenRouting.h"

#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

bool Win32PrintScreenRouting::SystemToolTakesPrintScreen()
{
    UniqueKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, KeyboardSettingsPath, 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (::RegQueryValueExW(key.get(), PrintScreenSwitchValue, nullptr, &type,
                           reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && size == sizeof(value) && value == 1;
}

} // namespace snaprill::win
