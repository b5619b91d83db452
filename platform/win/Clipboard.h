#pragma once
#include "platform/win/ClipboardPngOwner.h"
#include "platform/win/ScreenGrab.h"

namespace snaprill::win {

// Empties the clipboard and puts the bitmap as CF_BITMAP and its palette, when it has one and the
// system takes it, as CF_PALETTE. The clipboard takes over what it accepts; the rest stays with
// `bitmap`, which releases it. Opened with `owner` as the clipboard owner, waiting up to half a
// second for another program that holds it: "Cannot open clipboard" when it holds on longer.
void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner);

// The same with the owner's window, and the PNG announced beside the bitmap and palette, made by
// the owner when a program asks for it from the copy handed over afterwards (KeepFrom).
void CopyToClipboard(GrabbedBitmap&& bitmap, ClipboardPngOwner& owner);

} // namespace snaprill::win
