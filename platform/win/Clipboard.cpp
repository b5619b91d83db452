#include "platform/win/Clipboard.h"

#include "common/Error.h"
#include "platform/win/SystemError.h"

namespace snaprill::win {
namespace {

class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner)
    {
        if (!::OpenClipboard(owner))
            throw Error(L"Cannot open clipboard");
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

} // namespace

void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner)
{
    OpenClipboardScope clipboard(owner);
    ::EmptyClipboard();
    Put(CF_BITMAP, bitmap.bitmap.get());
    bitmap.bitmap.release(); // the clipboard's now
    // The palette only helps palette displays read the bitmap. A system that refuses it (Wine
    // refuses the empty palette of a true-colour display) must not turn the capture into an
    // error: the image is on the clipboard already.
    if (bitmap.palette && ::SetClipboardData(CF_PALETTE, bitmap.palette.get()))
        bitmap.palette.release();
}

} // namespace snaprill::win
