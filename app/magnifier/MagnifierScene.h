#pragma once
// What the magnifier shows for one state of the overlay, and what a change of it repaints. The
// window computes a scene at each pointer move, key and press, and repaints the boxes of the old
// and the new scene when they differ: nothing else of the picture.
#include "app/magnifier/MagnifierRules.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace snaprill {

struct MagnifierScene {
    Rect box;                   // where the box lies on the picture
    MagnifierBoxParts parts;    // its parts, relative to box's top-left
    int32_t block = 0;          // the side of a block
    int dpi = 96;               // of the monitor the box is on, for the label's font
    Point centre;               // the pointer's pixel
    std::optional<Rect> frame;  // the frame's outline on the picture, while one exists
    std::optional<Rect> copied; // what the confirming click copies, while a frame exists
    std::wstring label;
    friend bool operator==(const MagnifierScene&, const MagnifierScene&) = default;
};

struct SceneInputs {
    Point pointer;                         // picture coordinates
    Point pictureOrigin;                   // the picture's top-left on the desktop
    Rect picture;                          // the picture's extent, 0, 0 at its top-left
    std::span<const MonitorArea> monitors; // in picture coordinates
    int fallbackDpi = 96;
    std::optional<Rect> frame;  // OverlaySelection::FrameRect
    std::optional<Rect> copied; // OverlaySelection::CopiedRect
    // The label strip's height and the pointer image's size, at a DPI (the font and the system's
    // cursor metrics decide them).
    std::function<int32_t(int dpi)> labelHeight;
    std::function<int32_t(int dpi)> pointerSize;
};

MagnifierScene ComposeScene(const SceneInputs& inputs);

// The rectangles a change from `before` to `after` repaints: none when nothing changed, else the
// old box (if one was shown) and the new one (if one is to be shown), each once.
std::vector<Rect> SceneRepaint(const std::optional<MagnifierScene>& before, const std::optional<MagnifierScene>& after);

} // namespace snaprill
