#pragma once
// The about box's layout in pixels at 96 DPI, in its client area; the box scales it for the DPI it
// shows at. The labels size themselves to their text from these corners.
#include "common/Dpi.h"

namespace snaprill::about_layout {

inline constexpr int ClientWidth = 283;
inline constexpr int ClientHeight = 265;
inline constexpr int ProgramIconSize = 32;

inline constexpr LayoutRect ImgProgramIcon{8, 8, ProgramIconSize, ProgramIconSize};
inline constexpr LayoutRect LblVersion{83, 96, 100, 13};
inline constexpr LayoutRect LblCopyright{83, 112, 83, 13};
inline constexpr LayoutRect LblEMail{83, 146, 30, 13};
inline constexpr LayoutRect LblEMailZunti{123, 146, 133, 13};
inline constexpr LayoutRect LblCorporation{83, 70, 76, 16};
inline constexpr LayoutRect Bevel1{83, 60, 156, 10};
inline constexpr LayoutRect Bevel2{83, 89, 111, 7};
inline constexpr LayoutRect Bevel3{10, 181, 266, 2};
inline constexpr LayoutRect LblOS{10, 190, 81, 13};
inline constexpr LayoutRect LblMemoryTitle{10, 207, 145, 13};
inline constexpr LayoutRect LblPhysMem{168, 207, 6, 13};
inline constexpr LayoutRect LblAppName{83, -4, 138, 47};
inline constexpr LayoutRect LblWWW{83, 130, 150, 13};
inline constexpr LayoutRect BtnOk{200, 233, 75, 25};

// Character heights (negative, as in LOGFONT) of the body text, the maker's name and the product name.
inline constexpr int BodyFontHeight = -11;
inline constexpr int CorporationFontHeight = -13;
inline constexpr int AppNameFontHeight = -40;

} // namespace snaprill::about_layout
