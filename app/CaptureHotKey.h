#pragma once
// The capture hotkey: one identifier on the main window, registered from the stored hotkey text at
// start and released at the end. A start that cannot register it runs on without a hotkey, and
// says so once.
#include "hotkeys/HotKeyService.h"
#include "hotkeys/PrintScreenRouting.h"
#include "settings/IniFile.h"

#include <optional>
#include <string>

namespace snaprill {

// Reads the stored text ("F8" when the key is missing), parses it and registers what it yields,
// a key code of 0 included. A text that does not parse registers nothing, silently. Returns what
// the user must be told, if anything: that Windows keeps the Print Screen key of the combination for
// its own screen tool (whether the registration was refused for it or taken all the same), or that
// the system refused the stored combination.
std::optional<std::wstring> RegisterCaptureHotKey(const TIniFile& iniFile, HotKeyService& hotKeys,
                                                  PrintScreenRouting& printScreen);
void UnregisterCaptureHotKey(HotKeyService& hotKeys);

} // namespace snaprill
