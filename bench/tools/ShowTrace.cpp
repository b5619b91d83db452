// Showing trace, linked into a bench-only build (bench_snaprill_show_traced.exe: the program's own
// sources plus this file). Before any other code of the process runs it points the executable's
// import-table entries for the calls an overlay's showing and hiding are made of (the window's
// placement and showing, the grab, the picture's memory DC, the paint) at wrappers that write one
// line per call to "<exe>.trace" beside the executable: the call, a detail, when it began and ended
// (on the driver's wall clock), how deep in other traced calls it ran, and what the kernel counted
// for it (page faults, the main thread's time on a CPU and in the run queue). The driver lines them
// up with the key it sent and the X damage it saw, so a slow showing can be pinned to one call.
// The shipped program carries none of this.
#include "BenchOutput.h"
#include "ImportHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

HANDLE logFile = INVALID_HANDLE_VALUE;
int depth = 0;
wchar_t pidPath[MAX_PATH + 8];

wchar_t statPath[64];      // \\?\unix\proc\<pid>\stat once the driver has named the Unix process
wchar_t schedstatPath[64]; // ...\schedstat: the main thread's time on a CPU and waiting for one

// The file at path, or "" when it cannot be read.
std::string ReadText(const wchar_t* path)
{
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    char text[1024];
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, text, sizeof text - 1, &read, nullptr);
    ::CloseHandle(file);
    return ok ? std::string(text, read) : std::string{};
}

// What the kernel counts for the program's Unix process: minor page faults (the whole process),
// and the main thread's nanoseconds on a CPU and in the run queue. On a loaded machine the
// run-queue time shows how much of a call's wall time was someone else's.
struct Counters {
    long long faults = 0;
    long long run = 0;
    long long wait = 0;
};

// Wine opens files in its server, so /proc/self would be the server's: the driver writes the
// process's Unix pid to "<exe>.pid", read here until it is there. Zeros until then.
Counters ReadCounters()
{
    if (!statPath[0]) {
        const std::string pid = ReadText(pidPath);
        if (pid.empty())
            return {};
        std::swprintf(statPath, std::size(statPath), L"\\\\?\\unix\\proc\\%d\\stat", std::atoi(pid.c_str()));
        std::swprintf(schedstatPath, std::size(schedstatPath), L"\\\\?\\unix\\proc\\%d\\schedstat",
                      std::atoi(pid.c_str()));
    }
    Counters counters;
    const std::string text = ReadText(statPath);
    if (const std::size_t close = text.rfind(')'); close != std::string::npos) { // the name may hold spaces
        const char* p = text.c_str() + close;
        int field = 2;
        for (; *p && field < 10; ++p)
            if (*p == ' ')
                ++field;
        counters.faults = std::atoll(p);
    }
    const std::string sched = ReadText(schedstatPath);
    std::sscanf(sched.c_str(), "%lld %lld", &counters.run, &counters.wait);
    return counters;
}

void Write(const char* call, long long detail, int64_t began, int64_t ended, int level, const Counters& used)
{
    if (logFile == INVALID_HANDLE_VALUE)
        return;
    char line[200];
    const int length = std::snprintf(line, sizeof line, "%s %lld %lld %lld %d %lld %lld %lld\n", call, detail,
                                     static_cast<long long>(began), static_cast<long long>(ended), level, used.faults,
                                     used.run, used.wait);
    DWORD written = 0;
    ::WriteFile(logFile, line, static_cast<DWORD>(length), &written, nullptr);
}

// Times one call; the line is written after it, so the writing is outside the call's own figure.
template <typename F>
auto Timed(const char* call, long long detail, F&& f)
{
    const int level = depth++;
    const Counters before = ReadCounters();
    const int64_t began = bench::UnixNanoseconds();
    struct After {
        const char* call;
        long long detail;
        int64_t began;
        int level;
        Counters before;
        ~After()
        {
            const int64_t ended = bench::UnixNanoseconds();
            --depth;
            const Counters now = ReadCounters();
            Write(call, detail, began, ended, level,
                  Counters{now.faults - before.faults, now.run - before.run, now.wait - before.wait});
        }
    } after{call, detail, began, level, before};
    return f();
}

decltype(&::SetWindowPos) realSetWindowPos;
decltype(&::ShowWindow) realShowWindow;
decltype(&::SetForegroundWindow) realSetForegroundWindow;
decltype(&::BringWindowToTop) realBringWindowToTop;
decltype(&::BeginPaint) realBeginPaint;
decltype(&::EndPaint) realEndPaint;
decltype(&::GetDC) realGetDC;
decltype(&::ReleaseDC) realReleaseDC;
decltype(&::GetUpdateRgn) realGetUpdateRgn;
decltype(&::DispatchMessageW) realDispatchMessageW;
decltype(&::MoveWindow) realMoveWindow;
decltype(&::EnumDisplayMonitors) realEnumDisplayMonitors;
decltype(&::GetFocus) realGetFocus;
decltype(&::BitBlt) realBitBlt;
decltype(&::PatBlt) realPatBlt;
decltype(&::CreateCompatibleBitmap) realCreateCompatibleBitmap;
decltype(&::CreateCompatibleDC) realCreateCompatibleDC;
decltype(&::DeleteObject) realDeleteObject;
decltype(&::DeleteDC) realDeleteDC;
decltype(&::SelectObject) realSelectObject;
decltype(&::GetSystemPaletteEntries) realGetSystemPaletteEntries;
decltype(&::CreatePalette) realCreatePalette;
decltype(&::GetPrivateProfileStringW) realGetPrivateProfileStringW;

BOOL WINAPI TracedSetWindowPos(HWND w, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    return Timed("SetWindowPos", flags, [&] { return realSetWindowPos(w, after, x, y, cx, cy, flags); });
}
BOOL WINAPI TracedShowWindow(HWND w, int command)
{
    return Timed("ShowWindow", command, [&] { return realShowWindow(w, command); });
}
BOOL WINAPI TracedSetForegroundWindow(HWND w)
{
    return Timed("SetForegroundWindow", 0, [&] { return realSetForegroundWindow(w); });
}
BOOL WINAPI TracedBringWindowToTop(HWND w)
{
    return Timed("BringWindowToTop", 0, [&] { return realBringWindowToTop(w); });
}
HDC WINAPI TracedBeginPaint(HWND w, LPPAINTSTRUCT paint)
{
    return Timed("BeginPaint", 0, [&] { return realBeginPaint(w, paint); });
}
BOOL WINAPI TracedEndPaint(HWND w, const PAINTSTRUCT* paint)
{
    return Timed("EndPaint", 0, [&] { return realEndPaint(w, paint); });
}
HDC WINAPI TracedGetDC(HWND w)
{
    return Timed("GetDC", w ? 1 : 0, [&] { return realGetDC(w); });
}
int WINAPI TracedReleaseDC(HWND w, HDC dc)
{
    return Timed("ReleaseDC", w ? 1 : 0, [&] { return realReleaseDC(w, dc); });
}
int WINAPI TracedGetUpdateRgn(HWND w, HRGN region, BOOL erase)
{
    return Timed("GetUpdateRgn", 0, [&] { return realGetUpdateRgn(w, region, erase); });
}
LRESULT WINAPI TracedDispatchMessageW(const MSG* message)
{
    return Timed("DispatchMessageW", message->message, [&] { return realDispatchMessageW(message); });
}
BOOL WINAPI TracedMoveWindow(HWND w, int x, int y, int cx, int cy, BOOL repaint)
{
    return Timed("MoveWindow", cx, [&] { return realMoveWindow(w, x, y, cx, cy, repaint); });
}
BOOL WINAPI TracedEnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data)
{
    return Timed("EnumDisplayMonitors", 0, [&] { return realEnumDisplayMonitors(dc, clip, proc, data); });
}
HWND WINAPI TracedGetFocus()
{
    return Timed("GetFocus", 0, [&] { return realGetFocus(); });
}
BOOL WINAPI TracedBitBlt(HDC d, int x, int y, int cx, int cy, HDC s, int sx, int sy, DWORD rop)
{
    return Timed("BitBlt", static_cast<long long>(cx) * cy, [&] { return realBitBlt(d, x, y, cx, cy, s, sx, sy, rop); });
}
BOOL WINAPI TracedPatBlt(HDC d, int x, int y, int cx, int cy, DWORD rop)
{
    return Timed("PatBlt", static_cast<long long>(cx) * cy, [&] { return realPatBlt(d, x, y, cx, cy, rop); });
}
HBITMAP WINAPI TracedCreateCompatibleBitmap(HDC dc, int cx, int cy)
{
    return Timed("CreateCompatibleBitmap", static_cast<long long>(cx) * cy,
                 [&] { return realCreateCompatibleBitmap(dc, cx, cy); });
}
HDC WINAPI TracedCreateCompatibleDC(HDC dc)
{
    return Timed("CreateCompatibleDC", 0, [&] { return realCreateCompatibleDC(dc); });
}
BOOL WINAPI TracedDeleteObject(HGDIOBJ object)
{
    return Timed("DeleteObject", ::GetObjectType(object), [&] { return realDeleteObject(object); });
}
BOOL WINAPI TracedDeleteDC(HDC dc)
{
    return Timed("DeleteDC", 0, [&] { return realDeleteDC(dc); });
}
HGDIOBJ WINAPI TracedSelectObject(HDC dc, HGDIOBJ object)
{
    return Timed("SelectObject", ::GetObjectType(object), [&] { return realSelectObject(dc, object); });
}
UINT WINAPI TracedGetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries)
{
    return Timed("GetSystemPaletteEntries", count,
                 [&] { return realGetSystemPaletteEntries(dc, start, count, entries); });
}
HPALETTE WINAPI TracedCreatePalette(const LOGPALETTE* palette)
{
    return Timed("CreatePalette", palette->palNumEntries, [&] { return realCreatePalette(palette); });
}
DWORD WINAPI TracedGetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out, DWORD size,
                                            LPCWSTR file)
{
    return Timed("GetPrivateProfileStringW", 0,
                 [&] { return realGetPrivateProfileStringW(section, key, fallback, out, size, file); });
}

void PatchImports()
{
    const bench::Hook hooks[] = {
        bench::MakeHook("SetWindowPos", &TracedSetWindowPos, realSetWindowPos),
        bench::MakeHook("ShowWindow", &TracedShowWindow, realShowWindow),
        bench::MakeHook("SetForegroundWindow", &TracedSetForegroundWindow, realSetForegroundWindow),
        bench::MakeHook("BringWindowToTop", &TracedBringWindowToTop, realBringWindowToTop),
        bench::MakeHook("BeginPaint", &TracedBeginPaint, realBeginPaint),
        bench::MakeHook("EndPaint", &TracedEndPaint, realEndPaint),
        bench::MakeHook("GetDC", &TracedGetDC, realGetDC),
        bench::MakeHook("ReleaseDC", &TracedReleaseDC, realReleaseDC),
        bench::MakeHook("GetUpdateRgn", &TracedGetUpdateRgn, realGetUpdateRgn),
        bench::MakeHook("DispatchMessageW", &TracedDispatchMessageW, realDispatchMessageW),
        bench::MakeHook("MoveWindow", &TracedMoveWindow, realMoveWindow),
        bench::MakeHook("EnumDisplayMonitors", &TracedEnumDisplayMonitors, realEnumDisplayMonitors),
        bench::MakeHook("GetFocus", &TracedGetFocus, realGetFocus),
        bench::MakeHook("BitBlt", &TracedBitBlt, realBitBlt),
        bench::MakeHook("PatBlt", &TracedPatBlt, realPatBlt),
        bench::MakeHook("CreateCompatibleBitmap", &TracedCreateCompatibleBitmap, realCreateCompatibleBitmap),
        bench::MakeHook("CreateCompatibleDC", &TracedCreateCompatibleDC, realCreateCompatibleDC),
        bench::MakeHook("DeleteObject", &TracedDeleteObject, realDeleteObject),
        bench::MakeHook("DeleteDC", &TracedDeleteDC, realDeleteDC),
        bench::MakeHook("SelectObject", &TracedSelectObject, realSelectObject),
        bench::MakeHook("GetSystemPaletteEntries", &TracedGetSystemPaletteEntries, realGetSystemPaletteEntries),
        bench::MakeHook("CreatePalette", &TracedCreatePalette, realCreatePalette),
        bench::MakeHook("GetPrivateProfileStringW", &TracedGetPrivateProfileStringW, realGetPrivateProfileStringW),
    };
    bench::PatchImports(hooks);
}

// Runs before every other static initialiser of the executable (the lowest priority number).
__attribute__((constructor(101))) void ShowTrace()
{
    wchar_t path[MAX_PATH + 8] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wcscpy(pidPath, path);
        std::wcscat(pidPath, L".pid");
        std::wcscat(path, L".trace");
        logFile = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    }
    PatchImports();
}

} // namespace
