#pragma once
// The Win32 side of PrintScreenRecovery: the watch on Windows' switch (HKEY_CURRENT_USER "Control
// Panel\Keyboard"), the retry timer and the messages they bring, on a message-only window of their
// own that exists only from the first refusal on. Nothing runs while the switch does not change.
#include "app/PrintScreenRecovery.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/RegistryWatch.h"
#include "platform/win/Window.h"

#include <functional>
#include <string>

namespace snaprill::win {

// Where the switch lives; a test may watch a key of its own.
struct PrintScreenSwitchKey {
    HKEY root = HKEY_CURRENT_USER;
    const wchar_t* path = KeyboardSettingsPath;
};

class PrintScreenSwitchWatch final : private Window, private PrintScreenSwitchPort {
public:
    using Notice = std::function<void(const std::wstring&)>;

    // `windowHotKeys` registers on the main window; `tell` shows what the user must hear (the tray's
    // balloon). All must outlive the watch.
    PrintScreenSwitchWatch(HotKeyService& windowHotKeys, const TIniFile& iniFile, Notice tell,
                           PrintScreenSwitchKey switchKey = PrintScreenSwitchKey{});
    ~PrintScreenSwitchWatch() override;

    // The registration every caller uses for the capture hotkey.
    HotKeyService& HotKeys() noexcept { return recovery_; }
    bool Waiting() const noexcept { return recovery_.Waiting(); }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // PrintScreenSwitchPort
    bool WatchSwitch() override;
    void StopWatchingSwitch() override { registryWatch_.Stop(); }
    void StartRetryTimer(unsigned milliseconds) override;
    void StopRetryTimer() override;
    void Tell(const std::wstring& text) override { tell_(text); }

    Notice tell_;
    PrintScreenSwitchKey switchKey_;
    Win32PrintScreenRouting routing_;
    RegistryKeyWatch registryWatch_;
    PrintScreenRecovery recovery_;
};

} // namespace snaprill::win
