#pragma once
// What the capture hotkey does: the overlay comes up at once and with the foreground, so that the
// keyboard (Escape) and the loss of activation reach it. Windows lets a program take the
// foreground while it handles its hotkey, or while one of its windows holds the foreground; once
// another program has it, SetForegroundWindow is refused, and an overlay shown then would have no
// keyboard. So the hotkey is never held back: an open tray menu is closed first and the overlay
// comes up as soon as the menu is off the screen, while the program still holds the foreground;
// and a refused foreground hides the overlay again and tries once more through a re-posted hotkey.
namespace snaprill {

// How a showing of the overlay turned out.
enum class OverlayShowing {
    NotShown,          // it could not be prepared (the grab failed, and was reported)
    Active,            // visible, with the foreground and so the keyboard
    ForegroundRefused, // visible, but Windows kept the foreground with another program
};

class CaptureTriggerPort {
public:
    virtual ~CaptureTriggerPort() = default;
    virtual bool MenuOpen() = 0;
    // Asks the open menu to close; its window is gone once its loop has returned (MenuClosed).
    virtual void CloseMenu() = 0;
    // Waits until the screen no longer shows a window just hidden: where the desktop is composed,
    // the screen changes only with the next composed frame.
    virtual void WaitForScreenUpdate() = 0;
    // Shows the overlay (or brings a visible one to the front) and asks for the foreground.
    virtual OverlayShowing ShowOverlay() = 0;
    // Hides the overlay without copying, as any other way out does.
    virtual void DismissOverlay() = 0;
    // Posts the capture hotkey to the window again, to be handled after what is queued now.
    virtual void RepostHotKey() = 0;
};

class CaptureTrigger {
public:
    // The port must outlive the object.
    explicit CaptureTrigger(CaptureTriggerPort& port) : port_(port) {}

    // The capture hotkey arrived (the system's, or the one posted again).
    void HotKey();
    // The tray menu has closed and is off the screen.
    void MenuClosed();

    // Whether a hotkey waits for the menu it closed.
    bool WaitingForMenu() const { return waitingForMenu_; }

private:
    void Present();

    CaptureTriggerPort& port_;
    bool waitingForMenu_ = false;
    // The hotkey was posted again after a refusal; a second refusal ends the attempt.
    bool retried_ = false;
};

} // namespace snaprill
