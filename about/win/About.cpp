#include "about/win/About.h"

#include "about/AboutTexts.h"
#include "about/AboutBoxLayout.h"
#include "about/win/Bevel.h"
#include "about/win/FileVersion.h"
#include "about/win/SystemInfo.h"
#include "platform/win/Application.h"
#include "platform/win/Controls.h"
#include "platform/win/Icons.h"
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

namespace layout = about_layout;

constexpr wchar_t FormFace[] = L"MS Sans Serif";
constexpr wchar_t AppNameFace[] = L"Imprint MT Shadow";

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Green = RGB(0, 128, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A decorative face that few systems carry; without it the system's message face in bold italic
// keeps the product name from looking like body text.
UniqueFont CreateAppNameFont(int dpi)
{
    UniqueFont font = CreateUiFont(AppNameFace, layout::AppNameFontHeight, dpi);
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
    CreateDialogWindow(DialogSpec{
        .className = L"TAboutBox",
        .title = L"About",
        .clientWidth = layout::ClientWidth,
        .clientHeight = layout::ClientHeight,
        .owner = owner ? owner : Application::Instance().OwnerWindow(),
    });
    CreateControls();
    FormCreate();
}

TAboutBox::~TAboutBox()
{
    // The controls go before the fonts and the icon they use.
    DestroyHandle();
}

void TAboutBox::LoadIconPicture()
{
    programIcon_ = LoadProgramIcon(IDI_SNAPRILL, ScaleForDpi(layout::ProgramIconSize, Dpi()));
}

void TAboutBox::DpiChanged()
{
    LoadIconPicture();
}

void TAboutBox::CreateControls()
{
    const int corporationFont =
        AddFont([](int dpi) { return CreateUiFont(FormFace, layout::CorporationFontHeight, dpi, FW_BOLD); });
    const int appNameFont = AddFont(&CreateAppNameFont);
    LoadIconPicture();

    const HWND form = Handle();
    // Labels are created at the places of the layout, then sized to their text.
    auto label = [&](const std::wstring& caption, const LayoutRect& place, int id, int font = DialogFontSlot,
                     DWORD extraStyle = 0) {
        return AddControl(form,
                          ControlSpec{.className = L"STATIC", .text = caption.c_str(),
                                      .style = SS_LEFT | SS_NOPREFIX | extraStyle, .place = place, .id = id},
                          font, LabelFit::ToText);
    };
    auto drawn = [&](const LayoutRect& place, int id) {
        return AddControl(form, ControlSpec{.className = L"STATIC", .style = SS_OWNERDRAW, .place = place, .id = id},
                          NoFont);
    };

    ImgProgramIcon = drawn(layout::ImgProgramIcon, IdProgramIcon);
    LblVersion = label(L"Version: 1.0  Build 12", layout::LblVersion, IdVersion);
    LblCopyright = label(std::wstring(CopyrightLine), layout::LblCopyright, IdCopyright);
    LblEMail = label(L"e-mail:", layout::LblEMail, IdEMail);
    LblEMailZunti = label(std::wstring(SupportAddress), layout::LblEMailZunti, IdEMailZunti, DialogFontSlot, SS_NOTIFY);
    LblCorporation = label(std::wstring(MakerName), layout::LblCorporation, IdCorporation, corporationFont);
    Bevel1 = drawn(layout::Bevel1, IdBevel1);
    Bevel2 = drawn(layout::Bevel2, IdBevel2);
    Bevel3 = drawn(layout::Bevel3, IdBevel3);
    LblOS = label(L"Windows version", layout::LblOS, IdOS);
    LblMemoryTitle = label(L"Memory Available to Windows:", layout::LblMemoryTitle, IdMemoryTitle);
    LblPhysMem = label(L"0", layout::LblPhysMem, IdPhysMem);
    LblAppName = label(L"Snaprill", layout::LblAppName, IdAppName, appNameFont);
    LblWWW = label(std::wstring(WebSiteShown), layout::LblWWW, IdWWW, DialogFontSlot, SS_NOTIFY);
    BtnOk = AddControl(form, ControlSpec{.className = L"BUTTON", .text = L"OK",
                                         .style = BS_DEFPUSHBUTTON | WS_TABSTOP, .place = layout::BtnOk,
                                         .id = IDOK});
    // First in the z-order is first in the tab order.
    ::SetWindowPos(BtnOk, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TAboutBox::FormShow()
{
    FocusControl(BtnOk);
}

void TAboutBox::FormCreate()
{
    FillMemoryInfo();
}

void TAboutBox::FillOSVersion()
{
    SetCaption(LblOS, WindowsVersionText(CurrentOsVersion()));
}

void TAboutBox::FillMemoryInfo()
{
    FillOSVersion();
    SetCaption(LblPhysMem, MemoryText(TotalPhysicalMemory(), UserThousandsSeparator()));
}

void TAboutBox::SetVersionLine(const TFileVersionInfo& version)
{
    SetCaption(LblVersion, VersionLine(version.Major, version.Minor, version.Release, version.Build));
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
        if (programIcon_)
            ::DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, programIcon_.get(),
                         item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top, 0, nullptr,
                         DI_NORMAL);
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
    return DialogForm::HandleMessage(message, wParam, lParam);
}

void RunAboutBox(HWND owner, OpenForm<TAboutBox>& open)
{
    if (const TAboutBox* shown = open.Get()) {
        BringToFront(*shown);
        return;
    }
    TAboutBox box(owner); // destroyed on every path out
    const OpenForm<TAboutBox>::Held held(open, box);
    TFileVersionInfo version{};
    ReadFileVersion(ModuleFileName(), version);
    box.SetVersionLine(version);
    box.ShowModal();
}

} // namespace snaprill::win
