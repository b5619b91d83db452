#include "platform/win/Dpi.h"

#include "common/Dpi.h"
#include "platform/win/Handles.h"
#include "platform/win/SystemLibrary.h"

namespace snaprill::win {
namespace {

// The user32 functions of Windows 10 (1607), nullptr before it. user32 is always loaded.
template <typename Function>
Function User32Function(const char* name) noexcept
{
    return LibraryFunction<Function>(::GetModuleHandleW(L"user32.dll"), name);
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// shcore.dll's GetDpiForMonitor (Windows 8.1). Loaded from the system folder only, once, and kept
// for the life of the process; on Windows 7 there is no such library and the lookup gives nullptr.
GetDpiForMonitorFunction GetDpiForMonitorOrNull() noexcept
{
    static const GetDpiForMonitorFunction function = []() -> GetDpiForMonitorFunction {
        return LibraryFunction<GetDpiForMonitorFunction>(LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    }();
    return function;
}

constexpr int MonitorEffectiveDpi = 0; // MDT_EFFECTIVE_DPI

int DpiForMonitor(HMONITOR monitor) noexcept
{
    UINT x = 0;
    UINT y = 0;
    if (const auto getDpiForMonitor = GetDpiForMonitorOrNull();
        monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, MonitorEffectiveDpi, &x, &y)) && y > 0)
        return static_cast<int>(y);
    return SystemDpi();
}

} // namespace

int SystemDpi() noexcept
{
    WindowDc screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : BaseDpi;
}

int DpiForPoint(POINT point) noexcept
{
    return DpiForMonitor(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

int PrimaryMonitorDpi() noexcept
{
    return DpiForPoint(POINT{0, 0});
}

int DpiForWindow(HWND window) noexcept
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window); dpi > 0)
            return static_cast<int>(dpi);
    return DpiForMonitor(window ? ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST) : nullptr);
}

int SmallIconSize(int dpi) noexcept
{
    static const auto getSystemMetricsForDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi)
        if (const int size = getSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi)); size > 0)
            return size;
    // The metric is the system DPI's; another monitor's DPI scales it.
    return ::MulDiv(::GetSystemMetrics(SM_CXSMICON), dpi, SystemDpi());
}

int PointerImageSize(int dpi) noexcept
{
    static const auto getSystemMetricsForDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (getSystemMetricsForDpi)
        if (const int size = getSystemMetricsForDpi(SM_CXCURSOR, static_cast<UINT>(dpi)); size > 0)
            return size;
    return ::MulDiv(::GetSystemMetrics(SM_CXCURSOR), dpi, SystemDpi());
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) noexcept
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

} // namespace snaprill::win
