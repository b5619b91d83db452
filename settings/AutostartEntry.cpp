#include "settings/AutostartEntry.h"

#include "common/Error.h"
#include "settings/SettingsLayout.h"

namespace snaprill {

std::wstring AutostartCommand(std::wstring_view exePath)
{
    return L"\"" + std::wstring(exePath) + L"\"";
}

std::wstring SetDataFailedText(std::wstring_view valueName)
{
    return L"Failed to set data for '" + std::wstring(valueName) + L"'";
}

bool AutostartEntry::IsPresent() const
{
    const auto key = registry_.OpenMachineKey(RunKeyPath, RegistryAccess::Query);
    return key && key->HasValue(AutostartValueName);
}

void AutostartEntry::SwitchOn(std::wstring_view exePath) const
{
    const auto key = registry_.OpenMachineKey(RunKeyPath, RegistryAccess::Set);
    if (!key || !key->SetString(AutostartValueName, AutostartCommand(exePath)))
        throw Error(SetDataFailedText(AutostartValueName));
    key->Flush();
}

void AutostartEntry::SwitchOff() const
{
    const auto key = registry_.OpenMachineKey(RunKeyPath, RegistryAccess::Set);
    if (!key)
        return;
    key->DeleteValue(AutostartValueName); // a value that is not there is as good as deleted
    key->Flush();
}

} // namespace snaprill
