#include "settings/win/SettingsControls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace snaprill::win {
namespace {

constexpr int HotKeyColumn = 1;

} // namespace

void ListViewHotKeyList::Clear()
{
    ::SendMessageW(listView_, LVM_DELETEALLITEMS, 0, 0);
}

void ListViewHotKeyList::AddRow(std::wstring_view command)
{
    std::wstring text(command);
    LVITEMW item{
        .mask = LVIF_TEXT,
        .iItem = static_cast<int>(::SendMessageW(listView_, LVM_GETITEMCOUNT, 0, 0)),
        .pszText = text.data(),
    };
    ::SendMessageW(listView_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

std::optional<int> ListViewHotKeyList::SelectedRow() const
{
    const auto row = static_cast<int>(
        ::SendMessageW(listView_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
    if (row < 0)
        return std::nullopt;
    return row;
}

std::wstring ListViewHotKeyList::HotKeyCell(int row) const
{
    // The list tells the length it copied; a full buffer may mean a longer text, so it grows.
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{
            .iSubItem = HotKeyColumn,
            .pszText = text.data(),
            .cchTextMax = static_cast<int>(text.size()),
        };
        const auto length = static_cast<std::size_t>(
            ::SendMessageW(listView_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (length + 1 < text.size() || text.size() >= 65536) {
            text.resize(std::min(length, text.size() - 1));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

void ListViewHotKeyList::SetHotKeyCell(int row, const std::wstring& text)
{
    std::wstring copy(text);
    LVITEMW item{.iSubItem = HotKeyColumn, .pszText = copy.data()};
    ::SendMessageW(listView_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool CheckBoxControl::Checked() const
{
    return ::SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBoxControl::SetChecked(bool checked)
{
    ::SendMessageW(checkBox_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace snaprill::win
