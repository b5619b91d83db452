// What a Wine process sees of the display: its monitors, the screen metrics, and how a running
// process learns of a mode change (WM_DISPLAYCHANGE and the metrics it reads afterwards).
#include "Commands.h"

namespace probe {
namespace {

constexpr wchar_t WatchClass[] = L"ProbeDisplayWatch";

std::wstring ScreenMetrics()
{
    return std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L" " + std::to_wstring(::GetSystemMetrics(SM_CYSCREEN));
}

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, RECT*, LPARAM) noexcept
{
    try {
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(monitor, &info))
            Print(RectText(info.rcMonitor) + L"\t" + ((info.dwFlags & MONITORINFOF_PRIMARY) ? L"primary" : L"other") +
                  L"\t" + Escaped(info.szDevice));
    } catch (...) {
    }
    return TRUE;
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        if (message == WM_DISPLAYCHANGE) {
            Print(L"displaychange " + std::to_wstring(wparam) + L" " + std::to_wstring(LOWORD(lparam)) + L" " +
                  std::to_wstring(HIWORD(lparam)) + L" metrics " + ScreenMetrics());
            return 0;
        }
        if (message == WM_DESTROY) {
            ::PostQuitMessage(0);
            return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

// monitors: one line per monitor, "left top right bottom<TAB>primary|other<TAB>device".
int MonitorsCommand(const Args&)
{
    return ::EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, 0) ? Ok : Failed;
}

// screen: SM_CXSCREEN SM_CYSCREEN, then the virtual screen's left top width height, then SM_CMONITORS.
int ScreenCommand(const Args&)
{
    Print(ScreenMetrics() + L" " + std::to_wstring(::GetSystemMetrics(SM_XVIRTUALSCREEN)) + L" " +
          std::to_wstring(::GetSystemMetrics(SM_YVIRTUALSCREEN)) + L" " +
          std::to_wstring(::GetSystemMetrics(SM_CXVIRTUALSCREEN)) + L" " +
          std::to_wstring(::GetSystemMetrics(SM_CYVIRTUALSCREEN)) + L" " +
          std::to_wstring(::GetSystemMetrics(SM_CMONITORS)));
    return Ok;
}

// set-mode <width> <height>: changes the primary display's mode the Windows way
// (ChangeDisplaySettingsExW), which tells every top-level window with WM_DISPLAYCHANGE.
int SetModeCommand(const Args& args)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = static_cast<DWORD>(ParseNumber(Arg(args, 0, L"width")));
    mode.dmPelsHeight = static_cast<DWORD>(ParseNumber(Arg(args, 1, L"height")));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ::ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        Print(L"refused " + std::to_wstring(result));
        return No;
    }
    Print(L"changed " + ScreenMetrics());
    return Ok;
}

// display-watch [seconds]: a hidden top-level window of a process that keeps running across a mode
// change. Prints "ready <hwnd> <cx> <cy>", "displaychange <bpp> <w> <h> metrics <cx> <cy>" for
// each WM_DISPLAYCHANGE, and "metrics <cx> <cy>" whenever the screen metrics it reads change
// (polled, so a change that comes without the message shows too).
int DisplayWatchCommand(const Args& args)
{
    const auto seconds = args.size() > 0 ? ParseNumber(args[0]) : 0;
    // Top-level, so that the broadcast reaches it; never shown.
    const win::UniqueWindow window = HiddenWindow(WatchClass, WatchProc, WS_EX_TOOLWINDOW, L"probe-display-watch");
    if (!window)
        return Failed;
    std::wstring seen = ScreenMetrics();
    Print(L"ready " + Hex(window.get()) + L" " + seen);
    const UINT_PTR poll = ::SetTimer(nullptr, 0, 100, nullptr);
    const ULONGLONG end = seconds > 0 ? ::GetTickCount64() + seconds * 1000 : 0;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr && message.wParam == poll) {
            if (const std::wstring now = ScreenMetrics(); now != seen) {
                seen = now;
                Print(L"metrics " + now);
            }
            if (end && ::GetTickCount64() >= end)
                break;
            continue;
        }
        ::DispatchMessageW(&message);
    }
    ::KillTimer(nullptr, poll);
    Print(L"done");
    return Ok;
}

} // namespace probe
