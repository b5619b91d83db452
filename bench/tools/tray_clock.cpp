// bench_tray_clock.exe [seconds]: plays the shell's notification area (a Shell_TrayWnd window) and
// prints, for each icon request that reaches it, the wall-clock moment it arrived:
//   "NIM_ADD <unix ns> <window>"
// Wine's shell32 hands each Shell_NotifyIconW request to the first Shell_TrayWnd as WM_COPYDATA
// (dwData is the NIM_ code), so the moment is when the requesting program's call reached the shell.
#include "BenchOutput.h"

#include <shellapi.h>

namespace {

const char* RequestName(ULONG_PTR code)
{
    switch (code) {
    case NIM_ADD: return "NIM_ADD";
    case NIM_MODIFY: return "NIM_MODIFY";
    case NIM_DELETE: return "NIM_DELETE";
    default: return "NIM_OTHER";
    }
}

LRESULT CALLBACK ShellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_COPYDATA) {
        const int64_t arrived = bench::UnixNanoseconds();
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        bench::Line("%s %lld 0x%llx", RequestName(copy->dwData), static_cast<long long>(arrived),
                    static_cast<unsigned long long>(wParam));
        return TRUE;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(_wtoi(argv[1])) : 0;
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = ShellProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .lpszClassName = L"Shell_TrayWnd",
    };
    if (!::RegisterClassExW(&windowClass))
        return 3;
    const HWND tray = ::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!tray)
        return 3;
    // The newest window of the class is first in the z-order, so shell32 finds this one first.
    bench::Line("ready 0x%llx first=%d", reinterpret_cast<unsigned long long>(tray),
                ::FindWindowW(L"Shell_TrayWnd", nullptr) == tray ? 1 : 0);
    if (seconds > 0)
        ::SetTimer(tray, 1, seconds * 1000, nullptr);
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER)
            break;
        ::DispatchMessageW(&message);
    }
    ::DestroyWindow(tray);
    bench::Line("done");
    return 0;
}
