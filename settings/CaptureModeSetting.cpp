#include "settings/CaptureModeSetting.h"

#include "settings/SettingsLayout.h"

namespace snaprill {

std::wstring ReadCaptureMode(const TIniFile& iniFile)
{
    return iniFile.ReadString(HotKeySection, CaptureModeKey, DefaultCaptureHotKey);
}

void WriteHotKeyText(TIniFile& iniFile, std::wstring_view settingsKey, const std::wstring& hotKeyText)
{
    iniFile.WriteString(HotKeySection, std::wstring(settingsKey), hotKeyText);
}

} // namespace snaprill
