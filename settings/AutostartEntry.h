#pragma once
// The autostart entry: the value "Snaprill" under the machine-wide Run key. Autostart is on exactly
// when the value exists; its data is never read back. Nothing is cached: every operation opens
// the key, does its one thing and closes it.
#include "settings/RegistryService.h"

#include <string>
#include <string_view>

namespace snaprill {

// The Run value's data: the executable's full path in double quotes, so that the shell can never
// read a path with blanks as a shorter program's name followed by arguments.
std::wstring AutostartCommand(std::wstring_view exePath);

// "Failed to set data for '<value name>'".
std::wstring SetDataFailedText(std::wstring_view valueName);

class AutostartEntry {
public:
    // The service must outlive the object.
    explicit AutostartEntry(RegistryService& registry) noexcept : registry_(registry) {}

    // False when the value is missing or the key cannot be opened.
    bool IsPresent() const;
    // Writes the quoted path; throws Error(SetDataFailedText("Snaprill")) when nothing was written.
    void SwitchOn(std::wstring_view exePath) const;
    // Removes the value; a missing value or a key that cannot be opened is ignored.
    void SwitchOff() const;

private:
    RegistryService& registry_;
};

} // namespace snaprill
