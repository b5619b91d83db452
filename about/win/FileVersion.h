#pragma once
#include "about/FileVersionInfo.h"

#include <string>

namespace snaprill::win {

// Fills the record from the file's version resource. A file without readable version information
// leaves the record as it was; failures are silent.
void ReadFileVersion(const std::wstring& fileName, TFileVersionInfo& record);

} // namespace snaprill::win
