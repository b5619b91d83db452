#include "about/win/About.h"

#include "about/AboutTexts.h"
#include "about/win/AutoSizeLabel.h"
#include "about/win/Bevel.h"
#include "about/win/FileVersion.h"
#include "about/win/SystemInfo.h"
#include "platform/win/Application.h"
#include "platform/win/Controls.h"
#include "platform/win/ModulePath.h"
#include "res/resource.h"

#include <shellapi.h>

#include <cwchar>

namespace snaprill::win {

namespace {

// Control identifiers; the button keeps IDOK so that Enter and DM_GETDEFID reach it.
enum ControlId : int {
    IdProgramIcon = 100,
    IdVersion,
    IdCopyright,
    IdEMail,
    IdEMailZunti,
    IdCorporation,
    IdBevel1,
    IdBevel2,
    IdBevel3,
    IdOS,
    IdMemoryTitle,
    IdPhysMem,
    IdAppName,
    IdWWW,
};

constexpr int ClientWidth = 283;
constexpr int ClientHeight = 265;
constexpr int ProgramIconSize = 32;
constexpr DWORD BoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD BoxExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

constexpr wchar_t FormFace[] = L"MS Sans Serif";
constexpr wchar_t AppNameFace[] = L"Imprint MT Shadow";

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Green = RGB(0, 128, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A decorative face that few systems carry; without it the system's message face in bold italic
// keeps the product name from looking like body text.
UniqueFont CreateAppNameFont()
{
    UniqueFont font = CreateUiFont(AppNameFace, -40);
    LOGFONTW chosen{};
    if (font && ::GetObjectW(font.get(), sizeof(chosen), &chosen) == sizeof(chosen) &&
        ::_wcsicmp(chosen.lfFaceName, AppNameFace) != 0) {
        chosen.lfWeight = FW_BOLD;
        chosen.lfItalic = TRUE;
        if (HFONT fallback = ::CreateFontIndirectW(&chosen))
            font.reset(fallback);
    }
    return font;
}

const wchar_t* OrNull(const std::optional<std::wstring>& text)
{
    return text ? text->c_str() : nullptr;
}

} // namespace

void LaunchThroughShell(const ShellRequest& request)
{
    ::ShellExecuteW(request.owner, OrNull(request.verb), request.file.c_str(), OrNull(request.parameters),
                    OrNull(request.directory), request.show);
}

TAboutBox::TAboutBox(HWND owner, ShellLauncher launcher) : launcher_(std::move(launcher))
{
    isDialog_ = true;
    RECT frame{0, 0, ScaleForDpi(ClientWidth), ScaleForDpi(ClientHeight)};
    ::AdjustWindowRectEx(&frame, BoxStyle, FALSE, BoxExStyle);
    CreateHandle(WindowSpec{
        .className = L"TAboutBox",
        .title = L"About",
        .style = BoxStyle,
        .exStyle = BoxExStyle,
        .width = frame.right - frame.left,
        .height = frame.bottom - frame.top,
        .parentOrOwner = owner ? owner : Application::Instance().OwnerWindow(),
        .cursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .background = ::GetSysColorBrush(COLOR_BTNFACE),
    });
    CreateControls();
    CenterOnScreen();
    FormCreate();
}

TAboutBox::~TAboutBox()
{
    // The controls go before the fonts and the icon they use.
    DestroyHandle();
}

void TAboutBox::CreateControls()
{
    font_ = CreateUiFont(FormFace, -11);
    corporationFont_ = CreateUiFont(FormFace, -13, FW_BOLD);
    appNameFont_ = CreateAppNameFont();
    const int iconSize = ScaleForDpi(ProgramIconSize);
    programIcon_.reset(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                       MAKEINTRESOURCEW(IDI_SNAPRILL), IMAGE_ICON,
                                                       iconSize, iconSize, LR_DEFAULTCOLOR)));

    const HWND form = Handle();
    // Labels are created at the places and sizes of the layout, then sized to their text.
    auto label = [&](const std::wstring& caption, int x, int y, int width, int height, int id, HFONT font,
                     DWORD extraStyle = 0) {
        const HWND control =
            CreateControl(form,
                          ControlSpec{.className = L"STATIC", .text = caption.c_str(),
                                      .style = SS_LEFT | SS_NOPREFIX | extraStyle, .x = x, .y = y,
                                      .width = width, .height = height, .id = id},
                          font);
        SizeLabelToText(control);
        return control;
    };
    auto drawn = [&](int x, int y, int width, int height, int id) {
        return CreateControl(form,
                             ControlSpec{.className = L"STATIC", .style = SS_OWNERDRAW, .x = x, .y = y,
                                         .width = width, .height = height, .id = id},
                             nullptr);
    };

    ImgProgramIcon = drawn(8, 8, ProgramIconSize, ProgramIconSize, IdProgramIcon);
    LblVersion = label(L"Version: 1.0  Build 12", 83, 96, 100, 13, IdVersion, font_.get());
    LblCopyright = label(std::wstring(CopyrightLine), 83, 112, 83, 13, IdCopyright, font_.get());
    LblEMail = label(L"e-mail:", 83, 146, 30, 13, IdEMail, font_.get());
    LblEMailZunti = label(std::wstring(SupportAddress), 123, 146, 133, 13, IdEMailZunti, font_.get(), SS_NOTIFY);
    LblCorporation = label(std::wstring(MakerName), 83, 70, 76, 16, IdCorporation, corporationFont_.get());
    Bevel1 = drawn(83, 60, 156, 10, IdBevel1);
    Bevel2 = drawn(83, 89, 111, 7, IdBevel2);
    Bevel3 = drawn(10, 181, 266, 2, IdBevel3);
    LblOS = label(L"Windows version", 10, 190, 81, 13, IdOS, font_.get());
    LblMemoryTitle = label(L"Memory Available to Windows:", 10, 207, 145, 13, IdMemoryTitle, font_.get());
    LblPhysMem = label(L"0", 168, 207, 6, 13, IdPhysMem, font_.get());
    LblAppName = label(L"Snaprill", 83, -4, 138, 47, IdAppName, appNameFont_.get());
    LblWWW = label(std::wstring(WebSiteShown), 83, 130, 150, 13, IdWWW, font_.get(), SS_NOTIFY);
    BtnOk = CreateControl(form,
                          ControlSpec{.className = L"BUTTON", .text = L"OK",
                                      .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .x = 200, .y = 233,
                                      .width = 75, .height = 25, .id = IDOK},
                          font_.get());
    // First in the z-order is first in the tab order.
    ::SetWindowPos(BtnOk, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TAboutBox::FormCreate()
{
    FillMemoryInfo();
}

void TAboutBox::FillOSVersion()
{
    SetLabelCaption(LblOS, WindowsVersionText(CurrentOsVersion()));
}

void TAboutBox::FillMemoryInfo()
{
    FillOSVersion();
    SetLabelCaption(LblPhysMem, MemoryText(TotalPhysicalMemory(), UserThousandsSeparator()));
}

void TAboutBox::SetVersionLine(const TFileVersionInfo& version)
{
    SetLabelCaption(LblVersion, VersionLine(version.Major, version.Minor, version.Release, version.Build));
}

void TAboutBox::LblEMailZuntiClick(HWND sender)
{
    launcher_(ShellRequest{
        .owner = nullptr,
        .verb = L"open",
        .file = MailtoAddress(WindowText(sender), WindowText(LblCorporation)),
        .parameters = L"",
        .directory = L"",
        .show = SW_SHOWNORMAL,
    });
}

void TAboutBox::LblWWWClick(HWND)
{
    // The address opened is the handler's own, not the caption the label shows.
    launcher_(ShellRequest{.owner = Handle(), .file = std::wstring(WebSiteOpened), .show = SW_SHOW});
}

bool TAboutBox::OnCommand(WORD id, WORD code, HWND control)
{
    if (code != BN_CLICKED) // STN_CLICKED has the same value
        return false;
    switch (id) {
    case IDOK:
        Close(ModalOk);
        return true;
    case IDCANCEL: // Escape, through IsDialogMessage
        Close(ModalCancel);
        return true;
    case IdEMailZunti:
        LblEMailZuntiClick(control);
        return true;
    case IdWWW:
        LblWWWClick(control);
        return true;
    default:
        return false;
    }
}

void TAboutBox::OnDrawItem(const DRAWITEMSTRUCT& item) noexcept
{
    if (item.hwndItem == ImgProgramIcon) {
        ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
        // DI_NORMAL draws through the icon's mask, so the face colour shows around the picture.
        if (programIcon_) {
            const int size = ScaleForDpi(ProgramIconSize);
            ::DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, programIcon_.get(), size, size, 0,
                         nullptr, DI_NORMAL);
        }
    } else if (item.hwndItem == Bevel1 || item.hwndItem == Bevel2) {
        DrawLoweredBevel(item.hDC, item.rcItem, BevelShape::TopLine);
    } else if (item.hwndItem == Bevel3) {
        DrawLoweredBevel(item.hDC, item.rcItem, BevelShape::Box);
    }
}

LRESULT TAboutBox::OnControlColour(HDC dc, HWND control) noexcept
{
    COLORREF colour = Black;
    if (control == LblAppName)
        colour = Green;
    else if (IsLink(control))
        colour = Blue;
    ::SetTextColor(dc, colour);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT TAboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The button takes the focus whenever the box becomes active, as in a dialog.
        if (LOWORD(wParam) != WA_INACTIVE && BtnOk) {
            ::SetFocus(BtnOk);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
            return 0;
        break;
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
        if (IsLink(reinterpret_cast<HWND>(wParam)) && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

void RunAboutBox(HWND owner)
{
    TAboutBox box(owner); // destroyed on every path out
    TFileVersionInfo version{};
    ReadFileVersion(ModuleFileName(), version);
    box.SetVersionLine(version);
    box.ShowModal();
}

} // namespace snaprill::win
