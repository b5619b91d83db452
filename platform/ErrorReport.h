#pragma once
#include <windows.h>

#include <string>

namespace snaprill::win {

// Where the error report shows its message box: the application's title and owner window.
void SetErrorReportTarget(std::wstring title, HWND owner) noexcept;

} // namespace snaprill::win
