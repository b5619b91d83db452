#pragma once
// Tells a window when a value directly under a registry key is set or deleted, without polling: the
// system signals an event (RegNotifyChangeKeyValue), and a thread of the watch's own, blocked on
// that event until then, posts a message. Nothing runs while nothing changes. (A wait of the
// thread pool would do the same on Windows, but Wine's pool thread wakes every few seconds.)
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
    // Ends the watch and its thread; once it returns, no message is posted any more.
    void Stop() noexcept;
    bool Running() const noexcept { return static_cast<bool>(thread_); }

private:
    static DWORD WINAPI Wait(void* context) noexcept;

    UniqueKey key_;
    UniqueKernelHandle changed_; // auto-reset: signalled by the system at a change
    UniqueKernelHandle stop_;    // manual-reset: ends the thread
    UniqueKernelHandle thread_;
    HWND window_ = nullptr;
    UINT message_ = 0;
};

} // namespace snaprill::win
