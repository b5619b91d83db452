#pragma once
// A 32-bit top-down DIB section selected into a memory DC, its pixels read and written directly:
// the pictures the Windows-side tests draw into and read back.
#include "platform/win/Handles.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace snaprill::win {

class MemoryDib {
public:
    MemoryDib(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = width,
                                          .biHeight = -height, .biPlanes = 1, .biBitCount = 32,
                                          .biCompression = BI_RGB};
        void* bits = nullptr;
        bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<std::uint32_t*>(bits);
        dc_.reset(::CreateCompatibleDC(nullptr));
        previous_ = ::SelectObject(dc_.get(), bitmap_.get());
    }
    ~MemoryDib() { ::SelectObject(dc_.get(), previous_); }
    MemoryDib(const MemoryDib&) = delete;
    MemoryDib& operator=(const MemoryDib&) = delete;

    // The colour at a pixel once GDI has finished drawing, without the unused fourth byte.
    std::uint32_t At(int x, int y) const
    {
        ::GdiFlush();
        return pixels_[Index(x, y)] & 0xFFFFFF;
    }
    // All four bytes, as given.
    void Set(int x, int y, std::uint32_t value) { pixels_[Index(x, y)] = value; }
    HDC Dc() const { return dc_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    UniqueBitmap bitmap_;
    UniqueMemoryDc dc_;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

} // namespace snaprill::win
