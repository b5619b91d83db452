#include "tray/win/NotifyIconData.h"

#include <algorithm>

namespace snaprill::win {

NOTIFYICONDATAW ToNotifyIconData(const NotifyRecord& record) noexcept
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = reinterpret_cast<HWND>(record.window);
    data.uID = record.id;
    data.uFlags = record.flags;
    data.uCallbackMessage = record.callbackMessage;
    data.hIcon = reinterpret_cast<HICON>(record.icon);
    // The first layout's tip has 64 places, whatever the later layouts have.
    constexpr std::size_t tipPlaces = 64;
    const std::size_t length = std::min(record.tip.size(), tipPlaces - 1);
    std::copy_n(record.tip.begin(), length, data.szTip);
    data.szTip[length] = L'\0';
    return data;
}

DWORD ToShellMessage(NotifyOperation operation) noexcept
{
    switch (operation) {
    case NotifyOperation::Add:
        return NIM_ADD;
    case NotifyOperation::Modify:
        return NIM_MODIFY;
    case NotifyOperation::Delete:
        break;
    }
    return NIM_DELETE;
}

} // namespace snaprill::win
