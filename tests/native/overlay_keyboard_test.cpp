// The overlay by keyboard: the arrows' arithmetic, and Enter as the left button at the pointer
// through the same selection rules as the mouse.
#include "app/OverlaySelection.h"
#include "app/PointerNudge.h"

#include "tests/native/FakeOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace snaprill {
namespace {

TEST(PointerNudge, ArrowsStepOnePixelOrTenWithShiftAndStopOnTheLastPixelOfTheBounds)
{
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    const Rect primary{0, 0, 1280, 800};
    // Every monitor, a virtual screen with one to the left of and above the primary one.
    const Rect virtualScreen{-1024, -200, 1280, 800};
    struct Case {
        Point from;
        uint16_t key;
        bool shift;
        Rect bounds;
        Point to;
    };
    const Case cases[] = {
        {{100, 100}, LeftKey, false, primary, {99, 100}},
        {{100, 100}, UpKey, false, primary, {100, 99}},
        {{100, 100}, RightKey, false, primary, {101, 100}},
        {{100, 100}, DownKey, false, primary, {100, 101}},
        {{100, 100}, LeftKey, true, primary, {90, 100}},
        {{100, 100}, UpKey, true, primary, {100, 90}},
        {{100, 100}, RightKey, true, primary, {110, 100}},
        {{100, 100}, DownKey, true, primary, {100, 110}},
        // The edges: the pointer stays on the outermost pixel, a step of ten stops short there.
        {{0, 5}, LeftKey, false, primary, {0, 5}},
        {{3, 5}, LeftKey, true, primary, {0, 5}},
        {{5, 0}, UpKey, false, primary, {5, 0}},
        {{5, 7}, UpKey, true, primary, {5, 0}},
        {{1279, 5}, RightKey, false, primary, {1279, 5}},
        {{1275, 5}, RightKey, true, primary, {1279, 5}},
        {{5, 799}, DownKey, false, primary, {5, 799}},
        {{5, 791}, DownKey, true, primary, {5, 799}},
        {{1270, 790}, DownKey, true, primary, {1270, 799}},
        // The virtual screen's bounds, whatever their origin, not the primary screen's.
        {{0, 10}, LeftKey, true, virtualScreen, {-10, 10}},
        {{-1020, 10}, LeftKey, true, virtualScreen, {-1024, 10}},
        {{-1024, 10}, LeftKey, false, virtualScreen, {-1024, 10}},
        {{5, -195}, UpKey, true, virtualScreen, {5, -200}},
        {{1279, 799}, RightKey, false, virtualScreen, {1279, 799}},
        // A pointer off the overlay (on a monitor it does not cover) comes onto its nearest pixel.
        {{1500, 900}, LeftKey, false, primary, {1279, 799}},
        {{-50, 400}, RightKey, false, primary, {0, 400}},
        {{640, -30}, LeftKey, false, primary, {639, 0}},
        // Nothing to stand on: the pointer stays.
        {{5, 5}, RightKey, false, Rect{}, {5, 5}},
        // The far ends of the coordinates do not overflow.
        {{Max, 0}, RightKey, true, Rect{0, 0, Max, 10}, {Max - 1, 0}},
        {{Min + 3, 0}, LeftKey, true, Rect{Min, 0, 0, 10}, {Min, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from.x << "," << c.from.y << " key " << c.key
                                          << (c.shift ? " with Shift" : ""));
        const std::optional<Point> direction = ArrowDirection(c.key);
        ASSERT_TRUE(direction.has_value());
        EXPECT_EQ(NudgedPointer(c.from, *direction, c.shift, c.bounds), c.to);
    }
}

TEST(PointerNudge, OnlyTheFourArrowsAreArrows)
{
    // Backspace, Tab, Enter, Shift, Ctrl, Escape, Space, Page Up/Down, End, Home, Insert, Delete,
    // A, keypad 2/4/6/8, F5.
    for (uint16_t key : {8, 9, 13, 16, 17, 27, 32, 33, 34, 35, 36, 45, 46, 65, 98, 100, 102, 104, 116}) {
        EXPECT_FALSE(ArrowDirection(key).has_value()) << "key " << key;
    }
    for (uint16_t key : {LeftKey, UpKey, RightKey, DownKey})
        EXPECT_TRUE(ArrowDirection(key).has_value()) << "key " << key;
}

// A showing of the overlay in the Selecting state, with the user's hands on keys and mouse.
struct Bench {
    Bench() { selection.Selecting = true; }

    void Press(uint16_t key, int times = 1, bool shift = false)
    {
        for (int i = 0; i < times; ++i)
            selection.KeyDown({.key = key, .shift = shift});
    }
    void ShiftPress(uint16_t key, int times = 1) { Press(key, times, true); }
    void Enter() { Press(EnterKey); }
    // A frame drawn with the mouse and released, the pointer left at its end.
    void MouseFrame(Point from, Point to)
    {
        overlay.buttonDown = true;
        selection.MouseDown(MouseButton::Left, from);
        selection.MouseMove(to);
        overlay.pointerAt = to;
        selection.MouseUp(MouseButton::Left, to);
        overlay.buttonDown = false;
    }

    FakeOverlay overlay;
    OverlaySelection selection{overlay};
};

class OverlayKeyboardTest : public ::testing::Test, public Bench {};

TEST_F(OverlayKeyboardTest, TheKeyboardAloneFramesTheRectangleBetweenThePointersAtTheTwoEntersAndCopiesIt)
{
    overlay.pointerAt = Point{100, 100};
    Enter();
    EXPECT_TRUE(selection.Dragging);
    EXPECT_EQ(selection.StartPoint, (Point{100, 100}));
    EXPECT_EQ(overlay.inversions, 0) << "nothing is drawn on the press";

    ShiftPress(RightKey, 4);
    EXPECT_EQ(overlay.pointerAt, (Point{140, 100}));
    Press(RightKey, 3);
    ShiftPress(DownKey, 2);
    Press(DownKey, 5);
    EXPECT_EQ(overlay.pointerAt, (Point{143, 125}));
    EXPECT_EQ(selection.EndPoint, (Point{143, 125}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({100, 100}, {143, 125}));

    Enter();
    EXPECT_FALSE(selection.Dragging);
    EXPECT_FALSE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, SelectionPointerSlot);
    EXPECT_TRUE(overlay.HasOutline({100, 100}, {143, 125}));
    EXPECT_TRUE(overlay.copies.empty());
    EXPECT_TRUE(overlay.visible);

    overlay.log.clear();
    Enter();
    EXPECT_EQ(overlay.log, (std::vector<std::string>{"invert", "repaint", "copy", "hide"}));
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{100, 100, 143, 125}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_TRUE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, DefaultPointerSlot);
}

TEST_F(OverlayKeyboardTest, TheFrameFollowsTheArrowsToTheEdgesOfTheOverlaysOwnRectangle)
{
    // The overlay covers every monitor: a virtual screen whose origin is left of and above the
    // primary screen's.
    overlay.bounds = Rect{-1024, -300, 1280, 800};
    overlay.pointerAt = Point{-1015, -290};
    Enter();
    ShiftPress(LeftKey, 3);
    ShiftPress(UpKey, 3);
    EXPECT_EQ(overlay.pointerAt, (Point{-1024, -300}));
    EXPECT_TRUE(overlay.HasOutline({-1015, -290}, {-1024, -300}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    // Against the edge the pointer stays and nothing is drawn again.
    const int inversions = overlay.inversions;
    Press(LeftKey);
    EXPECT_EQ(overlay.inversions, inversions);
    Enter();
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{-1024, -300, -1015, -290}));
}

TEST_F(OverlayKeyboardTest, ArrowsDuringAMouseDragMoveItsCornerAndTheReleaseKeepsTheNudgedCorner)
{
    overlay.buttonDown = true;
    selection.MouseDown(MouseButton::Left, {50, 50});
    selection.MouseMove({80, 70});
    overlay.pointerAt = Point{80, 70};
    Press(RightKey, 3);
    ShiftPress(DownKey);
    EXPECT_EQ(overlay.pointerAt, (Point{83, 80}));
    EXPECT_EQ(selection.EndPoint, (Point{83, 80}));
    EXPECT_TRUE(overlay.HasOutline({50, 50}, {83, 80}));
    // The system reports the pointer's new position as a move: it changes nothing.
    const int inversions = overlay.inversions;
    selection.MouseMove({83, 80});
    EXPECT_EQ(overlay.inversions, inversions);
    Enter(); // the button is still down: nothing
    EXPECT_TRUE(selection.Dragging);
    selection.MouseUp(MouseButton::Left, {83, 80});
    overlay.buttonDown = false;
    EXPECT_FALSE(selection.Selecting);
    EXPECT_TRUE(overlay.HasOutline({50, 50}, {83, 80}));
    // A frame drawn with the mouse is copied by Enter as by the confirming click.
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{50, 50, 83, 80}));
    EXPECT_FALSE(overlay.visible);
}

TEST_F(OverlayKeyboardTest, ArrowsWithoutAFrameBeingDrawnMoveOnlyThePointer)
{
    Press(RightKey, 2);
    EXPECT_EQ(overlay.pointerAt, (Point{642, 400}));
    EXPECT_EQ(overlay.inversions, 0);
    EXPECT_FALSE(selection.Dragging);

    MouseFrame({10, 10}, {60, 40});
    ShiftPress(UpKey);
    EXPECT_EQ(overlay.pointerAt, (Point{60, 30}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {60, 40})) << "a finished frame stays where it is";
    EXPECT_FALSE(selection.Selecting);
}

TEST_F(OverlayKeyboardTest, AFrameStartedByEnterFollowsTheMouseAndEndsAtThePointerOfTheSecondEnter)
{
    overlay.pointerAt = Point{300, 200};
    Enter();
    selection.MouseMove({350, 240});
    selection.MouseMove({420, 290});
    EXPECT_TRUE(overlay.HasOutline({300, 200}, {420, 290}));
    // The pointer has gone on, and the move that says so is not handled yet when Enter comes.
    overlay.pointerAt = Point{425, 296};
    Enter();
    EXPECT_FALSE(selection.Selecting);
    EXPECT_EQ(selection.EndPoint, (Point{425, 296}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    EXPECT_TRUE(overlay.HasOutline({300, 200}, {425, 296}));
    // The late move and a mouse move after the end do not touch the finished frame.
    selection.MouseMove({425, 296});
    selection.MouseMove({500, 500});
    EXPECT_TRUE(overlay.HasOutline({300, 200}, {425, 296}));
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{300, 200, 425, 296}));
}

TEST_F(OverlayKeyboardTest, AMousePressDuringAFrameStartedByEnterStartsANewFrameAsDuringAnOpenDrag)
{
    overlay.pointerAt = Point{100, 100};
    Enter();
    ShiftPress(RightKey, 3);
    ShiftPress(DownKey);
    ASSERT_TRUE(overlay.HasOutline({100, 100}, {130, 110}));
    overlay.buttonDown = true;
    selection.MouseDown(MouseButton::Left, {400, 300});
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u) << "the frame started by Enter is still on the picture";
    EXPECT_TRUE(selection.Dragging);
    EXPECT_EQ(selection.StartPoint, (Point{400, 300}));
    selection.MouseMove({450, 330});
    selection.MouseUp(MouseButton::Left, {450, 330});
    overlay.buttonDown = false;
    EXPECT_FALSE(selection.Selecting) << "the new frame is the mouse's: its release ends it";
    EXPECT_TRUE(overlay.HasOutline({400, 300}, {450, 330}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{400, 300, 450, 330}));
}

TEST_F(OverlayKeyboardTest, EnterDuringADragThatLostItsReleaseStartsANewFrameAtThePointerAsAPressWould)
{
    selection.MouseDown(MouseButton::Left, {10, 10});
    selection.MouseMove({90, 70});
    // No button is down any more, but the release never arrived.
    overlay.pointerAt = Point{200, 150};
    Enter();
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_TRUE(selection.Dragging);
    EXPECT_EQ(selection.StartPoint, (Point{200, 150}));
    Press(DownKey, 4);
    Press(RightKey, 6);
    Enter();
    EXPECT_FALSE(selection.Selecting);
    EXPECT_TRUE(overlay.HasOutline({200, 150}, {206, 154}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
}

TEST_F(OverlayKeyboardTest, OnlyEnterOrALeftPressEndsAFrameStartedByEnter)
{
    overlay.pointerAt = Point{50, 50};
    Enter();
    ShiftPress(RightKey, 2);
    // A right and a middle click: the picture control takes the capture for each and lets it go
    // at the release, and a stray left release arrives whose press came before the overlay.
    for (MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
        selection.MouseDown(button, {70, 50});
        selection.MouseUp(button, {70, 50});
        selection.CaptureLost();
    }
    selection.MouseUp(MouseButton::Left, {70, 50});
    EXPECT_TRUE(selection.Dragging);
    EXPECT_TRUE(selection.Selecting);
    ShiftPress(DownKey);
    EXPECT_TRUE(overlay.HasOutline({50, 50}, {70, 60})) << "the frame no longer follows the pointer";
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
    Enter();
    EXPECT_FALSE(selection.Selecting);
}

TEST(OverlayKeyboard, EnterDoesNothingWhileAMouseButtonIsDownInEveryState)
{
    struct State {
        const char* name;
        void (*reach)(Bench&);
    };
    const State states[] = {
        {"selecting", [](Bench&) {}},
        {"dragging with the mouse",
         [](Bench& b) {
             b.selection.MouseDown(MouseButton::Left, {10, 10});
             b.selection.MouseMove({40, 30});
         }},
        {"drawing a frame started by Enter",
         [](Bench& b) {
             b.overlay.pointerAt = Point{10, 10};
             b.Enter();
             b.ShiftPress(RightKey);
         }},
        {"finished", [](Bench& b) { b.MouseFrame({10, 10}, {40, 30}); }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        Bench b;
        state.reach(b);
        const bool dragging = b.selection.Dragging;
        const bool selecting = b.selection.Selecting;
        const Point start = b.selection.StartPoint;
        const Point end = b.selection.EndPoint;
        const auto log = b.overlay.log;
        b.overlay.pointerAt = Point{500, 400};
        // Whichever button it is: the left one of a click, or another held meanwhile.
        b.overlay.buttonDown = true;
        b.Enter();
        EXPECT_EQ(b.overlay.log, log);
        EXPECT_EQ(b.selection.Dragging, dragging);
        EXPECT_EQ(b.selection.Selecting, selecting);
        EXPECT_EQ(b.selection.StartPoint, start);
        EXPECT_EQ(b.selection.EndPoint, end);
        EXPECT_TRUE(b.overlay.copies.empty());
        EXPECT_TRUE(b.overlay.visible);
        // Once the button is up, the same Enter takes its step.
        b.overlay.buttonDown = false;
        b.Enter();
        EXPECT_TRUE(b.overlay.log != log || b.selection.Dragging != dragging || b.selection.StartPoint != start)
            << "Enter took no step after the release either";
    }
}

TEST_F(OverlayKeyboardTest, AHeldEnterTakesOneStepPerPress)
{
    overlay.pointerAt = Point{20, 20};
    const KeyStroke heldEnter{.key = EnterKey, .repeat = true};
    Enter();
    selection.KeyDown(heldEnter);
    selection.KeyDown(heldEnter);
    EXPECT_TRUE(selection.Dragging) << "the repeat ended the frame";
    Press(RightKey, 30);
    Press(DownKey, 20);
    Enter();
    ASSERT_FALSE(selection.Selecting);
    selection.KeyDown(heldEnter);
    EXPECT_TRUE(overlay.copies.empty()) << "the repeat confirmed the frame";
    EXPECT_TRUE(overlay.visible);
    // A held arrow does repeat: that is how the keyboard moves the pointer far.
    selection.KeyDown({.key = LeftKey, .repeat = true});
    EXPECT_EQ(overlay.pointerAt, (Point{49, 40}));
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{20, 20, 50, 40}));
}

TEST(OverlayKeyboard, TheWaysOutActOnAFrameStartedByEnterAsOnADrag)
{
    using Event = void (*)(Bench&);
    const std::pair<const char*, Event> events[] = {
        {"Escape", [](Bench& b) { b.Press(EscapeKey); }},
        {"deactivated", [](Bench& b) { b.selection.Deactivated(); }},
        {"display changed", [](Bench& b) { b.selection.DisplayChanged(); }},
        {"closed by the user", [](Bench& b) { b.selection.CloseRequested(); }},
    };
    for (auto [name, event] : events) {
        SCOPED_TRACE(name);
        Bench b;
        b.overlay.pointerAt = Point{100, 100};
        b.Enter();
        b.ShiftPress(RightKey, 2);
        b.ShiftPress(DownKey, 2);
        ASSERT_EQ(b.overlay.OutlinesOnPicture(), 1u);
        event(b);
        EXPECT_FALSE(b.overlay.visible);
        EXPECT_FALSE(b.selection.Dragging);
        EXPECT_TRUE(b.selection.Selecting);
        EXPECT_TRUE(b.overlay.copies.empty());
        // The frame is over: an arrow moves the pointer and draws nothing.
        const int inversions = b.overlay.inversions;
        b.Press(RightKey);
        EXPECT_EQ(b.overlay.inversions, inversions);
        // On the next showing Enter starts a new frame at the pointer instead of ending the old one.
        b.overlay.visible = true;
        b.Enter();
        EXPECT_TRUE(b.selection.Dragging);
        EXPECT_EQ(b.selection.StartPoint, (Point{121, 120}));
    }
}

TEST_F(OverlayKeyboardTest, EscapeRemovesAFrameFinishedByEnterAndKeepsTheOverlay)
{
    overlay.pointerAt = Point{30, 30};
    Enter();
    ShiftPress(RightKey, 5);
    ShiftPress(DownKey, 5);
    Enter();
    Press(EscapeKey);
    EXPECT_TRUE(overlay.visible);
    EXPECT_TRUE(selection.Selecting);
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_EQ(overlay.pointer, DefaultPointerSlot);
}

TEST(OverlayKeyboard, EveryOtherKeyDoesNothingInEveryState)
{
    // Backspace, Tab, Shift, Ctrl, Space, Page Up, Page Down, End, Home, Insert, Delete, A, the
    // Windows key, Apps, keypad 4 and 8 (Num Lock on), keypad +, F1, F5, F8.
    const uint16_t keys[] = {8, 9, 16, 17, 32, 33, 34, 35, 36, 45, 46, 65, 91, 93, 100, 104, 107, 112, 116, 119};
    using Reach = void (*)(Bench&);
    const std::pair<const char*, Reach> states[] = {
        {"selecting", [](Bench&) {}},
        {"dragging with the mouse",
         [](Bench& b) {
             b.overlay.buttonDown = true;
             b.selection.MouseDown(MouseButton::Left, {10, 10});
             b.selection.MouseMove({40, 30});
         }},
        {"drawing a frame started by Enter",
         [](Bench& b) {
             b.Enter();
             b.ShiftPress(UpKey);
         }},
        {"finished", [](Bench& b) { b.MouseFrame({10, 10}, {40, 30}); }},
    };
    for (auto [name, reach] : states) {
        for (bool shift : {false, true}) {
            SCOPED_TRACE(std::string(name) + (shift ? ", with Shift" : ""));
            Bench b;
            reach(b);
            const bool dragging = b.selection.Dragging;
            const bool selecting = b.selection.Selecting;
            const Point end = b.selection.EndPoint;
            const auto log = b.overlay.log;
            const std::optional<Point> pointerAt = b.overlay.pointerAt;
            const int pointer = b.overlay.pointer;
            for (uint16_t key : keys) {
                b.selection.KeyDown({.key = key, .shift = shift});
                b.selection.KeyDown({.key = key, .shift = shift, .repeat = true});
            }
            EXPECT_EQ(b.overlay.log, log);
            EXPECT_EQ(b.overlay.pointerAt, pointerAt);
            EXPECT_EQ(b.overlay.pointer, pointer);
            EXPECT_EQ(b.selection.Dragging, dragging);
            EXPECT_EQ(b.selection.Selecting, selecting);
            EXPECT_EQ(b.selection.EndPoint, end);
            EXPECT_TRUE(b.overlay.visible);
        }
    }
}

TEST_F(OverlayKeyboardTest, TheFrameStaysWithThePointerWhenTheSystemCannotReadMoveOrPlaceItAsAsked)
{
    overlay.pointerAt = std::nullopt;
    Enter();
    Press(RightKey);
    EXPECT_FALSE(selection.Dragging);
    EXPECT_TRUE(overlay.log.empty());

    overlay.pointerAt = Point{10, 10};
    Enter();
    ShiftPress(RightKey);
    ASSERT_TRUE(overlay.HasOutline({10, 10}, {20, 10}));
    // The system refuses to move the pointer: the frame stays with the pointer, where it is.
    overlay.pointerRefused = true;
    ShiftPress(DownKey);
    EXPECT_EQ(overlay.pointerAt, (Point{20, 10}));
    EXPECT_EQ(selection.EndPoint, (Point{20, 10}));
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {20, 10}));
    // The system puts the pointer elsewhere (no monitor shows that part of the overlay): the frame
    // follows the pointer where it is.
    overlay.pointerRefused = false;
    overlay.pointerLandsAt = Point{20, 15};
    ShiftPress(DownKey);
    EXPECT_EQ(selection.EndPoint, (Point{20, 15}));
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {20, 15}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 1u);
}

TEST_F(OverlayKeyboardTest, AFailedCopyByEnterKeepsTheFrameAndTheNextEnterRetries)
{
    overlay.pointerAt = Point{10, 10};
    Enter();
    ShiftPress(RightKey, 10);
    ShiftPress(DownKey, 5);
    Enter();
    overlay.clipboardFails = true;
    EXPECT_THROW(Enter(), std::runtime_error);
    EXPECT_TRUE(overlay.visible);
    EXPECT_FALSE(selection.Selecting);
    EXPECT_EQ(overlay.pointer, SelectionPointerSlot);
    EXPECT_TRUE(overlay.HasOutline({10, 10}, {110, 60}));
    overlay.clipboardFails = false;
    Enter();
    ASSERT_EQ(overlay.copies.size(), 1u);
    EXPECT_EQ(overlay.copies[0], (Rect{10, 10, 110, 60}));
    EXPECT_EQ(overlay.OutlinesOnPicture(), 0u);
    EXPECT_FALSE(overlay.visible);
}

} // namespace
} // namespace snaprill
