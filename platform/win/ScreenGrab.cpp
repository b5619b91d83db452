#include "platform/win/ScreenGrab.h"

#include "platform/GrabRasterOperation.h"
#include "platform/win/SystemError.h"

#include <vector>

namespace snaprill::win {

UniquePalette GetSystemPalette()
{
    const HWND focus = ::GetFocus();
    WindowDc dc(focus);
    const int entries = dc ? ::GetDeviceCaps(dc.get(), SIZEPALETTE) : 0;
    const int count = entries > 0 ? entries : 0;
    // LOGPALETTE declares one entry; its header alone is 4 bytes.
    std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    if (count > 0)
        ::GetSystemPaletteEntries(dc.get(), 0, count, palette->palPalEntry);
    return UniquePalette(::CreatePalette(palette));
}

namespace {

// Why the screen cannot be read now, as a system error code; 0 when the input desktop is ours.
// While the session is locked or a secure prompt is up, input goes to Winlogon's desktop, which a
// user's program may not open; a copy from the screen then fails without an error of its own.
DWORD InputDesktopError() noexcept
{
    const HDESK input = ::OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    if (!input)
        return ::GetLastError() != 0 ? ::GetLastError() : static_cast<DWORD>(ERROR_ACCESS_DENIED);
    ::CloseDesktop(input);
    return 0;
}

GrabbedBitmap CopyRect(HDC source, const Rect& rect, BlitFunction blit, DWORD rop, bool fromScreen)
{
    if (!source) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        ThrowLastError();
    }
    GrabbedBitmap grabbed;
    grabbed.width = rect.width();
    grabbed.height = rect.height();
    {
        WindowDc screen(nullptr);
        ::SetLastError(0);
        grabbed.bitmap.reset(::CreateCompatibleBitmap(screen.get(), grabbed.width, grabbed.height));
        if (!grabbed.bitmap)
            ThrowLastError();
        UniqueMemoryDc target(::CreateCompatibleDC(screen.get()));
        if (!target)
            ThrowLastError();
        SelectedObject selected(target.get(), grabbed.bitmap.get());
        ::SetLastError(0);
        if (!blit(target.get(), 0, 0, grabbed.width, grabbed.height, source, rect.left, rect.top, rop)) {
            // A failed copy from the screen that names no error is told by the desktop's state.
            if (fromScreen && ::GetLastError() == 0)
                ::SetLastError(InputDesktopError());
            ThrowLastError();
        }
    }
    // Given after the copy, as the bitmap's own palette.
    grabbed.palette = GetSystemPalette();
    return grabbed;
}

} // namespace

GrabbedBitmap CopyRectFromDc(HDC source, const Rect& rect, BlitFunction blit)
{
    return CopyRect(source, rect, blit, SRCCOPY, false);
}

GrabbedBitmap GrabScreenRect(const Rect& rect, BlitFunction blit, CompositionQuery desktopComposed)
{
    WindowDc screen(nullptr);
    if (!screen)
        ThrowLastError();
    // Layered windows (tooltips, menu shadows, translucent windows) are only in the copy with
    // CAPTUREBLT wherever the desktop is not composed: Windows 7 with the Basic or Classic theme,
    // some remote sessions. Where it is composed they are in it anyway, and CAPTUREBLT would only
    // make the pointer blink.
    return CopyRect(screen.get(), rect, blit, ScreenGrabRasterOperation(desktopComposed()), true);
}

} // namespace snaprill::win
