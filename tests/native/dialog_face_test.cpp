// The face a dialog's text is drawn in, by DPI: the bitmap face only where its own size fits.
#include "common/DialogFace.h"

#include <gtest/gtest.h>

#include <string>

namespace snaprill {
namespace {

TEST(DialogFace, TheBitmapFaceStaysAt96DpiAndGivesWayToItsTrueTypeDesignWhenScaled)
{
    const struct {
        std::wstring_view face;
        int dpi;
        std::wstring_view expected;
    } cases[] = {
        {L"MS Sans Serif", 96, L"MS Sans Serif"},
        {L"MS Sans Serif", 120, L"Microsoft Sans Serif"},
        {L"MS Sans Serif", 144, L"Microsoft Sans Serif"},
        {L"MS Sans Serif", 192, L"Microsoft Sans Serif"},
        // A monitor below 96 DPI shrinks the text just as well.
        {L"MS Sans Serif", 72, L"Microsoft Sans Serif"},
        {L"ms sans serif", 144, L"Microsoft Sans Serif"},
        // Other faces are TrueType already, or the caller's own fallback decides.
        {L"Microsoft Sans Serif", 96, L"Microsoft Sans Serif"},
        {L"Imprint MT Shadow", 144, L"Imprint MT Shadow"},
        {L"Tahoma", 144, L"Tahoma"},
        {L"MS Sans Serif Bold", 144, L"MS Sans Serif Bold"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceForDpi(c.face, c.dpi), c.expected)
            << std::string(c.face.begin(), c.face.end()) << " at " << c.dpi;
}

} // namespace
} // namespace snaprill
