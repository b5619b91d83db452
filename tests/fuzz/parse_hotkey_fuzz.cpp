// Feeds arbitrary bytes to the hotkey text codec. Hotkey texts come from a hand-editable settings
// file, so every byte string must be read without a crash, and read as the stored format says.
// The format is written out here a second time, from its description and with the pinned key-name
// list, so that the codec is checked against something it did not compute itself:
// - a text fails only when it is empty, is "None" or ends in a blank; a failure leaves both values 0;
// - every "+" ends a piece; a piece before the last "+", without its surrounding blanks, is a
//   modifier when it is exactly CTRL, SHIFT, ALT or WIN, and nothing otherwise;
// - what follows the last "+" (leading blanks dropped), or the whole text when there is no "+",
//   is the key when it is exactly a pinned name other than a mouse button's, and key 0 otherwise;
// - and a round trip: the canonical text of what was read reads back the same.
#include "hotkeys/HotKey_Unit.h"
#include "tests/common/PinnedKeyNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace snaprill;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Reading {
    bool ok = false;
    std::uint16_t key = 0;
    std::uint16_t modifiers = 0;
    bool operator==(const Reading&) const = default;
};

// The modifier words in the order a canonical text lists them, with RegisterHotKey's flags.
struct Word {
    std::string_view text;
    std::uint16_t flag;
};
constexpr Word Words[] = {{"CTRL", 2}, {"SHIFT", 4}, {"ALT", 1}, {"WIN", 8}};

std::uint16_t KeyOfName(std::string_view name)
{
    for (const auto& [code, pinned] : PinnedKeyNames)
        if (pinned == name && !IsPinnedMouseButton(code))
            return code;
    return 0;
}

std::string_view WithoutBlanks(std::string_view piece, bool leading, bool trailing)
{
    while (leading && !piece.empty() && piece.front() == ' ')
        piece.remove_prefix(1);
    while (trailing && !piece.empty() && piece.back() == ' ')
        piece.remove_suffix(1);
    return piece;
}

Reading ReadByTheFormat(std::string_view text)
{
    if (text.empty() || text == "None" || text.back() == ' ')
        return {};
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            pieces.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    const std::string_view last = text.substr(begin);
    Reading reading{.ok = true};
    for (const auto piece : pieces) {
        const auto word = WithoutBlanks(piece, true, true);
        for (const auto& modifier : Words)
            if (word == modifier.text)
                reading.modifiers |= modifier.flag;
    }
    reading.key = KeyOfName(pieces.empty() ? last : WithoutBlanks(last, true, false));
    return reading;
}

std::string CanonicalText(std::uint16_t key, std::uint16_t modifiers)
{
    std::string text;
    for (const auto& modifier : Words)
        if (modifiers & modifier.flag)
            text.append(modifier.text).append(" + ");
    return text + PinnedKeyNames.at(key);
}

Reading Parse(std::string_view text)
{
    Reading reading;
    reading.key = 0xA5A5;
    reading.modifiers = 0x5A5A;
    reading.ok = ParseHotKey(text, reading.key, reading.modifiers);
    return reading;
}

void CheckText(std::string_view text)
{
    const Reading read = Parse(text);
    Require(read == ReadByTheFormat(text));
    if (read.ok && read.key != 0)
        Require(Parse(CanonicalText(read.key, read.modifiers)) == read);
}

// The first two bytes as a key code, the third as a modifier set: the canonical text of any pinned
// key reads back as that key and set, and the codec names exactly the pinned name.
void CheckCode(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const auto code = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const auto pinned = PinnedKeyNames.find(code);
    Require(VirtualKeyName(code) == (pinned == PinnedKeyNames.end() ? std::string() : pinned->second));
    if (pinned == PinnedKeyNames.end() || IsPinnedMouseButton(code))
        return;
    const auto modifiers = static_cast<std::uint16_t>(size >= 3 ? data[2] & 0xF : 0);
    Require(Parse(CanonicalText(code, modifiers)) == Reading{true, code, modifiers});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckCode(data, size);
    return 0;
}
