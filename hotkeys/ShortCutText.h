#pragma once
// The text rule of the change-hotkey field: every key-down rebuilds the hotkey text from that one
// event, and a key-up turns an unfinished combination back into "None". Print Screen is the
// exception: Windows sends only its key-up, so that key-up builds the text as a key-down would.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace snaprill {

inline constexpr std::uint16_t VirtualKeyLeftWin = 91;  // VK_LWIN
inline constexpr std::uint16_t VirtualKeyRightWin = 92; // VK_RWIN

// The modifiers held during one key-down event.
struct HeldModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
};

// GetAsyncKeyState or a stand-in: the state of one virtual key, non-zero while it counts as held.
using AsyncKeyState = std::function<std::int16_t(std::uint16_t virtualKey)>;

// The key event does not carry the Windows keys, so they are asked for: the left one first, the right
// one only when the left one reports 0.
bool WindowsKeyHeld(const AsyncKeyState& keyState);

// The field's text after a key-down: the held modifier words in the order CTRL, SHIFT, ALT, WIN, then
// " + " and the key's name ("CTRL + SHIFT + F8"). A key without a name (the modifier keys included)
// leaves one blank after the modifiers ("CTRL + SHIFT "), or the empty text when none is held.
std::string HotKeyTextForKeyDown(std::uint16_t virtualKey, const HeldModifiers& held);

// The field's text after a key-up: for Print Screen, the text its key-down would give; otherwise
// "None" when `current` is an unfinished combination (not empty, ends in a blank), else `current`
// unchanged.
std::string HotKeyTextAfterKeyUp(std::uint16_t virtualKey, const HeldModifiers& held, std::string_view current);

} // namespace snaprill
