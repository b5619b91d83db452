#pragma once
// The system's private-profile (INI) service, as the settings file object uses it. Every call goes
// to the file at once; the service keeps whatever cache it likes.
#include <cstddef>
#include <string>

namespace snaprill {

class ProfileService {
public:
    virtual ~ProfileService() = default;

    // The stored value, cut to capacity - 1 characters; the default when the file, the section or
    // the key is missing; the empty text when the key is present and empty.
    virtual std::wstring ReadString(const std::wstring& path, const std::wstring& section,
                                    const std::wstring& key, const std::wstring& defaultValue,
                                    std::size_t capacity) = 0;

    // False when the service refuses the write. The first write creates the file, the section and
    // the key; an empty value keeps the key.
    virtual bool WriteString(const std::wstring& path, const std::wstring& section,
                             const std::wstring& key, const std::wstring& value) = 0;

    // Asks the service to write out its cached copy of the file; the outcome is of no interest.
    virtual void Flush(const std::wstring& path) noexcept = 0;
};

} // namespace snaprill
