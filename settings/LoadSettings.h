#pragma once
// What the settings dialog shows when it is built, and the autostart checkbox's rule: the entry
// follows the box the moment the box changes, whoever changes it.
#include "settings/AutostartEntry.h"
#include "settings/HotKeyList.h"
#include "settings/IniFile.h"

#include <string>

namespace snaprill {

// The checkbox control itself: its state, set without any reaction.
class CheckBoxState {
public:
    virtual ~CheckBoxState() = default;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

class StartupCheckBox {
public:
    // The control and the entry must outlive the object.
    StartupCheckBox(CheckBoxState& control, const AutostartEntry& entry, std::wstring exePath);

    // Sets the box; a change reacts exactly as a click of the user does.
    void SetChecked(bool checked);
    // The reaction to a change of the box (ChBoxStartupClick): switch autostart on or off.
    void Changed() const;

private:
    CheckBoxState& control_;
    const AutostartEntry& entry_;
    std::wstring exePath_;
};

// One row per entry of the command-row table, with no "Hot key" cell yet.
void FillHotKeyList(HotKeyList& list);

// The box shows whether the entry is present; row 0 shows the stored capture hotkey text. With the
// box checked as built, an absent entry unchecks it and so deletes a value that does not exist:
// the registry ends as it was.
void LoadSettings(StartupCheckBox& startup, const AutostartEntry& entry, HotKeyList& list,
                  const TIniFile& iniFile);

} // namespace snaprill
