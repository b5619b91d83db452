#pragma once
// The common controls (comctl32) are loaded when the first dialog is built, not at start-up: a
// resident tool that may never open a dialog should not pay for loading them. The manifest's
// dependency on version 6 makes the loader pick that version whenever it is loaded.
#include <windows.h>
#include <commctrl.h>

namespace snaprill::win {

// Loads comctl32 (once; it stays for the process's life) and registers the classes the dialogs
// use. Throws the system's error text if the library cannot be loaded.
void LoadCommonControls();

// comctl32's subclassing calls; the library must have been loaded.
BOOL SetControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) noexcept;
BOOL RemoveControlSubclass(HWND control, SUBCLASSPROC procedure, UINT_PTR id) noexcept;
LRESULT DefControlSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

} // namespace snaprill::win
