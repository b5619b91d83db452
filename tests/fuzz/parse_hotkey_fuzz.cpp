// Feeds arbitrary bytes to the hotkey text codec. Hotkey texts come from a hand-editable settings
// file, so every byte string must be read without a crash and by the codec's own rules:
// - only the empty text, "None" and a text ending in a blank fail, and a failure leaves both values 0;
// - a success names only known modifier flags, and a non-zero key is a reversible key name that ends
//   the text;
// - names and codes agree both ways.
#include "hotkeys/HotKey_Unit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace snaprill;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool MustFail(std::string_view text)
{
    return text.empty() || text == NoHotKeyText || text.back() == ' ';
}

constexpr std::uint16_t AllModifiers = ModAlt | ModControl | ModShift | ModWin;

void CheckParse(std::string_view text)
{
    std::uint16_t key = 0xA5A5;
    std::uint16_t modifiers = 0x5A5A;
    const bool ok = ParseHotKey(text, key, modifiers);
    Require(ok != MustFail(text));
    if (!ok) {
        Require(key == 0 && modifiers == 0);
        return;
    }
    Require((modifiers & ~AllModifiers) == 0);
    const bool hasPlus = text.find('+') != std::string_view::npos;
    if (!hasPlus) {
        // A lone piece is the key name as it stands.
        Require(modifiers == 0);
        Require(key == VirtualKeyFromName(text));
    }
    if (key != 0) {
        const std::string name = VirtualKeyName(key);
        Require(!name.empty());
        Require(text.size() >= name.size() && text.substr(text.size() - name.size()) == name);
    }
}

void CheckNames(std::string_view text, const std::uint8_t* data, std::size_t size)
{
    // Text to code: a found code names exactly this text, and is never a mouse button.
    const std::uint16_t code = VirtualKeyFromName(text);
    if (code != 0) {
        Require(VirtualKeyName(code) == text);
        Require(code != 1 && code != 2 && code != 4);
    }

    // Code to text: the first two bytes as a code.
    if (size < 2)
        return;
    const auto asCode = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::string name = VirtualKeyName(asCode);
    if (asCode > 222 || asCode == 0)
        Require(name.empty());
    if (name.empty())
        return;
    Require(VirtualKeyFromName(name) == (asCode == 1 || asCode == 2 || asCode == 4 ? 0 : asCode));
    Require(name.find('+') == std::string::npos && name.front() != ' ' && name.back() != ' ');

    // The canonical text of this key with the modifier set from the third byte reads back the same.
    const auto set = static_cast<std::uint16_t>(size >= 3 ? data[2] & AllModifiers : 0);
    std::string canonical;
    for (const auto& modifier : ModifierWords) {
        if ((set & modifier.flag) != 0) {
            canonical.append(modifier.word).append(HotKeySeparator);
        }
    }
    canonical += name;
    std::uint16_t key = 0, modifiers = 0;
    Require(ParseHotKey(canonical, key, modifiers));
    Require(key == VirtualKeyFromName(name) && modifiers == set);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckParse(text);
    CheckNames(text, data, size);
    return 0;
}
