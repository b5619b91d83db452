#pragma once
// Libraries of Windows loaded at run time, from the system folder only. A DLL that is not one of
// Windows' KnownDLLs would otherwise be looked for beside the executable first, so that a file of
// the same name left there (a Downloads folder, the user-writable folder the program lives in)
// would run inside the program. The executable's import table names KnownDLLs only; everything
// else comes through here.
#include <windows.h>

namespace snaprill::win {

// The loader's calls that set the process's library search, the system's own unless a test
// stands in for a system without the newer one.
struct LibrarySearchFunctions {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD flags);
    using SetDllDirectoryFunction = BOOL(WINAPI*)(const wchar_t* folder);
    // Null where the system lacks it: Windows 7 has it only with its update KB2533623.
    SetDefaultDllDirectoriesFunction setDefaultDllDirectories = nullptr;
    SetDllDirectoryFunction setDllDirectory = nullptr;
};

// This system's functions, SetDefaultDllDirectories looked up by name.
LibrarySearchFunctions SystemLibrarySearchFunctions() noexcept;

// Limits every later library search of the process to the system folder (SetDefaultDllDirectories).
// Where that is missing or refused, the current folder at least is taken out of the search
// (SetDllDirectoryW with an empty folder), which is where a document opened from a download
// folder would otherwise let a planted DLL in. Called first thing at start; true only when the
// search is restricted to the system folder.
bool RestrictLibrarySearchToSystemFolder(const LibrarySearchFunctions& functions = SystemLibrarySearchFunctions()) noexcept;

// LoadLibraryExW, or a test's stand-in for a system that does not know the search flags.
using LoadLibraryExFunction = HMODULE(WINAPI*)(const wchar_t* name, HANDLE reserved, DWORD flags);

// Loads `name` (a bare file name such as L"version.dll") from the system folder and nowhere else,
// or gives nullptr with the system's error. Where the search flags are unknown (Windows 7 without
// that update: ERROR_INVALID_PARAMETER) the library is loaded by its full path in the system
// folder instead. The library stays loaded for the life of the process.
HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load = &::LoadLibraryExW) noexcept;

// A function of a loaded library as the pointer type it is called through; nullptr when the
// library lacks it.
template <typename Function>
Function LibraryFunction(HMODULE library, const char* name) noexcept
{
    if (!library)
        return nullptr;
    // Through a plain function pointer: FARPROC converts to no other function type without a cast
    // compilers warn about.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

} // namespace snaprill::win
