#pragma once
// Where the desktop is composed (Windows 7 with Aero, and always since Windows 8), the screen a
// grab reads changes only with the next composed frame: a window just hidden, such as a closed
// menu, would still be in a grab made at once.
namespace snaprill::win {

// Waits for the next composed frame (DwmFlush, from dwmapi.dll in the system folder); returns at
// once where the desktop is not composed or the library is missing.
void WaitForComposedFrame() noexcept;

} // namespace snaprill::win
