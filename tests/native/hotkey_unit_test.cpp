#include "hotkeys/HotKey_Unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace snaprill {
namespace {

using namespace std::string_view_literals;

// The key-name table as "Setting.ini" stores it, written out in full: a renamed, added or lost name
// breaks every settings file that uses it, so this list changes only on purpose.
const std::map<std::uint16_t, std::string> PinnedKeyNames = {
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

bool IsMouseButton(std::uint16_t code) { return code == 1 || code == 2 || code == 4; }

TEST(KeyNameTable, PinnedListHasTheNinetyNineDistinctNames)
{
    std::set<std::string> distinct;
    for (const auto& [code, name] : PinnedKeyNames)
        distinct.insert(name);
    EXPECT_EQ(PinnedKeyNames.size(), 99u);
    EXPECT_EQ(distinct.size(), 99u);
}

TEST(KeyNameTable, EveryCodeHasExactlyItsPinnedNameOrNone)
{
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto pinned = PinnedKeyNames.find(static_cast<std::uint16_t>(code));
        const std::string expected = pinned == PinnedKeyNames.end() ? "" : pinned->second;
        ASSERT_EQ(VirtualKeyName(static_cast<std::uint16_t>(code)), expected) << "code " << code;
    }
}

TEST(KeyNameTable, EveryNameButTheMouseButtonsLeadsBackToItsCode)
{
    for (const auto& [code, name] : PinnedKeyNames)
        EXPECT_EQ(VirtualKeyFromName(name), IsMouseButton(code) ? 0 : code) << '"' << name << '"';
}

TEST(KeyNameTable, ReverseLookupIsExactByteEquality)
{
    struct Case { std::string_view name; std::uint16_t code; };
    const Case cases[] = {
        {"Page Up", 33}, {"NUM", 144}, {"NUM 5", 101}, {"\"", 222}, {"`", 192}, {"\\", 220},
        {"page up", 0}, {"PAGE UP", 0}, {"Page  Up", 0}, {" F8", 0}, {"F8 ", 0}, {"f8", 0},
        {"Num Lock", 0}, {"Scroll Lock", 0}, {"Enter", 0}, {"Esc", 0}, {"Backspace", 0},
        {",", 0}, {".", 0}, {"'", 0}, {"+", 0},
        {"CTRL", 0}, {"SHIFT", 0}, {"ALT", 0}, {"WIN", 0}, {"None", 0},
        {"", 0}, {"F8\0"sv, 0}, {"\0"sv, 0}, {"F8\t", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromName(c.name), c.code) << '"' << c.name << '"';
}

struct ParseCase {
    std::string_view text;
    bool ok;
    std::uint16_t key;
    std::uint16_t modifiers;
};

void ExpectParses(const ParseCase& c)
{
    // Out-values start as garbage so that "set to 0 first" is seen on every path.
    std::uint16_t key = 0xBEEF;
    std::uint16_t modifiers = 0xBEEF;
    EXPECT_EQ(ParseHotKey(c.text, key, modifiers), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(key, c.key) << '"' << c.text << '"';
    EXPECT_EQ(modifiers, c.modifiers) << '"' << c.text << '"';
}

TEST(ParseHotKey, ReadsCanonicalTexts)
{
    const ParseCase cases[] = {
        {"F8", true, 119, 0},
        {"CTRL + F8", true, 119, ModControl},
        {"CTRL + SHIFT + F8", true, 119, ModControl | ModShift},
        {"ALT + NUM 5", true, 101, ModAlt},
        {"SHIFT + <", true, 188, ModShift},
        {"WIN + Print Screen", true, 44, ModWin},
        {"SHIFT + ALT + Page Down", true, 34, ModShift | ModAlt},
        {"CTRL + SHIFT + ALT + WIN + Page Down", true, 34, 15},
        {"CTRL + SHIFT + ALT + WIN + NUM 5", true, 101, 15},
        {"CTRL + -", true, 189, ModControl},
        {"CTRL + \"", true, 222, ModControl},
    };
    for (const auto& c : cases)
        ExpectParses(c);
}

TEST(ParseHotKey, FailsOnlyForEmptyNoneAndUnfinishedTextsWithBothValuesZero)
{
    const ParseCase cases[] = {
        {"", false, 0, 0},
        {"None", false, 0, 0},
        {" ", false, 0, 0},
        {"CTRL + ", false, 0, 0},
        {"CTRL + SHIFT ", false, 0, 0},
        {"CTRL ", false, 0, 0},
        {"F8 ", false, 0, 0},
        {"None ", false, 0, 0},
        // Near misses of the three failures succeed.
        {"none", true, 0, 0},
        {"NONE", true, 0, 0},
        {" None", true, 0, 0},
        {"CTRL + None", true, 0, ModControl},
        {"CTRL +", true, 0, ModControl},
        {"F8\t", true, 0, 0},
    };
    for (const auto& c : cases)
        ExpectParses(c);
}

TEST(ParseHotKey, AcceptsHandEditedSeparatorsAndPieces)
{
    const ParseCase cases[] = {
        // Any number of blanks around "+", none included.
        {"CTRL+F8", true, 119, ModControl},
        {"CTRL   +F8", true, 119, ModControl},
        {"CTRL+   F8", true, 119, ModControl},
        {"CTRL+ALT+Insert", true, 45, ModControl | ModAlt},
        {" CTRL   +   F8", true, 119, ModControl},
        // Order is free, repeats count once, empty pieces count nothing.
        {"WIN + SHIFT + F8", true, 119, ModWin | ModShift},
        {"CTRL + CTRL + F8", true, 119, ModControl},
        {"CTRL + + F8", true, 119, ModControl},
        {"+F8", true, 119, 0},
        {"+ CTRL + + SHIFT + F8", true, 119, ModControl | ModShift},
        {"+", true, 0, 0},
        {"ALT + +", true, 0, ModAlt},
        // Blanks inside a key name belong to it.
        {"CTRL + Page  Down", true, 0, ModControl},
        {"CTRL + Caps Lock", true, 20, ModControl},
    };
    for (const auto& c : cases)
        ExpectParses(c);
}

TEST(ParseHotKey, OnlyTheLastPieceNamesTheKeyAndOnlyExactWordsAreModifiers)
{
    const ParseCase cases[] = {
        {"CTRL", true, 0, 0},
        {"F8 + CTRL", true, 0, 0},
        {"F8 + SHIFT + F9", true, 120, ModShift},
        {"ctrl + F8", true, 119, 0},
        {"Ctrl + Shift + F8", true, 119, 0},
        {"CTRLSHIFT + F8", true, 119, 0},
        {"Left mouse", true, 0, 0},
        {"CTRL + Left mouse", true, 0, ModControl},
        {"CTRL + f8", true, 0, ModControl},
        {"Foo + Bar", true, 0, 0},
        // Without a "+" nothing is trimmed; only the blank is ever trimmed.
        {" F8", true, 0, 0},
        {"\tCTRL + F8", true, 119, 0},
        {"CTRL\t+ F8", true, 119, 0},
        {"CTRL +\tF8", true, 0, ModControl},
    };
    for (const auto& c : cases)
        ExpectParses(c);
}

} // namespace
} // namespace snaprill
