#pragma once
// Where the Windows-side tests find the built program: $SNAPRILL_EXE, a Unix path that Wine maps
// through drive Z:, or already a Windows path.
#include <cstdlib>
#include <string>

namespace snaprill::win {

inline std::wstring ProgramPath()
{
    const wchar_t* path = ::_wgetenv(L"SNAPRILL_EXE");
    if (path == nullptr || *path == L'\0')
        return {};
    if (*path != L'/')
        return path; // already a Windows path
    std::wstring windowsPath = L"Z:";
    for (const wchar_t* c = path; *c != L'\0'; ++c)
        windowsPath += *c == L'/' ? L'\\' : *c;
    return windowsPath;
}

} // namespace snaprill::win
