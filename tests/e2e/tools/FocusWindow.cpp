// A small visible window of another process: the harness gives it the X focus so that key presses
// reach Wine "in another program", and it logs what arrives so tests can see where a key went.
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
    win::UniqueGdiObject brush(::CreateSolidBrush(FocusColour));
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = FocusProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(brush.get()),
        .lpszClassName = FocusClass,
    };
    if (!::RegisterClassExW(&windowClass))
        return Failed;
    // A popup without a frame keeps the client area, and so the colour, exactly where asked.
    win::UniqueWindow window(::CreateWindowExW(0, FocusClass, FocusTitle, WS_POPUP | WS_VISIBLE, x, y, width,
                                               height, nullptr, nullptr, windowClass.hInstance, nullptr));
    if (!window)
        return Failed;
    ::UpdateWindow(window.get());
    Print(L"ready " + Hex(window.get()));
    RunMessageLoop(seconds);
    Print(L"done");
    return Ok;
}

} // namespace probe
