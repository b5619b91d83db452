// Clipboard checks and a clipboard hog, to see what the program leaves there and how it copes
// when another program holds the clipboard open.
#include "Commands.h"

#include <chrono>
#include <thread>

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

// clipboard-busy <ms>: opens and closes the clipboard in a tight loop, leaving only short gaps.
int ClipboardBusyCommand(const Args& args)
{
    const auto until = Clock::now() + std::chrono::milliseconds(ParseNumber(Arg(args, 0, L"milliseconds")));
    unsigned long long opened = 0;
    while (Clock::now() < until) {
        if (::OpenClipboard(nullptr)) {
            if (opened++ == 0)
                Print(L"busy");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::CloseClipboard();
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
