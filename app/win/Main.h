#pragma once
// The main window: hidden owner of the program's state for the whole run, and the capture overlay
// whenever it is shown.
#include "app/CaptureArea.h"
#include "app/CaptureHotKey.h"
#include "app/CaptureTrigger.h"
#include "app/MenuOffScreen.h"
#include "app/TrayIconScale.h"
#include "app/OverlaySelection.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/Dpi.h"
#include "platform/win/Form.h"
#include "platform/win/PictureControl.h"
#include "platform/win/SessionNotifications.h"
#include "settings/IniFile.h"
#include "settings/win/Win32ProfileService.h"
#include "tray/win/PopupMenu.h"
#include "tray/win/TrayShell.h"

#include <memory>
#include <optional>
#include <vector>

namespace snaprill::win {

// RegisterHotKey, or a test's stand-in that sees what the program asks for.
using RegisterHotKeyFunction = BOOL(WINAPI*)(HWND window, int id, UINT modifiers, UINT virtualKey);
// The primary monitor's DPI, or a test's stand-in that plays a change of its scale.
using PrimaryDpiFunction = int (*)() noexcept;

class TFrmMain final : public Form,
                       private OverlayPort,
                       private HotKeyService,
                       private CaptureTriggerPort,
                       private TrayIconScalePort {
public:
    // `blit` copies the pixels of every grab; BitBlt unless a test makes the copy fail.
    explicit TFrmMain(BlitFunction blit = &::BitBlt, RegisterHotKeyFunction registerHotKey = &::RegisterHotKey,
                      PrimaryDpiFunction primaryDpi = &snaprill::win::PrimaryMonitorDpi);
    ~TFrmMain() override;

    // Creates the window hidden, with its components, and runs FormCreate.
    void Create();

    TIniFile& IniFile() { return *IniFile_; }
    // The capture hotkey's registration on this window, for the settings dialog.
    HotKeyService& HotKeys() { return *this; }
    // The image the tray icon shows now (the component's own copy); for the tests.
    HICON TrayIconImage() const { return TrayIcon ? TrayIcon->Icon() : nullptr; }

    // Menu commands.
    void PISettingClick();
    // The settings dialog on its "Hot keys" page, as a click on the start's balloon opens it.
    void OpenHotKeySettings();
    void PIAboutClick();
    void PICloseClick();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void FormShow() override;
    bool NeedsTaskbarEntry() const override { return false; }
    // Without its grab the overlay would show a picture it does not have: the failure is reported
    // and the overlay stays hidden.
    bool ShowsAfterFailedFormShow() const override { return false; }

private:
    void FormCreate();
    void FormDestroy();
    void FormKeyDown(WORD key, LPARAM flags);
    void WMHotKey(WPARAM id);
    void WMActivate(WPARAM state, LPARAM other);

    void ImgMouseDown(MouseButton button, Point at) { Selection.MouseDown(button, at); }
    void ImgMouseMove(Point at) { Selection.MouseMove(at); }
    void ImgMouseUp(MouseButton button, Point at) { Selection.MouseUp(button, at); }
    void ImgCaptureLost() { Selection.CaptureLost(); }

    // The system's measures of the desktop now, in physical pixels.
    static ScreenMetrics CurrentScreenMetrics();
    GrabbedBitmap GrabFullScreen(const Rect& area);

    // OverlayPort
    void InvertFrame(Point start, Point end) override;
    void RepaintNow() override { Img.RepaintNow(); }
    Rect PictureBounds() const override;
    void CopyRectToClipboard(const Rect& rect) override;
    void SetPointerSlot(int slot) override;
    void HideOverlay() override;
    std::optional<Point> PointerPosition() const override { return Img.PointerPosition(); }
    bool MovePointerTo(Point at) override { return Img.MovePointerTo(at); }
    bool MouseButtonDown() const override { return Img.ButtonHeld(); }

    // CaptureTriggerPort
    bool MenuOpen() override;
    void CloseMenu() override;
    void StartMenuWatch() override;
    void StopMenuWatch() override;
    void WaitForScreenUpdate() override;
    bool OverlayVisible() override { return Visible(); }
    void BringOverlayToFront() override { BringToFront(); }
    bool PrepareOverlay() override { return PrepareToShow(); }
    bool TakeForeground() override { return ::SetForegroundWindow(Handle()) != FALSE; }
    void RevealOverlay() override;
    void DiscardOverlay() override;
    void TellHotKeyDidNothing() override;

    // HotKeyService, on this window's handle
    bool Register(int id, uint16_t modifiers, uint16_t virtualKey) override;
    void Unregister(int id) override;

    // TrayIconScalePort
    int PrimaryMonitorDpi() override { return primaryDpi_(); }
    void SetTrayIconImage(int dpi) override;

    void CreateTrayIcon();
    void RunSettingsDialog(std::size_t page);

    BlitFunction blit_;
    RegisterHotKeyFunction registerHotKey_;
    PrimaryDpiFunction primaryDpi_;
    PictureControl Img;
    // The menu outlives the icon that shows it.
    TPopupMenu PMenu;
    std::unique_ptr<TTrayIcon> TrayIcon;
    TrayIconScale trayIconScale_{*this};
    OverlaySelection Selection{*this};
    int pointerSlot_ = DefaultPointerSlot;
    CaptureTrigger Trigger{*this};
    // The menus on the screen when the hotkey asked them to close, waited for before the grab.
    std::vector<ShownMenu> closedMenus_;
    // Tells the window when the session is locked, from creation until FormDestroy.
    std::unique_ptr<SessionNotifications> sessionNotifications_;
    Win32ProfileService profileService_;
    Win32PrintScreenRouting printScreen_;
    std::unique_ptr<TIniFile> IniFile_;
};

} // namespace snaprill::win
