#include "app/win/PrintScreenSwitchWatch.h"

namespace snaprill::win {
namespace {

constexpr UINT SwitchChangedMessage = WM_APP + 1;
constexpr UINT_PTR RetryTimerId = 1;

} // namespace

PrintScreenSwitchWatch::PrintScreenSwitchWatch(HotKeyService& windowHotKeys, const TIniFile& iniFile, Notice tell,
                                               PrintScreenSwitchKey switchKey)
    : tell_(std::move(tell)), switchKey_(switchKey), recovery_(windowHotKeys, routing_, iniFile, *this)
{
}

PrintScreenSwitchWatch::~PrintScreenSwitchWatch()
{
    registryWatch_.Stop(); // no message is posted to the window once it is gone
    DestroyHandle();
}

bool PrintScreenSwitchWatch::WatchSwitch()
{
    if (!Handle()) {
        try {
            CreateHandle(WindowSpec{.className = L"SnaprillPrintScreenWatch", .parentOrOwner = HWND_MESSAGE});
        } catch (...) {
            return false; // no watch: the refusal was told, and the next start tries again
        }
    }
    return registryWatch_.Start(switchKey_.root, switchKey_.path, Handle(), SwitchChangedMessage);
}

void PrintScreenSwitchWatch::StartRetryTimer(unsigned milliseconds)
{
    ::SetTimer(Handle(), RetryTimerId, milliseconds, nullptr);
}

void PrintScreenSwitchWatch::StopRetryTimer()
{
    if (Handle())
        ::KillTimer(Handle(), RetryTimerId);
}

LRESULT PrintScreenSwitchWatch::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SwitchChangedMessage:
        // Asked for again before the value is read: a change after the reading brings a message.
        if (registryWatch_.Running())
            registryWatch_.Renew();
        recovery_.SwitchChanged();
        return 0;
    case WM_TIMER:
        if (wParam == RetryTimerId) {
            recovery_.RetryDue();
            return 0;
        }
        return DefaultHandling(message, wParam, lParam);
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

} // namespace snaprill::win
