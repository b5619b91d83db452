#include "hotkeys/HotKey_Unit.h"

#include <cstddef>

namespace snaprill {
namespace {

struct NamedKey {
    std::uint16_t code;
    std::string_view name;
};

// The names that follow no rule. Spelling, case and blanks are the stored format: "NUM" is Num Lock,
// VK_OEM_COMMA is "<" and VK_OEM_PERIOD ">", VK_OEM_7 the double quotation mark.
constexpr NamedKey IrregularNames[] = {
    {0x01, "Left mouse"},   {0x02, "Right mouse"}, {0x04, "Middle mouse"}, {0x08, "BackSpace"},
    {0x09, "Tab"},          {0x0D, "ENTER"},       {0x13, "Pause"},        {0x14, "Caps Lock"},
    {0x1B, "ESC"},          {0x20, "Space"},       {0x21, "Page Up"},      {0x22, "Page Down"},
    {0x23, "End"},          {0x24, "Home"},        {0x25, "Left"},         {0x26, "Up"},
    {0x27, "Right"},        {0x28, "Down"},        {0x2C, "Print Screen"}, {0x2D, "Insert"},
    {0x2E, "Delete"},       {0x5D, "AppKey"},      {0x6A, "Multiply"},     {0x6B, "Add"},
    {0x6C, "Separator"},    {0x6D, "Subtract"},    {0x6E, "Decimal"},      {0x6F, "Divide"},
    {0x90, "NUM"},          {0x91, "Scroll"},      {0xBA, ";"},            {0xBB, "="},
    {0xBC, "<"},            {0xBD, "-"},           {0xBE, ">"},            {0xBF, "/"},
    {0xC0, "`"},            {0xDB, "["},           {0xDC, "\\"},           {0xDD, "]"},
    {0xDE, "\""},
};

constexpr std::string_view Digits = "0123456789";
constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view NumPadNames[] = {"NUM 0", "NUM 1", "NUM 2", "NUM 3", "NUM 4",
                                            "NUM 5", "NUM 6", "NUM 7", "NUM 8", "NUM 9"};
constexpr std::string_view FunctionKeyNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                 "F7", "F8", "F9", "F10", "F11", "F12"};

constexpr std::uint16_t HighestNamedCode = 222;
constexpr std::uint16_t FirstDigitCode = 0x30;
constexpr std::uint16_t FirstLetterCode = 0x41;
constexpr std::uint16_t FirstNumPadCode = 0x60;
constexpr std::uint16_t FirstFunctionKeyCode = 0x70;

using NameTable = std::array<std::string_view, HighestNamedCode + 1>;

constexpr NameTable BuildNameTable()
{
    NameTable table{};
    for (std::size_t i = 0; i < Digits.size(); ++i)
        table[FirstDigitCode + i] = Digits.substr(i, 1);
    for (std::size_t i = 0; i < Letters.size(); ++i)
        table[FirstLetterCode + i] = Letters.substr(i, 1);
    for (std::size_t i = 0; i < std::size(NumPadNames); ++i)
        table[FirstNumPadCode + i] = NumPadNames[i];
    for (std::size_t i = 0; i < std::size(FunctionKeyNames); ++i)
        table[FirstFunctionKeyCode + i] = FunctionKeyNames[i];
    for (const auto& key : IrregularNames)
        table[key.code] = key.name;
    return table;
}

constexpr NameTable KeyNames = BuildNameTable();

// The mouse buttons are named for display only; a text never gives them back.
constexpr bool IsMouseButton(std::uint16_t code)
{
    return code == 0x01 || code == 0x02 || code == 0x04;
}

constexpr char Blank = ' ';
constexpr char Plus = '+';

std::string_view TrimLeadingBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(Blank);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    const auto last = text.find_last_not_of(Blank);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::uint16_t ModifierFlag(std::string_view piece)
{
    for (const auto& modifier : ModifierWords)
        if (piece == modifier.word)
            return modifier.flag;
    return 0;
}

} // namespace

std::string VirtualKeyName(std::uint16_t code)
{
    return code <= HighestNamedCode ? std::string(KeyNames[code]) : std::string();
}

std::uint16_t VirtualKeyFromName(std::string_view name)
{
    if (name.empty())
        return 0; // every unnamed slot of the table is empty too
    for (std::uint16_t code = 1; code <= HighestNamedCode; ++code)
        if (!IsMouseButton(code) && KeyNames[code] == name)
            return code;
    return 0;
}

bool ParseHotKey(std::string_view text, std::uint16_t& key, std::uint16_t& modifiers)
{
    key = 0;
    modifiers = 0;
    if (text.empty() || text == NoHotKeyText || text.back() == Blank)
        return false;

    // Every piece before a "+" may be a modifier word; only what follows the last "+" names the key.
    // Without any "+" the whole text, untrimmed, is the key name.
    std::string_view rest = text;
    for (auto plus = rest.find(Plus); plus != std::string_view::npos; plus = rest.find(Plus)) {
        const auto piece = TrimTrailingBlanks(TrimLeadingBlanks(rest.substr(0, plus)));
        rest = TrimLeadingBlanks(rest.substr(plus + 1));
        modifiers |= ModifierFlag(piece);
    }
    key = VirtualKeyFromName(rest);
    return true;
}

} // namespace snaprill
