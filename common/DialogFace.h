#pragma once
// Which face draws a dialog's text at a DPI. "MS Sans Serif" is a bitmap face on Windows, made in a
// few sizes only: at 96 DPI its 11-pixel size is exact, but a dialog scaled to 125-200 % would get
// that bitmap stretched. "Microsoft Sans Serif" is the TrueType face of the same design and draws
// at any height, so a scaled dialog takes it at the scaled height.
#include <string_view>

namespace snaprill {

inline constexpr std::wstring_view BitmapDialogFace = L"MS Sans Serif";
inline constexpr std::wstring_view ScalableDialogFace = L"Microsoft Sans Serif";

// The face to ask for when `face` is wanted at `dpi`: the scalable design in place of the bitmap
// face away from 96 DPI, every other face (and the bitmap face at 96 DPI) as it is. Face names are
// compared without regard to case, as the font mapper compares them.
std::wstring_view FaceForDpi(std::wstring_view face, int dpi) noexcept;

} // namespace snaprill
