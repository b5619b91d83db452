// The overlay's drawing, grabbing and clipboard output against the real GDI and clipboard.
#include "common/Error.h"
#include "platform/win/Clipboard.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/ScreenGrab.h"
#include "tests/win/MemoryDib.h"
#include "tests/win/SystemReadings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace snaprill::win {
namespace {

constexpr int Side = 200;

// A 32-bit top-down DIB section selected into a memory DC, filled with a position pattern, so
// every pixel is distinct and readable directly.
class Canvas : public MemoryDib {
public:
    Canvas() : MemoryDib(Side, Side)
    {
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                Set(x, y, Pattern(x, y));
    }

    static uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF); }

    std::set<std::pair<int, int>> ChangedPixels() const
    {
        std::set<std::pair<int, int>> changed;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                if (At(x, y) != Pattern(x, y)) {
                    EXPECT_EQ(At(x, y), ~Pattern(x, y) & 0xFFFFFF) << x << "," << y << " is not inverted";
                    changed.insert({x, y});
                }
        return changed;
    }
};

std::set<std::pair<int, int>> Perimeter(int left, int top, int right, int bottom)
{
    std::set<std::pair<int, int>> pixels;
    for (int x = left; x <= right; ++x) {
        pixels.insert({x, top});
        pixels.insert({x, bottom});
    }
    for (int y = top; y <= bottom; ++y) {
        pixels.insert({left, y});
        pixels.insert({right, y});
    }
    return pixels;
}

// left, top, right, bottom: a RECT's fields in an order that compares and prints.
using Edges = std::tuple<LONG, LONG, LONG, LONG>;

TEST(FrameOutline, InvertsThePerimeterOnceInEveryDirectionAndASecondDrawRestores)
{
    // The frame's corner pixels are 10,10 and 110,60 whichever way it was dragged. The repaint
    // rectangles are the four one-pixel-wide sides, each to its last pixel (right and bottom
    // exclusive). Only these rectangles are repainted, so they are checked whole: here a side cut
    // short is still hidden by its neighbour, but not on a frame one pixel wide (below).
    const std::multiset<Edges> sides = {{10, 10, 11, 61}, {110, 10, 111, 61}, {10, 10, 111, 11}, {10, 60, 111, 61}};
    const std::pair<Point, Point> corners[] = {
        {{10, 10}, {110, 60}}, {{110, 60}, {10, 10}}, {{110, 10}, {10, 60}}, {{10, 60}, {110, 10}}};
    for (auto [start, end] : corners) {
        Canvas canvas;
        std::multiset<Edges> changed;
        InvertFrameOutline(canvas.Dc(), start, end,
                           [&](const RECT& r) { changed.insert({r.left, r.top, r.right, r.bottom}); });
        EXPECT_EQ(canvas.ChangedPixels(), Perimeter(10, 10, 110, 60));
        EXPECT_EQ(changed, sides) << "dragged from " << start.x << "," << start.y;
        InvertFrameOutline(canvas.Dc(), start, end, [](const RECT&) {});
        EXPECT_TRUE(canvas.ChangedPixels().empty());
    }
}

// A drag straight down or across makes such a frame; there the line's last pixel is covered by no
// other rectangle, and a rectangle one pixel short leaves it stale on the screen.
TEST(FrameOutline, AFrameOnePixelHighOrWideRepaintsItsLineToTheLastPixel)
{
    const struct {
        Point start, end;
        std::multiset<Edges> sides;
    } cases[] = {
        // A horizontal line from 3 to 150 on row 40: both long sides are the line, both short ones its ends.
        {{3, 40}, {150, 40}, {{3, 40, 4, 41}, {3, 40, 151, 41}, {150, 40, 151, 41}, {3, 40, 151, 41}}},
        // A vertical line from 5 to 90 in column 5.
        {{5, 90}, {5, 5}, {{5, 5, 6, 91}, {5, 90, 6, 91}, {5, 5, 6, 91}, {5, 5, 6, 6}}},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        std::multiset<Edges> changed;
        InvertFrameOutline(canvas.Dc(), c.start, c.end,
                           [&](const RECT& r) { changed.insert({r.left, r.top, r.right, r.bottom}); });
        EXPECT_EQ(changed, c.sides) << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y;
    }
}

TEST(FrameOutline, AnyFrameDrawnTwiceRestoresThePicture)
{
    const std::pair<Point, Point> frames[] = {{{5, 5}, {5, 5}}, {{5, 5}, {5, 90}}, {{3, 40}, {150, 40}},
                                               {{0, 0}, {1, 1}}, {{199, 199}, {0, 0}}};
    for (auto [start, end] : frames) {
        Canvas canvas;
        InvertFrameOutline(canvas.Dc(), start, end, [](const RECT&) {});
        InvertFrameOutline(canvas.Dc(), start, end, [](const RECT&) {});
        EXPECT_TRUE(canvas.ChangedPixels().empty()) << start.x << "," << start.y << " " << end.x << "," << end.y;
    }
}

std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = width,
                                      .biHeight = -height, .biPlanes = 1, .biBitCount = 32,
                                      .biCompression = BI_RGB};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    WindowDc screen(nullptr);
    EXPECT_EQ(::GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS), height);
    for (auto& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

TEST(CopyRectFromDc, CopiesExactlyTheColumnsLeftToRightMinusOne)
{
    Canvas canvas;
    GrabbedBitmap grabbed = CopyRectFromDc(canvas.Dc(), Rect{10, 10, 110, 60});
    ASSERT_TRUE(grabbed.bitmap);
    BITMAP info{};
    ::GetObjectW(grabbed.bitmap.get(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 100);
    EXPECT_EQ(info.bmHeight, 50);
    const auto pixels = PixelsOf(grabbed.bitmap.get(), 100, 50);
    EXPECT_EQ(pixels.front(), Canvas::Pattern(10, 10));
    EXPECT_EQ(pixels.back(), Canvas::Pattern(109, 59));
    EXPECT_EQ(pixels[23 * 100 + 42], Canvas::Pattern(52, 33));
}

BOOL WINAPI RefusingBlit(HDC, int, int, int, int, HDC, int, int, DWORD)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
}

TEST(CopyRectFromDc, AFailedCopyOrAMissingSourceIsTheSystemsErrorNeverAnImage)
{
    Canvas canvas;
    const struct {
        HDC source;
        BlitFunction blit;
        DWORD code;
    } cases[] = {{canvas.Dc(), &RefusingBlit, ERROR_NOT_ENOUGH_MEMORY}, {nullptr, &::BitBlt, ERROR_INVALID_HANDLE}};
    for (const auto& c : cases) {
        try {
            CopyRectFromDc(c.source, Rect{0, 0, 20, 20}, c.blit);
            ADD_FAILURE() << "an image came of a failed copy (error " << c.code << ")";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), readings::SystemText(c.code));
            EXPECT_FALSE(e.text().empty());
        }
    }
}

// The clipboard needs an owner window for SetClipboardData after EmptyClipboard.
class ClipboardOwner {
public:
    ClipboardOwner() : window_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    {
        EXPECT_TRUE(window_);
    }
    HWND get() const { return window_.get(); }

private:
    UniqueWindow window_;
};

TEST(CopyToClipboard, PutsTheExactPixelsAsABitmap)
{
    Canvas canvas;
    ClipboardOwner owner;
    CopyToClipboard(CopyRectFromDc(canvas.Dc(), Rect{20, 30, 70, 50}), owner.get());
    ASSERT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const auto pixels = PixelsOf(static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)), 50, 20);
    ::CloseClipboard();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(pixels[y * 50 + x], Canvas::Pattern(20 + x, 30 + y)) << x << "," << y;
}

TEST(CopyToClipboard, ReportsABusyClipboardAndLeavesItsContent)
{
    Canvas canvas;
    ClipboardOwner owner;
    CopyToClipboard(CopyRectFromDc(canvas.Dc(), Rect{0, 0, 8, 8}), owner.get());
    // Another thread holds the clipboard open while we try.
    HANDLE opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        ::OpenClipboard(nullptr);
        ::SetEvent(opened);
        ::WaitForSingleObject(done, 10000);
        ::CloseClipboard();
    });
    ::WaitForSingleObject(opened, 10000);
    try {
        CopyToClipboard(CopyRectFromDc(canvas.Dc(), Rect{0, 0, 30, 30}), owner.get());
        ADD_FAILURE() << "the copy went through a clipboard held by another thread";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), L"Cannot open clipboard");
    }
    ::SetEvent(done);
    holder.join();
    ::CloseHandle(opened);
    ::CloseHandle(done);
    EXPECT_EQ(readings::ClipboardBitmapSize().first, 8) << "the earlier image is still there";
}

TEST(CopyToClipboard, WaitsForAClipboardThatAnotherThreadHoldsForAMoment)
{
    Canvas canvas;
    ClipboardOwner owner;
    HANDLE opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE copying = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool heldWhileCopying = false;
    std::thread holder([&] {
        ::OpenClipboard(nullptr);
        ::SetEvent(opened);
        // Held on for 200 ms after the copy has begun.
        heldWhileCopying = ::WaitForSingleObject(copying, 10000) == WAIT_OBJECT_0;
        ::Sleep(200);
        ::CloseClipboard();
    });
    ::WaitForSingleObject(opened, 10000);
    ::SetEvent(copying);
    CopyToClipboard(CopyRectFromDc(canvas.Dc(), Rect{0, 0, 12, 9}), owner.get());
    holder.join();
    ::CloseHandle(opened);
    ::CloseHandle(copying);
    EXPECT_TRUE(heldWhileCopying);
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(12, 9));
}

TEST(GrabScreenRect, GrabsTheRequestedSizeFromTheScreen)
{
    GrabbedBitmap grabbed = GrabScreenRect(Rect{0, 0, 64, 32});
    ASSERT_TRUE(grabbed.bitmap);
    BITMAP info{};
    ::GetObjectW(grabbed.bitmap.get(), sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 32);
}

BOOL WINAPI SilentlyFailingBlit(HDC, int, int, int, int, HDC, int, int, DWORD)
{
    ::SetLastError(0);
    return FALSE;
}

std::wstring GrabFailureText()
{
    try {
        GrabScreenRect(Rect{0, 0, 16, 16}, &SilentlyFailingBlit);
    } catch (const Error& e) {
        return e.text();
    }
    return L"(no failure)";
}

// While the session is locked or a secure prompt is up, the input desktop is Winlogon's, which the
// program may not open, and a copy from the screen fails naming no error of its own. A window
// station of the test's own puts the input desktop out of reach here in the same way.
TEST(GrabScreenRect, ACopyThatFailsSilentlyReportsWhyTheInputDesktopIsOutOfReach)
{
    EXPECT_EQ(GrabFailureText(), L"Out of system resources") << "on the input desktop the fallback stays";

    const HWINSTA original = ::GetProcessWindowStation();
    const HWINSTA other = ::CreateWindowStationW(L"SnaprillTestStation", 0, WINSTA_ALL_ACCESS, nullptr);
    ASSERT_TRUE(other);
    ASSERT_TRUE(::SetProcessWindowStation(other));
    ::SetLastError(0);
    const HDESK input = ::OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    const DWORD reason = ::GetLastError();
    const std::wstring text = GrabFailureText();
    ::SetProcessWindowStation(original);
    ::CloseWindowStation(other);
    ASSERT_EQ(input, nullptr) << "the input desktop is still in reach: the case is not set up";
    ASSERT_NE(reason, 0u);
    EXPECT_EQ(text, readings::SystemText(reason));
    EXPECT_NE(text, L"Out of system resources");
}

std::vector<DWORD> g_rops;

BOOL WINAPI RecordingBlit(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                          DWORD rop)
{
    g_rops.push_back(rop);
    return ::BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop);
}

bool Composed() noexcept { return true; }
bool NotComposed() noexcept { return false; }

TEST(GrabScreenRect, TakesLayeredWindowsOnlyFromAnUncomposedScreenAndCopiesThePicturePlainly)
{
    // Without CAPTUREBLT an uncomposed desktop leaves tooltips, menu shadows and translucent
    // windows out of the frozen picture; on a composed one they are in it anyway, and CAPTUREBLT
    // only makes the system hide the pointer for the copy. A memory DC has no layered windows.
    const struct {
        const char* desktop;
        CompositionQuery composed;
        DWORD screenRop;
    } cases[] = {
        {"uncomposed", &NotComposed, SRCCOPY | CAPTUREBLT},
        {"composed", &Composed, SRCCOPY},
        // This system's own answer: Wine never composes.
        {"this system's", &DesktopComposed, DesktopComposed() ? DWORD{SRCCOPY} : DWORD{SRCCOPY | CAPTUREBLT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        g_rops.clear();
        GrabScreenRect(Rect{0, 0, 16, 16}, &RecordingBlit, c.composed);
        Canvas canvas;
        CopyRectFromDc(canvas.Dc(), Rect{0, 0, 16, 16}, &RecordingBlit);
        EXPECT_EQ(g_rops, (std::vector<DWORD>{c.screenRop, SRCCOPY}));
    }
    // The program's grab asks the system unless told otherwise.
    g_rops.clear();
    GrabScreenRect(Rect{0, 0, 16, 16}, &RecordingBlit);
    ASSERT_EQ(g_rops.size(), 1u);
    EXPECT_EQ(g_rops[0], DesktopComposed() ? DWORD{SRCCOPY} : DWORD{SRCCOPY | CAPTUREBLT});
}

TEST(DesktopComposition, IsWhatTheDesktopWindowManagerTells)
{
    const HMODULE dwm = ::LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_TRUE(dwm);
    using CompositionFunction = HRESULT(WINAPI*)(BOOL*);
    const auto isCompositionEnabled = reinterpret_cast<CompositionFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(dwm, "DwmIsCompositionEnabled")));
    ASSERT_TRUE(isCompositionEnabled);
    BOOL enabled = TRUE;
    ASSERT_EQ(isCompositionEnabled(&enabled), S_OK);
    EXPECT_EQ(DesktopComposed(), enabled != FALSE);
}

} // namespace
} // namespace snaprill::win
