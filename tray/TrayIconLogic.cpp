#include "tray/TrayIconLogic.h"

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
    HideTrayIcon();
    if (icon_ == 0)
        return;
    pressed_.Clear();
    FillNotifyData();
    iconAdded_ = port_.NotifyIcon(NotifyOperation::Add, notifyData_);
    if (ShortHint(hint_).empty() && iconAdded_)
        port_.NotifyIcon(NotifyOperation::Modify, notifyData_);
}

void TrayIconLogic::HideTrayIcon()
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
        MouseDown(MouseButton::Right, shift + ssDouble, at);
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

void TrayIconLogic::BringNotifyWindowToFront()
{
    // The tray never asks for a restore: the notify window is never shown.
    if (port_.IsNotifyWindowEnabled())
        port_.SetForegroundNotifyWindow();
}

bool TrayIconLogic::ShowMenuAt(Point at)
{
    if (!active_ || menu_ == nullptr || !menu_->AutoPopup())
        return false;
    if (!destroying_)
        port_.CancelMouseMode();
    // The menu closes when the user clicks elsewhere only if our thread is in the foreground.
    BringNotifyWindowToFront();
    port_.ProcessPendingMessages();
    try {
        menu_->TrackPopup(at);
    } catch (...) {
        BringNotifyWindowToFront();
        throw;
    }
    BringNotifyWindowToFront();
    return true;
}

} // namespace snaprill
