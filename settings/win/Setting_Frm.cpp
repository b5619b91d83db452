#include "settings/win/Setting_Frm.h"

#include "hotkeys/win/HotKey_Frm.h"
#include "platform/win/Application.h"
#include "platform/win/CentredMessage.h"
#include "platform/win/Controls.h"
#include "platform/win/Icons.h"
#include "platform/ErrorBoundary.h"
#include "platform/win/ModulePath.h"
#include "res/resource.h"
#include "settings/SettingsDialogLayout.h"
#include "settings/SettingsPages.h"

#include <commctrl.h>

namespace snaprill::win {

namespace layout = settings_layout;

void TFrmSetting::Messages::ShowMessage(const std::wstring& text)
{
    ShowCentredMessage(dialog_.Handle(), text, Application::Instance().Title());
}

TFrmSetting::TFrmSetting(const Opener& opener)
    : iniFile_(opener.iniFile), hotKeys_(opener.hotKeys), startup_(startupBox_, autostart_, ModuleFileName())
{
    CreateDialogWindow(DialogSpec{
        .className = L"TFrmSetting",
        .title = L"Setting",
        .clientWidth = layout::ClientWidth,
        .clientHeight = layout::ClientHeight,
        .owner = opener.owner,
        .modalFrame = false, // the caption shows the dialog's own icon
    });
    SetCaptionIcon();
    for (std::size_t row = 0; row < OptionBoxes.size(); ++row)
        options_.emplace_back(optionControls_[row], iniFile_, OptionBoxes[row].option);
    CreateControls();
    FormCreate(opener.page);
}

TFrmSetting::~TFrmSetting()
{
    DestroyHandle();
}

void TFrmSetting::SetCaptionIcon()
{
    // The window keeps using the icon it was given, so the old one goes only after the new one is in.
    UniqueIcon icon = LoadSmallProgramIcon(IDI_SETTING, Dpi());
    if (icon)
        ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
    icon_ = std::move(icon);
}

void TFrmSetting::SizeTreeAndColumns()
{
    ::SendMessageW(TreeView, TVM_SETINDENT, static_cast<WPARAM>(ScaleForDpi(layout::TreeIndent, Dpi())), 0);
    ::SendMessageW(ListView, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(ScaleForDpi(layout::CommandColumnWidth, Dpi()), 0));
    // The last column takes whatever width the list has left.
    ::SendMessageW(ListView, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

void TFrmSetting::DpiChanged()
{
    SetCaptionIcon();
    SizeTreeAndColumns();
}

void TFrmSetting::CreateControls()
{
    // Creation order is the tab order: the tree, the notebook, the button panel.
    TreeView = AddControl(Handle(), ControlSpec{.className = WC_TREEVIEWW,
                                                .style = WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                                .exStyle = WS_EX_CLIENTEDGE,
                                                .place = layout::TreeView});
    for (const std::wstring_view name : SettingsPageNames) {
        std::wstring text(name);
        TVINSERTSTRUCTW node{.hParent = TVI_ROOT, .hInsertAfter = TVI_LAST};
        node.item.mask = TVIF_TEXT;
        node.item.pszText = text.data();
        ::SendMessageW(TreeView, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&node));
    }

    AddPanel(Notebook, Handle(), layout::Notebook, Panel::Bevel::None);
    for (Panel& page : pages_)
        AddPanel(page, Notebook.Handle(), layout::Page, Panel::Bevel::None, false);

    AddPanel(PnlCommon, pages_[GeneralPage].Handle(), layout::Page, Panel::Bevel::RaisedInnerLoweredOuter);
    ChBoxStartup = AddControl(PnlCommon.Handle(), ControlSpec{.className = WC_BUTTONW,
                                                              .text = L"Run on Windows startup",
                                                              .style = WS_TABSTOP | BS_AUTOCHECKBOX,
                                                              .place = layout::ChBoxStartup,
                                                              .id = ChBoxStartupId});
    ::SendMessageW(ChBoxStartup, BM_SETCHECK, BST_CHECKED, 0);
    startupBox_.Attach(ChBoxStartup);
    // The option rows follow, in the tab order too.
    for (std::size_t row = 0; row < OptionBoxes.size(); ++row) {
        const HWND box = AddControl(PnlCommon.Handle(),
                                    ControlSpec{.className = WC_BUTTONW,
                                                .text = OptionBoxes[row].text,
                                                .style = WS_TABSTOP | BS_AUTOCHECKBOX,
                                                .place = layout::OptionBoxRow(row),
                                                .id = OptionBoxId(row)},
                                    DialogFontSlot, LabelFit::CheckToText);
        optionControls_[row].Attach(box);
    }

    ListView = AddControl(pages_[HotKeysPage].Handle(), ControlSpec{.className = WC_LISTVIEWW,
                                                                    .style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL,
                                                                    .exStyle = WS_EX_CLIENTEDGE,
                                                                    .place = layout::Page});
    ::SendMessageW(ListView, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const wchar_t* const headings[] = {L"Command", L"Hot key"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW heading{.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM,
                          .cx = ScaleForDpi(layout::CommandColumnWidth, Dpi()),
                          .pszText = const_cast<wchar_t*>(headings[column]),
                          .iSubItem = column};
        ::SendMessageW(ListView, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&heading));
    }
    SizeTreeAndColumns();
    hotKeyList_.Attach(ListView);

    AddPanel(PnlButton, Handle(), layout::PnlButton, Panel::Bevel::None);
    BtnDefault = AddControl(PnlButton.Handle(), ControlSpec{.className = WC_BUTTONW,
                                                            .text = L"Default",
                                                            .style = WS_TABSTOP | BS_PUSHBUTTON,
                                                            .place = layout::BtnDefault,
                                                            .id = BtnDefaultId});
    BtnClose = AddControl(PnlButton.Handle(), ControlSpec{.className = WC_BUTTONW,
                                                          .text = L"Close",
                                                          .style = WS_TABSTOP | BS_DEFPUSHBUTTON,
                                                          .place = layout::BtnClose,
                                                          .id = BtnCloseId});
}

void TFrmSetting::FormCreate(std::size_t page)
{
    ShowPage(GeneralPage);
    FillHotKeyList();
    LoadSettings();
    // Selecting the page's node shows the page, through TreeViewChange; the nodes stand in the
    // order of the pages.
    auto node = reinterpret_cast<HTREEITEM>(::SendMessageW(TreeView, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    for (std::size_t before = 0; node && before < page; ++before)
        node = reinterpret_cast<HTREEITEM>(
            ::SendMessageW(TreeView, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
    if (node)
        ::SendMessageW(TreeView, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

void TFrmSetting::FormShow()
{
    FocusControl(TreeView);
}

void TFrmSetting::FormClose()
{
    // Ends the modal run; the main window destroys the dialog as soon as the run returns.
    Close(ModalCancel);
}

void TFrmSetting::FormKeyDown(WORD key)
{
    if (key == VK_ESCAPE)
        Close(ModalCancel);
}

void TFrmSetting::TreeViewChange(HTREEITEM node)
{
    if (!node)
        return;
    wchar_t text[256]{};
    TVITEMW item{.mask = TVIF_TEXT, .hItem = node, .pszText = text, .cchTextMax = 256};
    if (!::SendMessageW(TreeView, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return;
    if (const auto page = PageForNode(SettingsPageNames, text))
        ShowPage(*page);
}

void TFrmSetting::ChBoxStartupClick()
{
    startup_.Changed();
}

void TFrmSetting::OptionBoxClick(std::size_t row)
{
    // A refused write puts the box back to the file's value, then goes to the error report.
    options_[row].Changed();
}

void TFrmSetting::ListViewDblClick()
{
    const std::optional<int> row = hotKeyList_.SelectedRow();
    if (!row)
        return;
    TFrmShortCut shortCut(Handle()); // destroyed on every path out of here
    shortCut.SetCurrentHotKeyText(hotKeyList_.HotKeyCell(*row));
    shortCut.SetNewHotKeyText(L"None");
    if (shortCut.ShowModal() != ModalOk)
        return;
    FocusControl(ListView);
    ApplyHotKey(shortCut.NewHotKeyText());
}

void TFrmSetting::BtnCloseClick()
{
    Close(ModalCancel);
}

void TFrmSetting::BtnDefaultClick() {}

void TFrmSetting::FillHotKeyList()
{
    snaprill::FillHotKeyList(hotKeyList_);
}

void TFrmSetting::LoadSettings()
{
    snaprill::LoadSettings(startup_, autostart_, hotKeyList_, iniFile_);
    for (OptionCheckBox& option : options_)
        option.Load();
}

void TFrmSetting::ApplyHotKey(const std::wstring& newText)
{
    snaprill::ApplyHotKey(HotKeyChange{hotKeyList_, messages_, hotKeys_, iniFile_, printScreen_}, newText);
}

void TFrmSetting::ShowPage(std::size_t page)
{
    // The new page appears before the old one goes, so the notebook never flashes empty.
    ::ShowWindow(pages_[page].Handle(), SW_SHOW);
    for (std::size_t other = 0; other < pages_.size(); ++other)
        if (other != page)
            ::ShowWindow(pages_[other].Handle(), SW_HIDE);
}

bool TFrmSetting::PreTranslateMessage(MSG& message)
{
    // Escape closes from the dialog and from every control in it, whatever modifiers are held;
    // the dialog machinery would see it only without Alt.
    if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && Handle() &&
        (message.hwnd == Handle() || ::IsChild(Handle(), message.hwnd))) {
        const auto key = static_cast<WORD>(message.wParam);
        Guarded([&] { FormKeyDown(key); });
        if (key == VK_ESCAPE)
            return true;
    }
    return DialogForm::PreTranslateMessage(message);
}

LRESULT TFrmSetting::Notify(const NMHDR& header)
{
    if (header.hwndFrom == TreeView && (header.code == TVN_SELCHANGEDW || header.code == TVN_SELCHANGEDA))
        TreeViewChange(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
    else if (header.hwndFrom == ListView && header.code == NM_DBLCLK)
        ListViewDblClick();
    return 0;
}

LRESULT TFrmSetting::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case ChBoxStartupId:
                ChBoxStartupClick();
                break;
            case BtnDefaultId:
                BtnDefaultClick();
                break;
            case BtnCloseId:
                BtnCloseClick();
                break;
            default:
                if (const auto row = OptionBoxRowOfId(LOWORD(wParam)))
                    OptionBoxClick(*row);
                break;
            }
        }
        return 0;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CLOSE:
        FormClose();
        return 0;
    default:
        return DialogForm::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
