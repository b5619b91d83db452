#pragma once
// The overlay's on/off options, each stored as one of two words under [Capture] in the settings
// file. Nothing keeps a copy: each capture and each opening of the settings dialog reads the file.
#include "settings/IniFile.h"
#include "settings/SettingsLayout.h"

namespace snaprill {

struct CaptureOption {
    const wchar_t* key;
    // Read in any letter case; any other text, an absent key or an absent file is off.
    const wchar_t* onValue;
    const wchar_t* offValue;
};

// "Capture every monitor": every monitor, or the primary screen alone.
inline constexpr CaptureOption MonitorsOption{MonitorsKey, AllMonitorsValue, PrimaryMonitorValue};
// "Show magnifier and size": the magnified view at the pointer with the frame's size below it.
inline constexpr CaptureOption MagnifierOption{MagnifierKey, MagnifierOnValue, MagnifierOffValue};
// "Snap to windows": a click takes the window or control under the pointer.
inline constexpr CaptureOption SnapToWindowsOption{SnapToWindowsKey, SnapToWindowsOnValue, SnapToWindowsOffValue};

bool ReadCaptureOption(const TIniFile& iniFile, const CaptureOption& option);

// Stores the option's on or off word. Throws Error("Unable to write to <full path>") when the
// write is refused.
void WriteCaptureOption(TIniFile& iniFile, const CaptureOption& option, bool on);

} // namespace snaprill
