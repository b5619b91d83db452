#include "hotkeys/HotKey_Unit.h"
#include "tests/common/PinnedKeyNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace snaprill {
namespace {

using namespace std::string_view_literals;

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
        EXPECT_EQ(VirtualKeyFromName(name), IsPinnedMouseButton(code) ? 0 : code) << '"' << name << '"';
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
