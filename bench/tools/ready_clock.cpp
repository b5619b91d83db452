// bench_ready_clock.exe [seconds] [modifiers virtual-key]: the clock of the start-up figure. It
// plays the shell's notification area (a Shell_TrayWnd window) and prints the wall-clock moment of
// each sign that a started program is ready:
//   "NIM_ADD <unix ns> <window>"  an icon request reached the shell (NIM_MODIFY, NIM_DELETE alike)
//   "LOOP <unix ns>"              after that, the icon's window answered a message: the program is
//                                 in its message loop
//   "HELD <unix ns>"              then the capture combination (F8 unless given) was refused to this
//                                 process: the program holds it ("FREE <unix ns>" if not)
//   "TRACE <text>"                a start-up trace sent by an instrumented bench build
// Wine's shell32 hands each Shell_NotifyIconW request to the first Shell_TrayWnd as WM_COPYDATA
// (dwData is the NIM_ code, wParam the icon's window), so the moment is when the program's call
// reached the shell.
//
// Why the message loop: Windows has no call that asks whether a combination is registered; the
// only test is to try RegisterHotKey and give it straight back, and a try made while the program
// registers would take the combination from it. A program that answers a sent message is inside
// its message loop, which both the program and the minimal program enter only after adding the
// icon and registering the combination (nothing between dispatches sent messages), so one try
// made then can no longer get in the way, and it shows the combination held.
#include "BenchOutput.h"

#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

constexpr ULONG_PTR TraceCode = 0x54524143; // 'TRAC', see StartTrace.cpp
constexpr UINT WatchIconWindowMessage = WM_APP + 1;
constexpr int ProbeHotKeyId = 0xB001;

UINT watchedModifiers = 0;
UINT watchedKey = VK_F8;

const char* RequestName(ULONG_PTR code)
{
    switch (code) {
    case NIM_ADD: return "NIM_ADD";
    case NIM_MODIFY: return "NIM_MODIFY";
    case NIM_DELETE: return "NIM_DELETE";
    default: return "NIM_OTHER";
    }
}

// Runs once the shell's answer to the icon request is on its way back.
void WatchIconWindow(HWND iconWindow)
{
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(iconWindow, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &result)) {
        bench::Line("NOLOOP %lld", static_cast<long long>(bench::UnixNanoseconds()));
        return;
    }
    bench::Line("LOOP %lld", static_cast<long long>(bench::UnixNanoseconds()));
    const bool held = !::RegisterHotKey(nullptr, ProbeHotKeyId, watchedModifiers, watchedKey);
    if (!held)
        ::UnregisterHotKey(nullptr, ProbeHotKeyId);
    bench::Line("%s %lld", held ? "HELD" : "FREE", static_cast<long long>(bench::UnixNanoseconds()));
}

LRESULT CALLBACK ShellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_COPYDATA) {
        const int64_t arrived = bench::UnixNanoseconds();
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (copy->dwData == TraceCode) {
            const std::string text(static_cast<const char*>(copy->lpData), copy->cbData);
            bench::Line("TRACE %s", text.c_str());
            return TRUE;
        }
        bench::Line("%s %lld 0x%llx", RequestName(copy->dwData), static_cast<long long>(arrived),
                    static_cast<unsigned long long>(wParam));
        if (copy->dwData == NIM_ADD)
            ::PostMessageW(window, WatchIconWindowMessage, wParam, 0);
        return TRUE;
    }
    if (message == WatchIconWindowMessage) {
        WatchIconWindow(reinterpret_cast<HWND>(wParam));
        return 0;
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
    if (argc > 3) {
        watchedModifiers = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 0));
        watchedKey = static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0));
    }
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
