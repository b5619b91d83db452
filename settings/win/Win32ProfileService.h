#pragma once
// The private-profile service of Windows, wide functions throughout so that the file may sit in a
// folder outside the ANSI code page.
#include "settings/ProfileService.h"

namespace snaprill::win {

class Win32ProfileService final : public ProfileService {
public:
    std::wstring ReadString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, std::size_t capacity) override;
    bool WriteString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;
    void Flush(const std::wstring& path) noexcept override;
};

} // namespace snaprill::win
