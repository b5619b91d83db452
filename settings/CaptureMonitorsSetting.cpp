#include "settings/CaptureMonitorsSetting.h"

#include "settings/CaptureOption.h"

namespace snaprill {

CaptureMonitors ReadCaptureMonitors(const TIniFile& iniFile)
{
    return ReadCaptureOption(iniFile, MonitorsOption) ? CaptureMonitors::All : CaptureMonitors::Primary;
}

void WriteCaptureMonitors(TIniFile& iniFile, CaptureMonitors monitors)
{
    WriteCaptureOption(iniFile, MonitorsOption, monitors == CaptureMonitors::All);
}

} // namespace snaprill
