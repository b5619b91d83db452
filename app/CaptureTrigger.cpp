#include "app/CaptureTrigger.h"

namespace snaprill {

void CaptureTrigger::HotKey()
{
    // A menu's own loop delivers the hotkey: the overlay must not come up beneath the open menu,
    // nor be grabbed with the menu in its picture, and the menu would swallow the first click on
    // the overlay. Waiting for the user to close the menu would wait for a click elsewhere, which
    // gives the foreground to another program.
    if (port_.MenuOpen()) {
        if (waitingForMenu_)
            return; // the first hotkey already closes it
        waitingForMenu_ = true;
        watchTicks_ = 0;
        port_.CloseMenu();
        // Only the tray's menu says when it has closed; the watch sees any menu's loop end.
        port_.StartMenuWatch();
        return;
    }
    Present();
}

void CaptureTrigger::MenuClosed()
{
    if (!waitingForMenu_ || port_.MenuOpen())
        return;
    StopWaiting();
    // The grab must not find the menu still on the screen.
    port_.WaitForScreenUpdate();
    Present();
}

void CaptureTrigger::MenuWatchTick()
{
    if (!waitingForMenu_) {
        port_.StopMenuWatch();
        return;
    }
    if (!port_.MenuOpen()) {
        MenuClosed();
        return;
    }
    if (++watchTicks_ >= MenuWatchTicks) {
        // A menu that does not end its loop: the hotkey gives up, and says so.
        StopWaiting();
        port_.TellHotKeyDidNothing();
    }
}

void CaptureTrigger::StopWaiting()
{
    waitingForMenu_ = false;
    port_.StopMenuWatch();
}

void CaptureTrigger::Present()
{
    if (port_.OverlayVisible()) {
        port_.BringOverlayToFront();
        return;
    }
    // The screen is frozen first, as it was at the hotkey: taking the foreground repaints the
    // window that loses it.
    if (!port_.PrepareOverlay())
        return;
    // Asked while the overlay is hidden: an overlay shown without the foreground would have no
    // keyboard, and one shown and hidden again would only flash. A hotkey posted again would not
    // be the user's input, so it could not get the foreground either: the user is told instead,
    // once for this hotkey, and the next hotkey starts afresh.
    if (!port_.TakeForeground()) {
        port_.DiscardOverlay();
        port_.TellHotKeyDidNothing();
        return;
    }
    port_.RevealOverlay();
}

} // namespace snaprill
