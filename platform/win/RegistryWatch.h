#pragma once
// Tells a window when a value directly under a registry key is set or deleted, without polling: the
// system signals an event (RegNotifyChangeKeyValue), a wait of the thread pool's posts a message.
// Nothing runs while nothing changes.
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

class RegistryKeyWatch {
public:
    RegistryKeyWatch() = default;
    RegistryKeyWatch(const RegistryKeyWatch&) = delete;
    RegistryKeyWatch& operator=(const RegistryKeyWatch&) = delete;
    ~RegistryKeyWatch() { Stop(); }

    // Starts watching `path` under `root` (opened with notification rights only). The next change
    // posts `message` to `window` once; Renew, on the thread that started the watch (the system binds
    // the notification to it), asks for the one after. False, with nothing running, when the key
    // cannot be opened or watched.
    bool Start(HKEY root, const wchar_t* path, HWND window, UINT message) noexcept;
    // To be called on each message before the value is read, so that no change after the reading
    // goes unnoticed.
    bool Renew() noexcept;
    // Ends the watch; once it returns, no message is posted any more.
    void Stop() noexcept;
    bool Running() const noexcept { return static_cast<bool>(wait_); }

private:
    static void CALLBACK Signalled(void* context, BOOLEAN timedOut) noexcept;

    // Declared so that the wait goes first, then the key (whose closing signals the event), then the event.
    UniqueKernelHandle event_;
    UniqueKey key_;
    UniqueWait wait_;
    HWND window_ = nullptr;
    UINT message_ = 0;
};

} // namespace snaprill::win
