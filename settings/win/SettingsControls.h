#pragma once
// The settings dialog's list and checkbox as its portable logic sees them.
#include "settings/HotKeyList.h"
#include "settings/LoadSettings.h"

#include <windows.h>

namespace snaprill::win {

// A report-view list whose column 1 is the "Hot key" cell.
class ListViewHotKeyList final : public HotKeyList {
public:
    void Attach(HWND listView) noexcept { listView_ = listView; }

    void Clear() override;
    void AddRow(std::wstring_view command) override;
    std::optional<int> SelectedRow() const override;
    std::wstring HotKeyCell(int row) const override;
    void SetHotKeyCell(int row, const std::wstring& text) override;

private:
    HWND listView_ = nullptr;
};

// BM_GETCHECK / BM_SETCHECK: setting the state sends no click.
class CheckBoxControl final : public CheckBoxState {
public:
    void Attach(HWND checkBox) noexcept { checkBox_ = checkBox; }

    bool Checked() const override;
    void SetChecked(bool checked) override;

private:
    HWND checkBox_ = nullptr;
};

} // namespace snaprill::win
