#pragma once
// The registry as the autostart entry uses it: one key opened per operation, closed when its
// owner goes. A stand-in sees every call, the closing one included, in the order it is made.
#include <memory>
#include <string>

namespace snaprill {

// Only what the operation needs, so that a user without administrator rights can still read.
enum class RegistryAccess { Query, Set };

// An open key. Destroying it closes the key.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // Asks for the value's type and size only: its data is never read.
    virtual bool HasValue(const std::wstring& name) = 0;
    // Stores a REG_SZ value whose size counts the terminating zero; false on failure.
    virtual bool SetString(const std::wstring& name, const std::wstring& data) = 0;
    virtual bool DeleteValue(const std::wstring& name) = 0;
    // Writes the key to disk before the operation returns; the outcome is of no interest.
    virtual void Flush() noexcept = 0;
};

class RegistryService {
public:
    virtual ~RegistryService() = default;
    // Opens an existing key under HKEY_LOCAL_MACHINE, never creates one; null when it cannot be
    // opened with that access.
    virtual std::unique_ptr<RegistryKey> OpenMachineKey(const std::wstring& path, RegistryAccess access) = 0;
};

} // namespace snaprill
