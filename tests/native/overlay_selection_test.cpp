#include "app/OverlaySelection.h"

#include "tests/native/FakeOverlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace snaprill {
namespace {

class OverlaySelectionTest : public ::testing::Test {
protected:
    OverlaySelectionTest() { selection.Selecting = true; }

    void Drag(Point from, std::vector<Point> moves, Point releaseAt)
    {
        selection.MouseDown(MouseButton::Left, from);
        for (Point p : moves)
            selection.MouseMove(p);
        selection.MouseUp(MouseButton::Left, releaseAt);
    }

    FakeOverlay overlay;
    OverlaySelection selection{overlay};
};

TEST_F(OverlaySelectionTest, AFrameInEveryDirectionYieldsTheSameNormalizedRectangle)
{
    const std::pair<Point, Point> corners[] = {
        {{10, 10}, {110, 60}}, {{110, 60}, {10, 10}}, {{110, 10}, {10, 60}}, {{10, 60}, {110, 10}}};
    for (auto [from, to] : corners) {
        FakeOverlay fake;
        OverlaySelection s{fake};
        s.Selecting = true;
        s.MouseDown(MouseButton::Left, from);
        s.MouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        s.MouseMove(to);
        s.MouseUp(MouseButton::Left, to);
        EXPECT_EQ(fake.pointer, SelectionPointerSlot);
        s.MouseDown(MouseButton::Left, {500, 500});
        ASSERT_EQ(fake.copies.size(), 1u);
        EXPECT_EQ(fake.copies[0], (Rect{10, 10, 110, 60}));
        EXPECT_EQ(fake.OutlinesOnPicture(), 0u) << "the outline is removed before the copy";
        EXPECT_FALSE(fake.visible);
        EXPECT_EQ(fake.pointer, DefaultPointerSlot);
        EXPECT_TRUE(s.Selecting);
        EXPECT_FALSE(s.Dragging);
    }
}

TEST_F(OverlaySelectionTest, TheCaptureErasesAndRepaintsBeforeCopyingThenHides)
{
    Drag({1, 2}, {{30, 40}}, {30, 40});
    overlay.log.clear();
    selection.MouseDown(MouseButton::Left, {5, 5});
    EXPECT_EQ(overlay.log, (std::vector<std::string>{"invert", "repaint", "copy", "hide"}));
}

TEST_F(OverlaySelectionTest, TheRubberBandKeepsExactlyOneOutlineAndSkipsUnchangedPoints)
{
    selection.MouseDown(MouseButton::Left, {100, 100});
    EXPECT_EQ(overlay.inversions, 0) << "nothing is drawn on the press";
    for (int i = 1; i <= 2000; ++i) {
        selection.MouseMove({100 + i % 300, 100 + i % 170});
        ASSERT_EQ(overlay.OutlinesOnPicture(), 1u);
    }
    const int before = overlay.inversions;
    selection.MouseMove(selection.EndPoint);
    EXPECT_EQ(overlay.inversions, before);
}

TEST_F(OverlaySelectionTest, TheReleasePositionDoesNotMoveTheCorner)
{
    Drag({10, 10}, {{50, 50}}, {90, 90});
    EXPECT_EQ(selection.EndPoint, (Point{50, 50}));
    selection.MouseDown(MouseButton::Left, {0, 0});
    EXPECT_EQ(overlay.copies.at(0), (Rect{10, 10, 50, 50}));
}

TEST_F(OverlaySelectionTest, AnEmptyFrameIsConfirmedWithoutTouchingTheClipboard)
{
    // Two quick clicks without movement: a zero-size frame, confirmed by the second press.
    Drag({40, 40}, {}, {40, 40});
    selection.MouseDown(MouseButton::Left, {40, 40});
    selection.MouseUp(MouseButton::Left, {40, 40});
    EXPECT_TRUE(overlay.copies.empty());
    EXPECT_FALSE(overlay.visible);
    EXPECT_TRUE(selection.Selecting);

    // A frame that is a line (zero height) likewise copies nothing.
    FakeOverlay fake;
    OverlaySelection line{fake};
    line.Selecting = true;
    line.MouseDown(MouseButton::Left, {10, 20});
    line.MouseMove({90, 20});
    line.MouseUp(MouseButton::Left, {90, 20});
    line.MouseDown(MouseButton::Left, {0, 0});
    EXPECT_TRUE(fake.copies.empty());
    EXPECT_EQ(fake.OutlinesOnPicture(), 0u);
}

TEST_F(OverlaySelectionTest, EscapeRemovesAFinishedFrameThenHides)
{
    Drag({10, 10}, {{60, 70}}, {60, 70});
    selection.KeyDown({EscapeKey});
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_TRUE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, DefaultPointerSlot);
    selection.KeyDown({EscapeKey});
    EXPECT_FALSE(overlay.visible);
    EXPECT_TRUE(overlay.copies.empty());
}

TEST_F(OverlaySelectionTest, HidingDuringADragOrWithAFrameReturnsToSelecting)
{
    selection.MouseDown(MouseButton::Left, {10, 10});
    selection.MouseMove({20, 20});
    selection.KeyDown({EscapeKey});
    EXPECT_FALSE(overlay.visible);
    EXPECT_FALSE(selection.Dragging);
    EXPECT_TRUE(selection.Selecting);
    // A move after the hide draws nothing: the drag is over.
    const int before = overlay.inversions;
    selection.MouseMove({30, 30});
    EXPECT_EQ(overlay.inversions, before);

    FakeOverlay fake;
    OverlaySelection finished{fake};
    finished.Selecting = true;
    finished.MouseDown(MouseButton::Left, {1, 1});
    finished.MouseMove({9, 9});
    finished.MouseUp(MouseButton::Left, {9, 9});
    finished.Deactivated();
    EXPECT_FALSE(fake.visible);
    EXPECT_TRUE(finished.Selecting);
    EXPECT_EQ(fake.pointer, DefaultPointerSlot);
    EXPECT_TRUE(fake.copies.empty());
}

TEST(OverlaySelectionWaysOut, LosingActivationADisplayChangeAltF4OrALockLeavesWithoutCopyingFromAnyState)
{
    using Event = void (OverlaySelection::*)();
    const std::pair<const char*, Event> events[] = {
        {"deactivated", &OverlaySelection::Deactivated},
        {"display changed", &OverlaySelection::DisplayChanged},
        {"closed by the user", &OverlaySelection::CloseRequested},
        {"session left", &OverlaySelection::SessionLeft},
    };
    for (auto [name, event] : events) {
        for (bool released : {false, true}) {
            SCOPED_TRACE(std::string(name) + (released ? ", frame finished" : ", while dragging"));
            FakeOverlay fake;
            OverlaySelection s{fake};
            s.Selecting = true;
            s.MouseDown(MouseButton::Left, {5, 5});
            s.MouseMove({40, 30});
            if (released)
                s.MouseUp(MouseButton::Left, {40, 30});
            ASSERT_EQ(fake.OutlinesOnPicture(), 1u);
            (s.*event)();
            EXPECT_FALSE(fake.visible);
            EXPECT_FALSE(s.Dragging);
            EXPECT_TRUE(s.Selecting);
            EXPECT_EQ(fake.pointer, DefaultPointerSlot);
            EXPECT_TRUE(fake.copies.empty());
            // The drag is over: a later move draws nothing.
            const int inversions = fake.inversions;
            s.MouseMove({60, 60});
            EXPECT_EQ(fake.inversions, inversions);
        }
    }
}

TEST_F(OverlaySelectionTest, RightAndMiddleButtonsNeverChangeAnything)
{
    auto pressAll = [&] {
        for (auto b : {MouseButton::Right, MouseButton::Middle}) {
            selection.MouseDown(b, {3, 3});
            selection.MouseUp(b, {4, 4});
        }
    };
    pressAll(); // Selecting
    EXPECT_FALSE(selection.Dragging);
    selection.MouseDown(MouseButton::Left, {10, 10});
    selection.MouseMove({20, 20});
    pressAll(); // Dragging
    EXPECT_TRUE(selection.Dragging);
    selection.MouseUp(MouseButton::Left, {20, 20});
    pressAll(); // Finished
    EXPECT_FALSE(selection.Selecting);
    EXPECT_TRUE(overlay.copies.empty());
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
}

TEST_F(OverlaySelectionTest, AFailedCopyShowsTheFrameAgainAndARetryCapturesWithoutOutline)
{
    Drag({10, 10}, {{110, 60}}, {110, 60});
    overlay.clipboardFails = true;
    EXPECT_THROW(selection.MouseDown(MouseButton::Left, {0, 0}), std::runtime_error);
    EXPECT_TRUE(overlay.visible);
    EXPECT_FALSE(selection.Selecting) << "still waiting for the confirming click";
    EXPECT_EQ(overlay.pointer, SelectionPointerSlot);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);

    overlay.clipboardFails = false;
    selection.MouseDown(MouseButton::Left, {0, 0});
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{10, 10, 110, 60}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_FALSE(overlay.visible);
}

TEST_F(OverlaySelectionTest, ALostCaptureEndsTheDragAtItsLastPointAsALeftReleaseWould)
{
    selection.MouseDown(MouseButton::Left, {10, 10});
    selection.MouseMove({60, 40});
    selection.CaptureLost();
    EXPECT_FALSE(selection.Dragging);
    EXPECT_FALSE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, SelectionPointerSlot);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {60, 40}));
    // The pointer goes on moving and the left release comes late: the frame stays where it was.
    selection.MouseMove({300, 200});
    selection.MouseUp(MouseButton::Left, {300, 200});
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {60, 40}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    selection.MouseDown(MouseButton::Left, {700, 700});
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{10, 10, 60, 40}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_FALSE(overlay.visible);
}

TEST_F(OverlaySelectionTest, ALostCaptureOutsideADragChangesNothing)
{
    selection.CaptureLost(); // Selecting
    EXPECT_TRUE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, DefaultPointerSlot);
    Drag({5, 5}, {{40, 30}}, {40, 30});
    selection.CaptureLost(); // Finished
    EXPECT_FALSE(selection.Selecting);
    EXPECT_TRUE(overlay.HasOutline({5, 5}, {40, 30}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.visible);
    EXPECT_TRUE(overlay.copies.empty());
}

TEST_F(OverlaySelectionTest, APressWhileADragIsOpenErasesItsOutlineAndStartsANewFrame)
{
    // The left release of the first drag never arrived.
    selection.MouseDown(MouseButton::Left, {10, 10});
    selection.MouseMove({50, 50});
    selection.MouseMove({90, 70});
    selection.MouseDown(MouseButton::Left, {100, 100});
    EXPECT_TRUE(selection.Dragging);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u) << "the open drag's outline is still on the picture";
    EXPECT_EQ(selection.StartPoint, (Point{100, 100}));
    selection.MouseMove({150, 120});
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({100, 100}, {150, 120}));
    selection.MouseUp(MouseButton::Left, {150, 120});
    selection.MouseDown(MouseButton::Left, {0, 0});
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{100, 100, 150, 120}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
}

TEST_F(OverlaySelectionTest, AFrameBeyondThePictureIsClampedToItAndOneWhollyOutsideCopiesNothing)
{
    // The picture is the primary screen, 1280 x 800; a drag onto another monitor goes beyond it.
    struct Case {
        Point start, end;
        bool copies;
        Rect copied;
    };
    const Case cases[] = {
        {{-50, -30}, {100, 80}, true, {0, 0, 100, 80}},            // left of and above the screen
        {{100, 80}, {-50, -30}, true, {0, 0, 100, 80}},            // the same, dragged the other way
        {{1200, 700}, {1400, 900}, true, {1200, 700, 1280, 800}},  // beyond the right and the bottom
        {{-10, 500}, {1500, 520}, true, {0, 500, 1280, 520}},      // out on both sides
        {{-20, -20}, {1300, 820}, true, {0, 0, 1280, 800}},        // both corners out
        {{0, 0}, {1280, 800}, true, {0, 0, 1280, 800}},            // exactly the screen
        {{1300, 10}, {1400, 90}, false, {}},                       // wholly to the right
        {{-300, -200}, {-5, -5}, false, {}},                       // wholly to the left and above
        {{100, 800}, {300, 900}, false, {}},                       // starting on the bottom edge, going down
    };
    for (const Case& c : cases) {
        FakeOverlay fake;
        OverlaySelection s{fake};
        s.Selecting = true;
        s.MouseDown(MouseButton::Left, c.start);
        s.MouseMove(c.end);
        s.MouseUp(MouseButton::Left, c.end);
        SCOPED_TRACE(::testing::Message() << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y);
        // What the magnifier and its size label show before the click is what the click copies.
        EXPECT_EQ(s.CopiedRect(), std::optional<Rect>(c.copies ? c.copied : Rect{}));
        s.MouseDown(MouseButton::Left, {640, 400});
        if (c.copies) {
            ASSERT_EQ(fake.copies.size(), 1u);
            EXPECT_EQ(fake.copies[0], c.copied);
        } else {
            EXPECT_TRUE(fake.copies.empty()) << "the clipboard is left alone";
        }
        EXPECT_EQ(fake.OutlinesOnPicture(), 0u);
        EXPECT_FALSE(fake.visible);
        EXPECT_TRUE(s.Selecting);
    }
}

TEST_F(OverlaySelectionTest, TheFrameAndWhatTheClickCopiesExistFromThePressUntilTheFrameGoes)
{
    EXPECT_EQ(selection.FrameRect(), std::nullopt) << "before the first press";
    EXPECT_EQ(selection.CopiedRect(), std::nullopt);
    selection.MouseDown(MouseButton::Left, {100, 200});
    EXPECT_EQ(selection.FrameRect(), (Rect{100, 200, 100, 200}));
    EXPECT_EQ(selection.CopiedRect(), Rect{}) << "a frame of no size copies nothing";
    selection.MouseMove({101, 260});
    EXPECT_EQ(selection.CopiedRect(), (Rect{100, 200, 101, 260})) << "one pixel wide";
    selection.MouseMove({40, 150});
    EXPECT_EQ(selection.FrameRect(), (Rect{40, 150, 100, 200}));
    EXPECT_EQ(selection.CopiedRect(), (Rect{40, 150, 100, 200}));
    selection.MouseUp(MouseButton::Left, {0, 0});
    EXPECT_EQ(selection.CopiedRect(), (Rect{40, 150, 100, 200})) << "finished, the release moves nothing";
    selection.KeyDown(KeyStroke{.key = EscapeKey});
    EXPECT_EQ(selection.FrameRect(), std::nullopt) << "Escape drops the frame";
    EXPECT_EQ(selection.CopiedRect(), std::nullopt);
    // By keyboard: Enter at the pointer starts the frame, as the press does.
    overlay.pointerAt = Point{1279, 799};
    selection.KeyDown(KeyStroke{.key = EnterKey});
    EXPECT_EQ(selection.FrameRect(), (Rect{1279, 799, 1279, 799}));
    selection.MouseMove({1300, 900});
    EXPECT_EQ(selection.CopiedRect(), (Rect{1279, 799, 1280, 800})) << "clamped to the picture";
    selection.Deactivated();
    EXPECT_EQ(selection.CopiedRect(), std::nullopt) << "hiding drops it";
}

} // namespace
} // namespace snaprill
