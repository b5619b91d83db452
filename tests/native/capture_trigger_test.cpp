// The capture hotkey against a stand-in window and menus that play Windows' foreground rule: the
// overlay is never visible without the foreground, and a hotkey that shows nothing is never silent.
#include "app/CaptureTrigger.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace snaprill {
namespace {

using Calls = std::vector<std::string>;

class FakeDesktop final : public CaptureTriggerPort {
public:
    bool menuOpen = false;
    bool grabFails = false;
    // What Windows answers to each request for the foreground, in order; granted once they run out.
    std::deque<bool> foregroundAnswers;
    bool overlayVisible = false;
    bool overlayActive = false;
    bool prepared = false;
    bool watching = false;
    Calls calls;

    bool MenuOpen() override { return menuOpen; }
    void CloseMenu() override
    {
        // The menu's loop returns only after the handler that asked; the menu closes then.
        calls.push_back("close menu");
    }
    void StartMenuWatch() override
    {
        calls.push_back("watch");
        watching = true;
    }
    void StopMenuWatch() override { watching = false; }
    void WaitForScreenUpdate() override { calls.push_back("wait for the screen"); }
    bool OverlayVisible() override { return overlayVisible; }
    void BringOverlayToFront() override { calls.push_back("to front"); }
    bool PrepareOverlay() override
    {
        calls.push_back(menuOpen ? "grab with the menu open" : "grab");
        prepared = !grabFails;
        return prepared;
    }
    bool TakeForeground() override
    {
        const bool granted = foregroundAnswers.empty() || foregroundAnswers.front();
        if (!foregroundAnswers.empty())
            foregroundAnswers.pop_front();
        calls.push_back(overlayVisible ? "foreground asked while visible" : granted ? "foreground" : "refused");
        overlayActive = granted;
        return granted;
    }
    void RevealOverlay() override
    {
        calls.push_back(overlayActive ? "reveal" : "reveal without the foreground");
        overlayVisible = true;
    }
    void DiscardOverlay() override
    {
        calls.push_back("discard");
        prepared = false;
    }
    void TellHotKeyDidNothing() override { calls.push_back("beep"); }

    // The user or any other way out hides the overlay.
    void Dismiss()
    {
        overlayVisible = overlayActive = prepared = false;
    }
};

TEST(CaptureTrigger, AHotKeyFreezesTheScreenTakesTheForegroundThenShowsTheOverlay)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    trigger.HotKey();
    // The grab first (the screen as at the hotkey), the foreground while hidden, then visible.
    EXPECT_EQ(desktop.calls, (Calls{"grab", "foreground", "reveal"}));
    EXPECT_TRUE(desktop.overlayActive);

    // A second hotkey while it is up only brings it to the front.
    desktop.calls.clear();
    trigger.HotKey();
    EXPECT_EQ(desktop.calls, (Calls{"to front"}));
}

TEST(CaptureTrigger, ARefusedForegroundShowsNothingAndTellsTheUserOnce)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.foregroundAnswers = {false};
    trigger.HotKey();
    // No flash: the overlay never became visible, the frozen picture is freed, no hotkey is posted
    // again to be refused a second time, and the user hears why nothing came.
    EXPECT_EQ(desktop.calls, (Calls{"grab", "refused", "discard", "beep"}));
    EXPECT_FALSE(desktop.overlayVisible);
    EXPECT_FALSE(desktop.prepared);
}

TEST(CaptureTrigger, EveryHotKeyIsToldOrShownOnItsOwnWhateverCameBefore)
{
    // Refused, then granted and dismissed, then refused again: the later refusal is told again,
    // and the granted hotkey in between is not held back by the first refusal.
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.foregroundAnswers = {false, true, false};
    trigger.HotKey();
    trigger.HotKey();
    EXPECT_TRUE(desktop.overlayActive);
    desktop.Dismiss();
    trigger.HotKey();
    EXPECT_EQ(desktop.calls, (Calls{"grab", "refused", "discard", "beep", "grab", "foreground", "reveal", "grab",
                                    "refused", "discard", "beep"}));
    EXPECT_FALSE(desktop.overlayVisible);
}

TEST(CaptureTrigger, AFailedGrabIsNoRefusal)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.grabFails = true;
    trigger.HotKey();
    // The failure was reported by the grab itself: no foreground asked for, no sound besides.
    EXPECT_EQ(desktop.calls, (Calls{"grab"}));
}

TEST(CaptureTrigger, AHotKeyWhileAMenuIsOpenClosesItAndShowsTheOverlayOnceItIsOffTheScreen)
{
    struct Case {
        const char* name;
        // How the end of the menu's loop is seen: the tray's own notice, or the watch's tick.
        void (CaptureTrigger::*closed)();
    };
    const Case cases[] = {
        {"the tray's menu says it has closed", &CaptureTrigger::MenuClosed},
        {"the watch sees the loop end (a dialog's system menu)", &CaptureTrigger::MenuWatchTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        CaptureTrigger trigger(desktop);
        desktop.menuOpen = true;
        trigger.HotKey();
        EXPECT_EQ(desktop.calls, (Calls{"close menu", "watch"})) << "nothing is grabbed or shown beneath the menu";
        EXPECT_TRUE(trigger.WaitingForMenu());
        // Still in the menu's loop: nothing yet.
        (trigger.*c.closed)();
        trigger.HotKey(); // a second hotkey meanwhile closes nothing more
        EXPECT_EQ(desktop.calls.size(), 2u);
        desktop.menuOpen = false;
        (trigger.*c.closed)();
        EXPECT_EQ(desktop.calls, (Calls{"close menu", "watch", "wait for the screen", "grab", "foreground", "reveal"}));
        EXPECT_TRUE(desktop.overlayActive);
        EXPECT_FALSE(trigger.WaitingForMenu());
        EXPECT_FALSE(desktop.watching);

        // A menu closed by the user, with no hotkey waiting, shows nothing.
        desktop.Dismiss();
        trigger.MenuClosed();
        trigger.MenuWatchTick();
        EXPECT_EQ(desktop.calls.size(), 6u);
    }
}

TEST(CaptureTrigger, AMenuThatDoesNotEndItsLoopEndsTheWaitAndIsTold)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.menuOpen = true;
    trigger.HotKey();
    for (int tick = 1; tick < MenuWatchTicks; ++tick)
        trigger.MenuWatchTick();
    EXPECT_TRUE(trigger.WaitingForMenu());
    trigger.MenuWatchTick();
    EXPECT_FALSE(trigger.WaitingForMenu());
    EXPECT_FALSE(desktop.watching);
    EXPECT_EQ(desktop.calls, (Calls{"close menu", "watch", "beep"}));
    // The menu closes much later: the hotkey that gave up shows nothing then.
    desktop.menuOpen = false;
    trigger.MenuClosed();
    EXPECT_EQ(desktop.calls.size(), 3u);
}

} // namespace
} // namespace snaprill
