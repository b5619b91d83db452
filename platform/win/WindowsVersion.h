#pragma once
// The version of Windows the process runs on, one reading for the program and its tests alike.
#include <windows.h>

namespace snaprill::win {

// Platform, major and minor version, build number and service-pack text as the system records
// them, read with ntdll's RtlGetVersion. GetVersionEx gives the same for a program whose manifest
// declares the running Windows (ours does), but every compiler flags it deprecated and it answers
// according to the calling executable's manifest; RtlGetVersion is neither. Zeroed (false) in the
// never-seen case that ntdll lacks the function.
bool ReadWindowsVersion(OSVERSIONINFOW& version) noexcept;

} // namespace snaprill::win
