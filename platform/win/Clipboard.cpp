#include "platform/win/Clipboard.h"

#include "platform/DelayedPng.h"
#include "platform/win/SystemClipboardOpening.h"
#include "platform/win/SystemError.h"

#include <new>
#include <optional>

namespace snaprill::win {
namespace {

class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner)
    {
        SystemClipboardOpening opening(owner);
        OpenClipboardPatiently(opening);
    }
    ~OpenClipboardScope() { ::CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

void Put(UINT format, HANDLE data)
{
    if (!::SetClipboardData(format, data))
        ThrowLastError();
}

// The bitmap and its palette, and the PNG announced beside them when there is an owner to make it.
void Copy(GrabbedBitmap&& bitmap, HWND owner, ClipboardPngOwner* pngOwner)
{
    OpenClipboardScope clipboard(owner);
    // Tells the owner of what was there before (this program's own last capture too) to let go.
    ::EmptyClipboard();
    for (const CaptureFormat format : CaptureFormats(bitmap.palette.get() != nullptr, pngOwner != nullptr)) {
        switch (format) {
        case CaptureFormat::Bitmap:
            Put(CF_BITMAP, bitmap.bitmap.get());
            bitmap.bitmap.release(); // the clipboard's now
            break;
        case CaptureFormat::Palette:
            // The palette only helps palette displays read the bitmap. A system that refuses it
            // (Wine refuses the empty palette of a true-colour display) must not turn the capture
            // into an error: the image is on the clipboard already.
            if (::SetClipboardData(CF_PALETTE, bitmap.palette.get()))
                bitmap.palette.release();
            break;
        case CaptureFormat::Png:
            pngOwner->Announce();
            break;
        }
    }
}

} // namespace

void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner)
{
    Copy(std::move(bitmap), owner, nullptr);
}

void CopyToClipboard(GrabbedBitmap&& bitmap, ClipboardPngOwner& owner)
{
    Copy(std::move(bitmap), owner.Window(), &owner);
}

} // namespace snaprill::win
