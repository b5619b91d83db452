#pragma once
// The key-name table as "Setting.ini" stores it, written out in full and kept apart from the codec:
// the native tests and the fuzz target check the codec against this list, never against its own
// table. A renamed, added or lost name breaks every settings file that uses it, so this list
// changes only on purpose.
#include <cstdint>
#include <map>
#include <string>

namespace snaprill {

inline const std::map<std::uint16_t, std::string> PinnedKeyNames = {
    {1, "Left mouse"}, {2, "Right mouse"}, {4, "Middle mouse"}, {8, "BackSpace"}, {9, "Tab"},
    {13, "ENTER"}, {19, "Pause"}, {20, "Caps Lock"}, {27, "ESC"}, {32, "Space"},
    {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "Left"}, {38, "Up"},
    {39, "Right"}, {40, "Down"}, {44, "Print Screen"}, {45, "Insert"}, {46, "Delete"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"},
    {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"},
    {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"}, {71, "G"}, {72, "H"},
    {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"}, {80, "P"},
    {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"},
    {89, "Y"}, {90, "Z"},
    {93, "AppKey"},
    {96, "NUM 0"}, {97, "NUM 1"}, {98, "NUM 2"}, {99, "NUM 3"}, {100, "NUM 4"},
    {101, "NUM 5"}, {102, "NUM 6"}, {103, "NUM 7"}, {104, "NUM 8"}, {105, "NUM 9"},
    {106, "Multiply"}, {107, "Add"}, {108, "Separator"}, {109, "Subtract"}, {110, "Decimal"},
    {111, "Divide"},
    {112, "F1"}, {113, "F2"}, {114, "F3"}, {115, "F4"}, {116, "F5"}, {117, "F6"},
    {118, "F7"}, {119, "F8"}, {120, "F9"}, {121, "F10"}, {122, "F11"}, {123, "F12"},
    {144, "NUM"}, {145, "Scroll"},
    {186, ";"}, {187, "="}, {188, "<"}, {189, "-"}, {190, ">"}, {191, "/"}, {192, "`"},
    {219, "["}, {220, "\\"}, {221, "]"}, {222, "\""},
};

// The three mouse buttons have names for display, but a text never gives them back.
inline bool IsPinnedMouseButton(std::uint16_t code) { return code == 1 || code == 2 || code == 4; }

} // namespace snaprill
