#pragma once
// The change-hotkey dialog's layout in pixels at 96 DPI, in its client area; the dialog scales it
// for the DPI it shows at.
#include "common/Dpi.h"

namespace snaprill::shortcut_layout {

inline constexpr int ClientWidth = 274;
inline constexpr int ClientHeight = 115;

inline constexpr LayoutRect LblNewHotKey{8, 8, 62, 13};
inline constexpr LayoutRect EdtNewHotKey{8, 24, 169, 21};
inline constexpr LayoutRect LblCurrentHotKey{8, 56, 74, 13};
inline constexpr LayoutRect EdtCurrentHotKey{8, 72, 169, 21};
inline constexpr LayoutRect BtnOk{189, 22, 75, 25};
inline constexpr LayoutRect BtnCancel{189, 70, 75, 25};

} // namespace snaprill::shortcut_layout
