#pragma once
// The settings dialog: autostart with Windows and the overlay's options (page "General") and the
// hotkey of each command (page "Hot keys"). Every change takes effect the moment it is made; "Close" only closes.
#include "hotkeys/win/Win32PrintScreenRouting.h"
#include "platform/win/DialogForm.h"
#include "platform/win/Handles.h"
#include "platform/win/Panel.h"
#include "settings/ApplyHotKey.h"
#include "settings/AutostartEntry.h"
#include "settings/LoadSettings.h"
#include "settings/OptionBoxes.h"
#include "settings/OptionCheckBox.h"
#include "settings/SettingsPages.h"
#include "settings/win/SettingsControls.h"
#include "settings/win/Win32RegistryService.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {

class TFrmSetting final : public DialogForm {
public:
    // What the dialog uses of whoever opens it: the window that owns it, and the opener's settings
    // file object and hotkey registration (on the main window's handle). All must outlive the dialog.
    // It opens on `page` (GeneralPage or HotKeysPage).
    struct Opener {
        HWND owner;
        TIniFile& iniFile;
        HotKeyService& hotKeys;
        std::size_t page = GeneralPage;
    };

    // Builds the dialog hidden and runs FormCreate.
    explicit TFrmSetting(const Opener& opener);
    ~TFrmSetting() override;

    bool PreTranslateMessage(MSG& message) override;

protected:
    void FormShow() override;
    int DefaultButtonId() const override { return BtnCloseId; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DpiChanged() override;

private:
    static constexpr int ChBoxStartupId = 101;
    static constexpr int BtnDefaultId = 102;
    static constexpr int BtnCloseId = 103;
    // The option boxes' ids, one per row of OptionBoxes.
    static constexpr int FirstOptionBoxId = 104;
    static constexpr int OptionBoxId(std::size_t row) { return FirstOptionBoxId + static_cast<int>(row); }
    static std::optional<std::size_t> OptionBoxRowOfId(int id)
    {
        if (id < FirstOptionBoxId || id >= OptionBoxId(OptionBoxes.size()))
            return std::nullopt;
        return static_cast<std::size_t>(id - FirstOptionBoxId);
    }

    // The messages of a hotkey change, in the centred message window.
    class Messages final : public MessageWindow {
    public:
        explicit Messages(TFrmSetting& dialog) noexcept : dialog_(dialog) {}
        void ShowMessage(const std::wstring& text) override;

    private:
        TFrmSetting& dialog_;
    };

    void CreateControls();
    // The caption's icon, the tree's indent and the list's columns for the dialog's DPI.
    void SetCaptionIcon();
    void SizeTreeAndColumns();
    void FormCreate(std::size_t page);
    void FormClose();
    void FormKeyDown(WORD key);
    void TreeViewChange(HTREEITEM node);
    void ChBoxStartupClick();
    void OptionBoxClick(std::size_t row);
    void ListViewDblClick();
    void BtnCloseClick();
    void BtnDefaultClick();

    void FillHotKeyList();
    void LoadSettings();
    void ApplyHotKey(const std::wstring& newText);

    void ShowPage(std::size_t page);
    LRESULT Notify(const NMHDR& header);

    TIniFile& iniFile_;
    HotKeyService& hotKeys_;

    HWND TreeView = nullptr;
    Panel Notebook;
    std::array<Panel, 2> pages_;
    Panel PnlCommon;
    HWND ChBoxStartup = nullptr;
    HWND ListView = nullptr;
    Panel PnlButton;
    HWND BtnDefault = nullptr;
    HWND BtnClose = nullptr;
    UniqueIcon icon_;

    Win32RegistryService registry_;
    Win32PrintScreenRouting printScreen_;
    AutostartEntry autostart_{registry_};
    CheckBoxControl startupBox_;
    StartupCheckBox startup_;
    std::array<CheckBoxControl, OptionBoxes.size()> optionControls_;
    std::vector<OptionCheckBox> options_; // one per row, on optionControls_
    ListViewHotKeyList hotKeyList_;
    Messages messages_{*this};
};

} // namespace snaprill::win
