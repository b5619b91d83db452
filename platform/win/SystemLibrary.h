#pragma once
// Libraries of Windows loaded at run time, from the system folder only. A DLL that is not one of
// Windows' KnownDLLs would otherwise be looked for beside the executable first, so that a file of
// the same name left there (a Downloads folder, the user-writable folder the program lives in)
// would run inside the program. The executable's import table names KnownDLLs only; everything
// else comes through here.
#include <windows.h>

namespace snaprill::win {

// Limits every later library search of the process to the system folder (SetDefaultDllDirectories,
// looked up by name: Windows 7 has it only with its update KB2533623). Called first thing at start;
// false when the system offers no such restriction.
bool RestrictLibrarySearchToSystemFolder() noexcept;

// Loads `name` (a bare file name such as L"version.dll") from the system folder and nowhere else,
// or gives nullptr with the system's error. Where the search flags are unknown (Windows 7 without
// that update) the library is loaded by its full path in the system folder instead. The library
// stays loaded for the life of the process.
HMODULE LoadSystemLibrary(const wchar_t* name) noexcept;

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
