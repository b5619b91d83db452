#pragma once
// An option's checkbox on the "General" page: it shows what the settings file holds, and the file
// follows the box the moment the box changes. Each option is a pair of reader and writer, so every
// box follows the same rules.
#include "settings/IniFile.h"
#include "settings/LoadSettings.h"

namespace snaprill {

// An on/off option as the settings file holds it.
struct BooleanOption {
    bool (*read)(const TIniFile& iniFile);
    // Throws Error("Unable to write to <full path>") when the write is refused.
    void (*write)(TIniFile& iniFile, bool on);
};

// "Capture every monitor" ([Capture] Monitors=All) and "Snap to windows" ([Capture] SnapToWindows=On).
extern const BooleanOption EveryMonitorOption;
extern const BooleanOption SnapToWindowsOption;

class OptionCheckBox {
public:
    // The control and the settings file object must outlive the object.
    OptionCheckBox(CheckBoxState& control, TIniFile& iniFile, const BooleanOption& option)
        : control_(control), iniFile_(iniFile), option_(option)
    {
    }

    // Sets the box to what the file holds, without writing anything.
    void Load();
    // The reaction to a change of the box by the user: the option is written at once. When the
    // write is refused, the box goes back to what the file holds and the error travels on to the
    // application's error report.
    void Changed();

private:
    CheckBoxState& control_;
    TIniFile& iniFile_;
    const BooleanOption& option_;
};

} // namespace snaprill
