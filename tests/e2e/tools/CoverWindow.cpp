// A window of another process that changes the real screen under a full-screen topmost window
// without taking the activation from it: a topmost tool window shown with SW_SHOWNOACTIVATE. It logs
// a left release that reaches it, so that a test can see where a release went.
#include "Commands.h"

namespace probe {
namespace {

constexpr wchar_t CoverClass[] = L"ProbeCover";
constexpr wchar_t CoverTitle[] = L"probe-cover";
// A solid colour found nowhere else on the test screen.
constexpr COLORREF CoverColour = RGB(0xc0, 0x30, 0xa0);

LRESULT CALLBACK CoverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        switch (message) {
        case WM_ACTIVATE: Print(L"activate " + std::to_wstring(LOWORD(wparam))); break;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_LBUTTONUP:
            Print(L"lbuttonup " + std::to_wstring(static_cast<short>(LOWORD(lparam))) + L" " +
                  std::to_wstring(static_cast<short>(HIWORD(lparam))));
            return 0;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

// cover-window <x> <y> <width> <height> [seconds]: seconds 0 means until ended.
int CoverWindowCommand(const Args& args)
{
    const int x = static_cast<int>(ParseNumber(Arg(args, 0, L"x")));
    const int y = static_cast<int>(ParseNumber(Arg(args, 1, L"y")));
    const int width = static_cast<int>(ParseNumber(Arg(args, 2, L"width")));
    const int height = static_cast<int>(ParseNumber(Arg(args, 3, L"height")));
    const auto seconds = args.size() > 4 ? ParseNumber(args[4]) : 0;
    win::UniqueGdiObject brush(::CreateSolidBrush(CoverColour));
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = CoverProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(brush.get()),
        .lpszClassName = CoverClass,
    };
    if (!::RegisterClassExW(&windowClass))
        return Failed;
    win::UniqueWindow window(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CoverClass,
                                               CoverTitle, WS_POPUP, x, y, width, height, nullptr, nullptr,
                                               windowClass.hInstance, nullptr));
    if (!window)
        return Failed;
    ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(window.get());
    Print(L"shown " + Hex(window.get()));
    RunMessageLoop(seconds);
    Print(L"done");
    return Ok;
}

} // namespace probe
