#include "app/CaptureHotKey.h"

#include "common/WideText.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CaptureModeSetting.h"

namespace snaprill {

void RegisterCaptureHotKey(const TIniFile& iniFile, HotKeyService& hotKeys)
{
    uint16_t key = 0;
    uint16_t modifiers = 0;
    if (ParseHotKey(NarrowHotKeyText(ReadCaptureMode(iniFile)), key, modifiers))
        hotKeys.Register(CaptureHotKeyId, modifiers, key);
}

void UnregisterCaptureHotKey(HotKeyService& hotKeys)
{
    hotKeys.Unregister(CaptureHotKeyId);
}

} // namespace snaprill
