// bench_bare_overlay.exe [virtual-key [virtual]]: the reference for the hotkey-to-paint figure. On
// F8, or on the key given (a registered hotkey, as the program's; another key lets it run beside
// the program), it does the least any frozen-screen overlay must: one full-screen BitBlt of the
// screen into a bitmap, a topmost full-screen window brought to the front, and a WM_PAINT that
// blits the bitmap into it. With "virtual" the screen is the whole virtual screen (every monitor).
// Escape (or the driver's WM_APP) hides it again.
#include "platform/win/Handles.h"

#include <windows.h>

#include <cwchar>

namespace {

constexpr int HotKeyId = 1;
constexpr UINT HideMessage = WM_APP;

// The frozen screen: a bitmap in the display's format, selected into a memory DC.
struct Frozen {
    snaprill::win::UniqueBitmap bitmap;
    snaprill::win::UniqueMemoryDc dc;
    HGDIOBJ replaced = nullptr;
    bool virtualScreen = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    void Grab()
    {
        Release();
        left = virtualScreen ? ::GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
        top = virtualScreen ? ::GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
        width = ::GetSystemMetrics(virtualScreen ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
        height = ::GetSystemMetrics(virtualScreen ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
        const snaprill::win::WindowDc screen(nullptr);
        dc.reset(::CreateCompatibleDC(screen.get()));
        bitmap.reset(::CreateCompatibleBitmap(screen.get(), width, height));
        replaced = ::SelectObject(dc.get(), bitmap.get());
        ::BitBlt(dc.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY);
    }
    void Release() noexcept
    {
        if (dc && replaced)
            ::SelectObject(dc.get(), replaced);
        replaced = nullptr;
        dc.reset();
        bitmap.reset();
    }
};

Frozen frozen;

void Hide(HWND window)
{
    ::ShowWindow(window, SW_HIDE);
    frozen.Release();
}

LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    case WM_HOTKEY:
        if (!::IsWindowVisible(window)) {
            frozen.Grab();
            ::SetWindowPos(window, nullptr, frozen.left, frozen.top, frozen.width, frozen.height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::InvalidateRect(window, nullptr, FALSE);
            ::ShowWindow(window, SW_SHOW);
        }
        ::SetForegroundWindow(window);
        return 0;
    case WM_PAINT: {
        const snaprill::win::PaintDc paint(window);
        const RECT& area = paint.area();
        if (frozen.dc)
            ::BitBlt(paint.get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
                     frozen.dc.get(), area.left, area.top, SRCCOPY);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            Hide(window);
        return 0;
    case HideMessage:
        Hide(window);
        return 0;
    case WM_DESTROY:
        ::UnregisterHotKey(window, HotKeyId);
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    wchar_t* rest = commandLine;
    const UINT key = commandLine && *commandLine ? static_cast<UINT>(std::wcstoul(commandLine, &rest, 0)) : VK_F8;
    frozen.virtualScreen = rest && std::wcsstr(rest, L"virtual") != nullptr;
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = OverlayProc,
        .hInstance = instance,
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .lpszClassName = L"BenchBareOverlay",
    };
    if (!::RegisterClassExW(&windowClass))
        return 1;
    const HWND window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName,
                                          L"bench-bare-overlay", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          instance, nullptr);
    if (!window || !::RegisterHotKey(window, HotKeyId, 0, key))
        return 1;
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    frozen.Release();
    return 0;
}
