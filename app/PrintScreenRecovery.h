#pragma once
// Print Screen that Windows refuses while its own screen tool holds the key. The refusal is not the
// end of the run: the program watches Windows' switch, and once the user turns it off, the stored
// combination is registered again, without a restart. Turning the switch on again changes nothing
// until the next refusal.
#include "hotkeys/HotKeyService.h"
#include "hotkeys/PrintScreenRouting.h"
#include "settings/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace snaprill {

// The watch on Windows' switch, a one-shot timer and the user's notice, as the recovery uses them.
class PrintScreenSwitchPort {
public:
    virtual ~PrintScreenSwitchPort() = default;
    // From now on every change of the switch's value calls SwitchChanged, until StopWatchingSwitch.
    // False when the value cannot be watched.
    virtual bool WatchSwitch() = 0;
    virtual void StopWatchingSwitch() = 0;
    // One call of RetryDue after `milliseconds`; a later start replaces an earlier one.
    virtual void StartRetryTimer(unsigned milliseconds) = 0;
    virtual void StopRetryTimer() = 0;
    // What the user must be told, as the start tells it (the tray's balloon).
    virtual void Tell(const std::wstring& text) = 0;
};

// How long after the switch went off each further attempt waits: Windows' screen tool may give the
// key up a moment after the value is written.
inline constexpr unsigned PrintScreenRetryDelays[] = {250, 500, 1000, 2000};

// The main window's hotkey registration, passed on to `hotKeys`; every registration of the capture
// hotkey, at start and from the settings dialog, goes through it. A Print Screen combination that
// is refused while Windows' switch is on starts the watch; any later registration or release of the
// capture hotkey ends it, so the watch never registers over a combination the dialog chose.
class PrintScreenRecovery final : public HotKeyService {
public:
    // `iniFile` holds the stored combination, which is what a recovery registers.
    PrintScreenRecovery(HotKeyService& hotKeys, PrintScreenRouting& routing, const TIniFile& iniFile,
                        PrintScreenSwitchPort& port) noexcept
        : hotKeys_(hotKeys), routing_(routing), iniFile_(iniFile), port_(port)
    {
    }
    ~PrintScreenRecovery() override;
    PrintScreenRecovery(const PrintScreenRecovery&) = delete;
    PrintScreenRecovery& operator=(const PrintScreenRecovery&) = delete;

    bool Register(int id, uint16_t modifiers, uint16_t virtualKey) override;
    void Unregister(int id) override;

    // The switch's value changed (or may have).
    void SwitchChanged();
    // The retry timer is due.
    void RetryDue();

    // Whether a refused Print Screen waits for the switch.
    bool Waiting() const noexcept { return waiting_; }

private:
    void StartWaiting();
    void StopWaiting();
    void Attempt();

    HotKeyService& hotKeys_;
    PrintScreenRouting& routing_;
    const TIniFile& iniFile_;
    PrintScreenSwitchPort& port_;
    bool waiting_ = false;
    std::size_t retries_ = 0;
};

} // namespace snaprill
