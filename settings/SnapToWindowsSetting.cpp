#include "settings/SnapToWindowsSetting.h"

#include "settings/AsciiCase.h"
#include "settings/SettingsLayout.h"

namespace snaprill {

bool ReadSnapToWindows(const TIniFile& iniFile)
{
    return EqualsIgnoringAsciiCase(iniFile.ReadString(CaptureSection, SnapToWindowsKey, OffValue), OnValue);
}

void WriteSnapToWindows(TIniFile& iniFile, bool on)
{
    iniFile.WriteString(CaptureSection, SnapToWindowsKey, on ? OnValue : OffValue);
}

} // namespace snaprill
