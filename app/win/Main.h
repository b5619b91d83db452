#pragma once
// The main window: hidden owner of the program's state for the whole run, and the capture overlay
// whenever it is shown.
#include "app/CaptureArea.h"
#include "app/CaptureHotKey.h"
#include "app/CaptureTrigger.h"
#include "app/MenuOffScreen.h"
#include "app/TrayIconScale.h"
#include "app/OverlaySelection.h"
#include "about/win/About.h"
#include "app/win/PrintScreenSwitchWatch.h"
#include "app/magnifier/win/MagnifierBox.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/ClipboardPngOwner.h"
#include "platform/win/ComposedFrame.h"
#include "platform/win/Dpi.h"
#include "platform/win/Form.h"
#include "platform/win/PictureControl.h"
#include "platform/win/SingleForm.h"
#include "platform/win/SessionNotifications.h"
#include "settings/IniFile.h"
#include "settings/win/Setting_Frm.h"
#include "settings/win/Win32ProfileService.h"
#include "snapping/win/ShowingWindows.h"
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
// SetForegroundWindow, or a test's stand-in that refuses it as Windows may (Wine never does).
using ForegroundFunction = BOOL(WINAPI*)(HWND window);

// What a capture puts on the clipboard: the bitmap with the PNG announced beside it, or the bitmap
// alone, the click as it was before the PNG, which the bench times beside it.
enum class CaptureClipboard { BitmapAndPng, BitmapOnly };

class TFrmMain final : public Form,
                       private OverlayPort,
                       private HotKeyService,
                       private CaptureTriggerPort,
                       private TrayIconScalePort {
public:
    // `blit` copies the pixels of every grab; BitBlt unless a test makes the copy fail. The session
    // service's calls are wtsapi32's, the primary monitor's DPI and the foreground the system's,
    // unless a test stands in for them.
    explicit TFrmMain(BlitFunction blit = &::BitBlt, RegisterHotKeyFunction registerHotKey = &::RegisterHotKey,
                      std::optional<SessionNotificationFunctions> sessionFunctions = std::nullopt,
                      PrimaryDpiFunction primaryDpi = &snaprill::win::PrimaryMonitorDpi,
                      CaptureClipboard clipboard = CaptureClipboard::BitmapAndPng,
                      ForegroundFunction takeForeground = &::SetForegroundWindow);
    ~TFrmMain() override;

    // Creates the window hidden, with its components, and runs FormCreate.
    void Create();

    TIniFile& IniFile() { return *IniFile_; }
    // The capture hotkey's registration on this window, for the settings dialog: through the watch
    // that brings a refused Print Screen back once Windows' switch is off.
    HotKeyService& HotKeys() { return printScreenWatch_ ? printScreenWatch_->HotKeys() : *this; }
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

    void ImgMouseDown(MouseButton button, Point at)
    {
        WindowsForInput();
        Selection.MouseDown(button, at);
        MagnifierFollows(at);
    }
    void ImgMouseMove(Point at)
    {
        Selection.MouseMove(at);
        MagnifierFollows(at);
    }
    void ImgMouseUp(MouseButton button, Point at)
    {
        Selection.MouseUp(button, at);
        MagnifierFollows(at);
    }
    void ImgCaptureLost()
    {
        Selection.CaptureLost();
        MagnifierFollows(std::nullopt);
    }
    // A press or a key that comes before the showing's windows are recorded has them recorded
    // first, and the window under the pointer marked, so that it acts as it would a moment later.
    void WindowsForInput()
    {
        if (windows_.RecordNow())
            Selection.Shown();
    }
    // The magnifier follows the pointer, at `at` or where the system has it now, and the frame;
    // with the option off nothing is asked of the system at all.
    void MagnifierFollows(std::optional<Point> at)
    {
        if (Magnifier.On())
            Magnifier.Update(at ? at : Img.PointerPosition(), Selection.FrameRect(), Selection.ImageRect());
    }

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
    void InvertMark(const Rect& rect) override;
    const SnapSource* Snapping() const override { return windows_.Source(); }

    // CaptureTriggerPort
    bool MenuOpen() override;
    void CloseMenu() override;
    void StartMenuWatch() override;
    void StopMenuWatch() override;
    void WaitForScreenUpdate() override;
    bool OverlayVisible() override { return Visible(); }
    void BringOverlayToFront() override { BringToFront(); }
    bool PrepareOverlay() override { return PrepareToShow(); }
    bool TakeForeground() override { return takeForeground_(Handle()) != FALSE; }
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
    // Opens the settings dialog on `page`, or brings the open one to the front (on `page` if one is
    // asked for).
    void RunSettingsDialog(std::optional<std::size_t> page);

    BlitFunction blit_;
    CaptureClipboard clipboard_;
    RegisterHotKeyFunction registerHotKey_;
    PrimaryDpiFunction primaryDpi_;
    ForegroundFunction takeForeground_;
    PictureControl Img;
    MagnifierBox Magnifier{Img};
    // The menu outlives the icon that shows it.
    TPopupMenu PMenu;
    std::unique_ptr<TTrayIcon> TrayIcon;
    TrayIconScale trayIconScale_{*this};
    OverlaySelection Selection{*this};
    int pointerSlot_ = DefaultPointerSlot;
    CaptureTrigger Trigger{*this};
    std::optional<SessionNotificationFunctions> sessionFunctions_;
    // The menus on the screen when the hotkey asked them to close, waited for before the grab.
    std::vector<ShownMenu> closedMenus_;
    // Tells the window when the session is locked or disconnected, from creation until
    // FormDestroy, which runs while the window still exists.
    std::unique_ptr<SessionNotifications> sessionNotifications_;
    Win32ProfileService profileService_;
    Win32PrintScreenRouting printScreen_;
    std::unique_ptr<TIniFile> IniFile_;
    std::unique_ptr<PrintScreenSwitchWatch> printScreenWatch_; // goes before the settings file object
    // The settings dialog and the about box while they are open: each is opened once at most.
    OpenForm<TFrmSetting> openSetting_;
    OpenForm<TAboutBox> openAbout_;
    // The owner of the captures on the clipboard, made once the first showing is painted (or at the
    // first capture, if that failed); its end makes the PNG of a capture still there.
    std::unique_ptr<ClipboardPngOwner> clipboardOwner_;
    bool clipboardOwnerAsked_ = false;
    // The windows behind this showing while "Snap to windows" is on.
    ShowingWindows windows_;
};

} // namespace snaprill::win
