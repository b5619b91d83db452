// Clipboard checks and a clipboard hog, to see what the program leaves there and how it copes
// when another program holds the clipboard open.
#include "Commands.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace probe {
namespace {

constexpr const wchar_t* StandardFormatNames[] = {
    nullptr,       L"CF_TEXT",     L"CF_BITMAP",      L"CF_METAFILEPICT", L"CF_SYLK",
    L"CF_DIF",     L"CF_TIFF",     L"CF_OEMTEXT",     L"CF_DIB",          L"CF_PALETTE",
    L"CF_PENDATA", L"CF_RIFF",     L"CF_WAVE",        L"CF_UNICODETEXT",  L"CF_ENHMETAFILE",
    L"CF_HDROP",   L"CF_LOCALE",   L"CF_DIBV5",
};

std::wstring FormatName(UINT format)
{
    if (format < std::size(StandardFormatNames) && StandardFormatNames[format])
        return StandardFormatNames[format];
    wchar_t name[256] = {};
    if (::GetClipboardFormatNameW(format, name, static_cast<int>(std::size(name))) > 0)
        return name;
    return L"?";
}

// The clipboard may be held for a moment by someone else (the program, the X bridge): retry briefly.
bool OpenClipboardPatiently()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::OpenClipboard(nullptr))
            return true;
        ::Sleep(20);
    }
    return false;
}

class OpenedClipboard {
public:
    OpenedClipboard() : open_(OpenClipboardPatiently()) {}
    ~OpenedClipboard()
    {
        if (open_)
            ::CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

using Clock = std::chrono::steady_clock;

// The window that has the mouse capture in the thread of `window`, or null.
HWND CaptureOfThread(HWND window)
{
    GUITHREADINFO info{.cbSize = sizeof(GUITHREADINFO)};
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndCapture;
}

// When the low-level mouse hook saw the first left press (0: not yet).
ULONGLONG g_leftPressTick = 0;

LRESULT CALLBACK NoteLeftPress(int code, WPARAM message, LPARAM data) noexcept
{
    if (code == HC_ACTION && message == WM_LBUTTONDOWN && g_leftPressTick == 0)
        g_leftPressTick = ::GetTickCount64();
    return ::CallNextHookEx(nullptr, code, message, data);
}

// Runs the thread's messages (the hook is called through them) until `done` or the deadline.
template <typename Done>
bool PumpUntil(ULONGLONG deadline, Done&& done)
{
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

} // namespace

// clipboard-formats: one line per format, "<id>\t<name>", in the clipboard's order.
int ClipboardFormatsCommand(const Args&)
{
    OpenedClipboard clipboard;
    if (!clipboard) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format))
        Print(std::to_wstring(format) + L"\t" + FormatName(format));
    return Ok;
}

namespace {

void PrintPaletteEntries(const std::vector<PALETTEENTRY>& entries)
{
    Print(L"entries " + std::to_wstring(entries.size()));
    for (const PALETTEENTRY& entry : entries)
        Print(std::to_wstring(entry.peRed) + L" " + std::to_wstring(entry.peGreen) + L" " +
              std::to_wstring(entry.peBlue));
}

} // namespace

// clipboard-palette: the CF_PALETTE on the clipboard, "entries <n>" and then "r g b" per entry;
// "none" without one.
int ClipboardPaletteCommand(const Args&)
{
    OpenedClipboard clipboard;
    if (!clipboard) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    const auto palette = static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE));
    if (!palette) {
        Print(L"none");
        return No;
    }
    WORD count = 0;
    ::GetObjectW(palette, sizeof(count), &count);
    std::vector<PALETTEENTRY> entries(count);
    if (count)
        ::GetPaletteEntries(palette, 0, count, entries.data());
    PrintPaletteEntries(entries);
    return Ok;
}

// system-palette: the display's system palette as GDI reports it, in the same form; "none" on a
// display without a palette.
int SystemPaletteCommand(const Args&)
{
    const HDC screen = ::GetDC(nullptr);
    const int count = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? ::GetDeviceCaps(screen, SIZEPALETTE) : 0;
    std::vector<PALETTEENTRY> entries(count > 0 ? count : 0);
    if (!entries.empty())
        ::GetSystemPaletteEntries(screen, 0, static_cast<UINT>(entries.size()), entries.data());
    ::ReleaseDC(nullptr, screen);
    if (entries.empty()) {
        Print(L"none");
        return No;
    }
    PrintPaletteEntries(entries);
    return Ok;
}

// clipboard-owner: the owner window ("0x..\tclass\ttitle"), or "none".
int ClipboardOwnerCommand(const Args&)
{
    HWND owner = ::GetClipboardOwner();
    if (!owner) {
        Print(L"none");
        return No;
    }
    wchar_t title[512] = {};
    ::GetWindowTextW(owner, title, static_cast<int>(std::size(title)));
    Print(Hex(owner) + L"\t" + Escaped(ClassOf(owner)) + L"\t" + Escaped(title));
    return Ok;
}

// clipboard-text: the clipboard's sequence number, a tab and its CF_UNICODETEXT (escaped), or
// the number, a tab and "none" without text. Reading the text renders it from X where Wine's
// bridge holds the X side's data.
int ClipboardTextCommand(const Args&)
{
    const std::wstring sequence = std::to_wstring(::GetClipboardSequenceNumber());
    OpenedClipboard clipboard;
    if (!clipboard) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : nullptr;
    if (!text) {
        Print(sequence + L"\tnone");
        return No;
    }
    Print(sequence + L"\t" + Escaped(text));
    ::GlobalUnlock(data);
    return Ok;
}

// clipboard-busy <ms> [window] [gap]: opens and closes the clipboard in a tight loop, holding it
// 5 ms each time and leaving only short gaps (or gaps of `gap` ms). With a window, it watches that window's thread while it has the clipboard open: each time
// the thread has newly taken the mouse capture (it is handling a press: a drag, a confirming click)
// it prints "capture <n>", counting from 1.
int ClipboardBusyCommand(const Args& args)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ParseNumber(Arg(args, 0, L"milliseconds")));
    const HWND watched = args.size() > 1 ? ParseWindow(args[1]) : nullptr;
    const auto gap = std::chrono::milliseconds(args.size() > 2 ? ParseNumber(args[2]) : 0);
    unsigned long long opened = 0;
    unsigned captures = 0;
    bool captured = false;
    while (Clock::now() < until) {
        if (::OpenClipboard(nullptr)) {
            if (opened++ == 0)
                Print(L"busy");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (watched) {
                const bool now = CaptureOfThread(watched) != nullptr;
                if (now && !captured)
                    Print(L"capture " + std::to_wstring(++captures));
                captured = now;
            }
            ::CloseClipboard();
            if (gap.count() > 0)
                std::this_thread::sleep_for(gap);
        }
    }
    Print(L"done " + std::to_wstring(opened));
    return opened ? Ok : Failed;
}

// clipboard-hold <ms>: keeps the clipboard open the whole time, so that nobody else can open it.
int ClipboardHoldCommand(const Args& args)
{
    const auto milliseconds = ParseNumber(Arg(args, 0, L"milliseconds"));
    {
        OpenedClipboard clipboard;
        if (!clipboard) {
            Print(L"cannot open clipboard");
            return Failed;
        }
        Print(L"holding");
        ::Sleep(static_cast<DWORD>(milliseconds));
    }
    Print(L"released");
    return Ok;
}

// clipboard-hold-click <ms> <window> [s]: holds the clipboard open across a confirming click on
// `window`, and reports what it saw, so that a test can prove the click met a held clipboard. It
// opens the clipboard, then waits (up to s seconds, 20 by default) for a left press, seen by a
// low-level mouse hook, and then for the window's thread to take the mouse capture: it is handling
// the press. From that moment it holds on <ms> more, closes, and waits for the clipboard's content
// to change. Lines, times in ms since it opened: "holding", "press <t>", "taken <t>" (or
// "not taken"), "released <t>", then "changed <t>" or "unchanged".
int ClipboardHoldClickCommand(const Args& args)
{
    const auto holdAfter = ParseNumber(Arg(args, 0, L"milliseconds"));
    const HWND window = ParseWindow(Arg(args, 1, L"window"));
    const auto seconds = args.size() > 2 ? ParseNumber(args[2]) : 20;
    if (!window) {
        Print(L"absent");
        return No;
    }
    if (CaptureOfThread(window)) {
        Print(L"captured before the press");
        return Failed;
    }
    const win::UniqueHook hook(::SetWindowsHookExW(WH_MOUSE_LL, &NoteLeftPress, ::GetModuleHandleW(nullptr), 0));
    if (!hook) {
        Print(L"no hook");
        return Failed;
    }
    auto opened = std::make_unique<OpenedClipboard>();
    if (!*opened) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    const ULONGLONG start = ::GetTickCount64();
    const DWORD sequence = ::GetClipboardSequenceNumber();
    const auto since = [&](ULONGLONG tick) { return std::to_wstring(tick - start); };
    Print(L"holding");
    if (!PumpUntil(start + seconds * 1000, [] { return g_leftPressTick != 0; })) {
        Print(L"no press");
        return Failed;
    }
    Print(L"press " + since(g_leftPressTick));
    ULONGLONG taken = 0;
    if (PumpUntil(g_leftPressTick + 5000, [&] { return CaptureOfThread(window) != nullptr; })) {
        taken = ::GetTickCount64();
        Print(L"taken " + since(taken));
    } else {
        Print(L"not taken");
    }
    PumpUntil((taken ? taken : ::GetTickCount64()) + holdAfter, [] { return false; });
    const bool untouched = ::GetClipboardSequenceNumber() == sequence;
    opened.reset();
    const ULONGLONG released = ::GetTickCount64();
    Print(L"released " + since(released) + (untouched ? L"" : L" changed while held"));
    if (PumpUntil(released + 5000, [&] { return ::GetClipboardSequenceNumber() != sequence; }))
        Print(L"changed " + since(::GetTickCount64()));
    else
        Print(L"unchanged");
    return Ok;
}

// clipboard-bitmap: "<width> <height> <bits per pixel>" of the CF_BITMAP on the clipboard, or "none".
int ClipboardBitmapCommand(const Args&)
{
    OpenedClipboard clipboard;
    if (!clipboard) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    // The clipboard keeps owning the handle; it is only looked at.
    auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) {
        Print(L"none");
        return No;
    }
    Print(std::to_wstring(info.bmWidth) + L" " + std::to_wstring(info.bmHeight) + L" " +
          std::to_wstring(info.bmBitsPixel));
    return Ok;
}

// clipboard-put-bitmap <left> <top> <right> <bottom>: puts that rectangle of the screen on the
// clipboard as CF_BITMAP, so that the harness's image path can be checked against a screenshot.
int ClipboardPutBitmapCommand(const Args& args)
{
    const auto left = static_cast<int>(ParseNumber(Arg(args, 0, L"left")));
    const auto top = static_cast<int>(ParseNumber(Arg(args, 1, L"top")));
    const auto right = static_cast<int>(ParseNumber(Arg(args, 2, L"right")));
    const auto bottom = static_cast<int>(ParseNumber(Arg(args, 3, L"bottom")));
    win::WindowDc screen(nullptr);
    win::UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), right - left, bottom - top));
    if (!memory || !bitmap)
        return Failed;
    {
        win::SelectedObject selected(memory.get(), bitmap.get());
        ::BitBlt(memory.get(), 0, 0, right - left, bottom - top, screen.get(), left, top, SRCCOPY);
    }
    OpenedClipboard clipboard;
    if (!clipboard) {
        Print(L"cannot open clipboard");
        return Failed;
    }
    ::EmptyClipboard();
    // The clipboard owns the bitmap once SetClipboardData accepts it.
    if (!::SetClipboardData(CF_BITMAP, bitmap.get()))
        return Failed;
    bitmap.release();
    Print(L"put");
    return Ok;
}

} // namespace probe
