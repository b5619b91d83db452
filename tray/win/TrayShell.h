#pragma once
// The notification-area icon component: a hidden window receives the shell's mouse notifications,
// which the portable tray logic turns into events and the right-click menu.
#include "platform/win/Handles.h"
#include "tray/win/PopupMenu.h"
#include "tray/TrayIconLogic.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace snaprill::win {

// The events (OnClick, OnDblClick, OnMouseMove, OnMouseDown, OnMouseUp) are the inherited members;
// an unassigned one is skipped.
class TTrayIcon : public TrayIconEvents {
public:
    // Creates the hidden notify window; nothing is shown until an icon is set (Active is true) or Loaded().
    explicit TTrayIcon(HINSTANCE instance = ::GetModuleHandleW(nullptr));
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

    // Receives the shell's callback message and its "TaskbarCreated" broadcast.
    HWND NotifyWindow() const { return notifyWindow_.get(); }
    // Owns the open pop-up menu and receives the chosen item's WM_COMMAND once it has closed.
    // Created when first asked for (the first time the menu opens): the start does not wait for it.
    HWND MenuWindow();

private:
    class ShellPort;
    class MenuBinding;

    static void RegisterWindowClass(HINSTANCE instance);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UniqueWindow CreateHiddenWindow();
    void ForgetPopupMenu();

    HINSTANCE instance_;
    UniqueIcon icon_;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<ShellPort> port_;
    std::unique_ptr<MenuBinding> menuBinding_;
    // Emplaced once the notify window exists; messages before that go to the default procedure.
    std::optional<TrayIconLogic> logic_;
    // Declared last, so that a constructor that fails destroys the windows while the members their
    // procedure looks at still exist.
    UniqueWindow notifyWindow_;
    UniqueWindow menuWindow_;
};

} // namespace snaprill::win
