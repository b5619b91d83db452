#pragma once
// The capture hotkey: one identifier on the main window, registered from the stored hotkey text at
// start and released at the end, silently on every failure.
#include "hotkeys/HotKeyService.h"
#include "settings/IniFile.h"

namespace snaprill {

// Reads the stored text ("F8" when the key is missing), parses it and registers what it yields,
// a key code of 0 included. A text that does not parse, or a refused registration, is silent.
void RegisterCaptureHotKey(const TIniFile& iniFile, HotKeyService& hotKeys);
void UnregisterCaptureHotKey(HotKeyService& hotKeys);

} // namespace snaprill
