#pragma once
// The tray icon's state and behaviour, apart from Windows: when the icon is added, changed and
// removed, what goes into the shell's record, and how the shell's mouse notifications become the
// component's events and its right-click menu.
#include "tray/TrayMouse.h"
#include "tray/TrayShellPort.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace snaprill {

// The private message the shell sends to the notify window about the mouse on the icon.
inline constexpr std::uint32_t TrayCallbackMessage = 45140;

// NIF_MESSAGE | NIF_ICON | NIF_TIP.
inline constexpr std::uint32_t TrayNotifyFlags = 0x1 | 0x2 | 0x4;

// The tip holds 63 characters and the terminating zero.
inline constexpr std::size_t TrayTipLength = 63;

// A balloon over the icon: NIF_INFO with the warning icon (NIIF_WARNING); its title holds 63
// characters, its text 255.
inline constexpr std::uint32_t TrayBalloonFlag = 0x10;
inline constexpr std::uint32_t TrayBalloonWarningIcon = 0x2;
inline constexpr std::size_t TrayBalloonTitleLength = 63;
inline constexpr std::size_t TrayBalloonTextLength = 255;
// What the shell's callback carries when the user clicks the balloon (NIN_BALLOONUSERCLICK).
inline constexpr std::uint32_t TrayBalloonClicked = 0x0405;

// The text before the first "|", all of it when there is none.
std::wstring_view ShortHint(std::wstring_view hint);

// The short hint cut to the tip's length.
std::wstring TrayTipText(std::wstring_view hint);

// When a refused add is tried again: the delay before the try after the `refusals`-th refusal in a
// row, or none once the tries are given up. At logon the shell may be up but still busy, and it
// need not broadcast "TaskbarCreated" once it is ready: the logon schedule of common/RetrySchedule.h,
// 22 tries in about five minutes; a shell that comes later still gets the icon through its broadcast.
std::optional<std::chrono::milliseconds> TrayAddRetryDelay(int refusals);

struct NotifyWindowInfo {
    std::uintptr_t handle = 0;
    // The message number the shell broadcasts as "TaskbarCreated" after it has been re-created.
    std::uint32_t taskbarCreatedMessage = 0;
};

class TrayIconLogic {
public:
    // The port and the events must outlive the object.
    TrayIconLogic(TrayShellPort& port, const TrayIconEvents& events, NotifyWindowInfo window);
    ~TrayIconLogic();
    TrayIconLogic(const TrayIconLogic&) = delete;
    TrayIconLogic& operator=(const TrayIconLogic&) = delete;

    // Called once the owner has set the icon, the hint and the menu.
    void Loaded();
    // No more events, then the icon leaves the notification area. Runs once; the destructor calls it.
    void Destroy();

    bool Active() const { return active_; }
    void SetActive(bool active);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IconAdded() const { return iconAdded_; }
    ButtonSet PressedButtons() const { return pressed_; }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(std::wstring hint);
    // A token of the icon image; 0 is no image. Every call counts as a change of the image.
    std::uintptr_t Icon() const { return icon_; }
    void SetIcon(std::uintptr_t icon);
    // Not owned; null for none.
    TrayMenu* PopupMenu() const { return menu_; }
    void SetPopupMenu(TrayMenu* menu) { menu_ = menu; }

    void ShowTrayIcon();
    void HideTrayIcon();
    void RefreshTrayIcon();
    // The record as last filled, the one the next delete sends.
    const NotifyRecord& NotifyData() const { return notifyData_; }

    // The retry timer's tick: a refused add is tried again. After a timeout answer the shell is
    // asked first whether the icon arrived (NIM_MODIFY), so that it is not added twice.
    void RetryTimerElapsed();
    // Refused adds in a row since the last one that went through.
    int AddRefusals() const { return addRefusals_; }

    // The notify window's messages. False: not handled here, the caller returns the default
    // window procedure's result; true: handled, the result is 0.
    bool HandleTrayMessage(std::uint32_t message, std::intptr_t lParam);

    // Opens the pop-up menu at the point and returns once it has closed; false when it was not
    // shown. A call while the menu is open (the menu's loop delivers the shell's notifications,
    // also in the moment after the menu has left the screen and before its loop has returned)
    // opens no menu inside the first: the menu opens at that point once the loop has returned,
    // unless the program closes the menu itself (CloseMenu), before or after that click. The user
    // asked for the menu, so the click is never lost otherwise; true in every case.
    bool ShowMenuAt(Point at);
    // True from the moment the menu is opened until it has closed.
    bool MenuOpen() const { return menuOpen_; }
    // Ends the open menu's loop (the port's EndMenu) and drops a click waiting for the loop to
    // return: the program closes the menu for something else (the capture hotkey).
    void CloseMenu();
    // Runs each time the menu has closed (after the WM_NULL is posted), on every path; for work
    // that was held back while it was open.
    void SetOnMenuClosed(std::function<void()> onMenuClosed) { onMenuClosed_ = std::move(onMenuClosed); }
    // Runs the first enabled default item of the menu; false when none ran.
    bool ClickDefaultItem();

    // Shows a balloon with the warning icon over the icon; when the icon is not in the notification
    // area yet, the balloon waits and comes with the icon.
    void ShowWarningBalloon(std::wstring_view title, std::wstring_view text);
    // Runs when the user clicks the balloon.
    void SetOnBalloonClick(std::function<void()> onBalloonClick) { onBalloonClick_ = std::move(onBalloonClick); }

private:
    void FillNotifyData();
    void AddIcon();
    void DeleteIcon();
    void StopRetrying();
    void SendBalloon();
    ShiftState CurrentShiftState();
    void HandleMouse(std::uint32_t mouseMessage);
    void Click(MouseButton button, ShiftState shift, Point at);
    void DoubleClick();
    void BringMenuOwnerToFront();
    void MenuClosed();
    void TrackMenu(Point at);
    void MouseDown(MouseButton button, ShiftState shift, Point at);
    void MouseUp(MouseButton button, ShiftState shift, Point at);
    // The left and right buttons click on release, when the press was seen too.
    void ClickingButtonDown(MouseButton button, ShiftState shift, Point at);
    void ClickingButtonUp(MouseButton button, ShiftState shift, Point at);

    TrayShellPort& port_;
    const TrayIconEvents& events_;
    const NotifyWindowInfo window_;
    bool active_ = true;
    bool iconAdded_ = false;
    bool enabled_ = true;
    bool destroying_ = false;
    bool menuOpen_ = false;
    // A right click that arrived while the menu was open, opened once its loop has returned.
    std::optional<Point> menuWaiting_;
    // The program asked the open menu to end (CloseMenu): until its loop has returned, a click on
    // the icon opens nothing, since the menu was closed for something else that comes up next.
    bool menuEnding_ = false;
    int addRefusals_ = 0;
    bool lastAddTimedOut_ = false;
    std::function<void()> onMenuClosed_;
    std::function<void()> onBalloonClick_;
    // A balloon asked for while the icon was not added.
    std::optional<NotifyRecord> pendingBalloon_;
    ButtonSet pressed_;
    NotifyRecord notifyData_;
    std::uintptr_t icon_ = 0;
    std::wstring hint_;
    TrayMenu* menu_ = nullptr;
};

} // namespace snaprill
