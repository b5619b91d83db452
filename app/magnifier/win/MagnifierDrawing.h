#pragma once
// Draws the magnifier's box of a scene from the frozen picture: every magnified pixel a solid
// block (nearest neighbour, drawn pixel by pixel, never smoothed), the pixels the click would not
// copy dimmed, the centre block's one-pixel box, the label strip with its text, the border.
#include "app/magnifier/MagnifierScene.h"

#include <windows.h>

namespace snaprill::win {

struct MagnifierSource {
    HDC pictureDc;   // the frozen picture, with the frame's outline inverted on it while one exists
    Rect picture;    // its extent
};

// Draws the box with its top-left at scene.box's top-left on `target` (picture coordinates).
// The view shows the picture as it was frozen: a frame's outline on it is taken out again. False
// when a copy failed; nothing usable was drawn then.
bool DrawMagnifierBox(HDC target, const MagnifierSource& source, const MagnifierScene& scene, HFONT labelFont) noexcept;

// The label strip's height with this font at `dpi`: the font's line height and the padding.
int32_t MagnifierLabelHeight(HFONT labelFont, int dpi) noexcept;

} // namespace snaprill::win
