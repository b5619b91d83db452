#include "tray/win/PopupMenu.h"

#include "platform/win/SystemError.h"

#include <algorithm>
#include <utility>

namespace snaprill::win {

TPopupMenu::~TPopupMenu()
{
    for (auto& notification : std::exchange(freeNotifications_, {}))
        notification.onDestroyed();
}

std::size_t TPopupMenu::Add(TMenuItem item)
{
    items_.push_back(std::move(item));
    menu_.reset();
    return items_.size() - 1;
}

void TPopupMenu::SetEnabled(std::size_t index, bool enabled)
{
    items_.at(index).Enabled = enabled;
    menu_.reset();
}

void TPopupMenu::SetDefault(std::size_t index, bool isDefault)
{
    items_.at(index).Default = isDefault;
    menu_.reset();
}

HMENU TPopupMenu::Handle()
{
    if (menu_)
        return menu_.get();
    UniqueMenu menu(::CreatePopupMenu());
    if (!menu)
        ThrowLastError();
    bool defaultSet = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TMenuItem& item = items_[i];
        const BOOL appended =
            item.IsSeparator()
                ? ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr)
                : ::AppendMenuW(menu.get(), MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED),
                                CommandId(i), item.Caption.c_str());
        if (!appended)
            ThrowLastError();
        // A Win32 menu shows one default item: the first one marked.
        if (item.Default && !item.IsSeparator() && !defaultSet)
            defaultSet = ::SetMenuDefaultItem(menu.get(), CommandId(i), FALSE) != FALSE;
    }
    menu_ = std::move(menu);
    return menu_.get();
}

void TPopupMenu::Click(std::size_t index)
{
    // A copy: the handler may change the menu.
    const auto handler = items_.at(index).OnClick;
    if (handler)
        handler();
}

bool TPopupMenu::DispatchCommand(UINT commandId)
{
    if (commandId < FirstCommandId || commandId - FirstCommandId >= items_.size())
        return false;
    Click(commandId - FirstCommandId);
    return true;
}

void TPopupMenu::AddFreeNotification(const void* holder, std::function<void()> onDestroyed)
{
    RemoveFreeNotification(holder);
    freeNotifications_.push_back({holder, std::move(onDestroyed)});
}

void TPopupMenu::RemoveFreeNotification(const void* holder)
{
    std::erase_if(freeNotifications_, [holder](const FreeNotification& n) { return n.holder == holder; });
}

} // namespace snaprill::win
