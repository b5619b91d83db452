#include "hotkeys/ShortCutText.h"

#include "hotkeys/HotKey_Unit.h"
#include "tests/common/PinnedKeyNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snaprill {
namespace {

constexpr std::uint16_t VkReturn = 13, VkTab = 9, VkShift = 16, VkControl = 17, VkMenu = 18,
                        VkEscape = 27, VkLeft = 37, VkA = 65, VkF4 = 115, VkF8 = 119, VkF13 = 124,
                        VkPageDown = 34, VkOemComma = 188, VkSnapshot = 44;

constexpr HeldModifiers None{};
constexpr HeldModifiers Ctrl{.ctrl = true};
constexpr HeldModifiers Shift{.shift = true};
constexpr HeldModifiers Alt{.alt = true};
constexpr HeldModifiers Win{.win = true};
constexpr HeldModifiers CtrlShift{.ctrl = true, .shift = true};
constexpr HeldModifiers All{.ctrl = true, .shift = true, .alt = true, .win = true};

TEST(HotKeyTextForKeyDown, BuildsTheTextFromTheOneEvent)
{
    struct Case { std::uint16_t key; HeldModifiers held; std::string_view text; };
    const Case cases[] = {
        // Named keys, alone and with modifiers, always in the order CTRL, SHIFT, ALT, WIN.
        {VkF8, None, "F8"},
        {VkA, None, "A"},
        {VkEscape, None, "ESC"},
        {VkLeft, None, "Left"},
        {VkOemComma, None, "<"},
        {VkF8, Ctrl, "CTRL + F8"},
        {VkF8, Win, "WIN + F8"},
        {VkF8, CtrlShift, "CTRL + SHIFT + F8"},
        {VkF4, {.shift = true, .alt = true}, "SHIFT + ALT + F4"},
        {VkF8, {.alt = true, .win = true}, "ALT + WIN + F8"},
        {VkF8, {.ctrl = true, .win = true}, "CTRL + WIN + F8"},
        {VkPageDown, All, "CTRL + SHIFT + ALT + WIN + Page Down"},
        {VkReturn, Ctrl, "CTRL + ENTER"},
        {VkTab, Ctrl, "CTRL + Tab"},
        // Keys without a name: empty alone, one trailing blank after modifiers.
        {VkF13, None, ""},
        {0, None, ""},
        {0xFFFF, None, ""},
        {VkF13, Ctrl, "CTRL "},
        {VkF13, All, "CTRL + SHIFT + ALT + WIN "},
        // The modifier keys themselves have no name.
        {VkControl, Ctrl, "CTRL "},
        {VkShift, Shift, "SHIFT "},
        {VkMenu, Alt, "ALT "},
        {VirtualKeyLeftWin, Win, "WIN "},
        {VirtualKeyRightWin, Win, "WIN "},
        {VkShift, CtrlShift, "CTRL + SHIFT "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyTextForKeyDown(c.key, c.held), c.text) << "key " << c.key;
}

TEST(HotKeyTextAfterKeyUp, TurnsOnlyUnfinishedCombinationsIntoNone)
{
    struct Case { std::string_view current, after; };
    const Case cases[] = {
        {"CTRL ", "None"},
        {"CTRL + SHIFT ", "None"},
        {" ", "None"},
        {"", ""},
        {"None", "None"},
        {"CTRL + F8", "CTRL + F8"},
        {"ESC", "ESC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotKeyTextAfterKeyUp(VkF8, None, c.current), c.after) << '"' << c.current << '"';
        EXPECT_EQ(HotKeyTextAfterKeyUp(VkControl, Ctrl, c.current), c.after) << '"' << c.current << '"';
    }
}

// Windows sends no key-down for Print Screen, only its key-up (WM_KEYUP, or WM_SYSKEYUP with Alt):
// that key-up alone has to give the whole text, with whatever modifiers are held at the time.
TEST(HotKeyTextAfterKeyUp, PrintScreenIsRecordedFromItsKeyUp)
{
    struct Case { HeldModifiers held; std::string_view current, after; };
    const Case cases[] = {
        {None, "None", "Print Screen"},
        {None, "CTRL + F8", "Print Screen"},
        {Ctrl, "CTRL ", "CTRL + Print Screen"},
        {Alt, "ALT ", "ALT + Print Screen"},
        {CtrlShift, "CTRL + SHIFT ", "CTRL + SHIFT + Print Screen"},
        {All, "None", "CTRL + SHIFT + ALT + WIN + Print Screen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyTextAfterKeyUp(VkSnapshot, c.held, c.current), c.after) << '"' << c.current << '"';

    // The text reads back as the key that was pressed, and releasing Ctrl afterwards keeps it.
    std::uint16_t key = 0, modifiers = 0;
    std::string field = HotKeyTextForKeyDown(VkControl, Ctrl);
    field = HotKeyTextAfterKeyUp(VkSnapshot, Ctrl, field);
    field = HotKeyTextAfterKeyUp(VkControl, None, field);
    EXPECT_EQ(field, "CTRL + Print Screen");
    ASSERT_TRUE(ParseHotKey(field, key, modifiers));
    EXPECT_EQ(key, VkSnapshot);
    EXPECT_EQ(modifiers, ModControl);
}

TEST(HotKeyTextInTheField, FollowsPressesAndReleases)
{
    // Ctrl down, Shift down, Shift up, F8 down, F8 up, Ctrl up.
    std::string field = "None";
    field = HotKeyTextForKeyDown(VkControl, Ctrl);
    EXPECT_EQ(field, "CTRL ");
    field = HotKeyTextForKeyDown(VkShift, CtrlShift);
    EXPECT_EQ(field, "CTRL + SHIFT ");
    field = HotKeyTextAfterKeyUp(VkShift, Ctrl, field);
    EXPECT_EQ(field, "None") << "even though Ctrl is still held";
    field = HotKeyTextForKeyDown(VkF8, Ctrl);
    EXPECT_EQ(field, "CTRL + F8");
    field = HotKeyTextAfterKeyUp(VkControl, None, HotKeyTextAfterKeyUp(VkF8, Ctrl, field));
    EXPECT_EQ(field, "CTRL + F8");
}

// Every finished text the field can show reads back as the key and modifiers that were pressed,
// and every other text it can show is rejected or names no key.
TEST(HotKeyTextForKeyDown, FinishedTextsParseBackToThePressedCombination)
{
    for (std::uint16_t key = 0; key <= 255; ++key) {
        for (std::uint16_t set = 0; set < 16; ++set) {
            const HeldModifiers held{.ctrl = (set & ModControl) != 0, .shift = (set & ModShift) != 0,
                                     .alt = (set & ModAlt) != 0, .win = (set & ModWin) != 0};
            const std::string text = HotKeyTextForKeyDown(key, held);
            std::uint16_t parsedKey = 0, parsedModifiers = 0;
            const bool ok = ParseHotKey(text, parsedKey, parsedModifiers);
            const bool named = PinnedKeyNames.contains(key);
            const bool mouse = IsPinnedMouseButton(key);
            if (!named) {
                EXPECT_FALSE(ok) << '"' << text << '"';
                continue;
            }
            ASSERT_TRUE(ok) << '"' << text << '"';
            EXPECT_EQ(parsedKey, mouse ? 0 : key) << '"' << text << '"';
            EXPECT_EQ(parsedModifiers, set) << '"' << text << '"';
        }
    }
}

TEST(WindowsKeyHeld, AsksTheRightKeyOnlyWhenTheLeftGivesZero)
{
    struct Case { std::int16_t left, right; bool held; std::vector<std::uint16_t> asked; };
    const std::vector<std::uint16_t> leftOnly{VirtualKeyLeftWin};
    const std::vector<std::uint16_t> both{VirtualKeyLeftWin, VirtualKeyRightWin};
    const Case cases[] = {
        {0, 0, false, both},
        {INT16_MIN, 0, true, leftOnly}, // down now: the high bit
        {1, 0, true, leftOnly},         // pressed since the last call: any non-zero value counts
        {INT16_MIN, INT16_MIN, true, leftOnly},
        {0, INT16_MIN, true, both},
        {0, 1, true, both},
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> asked;
        const AsyncKeyState keyState = [&](std::uint16_t virtualKey) -> std::int16_t {
            asked.push_back(virtualKey);
            return virtualKey == VirtualKeyLeftWin ? c.left : virtualKey == VirtualKeyRightWin ? c.right : 0;
        };
        EXPECT_EQ(WindowsKeyHeld(keyState), c.held) << c.left << ", " << c.right;
        EXPECT_EQ(asked, c.asked) << c.left << ", " << c.right;
    }
}

} // namespace
} // namespace snaprill
