#include "platform/win/Application.h"

#include "platform/win/ErrorReport.h"
#include "platform/win/Form.h"

#include <vector>

namespace snaprill::win {

Application& Application::Instance()
{
    static Application application;
    return application;
}

namespace {

// Shared icons stay loaded with the module, so the class can keep them for the whole run.
HICON LoadSharedIcon(HINSTANCE module, const wchar_t* resource, int widthMetric, int heightMetric) noexcept
{
    if (!resource)
        return nullptr;
    return static_cast<HICON>(::LoadImageW(module ? module : ::GetModuleHandleW(nullptr), resource, IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric), ::GetSystemMetrics(heightMetric),
                                           LR_SHARED));
}

} // namespace

void Application::OwnerWindowClass::Create(const std::wstring& title, HINSTANCE iconModule,
                                           const wchar_t* iconResource)
{
    // Zero-sized at the screen's centre, as the carrier of the taskbar entry; never drawn.
    CreateHandle(WindowSpec{
        .className = L"TApplication",
        .title = title.c_str(),
        .style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
        .x = ::GetSystemMetrics(SM_CXSCREEN) / 2,
        .y = ::GetSystemMetrics(SM_CYSCREEN) / 2,
        .icon = LoadSharedIcon(iconModule, iconResource, SM_CXICON, SM_CYICON),
        .smallIcon = LoadSharedIcon(iconModule, iconResource, SM_CXSMICON, SM_CYSMICON),
    });
}

LRESULT Application::OwnerWindowClass::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Activation through the taskbar entry goes on to the form the user last worked with.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        const HWND popup = ::GetLastActivePopup(Handle());
        if (popup && popup != Handle() && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup)) {
            ::SetActiveWindow(popup);
            return 0;
        }
    }
    // "Close window" on the taskbar entry stands for the dialog the entry shows, so that dialog is
    // asked to close. The default handling would destroy this window and with it every window it
    // owns, the main window and an open modal dialog included, leaving a resident program with no
    // windows, no hotkey and no way to end. The program ends only through "Close" on the tray menu.
    if (message == WM_CLOSE) {
        const HWND popup = ::GetLastActivePopup(Handle());
        if (popup && popup != Handle() && ::IsWindowVisible(popup) && ::IsWindowEnabled(popup))
            ::PostMessageW(popup, WM_CLOSE, 0, 0);
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

void Application::Initialize(const wchar_t* iconResource, HINSTANCE iconModule)
{
    pointerShapes_[0] = ::LoadCursorW(nullptr, IDC_ARROW);
    owner_.Create(title_, iconModule, iconResource);
    SetErrorReportTarget(title_, owner_.Handle());
}

void Application::SetTitle(std::wstring title)
{
    title_ = std::move(title);
    if (owner_.Handle())
        ::SetWindowTextW(owner_.Handle(), title_.c_str());
    SetErrorReportTarget(title_, owner_.Handle());
}

void Application::SetPointerShape(int slot, HCURSOR cursor) noexcept
{
    if (slot >= 0 && slot < static_cast<int>(pointerShapes_.size()))
        pointerShapes_[slot] = cursor;
}

HCURSOR Application::PointerShape(int slot) const noexcept
{
    if (slot >= 0 && slot < static_cast<int>(pointerShapes_.size()) && pointerShapes_[slot])
        return pointerShapes_[slot];
    return pointerShapes_[0] ? pointerShapes_[0] : ::LoadCursorW(nullptr, IDC_ARROW);
}

void Application::Run()
{
    if (ShowMainForm && mainForm_)
        mainForm_->Show();
    MSG message;
    while (!terminated_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    terminated_ = true;
}

void Application::Terminate() noexcept
{
    if (terminated_)
        return;
    terminated_ = true;
    ::PostQuitMessage(0);
}

namespace {

struct DisabledWindows {
    HWND keep;
    std::vector<HWND> windows;
};

BOOL CALLBACK DisableVisible(HWND window, LPARAM context) noexcept
{
    auto* state = reinterpret_cast<DisabledWindows*>(context);
    if (window != state->keep && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        try {
            state->windows.push_back(window);
        } catch (...) {
            return FALSE;
        }
        ::EnableWindow(window, FALSE);
    }
    return TRUE;
}

} // namespace

int Application::RunModal(Form& form)
{
    // The window the user came from gets the activation back when the run ends.
    const HWND previouslyActive = ::GetActiveWindow();
    DisabledWindows disabled{form.Handle(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &DisableVisible, reinterpret_cast<LPARAM>(&disabled));

    struct Restore {
        Form& form;
        DisabledWindows& disabled;
        HWND previouslyActive;
        ~Restore()
        {
            form.inModalRun_ = false;
            // Enabled again before the form hides, so activation can return to where it came from.
            for (HWND window : disabled.windows)
                if (::IsWindow(window))
                    ::EnableWindow(window, TRUE);
            form.Hide();
            if (previouslyActive && previouslyActive != form.Handle() && ::IsWindow(previouslyActive) &&
                ::IsWindowVisible(previouslyActive) && ::IsWindowEnabled(previouslyActive))
                ::SetActiveWindow(previouslyActive);
        }
    } restore{form, disabled, previouslyActive};

    form.modalResult_ = ModalNone;
    form.inModalRun_ = true;
    form.Show();
    MSG message;
    while (form.modalResult_ == ModalNone) {
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // The program is ending: this run ends as cancelled and every outer loop sees the quit.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            terminated_ = true;
            form.modalResult_ = ModalCancel;
            break;
        }
        if (!form.PreTranslateMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return form.modalResult_;
}

void Application::FormShowing() noexcept
{
    if (owner_.Handle() && !::IsWindowVisible(owner_.Handle()))
        ::ShowWindow(owner_.Handle(), SW_SHOWNA);
}

namespace {

BOOL CALLBACK FindVisibleOwned(HWND window, LPARAM context) noexcept
{
    auto* found = reinterpret_cast<std::pair<HWND, bool>*>(context);
    if (window != found->first && ::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER)) {
        found->second = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void Application::FormHidden() noexcept
{
    const HWND owner = owner_.Handle();
    if (!owner)
        return;
    std::pair<HWND, bool> found{owner, false};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindVisibleOwned, reinterpret_cast<LPARAM>(&found));
    const bool entryShown = ::IsWindowVisible(owner) != FALSE;
    // A form that hid the entry while it was up (the overlay) may have left a dialog open beneath
    // it: the entry comes back with the form's hiding, or the dialog, once covered by another
    // program, could not be reached again (owned windows have no Alt+Tab entry of their own).
    if (found.second && !entryShown)
        ::ShowWindow(owner, SW_SHOWNA);
    else if (!found.second && entryShown)
        ::ShowWindow(owner, SW_HIDE);
}

} // namespace snaprill::win
