#include "app/magnifier/MagnifierScene.h"

namespace snaprill {

MagnifierScene ComposeScene(const SceneInputs& in)
{
    const MonitorArea monitor = MonitorOfPointer(in.pointer, in.monitors, in.picture, in.fallbackDpi);
    const int32_t block = MagnifierBlockSize(monitor.dpi);
    const MagnifierBoxParts parts = MagnifierParts(block, in.labelHeight(monitor.dpi));
    const Rect box = MagnifierBoxPlace(BoxPlacement{
        .pointer = in.pointer,
        .monitor = monitor.rect,
        .width = parts.box.width(),
        .height = parts.box.height(),
        .clearance = in.pointerSize(monitor.dpi),
        .frame = in.frame,
    });
    const Point onDesktop{in.pointer.x + in.pictureOrigin.x, in.pointer.y + in.pictureOrigin.y};
    return MagnifierScene{
        .box = box,
        .parts = parts,
        .block = block,
        .dpi = monitor.dpi,
        .centre = in.pointer,
        .frame = in.frame,
        .copied = in.copied,
        .label = MagnifierLabel(onDesktop, in.copied),
    };
}

std::vector<Rect> SceneRepaint(const std::optional<MagnifierScene>& before, const std::optional<MagnifierScene>& after)
{
    if (before == after)
        return {};
    std::vector<Rect> rects;
    if (before)
        rects.push_back(before->box);
    if (after && !(before && before->box == after->box))
        rects.push_back(after->box);
    return rects;
}

} // namespace snaprill
