#include "platform/win/SingleForm.h"

#include "platform/win/Application.h"

namespace snaprill::win {
namespace {

struct InputSearch {
    HWND owner;
    HWND found = nullptr;
};

// The thread's top-level windows come in z-order; the topmost band (the overlay) is not a dialog.
BOOL CALLBACK FindEnabledDialog(HWND window, LPARAM context) noexcept
{
    auto* search = reinterpret_cast<InputSearch*>(context);
    if (window != search->owner && ::IsWindowVisible(window) && ::IsWindowEnabled(window) &&
        (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0 &&
        ::GetAncestor(window, GA_ROOTOWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND WindowTakingInputFor(const Form& form) noexcept
{
    const HWND handle = form.Handle();
    if (!handle || ::IsWindowEnabled(handle))
        return handle;
    InputSearch search{Application::Instance().OwnerWindow()};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindEnabledDialog, reinterpret_cast<LPARAM>(&search));
    return search.found ? search.found : handle;
}

bool BringToFront(const Form& form) noexcept
{
    const HWND window = WindowTakingInputFor(form);
    if (!window)
        return false;
    const bool foreground = ::SetForegroundWindow(window) != FALSE;
    ::BringWindowToTop(window);
    return foreground;
}

} // namespace snaprill::win
