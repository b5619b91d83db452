#include "tray/TrayIconLogic.h"

#include "common/RetrySchedule.h"

#include <algorithm>
#include <utility>

namespace snaprill {

std::wstring_view ShortHint(std::wstring_view hint)
{
    return hint.substr(0, hint.find(L'|'));
}

std::wstring TrayTipText(std::wstring_view hint)
{
    return std::wstring(ShortHint(hint).substr(0, TrayTipLength));
}

std::optional<std::chrono::milliseconds> TrayAddRetryDelay(int refusals)
{
    return LogonRetryDelay(refusals);
}

TrayIconLogic::TrayIconLogic(TrayShellPort& port, const TrayIconEvents& events, NotifyWindowInfo window)
    : port_(port), events_(events), window_(window)
{
}

TrayIconLogic::~TrayIconLogic()
{
    Destroy();
}

void TrayIconLogic::Loaded()
{
    if (active_)
        ShowTrayIcon();
}

void TrayIconLogic::Destroy()
{
    if (destroying_)
        return;
    destroying_ = true;
    enabled_ = false;
    HideTrayIcon();
}

void TrayIconLogic::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (active)
        ShowTrayIcon();
    else
        HideTrayIcon();
}

void TrayIconLogic::SetHint(std::wstring hint)
{
    if (hint == hint_)
        return;
    hint_ = std::move(hint);
    RefreshTrayIcon();
}

void TrayIconLogic::SetIcon(std::uintptr_t icon)
{
    icon_ = icon;
    RefreshTrayIcon();
}

void TrayIconLogic::FillNotifyData()
{
    notifyData_ = NotifyRecord{
        .window = window_.handle,
        .id = 0,
        .flags = TrayNotifyFlags,
        .callbackMessage = TrayCallbackMessage,
        .icon = icon_,
        .tip = TrayTipText(hint_),
    };
}

void TrayIconLogic::ShowTrayIcon()
{
    // An entry from an earlier add is always removed first; deleting a missing one is harmless.
    DeleteIcon();
    if (icon_ == 0) {
        StopRetrying();
        return;
    }
    AddIcon();
}

void TrayIconLogic::AddIcon()
{
    pressed_.Clear();
    FillNotifyData();
    iconAdded_ = port_.NotifyIcon(NotifyOperation::Add, notifyData_);
    if (iconAdded_) {
        StopRetrying();
        if (ShortHint(hint_).empty())
            port_.NotifyIcon(NotifyOperation::Modify, notifyData_);
        SendBalloon();
        return;
    }
    // Without its icon the resident program has no way in and no way to end: the add is tried
    // again on a timer, not only when the shell broadcasts that it was re-created.
    lastAddTimedOut_ = port_.LastRequestTimedOut();
    ++addRefusals_;
    if (const auto delay = TrayAddRetryDelay(addRefusals_))
        port_.StartRetryTimer(*delay);
}

void TrayIconLogic::RetryTimerElapsed()
{
    port_.StopRetryTimer();
    if (!active_ || destroying_ || iconAdded_ || addRefusals_ == 0)
        return;
    if (lastAddTimedOut_) {
        // The shell may have added the icon after all: a modification finds out without a second
        // entry, and without the delete that would make the icon blink.
        FillNotifyData();
        if (port_.NotifyIcon(NotifyOperation::Modify, notifyData_)) {
            iconAdded_ = true;
            StopRetrying();
            SendBalloon();
            return;
        }
    }
    // The icon is not there, so there is nothing to delete first.
    AddIcon();
}

void TrayIconLogic::StopRetrying()
{
    if (addRefusals_ != 0)
        port_.StopRetryTimer();
    addRefusals_ = 0;
    lastAddTimedOut_ = false;
}

void TrayIconLogic::ShowWarningBalloon(std::wstring_view title, std::wstring_view text)
{
    // Only the balloon's flag: the icon and its tip stay as they are.
    pendingBalloon_ = NotifyRecord{
        .window = window_.handle,
        .id = 0,
        .flags = TrayBalloonFlag,
        .callbackMessage = 0,
        .icon = 0,
        .tip = {},
        .infoTitle = std::wstring(title.substr(0, TrayBalloonTitleLength)),
        .info = std::wstring(text.substr(0, TrayBalloonTextLength)),
        .infoFlags = TrayBalloonWarningIcon,
    };
    SendBalloon();
}

void TrayIconLogic::SendBalloon()
{
    if (!pendingBalloon_ || !iconAdded_ || destroying_)
        return;
    // Shown once: a shell that refuses it now would not show it later either.
    const NotifyRecord balloon = *std::exchange(pendingBalloon_, std::nullopt);
    port_.NotifyIcon(NotifyOperation::Modify, balloon);
}

void TrayIconLogic::HideTrayIcon()
{
    StopRetrying();
    DeleteIcon();
}

void TrayIconLogic::DeleteIcon()
{
    // A record that was never filled (no add yet) names no window, so its delete could match no
    // icon; skipping it saves a round trip to the shell at start-up.
    if (notifyData_.window != 0)
        port_.NotifyIcon(NotifyOperation::Delete, notifyData_);
    iconAdded_ = false;
    pressed_.Clear();
}

void TrayIconLogic::RefreshTrayIcon()
{
    if (iconAdded_) {
        if (icon_ != 0) {
            FillNotifyData();
            port_.NotifyIcon(NotifyOperation::Modify, notifyData_);
        } else {
            HideTrayIcon();
        }
    } else if (active_) {
        ShowTrayIcon();
    }
}

bool TrayIconLogic::HandleTrayMessage(std::uint32_t message, std::intptr_t lParam)
{
    // The shell was re-created and has forgotten the icon: add it again, so that the program keeps
    // its only way in. This is not a mouse notification, so Enabled does not hold it back.
    if (message == window_.taskbarCreatedMessage && window_.taskbarCreatedMessage != 0) {
        if (active_ && !destroying_)
            ShowTrayIcon();
        return true;
    }
    if (message != TrayCallbackMessage || !enabled_)
        return false;
    if (static_cast<std::uint32_t>(lParam) == TrayBalloonClicked) {
        if (onBalloonClick_)
            onBalloonClick_();
        return true;
    }
    HandleMouse(static_cast<std::uint32_t>(lParam));
    return true;
}

ShiftState TrayIconLogic::CurrentShiftState()
{
    ShiftState shift;
    if (port_.IsKeyDown(ModifierKey::Shift))
        shift = shift + ShiftFlag::ssShift;
    if (port_.IsKeyDown(ModifierKey::Ctrl))
        shift = shift + ShiftFlag::ssCtrl;
    if (port_.IsKeyDown(ModifierKey::Alt))
        shift = shift + ShiftFlag::ssAlt;
    return shift;
}

void TrayIconLogic::MouseDown(MouseButton button, ShiftState shift, Point at)
{
    if (events_.OnMouseDown)
        events_.OnMouseDown(button, shift, at.x, at.y);
}

void TrayIconLogic::MouseUp(MouseButton button, ShiftState shift, Point at)
{
    if (events_.OnMouseUp)
        events_.OnMouseUp(button, shift, at.x, at.y);
}

void TrayIconLogic::ClickingButtonDown(MouseButton button, ShiftState shift, Point at)
{
    MouseDown(button, shift, at);
    pressed_.Add(button);
}

void TrayIconLogic::ClickingButtonUp(MouseButton button, ShiftState shift, Point at)
{
    if (pressed_.Contains(button)) {
        pressed_.Remove(button);
        Click(button, shift, at);
    }
    MouseUp(button, shift, at);
}

void TrayIconLogic::HandleMouse(std::uint32_t mouseMessage)
{
    namespace m = tray_mouse;
    using enum ShiftFlag;
    const Point at = port_.CursorPos();
    const ShiftState shift = CurrentShiftState();
    switch (mouseMessage) {
    case m::MouseMove:
        if (events_.OnMouseMove)
            events_.OnMouseMove(shift, at.x, at.y);
        break;
    case m::LButtonDown:
        ClickingButtonDown(MouseButton::Left, shift + ssLeft, at);
        break;
    case m::LButtonUp:
        ClickingButtonUp(MouseButton::Left, shift + ssLeft, at);
        break;
    case m::LButtonDblClk:
        DoubleClick();
        MouseDown(MouseButton::Left, shift + ssDouble, at);
        break;
    case m::RButtonDown:
        ClickingButtonDown(MouseButton::Right, shift + ssRight, at);
        break;
    case m::RButtonUp:
        ClickingButtonUp(MouseButton::Right, shift + ssRight, at);
        break;
    case m::RButtonDblClk:
        // A right click that follows the last one on the icon within the double-click time: the
        // press of a click all the same, so its release opens the menu. Otherwise a user who
        // right-clicks again soon after closing the menu would get nothing.
        MouseDown(MouseButton::Right, shift + ssDouble, at);
        pressed_.Add(MouseButton::Right);
        break;
    case m::MButtonDown:
        MouseDown(MouseButton::Middle, shift + ssMiddle, at);
        break;
    case m::MButtonUp:
        MouseUp(MouseButton::Middle, shift + ssMiddle, at);
        break;
    case m::MButtonDblClk:
        MouseDown(MouseButton::Middle, shift + ssDouble, at);
        break;
    default:
        break;
    }
}

void TrayIconLogic::Click(MouseButton button, ShiftState shift, Point at)
{
    if (button == MouseButton::Right && ShowMenuAt(at))
        return;
    if (events_.OnClick)
        events_.OnClick(button, shift, at.x, at.y);
}

void TrayIconLogic::DoubleClick()
{
    if (ClickDefaultItem())
        return;
    if (events_.OnDblClick)
        events_.OnDblClick();
}

bool TrayIconLogic::ClickDefaultItem()
{
    if (!active_ || menu_ == nullptr)
        return false;
    for (std::size_t i = 0; i < menu_->ItemCount(); ++i) {
        const TrayMenuItemState state = menu_->ItemState(i);
        if (state.isDefault && state.enabled) {
            menu_->ClickItem(i);
            return true;
        }
    }
    return false;
}

void TrayIconLogic::BringMenuOwnerToFront()
{
    // The tray never asks for a restore: the menu's owner is never shown.
    if (port_.IsMenuOwnerEnabled())
        port_.SetForegroundMenuOwner();
}

void TrayIconLogic::MenuClosed()
{
    menuOpen_ = false;
    menuEnding_ = false;
    port_.PostNullToMenuOwner();
    if (onMenuClosed_)
        onMenuClosed_();
}

bool TrayIconLogic::ShowMenuAt(Point at)
{
    if (!active_ || menu_ == nullptr || !menu_->AutoPopup())
        return false;
    // The open menu's own loop delivers the shell's notifications: a click on the icon then must
    // not open a second menu from inside the first. The loop may also be ending already, its menu
    // off the screen, when the user's next click arrives: that click opens the menu once the loop
    // has returned.
    if (menuOpen_) {
        if (!menuEnding_)
            menuWaiting_ = at;
        return true;
    }
    TrackMenu(at);
    while (const std::optional<Point> waiting = std::exchange(menuWaiting_, std::nullopt)) {
        if (!active_ || destroying_ || menu_ == nullptr || !menu_->AutoPopup())
            break;
        TrackMenu(*waiting);
    }
    return true;
}

void TrayIconLogic::TrackMenu(Point at)
{
    if (!destroying_)
        port_.CancelMouseMode();
    // The documented recipe: the menu's owner in the foreground, the menu, then a posted WM_NULL.
    // Without the first the menu does not close when the user clicks elsewhere; without the last
    // the next menu may close at once.
    BringMenuOwnerToFront();
    port_.ProcessPendingMessages();
    menuOpen_ = true;
    try {
        menu_->TrackPopup(at);
    } catch (...) {
        menuWaiting_.reset();
        MenuClosed();
        throw;
    }
    MenuClosed();
}

void TrayIconLogic::CloseMenu()
{
    if (!menuOpen_)
        return;
    menuWaiting_.reset();
    menuEnding_ = true;
    port_.EndMenu();
}

} // namespace snaprill
