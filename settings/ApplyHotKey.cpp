#include "settings/ApplyHotKey.h"

#include "common/WideText.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CaptureModeSetting.h"
#include "settings/CommandRows.h"

#include <cstdint>

namespace snaprill {
namespace {

struct Combination {
    std::uint16_t key = 0;
    std::uint16_t modifiers = 0;
};

// The combination a text stands for; nullopt for "no hotkey" (the empty text, "None", unfinished).
std::optional<Combination> ParsedCombination(const std::wstring& text)
{
    Combination combination;
    if (!ParseHotKey(NarrowHotKeyText(text), combination.key, combination.modifiers))
        return std::nullopt;
    return combination;
}

// Puts the combination that was in force back; when the system no longer grants it either, the
// command is left without a hotkey, as it would be at the next start.
void RegisterAgain(HotKeyService& hotKeys, int id, const std::wstring& previousText)
{
    if (const std::optional<Combination> previous = ParsedCombination(previousText))
        hotKeys.Register(id, previous->modifiers, previous->key);
}

} // namespace

void ApplyHotKey(const HotKeyChange& change, const std::wstring& newText)
{
    const std::optional<int> row = change.list.SelectedRow();
    if (!row)
        return;

    const std::string narrowText = NarrowHotKeyText(newText);
    const bool noHotKey = narrowText.empty() || narrowText == NoHotKeyText;
    const std::optional<Combination> wanted = ParsedCombination(newText);
    if (!noHotKey && !wanted) {
        change.messages.ShowMessage(InvalidHotKeyMessage);
        return;
    }

    const std::optional<CommandRow> command = CommandRowAt(*row);
    if (!command) {
        change.messages.ShowMessage(UnknownHotKeyIdMessage);
        return;
    }
    const std::wstring previousText = change.list.HotKeyCell(*row);
    // One identifier per command, so the old registration must go before the new one can be made
    // (the system refuses an identifier that is in use, and the same combination twice).
    change.hotKeys.Unregister(command->hotKeyId);
    if (wanted && !change.hotKeys.Register(command->hotKeyId, wanted->modifiers, wanted->key)) {
        RegisterAgain(change.hotKeys, command->hotKeyId, previousText);
        // A Print Screen combination Windows refused while its screen tool holds the key: the
        // switch is what the user can change.
        change.messages.ShowMessage(PrintScreenGoesElsewhere(wanted->key, change.printScreen)
                                        ? PrintScreenTakenBySystemMessage
                                        : RegistrationFailedMessage);
        return;
    }
    const std::wstring storedText = noHotKey ? L"" : newText;
    try {
        WriteHotKeyText(change.iniFile, command->settingsKey, storedText);
    } catch (...) {
        // The file still names the previous combination: the registration follows it back.
        if (wanted)
            change.hotKeys.Unregister(command->hotKeyId);
        RegisterAgain(change.hotKeys, command->hotKeyId, previousText);
        throw;
    }
    change.list.SetHotKeyCell(*row, storedText);
    if (wanted && PrintScreenGoesElsewhere(wanted->key, change.printScreen))
        change.messages.ShowMessage(PrintScreenTakenBySystemMessage);
}

} // namespace snaprill
