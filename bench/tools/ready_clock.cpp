// bench_ready_clock.exe [seconds] [modifiers virtual-key]: the clock of the start-up figure. It
// plays the shell's notification area (a Shell_TrayWnd window) and watches the capture combination
// (F8 unless given), and prints the wall-clock moment of each sign that a started program is ready:
//   "NIM_ADD <unix ns> <window>"    an icon request reached the shell (NIM_MODIFY, NIM_DELETE alike)
//   "HELD <unix ns> <last free ns>" after an NIM_ADD, the first moment the combination was refused
//   "NEVER <unix ns>"               the combination stayed free for 3 s after the NIM_ADD
//   "TRACE <text>"                  a start-up trace sent by an instrumented bench build
// Wine's shell32 hands each Shell_NotifyIconW request to the first Shell_TrayWnd as WM_COPYDATA
// (dwData is the NIM_ code), so the moment is when the program's call reached the shell.
//
// Windows has no call that asks whether a combination is registered; the only test is to try
// RegisterHotKey and give it straight back. While this tool holds it (one round trip to the
// server), the program's own registration would be refused, so it tries at most every
// PollInterval and only from the icon request on (both the program and the minimal program add
// their icon before they register). A run whose program lost that race shows as NEVER; the driver
// counts it and runs it again.
#include "BenchOutput.h"

#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

constexpr ULONG_PTR TraceCode = 0x54524143; // 'TRAC', see StartTrace.cpp
constexpr int ProbeHotKeyId = 0xB001;
constexpr int64_t PollIntervalNs = 500'000;
constexpr int64_t GiveUpNs = 3'000'000'000;

UINT watchedModifiers = 0;
UINT watchedKey = VK_F8;
HANDLE iconAdded = nullptr; // set on every NIM_ADD: the watch for the combination starts
CRITICAL_SECTION output;

void Print(const char* format, auto... values)
{
    ::EnterCriticalSection(&output);
    bench::Line(format, values...);
    ::LeaveCriticalSection(&output);
}

DWORD WINAPI WatchCombination(void*)
{
    for (;;) {
        ::WaitForSingleObject(iconAdded, INFINITE);
        const int64_t started = bench::UnixNanoseconds();
        int64_t lastFree = started;
        for (;;) {
            const int64_t now = bench::UnixNanoseconds();
            if (!::RegisterHotKey(nullptr, ProbeHotKeyId, watchedModifiers, watchedKey)) {
                Print("HELD %lld %lld", static_cast<long long>(now), static_cast<long long>(lastFree));
                break;
            }
            ::UnregisterHotKey(nullptr, ProbeHotKeyId);
            lastFree = now;
            if (now - started > GiveUpNs) {
                Print("NEVER %lld", static_cast<long long>(now));
                break;
            }
            while (bench::UnixNanoseconds() < now + PollIntervalNs)
                ::YieldProcessor(); // finer than Sleep(1) allows
        }
    }
}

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
        if (copy->dwData == TraceCode) {
            const std::string text(static_cast<const char*>(copy->lpData), copy->cbData);
            Print("TRACE %s", text.c_str());
            return TRUE;
        }
        Print("%s %lld 0x%llx", RequestName(copy->dwData), static_cast<long long>(arrived),
              static_cast<unsigned long long>(wParam));
        if (copy->dwData == NIM_ADD)
            ::SetEvent(iconAdded);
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
    if (argc > 3) {
        watchedModifiers = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 0));
        watchedKey = static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0));
    }
    ::InitializeCriticalSection(&output);
    iconAdded = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!iconAdded || !::CreateThread(nullptr, 0, WatchCombination, nullptr, 0, nullptr))
        return 3;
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
    Print("ready 0x%llx first=%d", reinterpret_cast<unsigned long long>(tray),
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
    Print("done");
    std::fflush(stdout);
    std::_Exit(0); // the watching thread waits for ever
}
