#pragma once
// Hotkey texts and key names are plain ASCII bytes; the Win32 edge speaks UTF-16. These two are the
// only conversions between them.
#include <string>
#include <string_view>

namespace snaprill {

// ASCII bytes widen one to one.
std::wstring WidenAscii(std::string_view text);

// Code units below 0x80 keep their value; every other one becomes a byte of 0x80 or above, never a
// blank, a plus sign or a letter, so blanks, "+" and every vocabulary word keep their meaning and a
// text with foreign characters can never match a key name.
std::string NarrowHotKeyText(std::wstring_view text);

} // namespace snaprill
