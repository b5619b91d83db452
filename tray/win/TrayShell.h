#pragma once
// The notification-area icon component: a hidden window receives the shell's mouse notifications,
// which the portable tray logic turns into events and the right-click menu.
#include "platform/win/Handles.h"
#include "platform/win/Window.h"
#include "tray/win/PopupMenu.h"
#include "tray/TrayIconLogic.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace snaprill::win {

// The events (OnClick, OnDblClick, OnMouseMove, OnMouseDown, OnMouseUp) are the inherited members;
// an unassigned one is skipped.
class TTrayIcon : public TrayIconEvents {
public:
    // Creates the hidden notify window (the menu window comes with the first menu); nothing is shown
    // until an icon is set (Active is true) or Loaded().
    TTrayIcon();
    // Stops the events, removes the icon from the notification area and destroys the windows.
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // Called once the owner has set Icon, Hint and PopupMenu: shows the icon if Active.
    void Loaded();

    bool Active() const { return logic_->Active(); }
    void SetActive(bool active) { logic_->SetActive(active); }
    bool Enabled() const { return logic_->Enabled(); }
    void SetEnabled(bool enabled) { logic_->SetEnabled(enabled); }
    bool IconAdded() const { return logic_->IconAdded(); }
    ButtonSet PressedButtons() const { return logic_->PressedButtons(); }

    const std::wstring& Hint() const { return logic_->Hint(); }
    void SetHint(std::wstring hint) { logic_->SetHint(std::move(hint)); }

    // The component's own copy of the image; null when there is none.
    HICON Icon() const { return icon_.get(); }
    // Copies the image (the caller keeps its own); null removes the image and so the icon.
    void SetIcon(HICON image);
    // Takes the image itself, when the caller has no further use for it: no copy to make.
    void AdoptIcon(UniqueIcon image);

    // Not owned; cleared when the menu is destroyed first.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    // Whether the pop-up menu is open now; its loop still delivers messages to every window.
    bool MenuOpen() const { return logic_->MenuOpen(); }
    // Ends the open menu's loop (EndMenu); the menu is off the screen once the loop has returned,
    // when the menu-closed handler runs.
    void CloseMenu();
    // Runs each time the menu has closed.
    void SetOnMenuClosed(std::function<void()> onMenuClosed) { logic_->SetOnMenuClosed(std::move(onMenuClosed)); }

    // A balloon with the warning icon over the icon, shown once the icon is in the notification area.
    void ShowWarningBalloon(std::wstring_view title, std::wstring_view text) { logic_->ShowWarningBalloon(title, text); }
    // Runs when the user clicks the balloon, from the notify window's procedure.
    void SetOnBalloonClick(std::function<void()> onBalloonClick) { logic_->SetOnBalloonClick(std::move(onBalloonClick)); }

    // Receives the shell's callback message and its "TaskbarCreated" broadcast.
    HWND NotifyWindow() const { return notifyWindow_.Handle(); }
    // Owns the open pop-up menu and receives the chosen item's WM_COMMAND once it has closed.
    // Created when first asked for (the first time the menu opens): the start does not wait for it.
    HWND MenuWindow();

private:
    class ShellPort;
    class MenuBinding;

    // Never shown: a top-level tool window (no parent) rather than message-only, so that the
    // shell's broadcasts reach it. Its messages go to the component.
    class HiddenWindow final : public Window {
    public:
        explicit HiddenWindow(TTrayIcon& icon) : icon_(icon) {}
        void Create();

    protected:
        LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        TTrayIcon& icon_;
    };

    // The result when the component handled the message; nothing sends it to the default procedure.
    std::optional<LRESULT> HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ForgetPopupMenu();

    UniqueIcon icon_;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<ShellPort> port_;
    std::unique_ptr<MenuBinding> menuBinding_;
    // Emplaced once the notify window exists; messages before that go to the default procedure.
    std::optional<TrayIconLogic> logic_;
    // Declared last, so that a constructor that fails destroys the windows while the members their
    // procedure looks at still exist.
    HiddenWindow notifyWindow_{*this};
    HiddenWindow menuWindow_{*this};
};

} // namespace snaprill::win
