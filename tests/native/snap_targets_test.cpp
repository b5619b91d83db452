// Which recorded windows a click can snap to, the rectangle each gives, the mark's band, the drag
// threshold and the mark's way down and up the child windows.
#include "snapping/MarkOutline.h"
#include "snapping/SnapTargets.h"
#include "snapping/WindowMark.h"

#include "tests/native/FakeOverlay.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

WindowFacts ShownWindow(WindowId id, Rect rect)
{
    WindowFacts window;
    window.id = id;
    window.visible = true;
    window.windowRect = rect;
    return window;
}

TEST(SnapTargets, OnlyWhatThePictureShowsOfAnotherProgramCanBeSnapped)
{
    struct Case {
        const char* what;
        void (*change)(WindowFacts&);
        bool shown;
    };
    const Case cases[] = {
        {"a plain visible window", [](WindowFacts&) {}, true},
        {"hidden", [](WindowFacts& w) { w.visible = false; }, false},
        {"minimised", [](WindowFacts& w) { w.minimised = true; }, false},
        {"cloaked", [](WindowFacts& w) { w.cloaked = true; }, false},
        {"click-through", [](WindowFacts& w) { w.clickThrough = true; }, false},
        {"layered, fully transparent", [](WindowFacts& w) { w.layeredAlpha = 0; }, false},
        {"layered, nearly transparent", [](WindowFacts& w) { w.layeredAlpha = 1; }, true},
        {"layered, opaque", [](WindowFacts& w) { w.layeredAlpha = 255; }, true},
        {"the overlay itself", [](WindowFacts& w) { w.own = w.overlay = true; }, false},
        {"the shell's desktop", [](WindowFacts& w) { w.desktop = true; }, false},
    };
    for (const Case& c : cases) {
        WindowFacts window = ShownWindow(7, Rect{10, 10, 50, 50});
        c.change(window);
        EXPECT_EQ(ShownInPicture(window), c.shown) << c.what;
        const std::vector<WindowFacts> one{window};
        EXPECT_EQ(SnapTargets(one, Rect{0, 0, 100, 100}).size(), c.shown ? 1u : 0u) << c.what;
        EXPECT_EQ(TopmostTargetAt(SnapTargets(one, Rect{0, 0, 100, 100}), Point{20, 20}).has_value(), c.shown) << c.what;
    }
}

TEST(SnapTargets, TheProgramsOwnDialogIsNeverMarkedAndHidesWhatItCovers)
{
    // A settings dialog of the program open over another program's window, the overlay over both.
    WindowFacts overlay = ShownWindow(1, Rect{0, 0, 1280, 800});
    overlay.own = overlay.overlay = true;
    WindowFacts dialog = ShownWindow(2, Rect{400, 280, 880, 520});
    dialog.own = true;
    const std::vector<WindowFacts> windows{overlay, dialog, ShownWindow(3, Rect{300, 200, 900, 600})};
    const std::vector<SnapTarget> targets = SnapTargets(windows, Rect{0, 0, 1280, 800});
    const std::pair<Point, std::optional<WindowId>> cases[] = {
        {{640, 400}, std::nullopt}, // on the dialog
        {{399, 400}, 3},            // beside it
        {{640, 279}, 3},            // above it
        {{100, 100}, std::nullopt}, // over no window: the overlay is not in its picture
    };
    for (const auto& [at, id] : cases) {
        const std::optional<SnapTarget> found = TopmostTargetAt(targets, at);
        EXPECT_EQ(found ? std::optional<WindowId>(found->id) : std::nullopt, id) << at.x << "," << at.y;
    }
}

TEST(SnapTargets, TheSeenRectangleIsTheCompositorsFrameWhereGivenAndTheWindowRectangleOtherwise)
{
    WindowFacts window = ShownWindow(1, Rect{93, 40, 707, 561}); // with a 7-pixel invisible border
    EXPECT_EQ(SeenRect(window), (Rect{93, 40, 707, 561}));
    window.frameBounds = Rect{100, 40, 700, 554};
    EXPECT_EQ(SeenRect(window), (Rect{100, 40, 700, 554}));
    window.frameBounds = Rect{100, 40, 100, 554}; // an empty answer is none
    EXPECT_EQ(SeenRect(window), (Rect{93, 40, 707, 561}));
}

TEST(SnapTargets, RectanglesComeIntoPictureCoordinatesCutToTheCapturedAreaInZOrder)
{
    // The area of every monitor, a monitor left of the primary one: the picture's 0, 0 is -1024, 0.
    const Rect area{-1024, 0, 1280, 800};
    std::vector<WindowFacts> windows{
        ShownWindow(1, Rect{-100, 100, 100, 200}),   // across the two monitors
        ShownWindow(2, Rect{1200, 700, 1400, 900}),  // running off the bottom-right edge
        ShownWindow(3, Rect{-1100, -50, -1000, 50}), // off the top-left corner
        ShownWindow(4, Rect{1280, 0, 1500, 100}),    // wholly beyond the right edge
        ShownWindow(5, Rect{20, 20, 20, 80}),        // no width
        ShownWindow(6, Rect{-1024, 0, 1280, 800}),   // the whole desktop, below the others
    };
    windows[1].frameBounds = Rect{1210, 700, 1390, 890};
    const std::vector<SnapTarget> expected{
        {1, Rect{924, 100, 1124, 200}}, {2, Rect{2234, 700, 2304, 800}}, {3, Rect{0, 0, 24, 50}}, {6, Rect{0, 0, 2304, 800}}};
    EXPECT_EQ(SnapTargets(windows, area), expected);
}

TEST(SnapTargets, TheTopmostTargetUnderAPointIsTheFirstThatHoldsItRightAndBottomExclusive)
{
    const std::vector<SnapTarget> targets{{1, Rect{100, 100, 200, 200}}, {2, Rect{150, 150, 400, 300}}};
    const std::pair<Point, std::optional<WindowId>> cases[] = {
        {{100, 100}, 1}, {{199, 199}, 1}, {{200, 199}, 2}, {{150, 150}, 1}, {{399, 299}, 2},
        {{400, 299}, std::nullopt}, {{99, 100}, std::nullopt}, {{160, 200}, 2},
    };
    for (const auto& [at, id] : cases) {
        const std::optional<SnapTarget> found = TopmostTargetAt(targets, at);
        EXPECT_EQ(found ? std::optional<WindowId>(found->id) : std::nullopt, id) << at.x << "," << at.y;
    }
}

TEST(DragThreshold, AMoveUpToTheThresholdOnBothAxesIsStillAClick)
{
    const DragThreshold threshold{4, 3};
    const std::pair<Point, bool> cases[] = {
        {{100, 100}, false}, {{102, 102}, false}, {{104, 103}, false}, {{96, 97}, false},
        {{105, 100}, true},  {{95, 100}, true},   {{100, 104}, true},  {{100, 96}, true},
    };
    for (const auto& [at, beyond] : cases)
        EXPECT_EQ(BeyondDragThreshold(Point{100, 100}, at, threshold), beyond) << at.x << "," << at.y;
}

// How many of the bands hold each pixel, counted pixel by pixel.
std::map<std::pair<int, int>, int> Coverage(const std::vector<Rect>& bands)
{
    std::map<std::pair<int, int>, int> count;
    for (const Rect& band : bands)
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                ++count[{x, y}];
    return count;
}

TEST(MarkBands, EveryPixelWithinTheThicknessOfAnEdgeIsInExactlyOneBandAndNoOtherIs)
{
    const Rect rects[] = {{10, 20, 60, 45}, {0, 0, 7, 7}, {5, 5, 6, 30}, {5, 5, 30, 6}, {0, 0, 6, 6},
                          {3, 3, 5, 9},     {-8, -4, 2, 3}};
    for (const Rect& rect : rects) {
        const std::map<std::pair<int, int>, int> coverage = Coverage(MarkBands(rect, 3));
        for (const auto& [pixel, times] : coverage)
            EXPECT_EQ(times, 1) << "pixel " << pixel.first << "," << pixel.second << " of a " << rect.width() << "x"
                                << rect.height() << " rectangle is inverted " << times << " times";
        for (int y = rect.top - 1; y <= rect.bottom; ++y)
            for (int x = rect.left - 1; x <= rect.right; ++x) {
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                const bool nearEdge = inside && (x < rect.left + 3 || x >= rect.right - 3 || y < rect.top + 3 ||
                                                 y >= rect.bottom - 3);
                EXPECT_EQ(coverage.count({x, y}), nearEdge ? 1u : 0u) << x << "," << y;
            }
    }
    EXPECT_TRUE(MarkBands(Rect{5, 5, 5, 9}).empty());
}

// The mark's way through the windows: a dialog (1) over a larger window (2), the dialog with a
// panel (11) that holds a button (111).
class WindowMarkTest : public ::testing::Test {
protected:
    WindowMarkTest()
    {
        windows.targets = {{1, Rect{100, 100, 400, 300}}, {2, Rect{50, 50, 800, 600}}};
        windows.children = {{1, {11, Rect{110, 150, 390, 290}}},
                            {11, {111, Rect{120, 160, 220, 200}}},
                            // runs out of its parent, and is cut to it
                            {2, {21, Rect{700, 500, 900, 700}}}};
    }

    FakeWindows windows;
    FakeOverlay canvas;
    WindowMark mark{canvas};
};

TEST_F(WindowMarkTest, TheTopmostWindowUnderThePointerIsMarkedAndOnlyAChangeIsDrawn)
{
    mark.PointerAt(windows, {150, 120});
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{100, 100, 400, 300}}));
    const int drawn = canvas.markInversions;
    mark.PointerAt(windows, {151, 121});
    EXPECT_EQ(canvas.markInversions, drawn) << "a move within the marked window draws nothing";
    mark.PointerAt(windows, {500, 400});
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{50, 50, 800, 600}}));
    mark.PointerAt(windows, {10, 10});
    EXPECT_TRUE(canvas.marks.empty()) << "over no window nothing is marked";
    EXPECT_EQ(mark.Marked(), std::nullopt);
}

TEST_F(WindowMarkTest, TabGoesDownTheChildrenUnderThePointerAndShiftTabBackUp)
{
    const Point onButton{150, 180};
    mark.PointerAt(windows, onButton);
    mark.Down(windows, onButton);
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{110, 150, 390, 290}}));
    mark.Down(windows, onButton);
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{120, 160, 220, 200}}));
    mark.Down(windows, onButton);
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{120, 160, 220, 200}})) << "no child further down";
    mark.Up();
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{110, 150, 390, 290}}));
    mark.Up();
    mark.Up();
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{100, 100, 400, 300}})) << "the top level stays";
}

TEST_F(WindowMarkTest, LeavingAMarkedChildGoesBackUpAndAnotherWindowStartsAtItsTop)
{
    mark.PointerAt(windows, {150, 180});
    mark.Down(windows, {150, 180});
    mark.Down(windows, {150, 180});
    mark.PointerAt(windows, {300, 250}); // off the button, still on the panel
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{110, 150, 390, 290}}));
    mark.PointerAt(windows, {150, 120}); // off the panel, on the dialog
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{100, 100, 400, 300}}));
    mark.Down(windows, {150, 180});
    mark.PointerAt(windows, {750, 550}); // the window below: its top level
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{50, 50, 800, 600}}));
    mark.Down(windows, {750, 550});
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{700, 500, 800, 600}})) << "a child is cut to its parent";
    mark.Erase();
    EXPECT_TRUE(canvas.marks.empty());
}

TEST_F(WindowMarkTest, TabOverNoChildOrWithNothingMarkedChangesNothing)
{
    mark.Down(windows, {150, 120});
    EXPECT_EQ(canvas.markInversions, 0);
    mark.PointerAt(windows, {150, 120}); // the dialog, above its panel
    mark.Down(windows, {150, 120});
    EXPECT_EQ(canvas.marks, (std::vector<Rect>{{100, 100, 400, 300}}));
    EXPECT_EQ(windows.childQueries, 1) << "the dialog was asked for its child there";
}

} // namespace
} // namespace snaprill
