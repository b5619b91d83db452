#include "settings/SettingsFilePath.h"

#include "settings/SettingsLayout.h"

namespace snaprill {

std::wstring SettingsFilePath(std::wstring_view exePath)
{
    // Only the Windows delimiters count: a '/' is part of a file name here.
    const auto delimiter = exePath.find_last_of(L"\\:");
    const auto folderLength = delimiter == std::wstring_view::npos ? 0 : delimiter + 1;
    return std::wstring(exePath.substr(0, folderLength)) + SettingsFileName;
}

} // namespace snaprill
