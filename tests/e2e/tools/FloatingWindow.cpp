// A topmost window of another process that never takes the activation: it comes up above the
// overlay without making it lose the activation, and logs the mouse messages that reach it, so
// that a test can see where a button release went.
#include "Commands.h"

namespace probe {
namespace {

constexpr wchar_t FloatingClass[] = L"ProbeFloating";
constexpr COLORREF FloatingColour = RGB(0xc0, 0x40, 0x80);

std::wstring MouseLine(const wchar_t* what, LPARAM lparam)
{
    return std::wstring(what) + L" " + std::to_wstring(static_cast<short>(LOWORD(lparam))) + L" " +
           std::to_wstring(static_cast<short>(HIWORD(lparam)));
}

LRESULT CALLBACK FloatingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        switch (message) {
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_LBUTTONDOWN: Print(MouseLine(L"lbuttondown", lparam)); return 0;
        case WM_LBUTTONUP: Print(MouseLine(L"lbuttonup", lparam)); return 0;
        case WM_RBUTTONUP: Print(MouseLine(L"rbuttonup", lparam)); return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

// floating-window <x> <y> <width> <height> [seconds]: seconds 0 (the default) means until ended.
int FloatingWindowCommand(const Args& args)
{
    const auto x = static_cast<int>(ParseNumber(Arg(args, 0, L"x")));
    const auto y = static_cast<int>(ParseNumber(Arg(args, 1, L"y")));
    const auto width = static_cast<int>(ParseNumber(Arg(args, 2, L"width")));
    const auto height = static_cast<int>(ParseNumber(Arg(args, 3, L"height")));
    const auto seconds = args.size() > 4 ? ParseNumber(args[4]) : 0;
    win::UniqueGdiObject brush(::CreateSolidBrush(FloatingColour));
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = FloatingProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(brush.get()),
        .lpszClassName = FloatingClass,
    };
    if (!::RegisterClassExW(&windowClass))
        return Failed;
    win::UniqueWindow window(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, FloatingClass,
                                               L"probe-floating", WS_POPUP, x, y, width, height, nullptr, nullptr,
                                               windowClass.hInstance, nullptr));
    if (!window)
        return Failed;
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(window.get());
    Print(L"ready " + Hex(window.get()));
    RunMessageLoop(seconds);
    Print(L"done");
    return Ok;
}

} // namespace probe
