#include "app/win/Main.h"

#include "about/win/About.h"
#include "platform/win/Application.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DisplayMonitors.h"
#include "platform/win/Dpi.h"
#include "platform/win/FrameOutline.h"
#include "platform/win/Icons.h"
#include "platform/win/ModulePath.h"
#include "res/resource.h"
#include "settings/CaptureMonitorsSetting.h"
#include "settings/CaptureOption.h"
#include "settings/SettingsFilePath.h"
#include "settings/win/Setting_Frm.h"

namespace snaprill::win {
namespace {

// Posted by a click on the tray's balloon, so that the dialog's modal run starts from the main
// window's own queue rather than inside the shell's notification.
constexpr UINT OpenHotKeySettingsMessage = WM_APP + 1;

// Holding the combination down gives one WM_HOTKEY, not one per keyboard repeat (Windows 7 and
// later); it is never part of the stored modifiers.
constexpr UINT NoRepeatFlag = 0x4000; // MOD_NOREPEAT

} // namespace

TFrmMain::TFrmMain(BlitFunction blit, RegisterHotKeyFunction registerHotKey)
    : blit_(blit), registerHotKey_(registerHotKey)
{
}

TFrmMain::~TFrmMain()
{
    FormDestroy();
    TrayIcon.reset(); // the icon leaves the notification area before the window goes
}

void TFrmMain::Create()
{
    // Borderless and above every normal window; its position and size are set at each showing.
    CreateHandle(WindowSpec{
        .className = L"TFrmMain",
        .title = L"Snaprill",
        .style = WS_POPUP | WS_CLIPCHILDREN,
        .exStyle = WS_EX_TOPMOST,
        .x = 490,
        .y = 165,
        .width = 288,
        .height = 244,
        .parentOrOwner = Application::Instance().OwnerWindow(),
        .background = ::GetSysColorBrush(COLOR_BTNFACE),
    });
    Img.Create(Handle(), PictureControl::MouseEvents{
                             .down = [this](MouseButton b, Point p) { ImgMouseDown(b, p); },
                             .move = [this](Point p) { ImgMouseMove(p); },
                             .up = [this](MouseButton b, Point p) { ImgMouseUp(b, p); },
                             .captureLost = [this] { ImgCaptureLost(); },
                         });
    CreateTrayIcon();
    sessionNotifications_ = std::make_unique<SessionNotifications>(Handle());
    FormCreate();
}

void TFrmMain::CreateTrayIcon()
{
    PMenu.Add({.Caption = L"Setting", .OnClick = [this] { PISettingClick(); }});
    PMenu.Add({.Caption = L"-"});
    PMenu.Add({.Caption = L"About", .OnClick = [this] { PIAboutClick(); }});
    PMenu.Add({.Caption = L"Close", .OnClick = [this] { PICloseClick(); }});

    TrayIcon = std::make_unique<TTrayIcon>();
    // Kept inactive while it is being set up, so the icon is added once, with everything in place,
    // instead of being added on the image and removed and added again when loading completes.
    TrayIcon->SetActive(false);
    TrayIcon->SetHint(L"Захват изображения");
    TrayIcon->SetPopupMenu(&PMenu);
    // A hotkey that closed the menu shows the overlay now: the menu is off the screen, and the
    // program still holds the foreground that the menu had.
    TrayIcon->SetOnMenuClosed([this] { Trigger.MenuClosed(); });
    // The only balloon the program shows is about the capture hotkey, which "Hot keys" changes.
    TrayIcon->SetOnBalloonClick([this] { ::PostMessageW(Handle(), OpenHotKeySettingsMessage, 0, 0); });
    SetTrayIconImage();
    TrayIcon->SetActive(true);
}

void TFrmMain::SetTrayIconImage()
{
    // The notification area shows small icons at the DPI of the primary monitor, whose top-left is
    // 0, 0; this window may span other monitors while it covers every one.
    // The loaded image is the component's own: nothing else uses it, so no copy is made.
    TrayIcon->AdoptIcon(LoadSmallProgramIcon(IDI_SNAPRILL, DpiForPoint(POINT{0, 0})));
}

void TFrmMain::FormCreate()
{
    Selection.Selecting = true;
    // An empty slot shows the default pointer, so a missing cursor resource is no error.
    Application::Instance().SetPointerShape(
        SelectionPointerSlot, ::LoadCursorW(::GetModuleHandleW(nullptr), SNAPRILL_SELECTION_CURSOR));
    IniFile_ = std::make_unique<TIniFile>(profileService_, SettingsFilePath(ModuleFileName()));
    if (const std::optional<std::wstring> notice = RegisterCaptureHotKey(*IniFile_, *this, printScreen_))
        TrayIcon->ShowWarningBalloon(Application::Instance().Title(), *notice);
}

void TFrmMain::FormDestroy()
{
    sessionNotifications_.reset();
    if (Handle())
        UnregisterCaptureHotKey(*this);
    IniFile_.reset();
}

bool TFrmMain::Register(int id, uint16_t modifiers, uint16_t virtualKey)
{
    return registerHotKey_(Handle(), id, modifiers | NoRepeatFlag, virtualKey) != FALSE;
}

void TFrmMain::Unregister(int id)
{
    ::UnregisterHotKey(Handle(), id);
}

void TFrmMain::FormShow()
{
    // Read at each showing, so a change in the settings dialog or by hand counts from the next hotkey.
    const Rect area = CaptureRect(ReadCaptureMonitors(*IniFile_), CurrentScreenMetrics());
    // The rectangle is the program's alone, in physical pixels: the window's client coordinates are
    // then the picture's, and a DPI change never moves or scales it (see DpiChangedMessage).
    ::SetWindowPos(Handle(), nullptr, area.left, area.top, area.width(), area.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The window is not on the screen yet, so this is the desktop as it was at the hotkey. When
    // the grab fails, the error goes to the report and the overlay is not shown.
    Img.SetPicture(GrabFullScreen(area));
    // Whatever the copy brought from where no monitor is, the picture shows black there.
    const std::vector<Rect> monitors = MonitorRects();
    PaintBlack(Img.PictureDc(), UncoveredParts(area, monitors));
    Magnifier.Start(ReadCaptureOption(*IniFile_, MagnifierOption), Point{area.left, area.top}, monitors);
    // Keeps the program off the taskbar while the overlay is up.
    ::ShowWindow(::GetWindow(Handle(), GW_OWNER), SW_HIDE);
}

ScreenMetrics TFrmMain::CurrentScreenMetrics()
{
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return ScreenMetrics{
        .screenWidth = ::GetSystemMetrics(SM_CXSCREEN),
        .screenHeight = ::GetSystemMetrics(SM_CYSCREEN),
        .virtualScreen = Rect{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                              top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)},
    };
}

GrabbedBitmap TFrmMain::GrabFullScreen(const Rect& area)
{
    // One grab of the whole rectangle, however many monitors it spans.
    return GrabScreenRect(area, blit_);
}

void TFrmMain::WMHotKey(WPARAM id)
{
    if (static_cast<int>(id) != CaptureHotKeyId)
        return;
    // While it handles its hotkey the program may take the foreground (the hotkey is the user's
    // input to it), so the overlay comes up now, or as soon as an open tray menu has closed.
    Trigger.HotKey();
}

OverlayShowing TFrmMain::ShowOverlay()
{
    const bool foreground = Show(); // a visible overlay is only brought to the front
    if (!Visible())
        return OverlayShowing::NotShown;
    return foreground ? OverlayShowing::Active : OverlayShowing::ForegroundRefused;
}

void TFrmMain::RepostHotKey()
{
    ::PostMessageW(Handle(), WM_HOTKEY, CaptureHotKeyId, 0);
}

void TFrmMain::FormKeyDown(WORD key, LPARAM flags)
{
    // Bit 30 is the key's previous state: set on the keyboard's auto-repeat of a held key. The
    // keypad's Enter comes as VK_RETURN with the extended-key bit, and counts as Enter.
    constexpr LPARAM PreviousStateDown = LPARAM{1} << 30;
    Selection.KeyDown(KeyStroke{
        .key = key,
        .shift = ::GetKeyState(VK_SHIFT) < 0,
        .repeat = (flags & PreviousStateDown) != 0,
    });
    MagnifierFollows(std::nullopt);
}

void TFrmMain::WMActivate(WPARAM state, LPARAM other)
{
    // Deactivation by a window the overlay owns (the error report over a failed capture) keeps
    // the overlay, so the user can try the confirming click again.
    const HWND activated = reinterpret_cast<HWND>(other);
    const bool ownWindow = activated && ::GetWindow(activated, GW_OWNER) == Handle();
    if (state == WA_INACTIVE && Visible() && !ownWindow)
        Selection.Deactivated();
}

void TFrmMain::InvertFrame(Point start, Point end)
{
    if (const HDC dc = Img.PictureDc())
        InvertFrameOutline(dc, start, end, [this](const RECT& changed) { Img.Invalidate(changed); });
}

void TFrmMain::CopyRectToClipboard(const Rect& rect)
{
    // Read from the frozen picture itself, which is what the overlay shows: a window that came up
    // above the overlay meanwhile can never end up in the image.
    CopyToClipboard(CopyRectFromDc(Img.PictureDc(), rect, blit_), Application::Instance().OwnerWindow());
}

Rect TFrmMain::PictureBounds() const
{
    const GrabbedBitmap& picture = Img.Picture();
    return Rect{0, 0, picture.width, picture.height};
}

void TFrmMain::SetPointerSlot(int slot)
{
    pointerSlot_ = slot;
    if (Visible())
        ::SetCursor(Application::Instance().PointerShape(slot));
}

void TFrmMain::HideOverlay()
{
    if (::GetCapture())
        ::ReleaseCapture();
    Hide();
    // The frozen picture is of no use once hidden; the next showing grabs anew.
    Magnifier.Stop();
    Img.ClearPicture();
}

void TFrmMain::PISettingClick()
{
    RunSettingsDialog(GeneralPage);
}

void TFrmMain::OpenHotKeySettings()
{
    RunSettingsDialog(HotKeysPage);
}

void TFrmMain::RunSettingsDialog(std::size_t page)
{
    // Built anew for each opening from what is stored now, and destroyed when its run ends. Owned by
    // the application's window, not by this topmost one: a window owned by a topmost window is put
    // in the topmost band too, and the dialog would float above every other program.
    TFrmSetting dialog({.owner = Application::Instance().OwnerWindow(),
                        .iniFile = IniFile(),
                        .hotKeys = HotKeys(),
                        .page = page});
    dialog.ShowModal();
}

void TFrmMain::PIAboutClick()
{
    // An ordinary window like the settings dialog, so a page opened from its link comes up above it.
    RunAboutBox(Application::Instance().OwnerWindow());
}

void TFrmMain::PICloseClick()
{
    ::SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

LRESULT TFrmMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HOTKEY:
        WMHotKey(wParam);
        return 0;
    case WM_ACTIVATE: {
        // The platform's own activation handling runs in every case, even if hiding failed.
        struct DefaultAfter {
            TFrmMain& self;
            WPARAM w;
            LPARAM l;
            ~DefaultAfter() { self.DefaultHandling(WM_ACTIVATE, w, l); }
        } defaultAfter{*this, wParam, lParam};
        WMActivate(wParam, lParam);
        return 0;
    }
    case WM_KEYDOWN:
        FormKeyDown(static_cast<WORD>(wParam), lParam);
        return DefaultHandling(message, wParam, lParam);
    case WM_DISPLAYCHANGE:
        if (Visible())
            Selection.DisplayChanged();
        return DefaultHandling(message, wParam, lParam);
    case SessionChangeMessage:
        // An overlay left up over the lock would show a stale picture after the unlock.
        if (wParam == SessionLockCode && Visible())
            Selection.SessionLocked();
        return DefaultHandling(message, wParam, lParam);
    case WM_SIZE:
        ::MoveWindow(Img.Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), FALSE);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(Application::Instance().PointerShape(pointerSlot_));
            return TRUE;
        }
        return DefaultHandling(message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1; // the picture control covers the whole client area
    case WM_SYSCOMMAND:
        // The user's close (Alt+F4 on the overlay) only dismisses the overlay: the program stays
        // resident with its hotkey. The default handling would turn it into WM_CLOSE, which is the
        // program's own way to end ("Close" on the tray menu).
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (Visible())
                Selection.CloseRequested();
            return 0;
        }
        return DefaultHandling(message, wParam, lParam);
    case GetDpiScaledSizeMessage:
        // Asked before a DPI change (an overlay across monitors of different DPI): the size stays.
        return TRUE;
    case DpiChangedMessage:
        // The tray icon is loaded again for the primary monitor. The overlay keeps its rectangle and
        // its picture 1:1, never the suggested rectangle: it covers the screen in physical pixels
        // and is sized again at each showing.
        SetTrayIconImage();
        return 0;
    case OpenHotKeySettingsMessage:
        OpenHotKeySettings();
        return 0;
    case WM_CLOSE:
        // The main window's closing ends the program.
        Application::Instance().Terminate();
        return 0;
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
