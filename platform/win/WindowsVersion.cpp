#include "platform/win/WindowsVersion.h"

#include "platform/win/SystemLibrary.h"

namespace snaprill::win {

bool ReadWindowsVersion(OSVERSIONINFOW& version) noexcept
{
    version = OSVERSIONINFOW{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW)};
    // ntdll is in every process from its first instruction on; the status is 0 on success.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = LibraryFunction<RtlGetVersionFunction>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    if (rtlGetVersion && rtlGetVersion(&version) == 0)
        return true;
    version = OSVERSIONINFOW{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW)};
    return false;
}

} // namespace snaprill::win
