#pragma once
// The DPI a window is shown at, and the metrics that depend on it. Per-monitor DPI comes from
// functions that Windows 7 lacks (GetDpiForWindow, GetDpiForMonitor, GetSystemMetricsForDpi,
// AdjustWindowRectExForDpi); they are looked up at run time so that the program still starts there,
// and the system DPI stands in where they are missing. Nothing here caches a DPI: each answer is
// asked of the system when it is needed.
#include <windows.h>

namespace snaprill::win {

// The messages of a DPI change (winuser.h declares them only for newer Windows versions).
constexpr UINT DpiChangedMessage = 0x02E0;       // WM_DPICHANGED: wParam the new DPI, lParam the suggested RECT*
constexpr UINT GetDpiScaledSizeMessage = 0x02E4; // WM_GETDPISCALEDSIZE: wParam the new DPI, lParam SIZE*

// The screen's LOGPIXELSY: the one DPI of systems without per-monitor DPI.
int SystemDpi() noexcept;
// The DPI of the monitor that holds the point (the nearest one when none does).
int DpiForPoint(POINT point) noexcept;
// The DPI of the primary monitor (whose top-left corner is 0, 0), where the notification area is.
int PrimaryMonitorDpi() noexcept;
// The DPI the window is shown at: its own (GetDpiForWindow), else its monitor's, else the system's.
int DpiForWindow(HWND window) noexcept;

// SM_CXSMICON for that DPI: the size of a window's caption icon and of a notification-area icon.
int SmallIconSize(int dpi) noexcept;

// SM_CXCURSOR for that DPI: the side of the pointer's image.
int PointerImageSize(int dpi) noexcept;

// The window size for a client area of that size at that DPI, frame and caption included.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) noexcept;

} // namespace snaprill::win
