#include "tray/win/NotifyIconData.h"

#include <algorithm>
#include <string>

namespace snaprill::win {

namespace {

// Copies as much of the text as fits with its terminating zero.
template <std::size_t Places>
void CopyCut(const std::wstring& text, wchar_t (&target)[Places]) noexcept
{
    const std::size_t length = std::min(text.size(), Places - 1);
    std::copy_n(text.begin(), length, target);
    target[length] = L'\0';
}

} // namespace

NOTIFYICONDATAW ToNotifyIconData(const NotifyRecord& record) noexcept
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    if (record.flags & NIF_INFO) {
        // The balloon's fields came with the second layout, which every shell since Windows 2000
        // accepts; the first one stays for everything else.
        data.cbSize = NOTIFYICONDATAW_V2_SIZE;
        CopyCut(record.infoTitle, data.szInfoTitle);
        CopyCut(record.info, data.szInfo);
        data.dwInfoFlags = record.infoFlags;
    }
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
