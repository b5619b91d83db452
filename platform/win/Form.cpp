#include "platform/win/Form.h"

#include "platform/win/Application.h"
#include "platform/ErrorBoundary.h"

namespace snaprill::win {

bool Form::Show()
{
    if (!Visible()) {
        if (!PrepareToShow())
            return false;
        ShowPrepared();
    }
    return BringToFront();
}

bool Form::PrepareToShow()
{
    if (NeedsTaskbarEntry())
        Application::Instance().FormShowing();
    // A failure in FormShow is reported; the form decides whether it is shown all the same.
    const bool prepared = Guarded(false, [&] {
        FormShow();
        return true;
    });
    if (!prepared && !ShowsAfterFailedFormShow()) {
        if (NeedsTaskbarEntry())
            Application::Instance().FormHidden();
        return false;
    }
    return true;
}

void Form::ShowPrepared()
{
    ::ShowWindow(Handle(), SW_SHOW);
}

bool Form::BringToFront()
{
    const bool foreground = ::SetForegroundWindow(Handle()) != FALSE;
    ::BringWindowToTop(Handle());
    return foreground;
}

void Form::Hide()
{
    if (!Visible())
        return;
    ::ShowWindow(Handle(), SW_HIDE);
    Application::Instance().FormHidden();
}

void Form::Close(int result)
{
    if (inModalRun_) {
        modalResult_ = result == ModalNone ? ModalCancel : result;
        return;
    }
    Hide();
}

int Form::ShowModal()
{
    return Application::Instance().RunModal(*this);
}

bool Form::PreTranslateMessage(MSG& message)
{
    return isDialog_ && Handle() && ::IsDialogMessageW(Handle(), &message);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        Close(ModalCancel);
        return 0;
    case DM_GETDEFID:
        if (const int id = DefaultButtonId())
            return MAKELRESULT(id, DC_HASDEFID);
        return 0;
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

} // namespace snaprill::win
