#pragma once
// The small modal message window for messages about the user's input: the text, one "OK" button,
// no icon, the given caption, centred on the screen (a message box centres on its owner).
#include <windows.h>

#include <string>

namespace snaprill::win {

// Returns once the user dismissed it; the owner is disabled meanwhile.
void ShowCentredMessage(HWND owner, const std::wstring& text, const std::wstring& caption);

} // namespace snaprill::win
