#pragma once
// The rows of the settings dialog's hotkey list: each stands for a command that can have a hotkey,
// the id it is registered under on the main window and its key in the settings file.
#include "hotkeys/HotKeyService.h"
#include "settings/SettingsLayout.h"

#include <array>
#include <optional>
#include <string_view>

namespace snaprill {

struct CommandRow {
    std::wstring_view command; // the "Command" cell
    int hotKeyId;
    std::wstring_view settingsKey; // in section "HotKey"
};

inline constexpr std::array<CommandRow, 1> CommandRows{{
    {L"Include capture mode", CaptureHotKeyId, CaptureModeKey},
}};

// The table's entry for a row of the list; nullopt for a row without one.
inline std::optional<CommandRow> CommandRowAt(int row)
{
    if (row < 0 || row >= static_cast<int>(CommandRows.size()))
        return std::nullopt;
    return CommandRows[static_cast<std::size_t>(row)];
}

} // namespace snaprill
