#include "app/win/Main.h"

#include "app/SessionEnd.h"
#include "app/win/MenuScreen.h"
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
#include "snapping/win/MarkPainting.h"

#include <utility>

namespace snaprill::win {
namespace {

// Posted by a click on the tray's balloon, so that the dialog's modal run starts from the main
// window's own queue rather than inside the shell's notification.
constexpr UINT OpenHotKeySettingsMessage = WM_APP + 1;

// Posted once the first showing's picture is painted: the clipboard's owner is made while the user
// frames, neither at start nor in the confirming click.
constexpr UINT MakeClipboardOwnerMessage = WM_APP + 2;

// Holding the combination down gives one WM_HOTKEY, not one per keyboard repeat (Windows 7 and
// later); it is never part of the stored modifiers.
constexpr UINT NoRepeatFlag = 0x4000; // MOD_NOREPEAT

// The main window's timer that watches for a menu, asked to close by the hotkey, to end its loop.
constexpr UINT_PTR MenuWatchTimerId = 1;
constexpr UINT MenuWatchPeriodMs = 15;

} // namespace

TFrmMain::TFrmMain(BlitFunction blit, RegisterHotKeyFunction registerHotKey,
                   std::optional<SessionNotificationFunctions> sessionFunctions, PrimaryDpiFunction primaryDpi,
                   CaptureClipboard clipboard, ForegroundFunction takeForeground)
    : blit_(blit), clipboard_(clipboard), registerHotKey_(registerHotKey), primaryDpi_(primaryDpi),
      takeForeground_(takeForeground),
      sessionFunctions_(sessionFunctions)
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
    Img.OnPainted([this] {
        windows_.Painted();
        if (clipboard_ == CaptureClipboard::BitmapAndPng && !clipboardOwnerAsked_) {
            clipboardOwnerAsked_ = true;
            ::PostMessageW(Handle(), MakeClipboardOwnerMessage, 0, 0);
        }
    });
    CreateTrayIcon();
    sessionNotifications_ = sessionFunctions_ ? std::make_unique<SessionNotifications>(Handle(), *sessionFunctions_)
                                              : std::make_unique<SessionNotifications>(Handle());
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
    trayIconScale_.Load();
    TrayIcon->SetActive(true);
}

void TFrmMain::SetTrayIconImage(int dpi)
{
    // The loaded image is the component's own: nothing else uses it, so no copy is made.
    TrayIcon->AdoptIcon(LoadSmallProgramIcon(IDI_SNAPRILL, dpi));
}

void TFrmMain::FormCreate()
{
    Selection.Selecting = true;
    // An empty slot shows the default pointer, so a missing cursor resource is no error.
    Application::Instance().SetPointerShape(
        SelectionPointerSlot, ::LoadCursorW(::GetModuleHandleW(nullptr), SNAPRILL_SELECTION_CURSOR));
    IniFile_ = std::make_unique<TIniFile>(profileService_, SettingsFilePath(ModuleFileName()));
    const auto warn = [this](const std::wstring& text) {
        TrayIcon->ShowWarningBalloon(Application::Instance().Title(), text);
    };
    printScreenWatch_ = std::make_unique<PrintScreenSwitchWatch>(static_cast<HotKeyService&>(*this), *IniFile_, warn);
    if (const std::optional<std::wstring> notice = RegisterCaptureHotKey(*IniFile_, HotKeys(), printScreen_))
        warn(*notice);
}

void TFrmMain::FormDestroy()
{
    sessionNotifications_.reset();
    if (Handle())
        UnregisterCaptureHotKey(HotKeys());
    printScreenWatch_.reset();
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
    // The windows the picture shows are recorded once it is on the screen (ShowingWindows).
    windows_.Showing(Handle(), ReadCaptureOption(*IniFile_, SnapToWindowsOption) ? std::optional(area) : std::nullopt);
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
    // input to it), so the overlay comes up now, or as soon as an open menu has closed.
    Trigger.HotKey();
}

bool TFrmMain::MenuOpen()
{
    // Any menu of this thread: the tray's, a dialog's system menu (Alt+Space), an edit box's
    // context menu. The thread is in the menu's modal loop until it has returned.
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    constexpr DWORD menuModes = GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE;
    const bool inMenuLoop = ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & menuModes) != 0;
    return inMenuLoop || (TrayIcon && TrayIcon->MenuOpen());
}

void TFrmMain::CloseMenu()
{
    // Where each menu is now: once closed, the screen there must show what lies beneath it again.
    closedMenus_ = ShownMenusOfThisThread();
    if (TrayIcon && TrayIcon->MenuOpen())
        TrayIcon->CloseMenu(); // which also forgets a click on the icon that waited for it
    else
        ::EndMenu();
}

void TFrmMain::StartMenuWatch()
{
    // Timer messages reach the window from the menu's loop and from a dialog's loop alike.
    ::SetTimer(Handle(), MenuWatchTimerId, MenuWatchPeriodMs, nullptr);
}

void TFrmMain::StopMenuWatch()
{
    ::KillTimer(Handle(), MenuWatchTimerId);
}

void TFrmMain::WaitForScreenUpdate()
{
    WaitUntilOffScreen(std::exchange(closedMenus_, {}));
}

void TFrmMain::RevealOverlay()
{
    ShowPrepared();
    BringToFront();
}

void TFrmMain::DiscardOverlay()
{
    Img.ClearPicture();
    // FormShow took the taskbar entry away; a dialog left open gets it back.
    Application::Instance().FormHidden();
}

void TFrmMain::TellHotKeyDidNothing()
{
    // Nothing is on the screen to flash, and a window would take the foreground it was refused.
    ::MessageBeep(MB_ICONWARNING);
}

void TFrmMain::FormKeyDown(WORD key, LPARAM flags)
{
    // Bit 30 is the key's previous state: set on the keyboard's auto-repeat of a held key. The
    // keypad's Enter comes as VK_RETURN with the extended-key bit, and counts as Enter.
    constexpr LPARAM PreviousStateDown = LPARAM{1} << 30;
    WindowsForInput();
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

void TFrmMain::InvertMark(const Rect& rect)
{
    if (const HDC dc = Img.PictureDc())
        win::InvertMark(dc, rect, [this](const RECT& changed) { Img.Invalidate(changed); });
}

void TFrmMain::CopyRectToClipboard(const Rect& rect)
{
    // Read from the frozen picture itself, which is what the overlay shows: a window that came up
    // above the overlay meanwhile can never end up in the image.
    if (clipboard_ == CaptureClipboard::BitmapOnly) {
        CopyToClipboard(CopyRectFromDc(Img.PictureDc(), rect, blit_), Application::Instance().OwnerWindow());
        return;
    }
    if (!clipboardOwner_)
        clipboardOwner_ = std::make_unique<ClipboardPngOwner>();
    CopyToClipboard(CopyRectFromDc(Img.PictureDc(), rect, blit_), *clipboardOwner_);
    // The capture is on the clipboard and the overlay hides next: its frozen picture goes to the
    // clipboard's owner, which copies the rectangle out of it for the PNG and frees it.
    clipboardOwner_->KeepFrom(Img.TakePicture(), rect);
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
    windows_.Hidden();
}

void TFrmMain::PISettingClick()
{
    // The menu asks for the dialog, not for a page: an open one stays on the page the user left it on.
    RunSettingsDialog(std::nullopt);
}

void TFrmMain::OpenHotKeySettings()
{
    RunSettingsDialog(HotKeysPage);
}

void TFrmMain::RunSettingsDialog(std::optional<std::size_t> page)
{
    if (TFrmSetting* open = openSetting_.Get()) {
        // A second dialog would run inside the first one's loop with a second copy of the hotkey
        // list, which would go stale at the first change. While a window of its own waits above it
        // (the change-hotkey dialog, a message), that window comes forward and the page stays.
        if (page && ::IsWindowEnabled(open->Handle()))
            open->SelectPage(*page);
        win::BringToFront(*open); // the free function: Form::BringToFront would hide it
        return;
    }
    // Built anew for each opening from what is stored now, and destroyed when its run ends. Owned by
    // the application's window, not by this topmost one: a window owned by a topmost window is put
    // in the topmost band too, and the dialog would float above every other program.
    TFrmSetting dialog({.owner = Application::Instance().OwnerWindow(),
                        .iniFile = IniFile(),
                        .hotKeys = HotKeys(),
                        .page = page.value_or(GeneralPage)});
    const OpenForm<TFrmSetting>::Held held(openSetting_, dialog);
    dialog.ShowModal();
}

void TFrmMain::PIAboutClick()
{
    // An ordinary window like the settings dialog, so a page opened from its link comes up above it.
    RunAboutBox(Application::Instance().OwnerWindow(), openAbout_);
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
        trayIconScale_.DisplaySettingsChanged();
        return DefaultHandling(message, wParam, lParam);
    case WM_SETTINGCHANGE:
        // A change of the primary monitor's scale comes this way too.
        trayIconScale_.DisplaySettingsChanged();
        return DefaultHandling(message, wParam, lParam);
    case SessionChangeMessage:
        // An overlay left up over a lock or a disconnect would show a stale picture when the user
        // is back.
        if (Visible() && SessionChangeEndsCapture(wParam))
            Selection.SessionLeft();
        return DefaultHandling(message, wParam, lParam);
    case WM_POWERBROADCAST:
        // Before the machine sleeps, not after it wakes with a stale picture up.
        if (Visible() && PowerEventEndsCapture(wParam))
            Selection.SessionLeft();
        return TRUE;
    case WM_TIMER:
        if (sessionNotifications_ && sessionNotifications_->TimerElapsed(wParam))
            return 0;
        if (windows_.TimerFired(wParam)) {
            Selection.Shown(); // marks the window under the pointer
            MagnifierFollows(std::nullopt); // whose size the magnifier's label then reads
            return 0;
        }
        if (wParam == MenuWatchTimerId) {
            Trigger.MenuWatchTick();
            return 0;
        }
        return Form::HandleMessage(message, wParam, lParam);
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
        // The overlay keeps its rectangle and its picture 1:1, never the suggested rectangle: it
        // covers the screen in physical pixels and is sized again at each showing. The new DPI is
        // a monitor's the overlay covers, not the notification area's: the tray icon stays.
        return 0;
    case OpenHotKeySettingsMessage:
        OpenHotKeySettings();
        return 0;
    case MakeClipboardOwnerMessage:
        if (!clipboardOwner_) {
            try {
                clipboardOwner_ = std::make_unique<ClipboardPngOwner>();
            } catch (...) {
                // Nothing to tell yet: the confirming click tries again and reports what fails.
            }
        }
        return 0;
    case WM_ENDSESSION:
        // The process may end once this returns: the last capture's PNG is made while it can be.
        if (wParam && clipboardOwner_)
            clipboardOwner_->RenderBeforeEnd();
        return 0;
    case WM_CLOSE:
        // The main window's closing ends the program; a paste after it still gets the PNG.
        if (clipboardOwner_)
            clipboardOwner_->RenderBeforeEnd();
        Application::Instance().Terminate();
        return 0;
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
