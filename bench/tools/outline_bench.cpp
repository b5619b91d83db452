// bench_outline.exe memory|window [runs] [moves]: the cost of one rubber-band move, drawn with the
// overlay's own code (InvertFrameOutline: the old outline off, the new one on).
//   memory  on a picture in a memory DC of 1280x800 and of 3840x2160, one after the other;
//   window  on a full-screen picture control of the current screen (the overlay's PictureControl),
//           each move followed by the invalidation of the changed segments and an immediate paint;
//   window-scaled  the same with the path scaled to the screen (screen width / 1280).
// Every run moves the frame along the same path of the same on-screen size, so the two screen
// sizes differ only in the size of the picture the frame is drawn on.
// Prints "memory|window|scaled <width>x<height> run <i> <microseconds per move>" per run.
#include "BenchOutput.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/PictureControl.h"

#include <cstdlib>
#include <string>

namespace {

using snaprill::Point;
namespace win = snaprill::win;

// A sweep back and forth, like a hand dragging: frames from 1x1 up to 900x500 anchored at (100, 100),
// or that many times larger (the same path on a larger screen, scaled with it).
double pathScale = 1.0;

Point PathPoint(int i)
{
    const auto triangle = [](int t, int span) { t %= 2 * span; return t < span ? t : 2 * span - t; };
    const int x = static_cast<int>(triangle(i * 3, 900) * pathScale);
    const int y = static_cast<int>(triangle(i * 2, 500) * pathScale);
    return Point{101 + x, 101 + y};
}

template <typename Draw>
double MicrosecondsPerMove(int moves, Draw&& draw)
{
    const Point start{100, 100};
    Point end = PathPoint(0);
    draw(start, end);
    const bench::Stopwatch watch;
    for (int i = 1; i <= moves; ++i) {
        const Point next = PathPoint(i);
        draw(start, end); // the old outline off
        draw(start, next);
        end = next;
    }
    ::GdiFlush();
    const double elapsed = watch.Microseconds();
    draw(start, end);
    return elapsed / moves;
}

void MemoryRuns(int runs, int moves)
{
    struct Canvas {
        SIZE size;
        win::UniqueBitmap bitmap;
        win::UniqueMemoryDc dc;
        HGDIOBJ previous = nullptr;
    };
    const SIZE sizes[] = {{1280, 800}, {3840, 2160}};
    Canvas canvases[2];
    const win::WindowDc screen(nullptr);
    for (int i = 0; i < 2; ++i) {
        Canvas& c = canvases[i];
        c.size = sizes[i];
        c.bitmap.reset(::CreateCompatibleBitmap(screen.get(), c.size.cx, c.size.cy));
        c.dc.reset(::CreateCompatibleDC(screen.get()));
        if (!c.bitmap || !c.dc) {
            bench::Line("error no bitmap of %ldx%ld", c.size.cx, c.size.cy);
            std::exit(3);
        }
        c.previous = ::SelectObject(c.dc.get(), c.bitmap.get());
        ::PatBlt(c.dc.get(), 0, 0, c.size.cx, c.size.cy, WHITENESS);
    }
    // The sizes alternate run by run, so whatever the machine does meanwhile weighs on both alike.
    for (int run = 0; run < runs; ++run) {
        for (Canvas& c : canvases) {
            const double cost = MicrosecondsPerMove(moves, [&](Point a, Point b) {
                win::InvertFrameOutline(c.dc.get(), a, b, [](const RECT&) {});
            });
            bench::Line("memory %ldx%ld run %d %.3f", c.size.cx, c.size.cy, run, cost);
        }
    }
    for (Canvas& c : canvases)
        ::SelectObject(c.dc.get(), c.previous);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void WindowRuns(const char* label, int runs, int moves)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const WNDCLASSEXW hostClass{
        .cbSize = sizeof(WNDCLASSEXW),
        .lpfnWndProc = HostProc,
        .hInstance = ::GetModuleHandleW(nullptr),
        .lpszClassName = L"BenchOutlineHost",
    };
    ::RegisterClassExW(&hostClass);
    win::UniqueWindow host(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, hostClass.lpszClassName, L"",
                                             WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, nullptr, nullptr,
                                             hostClass.hInstance, nullptr));
    win::PictureControl picture;
    picture.Create(host.get(), {});
    ::MoveWindow(picture.Handle(), 0, 0, width, height, FALSE);
    picture.SetPicture(win::GrabScreenRect(snaprill::Rect{0, 0, width, height}));
    ::ShowWindow(host.get(), SW_SHOW);
    picture.RepaintNow();
    for (int run = 0; run < runs; ++run) {
        const double cost = MicrosecondsPerMove(moves, [&](Point a, Point b) {
            win::InvertFrameOutline(picture.PictureDc(), a, b, [&](const RECT& changed) { picture.Invalidate(changed); });
            // Each move painted at once: the worst case, as if no two moves shared a paint.
            picture.RepaintNow();
        });
        bench::Line("%s %dx%d run %d %.3f", label, width, height, run, cost);
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"memory";
    const int runs = argc > 2 ? _wtoi(argv[2]) : 11;
    const int moves = argc > 3 ? _wtoi(argv[3]) : 2000;
    if (mode == L"memory")
        MemoryRuns(runs, moves);
    else if (mode == L"window")
        WindowRuns("window", runs, moves);
    else if (mode == L"window-scaled") {
        pathScale = ::GetSystemMetrics(SM_CXSCREEN) / 1280.0;
        WindowRuns("scaled", runs, moves);
    }
    else
        return 2;
    return 0;
}
