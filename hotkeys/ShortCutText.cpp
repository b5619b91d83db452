#include "hotkeys/ShortCutText.h"

#include "hotkeys/HotKey_Unit.h"
#include "hotkeys/PrintScreenRouting.h"

#include <cstddef>

namespace snaprill {

bool WindowsKeyHeld(const AsyncKeyState& keyState)
{
    return keyState(VirtualKeyLeftWin) != 0 || keyState(VirtualKeyRightWin) != 0;
}

std::string HotKeyTextForKeyDown(std::uint16_t virtualKey, const HeldModifiers& held)
{
    const bool isHeld[] = {held.ctrl, held.shift, held.alt, held.win}; // the order of ModifierWords
    std::string text;
    for (std::size_t i = 0; i < ModifierWords.size(); ++i) {
        if (!isHeld[i])
            continue;
        if (!text.empty())
            text += HotKeySeparator;
        text += ModifierWords[i].word;
    }

    const std::string keyName = VirtualKeyName(virtualKey);
    if (text.empty())
        return keyName;
    if (keyName.empty())
        return text + ' ';
    return text.append(HotKeySeparator).append(keyName);
}

std::string HotKeyTextAfterKeyUp(std::uint16_t virtualKey, const HeldModifiers& held, std::string_view current)
{
    if (virtualKey == VirtualKeyPrintScreen)
        return HotKeyTextForKeyDown(virtualKey, held);
    if (!current.empty() && current.back() == ' ')
        return std::string(NoHotKeyText);
    return std::string(current);
}

} // namespace snaprill
