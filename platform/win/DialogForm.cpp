#include "platform/win/DialogForm.h"

#include "platform/win/Controls.h"

#include <optional>

namespace snaprill::win {

DialogForm::DialogForm()
{
    isDialog_ = true;
}

DialogForm::~DialogForm()
{
    // The controls go with the window, before the font they were given.
    DestroyHandle();
}

void DialogForm::CreateDialogWindow(const DialogSpec& spec)
{
    font_ = CreateUiFont(L"MS Sans Serif", -11);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT | (spec.modalFrame ? WS_EX_DLGMODALFRAME : 0);
    RECT frame{0, 0, ScaleForDpi(spec.clientWidth), ScaleForDpi(spec.clientHeight)};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    CreateHandle(WindowSpec{
        .className = spec.className,
        .title = spec.title,
        .style = style,
        .exStyle = exStyle,
        .width = frame.right - frame.left,
        .height = frame.bottom - frame.top,
        .parentOrOwner = spec.owner,
        .cursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .background = ::GetSysColorBrush(COLOR_BTNFACE),
    });
    CenterOnScreen();
}

void DialogForm::FitLabelToText(HWND label) const noexcept
{
    const std::optional<SIZE> text = MeasureLabelText(label);
    RECT rect{};
    ::GetWindowRect(label, &rect);
    if (text && text->cx > rect.right - rect.left)
        ::SetWindowPos(label, nullptr, 0, 0, text->cx, rect.bottom - rect.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogForm::FocusControl(HWND control) noexcept
{
    focus_ = control;
    ::SetFocus(control);
}

void DialogForm::RememberFocus() noexcept
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus))
        focus_ = focus;
}

void DialogForm::RestoreFocus() noexcept
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus))
        return; // already inside: setting it again would recreate a caret the dialog destroyed
    if (focus_ && ::IsWindow(focus_) && ::IsChild(Handle(), focus_) && ::IsWindowEnabled(focus_) &&
        ::IsWindowVisible(focus_))
        ::SetFocus(focus_);
    else
        ::SetFocus(Handle());
}

LRESULT DialogForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The default handling would put the focus on the dialog window itself.
        if (LOWORD(wParam) == WA_INACTIVE)
            RememberFocus();
        else if (!HIWORD(wParam))
            RestoreFocus();
        return 0;
    case WM_CANCELMODE:
        // Sent before the dialog is disabled for a nested modal run, while the focus is still here.
        RememberFocus();
        return Form::HandleMessage(message, wParam, lParam);
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
