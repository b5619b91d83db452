#pragma once
// Whether a click on the overlay snaps to the window under the pointer, as the settings file holds
// it. Nothing keeps a copy: each capture and each opening of the settings dialog reads the file.
#include "settings/IniFile.h"

namespace snaprill {

// "On" in any letter case is on; any other text, an absent key or an absent file is off.
bool ReadSnapToWindows(const TIniFile& iniFile);

// Stores "On" or "Off". Throws Error("Unable to write to <full path>") when the write is refused.
void WriteSnapToWindows(TIniFile& iniFile, bool on);

} // namespace snaprill
