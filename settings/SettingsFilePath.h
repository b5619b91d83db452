#pragma once
#include <string>
#include <string_view>

namespace snaprill {

// The settings file beside the executable: the executable's path up to and including its last
// backslash or drive colon, then "Setting.ini".
std::wstring SettingsFilePath(std::wstring_view exePath);

} // namespace snaprill
