// Small visible windows of another process. The focus window: the harness gives it the X focus so
// that key presses reach Wine "in another program", and it logs what arrives so tests can see where
// a key went. The floating window: topmost and never activated, it comes up above the overlay
// without making it lose the activation, and logs the mouse messages that reach it, so that a test
// can see where a button release went.
#include "Commands.h"

namespace probe {
namespace {

constexpr wchar_t FocusClass[] = L"ProbeFocus";
constexpr wchar_t FocusTitle[] = L"probe-focus";
// A solid colour that is easy to find in a screenshot.
constexpr COLORREF FocusColour = RGB(0x20, 0xa0, 0x60);

std::wstring KeyLine(const wchar_t* what, WPARAM wparam, LPARAM lparam)
{
    return std::wstring(what) + L" " + std::to_wstring(wparam) + L" " +
           Hex(static_cast<unsigned long long>(static_cast<ULONG_PTR>(lparam) & 0xffffffffu));
}

LRESULT CALLBACK FocusProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        switch (message) {
        case WM_KEYDOWN: Print(KeyLine(L"keydown", wparam, lparam)); return 0;
        case WM_KEYUP: Print(KeyLine(L"keyup", wparam, lparam)); return 0;
        case WM_SYSKEYDOWN: Print(KeyLine(L"syskeydown", wparam, lparam)); break;
        case WM_SYSKEYUP: Print(KeyLine(L"syskeyup", wparam, lparam)); break;
        case WM_CHAR: Print(L"char " + std::to_wstring(wparam)); return 0;
        case WM_SETFOCUS: Print(L"focus"); break;
        case WM_KILLFOCUS: Print(L"unfocus"); break;
        case WM_ACTIVATE: Print(L"activate " + std::to_wstring(LOWORD(wparam))); break;
        case WM_LBUTTONDOWN:
            Print(L"lbuttondown " + std::to_wstring(static_cast<short>(LOWORD(lparam))) + L" " +
                  std::to_wstring(static_cast<short>(HIWORD(lparam))));
            return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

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

struct ColouredWindow {
    const wchar_t* className;
    const wchar_t* title;
    WNDPROC procedure;
    COLORREF colour;
    DWORD style;
    DWORD exStyle;
    int showCommand;
    RECT bounds;
};

// Shows a frameless window of one colour, prints "ready <handle>", runs its messages for `seconds`
// (0: until ended) and prints "done".
int RunColouredWindow(const ColouredWindow& spec, unsigned long long seconds)
{
    win::UniqueGdiObject brush(::CreateSolidBrush(spec.colour));
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = spec.procedure,
        .hInstance = ::GetModuleHandleW(nullptr),
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(brush.get()),
        .lpszClassName = spec.className,
    };
    if (!::RegisterClassExW(&windowClass))
        return Failed;
    // A popup without a frame keeps the client area, and so the colour, exactly where asked.
    const RECT& r = spec.bounds;
    win::UniqueWindow window(::CreateWindowExW(spec.exStyle, spec.className, spec.title, spec.style, r.left, r.top,
                                               r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                               windowClass.hInstance, nullptr));
    if (!window)
        return Failed;
    ::ShowWindow(window.get(), spec.showCommand);
    ::UpdateWindow(window.get());
    Print(L"ready " + Hex(window.get()));
    RunMessageLoop(seconds);
    Print(L"done");
    return Ok;
}

} // namespace

// focus-window [seconds [x y width height]]: seconds 0 means until ended.
int FocusWindowCommand(const Args& args)
{
    const auto seconds = args.size() > 0 ? ParseNumber(args[0]) : 0;
    int width = 200, height = 100;
    int x = ::GetSystemMetrics(SM_CXSCREEN) - width - 20;
    int y = ::GetSystemMetrics(SM_CYSCREEN) - height - 20;
    if (args.size() >= 5) {
        x = static_cast<int>(ParseNumber(args[1]));
        y = static_cast<int>(ParseNumber(args[2]));
        width = static_cast<int>(ParseNumber(args[3]));
        height = static_cast<int>(ParseNumber(args[4]));
    }
    return RunColouredWindow({.className = FocusClass, .title = FocusTitle, .procedure = FocusProc,
                              .colour = FocusColour, .style = WS_POPUP | WS_VISIBLE, .showCommand = SW_SHOW, .bounds = {x, y, x + width, y + height}},
                             seconds);
}

// floating-window <x> <y> <width> <height> [seconds]: seconds 0 (the default) means until ended.
int FloatingWindowCommand(const Args& args)
{
    const auto x = static_cast<int>(ParseNumber(Arg(args, 0, L"x")));
    const auto y = static_cast<int>(ParseNumber(Arg(args, 1, L"y")));
    const auto width = static_cast<int>(ParseNumber(Arg(args, 2, L"width")));
    const auto height = static_cast<int>(ParseNumber(Arg(args, 3, L"height")));
    const auto seconds = args.size() > 4 ? ParseNumber(args[4]) : 0;
    return RunColouredWindow({.className = FloatingClass, .title = L"probe-floating", .procedure = FloatingProc,
                              .colour = FloatingColour, .style = WS_POPUP,
                              .exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                              .showCommand = SW_SHOWNOACTIVATE, .bounds = {x, y, x + width, y + height}},
                             seconds);
}

} // namespace probe
