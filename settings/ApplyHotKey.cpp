#include "settings/ApplyHotKey.h"

#include "common/WideText.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CommandRows.h"
#include "settings/SettingsLayout.h"

#include <cstdint>

namespace snaprill {

void ApplyHotKey(const HotKeyChange& change, const std::wstring& newText)
{
    const std::optional<int> row = change.list.SelectedRow();
    if (!row)
        return;

    const std::string narrowText = NarrowHotKeyText(newText);
    const bool noHotKey = narrowText.empty() || narrowText == NoHotKeyText;
    std::uint16_t key = 0;
    std::uint16_t modifiers = 0;
    if (!noHotKey && !ParseHotKey(narrowText, key, modifiers)) {
        change.messages.ShowMessage(InvalidHotKeyMessage);
        return;
    }

    const std::optional<CommandRow> command = CommandRowAt(*row);
    if (!command) {
        change.messages.ShowMessage(UnknownHotKeyIdMessage);
        return;
    }
    const std::wstring settingsKey(command->settingsKey);

    // From here on the command has no hotkey until the system accepts the new one.
    change.hotKeys.Unregister(command->hotKeyId);
    change.list.SetHotKeyCell(*row, L"");
    change.iniFile.WriteString(HotKeySection, settingsKey, L"");
    if (noHotKey)
        return;

    if (!change.hotKeys.Register(command->hotKeyId, modifiers, key)) {
        change.messages.ShowMessage(RegistrationFailedMessage);
        return;
    }
    change.iniFile.WriteString(HotKeySection, settingsKey, newText);
    change.list.SetHotKeyCell(*row, newText);
}

} // namespace snaprill
