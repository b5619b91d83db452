#pragma once
// The main window: hidden owner of the program's state for the whole run, and the capture overlay
// whenever it is shown.
#include "app/CaptureArea.h"
#include "app/CaptureHotKey.h"
#include "app/CaptureTrigger.h"
#include "app/OverlaySelection.h"
#include "app/magnifier/win/MagnifierBox.h"
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/ComposedFrame.h"
#include "platform/win/Form.h"
#include "platform/win/PictureControl.h"
#include "platform/win/SessionNotifications.h"
#include "settings/IniFile.h"
#include "settings/win/Win32ProfileService.h"
#include "tray/win/PopupMenu.h"
#include "tray/win/TrayShell.h"

#include <memory>
#include <optional>

namespace snaprill::win {

// RegisterHotKey, or a test's stand-in that sees what the program asks for.
using RegisterHotKeyFunction = BOOL(WINAPI*)(HWND window, int id, UINT modifiers, UINT virtualKey);

class TFrmMain final : public Form, private OverlayPort, private HotKeyService, private CaptureTriggerPort {
public:
    // `blit` copies the pixels of every grab; BitBlt unless a test makes the copy fail.
    explicit TFrmMain(BlitFunction blit = &::BitBlt, RegisterHotKeyFunction registerHotKey = &::RegisterHotKey);
    ~TFrmMain() override;

    // Creates the window hidden, with its components, and runs FormCreate.
    void Create();

    TIniFile& IniFile() { return *IniFile_; }
    // The capture hotkey's registration on this window, for the settings dialog.
    HotKeyService& HotKeys() { return *this; }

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
    // The magnifier follows the pointer, at `at` or where the system has it now, and the frame;
    // with the option off nothing is asked of the system at all.
    void MagnifierFollows(std::optional<Point> at)
    {
        if (Magnifier.On())
            Magnifier.Update(at ? at : Img.PointerPosition(), Selection.FrameRect(), Selection.CopiedRect());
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

    // CaptureTriggerPort
    bool MenuOpen() override { return TrayIcon && TrayIcon->MenuOpen(); }
    void CloseMenu() override { TrayIcon->CloseMenu(); }
    void WaitForScreenUpdate() override { WaitForComposedFrame(); }
    OverlayShowing ShowOverlay() override;
    void DismissOverlay() override { Selection.Deactivated(); }
    void RepostHotKey() override;

    // HotKeyService, on this window's handle
    bool Register(int id, uint16_t modifiers, uint16_t virtualKey) override;
    void Unregister(int id) override;

    void CreateTrayIcon();
    void RunSettingsDialog(std::size_t page);
    // The tray icon's image, at the size for this window's DPI.
    void SetTrayIconImage();

    BlitFunction blit_;
    RegisterHotKeyFunction registerHotKey_;
    PictureControl Img;
    MagnifierBox Magnifier{Img};
    // The menu outlives the icon that shows it.
    TPopupMenu PMenu;
    std::unique_ptr<TTrayIcon> TrayIcon;
    OverlaySelection Selection{*this};
    int pointerSlot_ = DefaultPointerSlot;
    CaptureTrigger Trigger{*this};
    // Tells the window when the session is locked, from creation until FormDestroy.
    std::unique_ptr<SessionNotifications> sessionNotifications_;
    Win32ProfileService profileService_;
    Win32PrintScreenRouting printScreen_;
    std::unique_ptr<TIniFile> IniFile_;
};

} // namespace snaprill::win
