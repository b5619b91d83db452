#pragma once
// The overlay's options as the "General" page shows them: one checkbox a row below "Run on Windows
// startup", in this order. A new option is one more row here; the dialog makes, lays out, loads
// and stores every row alike.
#include "settings/CaptureOption.h"

#include <array>

namespace snaprill {

struct OptionBox {
    const wchar_t* text;
    CaptureOption option;
};

inline constexpr std::array OptionBoxes{
    OptionBox{L"Capture every monitor", MonitorsOption},
    OptionBox{L"Show magnifier and size", MagnifierOption},
    OptionBox{L"Snap to windows", SnapToWindowsOption},
};

} // namespace snaprill
