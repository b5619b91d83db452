#include "platform/win/Window.h"

#include "platform/ErrorBoundary.h"
#include "platform/win/SystemError.h"

namespace snaprill::win {

Window::~Window()
{
    DestroyHandle();
}

void Window::DestroyHandle() noexcept
{
    if (handle_)
        ::DestroyWindow(handle_); // WM_NCDESTROY clears handle_
    handle_ = nullptr;
}

void Window::CreateHandle(const WindowSpec& spec)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{.cbSize = sizeof(WNDCLASSEXW)};
    if (!::GetClassInfoExW(instance, spec.className, &existing)) {
        const WNDCLASSEXW windowClass{
            .cbSize = sizeof(WNDCLASSEXW),
            .style = spec.classStyle,
            .lpfnWndProc = &Window::Procedure,
            .hInstance = instance,
            .hIcon = spec.icon,
            .hCursor = spec.cursor,
            .hbrBackground = spec.background,
            .lpszClassName = spec.className,
            .hIconSm = spec.smallIcon,
        };
        if (!::RegisterClassExW(&windowClass))
            ThrowLastError();
    }
    if (!::CreateWindowExW(spec.exStyle, spec.className, spec.title, spec.style, spec.x, spec.y,
                           spec.width, spec.height, spec.parentOrOwner, spec.menuOrId, instance, this))
        ThrowLastError();
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultHandling(message, wParam, lParam);
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return ::DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return Guarded(LRESULT{0}, [&] { return self->HandleMessage(message, wParam, lParam); });
}

} // namespace snaprill::win
