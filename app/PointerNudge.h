#pragma once
// The overlay's pointer moved by the arrow keys: one pixel per press, ten with Shift, so a frame can
// be set to the pixel, and never off the overlay, whose rectangle is all there is to frame.
#include "common/Geometry.h"

#include <cstdint>
#include <optional>

namespace snaprill {

// Virtual-key codes of the arrow keys (the keypad's arrows without Num Lock send the same).
constexpr uint16_t LeftKey = 37;
constexpr uint16_t UpKey = 38;
constexpr uint16_t RightKey = 39;
constexpr uint16_t DownKey = 40;

constexpr int32_t NudgeStep = 1;
constexpr int32_t ShiftNudgeStep = 10;

// The unit step of an arrow key (x to the right, y downwards); nullopt for any other key.
std::optional<Point> ArrowDirection(uint16_t key);

// Where an arrow's step in `direction` takes the pointer: a step of NudgeStep pixels, ShiftNudgeStep
// with Shift, kept on the pixels of `bounds` (right and bottom exclusive). A pointer that is off
// them (on a monitor the overlay does not cover) comes onto the nearest pixel. Bounds with no
// pixel leave the pointer where it is.
Point NudgedPointer(Point pointer, Point direction, bool shift, const Rect& bounds);

} // namespace snaprill
