// Windows of another program at known places, for snapping to them: solid-coloured pop-ups, each
// above the ones before it, some that the frozen picture must never offer (hidden, minimised,
// click-through, fully transparent), one with a panel that holds a button. None takes the
// activation, so the keyboard stays where the test put it.
#include "Commands.h"

#include <sstream>

namespace probe {
namespace {

constexpr wchar_t SceneClass[] = L"ProbeSnapScene";

// Solid colours found nowhere else on the test screen, one per window in order, then the panels'.
constexpr COLORREF Colours[] = {RGB(0x20, 0x60, 0xc0), RGB(0xd0, 0x80, 0x10), RGB(0x30, 0xa0, 0x50),
                                RGB(0x90, 0x20, 0x70), RGB(0x10, 0x90, 0x90), RGB(0xb0, 0xb0, 0x20),
                                RGB(0x60, 0x30, 0x10), RGB(0x70, 0x70, 0xd0)};
constexpr COLORREF PanelColour = RGB(0xe0, 0xd0, 0xb0);

LRESULT CALLBACK SceneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        switch (message) {
        case WM_NCCREATE:
            // The colour comes with the creation, so that even the first erase has it.
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
            break;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_ERASEBKGND: {
            RECT client{};
            ::GetClientRect(window, &client);
            win::UniqueGdiObject brush(::CreateSolidBrush(static_cast<COLORREF>(::GetWindowLongPtrW(window, GWLP_USERDATA))));
            ::FillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(brush.get()));
            return 1;
        }
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND Make(DWORD exStyle, DWORD style, RECT r, HWND parent, COLORREF colour)
{
    return ::CreateWindowExW(exStyle, SceneClass, L"probe-snap", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, ::GetModuleHandleW(nullptr),
                             reinterpret_cast<void*>(static_cast<LONG_PTR>(colour)));
}

void PrintRect(const wchar_t* what, HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    Print(std::wstring(what) + L" " + Hex(window) + L" " + RectText(rect));
}

} // namespace

// snap-scene <kind>:<x>,<y>,<w>,<h> ... : kinds plain, hidden, minimised, click-through (layered at
// half opacity, WS_EX_TRANSPARENT), transparent (layered at opacity 0), controls (a panel 20 pixels
// in from the left, right and bottom and 40 from the top, holding an 80 x 24 button at 10, 10 of
// it). Each window comes above the ones before it. Prints "window <hwnd> l t r b", "child ..." for
// the panel and then its button, and "ready"; runs until ended.
int SnapSceneCommand(const Args& args)
{
    if (args.empty())
        throw UsageError{L"snap-scene needs at least one window"};
    const WNDCLASSEXW windowClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = SceneProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .hCursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .lpszClassName = SceneClass,
    };
    if (!::RegisterClassExW(&windowClass))
        return Failed;
    std::vector<win::UniqueWindow> windows;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& spec = args[i];
        const std::size_t colon = spec.find(L':');
        if (colon == std::wstring::npos)
            throw UsageError{L"a window is <kind>:<x>,<y>,<w>,<h>"};
        const std::wstring kind = spec.substr(0, colon);
        std::wistringstream numbers(spec.substr(colon + 1));
        int x = 0, y = 0, w = 0, h = 0;
        wchar_t comma = 0;
        if (!(numbers >> x >> comma >> y >> comma >> w >> comma >> h))
            throw UsageError{L"a window is <kind>:<x>,<y>,<w>,<h>"};
        const RECT place{x, y, x + w, y + h};
        const COLORREF colour = Colours[i % std::size(Colours)];
        DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
        DWORD style = WS_POPUP | WS_CLIPCHILDREN;
        if (kind == L"click-through")
            exStyle |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
        else if (kind == L"transparent")
            exStyle |= WS_EX_LAYERED;
        else if (kind == L"minimised")
            style = WS_OVERLAPPEDWINDOW;
        else if (kind != L"plain" && kind != L"hidden" && kind != L"controls")
            throw UsageError{L"unknown kind " + kind};
        win::UniqueWindow window(Make(exStyle, style, place, nullptr, colour));
        if (!window)
            return Failed;
        if (kind == L"click-through")
            ::SetLayeredWindowAttributes(window.get(), 0, 128, LWA_ALPHA);
        else if (kind == L"transparent")
            ::SetLayeredWindowAttributes(window.get(), 0, 0, LWA_ALPHA);
        if (kind == L"minimised")
            ::ShowWindow(window.get(), SW_SHOWMINNOACTIVE);
        else if (kind != L"hidden")
            ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
        ::SetWindowPos(window.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::UpdateWindow(window.get());
        PrintRect(L"window", window.get());
        if (kind == L"controls") {
            const HWND panel = Make(0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{20, 40, w - 20, h - 20},
                                    window.get(), PanelColour);
            const HWND button = ::CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10,
                                                  80, 24, panel, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            if (!panel || !button)
                return Failed;
            ::UpdateWindow(window.get());
            PrintRect(L"child", panel);
            PrintRect(L"child", button);
        }
        windows.push_back(std::move(window));
    }
    Print(L"ready");
    RunMessageLoop(0);
    return Ok;
}

} // namespace probe
