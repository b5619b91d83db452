#pragma once
// Draws the magnifier's box of a scene from the frozen picture: every magnified pixel a solid
// block (nearest neighbour, drawn pixel by pixel, never smoothed), the pixels the click would not
// copy dimmed, the centre block's one-pixel box, the label strip with its text, the border.
#include "app/magnifier/MagnifierScene.h"

#include <windows.h>

#include <memory>

namespace snaprill::win {

class PixelBuffer;

struct MagnifierSource {
    HDC pictureDc;   // the frozen picture, with the frame's outline inverted on it while one exists
    Rect picture;    // its extent
};

// Draws boxes, keeping its pixel buffers from one box to the next (a pointer move draws one or two).
class MagnifierPainter {
public:
    MagnifierPainter() noexcept;
    ~MagnifierPainter();
    MagnifierPainter(const MagnifierPainter&) = delete;
    MagnifierPainter& operator=(const MagnifierPainter&) = delete;

    // Draws the box with its top-left at scene.box's top-left on `target` (picture coordinates).
    // The view shows the picture as it was frozen: a frame's outline on it is taken out again.
    // False when a buffer could not be made or a copy failed; nothing usable was drawn then.
    bool Draw(HDC target, const MagnifierSource& source, const MagnifierScene& scene, HFONT labelFont) noexcept;

private:
    std::unique_ptr<PixelBuffer> area_;
    std::unique_ptr<PixelBuffer> box_;
};

// One box drawn by a painter of its own.
bool DrawMagnifierBox(HDC target, const MagnifierSource& source, const MagnifierScene& scene, HFONT labelFont) noexcept;

// The label strip's height with this font at `dpi`: the font's line height and the padding.
int32_t MagnifierLabelHeight(HFONT labelFont, int dpi) noexcept;

} // namespace snaprill::win
