// Commands that find, read and message windows of other processes.
#include "Commands.h"

namespace probe {
namespace {

// The optional title after the class or window argument; null when it is not given.
const wchar_t* OptionalTitle(const Args& args) { return args.size() > 1 ? args[1].c_str() : nullptr; }

// The window named by the first argument, with the title the optional second one gives.
HWND TitledWindow(const Args& args) { return WindowOrAbsent(Arg(args, 0, L"window"), OptionalTitle(args)); }

// The message and its optional parameters after the window argument of post and send.
struct MessageArgs {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

MessageArgs ParseMessageArgs(const Args& args)
{
    return {ParseMessage(Arg(args, 1, L"message")), static_cast<WPARAM>(args.size() > 2 ? ParseNumber(args[2]) : 0),
            static_cast<LPARAM>(args.size() > 3 ? ParseNumber(args[3]) : 0)};
}

std::wstring WindowRecord(HWND window, const std::wstring& third, const std::wstring& fourth)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return Hex(window) + L"\t" + Escaped(ClassOf(window)) + L"\t" + third + L"\t" + fourth + L"\t" +
           RectText(rect) + L"\t" + (::IsWindowVisible(window) ? L"1" : L"0") + L"\t" +
           (::IsWindowEnabled(window) ? L"1" : L"0");
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) noexcept
{
    try {
        const auto id = static_cast<unsigned long long>(::GetWindowLongPtrW(child, GWLP_ID));
        Print(WindowRecord(child, std::to_wstring(id), Hex(::GetParent(child))) + L"\t" + Escaped(TextOf(child)));
    } catch (...) {
    }
    return TRUE;
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) noexcept
{
    try {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        wchar_t title[512] = {};
        ::GetWindowTextW(window, title, static_cast<int>(std::size(title)));
        Print(WindowRecord(window, std::to_wstring(pid), Hex(::GetWindow(window, GW_OWNER))) + L"\t" +
              Escaped(title));
    } catch (...) {
    }
    return TRUE;
}

} // namespace

int FindCommand(const Args& args)
{
    HWND window = ::FindWindowW(Arg(args, 0, L"class").c_str(), OptionalTitle(args));
    if (!window)
        return No;
    Print(Hex(window));
    return Ok;
}

int VisibleCommand(const Args& args)
{
    HWND window = TitledWindow(args);
    if (!window)
        return No;
    Print(::IsWindowVisible(window) ? L"1" : L"0");
    return Ok;
}

int RectCommand(const Args& args)
{
    HWND window = TitledWindow(args);
    if (!window)
        return No;
    RECT rect{};
    if (!::GetWindowRect(window, &rect))
        return Failed;
    Print(RectText(rect));
    return Ok;
}

int ClientCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return No;
    RECT rect{};
    if (!::GetClientRect(window, &rect))
        return Failed;
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    Print(RectText(rect));
    return Ok;
}

int PostCommand(const Args& args)
{
    // Messages separated by "," are posted back to back, so that the receiver finds them all in its
    // queue at once (input that comes before the receiver's paint and timers).
    std::vector<std::pair<HWND, MessageArgs>> messages;
    Args one;
    for (std::size_t i = 0; i <= args.size(); ++i) {
        if (i < args.size() && args[i] != L",") {
            one.push_back(args[i]);
            continue;
        }
        HWND window = WindowOrAbsent(Arg(one, 0, L"window"));
        const MessageArgs m = ParseMessageArgs(one);
        if (!window)
            return No;
        messages.emplace_back(window, m);
        one.clear();
    }
    for (const auto& [window, m] : messages)
        if (!::PostMessageW(window, m.message, m.wparam, m.lparam))
            return Failed;
    return Ok;
}

int SendCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    const MessageArgs m = ParseMessageArgs(args);
    if (!window)
        return No;
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, m.message, m.wparam, m.lparam, SMTO_ABORTIFHUNG, 10000, &result)) {
        Print(L"timeout");
        return Failed;
    }
    Print(std::to_wstring(static_cast<long long>(result)));
    return Ok;
}

int WindowTextCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return No;
    Print(TextOf(window));
    return Ok;
}

int ChildrenCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return No;
    ::EnumChildWindows(window, PrintChild, 0);
    return Ok;
}

int WindowsCommand(const Args&)
{
    ::EnumWindows(PrintTopLevel, 0);
    return Ok;
}

int ForegroundCommand(const Args&)
{
    HWND window = ::GetForegroundWindow();
    if (!window) {
        Print(L"none");
        return No;
    }
    wchar_t title[512] = {};
    ::GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    Print(Hex(window) + L"\t" + Escaped(ClassOf(window)) + L"\t" + Escaped(title));
    return Ok;
}

// Whether the thread that owns the window is in a menu's modal loop (GetGUIThreadInfo's menu
// flags): a menu can be off the screen while its loop is still ending. Prints the flags and the
// menu's owner; "yes" is Ok, "no" is No.
int MenuModeCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return Failed;
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return Failed;
    constexpr DWORD menuFlags = GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE;
    const bool inMenu = (info.flags & menuFlags) != 0;
    Print(std::wstring(inMenu ? L"yes" : L"no") + L" flags=" + Hex(info.flags) + L" owner=" + Hex(info.hwndMenuOwner));
    return inMenu ? Ok : No;
}

// Walks the z-order down from the first window with GW_HWNDNEXT: "above" when the second one is met
// on the way, else "below" (the walk from the second window is made too, so an answer is never a guess).
int AboveCommand(const Args& args)
{
    HWND first = WindowOrAbsent(Arg(args, 0, L"window"));
    HWND second = WindowOrAbsent(Arg(args, 1, L"other"));
    if (!first || !second)
        return No;
    auto reaches = [](HWND from, HWND to) {
        for (HWND w = ::GetWindow(from, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (w == to)
                return true;
        return false;
    };
    if (reaches(first, second)) {
        Print(L"above");
        return Ok;
    }
    if (reaches(second, first)) {
        Print(L"below");
        return No;
    }
    Print(L"unrelated");
    return Failed;
}

// style <window>: the window's style and extended style.
int StyleCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return No;
    Print(Hex(static_cast<unsigned long long>(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)))) + L" " +
          Hex(static_cast<unsigned long long>(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)))));
    return Ok;
}

// The keyboard focus of the thread that owns the window (GetGUIThreadInfo): "0x..\tclass\ttext", or
// "none". Shows where a key will go, or that a click reached a control that takes the focus.
int FocusedCommand(const Args& args)
{
    HWND window = WindowOrAbsent(Arg(args, 0, L"window"));
    if (!window)
        return No;
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return Failed;
    if (!info.hwndFocus) {
        Print(L"none");
        return No;
    }
    Print(Hex(info.hwndFocus) + L"\t" + Escaped(ClassOf(info.hwndFocus)) + L"\t" + Escaped(TextOf(info.hwndFocus)));
    return Ok;
}

// The handle is the only useful identity of a shape across processes (each process loads its own
// copy of a system cursor), so tests compare handles taken in different states.
int CursorCommand(const Args&)
{
    CURSORINFO info{.cbSize = sizeof(CURSORINFO)};
    if (!::GetCursorInfo(&info))
        return Failed;
    Print(std::wstring(info.flags & CURSOR_SHOWING ? L"shown" : L"hidden") + L" " +
          Hex(reinterpret_cast<unsigned long long>(info.hCursor)) + L" " + std::to_wstring(info.ptScreenPos.x) +
          L" " + std::to_wstring(info.ptScreenPos.y));
    return Ok;
}

} // namespace probe
