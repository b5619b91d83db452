#include "settings/win/Win32RegistryService.h"

#include "platform/win/Handles.h"

#include <windows.h>

#include <utility>

namespace snaprill::win {
namespace {

class Win32RegistryKey final : public RegistryKey {
public:
    explicit Win32RegistryKey(UniqueKey key) noexcept : key_(std::move(key)) {}

    bool HasValue(const std::wstring& name) override
    {
        DWORD type = 0;
        DWORD size = 0;
        return ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    }

    bool SetString(const std::wstring& name, const std::wstring& data) override
    {
        const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)); // with the zero
        return ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
    }

    bool DeleteValue(const std::wstring& name) override
    {
        return ::RegDeleteValueW(key_.get(), name.c_str()) == ERROR_SUCCESS;
    }

    void Flush() noexcept override { ::RegFlushKey(key_.get()); }

private:
    UniqueKey key_; // RegCloseKey when the operation is done
};

REGSAM AccessRights(RegistryAccess access) noexcept
{
    return access == RegistryAccess::Query ? KEY_QUERY_VALUE : KEY_SET_VALUE;
}

} // namespace

std::unique_ptr<RegistryKey> Win32RegistryService::OpenMachineKey(const std::wstring& path, RegistryAccess access)
{
    UniqueKey key;
    // RegOpenKeyExW, not RegCreateKeyExW: a missing key stays missing.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, AccessRights(access), key.put()) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32RegistryKey>(std::move(key));
}

} // namespace snaprill::win
