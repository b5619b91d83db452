#include "platform/win/SystemError.h"

namespace snaprill::win {

std::wstring SystemErrorText(DWORD code, const wchar_t* fallback)
{
    if (code == 0)
        return fallback;
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring(fallback);
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? std::wstring(fallback) : text;
}

void ThrowLastError()
{
    throw Error(SystemErrorText(::GetLastError(), L"Out of system resources"));
}

} // namespace snaprill::win
