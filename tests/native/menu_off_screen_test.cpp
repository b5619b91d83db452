#include "app/MenuOffScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snaprill {
namespace {

using Log = std::vector<std::string>;

// A screen where the closed menu stays visible for some looks, the windows beneath it have to
// repaint for some more, and each look costs the pause the rule asks for.
class StandInScreen : public MenuScreenPort {
public:
    bool DesktopComposed() override { return composed; }
    void WaitForComposedFrame() override { log.push_back("composed frame"); }
    bool WindowVisible(std::uintptr_t) override
    {
        if (visibleLooks == 0)
            return false;
        --visibleLooks;
        return true;
    }
    bool RepaintPending(const Rect&) override
    {
        if (repaintLooks == 0)
            return false;
        --repaintLooks;
        return true;
    }
    void WaitForPainters(const Rect& rect, std::chrono::milliseconds patience) override
    {
        log.push_back("painters at " + std::to_string(rect.left) + " within " + std::to_string(patience.count()));
    }
    std::chrono::milliseconds Now() override { return now; }
    void Pause(std::chrono::milliseconds pause) override
    {
        now += pause;
        ++pauses;
    }

    bool composed = false;
    int visibleLooks = 0; // a negative count never ends
    int repaintLooks = 0;
    std::chrono::milliseconds now{5000};
    int pauses = 0;
    Log log;
};

const std::vector<ShownMenu> TwoMenus{{0x10, Rect{10, 20, 80, 90}}, {0x11, Rect{80, 40, 150, 120}}};

TEST(MenuOffScreen, WaitsForTheMenuToLeaveThenForTheWindowsBeneathToRepaintAndTheirThreads)
{
    struct Case {
        const char* name;
        bool composed;
        int visibleLooks, repaintLooks;
        int pauses;
        Log log;
    };
    const Case cases[] = {
        {"gone and repainted at once", false, 0, 0, 0, {"painters at 10 within 1000", "painters at 80 within 1000"}},
        {"the menu still visible for three looks", false, 3, 0, 3,
         {"painters at 10 within 970", "painters at 80 within 970"}},
        {"a window beneath repaints after five looks", false, 0, 5, 5,
         {"painters at 10 within 950", "painters at 80 within 950"}},
        // The composition keeps every window's picture: only the next frame is waited for.
        {"composed", true, 2, 7, 2, {"composed frame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInScreen screen;
        screen.composed = c.composed;
        screen.visibleLooks = c.visibleLooks;
        screen.repaintLooks = c.repaintLooks;
        WaitUntilMenusOffScreen(screen, TwoMenus);
        EXPECT_EQ(screen.log, c.log);
        EXPECT_EQ(screen.pauses, c.pauses);
    }
}

TEST(MenuOffScreen, AScreenThatNeverSettlesHoldsTheGrabUpForOneSecondAtMost)
{
    for (const bool menuStays : {true, false}) {
        SCOPED_TRACE(menuStays ? "the menu stays visible" : "a window never repaints");
        StandInScreen screen;
        (menuStays ? screen.visibleLooks : screen.repaintLooks) = -1;
        WaitUntilMenusOffScreen(screen, TwoMenus);
        EXPECT_EQ(screen.now, std::chrono::milliseconds(6000));
        // Nothing more is waited for once the patience is spent.
        EXPECT_TRUE(screen.log.empty());
    }
}

TEST(MenuOffScreen, WithoutAMenuOnlyTheComposedFrameIsWaitedFor)
{
    StandInScreen screen;
    screen.repaintLooks = -1;
    WaitUntilMenusOffScreen(screen, {});
    EXPECT_TRUE(screen.log.empty());
    EXPECT_EQ(screen.pauses, 0);
    screen.composed = true;
    WaitUntilMenusOffScreen(screen, {});
    EXPECT_EQ(screen.log, Log{"composed frame"});
}

} // namespace
} // namespace snaprill
