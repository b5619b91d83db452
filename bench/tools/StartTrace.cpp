// Start-up trace, linked into bench-only builds (bench_snaprill_traced.exe is the program's own
// sources plus this file; bench_minimal_traced*.exe are the minimal program's). Before any other
// code of the process runs it points the executable's import table entries for the calls that
// make up a start-up (windows, the tray, the settings file, the hotkey) at wrappers that note when
// each call began and ended, on the same wall clock as the driver. When the first RegisterHotKey
// has returned (the program is ready) it sends the notes to the shell stand-in
// (bench_ready_clock.exe) as one WM_COPYDATA, so nothing of the trace weighs on the start itself
// but the notes. The shipped program carries none of this.
#include "BenchOutput.h"
#include "ImportHooks.h"

#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

constexpr ULONG_PTR TraceCode = 0x54524143; // 'TRAC', see ready_clock.cpp

struct Note {
    const char* call;
    wchar_t detail[40];
    int64_t began;
    int64_t ended;
};

Note notes[128];
int noteCount = 0;
int depth = 0; // calls made inside a traced call (a window's WM_CREATE, say) count as part of it
int64_t entered = 0;
bool reported = false;

struct Scope {
    Note* note = nullptr;
    Scope(const char* call, const wchar_t* detail = nullptr)
    {
        if (depth++ == 0 && noteCount < static_cast<int>(std::size(notes))) {
            note = &notes[noteCount++];
            note->call = call;
            note->detail[0] = 0;
            if (detail)
                wcsncpy(note->detail, detail, std::size(note->detail) - 1);
            note->began = bench::UnixNanoseconds();
        }
    }
    ~Scope()
    {
        --depth;
        if (note)
            note->ended = bench::UnixNanoseconds();
    }
};

void Report()
{
    std::string text = "entry " + std::to_string(entered);
    for (int i = 0; i < noteCount; ++i) {
        char line[160];
        const Note& note = notes[i];
        std::snprintf(line, sizeof line, ";%s %ls %lld %lld", note.call, note.detail[0] ? note.detail : L"-",
                      static_cast<long long>(note.began), static_cast<long long>(note.ended));
        text += line;
    }
    if (const HWND shell = ::FindWindowW(L"Shell_TrayWnd", nullptr)) {
        COPYDATASTRUCT copy{.dwData = TraceCode, .cbData = static_cast<DWORD>(text.size()), .lpData = text.data()};
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(shell, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 2000, &result);
    }
}

const wchar_t* ClassText(LPCWSTR name)
{
    return IS_INTRESOURCE(name) ? L"(atom)" : name;
}

// The originals, filled in from the import table.
decltype(&::CreateWindowExW) realCreateWindowExW;
decltype(&::RegisterClassExW) realRegisterClassExW;
decltype(&::Shell_NotifyIconW) realShell_NotifyIconW;
decltype(&::LoadImageW) realLoadImageW;
decltype(&::LoadIconW) realLoadIconW;
decltype(&::LoadCursorW) realLoadCursorW;
decltype(&::CreatePopupMenu) realCreatePopupMenu;
decltype(&::AppendMenuW) realAppendMenuW;
decltype(&::GetModuleFileNameW) realGetModuleFileNameW;
decltype(&::GetPrivateProfileStringW) realGetPrivateProfileStringW;
decltype(&::RegisterHotKey) realRegisterHotKey;
decltype(&::CreateSemaphoreW) realCreateSemaphoreW;
decltype(&::CopyIcon) realCopyIcon;
decltype(&::DestroyIcon) realDestroyIcon;
decltype(&::RegisterWindowMessageW) realRegisterWindowMessageW;
decltype(&::ChangeWindowMessageFilterEx) realChangeWindowMessageFilterEx;

HWND WINAPI TracedCreateWindowExW(DWORD ex, LPCWSTR cls, LPCWSTR title, DWORD style, int x, int y, int w, int h,
                                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    const Scope scope("CreateWindowExW", ClassText(cls));
    return realCreateWindowExW(ex, cls, title, style, x, y, w, h, parent, menu, instance, param);
}

ATOM WINAPI TracedRegisterClassExW(const WNDCLASSEXW* windowClass)
{
    const Scope scope("RegisterClassExW", ClassText(windowClass->lpszClassName));
    return realRegisterClassExW(windowClass);
}

BOOL WINAPI TracedShell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data)
{
    const Scope scope("Shell_NotifyIconW");
    return realShell_NotifyIconW(message, data);
}

HANDLE WINAPI TracedLoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int w, int h, UINT flags)
{
    const Scope scope("LoadImageW");
    return realLoadImageW(instance, name, type, w, h, flags);
}

HICON WINAPI TracedLoadIconW(HINSTANCE instance, LPCWSTR name)
{
    const Scope scope("LoadIconW");
    return realLoadIconW(instance, name);
}

HCURSOR WINAPI TracedLoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    const Scope scope("LoadCursorW");
    return realLoadCursorW(instance, name);
}

HMENU WINAPI TracedCreatePopupMenu()
{
    const Scope scope("CreatePopupMenu");
    return realCreatePopupMenu();
}

BOOL WINAPI TracedAppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item)
{
    const Scope scope("AppendMenuW");
    return realAppendMenuW(menu, flags, id, item);
}

DWORD WINAPI TracedGetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size)
{
    const Scope scope("GetModuleFileNameW");
    return realGetModuleFileNameW(module, name, size);
}

DWORD WINAPI TracedGetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out, DWORD size,
                                            LPCWSTR file)
{
    const Scope scope("GetPrivateProfileStringW");
    return realGetPrivateProfileStringW(section, key, fallback, out, size, file);
}

HANDLE WINAPI TracedCreateSemaphoreW(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum, LPCWSTR name)
{
    const Scope scope("CreateSemaphoreW");
    return realCreateSemaphoreW(security, initial, maximum, name);
}

HICON WINAPI TracedCopyIcon(HICON icon)
{
    const Scope scope("CopyIcon");
    return realCopyIcon(icon);
}

BOOL WINAPI TracedDestroyIcon(HICON icon)
{
    const Scope scope("DestroyIcon");
    return realDestroyIcon(icon);
}

UINT WINAPI TracedRegisterWindowMessageW(LPCWSTR name)
{
    const Scope scope("RegisterWindowMessageW", name);
    return realRegisterWindowMessageW(name);
}

BOOL WINAPI TracedChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT status)
{
    const Scope scope("ChangeWindowMessageFilterEx");
    return realChangeWindowMessageFilterEx(window, message, action, status);
}

BOOL WINAPI TracedRegisterHotKey(HWND window, int id, UINT modifiers, UINT key)
{
    BOOL result;
    {
        const Scope scope("RegisterHotKey");
        result = realRegisterHotKey(window, id, modifiers, key);
    }
    if (!reported && depth == 0) {
        reported = true;
        Report();
    }
    return result;
}

void PatchImports()
{
    const bench::Hook hooks[] = {
        bench::MakeHook("CreateWindowExW", &TracedCreateWindowExW, realCreateWindowExW),
        bench::MakeHook("RegisterClassExW", &TracedRegisterClassExW, realRegisterClassExW),
        bench::MakeHook("Shell_NotifyIconW", &TracedShell_NotifyIconW, realShell_NotifyIconW),
        bench::MakeHook("LoadImageW", &TracedLoadImageW, realLoadImageW),
        bench::MakeHook("LoadIconW", &TracedLoadIconW, realLoadIconW),
        bench::MakeHook("LoadCursorW", &TracedLoadCursorW, realLoadCursorW),
        bench::MakeHook("CreatePopupMenu", &TracedCreatePopupMenu, realCreatePopupMenu),
        bench::MakeHook("AppendMenuW", &TracedAppendMenuW, realAppendMenuW),
        bench::MakeHook("GetModuleFileNameW", &TracedGetModuleFileNameW, realGetModuleFileNameW),
        bench::MakeHook("GetPrivateProfileStringW", &TracedGetPrivateProfileStringW, realGetPrivateProfileStringW),
        bench::MakeHook("RegisterHotKey", &TracedRegisterHotKey, realRegisterHotKey),
        bench::MakeHook("CreateSemaphoreW", &TracedCreateSemaphoreW, realCreateSemaphoreW),
        bench::MakeHook("CopyIcon", &TracedCopyIcon, realCopyIcon),
        bench::MakeHook("DestroyIcon", &TracedDestroyIcon, realDestroyIcon),
        bench::MakeHook("RegisterWindowMessageW", &TracedRegisterWindowMessageW, realRegisterWindowMessageW),
        bench::MakeHook("ChangeWindowMessageFilterEx", &TracedChangeWindowMessageFilterEx, realChangeWindowMessageFilterEx),
    };
    bench::PatchImports(hooks);
}

// Runs before every other static initialiser of the executable (the lowest priority number).
__attribute__((constructor(101))) void StartTrace()
{
    entered = bench::UnixNanoseconds();
    PatchImports();
}

} // namespace
