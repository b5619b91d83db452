// How layouts drawn at 96 DPI grow with the display: the figures are stated, not computed.
#include "about/AboutBoxLayout.h"
#include "common/Dpi.h"
#include "hotkeys/ShortCutDialogLayout.h"
#include "settings/SettingsDialogLayout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

namespace snaprill {

void PrintTo(const LayoutRect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << "}";
}

namespace {

struct Scaled {
    int at96;
    int dpi;
    int expected;
};

TEST(DpiScale, RoundsHalfAwayFromZeroAsMulDivDoes)
{
    for (const Scaled& c : {
             // the client areas: 454 x 210, 274 x 115, 283 x 265
             Scaled{454, 96, 454}, Scaled{454, 120, 568}, Scaled{454, 144, 681}, Scaled{454, 192, 908},
             Scaled{210, 120, 263}, Scaled{210, 144, 315}, Scaled{210, 192, 420},
             Scaled{274, 120, 343}, Scaled{274, 144, 411}, Scaled{115, 120, 144}, Scaled{115, 144, 173},
             Scaled{283, 120, 354}, Scaled{283, 144, 425}, Scaled{265, 120, 331}, Scaled{265, 144, 398},
             // the tree's indent and the list's first column
             Scaled{19, 120, 24}, Scaled{19, 144, 29}, Scaled{170, 144, 255},
             // font heights are negative: -11 is -14, -17, -22; the product name's -40 is -60 at 144
             Scaled{-11, 96, -11}, Scaled{-11, 120, -14}, Scaled{-11, 144, -17}, Scaled{-11, 192, -22},
             Scaled{-13, 144, -20}, Scaled{-40, 144, -60}, Scaled{-4, 144, -6},
             Scaled{0, 144, 0}, Scaled{1, 144, 2}, Scaled{-1, 144, -2}, Scaled{1, 120, 1},
         }) {
        SCOPED_TRACE(testing::Message() << c.at96 << " at " << c.dpi);
        EXPECT_EQ(ScaleForDpi(c.at96, c.dpi), c.expected);
    }
}

TEST(DpiScale, ScalesARectanglesEdgesSoNeighboursStillMeet)
{
    // The tree (0..161) and the notebook (161..454) at 144 DPI: 241.5 and 681.0 round to 242 and
    // 681, so the notebook is 439 wide and ends exactly at the client's right edge (scaling its
    // width alone would give 440 and overhang the edge by a pixel).
    EXPECT_EQ(ScaleForDpi(settings_layout::TreeView, 144), (LayoutRect{0, 0, 242, 260}));
    EXPECT_EQ(ScaleForDpi(settings_layout::Notebook, 144), (LayoutRect{242, 0, 439, 260}));
    EXPECT_EQ(ScaleForDpi(settings_layout::PnlButton, 144), (LayoutRect{0, 260, 681, 55}));
    EXPECT_EQ(ScaleForDpi(settings_layout::Notebook, 120), (LayoutRect{201, 0, 367, 216}));
    EXPECT_EQ(ScaleForDpi(shortcut_layout::EdtNewHotKey, 144), (LayoutRect{12, 36, 254, 32}));
    EXPECT_EQ(ScaleForDpi(about_layout::Bevel3, 144), (LayoutRect{15, 272, 399, 3}));
    EXPECT_EQ(ScaleForDpi(about_layout::LblAppName, 144), (LayoutRect{125, -6, 207, 71}));
    EXPECT_EQ(ScaleForDpi(about_layout::BtnOk, 96), about_layout::BtnOk);
}

TEST(DpiScale, ScalesAChildWhereItLiesInTheDialog)
{
    // A page filling the notebook at 161, 0: in the notebook's own coordinates its right edge
    // 293 would scale to 440 at 144 DPI, one more than the notebook's 439.
    EXPECT_EQ(ScaleForDpi(settings_layout::Page, LayoutPoint{161, 0}, 144), (LayoutRect{0, 0, 439, 260}));
    EXPECT_EQ(ScaleForDpi(settings_layout::ChBoxStartup, LayoutPoint{161, 0}, 144), (LayoutRect{21, 12, 316, 26}));
    EXPECT_EQ(ScaleForDpi(settings_layout::BtnClose, LayoutPoint{0, 173}, 144), (LayoutRect{558, 9, 113, 37}));
    EXPECT_EQ(ScaleForDpi(settings_layout::BtnDefault, LayoutPoint{0, 173}, 120), (LayoutRect{9, 8, 111, 31}));
    EXPECT_EQ(ScaleForDpi(settings_layout::Page, LayoutPoint{161, 0}, 96), settings_layout::Page);
}

TEST(DpiScale, TheOptionBoxesStackBelowTheStartupBoxOneARow)
{
    // The startup box is 14, 8, 17 high; each option takes the next row, 4 pixels lower.
    struct Case { std::size_t row; LayoutRect at96; };
    const Case cases[] = {{0, {14, 29, 150, 17}}, {1, {14, 50, 150, 17}}, {2, {14, 71, 150, 17}}};
    for (const Case& c : cases)
        EXPECT_EQ(settings_layout::OptionBoxRow(c.row), c.at96) << c.row;
    EXPECT_EQ(ScaleForDpi(settings_layout::OptionBoxRow(1), LayoutPoint{161, 0}, 144), (LayoutRect{21, 75, 225, 26}));
}

// Every control ends inside its parent at every scale, and the pieces that tile the settings
// dialog (tree beside notebook, the button panel below both) tile it at every scale.
TEST(DpiScale, NoControlOverhangsItsParentAtAnyScale)
{
    struct Child {
        LayoutRect place;   // in the parent
        LayoutRect parent;  // in the dialog
    };
    namespace s = settings_layout;
    namespace k = shortcut_layout;
    namespace a = about_layout;
    constexpr LayoutRect settingsClient{0, 0, s::ClientWidth, s::ClientHeight};
    constexpr LayoutRect shortcutClient{0, 0, k::ClientWidth, k::ClientHeight};
    constexpr LayoutRect aboutClient{0, 0, a::ClientWidth, a::ClientHeight};
    const Child children[] = {
        {s::TreeView, settingsClient},       {s::Notebook, settingsClient},     {s::PnlButton, settingsClient},
        {s::Page, s::Notebook},              {s::ChBoxStartup, s::Notebook},    {s::BtnDefault, s::PnlButton},
        {s::BtnClose, s::PnlButton},         {k::EdtNewHotKey, shortcutClient}, {k::EdtCurrentHotKey, shortcutClient},
        {k::BtnOk, shortcutClient},          {k::BtnCancel, shortcutClient},    {a::ImgProgramIcon, aboutClient},
        {a::Bevel3, aboutClient},            {a::BtnOk, aboutClient},
        {s::OptionBoxRow(0), s::Notebook},   {s::OptionBoxRow(1), s::Notebook}, {s::OptionBoxRow(5), s::Notebook},
    };
    for (int dpi = 96; dpi <= 288; dpi += 6) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        for (const Child& child : children) {
            const LayoutRect place = ScaleForDpi(child.place, LayoutPoint{child.parent.x, child.parent.y}, dpi);
            const LayoutRect parent = ScaleForDpi(child.parent, dpi);
            EXPECT_GE(place.x, 0);
            EXPECT_GE(place.y, 0);
            EXPECT_LE(place.right(), parent.width);
            EXPECT_LE(place.bottom(), parent.height);
        }
        const LayoutRect tree = ScaleForDpi(s::TreeView, dpi);
        const LayoutRect notebook = ScaleForDpi(s::Notebook, dpi);
        const LayoutRect page = ScaleForDpi(s::Page, LayoutPoint{s::Notebook.x, s::Notebook.y}, dpi);
        const LayoutRect buttons = ScaleForDpi(s::PnlButton, dpi);
        EXPECT_EQ(tree.right(), notebook.x);
        EXPECT_EQ(notebook.right(), ScaleForDpi(s::ClientWidth, dpi));
        EXPECT_EQ(page.width, notebook.width);
        EXPECT_EQ(page.height, notebook.height);
        EXPECT_EQ(tree.bottom(), buttons.y);
        EXPECT_EQ(buttons.bottom(), ScaleForDpi(s::ClientHeight, dpi));
    }
}

} // namespace
} // namespace snaprill
