#include "settings/MonitorsCheckBox.h"

#include "settings/CaptureMonitorsSetting.h"

namespace snaprill {

void MonitorsCheckBox::Load()
{
    control_.SetChecked(ReadCaptureMonitors(iniFile_) == CaptureMonitors::All);
}

void MonitorsCheckBox::Changed()
{
    try {
        WriteCaptureMonitors(iniFile_, control_.Checked() ? CaptureMonitors::All : CaptureMonitors::Primary);
    } catch (...) {
        Load();
        throw;
    }
}

} // namespace snaprill
