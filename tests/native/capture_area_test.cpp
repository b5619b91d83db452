#include "app/CaptureArea.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace snaprill {

void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using ::testing::UnorderedElementsAreArray;

TEST(CaptureRect, ThePrimaryScreenOrTheWholeVirtualScreen)
{
    struct Case { const char* layout; ScreenMetrics metrics; Rect primary; Rect all; };
    const Case cases[] = {
        {"one monitor", {1280, 800, {0, 0, 1280, 800}}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"right of", {1280, 800, {0, 0, 2304, 800}}, {0, 0, 1280, 800}, {0, 0, 2304, 800}},
        {"left of: negative x", {1280, 800, {-1024, 0, 1280, 800}}, {0, 0, 1280, 800}, {-1024, 0, 1280, 800}},
        {"above: negative y", {1280, 800, {0, -768, 1280, 800}}, {0, 0, 1280, 800}, {0, -768, 1280, 800}},
        {"two 4K side by side", {3840, 2160, {0, 0, 7680, 2160}}, {0, 0, 3840, 2160}, {0, 0, 7680, 2160}},
        {"no virtual screen told", {1280, 800, {}}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureRect(CaptureMonitors::Primary, c.metrics), c.primary) << c.layout;
        EXPECT_EQ(CaptureRect(CaptureMonitors::All, c.metrics), c.all) << c.layout;
    }
}

// Every pixel of the area, as shown by a monitor or not, counted directly (small layouts only).
std::set<std::pair<int32_t, int32_t>> UncoveredPixels(const Rect& area, const std::vector<Rect>& monitors)
{
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            if (std::none_of(monitors.begin(), monitors.end(), [&](const Rect& m) {
                    return x >= m.left && x < m.right && y >= m.top && y < m.bottom;
                }))
                pixels.insert({x - area.left, y - area.top});
    return pixels;
}

std::set<std::pair<int32_t, int32_t>> PixelsOf(const std::vector<Rect>& parts)
{
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (const Rect& r : parts)
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                EXPECT_TRUE(pixels.insert({x, y}).second) << "parts overlap at " << x << ", " << y;
    return pixels;
}

TEST(UncoveredParts, TheCommonArrangementsInPictureCoordinates)
{
    struct Case { const char* layout; Rect area; std::vector<Rect> monitors; std::vector<Rect> parts; };
    const Case cases[] = {
        {"one monitor: nothing", {0, 0, 1280, 800}, {{0, 0, 1280, 800}}, {}},
        {"a shorter monitor right of the primary", {0, 0, 2304, 800}, {{0, 0, 1280, 800}, {1280, 0, 2304, 768}},
         {{1280, 768, 2304, 800}}},
        {"a shorter monitor left of the primary: the picture starts at -1024", {-1024, 0, 1280, 800},
         {{0, 0, 1280, 800}, {-1024, 0, 0, 768}}, {{0, 768, 1024, 800}}},
        {"a narrower monitor above the primary", {0, -768, 1280, 800}, {{0, 0, 1280, 800}, {0, -768, 1024, 0}},
         {{1024, 0, 1280, 768}}},
        {"a smaller monitor above and offset: both sides of it", {0, -600, 1280, 800},
         {{0, 0, 1280, 800}, {100, -600, 900, 0}}, {{0, 0, 100, 600}, {900, 0, 1280, 600}}},
        {"the same heights side by side: nothing", {0, 0, 7680, 2160}, {{0, 0, 3840, 2160}, {3840, 0, 7680, 2160}},
         {}},
        {"no monitor told: everything", {-10, -20, 30, 40}, {}, {{0, 0, 40, 60}}},
        {"a mirrored monitor on the primary one", {0, 0, 1280, 800}, {{0, 0, 1280, 800}, {0, 0, 1024, 768}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(UncoveredParts(c.area, c.monitors), UnorderedElementsAreArray(c.parts)) << c.layout;
}

TEST(UncoveredParts, CoverExactlyThePixelsNoMonitorShows)
{
    // Small layouts where monitors overlap, stick out of the area, or leave holes of odd shapes.
    struct Case { Rect area; std::vector<Rect> monitors; };
    const Case cases[] = {
        {{-7, -5, 20, 16}, {{0, 0, 10, 8}, {-7, -5, 3, 0}, {10, 4, 20, 16}}},
        {{0, 0, 30, 20}, {{2, 2, 12, 9}, {8, 6, 25, 18}, {-5, 15, 4, 40}}},
        {{0, 0, 12, 12}, {{0, 0, 4, 12}, {8, 0, 12, 12}, {4, 0, 8, 4}, {4, 8, 8, 12}}}, // a hole in the middle
        {{0, 0, 9, 9}, {{20, 20, 30, 30}}},                                               // outside the area
    };
    for (const auto& c : cases) {
        const std::vector<Rect> parts = UncoveredParts(c.area, c.monitors);
        EXPECT_EQ(PixelsOf(parts), UncoveredPixels(c.area, c.monitors));
    }
}

} // namespace
} // namespace snaprill
