#include "settings/LoadSettings.h"

#include "settings/CaptureModeSetting.h"
#include "settings/CommandRows.h"

#include <utility>

namespace snaprill {

StartupCheckBox::StartupCheckBox(CheckBoxState& control, const AutostartEntry& entry, std::wstring exePath)
    : control_(control), entry_(entry), exePath_(std::move(exePath))
{
}

void StartupCheckBox::SetChecked(bool checked)
{
    if (control_.Checked() == checked)
        return;
    control_.SetChecked(checked);
    Changed();
}

void StartupCheckBox::Changed() const
{
    if (control_.Checked())
        entry_.SwitchOn(exePath_);
    else
        entry_.SwitchOff();
}

void FillHotKeyList(HotKeyList& list)
{
    list.Clear();
    for (const CommandRow& row : CommandRows)
        list.AddRow(row.command);
}

void LoadSettings(StartupCheckBox& startup, const AutostartEntry& entry, HotKeyList& list,
                  const TIniFile& iniFile)
{
    startup.SetChecked(entry.IsPresent());
    list.SetHotKeyCell(0, ReadCaptureMode(iniFile));
}

} // namespace snaprill
