#pragma once
// The hotkey text: the one form in which a key combination is stored ("Setting.ini"), shown and
// exchanged, for example "CTRL + SHIFT + F8". The key-name table below is part of the stored format.
// Every function here is a pure function of its arguments.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace snaprill {

// Modifier flags, the values RegisterHotKey takes unchanged (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN).
inline constexpr std::uint16_t ModAlt = 1;
inline constexpr std::uint16_t ModControl = 2;
inline constexpr std::uint16_t ModShift = 4;
inline constexpr std::uint16_t ModWin = 8;

// The modifier words, in the order a canonical text lists them.
struct ModifierWord {
    std::string_view word;
    std::uint16_t flag;
};
inline constexpr std::array<ModifierWord, 4> ModifierWords{{
    {"CTRL", ModControl},
    {"SHIFT", ModShift},
    {"ALT", ModAlt},
    {"WIN", ModWin},
}};

// Stands for "no hotkey": the change-hotkey field's initial text and what an unfinished combination
// falls back to. ParseHotKey rejects it.
inline constexpr std::string_view NoHotKeyText = "None";
// Joins the pieces of a hotkey text.
inline constexpr std::string_view HotKeySeparator = " + ";

// The name of a virtual-key code from the key-name table, or the empty text when it has none
// (0, the modifier keys themselves, the table's gaps and every code above 222).
std::string VirtualKeyName(std::uint16_t code);

// The code whose name equals `name` byte for byte (case included, nothing trimmed), or 0. The three
// mouse buttons have names but are never given back.
std::uint16_t VirtualKeyFromName(std::string_view name);

// Reads a hotkey text into a key code and a modifier set. Fails only for the empty text, "None" and a
// text ending in a blank (an unfinished combination); any other text succeeds, with key 0 when its
// last piece is no key name. Both out-values are 0 after every failed call.
bool ParseHotKey(std::string_view text, std::uint16_t& key, std::uint16_t& modifiers);

} // namespace snaprill
