#pragma once
// The capture hotkey: one identifier on the main window, registered from the stored hotkey text at
// start and released at the end, silently on every failure.
#include "settings/IniFile.h"

#include <cstdint>

namespace snaprill {

constexpr int CaptureHotKeyId = 170;

// The system-wide hotkey service, always on the main window's handle.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;
    virtual bool Register(int id, uint16_t modifiers, uint16_t virtualKey) = 0;
    virtual void Unregister(int id) = 0;
};

// Reads the stored text ("F8" when the key is missing), parses it and registers what it yields,
// a key code of 0 included. A text that does not parse, or a refused registration, is silent.
void RegisterCaptureHotKey(const TIniFile& iniFile, HotKeyService& hotKeys);
void UnregisterCaptureHotKey(HotKeyService& hotKeys);

} // namespace snaprill
