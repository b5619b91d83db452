#include "settings/OptionCheckBox.h"

namespace snaprill {

void OptionCheckBox::Load()
{
    control_.SetChecked(ReadCaptureOption(iniFile_, option_));
}

void OptionCheckBox::Changed()
{
    try {
        WriteCaptureOption(iniFile_, option_, control_.Checked());
    } catch (...) {
        Load();
        throw;
    }
}

} // namespace snaprill
