// A DLL as someone else might leave it beside the program (a Downloads folder, the user-writable
// folder the program is kept in), built as version.dll and copied under other system DLLs' names
// by the planting test. Loaded into a process, it leaves the file "planted-library-loaded.txt"
// beside itself, naming that process's executable and its own file; its functions answer as
// version.dll's do for a file without version information.
#include <windows.h>

namespace {

void LeaveMark(HMODULE self) noexcept
{
    wchar_t path[MAX_PATH + 40] = {};
    DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    while (length > 0 && path[length - 1] != L'\\')
        --length;
    const wchar_t mark[] = L"planted-library-loaded.txt";
    for (const wchar_t c : mark)
        path[length++] = c;
    const HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // "<the process's executable>\n<this file>", in UTF-16.
    wchar_t text[2 * MAX_PATH + 2] = {};
    DWORD textLength = ::GetModuleFileNameW(nullptr, text, MAX_PATH);
    text[textLength++] = L'\n';
    textLength += ::GetModuleFileNameW(self, text + textLength, MAX_PATH);
    DWORD written = 0;
    ::WriteFile(file, text, textLength * static_cast<DWORD>(sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);
}

} // namespace

// Declared as the C runtimes expect it (no noexcept: a header may declare it already).
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMark(instance);
    return TRUE;
}

// The functions a program takes from version.dll, exported under their own names by
// PlantedVersion.def.
extern "C" DWORD WINAPI PlantedGetFileVersionInfoSizeW(const wchar_t*, DWORD* handle) noexcept
{
    if (handle)
        *handle = 0;
    ::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
}

extern "C" BOOL WINAPI PlantedGetFileVersionInfoW(const wchar_t*, DWORD, DWORD, void*) noexcept
{
    ::SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

extern "C" BOOL WINAPI PlantedVerQueryValueW(const void*, const wchar_t*, void** buffer, UINT* length) noexcept
{
    if (buffer)
        *buffer = nullptr;
    if (length)
        *length = 0;
    return FALSE;
}
