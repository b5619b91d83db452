// A program built as Snaprill.exe once was: version.dll in its import table, and no restriction of
// its library search. The planting test's proof that a planted DLL is loaded where the rules are
// not followed: it reads its own version information, makes one window (Wine's user32 then loads
// uxtheme.dll by name), and ends.
#include <windows.h>
#include <winver.h>

int wmain()
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    ::GetFileVersionInfoSizeW(self, &ignored);
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"unguarded host", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                          nullptr, ::GetModuleHandleW(nullptr), nullptr);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
    ::DestroyWindow(window);
    return 0;
}
