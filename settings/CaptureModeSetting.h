#pragma once
// The hotkey texts in the settings file, so that every reader applies the same default and every
// writer the same section: all of them live in section "HotKey", each under its command's key.
#include "settings/IniFile.h"

#include <string>
#include <string_view>

namespace snaprill {

// The capture command's text: "F8" when the file, the section or the key is missing; the empty text
// (no hotkey) when the key is present and empty.
std::wstring ReadCaptureMode(const TIniFile& iniFile);

// Stores a command's hotkey text under its key (CommandRow::settingsKey, CaptureModeKey for the
// capture command). Throws Error("Unable to write to <full path>") when the write is refused.
void WriteHotKeyText(TIniFile& iniFile, std::wstring_view settingsKey, const std::wstring& hotKeyText);

} // namespace snaprill
