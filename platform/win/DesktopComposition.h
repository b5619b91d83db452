#pragma once
// Whether the desktop is composed (the Desktop Window Manager draws every window into one picture):
// Windows 7 with Aero, and always since Windows 8.
namespace snaprill::win {

// DwmIsCompositionEnabled, from dwmapi.dll in the system folder; false where the library or the
// answer is missing, which is the uncomposed desktop's answer too.
bool DesktopComposed() noexcept;

// DesktopComposed, or a test's stand-in for a composed desktop that Wine never has.
using CompositionQuery = bool (*)() noexcept;

} // namespace snaprill::win
