#include "settings/CaptureModeSetting.h"

#include "settings/SettingsLayout.h"

namespace snaprill {

std::wstring ReadCaptureMode(const TIniFile& iniFile)
{
    return iniFile.ReadString(HotKeySection, CaptureModeKey, DefaultCaptureHotKey);
}

void WriteCaptureMode(TIniFile& iniFile, const std::wstring& hotKeyText)
{
    iniFile.WriteString(HotKeySection, CaptureModeKey, hotKeyText);
}

} // namespace snaprill
