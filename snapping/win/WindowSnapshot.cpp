#include "snapping/win/WindowSnapshot.h"

#include "platform/ErrorBoundary.h"
#include "platform/win/SystemLibrary.h"

#include <string_view>

namespace snaprill::win {
namespace {

// The attributes of dwmapi.h, which the MinGW headers of every version do not all carry.
constexpr DWORD ExtendedFrameBoundsAttribute = 9; // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD CloakedAttribute = 14;            // DWMWA_CLOAKED

Rect RectOf(const RECT& r)
{
    return Rect{r.left, r.top, r.right, r.bottom};
}

HWND HandleOf(WindowId id)
{
    return reinterpret_cast<HWND>(id);
}

WindowId IdOf(HWND window)
{
    return reinterpret_cast<WindowId>(window);
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) noexcept
{
    // A failure (no memory) ends the enumeration with what it has.
    return Guarded(FALSE, [&] {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    });
}

// A child the mark can go down to: shown, and not one that lets the clicks through.
bool MarkableChild(HWND parent, HWND child)
{
    return child && child != parent && ::IsWindowVisible(child) &&
           (::GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0;
}

} // namespace

DwmAttributeFunction SystemDwmAttribute() noexcept
{
    // Loaded once, from the system folder only (it is no KnownDLL).
    static const auto function =
        LibraryFunction<DwmAttributeFunction>(LoadSystemLibrary(L"dwmapi.dll"), "DwmGetWindowAttribute");
    return function;
}

Asker CurrentAsker(HWND overlay) noexcept
{
    Asker asker{.ownProcess = ::GetCurrentProcessId(), .shellWindow = ::GetShellWindow(), .overlay = overlay};
    if (asker.shellWindow)
        ::GetWindowThreadProcessId(asker.shellWindow, &asker.shellProcess);
    return asker;
}

WindowFacts FactsOf(HWND window, DwmAttributeFunction dwm, const Asker& asker)
{
    WindowFacts facts;
    facts.id = IdOf(window);
    // One question for the styles and the rectangle: each is a trip to the window server under
    // some systems, and a showing asks it of every top-level window. For a top-level window
    // WS_VISIBLE is IsWindowVisible, WS_MINIMIZE IsIconic.
    WINDOWINFO info{.cbSize = sizeof(WINDOWINFO)};
    if (!::GetWindowInfo(window, &info))
        return facts; // gone meanwhile: not visible
    facts.visible = (info.dwStyle & WS_VISIBLE) != 0;
    if (!facts.visible)
        return facts; // nothing else matters, and most top-level windows are hidden ones
    facts.minimised = (info.dwStyle & WS_MINIMIZE) != 0;
    facts.clickThrough = (info.dwExStyle & WS_EX_TRANSPARENT) != 0;
    facts.windowRect = RectOf(info.rcWindow);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    facts.own = process == asker.ownProcess;
    facts.overlay = asker.overlay && window == asker.overlay;
    if (asker.shellWindow && process == asker.shellProcess) {
        wchar_t className[16]{};
        facts.desktop = window == asker.shellWindow ||
                        (::GetClassNameW(window, className, 16) && std::wstring_view(className) == L"WorkerW");
    }
    if (info.dwExStyle & WS_EX_LAYERED) {
        BYTE alpha = 255;
        DWORD flags = 0;
        // Only SetLayeredWindowAttributes tells a constant opacity; a window drawn by
        // UpdateLayeredWindow answers nothing and counts as shown.
        if (::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
            facts.layeredAlpha = alpha;
    }
    if (dwm && !facts.minimised && !facts.overlay && !facts.desktop) {
        DWORD cloaked = 0;
        facts.cloaked = SUCCEEDED(dwm(window, CloakedAttribute, &cloaked, sizeof cloaked)) && cloaked != 0;
        RECT frame{};
        if (SUCCEEDED(dwm(window, ExtendedFrameBoundsAttribute, &frame, sizeof frame)))
            facts.frameBounds = RectOf(frame);
    }
    return facts;
}

std::vector<WindowFacts> TopLevelWindows(DwmAttributeFunction dwm, HWND overlay)
{
    // The handles first, then their facts: nothing is asked of a window inside the enumeration.
    std::vector<HWND> handles;
    handles.reserve(256);
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&handles));
    const Asker asker = CurrentAsker(overlay);
    std::vector<WindowFacts> windows;
    windows.reserve(handles.size());
    for (HWND window : handles)
        windows.push_back(FactsOf(window, dwm, asker));
    return windows;
}

void WindowSnapshot::Take(const Rect& area, HWND overlay)
{
    area_ = area;
    const std::vector<WindowFacts> windows = TopLevelWindows(dwm_, overlay);
    targets_ = SnapTargets(windows, area);
    placed_.clear();
    for (const WindowFacts& window : windows)
        if (ShownInPicture(window))
            placed_.push_back(Placed{window.id, Point{window.windowRect.left, window.windowRect.top}});
}

void WindowSnapshot::Clear() noexcept
{
    targets_.clear();
    targets_.shrink_to_fit();
    placed_.clear();
    placed_.shrink_to_fit();
}

Point WindowSnapshot::MovedSinceRecord(HWND topLevel) const
{
    RECT now{};
    for (const Placed& placed : placed_)
        if (placed.id == IdOf(topLevel) && ::GetWindowRect(topLevel, &now))
            return Point{now.left - placed.topLeft.x, now.top - placed.topLeft.y};
    return Point{};
}

std::optional<SnapTarget> WindowSnapshot::ChildAt(WindowId parentId, Point at) const
{
    const HWND parent = HandleOf(parentId);
    if (!::IsWindow(parent))
        return std::nullopt;
    // The picture shows the window, and its children with it, where it was at the record: a window
    // that its program has moved since is asked at the moved point, and its child is given back
    // where the picture shows it.
    const Point moved = MovedSinceRecord(::GetAncestor(parent, GA_ROOT));
    const Point origin{area_.left + moved.x, area_.top + moved.y};
    POINT client{at.x + origin.x, at.y + origin.y};
    if (!::ScreenToClient(parent, &client))
        return std::nullopt;
    HWND child = ::RealChildWindowFromPoint(parent, client);
    if (!MarkableChild(parent, child))
        child = ::ChildWindowFromPointEx(parent, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!MarkableChild(parent, child))
        return std::nullopt;
    RECT rect{};
    RECT parentClient{};
    if (!::GetWindowRect(child, &rect) || !::GetClientRect(parent, &parentClient))
        return std::nullopt;
    // A child is drawn only within its parent's client area, never over the parent's border,
    // caption or scroll bars.
    ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&parentClient), 2);
    const Rect shown = ClampedTo(RectOf(rect), RectOf(parentClient));
    return SnapTarget{IdOf(child), Rect{shown.left - origin.x, shown.top - origin.y, shown.right - origin.x,
                                        shown.bottom - origin.y}};
}

DragThreshold WindowSnapshot::Threshold() const
{
    return DragThreshold{::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG)};
}

} // namespace snaprill::win
