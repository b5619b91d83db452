#pragma once
#include "platform/ScreenGrab.h"

namespace snaprill::win {

// Empties the clipboard and puts the bitmap as CF_BITMAP and its palette, when it has one, as
// CF_PALETTE. The clipboard takes over both handles; on failure they stay with `bitmap`, which
// releases them. Opened once, with `owner` as the clipboard owner: "Cannot open clipboard" when
// another program holds it.
void CopyToClipboard(GrabbedBitmap&& bitmap, HWND owner);

} // namespace snaprill::win
