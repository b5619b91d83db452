#pragma once
// The Snaprill.exe that the Windows-side tests read: CTest names it in SNAPRILL_EXE.
#include <cstdlib>
#include <string>

namespace snaprill::win {

// The program's path as Windows spells it, empty when SNAPRILL_EXE is unset. Under Wine the path
// is a Unix one, and Wine maps "/" to drive Z:; on Windows it is a Windows path, written by CMake
// with forward slashes.
inline std::wstring ProgramPath()
{
    const wchar_t* path = ::_wgetenv(L"SNAPRILL_EXE");
    if (path == nullptr || *path == L'\0')
        return {};
    std::wstring windowsPath = *path == L'/' ? L"Z:" : L"";
    for (const wchar_t* c = path; *c != L'\0'; ++c)
        windowsPath += *c == L'/' ? L'\\' : *c;
    return windowsPath;
}

} // namespace snaprill::win
