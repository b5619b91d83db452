#pragma once
// The bare minimum of the rubber band, for the reference programs: the frame's outline as the four
// one-pixel segments that lines drawn corner to corner cover (each line without its end point, as
// the overlay draws it), inverted with PatBlt, and a paint that copies only the rectangles of the
// update region from the picture.
#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

struct OutlineSegments {
    RECT pixels[4]; // what flips
    RECT bounds[4]; // what is invalidated, as the overlay invalidates each segment's bounds
};

inline OutlineSegments OutlineOf(POINT a, POINT b)
{
    OutlineSegments s{};
    const POINT corners[] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
    for (int i = 0; i < 4; ++i) {
        const POINT from = corners[i];
        const POINT to = corners[(i + 1) % 4];
        s.bounds[i] = RECT{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                           std::max(from.y, to.y) + 1};
        RECT& p = s.pixels[i];
        p = s.bounds[i];
        // The end point is left out: the far end's pixel does not flip.
        if (from.x == to.x)
            (from.y < to.y ? p.bottom : p.top) += from.y < to.y ? -1 : 1;
        else
            (from.x < to.x ? p.right : p.left) += from.x < to.x ? -1 : 1;
    }
    return s;
}

// Inverts the outline in the picture and invalidates its segments in the window.
inline void InvertOutline(HDC picture, HWND window, POINT a, POINT b)
{
    const OutlineSegments outline = OutlineOf(a, b);
    for (int i = 0; i < 4; ++i) {
        const RECT& r = outline.pixels[i];
        ::PatBlt(picture, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
        ::InvalidateRect(window, &outline.bounds[i], FALSE);
    }
}

// WM_PAINT: copies the rectangles of the update region from the picture.
inline void PaintUpdateRects(HWND window, HDC picture)
{
    std::vector<unsigned char> data;
    if (const HRGN region = ::CreateRectRgn(0, 0, 0, 0)) {
        if (::GetUpdateRgn(window, region, FALSE) > NULLREGION) {
            data.resize(::GetRegionData(region, 0, nullptr));
            ::GetRegionData(region, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
        }
        ::DeleteObject(region);
    }
    PAINTSTRUCT paint{};
    const HDC target = ::BeginPaint(window, &paint);
    if (data.empty()) {
        const RECT& r = paint.rcPaint;
        ::BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, picture, r.left, r.top, SRCCOPY);
    } else {
        const auto* region = reinterpret_cast<const RGNDATA*>(data.data());
        const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
        for (DWORD i = 0; i < region->rdh.nCount; ++i)
            ::BitBlt(target, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                     rects[i].bottom - rects[i].top, picture, rects[i].left, rects[i].top, SRCCOPY);
    }
    ::EndPaint(window, &paint);
}

} // namespace bench
