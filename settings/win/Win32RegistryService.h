#pragma once
// The registry of Windows for the autostart entry: HKEY_LOCAL_MACHINE, wide functions, one owned
// key per operation.
#include "settings/RegistryService.h"

namespace snaprill::win {

class Win32RegistryService final : public RegistryService {
public:
    std::unique_ptr<RegistryKey> OpenMachineKey(const std::wstring& path, RegistryAccess access) override;
};

} // namespace snaprill::win
