#include "platform/win/SystemLibrary.h"

#include <string>

namespace snaprill::win {

LibrarySearchFunctions SystemLibrarySearchFunctions() noexcept
{
    return LibrarySearchFunctions{
        .setDefaultDllDirectories = LibraryFunction<LibrarySearchFunctions::SetDefaultDllDirectoriesFunction>(
            ::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"),
        .setDllDirectory = &::SetDllDirectoryW,
    };
}

bool RestrictLibrarySearchToSystemFolder(const LibrarySearchFunctions& functions) noexcept
{
    if (functions.setDefaultDllDirectories && functions.setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return true;
    // An empty folder, not null: null would put the current folder back into the search.
    if (functions.setDllDirectory)
        functions.setDllDirectory(L"");
    return false;
}

HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load) noexcept
{
    if (const HMODULE library = load(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return library;
    if (::GetLastError() != ERROR_INVALID_PARAMETER)
        return nullptr;
    // The flag is unknown to this system: the full path names the one file meant, and the altered
    // search order looks for that library's own dependencies in the system folder first.
    try {
        std::wstring path(MAX_PATH, L'\0');
        const UINT length = ::GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
        if (length == 0 || length >= path.size())
            return nullptr;
        path.resize(length);
        path += L'\\';
        path += name;
        return load(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (...) { // no memory for the path
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

} // namespace snaprill::win
