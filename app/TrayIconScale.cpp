#include "app/TrayIconScale.h"

namespace snaprill {

void TrayIconScale::Load()
{
    loadedDpi_ = port_.PrimaryMonitorDpi();
    port_.SetTrayIconImage(loadedDpi_);
}

void TrayIconScale::DisplaySettingsChanged()
{
    // Both messages come for much else (a wallpaper, a resolution): the image stays unless the
    // notification area's DPI is new.
    if (port_.PrimaryMonitorDpi() != loadedDpi_)
        Load();
}

} // namespace snaprill
