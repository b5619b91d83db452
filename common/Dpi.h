#pragma once
// Layouts are written in pixels at 96 DPI, as the dialogs were drawn; this is how they grow with
// the display. The rule is the system's MulDiv: exact multiply, then round half away from zero.
#include <cstdint>

namespace snaprill {

inline constexpr int BaseDpi = 96;

// pixelsAt96 * dpi / 96, rounded half away from zero (MulDiv), for negative values too: a font's
// -11 pixels becomes -17 at 144 DPI.
constexpr int ScaleForDpi(int pixelsAt96, int dpi) noexcept
{
    const int64_t product = static_cast<int64_t>(pixelsAt96) * dpi;
    const int64_t half = BaseDpi / 2;
    return static_cast<int>(product >= 0 ? (product + half) / BaseDpi : (product - half) / BaseDpi);
}

// A control's place in its parent's client area at 96 DPI.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int right() const noexcept { return x + width; }
    constexpr int bottom() const noexcept { return y + height; }
    friend constexpr bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// A corner of a parent in the dialog's client area at 96 DPI.
struct LayoutPoint {
    int x = 0;
    int y = 0;
};

// The edges are scaled, not the sizes: controls that meet at 96 DPI meet at every DPI, and one
// that ends at its parent's edge ends there at every DPI, instead of overhanging it by a rounding
// pixel. At 96 DPI nothing changes.
constexpr LayoutRect ScaleForDpi(const LayoutRect& at96, int dpi) noexcept
{
    const int left = ScaleForDpi(at96.x, dpi);
    const int top = ScaleForDpi(at96.y, dpi);
    return LayoutRect{left, top, ScaleForDpi(at96.right(), dpi) - left, ScaleForDpi(at96.bottom(), dpi) - top};
}

// A child's place at 96 DPI in a parent whose corner lies at `parentOrigin` in the dialog: its
// edges are scaled where they lie in the dialog, then taken back into the parent. So a page that
// fills a notebook at 161, 0 fills it at every DPI, where scaling in the notebook's own coordinates
// would round the page's right edge once more and overhang the notebook.
constexpr LayoutRect ScaleForDpi(const LayoutRect& at96, LayoutPoint parentOrigin, int dpi) noexcept
{
    const LayoutRect inDialog = ScaleForDpi(
        LayoutRect{at96.x + parentOrigin.x, at96.y + parentOrigin.y, at96.width, at96.height}, dpi);
    return LayoutRect{inDialog.x - ScaleForDpi(parentOrigin.x, dpi), inDialog.y - ScaleForDpi(parentOrigin.y, dpi),
                      inDialog.width, inDialog.height};
}

} // namespace snaprill
