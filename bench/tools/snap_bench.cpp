// bench_snap.exe move [runs] [moves]: the cost of one pointer move over windows that moves the mark
// from one window to another, drawn with the overlay's own code: the program's record of the
// top-level windows on the screen (WindowSnapshot, taken once, as at a showing), the lookup of the
// window under the pointer and the change of mark (WindowMark: the old band off, the new one on,
// InvertMark), each move's bands invalidated and painted at once on a full-screen PictureControl.
// Alternating run by run with the move that draws without the mark, the rubber band: the frame's
// outline moved between the very same rectangles (InvertFrameOutline off + on), painted the same way.
// The windows are another program's (the driver starts them first); the pointer visits the centre
// of each in turn, so that every move changes the mark.
// Prints "record <i> <microseconds>" for five records of the windows (the first warms up),
// "targets <n>", then "mark run <i> <microseconds per move>" and "frame run <i> <...>".
#include "BenchOutput.h"
#include "FullScreenHost.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/PictureControl.h"
#include "snapping/WindowMark.h"
#include "snapping/win/MarkPainting.h"
#include "snapping/win/WindowSnapshot.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using snaprill::Point;
using snaprill::Rect;
namespace win = snaprill::win;

class PictureCanvas final : public snaprill::MarkCanvas {
public:
    explicit PictureCanvas(win::PictureControl& picture) : picture_(picture) {}
    void InvertMark(const Rect& rect) override
    {
        win::InvertMark(picture_.PictureDc(), rect, [&](const RECT& changed) { picture_.Invalidate(changed); });
    }

private:
    win::PictureControl& picture_;
};

template <typename Move>
double MicrosecondsPerMove(int moves, Move&& move)
{
    const bench::Stopwatch watch;
    for (int i = 1; i <= moves; ++i)
        move(i);
    ::GdiFlush();
    return watch.Microseconds() / moves;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || std::wstring(argv[1]) != L"move") {
        bench::Line("error usage: bench_snap move [runs] [moves]");
        return 2;
    }
    const int runs = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 10;
    const int moves = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 400;
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const Rect screen{0, 0, width, height};

    // The record first, before the benchmark has a window of its own on the screen.
    win::WindowSnapshot windows;
    for (int i = 0; i < 5; ++i) {
        const bench::Stopwatch watch;
        windows.Take(screen, nullptr);
        bench::Line("record %d %.1f", i, watch.Microseconds());
    }
    std::vector<snaprill::SnapTarget> targets(windows.Targets().begin(), windows.Targets().end());
    bench::Line("targets %zu", targets.size());
    if (targets.size() < 2) {
        bench::Line("error fewer than two windows to move between");
        return 3;
    }
    // Where the pointer goes: a point of each target that no window above it covers.
    std::vector<Point> path;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Rect& r = targets[i].rect;
        const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const std::optional<snaprill::SnapTarget> top = snaprill::TopmostTargetAt(targets, centre);
        if (top && top->id == targets[i].id)
            path.push_back(centre);
    }
    if (path.size() < 2) {
        bench::Line("error fewer than two windows show their centre");
        return 3;
    }
    const auto at = [&](int i) { return path[static_cast<std::size_t>(i) % path.size()]; };

    win::UniqueWindow host(bench::CreateFullScreen(L"BenchSnapHost", bench::HostProc, WS_CLIPCHILDREN));
    win::PictureControl picture;
    picture.Create(host.get(), {});
    ::MoveWindow(picture.Handle(), 0, 0, width, height, FALSE);
    picture.SetPicture(win::GrabScreenRect(screen));
    ::ShowWindow(host.get(), SW_SHOW);
    ::UpdateWindow(host.get());
    bench::PumpPending();

    PictureCanvas canvas(picture);
    for (int run = 0; run < runs; ++run) {
        snaprill::WindowMark mark(canvas);
        mark.PointerAt(windows, at(0));
        picture.RepaintNow();
        const double withMark = MicrosecondsPerMove(moves, [&](int i) {
            mark.PointerAt(windows, at(i));
            picture.RepaintNow();
        });
        mark.Erase();
        picture.RepaintNow();
        bench::Line("mark run %d %.3f", run, withMark);
        bench::PumpPending();

        // The frame of the rectangle under the pointer, moved as a drag would move it.
        const auto frameOf = [&](int i) {
            const Rect r = snaprill::TopmostTargetAt(targets, at(i))->rect;
            return std::pair{Point{r.left, r.top}, Point{r.right, r.bottom}};
        };
        const auto invert = [&](std::pair<Point, Point> frame) {
            win::InvertFrameOutline(picture.PictureDc(), frame.first, frame.second,
                                    [&](const RECT& changed) { picture.Invalidate(changed); });
        };
        std::pair<Point, Point> frame = frameOf(0);
        invert(frame);
        picture.RepaintNow();
        const double withFrame = MicrosecondsPerMove(moves, [&](int i) {
            const std::pair<Point, Point> next = frameOf(i);
            invert(frame); // the old outline off
            invert(next);
            picture.RepaintNow();
            frame = next;
        });
        invert(frame);
        picture.RepaintNow();
        bench::Line("frame run %d %.3f", run, withFrame);
        bench::PumpPending();
    }
    return 0;
}
