#include "app/CaptureHotKey.h"

#include "common/WideText.h"
#include "hotkeys/HotKeyMessages.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CaptureModeSetting.h"

namespace snaprill {

std::optional<std::wstring> RegisterCaptureHotKey(const TIniFile& iniFile, HotKeyService& hotKeys,
                                                  PrintScreenRouting& printScreen)
{
    const std::wstring text = ReadCaptureMode(iniFile);
    uint16_t key = 0;
    uint16_t modifiers = 0;
    if (!ParseHotKey(NarrowHotKeyText(text), key, modifiers))
        return std::nullopt;
    const bool registered = hotKeys.Register(CaptureHotKeyId, modifiers, key);
    // Windows may refuse Print Screen outright while its screen tool holds the key: then the switch
    // is what the user needs to hear about, not a clash with another program.
    if (PrintScreenGoesElsewhere(key, printScreen))
        return std::wstring(PrintScreenTakenBySystemMessage);
    if (!registered)
        return RegistrationFailedAtStartText(text);
    return std::nullopt;
}

void UnregisterCaptureHotKey(HotKeyService& hotKeys)
{
    hotKeys.Unregister(CaptureHotKeyId);
}

} // namespace snaprill
