#pragma once
// Replacing a command's hotkey from the settings dialog. The working combination is given up only
// once the new one is registered and stored: a combination the system refuses, or a settings file
// that cannot be written, leaves the previous one registered, stored and shown.
#include "hotkeys/HotKeyMessages.h"
#include "hotkeys/HotKeyService.h"
#include "hotkeys/PrintScreenRouting.h"
#include "settings/HotKeyList.h"
#include "settings/IniFile.h"

#include <string>

namespace snaprill {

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
    PrintScreenRouting& printScreen;
};

// Acts on the row selected at the time of the call; the row's cell holds the combination in force.
// The empty text and "None" mean "no hotkey". A refused write of the settings file propagates once
// the previous combination is registered again.
void ApplyHotKey(const HotKeyChange& change, const std::wstring& newText);

} // namespace snaprill
