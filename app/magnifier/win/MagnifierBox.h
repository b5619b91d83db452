#pragma once
// The magnifier over the overlay's picture: it keeps the scene now shown, composes the next one at
// each change of the pointer or the frame, repaints only the old and the new box, and draws the
// box when the picture control paints. The picture itself is never drawn on, so the magnifier is
// never in a captured image.
#include "app/magnifier/MagnifierScene.h"
#include "app/magnifier/win/MagnifierDrawing.h"
#include "platform/win/Handles.h"
#include "platform/win/PictureControl.h"

#include <map>
#include <optional>
#include <span>
#include <vector>

namespace snaprill::win {

class MagnifierBox final : private PictureOverlay {
public:
    // The control must outlive the object.
    explicit MagnifierBox(PictureControl& picture) noexcept : picture_(picture) {}
    ~MagnifierBox() override;
    MagnifierBox(const MagnifierBox&) = delete;
    MagnifierBox& operator=(const MagnifierBox&) = delete;

    // A showing begins over a picture whose top-left is `origin` on the desktop, with these
    // monitors (desktop coordinates): with `on` the box is painted from the first paint on;
    // without, the control paints as if there were no magnifier.
    void Start(bool on, Point origin, std::span<const Rect> monitors);
    // The showing ends: nothing more is painted over the picture.
    void Stop() noexcept;
    // Whether this showing has the magnifier.
    bool On() const noexcept { return on_; }
    // The pointer (picture coordinates) or the frame changed: the box follows.
    void Update(std::optional<Point> pointer, const std::optional<Rect>& frame, const std::optional<Rect>& copied);

private:
    std::optional<RECT> OverlayArea() const noexcept override;
    bool PaintOverlay(HDC dc) noexcept override;
    HFONT LabelFont(int dpi);
    int32_t LabelHeight(int dpi);
    int32_t PointerSize(int dpi);

    PictureControl& picture_;
    bool on_ = false;
    Point origin_;
    std::vector<MonitorArea> monitors_;
    int systemDpi_ = 96;
    std::optional<MagnifierScene> scene_;
    // Per DPI, for the whole run: the dialogs' font, the label strip's height, the pointer's size.
    std::map<int, UniqueFont> fonts_;
    std::map<int, int32_t> labelHeights_;
    std::map<int, int32_t> pointerSizes_;
    MagnifierPainter painter_;
};

} // namespace snaprill::win
