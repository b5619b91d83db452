#pragma once
// The tray icon's image is loaded for the DPI of the primary monitor, where the notification area
// is. The overlay may cover other monitors and be told of their DPI (WM_DPICHANGED): that says
// nothing about the notification area, and reloading the image then would cost a call to the
// shell on the way to the grab. A change of the primary monitor's scale comes with
// WM_SETTINGCHANGE or WM_DISPLAYCHANGE; only then is the DPI looked at again.
namespace snaprill {

class TrayIconScalePort {
public:
    virtual ~TrayIconScalePort() = default;
    virtual int PrimaryMonitorDpi() = 0;
    // Loads the program's small icon for that DPI and gives it to the tray icon.
    virtual void SetTrayIconImage(int dpi) = 0;
};

class TrayIconScale {
public:
    // The port must outlive the object.
    explicit TrayIconScale(TrayIconScalePort& port) : port_(port) {}

    // Loads the image for the primary monitor's DPI now.
    void Load();
    // The display or a system setting changed: the image is loaded again when the primary
    // monitor's DPI is no longer the one it was loaded for.
    void DisplaySettingsChanged();
    // The DPI the image was loaded for; 0 before Load.
    int LoadedDpi() const { return loadedDpi_; }

private:
    TrayIconScalePort& port_;
    int loadedDpi_ = 0;
};

} // namespace snaprill
