// Playing the shell's notification area: a stand-in Shell_TrayWnd that records the icon requests
// Wine's shell32 sends it, and a stand-in program icon to check that recorder against.
#include "Commands.h"

#include <shellapi.h>

#include <cstddef>

namespace probe {
namespace {

// Wine's shell32 sends each Shell_NotifyIconW request to the first Shell_TrayWnd as WM_COPYDATA:
// dwData is the NIM_ code, lpData this platform-independent record (the icon bitmap follows it).
struct WineNotifyData {
    LONG window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    WCHAR tip[128];
    DWORD state;
    DWORD stateMask;
    WCHAR info[256];
    UINT timeoutOrVersion;
    WCHAR infoTitle[64];
    DWORD infoFlags;
    GUID guidItem;
    UINT iconWidth;
    UINT iconHeight;
    UINT iconPlanes;
    UINT iconBpp;
};

std::wstring RequestName(ULONG_PTR code)
{
    switch (code) {
    case NIM_ADD: return L"NIM_ADD";
    case NIM_MODIFY: return L"NIM_MODIFY";
    case NIM_DELETE: return L"NIM_DELETE";
    case NIM_SETFOCUS: return L"NIM_SETFOCUS";
    case NIM_SETVERSION: return L"NIM_SETVERSION";
    default: return L"NIM_" + std::to_wstring(code);
    }
}

std::wstring FixedText(const WCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length])
        ++length;
    return std::wstring(text, length);
}

std::wstring RequestLine(WPARAM sender, const COPYDATASTRUCT& copy)
{
    std::wstring line = RequestName(copy.dwData) + L" sender=" + Hex(reinterpret_cast<HWND>(sender)) +
                        L" bytes=" + std::to_wstring(copy.cbData);
    if (!copy.lpData || copy.cbData < offsetof(WineNotifyData, state))
        return line;
    const auto& data = *static_cast<const WineNotifyData*>(copy.lpData);
    line += L" hwnd=" + Hex(static_cast<unsigned long long>(static_cast<ULONG>(data.window))) +
            L" uid=" + std::to_wstring(data.id) + L" flags=" + Hex(data.flags);
    if (data.flags & NIF_MESSAGE)
        line += L" callback=" + Hex(data.callbackMessage);
    if (data.flags & NIF_ICON && copy.cbData >= sizeof(WineNotifyData))
        line += L" icon=" + std::to_wstring(data.iconWidth) + L"x" + std::to_wstring(data.iconHeight);
    if (data.flags & NIF_TIP)
        line += L" tip=" + Escaped(FixedText(data.tip, std::size(data.tip)));
    return line;
}

// Adds the stand-in shell still refuses, as a shell busy at logon does.
int g_refusedAdds = 0;

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        if (message == WM_COPYDATA) {
            const auto& copy = *reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            const bool refused = copy.dwData == NIM_ADD && g_refusedAdds > 0;
            if (refused)
                --g_refusedAdds;
            Print(RequestLine(wparam, copy) + (refused ? L" refused" : L""));
            return refused ? FALSE : TRUE;
        }
        if (message == WM_DESTROY) {
            ::PostQuitMessage(0);
            return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

BOOL CALLBACK ReportOtherShell(HWND window, LPARAM self) noexcept
{
    try {
        if (window != reinterpret_cast<HWND>(self) && ClassOf(window) == L"Shell_TrayWnd")
            Print(L"other-shell " + Hex(window));
    } catch (...) {
    }
    return TRUE;
}

constexpr UINT NotifyCallbackMessage = WM_APP + 1;

LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    try {
        if (message == NotifyCallbackMessage) {
            Print(L"callback " + std::to_wstring(wparam) + L" " + Hex(static_cast<unsigned long long>(lparam)));
            return 0;
        }
    } catch (...) {
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

// tray-shell [seconds] [quiet] [refuse=N]: become the shell's tray window, announce it (not when
// quiet), refuse the first N adds, and print one line per request.
int TrayShellCommand(const Args& args)
{
    const auto seconds = args.size() > 0 ? ParseNumber(args[0]) : 0;
    bool quiet = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == L"quiet")
            quiet = true;
        else if (args[i].rfind(L"refuse=", 0) == 0)
            g_refusedAdds = static_cast<int>(ParseNumber(args[i].substr(7)));
    }
    const win::UniqueWindow tray = HiddenWindow(L"Shell_TrayWnd", TrayProc, WS_EX_TOOLWINDOW);
    if (!tray)
        return Failed;
    Print(L"ready " + Hex(tray.get()));
    ::EnumWindows(ReportOtherShell, reinterpret_cast<LPARAM>(tray.get()));
    if (!quiet) {
        const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
        ::PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
        Print(L"broadcast TaskbarCreated " + Hex(taskbarCreated));
    }
    RunMessageLoop(seconds);
    Print(L"done");
    return Ok;
}

// notify-icon <seconds> [tip]: adds an icon of its own (uID 1), prints its callbacks, removes it at the end.
int NotifyIconCommand(const Args& args)
{
    const auto seconds = ParseNumber(Arg(args, 0, L"seconds"));
    const std::wstring tip = args.size() > 1 ? args[1] : L"probe";
    const win::UniqueWindow window = HiddenWindow(L"ProbeNotify", NotifyProc, 0);
    if (!window)
        return Failed;
    NOTIFYICONDATAW data{.cbSize = sizeof(NOTIFYICONDATAW),
                         .hWnd = window.get(),
                         .uID = 1,
                         .uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP,
                         .uCallbackMessage = NotifyCallbackMessage,
                         .hIcon = ::LoadIconW(nullptr, IDI_APPLICATION)};
    tip.copy(data.szTip, std::size(data.szTip) - 1);
    if (!::Shell_NotifyIconW(NIM_ADD, &data)) {
        Print(L"refused");
        return No;
    }
    Print(L"added " + Hex(window.get()));
    RunMessageLoop(seconds);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    Print(L"deleted");
    return Ok;
}

} // namespace probe
