#include "settings/win/Win32ProfileService.h"

#include <windows.h>

#include <string>
#include <vector>

namespace snaprill::win {
namespace {

// The private-profile functions take at most MAX_PATH characters, even with a \\?\ prefix (seen
// under Wine). For a longer path the folder's short (8.3) form is used instead; "Setting.ini" is a
// short name already. Without short names (or without the folder) the path goes as it is and the
// service treats the file as missing or unwritable.
std::wstring ProfilePath(const std::wstring& path)
{
    const auto delimiter = path.find_last_of(L'\\');
    if (path.size() < MAX_PATH || delimiter == std::wstring::npos)
        return path;
    const std::wstring folder = path.substr(0, delimiter);
    std::wstring shortFolder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetShortPathNameW(folder.c_str(), shortFolder.data(),
                                                 static_cast<DWORD>(shortFolder.size()));
        if (length == 0)
            return path;
        if (length < shortFolder.size()) {
            shortFolder.resize(length);
            return shortFolder + path.substr(delimiter);
        }
        shortFolder.resize(length); // length is the size needed, the zero included
    }
}

} // namespace

std::wstring Win32ProfileService::ReadString(const std::wstring& path, const std::wstring& section,
                                             const std::wstring& key, const std::wstring& defaultValue,
                                             std::size_t capacity)
{
    if (capacity == 0)
        return {};
    std::vector<wchar_t> buffer(capacity, L'\0');
    // The service cuts a longer value to capacity - 1 characters and returns the count it copied.
    const DWORD length = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(),
                                                    buffer.data(), static_cast<DWORD>(capacity),
                                                    ProfilePath(path).c_str());
    return std::wstring(buffer.data(), length);
}

bool Win32ProfileService::WriteString(const std::wstring& path, const std::wstring& section,
                                      const std::wstring& key, const std::wstring& value)
{
    return ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(),
                                        ProfilePath(path).c_str()) != FALSE;
}

void Win32ProfileService::Flush(const std::wstring& path) noexcept
{
    // All three null: the documented request to write out the cached copy of this file. Releasing
    // the settings file object must not throw, so even a failed allocation is let go.
    try {
        ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, ProfilePath(path).c_str());
    } catch (...) {
    }
}

} // namespace snaprill::win
