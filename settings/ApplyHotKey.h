#pragma once
// Replacing a command's hotkey from the settings dialog: validate the new text, release the old
// registration, store the empty value, then register the new combination and store its text only
// once the system has accepted it, so the settings file never names a combination that was refused.
#include "hotkeys/HotKeyService.h"
#include "settings/HotKeyList.h"
#include "settings/IniFile.h"

#include <string>

namespace snaprill {

// The messages about the user's input, shown exactly like this.
inline constexpr wchar_t InvalidHotKeyMessage[] = L"Неверная комбинация горячих клавиш";
inline constexpr wchar_t UnknownHotKeyIdMessage[] = L"Неверный дескриптор горячих клавиш";
inline constexpr wchar_t RegistrationFailedMessage[] = L"Ошибка регистрации горячих клавиш";

// The small modal message window (one "OK" button, no icon); returns once the user dismissed it.
class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    virtual void ShowMessage(const std::wstring& text) = 0;
};

struct HotKeyChange {
    HotKeyList& list;
    MessageWindow& messages;
    HotKeyService& hotKeys; // on the main window's handle
    TIniFile& iniFile;      // the main window's settings file object
};

// Acts on the row selected at the time of the call. The empty text and "None" mean "no hotkey".
// A refused write of the settings file propagates, leaving the old hotkey released, the cell
// blank and nothing registered.
void ApplyHotKey(const HotKeyChange& change, const std::wstring& newText);

} // namespace snaprill
