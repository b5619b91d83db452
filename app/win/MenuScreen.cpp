#include "app/win/MenuScreen.h"

#include "platform/win/ComposedFrame.h"
#include "platform/win/DesktopComposition.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace snaprill::win {
namespace {

HWND Handle(std::uintptr_t token)
{
    return reinterpret_cast<HWND>(token);
}

bool IsMenuWindow(HWND window)
{
    wchar_t name[16] = {};
    return ::GetClassNameW(window, name, static_cast<int>(std::size(name))) > 0 && std::wstring_view(name) == L"#32768";
}

BOOL CALLBACK AddShownMenu(HWND window, LPARAM list) noexcept
{
    RECT rect{};
    if (IsMenuWindow(window) && ::IsWindowVisible(window) && ::GetWindowRect(window, &rect)) {
        try {
            reinterpret_cast<std::vector<ShownMenu>*>(list)->push_back(
                {reinterpret_cast<std::uintptr_t>(window), Rect{rect.left, rect.top, rect.right, rect.bottom}});
        } catch (...) {
            return FALSE; // out of memory: the menus found so far are waited for
        }
    }
    return TRUE;
}

bool Overlaps(HWND window, const RECT& area)
{
    RECT rect{};
    RECT common{};
    return ::IsWindowVisible(window) && ::GetWindowRect(window, &rect) && ::IntersectRect(&common, &rect, &area);
}

// The visible windows, top-level and child, that lie over the rectangle.
struct WindowsOver {
    RECT area;
    std::vector<HWND> windows;

    static BOOL CALLBACK AddChild(HWND window, LPARAM self) noexcept
    {
        auto& over = *reinterpret_cast<WindowsOver*>(self);
        try {
            if (Overlaps(window, over.area))
                over.windows.push_back(window);
        } catch (...) {
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK AddTopLevel(HWND window, LPARAM self) noexcept
    {
        auto& over = *reinterpret_cast<WindowsOver*>(self);
        if (IsMenuWindow(window) || !Overlaps(window, over.area))
            return TRUE;
        try {
            over.windows.push_back(window);
        } catch (...) {
            return FALSE;
        }
        ::EnumChildWindows(window, AddChild, self);
        return TRUE;
    }

    explicit WindowsOver(const Rect& rect) : area{rect.left, rect.top, rect.right, rect.bottom}
    {
        ::EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(this));
    }
};

bool OwnThread(HWND window)
{
    return ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

class Win32MenuScreen final : public MenuScreenPort {
public:
    bool DesktopComposed() override { return snaprill::win::DesktopComposed(); }

    void WaitForComposedFrame() override { snaprill::win::WaitForComposedFrame(); }

    bool WindowVisible(std::uintptr_t window) override
    {
        return ::IsWindow(Handle(window)) && ::IsWindowVisible(Handle(window));
    }

    bool RepaintPending(const Rect& rect) override
    {
        bool pending = false;
        for (HWND window : WindowsOver(rect).windows) {
            if (OwnThread(window))
                ::UpdateWindow(window); // this thread paints its own windows now, before the grab
            else if (::GetUpdateRect(window, nullptr, FALSE))
                pending = true;
        }
        return pending;
    }

    void WaitForPainters(const Rect& rect, std::chrono::milliseconds patience) override
    {
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(patience.count());
        std::vector<DWORD> threads;
        for (HWND window : WindowsOver(rect).windows) {
            const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
            if (thread == ::GetCurrentThreadId() || std::find(threads.begin(), threads.end(), thread) != threads.end())
                continue;
            threads.push_back(thread);
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline)
                return;
            // A sent message is answered only from the thread's message loop, so its painting has
            // returned by then (and where the system keeps the picture in a buffer until the
            // thread waits for messages, it is handed over then). A hung thread is not waited for.
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, static_cast<UINT>(deadline - now), nullptr);
        }
    }

    std::chrono::milliseconds Now() override { return std::chrono::milliseconds(::GetTickCount64()); }

    void Pause(std::chrono::milliseconds pause) override { ::Sleep(static_cast<DWORD>(pause.count())); }
};

} // namespace

std::vector<ShownMenu> ShownMenusOfThisThread()
{
    std::vector<ShownMenu> menus;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddShownMenu, reinterpret_cast<LPARAM>(&menus));
    return menus;
}

void WaitUntilOffScreen(const std::vector<ShownMenu>& menus)
{
    Win32MenuScreen screen;
    WaitUntilMenusOffScreen(screen, menus);
}

} // namespace snaprill::win
