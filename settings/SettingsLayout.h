#pragma once
// The names the settings live under. They are a file format and a registry contract: changing any
// of them loses every user's stored hotkey or autostart entry.
#include <cstddef>

namespace snaprill {

// The settings file beside the executable and its keys.
inline constexpr wchar_t SettingsFileName[] = L"Setting.ini";
inline constexpr wchar_t HotKeySection[] = L"HotKey";
inline constexpr wchar_t CaptureModeKey[] = L"CaptureMode";
// A rule of reading only: every reader passes it, nobody writes it.
inline constexpr wchar_t DefaultCaptureHotKey[] = L"F8";
// Which monitors a capture freezes: "All" (in any letter case) every one, anything else the primary
// screen alone. The writer stores exactly these two texts.
inline constexpr wchar_t CaptureSection[] = L"Capture";
inline constexpr wchar_t MonitorsKey[] = L"Monitors";
inline constexpr wchar_t AllMonitorsValue[] = L"All";
inline constexpr wchar_t PrimaryMonitorValue[] = L"Primary";
// Whether the overlay shows the magnifier and the frame's size: "On" (in any letter case) shows
// them, anything else does not. The writer stores exactly "On" or "Off".
inline constexpr wchar_t MagnifierKey[] = L"Magnifier";
inline constexpr wchar_t MagnifierOnValue[] = L"On";
inline constexpr wchar_t MagnifierOffValue[] = L"Off";
// Whether a click on the overlay snaps to the window under the pointer: "On" (in any letter case)
// snaps, anything else does not. The writer stores exactly "On" or "Off".
inline constexpr wchar_t SnapToWindowsKey[] = L"SnapToWindows";
inline constexpr wchar_t SnapToWindowsOnValue[] = L"On";
inline constexpr wchar_t SnapToWindowsOffValue[] = L"Off";
// A read returns at most this many characters, the terminating zero included.
inline constexpr std::size_t ProfileReadCapacity = 2048;

// The autostart entry: a value under the machine-wide Run key (HKEY_LOCAL_MACHINE).
inline constexpr wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t AutostartValueName[] = L"Snaprill";

} // namespace snaprill
