#include "platform/win/DesktopComposition.h"

#include "platform/win/SystemLibrary.h"

#include <windows.h>

namespace snaprill::win {

bool DesktopComposed() noexcept
{
    // Asked at each grab, since composition can be switched off and on while the program runs on
    // Windows 7; the library is looked up once and stays loaded.
    using CompositionFunction = HRESULT(WINAPI*)(BOOL*);
    static const auto isCompositionEnabled =
        LibraryFunction<CompositionFunction>(LoadSystemLibrary(L"dwmapi.dll"), "DwmIsCompositionEnabled");
    BOOL enabled = FALSE;
    return isCompositionEnabled && SUCCEEDED(isCompositionEnabled(&enabled)) && enabled;
}

} // namespace snaprill::win
