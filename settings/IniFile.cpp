#include "settings/IniFile.h"

#include "common/Error.h"
#include "settings/SettingsLayout.h"

#include <utility>

namespace snaprill {

TIniFile::TIniFile(ProfileService& service, std::wstring fullPath)
    : service_(service), path_(std::move(fullPath))
{
}

TIniFile::~TIniFile()
{
    service_.Flush(path_);
}

std::wstring TIniFile::ReadString(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& defaultValue) const
{
    return service_.ReadString(path_, section, key, defaultValue, ProfileReadCapacity);
}

void TIniFile::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    if (!service_.WriteString(path_, section, key, value))
        throw Error(L"Unable to write to " + path_);
}

} // namespace snaprill
