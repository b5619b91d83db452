#pragma once
// The one way the program loads its icons: one image of the group in the executable, at the size
// the DPI in use asks for.
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

// The image of that size (pixels square) from the executable's icon group `resourceId`; when the
// group has no image of that size, the system scales the nearest one. Empty when there is none.
UniqueIcon LoadProgramIcon(int resourceId, int size) noexcept;

// The caption and notification-area size for that DPI (SM_CXSMICON at that DPI).
UniqueIcon LoadSmallProgramIcon(int resourceId, int dpi) noexcept;

} // namespace snaprill::win
