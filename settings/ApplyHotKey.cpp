#include "settings/ApplyHotKey.h"

#include "common/WideText.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CaptureModeSetting.h"
#include "settings/CommandRows.h"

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
    // From here on the command has no hotkey until the system accepts the new one.
    change.hotKeys.Unregister(command->hotKeyId);
    change.list.SetHotKeyCell(*row, L"");
    WriteHotKeyText(change.iniFile, command->settingsKey, L"");
    if (noHotKey)
        return;

    if (!change.hotKeys.Register(command->hotKeyId, modifiers, key)) {
        change.messages.ShowMessage(RegistrationFailedMessage);
        return;
    }
    WriteHotKeyText(change.iniFile, command->settingsKey, newText);
    change.list.SetHotKeyCell(*row, newText);
}

} // namespace snaprill
