// The magnifier's box drawn by the real GDI from a frozen picture in a memory DC: solid blocks of
// exactly the picture's pixels, the frame's outline taken out, the dimming, the centre box, the
// border and the label strip.
#include "app/magnifier/win/MagnifierDrawing.h"
#include "platform/win/Controls.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/Handles.h"
#include "tests/win/MemoryDib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace snaprill::win {
namespace {

using Dib = MemoryDib;

// Every pixel of the picture distinct from its neighbours.
uint32_t Pattern(int x, int y)
{
    return static_cast<uint32_t>((x * 7919 + y * 104729 + 0x123456) & 0xFFFFFF);
}

struct Picture : Dib {
    Picture() : Dib(200, 160)
    {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                Set(x, y, Pattern(x, y));
    }
};

MagnifierScene SceneAt(Point centre, int32_t block, std::optional<Rect> frame = std::nullopt,
                       std::optional<Rect> copied = std::nullopt)
{
    const MagnifierBoxParts parts = MagnifierParts(block, 20);
    return MagnifierScene{.box = parts.box, .parts = parts, .block = block, .dpi = 96, .centre = centre,
                          .frame = frame, .copied = copied, .label = L"100, 80"};
}

// What the view shows for the picture pixel at (x, y): black off the 200 x 160 picture.
uint32_t Frozen(int x, int y)
{
    return x < 0 || y < 0 || x >= 200 || y >= 160 ? 0 : Pattern(x, y);
}

uint32_t Halved(uint32_t rgb)
{
    return ((rgb >> 17) & 0x7F) << 16 | ((rgb >> 9) & 0x7F) << 8 | ((rgb & 0xFF) >> 1);
}

// Checks every block of the view against `expected(x, y)` of its picture pixel; the centre block's
// outermost ring is the centre box, black or white.
template <typename Expected>
void ExpectView(const Dib& target, const MagnifierScene& scene, Expected expected)
{
    const int b = scene.block;
    for (int j = 0; j < 15; ++j) {
        for (int i = 0; i < 15; ++i) {
            const uint32_t want = expected(scene.centre.x - 7 + i, scene.centre.y - 7 + j);
            for (int y = 0; y < b; ++y) {
                for (int x = 0; x < b; ++x) {
                    const uint32_t got = target.At(1 + i * b + x, 1 + j * b + y);
                    const bool ring = i == 7 && j == 7 && (x == 0 || y == 0 || x == b - 1 || y == b - 1);
                    if (ring) {
                        ASSERT_TRUE(got == 0 || got == 0xFFFFFF) << std::hex << got;
                        ASSERT_NE(got, want) << "the centre box shows on its block";
                    } else {
                        ASSERT_EQ(got, want) << "block " << i << "," << j << " pixel " << x << "," << y << std::hex
                                             << " got " << got << " want " << want;
                    }
                }
            }
        }
    }
}

class MagnifierDrawing : public ::testing::Test {
protected:
    bool Draw(const MagnifierScene& scene)
    {
        return DrawMagnifierBox(target.Dc(), MagnifierSource{picture.Dc(), Rect{0, 0, 200, 160}}, scene, font.get());
    }
    Picture picture;
    Dib target{182, 210};
    UniqueFont font = CreateDialogFont(96);
};

TEST_F(MagnifierDrawing, EachPixelIsASolidBlockOfItsColourAtEveryBlockSize)
{
    for (const int32_t block : {8, 12, 1}) {
        SCOPED_TRACE(block);
        const MagnifierScene scene = SceneAt({100, 80}, block);
        ASSERT_TRUE(Draw(scene));
        ExpectView(target, scene, Frozen);
    }
}

TEST_F(MagnifierDrawing, OffThePictureTheViewIsBlackAtEveryCorner)
{
    for (const Point centre : {Point{0, 0}, Point{199, 0}, Point{0, 159}, Point{199, 159}, Point{3, 100}}) {
        SCOPED_TRACE(::testing::Message() << centre.x << "," << centre.y);
        const MagnifierScene scene = SceneAt(centre, 8);
        ASSERT_TRUE(Draw(scene));
        ExpectView(target, scene, Frozen);
    }
}

TEST_F(MagnifierDrawing, TheFramesOutlineOnThePictureIsTakenOutOfTheView)
{
    // Drags in each direction, and frames of one pixel and no width, their outlines through the view.
    const std::pair<Point, Point> drags[] = {
        {{90, 70}, {105, 85}}, {{105, 85}, {90, 70}}, {{104, 71}, {93, 83}}, {{100, 60}, {100, 90}},
        {{95, 80}, {96, 81}},  {{100, 80}, {100, 80}}, {{20, 20}, {100, 80}},
    };
    for (const auto& [start, end] : drags) {
        SCOPED_TRACE(::testing::Message() << start.x << "," << start.y << " to " << end.x << "," << end.y);
        Picture outlined;
        InvertFrameOutline(outlined.Dc(), start, end, [](const RECT&) {});
        if (start != end && start.x != end.x) {
            ASSERT_NE(outlined.At(start.x, start.y), Pattern(start.x, start.y)) << "the outline is on the picture";
        }
        const MagnifierScene scene = SceneAt({100, 80}, 8, NormalizedRect(start, end));
        ASSERT_TRUE(DrawMagnifierBox(target.Dc(), MagnifierSource{outlined.Dc(), Rect{0, 0, 200, 160}}, scene,
                                     font.get()));
        ExpectView(target, scene, Frozen);
    }
}

TEST_F(MagnifierDrawing, ThePixelsTheClickWouldNotCopyAreHalvedTowardsBlack)
{
    // The frame reaches below the picture; its outline is on the picture, as the overlay draws it.
    const Rect copied{95, 75, 103, 160};
    InvertFrameOutline(picture.Dc(), Point{95, 75}, Point{103, 200}, [](const RECT&) {});
    const MagnifierScene scene = SceneAt({100, 80}, 8, Rect{95, 75, 103, 200}, copied);
    ASSERT_TRUE(Draw(scene));
    ExpectView(target, scene, [&](int x, int y) {
        const bool inside = x >= 95 && x < 103 && y >= 75 && y < 160;
        return inside ? Frozen(x, y) : Halved(Frozen(x, y));
    });
    // A frame of no size copies nothing: everything is dimmed.
    InvertFrameOutline(picture.Dc(), Point{95, 75}, Point{103, 200}, [](const RECT&) {});
    const MagnifierScene empty = SceneAt({100, 80}, 8, Rect{100, 80, 100, 80}, Rect{});
    ASSERT_TRUE(Draw(empty));
    ExpectView(target, empty, [](int x, int y) { return Halved(Frozen(x, y)); });
}

TEST_F(MagnifierDrawing, TheBorderAndTheLabelStripWithItsTextSurroundTheView)
{
    const MagnifierScene scene = SceneAt({100, 80}, 8);
    ASSERT_TRUE(Draw(scene));
    for (int x = 0; x < 122; ++x) {
        EXPECT_EQ(target.At(x, 0), 0x808080u) << x;
        EXPECT_EQ(target.At(x, 141), 0x808080u) << x;
    }
    for (int y = 0; y < 142; ++y) {
        EXPECT_EQ(target.At(0, y), 0x808080u) << y;
        EXPECT_EQ(target.At(121, y), 0x808080u) << y;
    }
    int background = 0, text = 0;
    for (int y = 121; y < 141; ++y)
        for (int x = 1; x < 121; ++x)
            (target.At(x, y) == 0x202020 ? background : text) += 1;
    EXPECT_GT(text, 20) << "the text is drawn";
    EXPECT_GT(background, text) << "on the strip's colour";
    EXPECT_EQ(target.At(1, 121), 0x202020u);
}

TEST(MagnifierLabelHeight, IsTheFontsLineWithPaddingAtTheDpi)
{
    for (const int dpi : {96, 144}) {
        UniqueFont font = CreateDialogFont(dpi);
        UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
        const HGDIOBJ previous = ::SelectObject(dc.get(), font.get());
        TEXTMETRICW metrics{};
        ASSERT_TRUE(::GetTextMetricsW(dc.get(), &metrics));
        ::SelectObject(dc.get(), previous);
        EXPECT_EQ(MagnifierLabelHeight(font.get(), dpi), metrics.tmHeight + (dpi == 96 ? 6 : 10)) << dpi;
    }
}

} // namespace
} // namespace snaprill::win
