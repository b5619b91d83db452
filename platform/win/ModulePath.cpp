#include "platform/win/ModulePath.h"

#include "platform/win/SystemError.h"

namespace snaprill::win {

std::wstring ModuleFileName(HMODULE module)
{
    // Paths may exceed MAX_PATH (long-path folders, \\?\ names): grow until the name fits. A name
    // that fills the buffer exactly was cut, so the buffer must end up strictly larger.
    constexpr DWORD longestPath = 32768;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            ThrowLastError();
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= longestPath)
            ThrowLastError();
        name.resize(name.size() * 2);
    }
}

} // namespace snaprill::win
