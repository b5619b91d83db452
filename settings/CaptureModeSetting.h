#pragma once
// The capture command's hotkey text in the settings file, so that every reader applies the same
// default and every writer the same section and key.
#include "settings/IniFile.h"

#include <string>

namespace snaprill {

// "F8" when the file, the section or the key is missing; the empty text (no hotkey) when the key
// is present and empty.
std::wstring ReadCaptureMode(const TIniFile& iniFile);

// Throws Error("Unable to write to <full path>") when the write is refused.
void WriteCaptureMode(TIniFile& iniFile, const std::wstring& hotKeyText);

} // namespace snaprill
