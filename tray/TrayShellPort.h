#pragma once
// What the tray icon needs from the platform: the notification-area service, the pointer and the
// keyboard, its hidden windows, the message queue, and the pop-up menu.
#include "common/Geometry.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace snaprill {

// The notification-area operations, numbered as the shell numbers them.
enum class NotifyOperation : std::uint32_t { Add = 0, Modify = 1, Delete = 2 };

// The record handed to every notification-area call. Handles travel as opaque tokens; the Win32
// side turns the record into the shell's own structure.
struct NotifyRecord {
    std::uintptr_t window = 0;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::uint32_t callbackMessage = 0;
    std::uintptr_t icon = 0;
    std::wstring tip;
    // The balloon, sent only with the balloon's flag (NIF_INFO).
    std::wstring infoTitle{};
    std::wstring info{};
    std::uint32_t infoFlags = 0;
    friend bool operator==(const NotifyRecord&, const NotifyRecord&) = default;
};

enum class ModifierKey : std::uint8_t { Shift, Ctrl, Alt };

class TrayShellPort {
public:
    virtual ~TrayShellPort() = default;
    // True when the shell accepted the request.
    virtual bool NotifyIcon(NotifyOperation operation, const NotifyRecord& record) = 0;
    // Whether the last refused request was refused because the shell did not answer in time: the
    // shell may have carried it out all the same.
    virtual bool LastRequestTimedOut() = 0;
    // A single tick after `delay`, delivered to TrayIconLogic::RetryTimerElapsed; a new start
    // replaces the one running.
    virtual void StartRetryTimer(std::chrono::milliseconds delay) = 0;
    virtual void StopRetryTimer() = 0;
    virtual Point CursorPos() = 0;
    virtual bool IsKeyDown(ModifierKey key) = 0;
    // The hidden window that owns the pop-up menu (the one TrackPopupMenu is given).
    virtual bool IsMenuOwnerEnabled() = 0;
    virtual void SetForegroundMenuOwner() = 0;
    // Posts WM_NULL to the menu's owner once the menu has closed, so that the next menu opened
    // from it closes on a click elsewhere as well.
    virtual void PostNullToMenuOwner() = 0;
    // Tells the focused control of the active window to leave any capture, drag or pressed state.
    virtual void CancelMouseMode() = 0;
    // Dispatches the messages waiting in the thread's queue until it is empty.
    virtual void ProcessPendingMessages() = 0;
    // Asks the open menu's loop to end (EndMenu); the menu has closed once TrackPopup returns.
    virtual void EndMenu() = 0;
};

struct TrayMenuItemState {
    bool isDefault = false;
    bool enabled = true;
};

// The pop-up menu as the tray icon sees it: its top-level items and the way to open it.
class TrayMenu {
public:
    virtual ~TrayMenu() = default;
    virtual bool AutoPopup() const = 0;
    virtual std::size_t ItemCount() const = 0;
    virtual TrayMenuItemState ItemState(std::size_t index) const = 0;
    // Runs the item's handler.
    virtual void ClickItem(std::size_t index) = 0;
    // Opens the menu with its top-left corner at the point and returns once it has closed.
    virtual void TrackPopup(Point at) = 0;
};

} // namespace snaprill
