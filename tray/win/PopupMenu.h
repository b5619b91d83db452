#pragma once
// A pop-up menu described by its items; its Win32 menu is built from them when first needed.
#include "platform/win/Handles.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace snaprill::win {

struct TMenuItem {
    // "-" makes the item a separator line.
    std::wstring Caption;
    // Runs after the menu has closed; empty for none.
    std::function<void()> OnClick;
    bool Default = false;
    bool Enabled = true;

    bool IsSeparator() const { return Caption == L"-"; }
};

class TPopupMenu {
public:
    TPopupMenu() = default;
    // Tells everyone who holds a reference that the menu is gone.
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    // Returns the new item's index.
    std::size_t Add(TMenuItem item);
    std::size_t Count() const { return items_.size(); }
    const TMenuItem& Item(std::size_t index) const { return items_.at(index); }
    void SetEnabled(std::size_t index, bool enabled);
    void SetDefault(std::size_t index, bool isDefault);

    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }

    // The Win32 menu of the current items; throws when it cannot be built.
    HMENU Handle();
    // The WM_COMMAND identifier that Handle() gives the item.
    static UINT CommandId(std::size_t index) { return static_cast<UINT>(FirstCommandId + index); }

    // Runs the item's handler, if it has one.
    void Click(std::size_t index);
    // Runs the handler of the item with that command identifier; false when no item has it.
    bool DispatchCommand(UINT commandId);

    // The holder's callback runs when the menu is destroyed; one callback per holder.
    void AddFreeNotification(const void* holder, std::function<void()> onDestroyed);
    void RemoveFreeNotification(const void* holder);

private:
    static constexpr UINT FirstCommandId = 1; // 0 means "no item" to the menu service

    struct FreeNotification {
        const void* holder;
        std::function<void()> onDestroyed;
    };

    std::vector<TMenuItem> items_;
    bool autoPopup_ = true;
    UniqueMenu menu_;
    std::vector<FreeNotification> freeNotifications_;
};

} // namespace snaprill::win
