#pragma once
// A checkbox of one of the overlay's options ("Capture every monitor", "Show magnifier and size"):
// it shows what the settings file holds, and the file follows the box the moment the box changes.
#include "settings/CaptureOption.h"
#include "settings/IniFile.h"
#include "settings/LoadSettings.h"

namespace snaprill {

class OptionCheckBox {
public:
    // The control and the settings file object must outlive the object.
    OptionCheckBox(CheckBoxState& control, TIniFile& iniFile, const CaptureOption& option)
        : control_(control), iniFile_(iniFile), option_(option)
    {
    }

    // Sets the box to what the file holds, without writing anything.
    void Load();
    // The reaction to a change of the box by the user: the option's on or off word is written at
    // once. When the write is refused, the box goes back to what the file holds and the error
    // travels on to the application's error report.
    void Changed();

private:
    CheckBoxState& control_;
    TIniFile& iniFile_;
    CaptureOption option_;
};

} // namespace snaprill
