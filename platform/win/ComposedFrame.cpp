#include "platform/win/ComposedFrame.h"

#include "platform/win/SystemLibrary.h"

namespace snaprill::win {

void WaitForComposedFrame() noexcept
{
    // Loaded when first needed, not at start: only a capture from the open tray menu waits.
    using FlushFunction = HRESULT(WINAPI*)();
    static const auto flush = LibraryFunction<FlushFunction>(LoadSystemLibrary(L"dwmapi.dll"), "DwmFlush");
    if (flush)
        flush(); // fails at once, harmlessly, where composition is off
}

} // namespace snaprill::win
