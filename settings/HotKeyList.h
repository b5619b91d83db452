#pragma once
// The settings dialog's hotkey list as its logic sees it: rows with a "Command" cell and an optional
// "Hot key" cell (the row's first sub-item).
#include <optional>
#include <string>
#include <string_view>

namespace snaprill {

class HotKeyList {
public:
    virtual ~HotKeyList() = default;

    virtual void Clear() = 0;
    // Appends a row with its "Command" cell and no "Hot key" cell.
    virtual void AddRow(std::wstring_view command) = 0;
    virtual std::optional<int> SelectedRow() const = 0;
    // The empty text when the row has no "Hot key" cell.
    virtual std::wstring HotKeyCell(int row) const = 0;
    // Sets the row's "Hot key" cell, adding it when the row has none.
    virtual void SetHotKeyCell(int row, const std::wstring& text) = 0;
};

} // namespace snaprill
