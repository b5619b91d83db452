// The black the frozen picture shows where no monitor is, painted into a memory DC as the overlay
// paints its picture: every pixel of a part no monitor shows is black, every other pixel keeps what
// the grab brought, also where that part lies inside the picture rather than at its edge (a hole
// in a ring of monitors, a gap between monitors that do not touch).
#include "app/CaptureArea.h"
#include "platform/win/DisplayMonitors.h"
#include "platform/win/Handles.h"
#include "tests/win/MemoryDib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace snaprill::win {
namespace {

// A 32-bit picture filled with a pattern that is nowhere black, standing for a grab.
class Picture : public MemoryDib {
public:
    Picture(int width, int height) : MemoryDib(width, height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, Pattern(x, y));
    }

    static std::uint32_t Pattern(int x, int y)
    {
        return static_cast<std::uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF) | 0x000080;
    }
};

TEST(UncoveredFill, WhatNoMonitorShowsIsBlackInsideThePictureAndNothingElseIs)
{
    const struct {
        const char* layout;
        Rect area; // desktop coordinates
        std::vector<Rect> monitors;
        std::vector<Rect> black; // picture coordinates, written out by hand
    } cases[] = {
        {"a hole in a ring of four monitors",
         {0, 0, 300, 300},
         {{0, 0, 300, 100}, {0, 200, 300, 300}, {0, 100, 100, 200}, {200, 100, 300, 200}},
         {{100, 100, 200, 200}}},
        {"the same ring left of and above the primary monitor",
         {-300, -150, 0, 150},
         {{-300, -150, 0, -50}, {-300, 50, 0, 150}, {-300, -50, -200, 50}, {-100, -50, 0, 50}},
         {{100, 100, 200, 200}}},
        {"a gap between two monitors that do not touch",
         {0, 0, 230, 80},
         {{0, 0, 100, 80}, {130, 0, 230, 80}},
         {{100, 0, 130, 80}}},
        {"three in a row, the middle one lower and shorter",
         {-100, 0, 200, 100},
         {{-100, 0, 0, 100}, {0, 30, 100, 70}, {100, 0, 200, 100}},
         {{100, 0, 200, 30}, {100, 70, 200, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        Picture picture(c.area.width(), c.area.height());
        ASSERT_TRUE(picture.Dc());
        PaintBlack(picture.Dc(), UncoveredParts(c.area, c.monitors));
        ::GdiFlush();
        int wrong = 0;
        for (int y = 0; y < c.area.height(); ++y) {
            for (int x = 0; x < c.area.width(); ++x) {
                bool black = false;
                for (const Rect& r : c.black)
                    black = black || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                const std::uint32_t expected = black ? 0u : Picture::Pattern(x, y);
                if (picture.At(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << picture.At(x, y)
                                  << ", not " << expected << (black ? " (no monitor shows it)" : " (a monitor shows it)");
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels painted wrongly";
    }
}

} // namespace
} // namespace snaprill::win
