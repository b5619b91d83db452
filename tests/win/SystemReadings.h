#pragma once
// What the system itself says, read straight from Win32 for the tests' expected values and checks.
#include <windows.h>

#include <iterator>
#include <string>
#include <utility>

namespace snaprill::win::readings {

// The system's own text for an error code, as FormatMessage gives it, without trailing blanks.
inline std::wstring SystemText(DWORD code)
{
    wchar_t buffer[512] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                          0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

// Width and height of the CF_BITMAP on the clipboard; (0, 0) when there is none or it cannot be opened.
inline std::pair<int, int> ClipboardBitmapSize()
{
    if (!::OpenClipboard(nullptr))
        return {0, 0};
    BITMAP info{};
    const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info))
        info = BITMAP{};
    ::CloseClipboard();
    return {info.bmWidth, info.bmHeight};
}

} // namespace snaprill::win::readings
