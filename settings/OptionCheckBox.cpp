#include "settings/OptionCheckBox.h"

#include "settings/CaptureMonitorsSetting.h"
#include "settings/SnapToWindowsSetting.h"

namespace snaprill {

const BooleanOption EveryMonitorOption{
    .read = [](const TIniFile& iniFile) { return ReadCaptureMonitors(iniFile) == CaptureMonitors::All; },
    .write = [](TIniFile& iniFile, bool on) {
        WriteCaptureMonitors(iniFile, on ? CaptureMonitors::All : CaptureMonitors::Primary);
    },
};

const BooleanOption SnapToWindowsOption{.read = &ReadSnapToWindows, .write = &WriteSnapToWindows};

void OptionCheckBox::Load()
{
    control_.SetChecked(option_.read(iniFile_));
}

void OptionCheckBox::Changed()
{
    try {
        option_.write(iniFile_, control_.Checked());
    } catch (...) {
        Load();
        throw;
    }
}

} // namespace snaprill
