#include "app/PrintScreenRecovery.h"

#include "common/WideText.h"
#include "hotkeys/HotKeyMessages.h"
#include "hotkeys/HotKey_Unit.h"
#include "settings/CaptureModeSetting.h"

#include <iterator>

namespace snaprill {

PrintScreenRecovery::~PrintScreenRecovery()
{
    StopWaiting();
}

bool PrintScreenRecovery::Register(int id, uint16_t modifiers, uint16_t virtualKey)
{
    const bool registered = hotKeys_.Register(id, modifiers, virtualKey);
    if (id != CaptureHotKeyId)
        return registered;
    if (registered || virtualKey != VirtualKeyPrintScreen) {
        StopWaiting();
        return registered;
    }
    // The watch starts before the switch is read, so a change right after the reading is not missed.
    StartWaiting();
    if (waiting_ && !routing_.SystemToolTakesPrintScreen())
        StopWaiting(); // refused for another reason: another program holds the combination
    return registered;
}

void PrintScreenRecovery::Unregister(int id)
{
    hotKeys_.Unregister(id);
    if (id == CaptureHotKeyId)
        StopWaiting();
}

void PrintScreenRecovery::SwitchChanged()
{
    if (!waiting_)
        return;
    if (routing_.SystemToolTakesPrintScreen()) {
        // On again before the key came back: tries end until the next change.
        port_.StopRetryTimer();
        retries_ = 0;
        return;
    }
    retries_ = 0;
    Attempt();
}

void PrintScreenRecovery::RetryDue()
{
    port_.StopRetryTimer();
    if (waiting_ && !routing_.SystemToolTakesPrintScreen())
        Attempt();
}

void PrintScreenRecovery::StartWaiting()
{
    retries_ = 0;
    if (!waiting_)
        waiting_ = port_.WatchSwitch();
}

void PrintScreenRecovery::StopWaiting()
{
    retries_ = 0;
    if (!waiting_)
        return;
    waiting_ = false;
    port_.StopRetryTimer();
    port_.StopWatchingSwitch();
}

void PrintScreenRecovery::Attempt()
{
    // What the file names now: the combination in force is the stored one, and only a Print Screen
    // combination was ever waited for.
    const std::wstring text = ReadCaptureMode(iniFile_);
    uint16_t key = 0;
    uint16_t modifiers = 0;
    if (!ParseHotKey(NarrowHotKeyText(text), key, modifiers) || key != VirtualKeyPrintScreen) {
        StopWaiting();
        return;
    }
    if (hotKeys_.Register(CaptureHotKeyId, modifiers, key)) {
        StopWaiting();
        return;
    }
    if (retries_ < std::size(PrintScreenRetryDelays)) {
        port_.StartRetryTimer(PrintScreenRetryDelays[retries_++]);
        return;
    }
    // The switch is off and the key is still refused: someone else holds it.
    StopWaiting();
    port_.Tell(RegistrationFailedAtStartText(text));
}

} // namespace snaprill
