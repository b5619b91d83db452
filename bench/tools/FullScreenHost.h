#pragma once
// The full-screen windows of the in-process drawing benchmarks and the message pump between runs.
#include <windows.h>

namespace bench {

// A topmost tool window covering `area` (the primary screen unless asked), of its own class.
inline HWND CreateFullScreen(const wchar_t* className, WNDPROC procedure, DWORD style,
                             RECT area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)})
{
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = procedure,
        .hInstance = ::GetModuleHandleW(nullptr),
        .lpszClassName = className,
    };
    ::RegisterClassExW(&windowClass);
    return ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, className, L"", WS_POPUP | style, area.left, area.top,
                             area.right - area.left, area.bottom - area.top, nullptr, nullptr, windowClass.hInstance,
                             nullptr);
}

// A host that leaves its whole area to a child control.
inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

inline void PumpPending()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
}

} // namespace bench
