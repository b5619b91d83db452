// The windows a click can snap to, read from real windows: what the system tells of each, the
// rectangle with and without the compositor's frame bounds (a stand-in plays a composing desktop,
// which Wine is not), the cloaked ones left out, z-order, and the child under a point.
#include "platform/win/Handles.h"
#include "snapping/MarkOutline.h"
#include "snapping/win/MarkPainting.h"
#include "snapping/win/ShowingWindows.h"
#include "snapping/win/WindowSnapshot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

constexpr DWORD ExtendedFrameBounds = 9; // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD Cloaked = 14;            // DWMWA_CLOAKED

// A composing desktop, as far as the stand-in knows its windows: the frame bounds and the cloaked
// state of the windows it was told of; any other question gets E_NOTIMPL, as Wine answers.
struct Compositor {
    static inline std::map<HWND, RECT> frames;
    static inline std::map<HWND, DWORD> cloaked;
    static inline int questions = 0;

    static HRESULT WINAPI Attribute(HWND window, DWORD attribute, PVOID value, DWORD size)
    {
        ++questions;
        if (attribute == ExtendedFrameBounds && frames.count(window) && size == sizeof(RECT)) {
            *static_cast<RECT*>(value) = frames[window];
            return S_OK;
        }
        if (attribute == Cloaked && cloaked.count(window) && size == sizeof(DWORD)) {
            *static_cast<DWORD*>(value) = cloaked[window];
            return S_OK;
        }
        return E_NOTIMPL;
    }
};

UniqueWindow TopWindow(RECT r, DWORD exStyle = WS_EX_TOOLWINDOW, DWORD style = WS_POPUP | WS_VISIBLE)
{
    return UniqueWindow(::CreateWindowExW(exStyle | WS_EX_NOACTIVATE, L"STATIC", L"", style, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr));
}

HWND Child(HWND parent, const wchar_t* className, RECT r, DWORD style = WS_VISIBLE, DWORD exStyle = 0)
{
    return ::CreateWindowExW(exStyle, className, L"", WS_CHILD | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, nullptr, nullptr);
}

class WindowSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Compositor::frames.clear();
        Compositor::cloaked.clear();
        Compositor::questions = 0;
    }
    // As another program's window: the test's own process is not the program's, and no shell runs.
    static constexpr Asker NoProcess{};
};

TEST_F(WindowSnapshotTest, TheRectangleIsTheFrameBoundsWhereTheCompositorGivesThemAndTheWindowRectangleOtherwise)
{
    const UniqueWindow framed = TopWindow({93, 60, 407, 267});
    const UniqueWindow plain = TopWindow({500, 60, 640, 200});
    ASSERT_TRUE(framed && plain);
    // A 7-pixel invisible resize border on the left, right and bottom, as Windows 10 draws it.
    Compositor::frames[framed.get()] = RECT{100, 60, 400, 260};

    const WindowFacts withFrame = FactsOf(framed.get(), &Compositor::Attribute, NoProcess);
    ASSERT_TRUE(withFrame.visible);
    EXPECT_EQ(withFrame.windowRect, (Rect{93, 60, 407, 267}));
    EXPECT_EQ(SeenRect(withFrame), (Rect{100, 60, 400, 260}));

    const WindowFacts fallback = FactsOf(plain.get(), &Compositor::Attribute, NoProcess);
    EXPECT_EQ(fallback.frameBounds, std::nullopt) << "E_NOTIMPL gives no frame bounds";
    EXPECT_EQ(SeenRect(fallback), (Rect{500, 60, 640, 200}));
    const WindowFacts noCompositor = FactsOf(plain.get(), nullptr, NoProcess);
    EXPECT_EQ(SeenRect(noCompositor), (Rect{500, 60, 640, 200}));
    EXPECT_GT(Compositor::questions, 0);

    // The system's own compositor, where there is one: Wine's answers nothing, and the window
    // rectangle stands.
    if (const DwmAttributeFunction system = SystemDwmAttribute()) {
        const WindowFacts real = FactsOf(plain.get(), system, NoProcess);
        RECT expected{};
        ::GetWindowRect(plain.get(), &expected);
        const Rect seen = SeenRect(real);
        EXPECT_GE(seen.left, expected.left);
        EXPECT_LE(seen.right, expected.right);
        EXPECT_FALSE(seen.empty());
    }
}

TEST_F(WindowSnapshotTest, WhatTheSystemTellsOfHiddenMinimisedClickThroughTransparentAndCloakedWindows)
{
    const UniqueWindow shown = TopWindow({10, 10, 60, 60});
    const UniqueWindow hidden = TopWindow({10, 10, 60, 60}, WS_EX_TOOLWINDOW, WS_POPUP);
    const UniqueWindow minimised = TopWindow({10, 10, 60, 60}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ::ShowWindow(minimised.get(), SW_SHOWMINNOACTIVE);
    const UniqueWindow clickThrough = TopWindow({10, 10, 60, 60}, WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    ::SetLayeredWindowAttributes(clickThrough.get(), 0, 128, LWA_ALPHA);
    const UniqueWindow invisibleLayer = TopWindow({10, 10, 60, 60}, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(invisibleLayer.get(), 0, 0, LWA_ALPHA);
    const UniqueWindow faintLayer = TopWindow({10, 10, 60, 60}, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(faintLayer.get(), 0, 40, LWA_ALPHA);
    const UniqueWindow cloaked = TopWindow({10, 10, 60, 60});
    Compositor::cloaked[cloaked.get()] = 2; // DWM_CLOAKED_SHELL: another virtual desktop
    Compositor::cloaked[shown.get()] = 0;

    struct Case {
        const char* what;
        HWND window;
        bool shown;
    };
    const Case cases[] = {
        {"shown", shown.get(), true},
        {"hidden", hidden.get(), false},
        {"minimised", minimised.get(), false},
        {"click-through", clickThrough.get(), false},
        {"layered at opacity 0", invisibleLayer.get(), false},
        {"layered at opacity 40", faintLayer.get(), true},
        {"cloaked", cloaked.get(), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.window) << c.what;
        const WindowFacts facts = FactsOf(c.window, &Compositor::Attribute, NoProcess);
        EXPECT_EQ(ShownInPicture(facts), c.shown) << c.what;
    }
    EXPECT_EQ(FactsOf(invisibleLayer.get(), nullptr, NoProcess).layeredAlpha, std::optional<std::uint8_t>(0));
    EXPECT_EQ(FactsOf(faintLayer.get(), nullptr, NoProcess).layeredAlpha, std::optional<std::uint8_t>(40));
    EXPECT_TRUE(FactsOf(cloaked.get(), &Compositor::Attribute, NoProcess).cloaked);
    EXPECT_FALSE(FactsOf(shown.get(), &Compositor::Attribute, NoProcess).cloaked) << "DWMWA_CLOAKED 0 is shown";
    const WindowFacts own = FactsOf(shown.get(), nullptr, Asker{.ownProcess = ::GetCurrentProcessId()});
    EXPECT_TRUE(own.own);
    EXPECT_TRUE(ShownInPicture(own)) << "the program's own dialog is in the picture, over what it covers";
    const WindowFacts overlay =
        FactsOf(shown.get(), nullptr, Asker{.ownProcess = ::GetCurrentProcessId(), .overlay = shown.get()});
    EXPECT_TRUE(overlay.overlay);
    EXPECT_FALSE(ShownInPicture(overlay)) << "the overlay is not in its own picture";
    EXPECT_FALSE(FactsOf(faintLayer.get(), nullptr, Asker{.overlay = shown.get()}).overlay);
    // The shell's desktop as the system names it: here a window of this process stands in for it.
    const Asker shell{.shellWindow = shown.get(), .shellProcess = ::GetCurrentProcessId()};
    EXPECT_TRUE(FactsOf(shown.get(), nullptr, shell).desktop);
    EXPECT_FALSE(FactsOf(faintLayer.get(), nullptr, shell).desktop) << "another window of the shell's process";
    if (const HWND desktop = ::GetShellWindow()) {
        EXPECT_FALSE(ShownInPicture(FactsOf(desktop, nullptr, CurrentAsker()))) << "the system's shell window";
    }
}

TEST_F(WindowSnapshotTest, TopLevelWindowsComeTopmostFirstAndTheProgramsOwnAreNeverMarked)
{
    const UniqueWindow below = TopWindow({200, 200, 300, 300});
    const UniqueWindow above = TopWindow({250, 250, 350, 350}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ASSERT_TRUE(below && above);
    const std::vector<WindowFacts> windows = TopLevelWindows(nullptr, nullptr);
    std::vector<HWND> order;
    for (const WindowFacts& w : windows)
        if (w.id == reinterpret_cast<WindowId>(below.get()) || w.id == reinterpret_cast<WindowId>(above.get()))
            order.push_back(reinterpret_cast<HWND>(w.id));
    EXPECT_EQ(order, (std::vector<HWND>{above.get(), below.get()}));

    // The test's own windows are the program's: in the picture, never marked, hiding what they
    // cover; the overlay is not in the picture at all.
    WindowSnapshot snapshot(nullptr);
    snapshot.Take(Rect{0, 0, 1000, 1000}, above.get());
    std::vector<SnapTarget> own;
    for (const SnapTarget& target : snapshot.Targets())
        if (target.id == reinterpret_cast<WindowId>(below.get()) || target.id == reinterpret_cast<WindowId>(above.get()))
            own.push_back(target);
    EXPECT_EQ(own, (std::vector<SnapTarget>{{reinterpret_cast<WindowId>(below.get()), Rect{200, 200, 300, 300}, false}}));
    EXPECT_EQ(TopmostTargetAt(snapshot.Targets(), Point{220, 220}), std::nullopt);
}

TEST_F(WindowSnapshotTest, TheChildUnderAPointIsTheVisibleOneThatTakesClicksInPictureCoordinates)
{
    const UniqueWindow dialog = TopWindow({300, 200, 700, 500}, WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(dialog);
    const HWND button = Child(dialog.get(), L"BUTTON", {20, 20, 120, 50});
    const HWND hiddenButton = Child(dialog.get(), L"BUTTON", {20, 80, 120, 110}, 0);
    const HWND clickThrough = Child(dialog.get(), L"STATIC", {20, 140, 120, 170}, WS_VISIBLE, WS_EX_TRANSPARENT);
    const HWND panel = Child(dialog.get(), L"STATIC", {200, 20, 390, 290});
    const HWND inner = Child(panel, L"BUTTON", {10, 10, 60, 40});
    ASSERT_TRUE(button && hiddenButton && clickThrough && panel && inner);

    WindowSnapshot snapshot(nullptr);
    // Every monitor, one left of the primary: the picture's 0, 0 is at -1024, 0.
    snapshot.Take(Rect{-1024, 0, 1280, 800}, nullptr);
    const WindowId parent = reinterpret_cast<WindowId>(dialog.get());
    const auto at = [](int screenX, int screenY) { return Point{screenX + 1024, screenY}; };
    struct Case {
        const char* what;
        Point point;
        HWND child;
        Rect rect;
    };
    const Case cases[] = {
        {"the button", at(330, 230), button, Rect{1344, 220, 1444, 250}},
        {"the button's last pixel", at(419, 249), button, Rect{1344, 220, 1444, 250}},
        {"a hidden button", at(330, 290), nullptr, {}},
        {"a click-through static", at(330, 350), nullptr, {}},
        {"the panel", at(550, 400), panel, Rect{1524, 220, 1714, 490}},
        {"the panel over its own child", at(515, 235), panel, Rect{1524, 220, 1714, 490}},
        {"the dialog itself", at(310, 480), nullptr, {}},
    };
    for (const Case& c : cases) {
        const std::optional<SnapTarget> found = snapshot.ChildAt(parent, c.point);
        if (!c.child) {
            EXPECT_EQ(found, std::nullopt) << c.what;
            continue;
        }
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(found->id, reinterpret_cast<WindowId>(c.child)) << c.what;
        EXPECT_EQ(found->rect, c.rect) << c.what;
    }
    // Further down: the panel's own child.
    const std::optional<SnapTarget> nested = snapshot.ChildAt(reinterpret_cast<WindowId>(panel), at(515, 235));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->id, reinterpret_cast<WindowId>(inner));
    EXPECT_EQ(nested->rect, (Rect{1534, 230, 1584, 260}));
    // The dialog moved by its program after the record: the picture still shows it, and the
    // button, where they were.
    ASSERT_TRUE(::SetWindowPos(dialog.get(), nullptr, 420, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    const std::optional<SnapTarget> stayed = snapshot.ChildAt(parent, at(330, 230));
    ASSERT_TRUE(stayed) << "the button where the picture shows it";
    EXPECT_EQ(stayed->id, reinterpret_cast<WindowId>(button));
    EXPECT_EQ(stayed->rect, (Rect{1344, 220, 1444, 250}));
    // A child runs out of its parent's client area, under its border and caption, where it is never
    // drawn: it gives the part inside the client area alone.
    const UniqueWindow framed = TopWindow({300, 520, 500, 700}, WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ASSERT_TRUE(framed);
    const HWND spilling = Child(framed.get(), L"BUTTON", {-10, -10, 400, 300});
    ASSERT_TRUE(spilling);
    RECT client{};
    ::GetClientRect(framed.get(), &client);
    ::MapWindowPoints(framed.get(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    ASSERT_GT(client.top, 520) << "the caption is above the client area";
    const std::optional<SnapTarget> cut = snapshot.ChildAt(reinterpret_cast<WindowId>(framed.get()), at(400, 650));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->id, reinterpret_cast<WindowId>(spilling));
    EXPECT_EQ(cut->rect, (Rect{client.left + 1024, client.top, client.right + 1024, client.bottom}));
    // A window closed since the showing has no children to give.
    HWND closed = nullptr;
    {
        const UniqueWindow gone = TopWindow({300, 200, 700, 500});
        closed = gone.get();
        ASSERT_TRUE(Child(closed, L"BUTTON", {20, 20, 120, 50}));
        ASSERT_TRUE(snapshot.ChildAt(reinterpret_cast<WindowId>(closed), at(330, 230))) << "the child was there";
    }
    EXPECT_EQ(snapshot.ChildAt(reinterpret_cast<WindowId>(closed), at(330, 230)), std::nullopt);
}

TEST_F(WindowSnapshotTest, TheDragThresholdIsTheSystems)
{
    const DragThreshold threshold = WindowSnapshot(nullptr).Threshold();
    EXPECT_EQ(threshold.x, ::GetSystemMetrics(SM_CXDRAG));
    EXPECT_EQ(threshold.y, ::GetSystemMetrics(SM_CYDRAG));
    EXPECT_GT(threshold.x, 0);
}

// The mark drawn on a real bitmap: exactly its band inverted, and gone again when drawn twice.
TEST(MarkPainting, TheMarkInvertsItsBandOnceAndASecondDrawingRestoresThePicture)
{
    constexpr int Side = 64;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{.biSize = sizeof(BITMAPINFOHEADER), .biWidth = Side, .biHeight = -Side,
                                      .biPlanes = 1, .biBitCount = 32, .biCompression = BI_RGB};
    void* bits = nullptr;
    const UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap && dc);
    const HGDIOBJ previous = ::SelectObject(dc.get(), bitmap.get());
    auto* pixels = static_cast<uint32_t*>(bits);
    const auto pattern = [](int x, int y) { return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF); };
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            pixels[y * Side + x] = pattern(x, y);

    const Rect mark{10, 12, 50, 40};
    std::vector<RECT> changed;
    InvertMark(dc.get(), mark, [&](const RECT& r) { changed.push_back(r); });
    ::GdiFlush();
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 12 && y < 40;
            const bool band = inside && (x < 13 || x >= 47 || y < 15 || y >= 37);
            const uint32_t expected = band ? ~pattern(x, y) & 0xFFFFFF : pattern(x, y);
            ASSERT_EQ(pixels[y * Side + x] & 0xFFFFFF, expected) << x << "," << y;
        }
    EXPECT_EQ(changed.size(), 4u) << "only the band is repainted";
    InvertMark(dc.get(), mark, [](const RECT&) {});
    ::GdiFlush();
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            ASSERT_EQ(pixels[y * Side + x] & 0xFFFFFF, pattern(x, y)) << x << "," << y;
    ::SelectObject(dc.get(), previous);
}

} // namespace
} // namespace snaprill::win

namespace snaprill::win {
namespace {

// Waits, pumping the thread's messages, for a WM_TIMER of `window`; its id, or 0 when none came
// within the time (a generous bound: the timer asked for fires after 10 ms).
UINT_PTR NextTimer(HWND window, DWORD milliseconds = 2000)
{
    const ULONGLONG deadline = ::GetTickCount64() + milliseconds;
    while (::GetTickCount64() < deadline) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER && message.hwnd == window)
                return message.wParam;
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return 0;
}

TEST(ShowingWindows, TheWindowsAreRecordedAfterAPaintOrAtAPressBeforeItAndOnlyWhileTheOverlayShows)
{
    const UniqueWindow overlay(::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
                                                 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(overlay);
    ShowingWindows windows(nullptr);

    windows.Showing(overlay.get(), std::nullopt);
    EXPECT_EQ(windows.Source(), nullptr) << "snapping off";
    windows.Painted();
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u) << "snapping off arms nothing";

    windows.Showing(overlay.get(), Rect{0, 0, 1280, 800});
    ASSERT_NE(windows.Source(), nullptr);
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u) << "nothing is recorded before the first paint";
    windows.Painted();
    const UINT_PTR timer = NextTimer(overlay.get());
    ASSERT_NE(timer, 0u) << "the paint arms the timer";
    EXPECT_FALSE(windows.TimerFired(timer + 1)) << "another timer is not this one";
    EXPECT_TRUE(windows.TimerFired(timer));
    EXPECT_FALSE(windows.TimerFired(timer)) << "recorded once a showing";
    windows.Painted();
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u) << "later paints arm nothing";

    // A press before the timer: recorded at once, and the timer armed by the paint is gone.
    windows.Showing(overlay.get(), Rect{0, 0, 1280, 800});
    windows.Painted();
    EXPECT_TRUE(windows.RecordNow());
    EXPECT_FALSE(windows.RecordNow()) << "recorded once a showing";
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u) << "the timer still fired after the record";
    // Before the first paint as well (input goes ahead of the paint).
    windows.Showing(overlay.get(), Rect{0, 0, 1280, 800});
    EXPECT_TRUE(windows.RecordNow());
    windows.Painted();
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u) << "a paint after the record armed the timer";

    // Hidden before the timer fired: nothing is recorded, and the timer is gone.
    windows.Showing(overlay.get(), Rect{0, 0, 1280, 800});
    windows.Painted();
    windows.Hidden();
    EXPECT_EQ(NextTimer(overlay.get(), 300), 0u);
    EXPECT_TRUE(windows.Source()->Targets().empty());
}

} // namespace
} // namespace snaprill::win
