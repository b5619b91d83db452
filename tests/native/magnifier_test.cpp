#include "app/magnifier/MagnifierRules.h"
#include "app/magnifier/MagnifierScene.h"
#include "common/DecimalText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace snaprill {

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

TEST(Magnifier, TheBlockIsEightPixelsAt96DpiScaledAndRounded)
{
    struct Case { int dpi; int32_t block; };
    const Case cases[] = {{96, 8}, {144, 12}, {192, 16}, {120, 10}, {108, 9}, {168, 14}, {288, 24},
                          {100, 8}, {102, 9}, {72, 6}, {6, 1}, {1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(MagnifierBlockSize(c.dpi), c.block) << c.dpi << " DPI";
}

TEST(Magnifier, TheViewIsFifteenBlocksSquareWithTheLabelBelowInsideOneBorder)
{
    const MagnifierBoxParts at96 = MagnifierParts(8, 20);
    EXPECT_EQ(at96.view, (Rect{1, 1, 121, 121}));
    EXPECT_EQ(at96.label, (Rect{1, 121, 121, 141}));
    EXPECT_EQ(at96.box, (Rect{0, 0, 122, 142}));
    const MagnifierBoxParts at144 = MagnifierParts(12, 28);
    EXPECT_EQ(at144.view, (Rect{1, 1, 181, 181}));
    EXPECT_EQ(at144.box, (Rect{0, 0, 182, 210}));
    EXPECT_EQ(MagnifiedArea({100, 50}), (Rect{93, 43, 108, 58}));
    EXPECT_EQ(MagnifiedArea({0, 0}), (Rect{-7, -7, 8, 8})) << "partly off the picture at its corner";
}

// Two monitors as "Capture every monitor" freezes them: a 1024 x 768 one at 144 DPI left of the
// 1280 x 800 primary one, in picture coordinates (the desktop's -1024, 0 is the picture's 0, 0).
const MonitorArea TwoMonitors[] = {{{0, 0, 1024, 768}, 144}, {{1024, 0, 2304, 800}, 96}};
const Rect TwoMonitorPicture{0, 0, 2304, 800};

TEST(Magnifier, TheMonitorOfThePointerIsTheOneThatHoldsItsPixelCutToThePicture)
{
    struct Case { Point pointer; Rect picture; Rect monitor; int dpi; };
    const Case cases[] = {
        {{1023, 400}, TwoMonitorPicture, {0, 0, 1024, 768}, 144},
        {{1024, 400}, TwoMonitorPicture, {1024, 0, 2304, 800}, 96},
        {{0, 0}, TwoMonitorPicture, {0, 0, 1024, 768}, 144},
        {{1500, 799}, TwoMonitorPicture, {1024, 0, 2304, 800}, 96},
        {{500, 780}, TwoMonitorPicture, TwoMonitorPicture, 120}, // below the shorter monitor: no monitor
        {{1500, 300}, {1024, 0, 2304, 800}, {1024, 0, 2304, 800}, 96},
        {{100, 100}, {0, 0, 600, 400}, {0, 0, 600, 400}, 144}, // the overlay covers part of it
    };
    for (const Case& c : cases) {
        const MonitorArea found = MonitorOfPointer(c.pointer, TwoMonitors, c.picture, 120);
        EXPECT_EQ(found.rect, c.monitor) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(found.dpi, c.dpi) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST(Magnifier, TheBoxGoesBelowRightOrAwayFromTheFrameAndFlipsAtEdgesAndCorners)
{
    // A box of 122 x 142 at 96 DPI with a 32-pixel pointer, on a 1280 x 800 monitor.
    const Rect screen{0, 0, 1280, 800};
    struct Case { Point pointer; std::optional<Rect> frame; Rect box; const char* what; };
    const Case cases[] = {
        {{100, 100}, std::nullopt, {132, 132, 254, 274}, "nothing framed: below and right"},
        {{0, 0}, std::nullopt, {32, 32, 154, 174}, "top-left corner"},
        {{1279, 100}, std::nullopt, {1126, 132, 1248, 274}, "right edge: flipped left"},
        {{100, 799}, std::nullopt, {132, 626, 254, 768}, "bottom edge: flipped up"},
        {{1279, 799}, std::nullopt, {1126, 626, 1248, 768}, "bottom-right corner: both flipped"},
        {{1126, 100}, std::nullopt, {1126 + 32, 132, 1280, 274}, "the last place with room on the right"},
        {{1127, 100}, std::nullopt, {974, 132, 1096, 274}, "one pixel further: left"},
        {{500, 400}, Rect{100, 100, 500, 400}, {532, 432, 654, 574}, "frame up-left of the pointer"},
        {{500, 400}, Rect{500, 400, 700, 600}, {347, 227, 469, 369}, "frame down-right: up and left"},
        {{500, 400}, Rect{500, 100, 700, 400}, {347, 432, 469, 574}, "frame up-right: down and left"},
        {{500, 400}, Rect{500, 400, 500, 400}, {532, 432, 654, 574}, "a frame of no size: below right"},
        {{50, 50}, Rect{50, 50, 300, 300}, {82, 82, 204, 224}, "frame down-right at the corner: no room, flipped"},
        {{1279, 799}, Rect{0, 0, 1279, 799}, {1126, 626, 1248, 768}, "frame up-left at the corner: flipped"},
    };
    for (const Case& c : cases) {
        const Rect box = MagnifierBoxPlace(BoxPlacement{
            .pointer = c.pointer, .monitor = screen, .width = 122, .height = 142, .clearance = 32, .frame = c.frame});
        EXPECT_EQ(box, c.box) << c.what;
    }
}

// The box is wholly on the pointer's monitor and clear of the pointer's pixel, of every image of a
// 32-pixel pointer whose hot spot is that pixel (and so of a frame's moving corner there), and,
// where the monitor has room, on the side away from the frame's inside.
TEST(Magnifier, TheBoxNeverLeavesItsMonitorNorCoversThePointerWhereverItIs)
{
    const std::vector<Point> corners{{0, 0}, {2303, 0}, {0, 799}, {2303, 799}, {1000, 400}, {1023, 767}};
    int checked = 0;
    for (int32_t x = 0; x < 2304; x += 37) {
        for (int32_t y = 0; y < 800; y += 29) {
            const Point pointer{x, y};
            const MonitorArea monitor = MonitorOfPointer(pointer, TwoMonitors, TwoMonitorPicture, 96);
            for (const std::optional<Point> anchor : std::vector<std::optional<Point>>{std::nullopt, corners[0], corners[1],
                                                                                       corners[2], corners[3], corners[4],
                                                                                       corners[5]}) {
                const std::optional<Rect> frame =
                    anchor ? std::optional<Rect>(NormalizedRect(*anchor, pointer)) : std::nullopt;
                const Rect box = MagnifierBoxPlace(BoxPlacement{
                    .pointer = pointer, .monitor = monitor.rect, .width = 182, .height = 210, .clearance = 48,
                    .frame = frame});
                SCOPED_TRACE(::testing::Message() << "pointer " << x << "," << y << " box " << box);
                ASSERT_EQ(ClampedTo(box, monitor.rect), box) << "on the pointer's monitor";
                // Every pointer image with its hot spot at the pixel lies within 47 pixels of it.
                const bool clearX = box.right <= pointer.x - 47 || box.left >= pointer.x + 48;
                const bool clearY = box.bottom <= pointer.y - 47 || box.top >= pointer.y + 48;
                ASSERT_TRUE(clearX && clearY);
                if (frame && frame->left < pointer.x && pointer.x + 48 + 182 <= monitor.rect.right) {
                    ASSERT_GT(box.left, pointer.x) << "the frame lies left: the box goes right";
                }
                if (frame && frame->right - 1 > pointer.x && pointer.x + 1 - 48 - 182 >= monitor.rect.left) {
                    ASSERT_LT(box.right, pointer.x) << "the frame lies right: the box goes left";
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Magnifier, OnlyThePixelsTheClickWouldNotCopyAreDimmedAndNoneBeforeThePress)
{
    struct Case { Point at; std::optional<Rect> copied; bool dimmed; };
    const Case cases[] = {
        {{10, 10}, std::nullopt, false}, {{-3, -3}, std::nullopt, false},
        {{10, 10}, Rect{10, 10, 20, 20}, false}, {{19, 19}, Rect{10, 10, 20, 20}, false},
        {{20, 10}, Rect{10, 10, 20, 20}, true},  {{10, 20}, Rect{10, 10, 20, 20}, true},
        {{9, 15}, Rect{10, 10, 20, 20}, true},   {{15, 9}, Rect{10, 10, 20, 20}, true},
        {{0, 0}, Rect{}, true},                  // a frame of no size: everything dimmed
        {{5, 7}, Rect{5, 0, 6, 100}, false},     {{6, 7}, Rect{5, 0, 6, 100}, true}, // one pixel wide
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnifiedPixelDimmed(c.at, c.copied), c.dimmed) << c.at.x << "," << c.at.y;
}

TEST(Magnifier, TheLabelIsThePositionBeforeThePressAndTheImageSizeOnceAFrameExists)
{
    struct Case { Point onDesktop; std::optional<Rect> copied; std::wstring text; };
    const Case cases[] = {
        {{0, 0}, std::nullopt, L"0, 0"},
        {{1279, 799}, std::nullopt, L"1279, 799"},
        {{-1024, -5}, std::nullopt, L"-1024, -5"},
        {{-1024, -5}, Rect{}, L"0 \u00D7 0"},
        {{3, 3}, Rect{3, 4, 103, 54}, L"100 \u00D7 50"},
        {{3, 3}, Rect{5, 5, 6, 200}, L"1 \u00D7 195"},
        {{3, 3}, Rect{0, 0, 7680, 2160}, L"7680 \u00D7 2160"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagnifierLabel(c.onDesktop, c.copied), c.text);
}

TEST(DecimalText, WholeNumbersInDecimalWithTheSignBelowZero)
{
    struct Case { int64_t value; std::wstring text; };
    const Case cases[] = {{0, L"0"}, {7, L"7"}, {10, L"10"}, {-1, L"-1"}, {-1024, L"-1024"}, {7680, L"7680"},
                          {INT64_MAX, L"9223372036854775807"}, {INT64_MIN, L"-9223372036854775808"}};
    for (const Case& c : cases)
        EXPECT_EQ(SignedDecimalText(c.value), c.text);
    EXPECT_EQ(DecimalText(UINT64_MAX), L"18446744073709551615");
}

uint32_t Luma(uint32_t rgb)
{
    return (((rgb >> 16) & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000;
}

TEST(Magnifier, DimmingHalvesTowardsBlackAndTheCentreBoxShowsOnAnyColour)
{
    struct Dim { uint32_t rgb; uint32_t dimmed; };
    const Dim dims[] = {{0xFFFFFF, 0x7F7F7F}, {0x808080, 0x404040}, {0x010203, 0x000101}, {0x000000, 0x000000},
                        {0xFF00FE, 0x7F007F}};
    for (const Dim& d : dims)
        EXPECT_EQ(DimmedColour(d.rgb), d.dimmed) << std::hex << d.rgb;
    struct Box { uint32_t block; uint32_t box; };
    const Box boxes[] = {{0xFFFFFF, 0x000000}, {0x000000, 0xFFFFFF}, {0x808080, 0x000000}, {0x7F7F7F, 0xFFFFFF},
                         {0x0000FF, 0xFFFFFF}, {0xFFFF00, 0x000000}, {0x00FF00, 0x000000}, {0xFF0000, 0xFFFFFF}};
    for (const Box& b : boxes)
        EXPECT_EQ(CentreBoxColour(b.block), b.box) << std::hex << b.block;
    // On every grey and every mix of full and empty channels the box differs by half the range.
    for (uint32_t v = 0; v < 256; ++v) {
        for (const uint32_t rgb : {v * 0x010101, v << 16, v << 8, v, (v << 16) | 0xFF, (v << 8) | 0xFF0000}) {
            const uint32_t box = CentreBoxColour(rgb);
            const uint32_t a = Luma(box), b = Luma(rgb);
            EXPECT_GE(a > b ? a - b : b - a, 127u) << std::hex << rgb;
        }
    }
}

SceneInputs InputsAt(Point pointer, std::optional<Rect> frame, std::optional<Rect> copied)
{
    return SceneInputs{
        .pointer = pointer,
        .pictureOrigin = {-1024, 0},
        .picture = TwoMonitorPicture,
        .monitors = TwoMonitors,
        .frame = frame,
        .copied = copied,
        .labelHeight = [](int dpi) { return dpi == 144 ? 28 : 20; },
        .pointerSize = [](int dpi) { return dpi == 144 ? 48 : 32; },
    };
}

TEST(MagnifierScene, TheSceneTakesTheBlockAndLabelOfThePointersMonitorAndTheDesktopPosition)
{
    const MagnifierScene left = ComposeScene(InputsAt({1000, 300}, std::nullopt, std::nullopt));
    EXPECT_EQ(left.block, 12);
    EXPECT_EQ(left.dpi, 144);
    EXPECT_EQ(left.box, (Rect{771, 348, 953, 558})) << "flipped left at the boundary";
    EXPECT_EQ(left.label, L"-24, 300");
    const MagnifierScene right = ComposeScene(InputsAt({1030, 300}, Rect{1030, 300, 1030, 300}, Rect{}));
    EXPECT_EQ(right.block, 8);
    EXPECT_EQ(right.box, (Rect{1062, 332, 1184, 474}));
    EXPECT_EQ(right.label, L"0 \u00D7 0");
}

TEST(MagnifierScene, AChangeRepaintsTheOldAndTheNewBoxOnlyAndNoChangeNothing)
{
    const MagnifierScene a = ComposeScene(InputsAt({1500, 300}, std::nullopt, std::nullopt));
    const MagnifierScene moved = ComposeScene(InputsAt({1501, 300}, std::nullopt, std::nullopt));
    const MagnifierScene framed = ComposeScene(InputsAt({1500, 300}, Rect{1500, 300, 1500, 300}, Rect{}));
    EXPECT_TRUE(SceneRepaint(a, a).empty());
    EXPECT_EQ(SceneRepaint(a, moved), (std::vector<Rect>{a.box, moved.box}));
    EXPECT_EQ(SceneRepaint(a, framed), (std::vector<Rect>{a.box})) << "the same place, new content";
    EXPECT_EQ(SceneRepaint(std::nullopt, a), (std::vector<Rect>{a.box}));
    EXPECT_EQ(SceneRepaint(a, std::nullopt), (std::vector<Rect>{a.box}));
    EXPECT_TRUE(SceneRepaint(std::nullopt, std::nullopt).empty());
    EXPECT_EQ(a.box, (Rect{1532, 332, 1654, 474}));
    EXPECT_EQ(moved.box, (Rect{1533, 332, 1655, 474}));
}

} // namespace
} // namespace snaprill
