// The raster operation of the screen grab by the desktop's composition, by Windows' own numbers.
#include "platform/GrabRasterOperation.h"

#include <gtest/gtest.h>

namespace snaprill {
namespace {

TEST(GrabRasterOperation, LayeredWindowsAreAskedForOnlyWhereTheDesktopIsNotComposed)
{
    // SRCCOPY is 0x00CC0020, CAPTUREBLT 0x40000000 (<wingdi.h>).
    EXPECT_EQ(ScreenGrabRasterOperation(false), 0x40CC0020u) << "an uncomposed desktop loses its tooltips and shadows";
    EXPECT_EQ(ScreenGrabRasterOperation(true), 0x00CC0020u) << "a composed desktop's pointer blinks at each grab";
}

} // namespace
} // namespace snaprill
