#pragma once
// The "Capture every monitor" checkbox: it shows what the settings file holds, and the file follows
// the box the moment the box changes.
#include "settings/IniFile.h"
#include "settings/LoadSettings.h"

namespace snaprill {

class MonitorsCheckBox {
public:
    // The control and the settings file object must outlive the object.
    MonitorsCheckBox(CheckBoxState& control, TIniFile& iniFile) : control_(control), iniFile_(iniFile) {}

    // Sets the box to what the file holds, without writing anything.
    void Load();
    // The reaction to a change of the box by the user: "All" or "Primary" is written at once. When
    // the write is refused, the box goes back to what the file holds and the error travels on to
    // the application's error report.
    void Changed();

private:
    CheckBoxState& control_;
    TIniFile& iniFile_;
};

} // namespace snaprill
