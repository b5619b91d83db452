#pragma once
#include "platform/win/ScreenGrab.h"

namespace snaprill::win {

// Empties the clipboard and puts the bitmap as CF_BITMAP and its palette, when it has one and the
// system takes it, as CF_PALETTE. The clipboard takes over what it accepts; the rest stays with
// `bitmap`, which releases it. Opened once, with `owner` as the clipboard owner: "Cannot open clipboard" when
// another program holds it.
void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner);

} // namespace snaprill::win
