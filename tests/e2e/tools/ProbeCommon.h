#pragma once
// Shared pieces of the probe: output, argument parsing and exit codes.
#include "platform/win/Handles.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace probe {

namespace win = snaprill::win;

using Args = std::vector<std::wstring>;

// Exit codes the end-to-end harness relies on. "No" is not 1: Wine ends a process that its loader
// could not start with exit code 1, and that must never read as an answer.
enum ExitCode : int {
    Ok = 0,      // done, or the answer is "yes" (found, exists, free, held)
    Usage = 2,   // wrong arguments
    Failed = 3,  // a system call failed
    No = 10,     // the answer is "no" (not found, absent, taken, refused)
};

// Wrong arguments: reported on stderr with the usage text.
struct UsageError {
    std::wstring text;
};

// One line on stdout, flushed at once: UTF-8 into pipes and files, wide into a console.
void Print(std::wstring_view line) noexcept;
void PrintError(std::wstring_view line) noexcept;

std::wstring Hex(unsigned long long value);
std::wstring Hex(HWND window);
std::wstring RectText(const RECT& rect);
// Backslash, tab and line breaks escaped, so that one record stays on one line.
std::wstring Escaped(std::wstring_view text);

// "0x..." or a plain decimal number; throws UsageError.
unsigned long long ParseNumber(const std::wstring& text);
// A message name such as WM_CLOSE or WM_HOTKEY, or a number.
UINT ParseMessage(const std::wstring& text);
// A virtual-key name (F1..F24, A..Z, 0..9, ESC, ...) or a number.
UINT ParseVirtualKey(const std::wstring& text);
// Modifier words joined by '+' (ctrl, shift, alt, win, none) or a number.
UINT ParseModifiers(const std::wstring& text);
// A window: "0x<hex handle>", or the first top-level window of that class (and title, when given).
HWND ParseWindow(const std::wstring& text, const wchar_t* title = nullptr);
// The window the argument names, or nullptr after printing "absent".
HWND WindowOrAbsent(const std::wstring& text, const wchar_t* title = nullptr);

std::wstring ClassOf(HWND window);
// The window text through WM_GETTEXT (works across processes for standard controls).
std::wstring TextOf(HWND window);

const std::wstring& Arg(const Args& args, size_t index, const wchar_t* name);
// Runs the thread's message loop until WM_QUIT or, when seconds is above 0, until they have passed.
void RunMessageLoop(unsigned long long seconds);
// A 1 x 1 top-level pop-up of its own class, never shown; empty when the class or the window cannot
// be made.
win::UniqueWindow HiddenWindow(const wchar_t* className, WNDPROC procedure, DWORD exStyle, const wchar_t* title = L"");

} // namespace probe
