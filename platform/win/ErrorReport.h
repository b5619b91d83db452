#pragma once
#include <windows.h>

#include <string>

namespace snaprill::win {

// Where the error report shows its message box: the application's title and owner window.
void SetErrorReportTarget(std::wstring title, HWND owner) noexcept;

// Receives the shown text instead of the message box, when set (the Windows-side tests use it).
using ErrorReportSink = void (*)(const std::wstring& shownText);
void SetErrorReportSink(ErrorReportSink sink) noexcept;

} // namespace snaprill::win
