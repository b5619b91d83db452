// bench_clipboard.exe [runs] [width height]: the confirming click's work, from the frozen picture to
// the image on the clipboard, with the overlay's own code (CopyRectFromDc + CopyToClipboard),
// beside the bare minimum (one BitBlt into a new bitmap + SetClipboardData) for the same rectangle.
// The two alternate run by run, so both see the same system. Prints per run
//   "program <microseconds>" and "bare <microseconds>".
#include "BenchOutput.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ScreenGrab.h"

#include <cstdlib>

namespace {

using snaprill::Rect;
namespace win = snaprill::win;

void BareCopy(HDC source, const Rect& rect, HWND owner)
{
    const win::WindowDc screen(nullptr);
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), rect.width(), rect.height()));
    {
        const win::UniqueMemoryDc target(::CreateCompatibleDC(screen.get()));
        const win::SelectedObject selected(target.get(), bitmap.get());
        ::BitBlt(target.get(), 0, 0, rect.width(), rect.height(), source, rect.left, rect.top, SRCCOPY);
    }
    if (!::OpenClipboard(owner)) {
        bench::Line("error bare: cannot open clipboard");
        return;
    }
    ::EmptyClipboard();
    if (::SetClipboardData(CF_BITMAP, bitmap.get()))
        bitmap.release(); // the clipboard's now
    ::CloseClipboard();
}

bool ClipboardHolds(int width, int height)
{
    if (!::OpenClipboard(nullptr))
        return false;
    BITMAP info{};
    const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    const bool right = bitmap && ::GetObjectW(bitmap, sizeof(info), &info) && info.bmWidth == width &&
                       info.bmHeight == height;
    ::CloseClipboard();
    return right;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? _wtoi(argv[1]) : 31;
    const int width = argc > 3 ? _wtoi(argv[2]) : 1000;
    const int height = argc > 3 ? _wtoi(argv[3]) : 600;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);

    // The frozen picture as the overlay holds it: the whole screen in a memory DC.
    win::GrabbedBitmap picture = win::GrabScreenRect(Rect{0, 0, screenWidth, screenHeight});
    const win::WindowDc screen(nullptr);
    const win::UniqueMemoryDc pictureDc(::CreateCompatibleDC(screen.get()));
    const win::SelectedObject selected(pictureDc.get(), picture.bitmap.get());
    const win::UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"bench-clipboard-owner", WS_POPUP, 0, 0, 1, 1,
                                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    const Rect rect{(screenWidth - width) / 2, (screenHeight - height) / 2, (screenWidth + width) / 2,
                    (screenHeight + height) / 2};

    for (int run = 0; run < runs; ++run) {
        try {
            const bench::Stopwatch watch;
            win::CopyToClipboard(win::CopyRectFromDc(pictureDc.get(), rect), owner.get());
            const double cost = watch.Microseconds();
            bench::Line("program %.1f%s", cost, ClipboardHolds(width, height) ? "" : " wrong");
        } catch (...) {
            bench::Line("error program: the copy failed");
        }
        const bench::Stopwatch watch;
        BareCopy(pictureDc.get(), rect, owner.get());
        const double cost = watch.Microseconds();
        bench::Line("bare %.1f%s", cost, ClipboardHolds(width, height) ? "" : " wrong");
    }
    return 0;
}
