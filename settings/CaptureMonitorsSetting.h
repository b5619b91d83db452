#pragma once
// Whether a capture freezes every monitor or the primary screen alone, as the settings file holds
// it. Nothing keeps a copy: each capture and each opening of the settings dialog reads the file.
#include "settings/IniFile.h"

namespace snaprill {

enum class CaptureMonitors { Primary, All };

// "All" in any letter case is every monitor; any other text, an absent key or an absent file is
// the primary screen.
CaptureMonitors ReadCaptureMonitors(const TIniFile& iniFile);

// Stores "All" or "Primary". Throws Error("Unable to write to <full path>") when the write is refused.
void WriteCaptureMonitors(TIniFile& iniFile, CaptureMonitors monitors);

} // namespace snaprill
