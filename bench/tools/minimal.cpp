// bench_minimal.exe: the smallest resident Win32 program of ours, the reference for the start-up
// figure. It does what any resident tool must before it can serve the user - a hidden window, a
// notification-area icon, the capture combination (F8) registered - and then enters its message
// loop. The driver times it to the same signs of readiness as the program: the icon request has
// reached the shell and the combination is held.
//
// Built once more together with the program's resources: the same, with the program's manifest
// (common controls 6, DPI awareness), for the start-up breakdown. The program imports no DLL beyond
// those the minimal program loads anyway (advapi32 and gdi32 come with shell32 and user32).
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr UINT IconCallbackMessage = WM_APP + 1;
constexpr int CaptureHotKeyId = 170;

LRESULT CALLBACK MinimalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = MinimalProc,
        .hInstance = instance,
        .lpszClassName = L"BenchMinimal",
    };
    if (!::RegisterClassExW(&windowClass))
        return 1;
    const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"bench-minimal", WS_POPUP, 0, 0, 1, 1,
                                          nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    NOTIFYICONDATAW icon{
        .cbSize = sizeof(NOTIFYICONDATAW),
        .hWnd = window,
        .uID = 1,
        .uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP,
        .uCallbackMessage = IconCallbackMessage,
        .hIcon = ::LoadIconW(nullptr, IDI_APPLICATION),
        .szTip = L"bench-minimal",
    };
    ::Shell_NotifyIconW(NIM_ADD, &icon);
    ::RegisterHotKey(window, CaptureHotKeyId, 0, VK_F8);

    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::UnregisterHotKey(window, CaptureHotKeyId);
    ::Shell_NotifyIconW(NIM_DELETE, &icon);
    return 0;
}
