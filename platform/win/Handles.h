#pragma once
// One move-only owner per Win32 handle type; the invalid value is part of the type, so no path
// frees a handle by hand. The owners of kernel handles, modules and cursors serve only the
// Windows-side tests and the probe and bench tools; they stay here so that every handle type the
// project opens has one owner.
#include <windows.h>

#include <cstdint>
#include <utility>

namespace snaprill::win {

template <typename T, auto Close, std::intptr_t Invalid = 0>
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(T value) noexcept : value_(value) {}
    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != invalid(); }
    T release() noexcept { return std::exchange(value_, invalid()); }
    void reset(T value = invalid()) noexcept
    {
        const T old = std::exchange(value_, value);
        if (old != invalid())
            Close(old);
    }
    // For out-parameters of APIs that create the handle: the owner is emptied first.
    T* put() noexcept
    {
        reset();
        return &value_;
    }

private:
    static T invalid() noexcept { return Invalid == 0 ? T{} : reinterpret_cast<T>(Invalid); }
    T value_ = invalid();
};

namespace detail {
inline void CloseWindow(HWND h) noexcept { ::DestroyWindow(h); }
// Every GDI object (bitmap, palette, font, brush ...) goes back through DeleteObject.
template <typename T>
void CloseGdi(T h) noexcept
{
    ::DeleteObject(h);
}
inline void CloseMemoryDc(HDC h) noexcept { ::DeleteDC(h); }
inline void CloseKey(HKEY h) noexcept { ::RegCloseKey(h); }
inline void CloseKernel(HANDLE h) noexcept { ::CloseHandle(h); }
inline void CloseIcon(HICON h) noexcept { ::DestroyIcon(h); }
inline void CloseMenu(HMENU h) noexcept { ::DestroyMenu(h); }
inline void CloseModule(HMODULE h) noexcept { ::FreeLibrary(h); }
inline void CloseCursor(HCURSOR h) noexcept { ::DestroyCursor(h); }
inline void CloseHook(HHOOK h) noexcept { ::UnhookWindowsHookEx(h); }
} // namespace detail

using UniqueWindow = UniqueHandle<HWND, detail::CloseWindow>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, detail::CloseGdi<HGDIOBJ>>;
using UniqueBitmap = UniqueHandle<HBITMAP, detail::CloseGdi<HBITMAP>>;
using UniquePalette = UniqueHandle<HPALETTE, detail::CloseGdi<HPALETTE>>;
using UniqueMemoryDc = UniqueHandle<HDC, detail::CloseMemoryDc>;
using UniqueKey = UniqueHandle<HKEY, detail::CloseKey>;
using UniqueKernelHandle = UniqueHandle<HANDLE, detail::CloseKernel>;
using UniqueIcon = UniqueHandle<HICON, detail::CloseIcon>;
using UniqueMenu = UniqueHandle<HMENU, detail::CloseMenu>;
using UniqueFont = UniqueHandle<HFONT, detail::CloseGdi<HFONT>>;
using UniqueModule = UniqueHandle<HMODULE, detail::CloseModule>;
using UniqueCursor = UniqueHandle<HCURSOR, detail::CloseCursor>;
using UniqueHook = UniqueHandle<HHOOK, detail::CloseHook>;

// GetDC / ReleaseDC as a pair; a null window means the screen.
class WindowDc {
public:
    explicit WindowDc(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    ~WindowDc()
    {
        if (dc_)
            ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint / EndPaint as a pair.
class PaintDc {
public:
    explicit PaintDc(HWND window) noexcept : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
    ~PaintDc() { ::EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const noexcept { return dc_; }
    const RECT& area() const noexcept { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// SelectObject with the previous object put back on every path.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~SelectedObject()
    {
        if (previous_ && previous_ != HGDI_ERROR)
            ::SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace snaprill::win
