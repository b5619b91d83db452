#include "platform/win/RegistryWatch.h"

namespace snaprill::win {

bool RegistryKeyWatch::Start(HKEY root, const wchar_t* path, HWND window, UINT message) noexcept
{
    Stop();
    window_ = window;
    message_ = message;
    if (::RegOpenKeyExW(root, path, 0, KEY_NOTIFY, key_.put()) != ERROR_SUCCESS)
        return false;
    changed_.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (changed_ && stop_ && Renew()) {
        // A small stack: the thread only waits and posts.
        thread_.reset(::CreateThread(nullptr, 64 * 1024, &Wait, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    }
    if (!thread_) {
        Stop();
        return false;
    }
    return true;
}

bool RegistryKeyWatch::Renew() noexcept
{
    return key_ && changed_ &&
           ::RegNotifyChangeKeyValue(key_.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed_.get(), TRUE) ==
               ERROR_SUCCESS;
}

void RegistryKeyWatch::Stop() noexcept
{
    if (thread_) {
        ::SetEvent(stop_.get());
        ::WaitForSingleObject(thread_.get(), INFINITE); // it never blocks on this thread
        thread_.reset();
    }
    key_.reset(); // closing the key signals the event, which nobody waits on any more
    changed_.reset();
    stop_.reset();
}

DWORD WINAPI RegistryKeyWatch::Wait(void* context) noexcept
{
    const auto* watch = static_cast<const RegistryKeyWatch*>(context);
    const HANDLE events[] = {watch->stop_.get(), watch->changed_.get()};
    // The stop comes first, so a change at the same moment as the stop posts nothing.
    while (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        ::PostMessageW(watch->window_, watch->message_, 0, 0);
    return 0;
}

} // namespace snaprill::win
