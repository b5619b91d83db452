// The overlay with snapping on: the mark on the window under the pointer, the click that takes it,
// the drag that still draws a free frame, Tab down to a control, and nothing of it with the option
// off.
#include "app/OverlaySelection.h"

#include "tests/native/FakeOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snaprill {
namespace {

const Rect Dialog{100, 100, 400, 300};
const Rect Panel{110, 150, 390, 290};
const Rect Desktop{0, 0, 1280, 800};

class OverlaySnappingTest : public ::testing::Test {
protected:
    OverlaySnappingTest()
    {
        windows.targets = {{1, Dialog}, {2, Desktop}};
        windows.children = {{1, {11, Panel}}};
        overlay.snapping = &windows;
        overlay.pointerAt = Point{150, 120};
        selection.Selecting = true;
        selection.Shown();
    }

    void Click(Point at, std::vector<Point> moves = {})
    {
        overlay.pointerAt = at;
        selection.MouseDown(MouseButton::Left, at);
        overlay.buttonDown = true;
        for (Point p : moves) {
            overlay.pointerAt = p;
            selection.MouseMove(p);
        }
        selection.MouseUp(MouseButton::Left, overlay.pointerAt.value());
        overlay.buttonDown = false;
    }

    FakeWindows windows;
    FakeOverlay overlay;
    OverlaySelection selection{overlay};
};

TEST_F(OverlaySnappingTest, TheShowingMarksTheWindowUnderThePointerAndAMoveToAnotherMovesTheMark)
{
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Dialog}));
    selection.MouseMove({600, 600});
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Desktop}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u) << "a mark is no frame";
}

TEST_F(OverlaySnappingTest, AClickWithinTheDragThresholdMakesTheMarkedRectangleTheFrame)
{
    // Still, and moved by two pixels, and by the whole threshold on both axes.
    const std::vector<std::vector<Point>> moves{{}, {{152, 122}}, {{151, 121}, {154, 124}, {150, 120}}, {{146, 116}}};
    for (const std::vector<Point>& path : moves) {
        FakeOverlay fake;
        fake.snapping = &windows;
        fake.pointerAt = Point{150, 120};
        OverlaySelection s{fake};
        s.Selecting = true;
        s.Shown();
        s.MouseDown(MouseButton::Left, {150, 120});
        fake.buttonDown = true;
        for (Point p : path)
            s.MouseMove(p);
        EXPECT_EQ(fake.marks, (std::vector<Rect>{Dialog})) << "the mark stays while the press is a click";
        EXPECT_EQ(fake.OutlinesOnPicture(), 0u);
        s.MouseUp(MouseButton::Left, {150, 120});
        fake.buttonDown = false;
        EXPECT_FALSE(s.Selecting);
        EXPECT_EQ(fake.pointer, SelectionPointerSlot);
        EXPECT_TRUE(fake.marks.empty()) << "the mark gives way to the frame";
        EXPECT_TRUE(fake.HasOutline({100, 100}, {400, 300}));
        EXPECT_EQ(fake.OutlinesOnPicture(), 1u);
        s.MouseDown(MouseButton::Left, {900, 700});
        EXPECT_EQ(fake.copies, (std::vector<Rect>{Dialog}));
        EXPECT_EQ(fake.OutlinesOnPicture(), 0u);
        EXPECT_FALSE(fake.visible);
    }
}

TEST_F(OverlaySnappingTest, TheMarkedRectangleIsWhatAClickWouldTakeUntilAFrameIsDrawn)
{
    EXPECT_EQ(selection.MarkedRect(), Dialog);
    selection.MouseDown(MouseButton::Left, {150, 120});
    overlay.buttonDown = true;
    selection.MouseMove({152, 121});
    EXPECT_EQ(selection.MarkedRect(), Dialog) << "a press still within the threshold";
    selection.MouseMove({250, 220});
    EXPECT_EQ(selection.MarkedRect(), std::nullopt) << "a drag: the frame, no mark";
    selection.MouseUp(MouseButton::Left, {250, 220});
    overlay.buttonDown = false;
    selection.MouseMove({600, 600});
    EXPECT_EQ(selection.MarkedRect(), std::nullopt) << "a finished frame waits";
    selection.KeyDown({.key = EscapeKey});
    overlay.pointerAt = Point{600, 600};
    selection.MouseMove({600, 601});
    EXPECT_EQ(selection.MarkedRect(), Desktop);
}

TEST_F(OverlaySnappingTest, TheImageToComeIsTheMarkedRectangleUntilAFrameIsDrawnThenTheFrames)
{
    // What the magnifier's label and dimming show: the marked window while a click would take it.
    EXPECT_EQ(selection.ImageRect(), Dialog);
    selection.MouseDown(MouseButton::Left, {150, 120});
    overlay.buttonDown = true;
    selection.MouseMove({152, 121});
    EXPECT_EQ(selection.ImageRect(), Dialog) << "a press still within the threshold takes the mark";
    selection.MouseMove({250, 220});
    EXPECT_EQ(selection.ImageRect(), (Rect{150, 120, 250, 220})) << "a drag: the free frame";
    selection.MouseUp(MouseButton::Left, {250, 220});
    overlay.buttonDown = false;
    selection.KeyDown({.key = EscapeKey});
    overlay.pointerAt = Point{600, 600};
    selection.MouseMove({600, 601});
    EXPECT_EQ(selection.ImageRect(), Desktop) << "over the other window once the frame is gone";
    selection.KeyDown({.key = TabKey});
    overlay.pointerAt = Point{150, 200};
    selection.MouseMove({150, 200});
    selection.KeyDown({.key = TabKey});
    EXPECT_EQ(selection.ImageRect(), Panel) << "Tab down to the control: the control's rectangle";
}

TEST_F(OverlaySnappingTest, APressThatLeavesTheThresholdDrawsAFreeFrameFromThePressPoint)
{
    Click({150, 120}, {{153, 121}, {155, 120}, {250, 220}});
    EXPECT_TRUE(overlay.marks.empty());
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({150, 120}, {250, 220}));
    selection.MouseDown(MouseButton::Left, {5, 5});
    EXPECT_EQ(overlay.copies, (std::vector<Rect>{{150, 120, 250, 220}}));
}

TEST_F(OverlaySnappingTest, EnterCopiesTheSnappedFrameAndEscapeRemovesItAndMarksAgain)
{
    Click({150, 120});
    selection.KeyDown({.key = EscapeKey});
    EXPECT_TRUE(selection.Selecting);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Dialog})) << "the window under the pointer is marked again";
    EXPECT_TRUE(overlay.visible);
    Click({150, 120});
    selection.KeyDown({.key = EnterKey});
    EXPECT_EQ(overlay.copies, (std::vector<Rect>{Dialog}));
    EXPECT_FALSE(overlay.visible);
}

TEST_F(OverlaySnappingTest, EnterTwiceOnAMarkedWindowSnapsAsAClickDoes)
{
    selection.KeyDown({.key = EnterKey});
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Dialog}));
    selection.KeyDown({.key = EnterKey});
    EXPECT_TRUE(overlay.HasOutline({100, 100}, {400, 300}));
    selection.KeyDown({.key = EnterKey});
    EXPECT_EQ(overlay.copies, (std::vector<Rect>{Dialog}));
}

TEST_F(OverlaySnappingTest, TabMarksTheControlUnderThePointerAndAClickTakesItsRectangle)
{
    overlay.pointerAt = Point{200, 200};
    selection.MouseMove({200, 200});
    selection.KeyDown({.key = TabKey});
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Panel}));
    selection.KeyDown({.key = TabKey, .shift = true});
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Dialog}));
    selection.KeyDown({.key = TabKey});
    Click({200, 200});
    selection.MouseDown(MouseButton::Left, {0, 0});
    EXPECT_EQ(overlay.copies, (std::vector<Rect>{Panel}));
}

TEST_F(OverlaySnappingTest, NothingIsMarkedWithAFrameOnThePictureOrAButtonDown)
{
    Click({150, 120}, {{300, 400}});
    const int drawn = overlay.markInversions;
    selection.MouseMove({600, 600});
    EXPECT_EQ(overlay.markInversions, drawn) << "a finished frame waits for its click";
    selection.KeyDown({.key = TabKey});
    EXPECT_EQ(overlay.markInversions, drawn);
    selection.KeyDown({.key = EscapeKey});
    overlay.buttonDown = true; // a right button held
    selection.MouseMove({150, 120});
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Desktop})) << "the mark stays where it was";
}

TEST_F(OverlaySnappingTest, AClickOverNoWindowBehavesAsWithoutSnapping)
{
    windows.targets = {{1, Dialog}};
    overlay.pointerAt = Point{900, 700};
    selection.MouseMove({900, 700});
    EXPECT_TRUE(overlay.marks.empty());
    Click({900, 700});
    EXPECT_FALSE(selection.Selecting);
    selection.MouseDown(MouseButton::Left, {0, 0});
    EXPECT_TRUE(overlay.copies.empty()) << "a frame of no size copies nothing";
}

TEST_F(OverlaySnappingTest, HidingDropsTheMarkAndTheNextShowingMarksAfresh)
{
    Click({150, 120}, {});
    selection.Deactivated();
    EXPECT_TRUE(selection.Selecting);
    overlay.marks.clear(); // the next showing has a fresh picture
    overlay.visible = true;
    overlay.pointerAt = Point{600, 600};
    selection.Shown();
    EXPECT_EQ(overlay.marks, (std::vector<Rect>{Desktop}));
    selection.KeyDown({.key = EscapeKey});
    EXPECT_FALSE(overlay.visible);
}

// With the option off the overlay is what it was: no mark, and a click is a frame of no size.
TEST(OverlayWithoutSnapping, AClickMarksNothingAndCopiesNothingAndTabDoesNothing)
{
    FakeWindows windows;
    windows.targets = {{1, Dialog}};
    FakeOverlay overlay; // snapping stays null
    OverlaySelection selection{overlay};
    selection.Selecting = true;
    overlay.pointerAt = Point{150, 120};
    selection.Shown();
    selection.MouseMove({150, 120});
    selection.KeyDown({.key = TabKey});
    EXPECT_EQ(selection.MarkedRect(), std::nullopt);
    selection.MouseDown(MouseButton::Left, {150, 120});
    selection.MouseUp(MouseButton::Left, {150, 120});
    selection.MouseDown(MouseButton::Left, {150, 120});
    EXPECT_TRUE(overlay.copies.empty()) << "a click without a drag is a frame of no size";
    overlay.visible = true; // the empty capture hid the overlay; the next showing
    selection.MouseDown(MouseButton::Left, {150, 120});
    selection.MouseMove({152, 122});
    selection.MouseUp(MouseButton::Left, {152, 122});
    EXPECT_EQ(overlay.markInversions, 0);
    EXPECT_TRUE(overlay.HasOutline({150, 120}, {152, 122})) << "the small drag draws its frame as always";
    selection.MouseDown(MouseButton::Left, {0, 0});
    EXPECT_EQ(overlay.copies, (std::vector<Rect>{{150, 120, 152, 122}}));
    EXPECT_EQ(windows.childQueries, 0);
}

} // namespace
} // namespace snaprill
