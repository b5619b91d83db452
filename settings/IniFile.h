#pragma once
// The settings file object: it holds the file's path and nothing else, so every read sees the file
// as it is at that moment (a hand edit included) and every write lands at once.
#include "settings/ProfileService.h"

#include <string>

namespace snaprill {

class TIniFile {
public:
    // Neither reads nor creates the file. The service must outlive the object.
    TIniFile(ProfileService& service, std::wstring fullPath);
    // Asks the service to flush its copy of the file; never throws.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::wstring& FileName() const noexcept { return path_; }

    std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue) const;
    // Throws Error("Unable to write to <full path>") when the service refuses the write.
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value);

private:
    ProfileService& service_;
    std::wstring path_;
};

} // namespace snaprill
