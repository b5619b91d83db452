#pragma once
// The system-wide hotkey service and the one identifier the capture combination is registered
// under. Whoever registers or releases it does so on the main window's handle.
#include <cstdint>

namespace snaprill {

constexpr int CaptureHotKeyId = 170;

// RegisterHotKey / UnregisterHotKey, bound to the window that receives WM_HOTKEY.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;
    virtual bool Register(int id, uint16_t modifiers, uint16_t virtualKey) = 0;
    virtual void Unregister(int id) = 0;
};

} // namespace snaprill
