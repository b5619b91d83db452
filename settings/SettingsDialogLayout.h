#pragma once
// The settings dialog's layout in pixels at 96 DPI; the dialog scales it for the DPI it shows at.
// Each place is in its parent's client area: the pages fill the notebook, the checkbox sits on
// the "General" panel, the buttons on the button panel.
#include "common/Dpi.h"

#include <cstddef>

namespace snaprill::settings_layout {

inline constexpr int ClientWidth = 454;
inline constexpr int ClientHeight = 210;
inline constexpr int ButtonPanelHeight = 37;
inline constexpr int PageHeight = ClientHeight - ButtonPanelHeight;
inline constexpr int TreeWidth = 161;
inline constexpr int PageWidth = ClientWidth - TreeWidth;

inline constexpr LayoutRect TreeView{0, 0, TreeWidth, PageHeight};
inline constexpr LayoutRect Notebook{TreeWidth, 0, PageWidth, PageHeight};
inline constexpr LayoutRect Page{0, 0, PageWidth, PageHeight};
inline constexpr LayoutRect ChBoxStartup{14, 8, 211, 17};
// The option boxes (OptionBoxes) take the rows below it, one a row, on the same left edge and as
// high; the width is a start that the box's text then sets.
inline constexpr int OptionRowGap = 4;
constexpr LayoutRect OptionBoxRow(std::size_t row)
{
    return LayoutRect{ChBoxStartup.x,
                      ChBoxStartup.bottom() + OptionRowGap + static_cast<int>(row) * (ChBoxStartup.height + OptionRowGap),
                      150, ChBoxStartup.height};
}
inline constexpr LayoutRect PnlButton{0, PageHeight, ClientWidth, ButtonPanelHeight};
inline constexpr LayoutRect BtnDefault{7, 6, 89, 25};
inline constexpr LayoutRect BtnClose{372, 6, 75, 25};

inline constexpr int TreeIndent = 19;
inline constexpr int CommandColumnWidth = 170;

} // namespace snaprill::settings_layout
