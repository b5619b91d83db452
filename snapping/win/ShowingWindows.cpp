#include "snapping/win/ShowingWindows.h"

#include <utility>

namespace snaprill::win {

void ShowingWindows::Showing(HWND window, std::optional<Rect> area)
{
    window_ = window;
    snapping_ = area.has_value();
    toRecord_ = area;
}

void ShowingWindows::Painted()
{
    if (toRecord_)
        ::SetTimer(window_, RecordTimer, USER_TIMER_MINIMUM, nullptr);
}

bool ShowingWindows::TimerFired(UINT_PTR timer)
{
    if (timer != RecordTimer)
        return false;
    ::KillTimer(window_, RecordTimer);
    return RecordNow();
}

bool ShowingWindows::RecordNow()
{
    if (!toRecord_)
        return false;
    ::KillTimer(window_, RecordTimer);
    if (!::IsWindowVisible(window_))
        return false;
    windows_.Take(*std::exchange(toRecord_, std::nullopt), window_);
    return true;
}

void ShowingWindows::Hidden() noexcept
{
    if (window_)
        ::KillTimer(window_, RecordTimer);
    toRecord_.reset();
    windows_.Clear();
}

} // namespace snaprill::win
