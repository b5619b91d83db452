#include "app/magnifier/win/MagnifierDrawing.h"

#include "common/Dpi.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/Handles.h"

#include <algorithm>
#include <cstdint>

namespace snaprill::win {

// A top-down 32-bit DIB section selected into its own memory DC, its pixels 0x00RRGGBB.
class PixelBuffer {
public:
    PixelBuffer(int32_t width, int32_t height) noexcept : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER),
                                          .biWidth = width,
                                          .biHeight = -height,
                                          .biPlanes = 1,
                                          .biBitCount = 32,
                                          .biCompression = BI_RGB};
        void* bits = nullptr;
        bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc_.reset(::CreateCompatibleDC(nullptr));
        if (!bitmap_ || !dc_ || !bits)
            return;
        selected_ = ::SelectObject(dc_.get(), bitmap_.get());
        pixels_ = static_cast<uint32_t*>(bits);
        std::fill(pixels_, pixels_ + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    }
    ~PixelBuffer()
    {
        if (dc_ && selected_)
            ::SelectObject(dc_.get(), selected_);
    }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    bool ok() const noexcept { return pixels_ != nullptr; }
    bool Fits(int32_t width, int32_t height) const noexcept { return ok() && width_ == width && height_ == height; }
    HDC dc() const noexcept { return dc_.get(); }
    uint32_t at(int32_t x, int32_t y) const noexcept { return pixels_[y * width_ + x] & 0xFFFFFF; }
    void Fill(const Rect& r, uint32_t rgb) noexcept
    {
        for (int32_t y = std::max(0, r.top); y < std::min(height_, r.bottom); ++y)
            std::fill(pixels_ + y * width_ + std::max(0, r.left), pixels_ + y * width_ + std::min(width_, r.right), rgb);
    }
    // A one-pixel box on the rectangle's outermost pixels.
    void Outline(const Rect& r, uint32_t rgb) noexcept
    {
        Fill(Rect{r.left, r.top, r.right, r.top + 1}, rgb);
        Fill(Rect{r.left, r.bottom - 1, r.right, r.bottom}, rgb);
        Fill(Rect{r.left, r.top, r.left + 1, r.bottom}, rgb);
        Fill(Rect{r.right - 1, r.top, r.right, r.bottom}, rgb);
    }

private:
    int32_t width_;
    int32_t height_;
    UniqueBitmap bitmap_;
    UniqueMemoryDc dc_;
    HGDIOBJ selected_ = nullptr;
    uint32_t* pixels_ = nullptr;
};

namespace {

COLORREF ColourRef(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The magnified area as the picture was frozen, black where it lies off the picture.
bool ReadMagnifiedArea(PixelBuffer& area, const MagnifierSource& source, const MagnifierScene& scene) noexcept
{
    const Rect wanted = MagnifiedArea(scene.centre);
    const Rect shown = ClampedTo(wanted, source.picture);
    if (shown.empty())
        return true;
    if (!::BitBlt(area.dc(), shown.left - wanted.left, shown.top - wanted.top, shown.width(), shown.height(),
                  source.pictureDc, shown.left, shown.top, SRCCOPY))
        return false;
    if (scene.frame) {
        // The outline is inverted on the picture; inverting the same outline again on the copy,
        // moved with it, gives back the frozen pixels (the outline of the frame's corners is that of
        // the drag's, in whichever direction it went).
        const Point offset{wanted.left, wanted.top};
        InvertFrameOutline(area.dc(), Point{scene.frame->left - offset.x, scene.frame->top - offset.y},
                           Point{scene.frame->right - offset.x, scene.frame->bottom - offset.y}, [](const RECT&) {});
    }
    ::GdiFlush(); // the pixels are read directly next
    return true;
}

} // namespace

int32_t MagnifierLabelHeight(HFONT labelFont, int dpi) noexcept
{
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    TEXTMETRICW metrics{};
    int32_t line = ScaleForDpi(13, dpi);
    if (dc) {
        SelectedObject font(dc.get(), labelFont);
        if (::GetTextMetricsW(dc.get(), &metrics))
            line = metrics.tmHeight;
    }
    return line + 2 * ScaleForDpi(MagnifierLabelPaddingAt96, dpi);
}

MagnifierPainter::MagnifierPainter() noexcept = default;
MagnifierPainter::~MagnifierPainter() = default;

bool DrawMagnifierBox(HDC target, const MagnifierSource& source, const MagnifierScene& scene, HFONT labelFont) noexcept
{
    return MagnifierPainter().Draw(target, source, scene, labelFont);
}

bool MagnifierPainter::Draw(HDC target, const MagnifierSource& source, const MagnifierScene& scene,
                            HFONT labelFont) noexcept
{
    try {
        if (!area_ || !area_->ok())
            area_ = std::make_unique<PixelBuffer>(MagnifiedSpan, MagnifiedSpan);
        if (!box_ || !box_->Fits(scene.parts.box.width(), scene.parts.box.height()))
            box_ = std::make_unique<PixelBuffer>(scene.parts.box.width(), scene.parts.box.height());
    } catch (...) {
        return false; // out of memory: the picture is painted there instead
    }
    PixelBuffer& area = *area_;
    PixelBuffer& box = *box_;
    if (!area.ok() || !box.ok())
        return false;
    ::GdiFlush(); // the last box's drawing is done before its buffers are written directly
    area.Fill(Rect{0, 0, MagnifiedSpan, MagnifiedSpan}, 0); // black off the picture
    if (!ReadMagnifiedArea(area, source, scene))
        return false;

    const Rect wanted = MagnifiedArea(scene.centre);
    const Rect& view = scene.parts.view;
    const int32_t b = scene.block;
    uint32_t centreColour = 0;
    for (int32_t y = 0; y < MagnifiedSpan; ++y) {
        for (int32_t x = 0; x < MagnifiedSpan; ++x) {
            uint32_t rgb = area.at(x, y);
            if (MagnifiedPixelDimmed(Point{wanted.left + x, wanted.top + y}, scene.copied))
                rgb = DimmedColour(rgb);
            if (x == MagnifiedRadius && y == MagnifiedRadius)
                centreColour = rgb;
            box.Fill(Rect{view.left + x * b, view.top + y * b, view.left + (x + 1) * b, view.top + (y + 1) * b}, rgb);
        }
    }
    const int32_t centre = MagnifiedRadius * b;
    box.Outline(Rect{view.left + centre, view.top + centre, view.left + centre + b, view.top + centre + b},
                CentreBoxColour(centreColour));
    box.Outline(scene.parts.box, MagnifierBorderColour);
    box.Fill(scene.parts.label, MagnifierLabelBackground);

    RECT label{scene.parts.label.left, scene.parts.label.top, scene.parts.label.right, scene.parts.label.bottom};
    {
        SelectedObject font(box.dc(), labelFont);
        ::SetBkMode(box.dc(), TRANSPARENT);
        ::SetTextColor(box.dc(), ColourRef(MagnifierLabelColour));
        ::DrawTextW(box.dc(), scene.label.c_str(), static_cast<int>(scene.label.size()), &label,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    return ::BitBlt(target, scene.box.left, scene.box.top, scene.box.width(), scene.box.height(), box.dc(), 0, 0,
                    SRCCOPY) != FALSE;
}

} // namespace snaprill::win
