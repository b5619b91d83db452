#include "app/CaptureTrigger.h"

namespace snaprill {

void CaptureTrigger::HotKey()
{
    // The menu's own loop delivers the hotkey: the overlay must not come up beneath the open menu,
    // nor be grabbed with the menu in its picture. Waiting for the user to close the menu would
    // wait for a click elsewhere, which gives the foreground to another program.
    if (port_.MenuOpen()) {
        waitingForMenu_ = true;
        port_.CloseMenu();
        return;
    }
    Present();
}

void CaptureTrigger::MenuClosed()
{
    if (!waitingForMenu_)
        return;
    waitingForMenu_ = false;
    // The grab must not find the menu still on the screen.
    port_.WaitForScreenUpdate();
    Present();
}

void CaptureTrigger::Present()
{
    switch (port_.ShowOverlay()) {
    case OverlayShowing::Active:
    case OverlayShowing::NotShown:
        retried_ = false;
        return;
    case OverlayShowing::ForegroundRefused:
        // Never an overlay without the keyboard: Escape would go to another program and no loss of
        // activation could ever hide it.
        port_.DismissOverlay();
        if (retried_) {
            retried_ = false;
            return;
        }
        retried_ = true;
        port_.RepostHotKey();
        return;
    }
}

} // namespace snaprill
