#pragma once
// What the about box reads from the running system.
#include "about/AboutTexts.h"

#include <cstdint>
#include <string>

namespace snaprill::win {

// The Windows version the system records (platform/win/WindowsVersion.h); all zero in the (never
// seen) case that it cannot be read.
OsVersion CurrentOsVersion();

// The total physical memory in bytes, 64 bits wide so that 4 GB and more show as they are; 0 if the
// system cannot say.
uint64_t TotalPhysicalMemory();

// The user's thousands separator as the locale gives it (it may be empty or longer than one
// character); "," if the locale cannot be read.
std::wstring UserThousandsSeparator();

} // namespace snaprill::win
