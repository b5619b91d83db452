#include "platform/win/Clipboard.h"

#include "platform/ClipboardOpening.h"
#include "platform/win/SystemError.h"

namespace snaprill::win {
namespace {

class SystemClipboardOpening final : public ClipboardOpenPort {
public:
    explicit SystemClipboardOpening(HWND owner) : owner_(owner) {}
    bool TryOpen() override { return ::OpenClipboard(owner_) != FALSE; }
    std::chrono::milliseconds Now() override { return std::chrono::milliseconds(::GetTickCount64()); }
    void Sleep(std::chrono::milliseconds pause) override { ::Sleep(static_cast<DWORD>(pause.count())); }

private:
    HWND owner_;
};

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
