#include "platform/win/RegistryWatch.h"

namespace snaprill::win {

bool RegistryKeyWatch::Start(HKEY root, const wchar_t* path, HWND window, UINT message) noexcept
{
    Stop();
    window_ = window;
    message_ = message;
    if (::RegOpenKeyExW(root, path, 0, KEY_NOTIFY, key_.put()) != ERROR_SUCCESS)
        return false;
    // Auto-reset: the pool's wait takes the signal, and the event waits for the next one.
    event_.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event_ || !Renew()) {
        Stop();
        return false;
    }
    // Run on the wait thread itself: the callback only posts a message.
    if (!::RegisterWaitForSingleObject(wait_.put(), event_.get(), &Signalled, this, INFINITE,
                                       WT_EXECUTEINWAITTHREAD)) {
        wait_.release(); // nothing was registered
        Stop();
        return false;
    }
    return true;
}

bool RegistryKeyWatch::Renew() noexcept
{
    return key_ && event_ &&
           ::RegNotifyChangeKeyValue(key_.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, event_.get(), TRUE) ==
               ERROR_SUCCESS;
}

void RegistryKeyWatch::Stop() noexcept
{
    wait_.reset();
    key_.reset();
    event_.reset();
}

void CALLBACK RegistryKeyWatch::Signalled(void* context, BOOLEAN) noexcept
{
    const auto* watch = static_cast<const RegistryKeyWatch*>(context);
    ::PostMessageW(watch->window_, watch->message_, 0, 0);
}

} // namespace snaprill::win
