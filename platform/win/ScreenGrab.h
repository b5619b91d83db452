#pragma once
// Device-dependent bitmaps in the display's format, copied from a device context, each with the
// logical palette built from the system palette.
#include "common/Geometry.h"
#include "platform/win/DesktopComposition.h"
#include "platform/win/Handles.h"

namespace snaprill::win {

struct GrabbedBitmap {
    UniqueBitmap bitmap;
    UniquePalette palette; // may be empty: displays without a palette
    int width = 0;
    int height = 0;
};

// The pixel copy behind every grab: BitBlt, or a stand-in that fails where real GDI cannot be made to.
using BlitFunction = BOOL(WINAPI*)(HDC target, int x, int y, int width, int height, HDC source, int sourceX,
                                   int sourceY, DWORD rop);

// The system palette of the display, as a logical palette (null when the system refuses one).
UniquePalette GetSystemPalette();

// Copies `rect` of `source` into a new bitmap; throws the system's error text (or "Out of system
// resources") when the bitmap cannot be made or the copy fails, so a failure never yields a black
// or undefined image. A missing source is an invalid handle.
GrabbedBitmap CopyRectFromDc(HDC source, const Rect& rect, BlitFunction blit = &::BitBlt);

// The same from the screen itself, layered windows included: with CAPTUREBLT only where the
// desktop is not composed (platform/GrabRasterOperation.h). A copy that fails while another
// desktop has the input (the session locked, a secure prompt) reports the system's text for the
// reason that desktop cannot be read.
GrabbedBitmap GrabScreenRect(const Rect& rect, BlitFunction blit = &::BitBlt,
                             CompositionQuery desktopComposed = &DesktopComposed);

} // namespace snaprill::win
