#pragma once
#include "platform/win/ClipboardPngOwner.h"
#include "platform/win/ScreenGrab.h"

namespace snaprill::win {

// Empties the clipboard and puts the bitmap as CF_BITMAP and its palette, when it has one and the
// system takes it, as CF_PALETTE. The clipboard takes over what it accepts; the rest stays with
// `bitmap`, which releases it. Opened with `owner` as the clipboard owner, waiting up to half a
// second for another program that holds it: "Cannot open clipboard" when it holds on longer.
void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner);

// The same with the owner's window, and the PNG announced beside them, made by the owner from a
// copy of the bitmap's pixels when a program asks for it. Pixels that cannot be copied (no memory
// for a very large capture) leave the capture as the bitmap alone, told to the debug output.
void CopyToClipboard(GrabbedBitmap&& bitmap, ClipboardPngOwner& owner);

} // namespace snaprill::win
