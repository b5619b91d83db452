#pragma once
#include "common/Error.h"

#include <windows.h>

#include <string>

namespace snaprill::win {

// The system's own text for an error code, or the fallback when the system has none.
std::wstring SystemErrorText(DWORD code, const wchar_t* fallback);

// Throws the system's text for GetLastError(), or "Out of system resources" when it gives none.
[[noreturn]] void ThrowLastError();

} // namespace snaprill::win
