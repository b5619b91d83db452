#pragma once
// What the capture hotkey does: the overlay comes up at once and with the foreground, so that the
// keyboard (Escape) and the loss of activation reach it. Windows lets a program take the
// foreground while it handles its hotkey, or while one of its windows holds the foreground; once
// another program has it, SetForegroundWindow is refused, and an overlay shown then would have no
// keyboard. So the hotkey is never held back: an open menu of the program is closed first and the
// overlay comes up as soon as the menu is off the screen, while the program still holds the
// foreground; and the foreground is asked for while the overlay is still hidden, so that a refusal
// shows nothing at all and is told to the user instead.
namespace snaprill {

// How many ticks of the menu watch a hotkey waits for a menu to end its loop (at 15 ms, about two
// seconds) before it gives up.
inline constexpr int MenuWatchTicks = 135;

class CaptureTriggerPort {
public:
    virtual ~CaptureTriggerPort() = default;
    // Whether a menu of the program's thread is open, any menu: the tray's, a dialog's system menu,
    // an edit box's context menu (the thread is in a menu's modal loop).
    virtual bool MenuOpen() = 0;
    // Asks the open menus to close; they are gone once the thread has left the menu's loop.
    virtual void CloseMenu() = 0;
    // Ticks CaptureTrigger::MenuWatchTick, from whatever loop runs, until stopped.
    virtual void StartMenuWatch() = 0;
    virtual void StopMenuWatch() = 0;
    // Waits until the screen no longer shows the menus just closed.
    virtual void WaitForScreenUpdate() = 0;
    virtual bool OverlayVisible() = 0;
    // Brings the visible overlay to the front and asks for the foreground for it.
    virtual void BringOverlayToFront() = 0;
    // Freezes the screen into the hidden overlay; false when that failed (and was reported).
    virtual bool PrepareOverlay() = 0;
    // Asks for the foreground for the overlay while it is still hidden; false when it was refused.
    virtual bool TakeForeground() = 0;
    // Makes the prepared overlay visible, in front.
    virtual void RevealOverlay() = 0;
    // Frees what PrepareOverlay made, for an overlay that is not shown.
    virtual void DiscardOverlay() = 0;
    // Tells the user that the hotkey showed nothing (a short warning sound): Windows kept the
    // foreground with another program, or a menu did not close.
    virtual void TellHotKeyDidNothing() = 0;
};

class CaptureTrigger {
public:
    // The port must outlive the object.
    explicit CaptureTrigger(CaptureTriggerPort& port) : port_(port) {}

    // The capture hotkey arrived.
    void HotKey();
    // A menu has closed (the tray's menu loop has returned); the overlay comes up now when a hotkey
    // waits for it and no menu is open any more.
    void MenuClosed();
    // A tick of the menu watch: as MenuClosed, and the end of the wait for a menu that stays open.
    void MenuWatchTick();

    // Whether a hotkey waits for the menu it closed.
    bool WaitingForMenu() const { return waitingForMenu_; }

private:
    void Present();
    void StopWaiting();

    CaptureTriggerPort& port_;
    bool waitingForMenu_ = false;
    int watchTicks_ = 0;
};

} // namespace snaprill
