// bench_outline.exe memory|window|window-scaled [runs] [moves]: the cost of one rubber-band move,
// drawn with the overlay's own code (InvertFrameOutline: the old outline off, the new one on).
//   memory  on a picture in a memory DC of 1280x800 and of 3840x2160, one after the other;
//   window  on a full-screen picture control of the current screen (the overlay's PictureControl),
//           each move's changed segments invalidated and painted at once;
//   window-scaled  the same with the path scaled to the screen (screen width / 1280), the move a
//           user makes on that screen; alternating run by run with the bare limit: a bare window
//           whose move inverts the same segments (PatBlt) and whose paint blits the same rectangles.
// In memory and window mode every run moves the frame along the same path of the same size, so
// the two screen sizes differ only in the size of the picture the frame is drawn on.
//   magnifier  a pointer move during a drag on a picture control over the whole virtual screen,
//           alternating run by run with the magnifier ("Show magnifier and size") off and on: the
//           outline off and on as in window mode, then with the magnifier on its box follows the
//           pointer (the old and the new box invalidated), and the move is painted at once.
// Prints "memory|window|scaled|bare|magnifier-off|magnifier-on <width>x<height> run <i> <microseconds
// per move>" per run.
#include "BareOutline.h"
#include "app/magnifier/win/MagnifierBox.h"
#include "platform/win/DisplayMonitors.h"
#include "BenchOutput.h"
#include "FullScreenHost.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/PictureControl.h"

#include <cstdlib>
#include <string>
#include <vector>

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

// `paint` runs once per move, after the old outline is off and the new one on.
template <typename Draw, typename Paint>
double MicrosecondsPerMove(int moves, Draw&& draw, Paint&& paint)
{
    const Point start{100, 100};
    Point end = PathPoint(0);
    draw(start, end);
    paint();
    const bench::Stopwatch watch;
    for (int i = 1; i <= moves; ++i) {
        const Point next = PathPoint(i);
        draw(start, end); // the old outline off
        draw(start, next);
        paint();
        end = next;
    }
    ::GdiFlush();
    const double elapsed = watch.Microseconds();
    draw(start, end);
    paint();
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
            const double cost = MicrosecondsPerMove(
                moves, [&](Point a, Point b) { win::InvertFrameOutline(c.dc.get(), a, b, [](const RECT&) {}); },
                [] {});
            bench::Line("memory %ldx%ld run %d %.3f", c.size.cx, c.size.cy, run, cost);
        }
    }
    for (Canvas& c : canvases)
        ::SelectObject(c.dc.get(), c.previous);
}

// The bare limit: a full-screen window over a picture in a memory DC, nothing else.
HDC barePicture = nullptr;

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT && barePicture) {
        bench::PaintUpdateRects(window, barePicture);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void WindowRuns(const char* label, int runs, int moves, bool withBare)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    win::UniqueWindow host(bench::CreateFullScreen(L"BenchOutlineHost", bench::HostProc, WS_CLIPCHILDREN));
    win::PictureControl picture;
    picture.Create(host.get(), {});
    ::MoveWindow(picture.Handle(), 0, 0, width, height, FALSE);
    picture.SetPicture(win::GrabScreenRect(snaprill::Rect{0, 0, width, height}));

    // The bare window's picture: the same frozen screen.
    win::UniqueWindow bare(withBare ? bench::CreateFullScreen(L"BenchOutlineBare", BareProc, 0) : nullptr);
    win::GrabbedBitmap bareBitmap = win::GrabScreenRect(snaprill::Rect{0, 0, width, height});
    const win::WindowDc screen(nullptr);
    const win::UniqueMemoryDc bareDc(::CreateCompatibleDC(screen.get()));
    const win::SelectedObject selected(bareDc.get(), bareBitmap.bitmap.get());
    barePicture = bareDc.get();

    // Only the window measured is on the screen, so neither paints into a window hidden behind the other.
    const auto show = [](HWND visible, HWND hidden) {
        if (hidden)
            ::ShowWindow(hidden, SW_HIDE);
        ::ShowWindow(visible, SW_SHOW);
        ::UpdateWindow(visible);
        bench::PumpPending();
    };
    for (int run = 0; run < runs; ++run) {
        show(host.get(), bare.get());
        picture.RepaintNow();
        const double cost = MicrosecondsPerMove(
            moves,
            [&](Point a, Point b) {
                win::InvertFrameOutline(picture.PictureDc(), a, b,
                                        [&](const RECT& changed) { picture.Invalidate(changed); });
            },
            [&] { picture.RepaintNow(); }); // each move painted at once: as if no two moves shared a paint
        bench::Line("%s %dx%d run %d %.3f", label, width, height, run, cost);
        bench::PumpPending();
        if (!bare)
            continue;
        show(bare.get(), host.get());
        const double bareCost = MicrosecondsPerMove(
            moves, [&](Point a, Point b) { bench::InvertOutline(bareDc.get(), bare.get(), {a.x, a.y}, {b.x, b.y}); },
            [&] { ::UpdateWindow(bare.get()); });
        bench::Line("bare %dx%d run %d %.3f", width, height, run, bareCost);
        bench::PumpPending();
    }
    barePicture = nullptr;
}

// The same drag on every screen size (the path of window mode), the magnifier off and on in turn.
void MagnifierRuns(int runs, int moves)
{
    const RECT area{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    win::UniqueWindow host(bench::CreateFullScreen(L"BenchMagnifierHost", bench::HostProc, WS_CLIPCHILDREN, area));
    win::PictureControl picture;
    picture.Create(host.get(), {});
    ::MoveWindow(picture.Handle(), 0, 0, width, height, FALSE);
    picture.SetPicture(win::GrabScreenRect(snaprill::Rect{area.left, area.top, area.right, area.bottom}));
    win::MagnifierBox magnifier(picture);
    ::ShowWindow(host.get(), SW_SHOW);
    ::UpdateWindow(host.get());
    bench::PumpPending();
    const Point start{100, 100};
    for (int run = 0; run < runs; ++run) {
        for (const bool on : {false, true}) {
            magnifier.Start(on, Point{area.left, area.top}, win::MonitorRects());
            picture.Invalidate(RECT{0, 0, width, height});
            picture.RepaintNow();
            Point end = start; // the corner the last draw put the outline at
            const double cost = MicrosecondsPerMove(
                moves,
                [&](Point a, Point b) {
                    win::InvertFrameOutline(picture.PictureDc(), a, b,
                                            [&](const RECT& changed) { picture.Invalidate(changed); });
                    end = b;
                },
                [&] {
                    const snaprill::Rect frame = snaprill::NormalizedRect(start, end);
                    magnifier.Update(end, frame, snaprill::ClampedTo(frame, snaprill::Rect{0, 0, width, height}));
                    picture.RepaintNow();
                });
            bench::Line("magnifier-%s %dx%d run %d %.3f", on ? "on" : "off", width, height, run, cost);
            magnifier.Stop();
            bench::PumpPending();
        }
    }
}

// Whether the bare outline flips the very pixels the overlay's does, and invalidates the same
// rectangles, for frames drawn in every direction.
bool BareOutlineIsTheSame()
{
    constexpr int Size = 64;
    const win::WindowDc screen(nullptr);
    struct Canvas {
        win::UniqueBitmap bitmap;
        win::UniqueMemoryDc dc;
    } canvases[2];
    for (Canvas& c : canvases) {
        const BITMAPINFO info{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER), .biWidth = Size, .biHeight = -Size,
                                            .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB}};
        void* bits = nullptr;
        c.bitmap.reset(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        c.dc.reset(::CreateCompatibleDC(screen.get()));
        ::SelectObject(c.dc.get(), c.bitmap.get());
    }
    const Point corners[][2] = {{{10, 10}, {40, 30}}, {{40, 30}, {10, 10}}, {{40, 10}, {10, 30}}, {{10, 30}, {40, 10}}};
    for (const auto& frame : corners) {
        for (Canvas& c : canvases)
            ::PatBlt(c.dc.get(), 0, 0, Size, Size, WHITENESS);
        std::vector<RECT> programRects;
        win::InvertFrameOutline(canvases[0].dc.get(), frame[0], frame[1],
                                [&](const RECT& r) { programRects.push_back(r); });
        const POINT a{frame[0].x, frame[0].y}, b{frame[1].x, frame[1].y};
        const bench::OutlineSegments bare = bench::OutlineOf(a, b);
        for (const RECT& r : bare.pixels)
            ::PatBlt(canvases[1].dc.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
        ::GdiFlush();
        for (int i = 0; i < 4; ++i)
            if (!::EqualRect(&programRects[i], &bare.bounds[i]))
                return false;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (::GetPixel(canvases[0].dc.get(), x, y) != ::GetPixel(canvases[1].dc.get(), x, y))
                    return false;
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"memory";
    const int runs = argc > 2 ? _wtoi(argv[2]) : 11;
    const int moves = argc > 3 ? _wtoi(argv[3]) : 2000;
    if (mode == L"check") {
        bench::Line("check %s", BareOutlineIsTheSame() ? "same" : "differs");
        return 0;
    }
    if (mode == L"memory")
        MemoryRuns(runs, moves);
    else if (mode == L"window")
        WindowRuns("window", runs, moves, false);
    else if (mode == L"magnifier")
        MagnifierRuns(runs, moves);
    else if (mode == L"window-scaled") {
        pathScale = ::GetSystemMetrics(SM_CXSCREEN) / 1280.0;
        WindowRuns("scaled", runs, moves, true);
    }
    else
        return 2;
    return 0;
}
