#pragma once
// The one window base: a static noexcept procedure binds the C++ object on WM_NCCREATE, clears it on
// WM_NCDESTROY, and runs the member handler inside the exception firewall.
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

struct WindowSpec {
    const wchar_t* className = nullptr;
    const wchar_t* title = L"";
    DWORD style = WS_POPUP;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parentOrOwner = nullptr;
    HMENU menuOrId = nullptr;
    // Class settings, used when the class is registered on the first window of its name.
    UINT classStyle = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const noexcept { return handle_; }
    bool Visible() const noexcept { return handle_ && ::IsWindowVisible(handle_); }
    void DestroyHandle() noexcept;

protected:
    // Registers the class once per name and creates the window; throws the system's error text.
    void CreateHandle(const WindowSpec& spec);

    // Runs inside the firewall; what it throws goes to the error report and the message yields 0.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
};

} // namespace snaprill::win
