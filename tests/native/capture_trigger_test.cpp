// The capture hotkey against a stand-in window and tray menu that play Windows' foreground rule:
// the overlay must never stay up without the foreground.
#include "app/CaptureTrigger.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace snaprill {
namespace {

class FakeDesktop final : public CaptureTriggerPort {
public:
    bool menuOpen = false;
    bool grabFails = false;
    // What Windows answers to each request for the foreground, in order; granted once they run out.
    std::deque<bool> foregroundAnswers;
    bool overlayVisible = false;
    bool overlayActive = false;
    int postedHotKeys = 0;
    std::vector<std::string> calls;

    bool MenuOpen() override { return menuOpen; }
    void CloseMenu() override
    {
        calls.push_back("close menu");
        // The menu's loop returns only after the handler that asked; MenuClosed comes then.
    }
    void WaitForScreenUpdate() override { calls.push_back("wait for the screen"); }
    OverlayShowing ShowOverlay() override
    {
        calls.push_back(menuOpen ? "show under the open menu" : "show");
        if (grabFails)
            return OverlayShowing::NotShown;
        overlayVisible = true;
        const bool granted = foregroundAnswers.empty() || foregroundAnswers.front();
        if (!foregroundAnswers.empty())
            foregroundAnswers.pop_front();
        overlayActive = granted;
        return granted ? OverlayShowing::Active : OverlayShowing::ForegroundRefused;
    }
    void DismissOverlay() override
    {
        calls.push_back("hide");
        overlayVisible = overlayActive = false;
    }
    void RepostHotKey() override
    {
        calls.push_back("repost");
        ++postedHotKeys;
    }

    // Delivers the posted hotkeys, as the message loop would.
    void RunQueue(CaptureTrigger& trigger)
    {
        while (postedHotKeys > 0) {
            --postedHotKeys;
            trigger.HotKey();
        }
    }
};

using Calls = std::vector<std::string>;

TEST(CaptureTrigger, AHotKeyShowsTheOverlayActive)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    trigger.HotKey();
    EXPECT_EQ(desktop.calls, (Calls{"show"}));
    EXPECT_TRUE(desktop.overlayActive);
}

TEST(CaptureTrigger, AHotKeyWhileTheMenuIsOpenClosesItAndShowsTheOverlayOnceItIsGone)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.menuOpen = true;
    trigger.HotKey();
    EXPECT_EQ(desktop.calls, (Calls{"close menu"})) << "nothing is shown beneath the menu";
    EXPECT_TRUE(trigger.WaitingForMenu());
    desktop.menuOpen = false;
    trigger.MenuClosed();
    EXPECT_EQ(desktop.calls, (Calls{"close menu", "wait for the screen", "show"}));
    EXPECT_TRUE(desktop.overlayActive);
    EXPECT_FALSE(trigger.WaitingForMenu());
    EXPECT_EQ(desktop.postedHotKeys, 0) << "no hotkey is left to act on later, after a click elsewhere";

    // A menu closed by the user, with no hotkey pending, shows nothing.
    trigger.MenuClosed();
    EXPECT_EQ(desktop.calls.size(), 3u);
}

TEST(CaptureTrigger, ARefusedForegroundHidesTheOverlayAndTriesOnceMore)
{
    const struct {
        const char* name;
        std::deque<bool> answers;
        Calls calls;
        bool activeAtEnd;
    } cases[] = {
        {"granted on the second try", {false, true}, {"show", "hide", "repost", "show"}, true},
        {"refused twice: the overlay stays hidden", {false, false}, {"show", "hide", "repost", "show", "hide"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        CaptureTrigger trigger(desktop);
        desktop.foregroundAnswers = c.answers;
        trigger.HotKey();
        ASSERT_FALSE(desktop.overlayVisible) << "the overlay stayed up without the keyboard";
        desktop.RunQueue(trigger);
        EXPECT_EQ(desktop.calls, c.calls);
        EXPECT_EQ(desktop.overlayActive, c.activeAtEnd);
        EXPECT_EQ(desktop.overlayVisible, c.activeAtEnd) << "visible only with the foreground";
    }
}

TEST(CaptureTrigger, EachHotKeyAfterARefusalGetsItsOwnRetry)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.foregroundAnswers = {false, false, false, true};
    trigger.HotKey();
    desktop.RunQueue(trigger);
    ASSERT_FALSE(desktop.overlayVisible);
    // The user presses the hotkey again: a fresh attempt with its own retry.
    desktop.calls.clear();
    trigger.HotKey();
    desktop.RunQueue(trigger);
    EXPECT_EQ(desktop.calls, (Calls{"show", "hide", "repost", "show"}));
    EXPECT_TRUE(desktop.overlayActive);
}

TEST(CaptureTrigger, AFailedGrabIsNoRefusalAndPostsNothing)
{
    FakeDesktop desktop;
    CaptureTrigger trigger(desktop);
    desktop.grabFails = true;
    trigger.HotKey();
    EXPECT_EQ(desktop.calls, (Calls{"show"}));
    EXPECT_EQ(desktop.postedHotKeys, 0);
}

} // namespace
} // namespace snaprill
