#pragma once
// The magnifier's rules, over points and rectangles alone: how big its blocks are at a DPI, where
// its box goes on the monitor that holds the pointer, which magnified pixels the confirming click
// would copy, the label's text and the colours it draws. The Win32 side only draws what these
// return (app/magnifier/win/).
//
// The box is the magnified view, MagnifiedSpan x MagnifiedSpan picture pixels around the pointer's
// pixel, each a square block, with the label strip directly below it, both inside a one-pixel
// border. Everything here is in picture coordinates, those of the overlay's client area.
#include "common/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace snaprill {

inline constexpr int32_t MagnifiedSpan = 15;                   // picture pixels across and down
inline constexpr int32_t MagnifiedRadius = MagnifiedSpan / 2;  // on each side of the centre pixel
inline constexpr int32_t MagnifierBlockAt96 = 8;
inline constexpr int32_t MagnifierBorder = 1;

// The side of one block at `dpi`: 8 device pixels at 96 DPI scaled and rounded to a whole pixel
// (12 at 144, 16 at 192), never less than one.
int32_t MagnifierBlockSize(int dpi);

// The box's parts for a block size and a label strip height, the box's top-left at 0, 0.
struct MagnifierBoxParts {
    Rect box;   // the whole box, border included
    Rect view;  // the magnified view
    Rect label; // the strip below the view that holds the text
    friend bool operator==(const MagnifierBoxParts&, const MagnifierBoxParts&) = default;
};
MagnifierBoxParts MagnifierParts(int32_t block, int32_t labelHeight);

// The picture pixels the view shows, centred on `centre`; some lie off the picture near its edges.
Rect MagnifiedArea(Point centre);

// A monitor as the overlay covers it: its rectangle in picture coordinates and its DPI.
struct MonitorArea {
    Rect rect;
    int dpi = 96;
};

// The monitor that holds the pointer's pixel, cut to the picture (the overlay covers only that);
// the picture itself at `fallbackDpi` when no monitor holds it (the system could not tell).
MonitorArea MonitorOfPointer(Point pointer, std::span<const MonitorArea> monitors, const Rect& picture,
                             int fallbackDpi);

struct BoxPlacement {
    Point pointer;             // the pointer's pixel, the view's centre
    Rect monitor;              // where the box must lie entirely (MonitorOfPointer)
    int32_t width = 0;         // the box's size
    int32_t height = 0;
    int32_t clearance = 0;     // the pointer's image size: the box keeps this far from the pointer's pixel
    std::optional<Rect> frame; // the frame, while one exists
};

// Where the box goes: beside the pointer diagonally, `clearance` pixels from its pixel on each
// axis, so that it never covers that pixel, the pointer's image or the corner of a frame being
// drawn (which is at the pointer). On each axis it takes the side away from the frame's inside
// (right and below while nothing is framed, or the pointer is at the frame's middle), and the
// other side where the monitor has no room there. A monitor too small for either side keeps the
// box on it all the same.
Rect MagnifierBoxPlace(const BoxPlacement& placement);

// Whether the view shows the pixel at `at` dimmed: while a frame exists, every pixel that the
// confirming click would not copy (`copied`, OverlaySelection::CopiedRect) is; before the first
// press (`copied` nullopt) none is.
bool MagnifiedPixelDimmed(Point at, const std::optional<Rect>& copied);

// The label: before the first press the pointer's position on the desktop, "x, y" (negative left
// of or above the primary monitor); once a frame exists the size of the image the confirming
// click would copy, "W × H" with U+00D7, 0 × 0 included.
std::wstring MagnifierLabel(Point pointerOnDesktop, const std::optional<Rect>& copied);

// Colours are 0xRRGGBB.
inline constexpr uint32_t MagnifierBorderColour = 0x808080;
inline constexpr uint32_t MagnifierLabelBackground = 0x202020;
inline constexpr uint32_t MagnifierLabelColour = 0xFFFFFF;
// The label strip's padding above and below the text at 96 DPI, scaled with it.
inline constexpr int32_t MagnifierLabelPaddingAt96 = 3;

// A dimmed pixel: each channel halved towards black.
uint32_t DimmedColour(uint32_t rgb);
// The centre block's one-pixel box: black on a light block, white on a dark one, so it shows on
// any colour.
uint32_t CentreBoxColour(uint32_t blockRgb);

} // namespace snaprill
