#include "settings/CaptureMonitorsSetting.h"

#include "settings/AsciiCase.h"
#include "settings/SettingsLayout.h"

namespace snaprill {

CaptureMonitors ReadCaptureMonitors(const TIniFile& iniFile)
{
    const std::wstring text = iniFile.ReadString(CaptureSection, MonitorsKey, PrimaryMonitorValue);
    return EqualsIgnoringAsciiCase(text, AllMonitorsValue) ? CaptureMonitors::All : CaptureMonitors::Primary;
}

void WriteCaptureMonitors(TIniFile& iniFile, CaptureMonitors monitors)
{
    iniFile.WriteString(CaptureSection, MonitorsKey,
                        monitors == CaptureMonitors::All ? AllMonitorsValue : PrimaryMonitorValue);
}

} // namespace snaprill
