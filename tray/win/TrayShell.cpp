#include "tray/win/TrayShell.h"

#include "platform/win/SystemError.h"
#include "tray/win/NotifyIconData.h"

#include <shellapi.h>

#include <utility>

namespace snaprill::win {
namespace {

std::uintptr_t Token(HANDLE handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

// The notify window's timer that tries a refused add again.
constexpr UINT_PTR RetryTimerId = 1;

} // namespace

class TTrayIcon::ShellPort final : public TrayShellPort {
public:
    explicit ShellPort(TTrayIcon& owner) : owner_(owner) {}

    bool NotifyIcon(NotifyOperation operation, const NotifyRecord& record) override
    {
        NOTIFYICONDATAW data = ToNotifyIconData(record);
        ::SetLastError(0);
        const bool accepted = ::Shell_NotifyIconW(ToShellMessage(operation), &data) != FALSE;
        // The shell is sent the request with a time limit; a busy shell can add the icon after
        // the call has given up on its answer.
        lastTimedOut_ = !accepted && ::GetLastError() == ERROR_TIMEOUT;
        return accepted;
    }

    bool LastRequestTimedOut() override { return lastTimedOut_; }

    void StartRetryTimer(std::chrono::milliseconds delay) override
    {
        ::SetTimer(owner_.NotifyWindow(), RetryTimerId, static_cast<UINT>(delay.count()), nullptr);
    }

    void StopRetryTimer() override { ::KillTimer(owner_.NotifyWindow(), RetryTimerId); }

    Point CursorPos() override
    {
        POINT at{};
        if (!::GetCursorPos(&at))
            return {};
        return {at.x, at.y};
    }

    bool IsKeyDown(ModifierKey key) override
    {
        const int virtualKey = key == ModifierKey::Shift ? VK_SHIFT
                               : key == ModifierKey::Ctrl ? VK_CONTROL
                                                          : VK_MENU;
        return ::GetKeyState(virtualKey) < 0;
    }

    bool IsMenuOwnerEnabled() override { return ::IsWindowEnabled(owner_.MenuWindow()) != FALSE; }

    void SetForegroundMenuOwner() override { ::SetForegroundWindow(owner_.MenuWindow()); }

    void PostNullToMenuOwner() override { ::PostMessageW(owner_.MenuWindow(), WM_NULL, 0, 0); }

    void CancelMouseMode() override
    {
        const HWND active = ::GetActiveWindow();
        const HWND focus = ::GetFocus();
        if (active && focus && ::IsChild(active, focus))
            ::SendMessageW(focus, WM_CANCELMODE, 0, 0);
    }

    void EndMenu() override { ::EndMenu(); }

    void ProcessPendingMessages() override
    {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The message loop must still see it.
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

private:
    TTrayIcon& owner_;
    bool lastTimedOut_ = false;
};

class TTrayIcon::MenuBinding final : public TrayMenu {
public:
    MenuBinding(TPopupMenu& menu, TTrayIcon& owner) : menu_(menu), owner_(owner) {}

    bool AutoPopup() const override { return menu_.AutoPopup(); }
    std::size_t ItemCount() const override { return menu_.Count(); }
    TrayMenuItemState ItemState(std::size_t index) const override
    {
        const TMenuItem& item = menu_.Item(index);
        return {.isDefault = item.Default, .enabled = item.Enabled};
    }
    void ClickItem(std::size_t index) override { menu_.Click(index); }

    void TrackPopup(Point at) override
    {
        // Without TPM_RETURNCMD the chosen item arrives as WM_COMMAND at the owner after the menu
        // has closed, so its handler runs outside the menu's modal loop. The result, like that of
        // every shell action, is not examined.
        ::TrackPopupMenu(menu_.Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, owner_.MenuWindow(),
                         nullptr);
    }

private:
    TPopupMenu& menu_;
    TTrayIcon& owner_;
};

void TTrayIcon::HiddenWindow::Create()
{
    CreateHandle(WindowSpec{
        .className = L"SnaprillTrayWindow",
        .title = L"",
        .style = WS_POPUP,
        .exStyle = WS_EX_TOOLWINDOW,
    });
}

LRESULT TTrayIcon::HiddenWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> result = icon_.HandleMessage(Handle(), message, wParam, lParam))
        return *result;
    return DefaultHandling(message, wParam, lParam);
}

TTrayIcon::TTrayIcon()
{
    notifyWindow_.Create();
    port_ = std::make_unique<ShellPort>(*this);
    const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    // An elevated process would otherwise not hear the broadcast of a shell that is not elevated.
    if (taskbarCreated != 0)
        ::ChangeWindowMessageFilterEx(NotifyWindow(), taskbarCreated, MSGFLT_ALLOW, nullptr);
    logic_.emplace(*port_, *this, NotifyWindowInfo{Token(NotifyWindow()), taskbarCreated});
}

TTrayIcon::~TTrayIcon()
{
    logic_->Destroy();
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    // The windows go while the logic still answers their last messages (with Enabled false).
    menuWindow_.DestroyHandle();
    notifyWindow_.DestroyHandle();
}

void TTrayIcon::Loaded()
{
    logic_->Loaded();
}

void TTrayIcon::SetIcon(HICON image)
{
    UniqueIcon copy;
    if (image) {
        copy.reset(::CopyIcon(image));
        if (!copy)
            ThrowLastError();
    }
    AdoptIcon(std::move(copy));
}

void TTrayIcon::AdoptIcon(UniqueIcon image)
{
    // The previous image is freed only after the shell has been given the new one.
    const UniqueIcon previous = std::exchange(icon_, std::move(image));
    logic_->SetIcon(Token(icon_.get()));
}

void TTrayIcon::CloseMenu()
{
    logic_->CloseMenu();
}

HWND TTrayIcon::MenuWindow()
{
    if (!menuWindow_.Handle())
        menuWindow_.Create();
    return menuWindow_.Handle();
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu)
{
    if (menu == popupMenu_)
        return;
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    ForgetPopupMenu();
    if (!menu)
        return;
    menuBinding_ = std::make_unique<MenuBinding>(*menu, *this);
    popupMenu_ = menu;
    logic_->SetPopupMenu(menuBinding_.get());
    menu->AddFreeNotification(this, [this] { ForgetPopupMenu(); });
}

void TTrayIcon::ForgetPopupMenu()
{
    logic_->SetPopupMenu(nullptr);
    menuBinding_.reset();
    popupMenu_ = nullptr;
}

std::optional<LRESULT> TTrayIcon::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == menuWindow_.Handle() && message == WM_COMMAND && HIWORD(wParam) == 0 && popupMenu_ &&
        popupMenu_->DispatchCommand(LOWORD(wParam)))
        return 0;
    if (window == NotifyWindow() && message == WM_TIMER && wParam == RetryTimerId && logic_) {
        logic_->RetryTimerElapsed();
        return 0;
    }
    if (window == NotifyWindow() && logic_ && logic_->HandleTrayMessage(message, lParam))
        return 0;
    return std::nullopt;
}

} // namespace snaprill::win
