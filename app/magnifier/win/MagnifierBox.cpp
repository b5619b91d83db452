#include "app/magnifier/win/MagnifierBox.h"

#include "app/magnifier/win/MagnifierDrawing.h"
#include "platform/win/Controls.h"
#include "platform/win/Dpi.h"

#include <array>

namespace snaprill::win {

MagnifierBox::~MagnifierBox()
{
    Stop();
}

void MagnifierBox::Start(bool on, Point origin, std::span<const Rect> monitors)
{
    Stop();
    if (!on)
        return;
    on_ = true;
    origin_ = origin;
    systemDpi_ = SystemDpi();
    // The monitors as this showing covers them, each with its own DPI, in picture coordinates.
    for (const Rect& monitor : monitors)
        monitors_.push_back(MonitorArea{
            .rect = Rect{monitor.left - origin.x, monitor.top - origin.y, monitor.right - origin.x,
                         monitor.bottom - origin.y},
            .dpi = DpiForPoint(POINT{monitor.left, monitor.top}),
        });
    picture_.SetOverlay(this);
    // Where the pointer is now, not the position of the message being handled: a hotkey's message
    // was posted earlier (Wine gives it as 0, 0), and with the pointer on a monitor the overlay
    // does not cover no move ever comes to correct it.
    Update(picture_.PointerPosition(), std::nullopt, std::nullopt);
}

void MagnifierBox::Stop() noexcept
{
    picture_.SetOverlay(nullptr);
    on_ = false;
    monitors_.clear();
    scene_.reset();
}

void MagnifierBox::Update(std::optional<Point> pointer, const std::optional<Rect>& frame,
                          const std::optional<Rect>& copied)
{
    if (!on_)
        return;
    const GrabbedBitmap& picture = picture_.Picture();
    std::optional<MagnifierScene> next;
    if (pointer)
        next = ComposeScene(SceneInputs{
            .pointer = *pointer,
            .pictureOrigin = origin_,
            .picture = Rect{0, 0, picture.width, picture.height},
            .monitors = monitors_,
            .fallbackDpi = systemDpi_,
            .frame = frame,
            .copied = copied,
            .labelHeight = [this](int dpi) { return LabelHeight(dpi); },
            .pointerSize = [this](int dpi) { return PointerSize(dpi); },
        });
    std::array<RECT, 2> changed{};
    std::size_t count = 0;
    for (const Rect& r : SceneRepaint(scene_, next))
        if (count < changed.size())
            changed[count++] = RECT{r.left, r.top, r.right, r.bottom};
    if (count > 0)
        picture_.Invalidate(std::span<const RECT>(changed.data(), count));
    scene_ = std::move(next);
}

std::optional<RECT> MagnifierBox::OverlayArea() const noexcept
{
    if (!scene_)
        return std::nullopt;
    return RECT{scene_->box.left, scene_->box.top, scene_->box.right, scene_->box.bottom};
}

bool MagnifierBox::PaintOverlay(HDC dc) noexcept
{
    if (!scene_ || !picture_.PictureDc())
        return false;
    const GrabbedBitmap& picture = picture_.Picture();
    const auto font = fonts_.find(scene_->dpi); // made when the scene was composed
    return painter_.Draw(dc, MagnifierSource{picture_.PictureDc(), Rect{0, 0, picture.width, picture.height}},
                            *scene_, font == fonts_.end() ? nullptr : font->second.get());
}

int32_t MagnifierBox::LabelHeight(int dpi)
{
    auto found = labelHeights_.find(dpi);
    if (found == labelHeights_.end())
        found = labelHeights_.emplace(dpi, MagnifierLabelHeight(LabelFont(dpi), dpi)).first;
    return found->second;
}

int32_t MagnifierBox::PointerSize(int dpi)
{
    auto found = pointerSizes_.find(dpi);
    if (found == pointerSizes_.end())
        found = pointerSizes_.emplace(dpi, PointerImageSize(dpi)).first;
    return found->second;
}

HFONT MagnifierBox::LabelFont(int dpi)
{
    auto found = fonts_.find(dpi);
    if (found == fonts_.end())
        found = fonts_.emplace(dpi, CreateDialogFont(dpi)).first;
    return found->second.get();
}

} // namespace snaprill::win
