#include "platform/win/Icons.h"

#include "platform/win/Dpi.h"

namespace snaprill::win {

UniqueIcon LoadProgramIcon(int resourceId, int size) noexcept
{
    return UniqueIcon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId),
                                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

UniqueIcon LoadSmallProgramIcon(int resourceId, int dpi) noexcept
{
    return LoadProgramIcon(resourceId, SmallIconSize(dpi));
}

} // namespace snaprill::win
