#pragma once
#include <windows.h>

#include <string>

namespace snaprill::win {

// The full file name of a loaded module (null: the process's own executable), however long the
// path is. Throws the system's error text when the system cannot tell it.
std::wstring ModuleFileName(HMODULE module = nullptr);

} // namespace snaprill::win
