// probe.exe: a console tool the end-to-end runs use to look at and poke the program from another
// Wine process. Results go to stdout as plain text lines; the exit code says yes (0), no (10),
// wrong arguments (2) or a failed system call (3).
#include "Commands.h"

#include <iterator>

namespace {

struct Command {
    const wchar_t* name;
    int (*run)(const probe::Args&);
    const wchar_t* usage;
};

constexpr Command Commands[] = {
    {L"find", probe::FindCommand, L"find <class> [title]            handle of the first such top-level window"},
    {L"visible", probe::VisibleCommand, L"visible <window> [title]        1 or 0 (IsWindowVisible)"},
    {L"rect", probe::RectCommand, L"rect <window> [title]           left top right bottom"},
    {L"client", probe::ClientCommand, L"client <window>                 the client area on the screen: left top right bottom"},
    {L"post", probe::PostCommand, L"post <window> <msg> [w] [l] [, <window> <msg> ...] PostMessageW, back to back"},
    {L"send", probe::SendCommand, L"send <window> <msg> [w] [l]     SendMessageTimeoutW, prints the result"},
    {L"window-text", probe::WindowTextCommand, L"window-text <window>            WM_GETTEXT"},
    {L"children", probe::ChildrenCommand,
     L"children <window>               hwnd class id parent rect visible enabled text"},
    {L"windows", probe::WindowsCommand, L"windows                         hwnd class pid owner rect visible enabled title"},
    {L"foreground", probe::ForegroundCommand, L"foreground                      hwnd class title"},
    {L"above", probe::AboveCommand, L"above <window> <other>          above|below in the z-order (GW_HWNDNEXT walk)"},
    {L"style", probe::StyleCommand, L"style <window>                  style exstyle"},
    {L"cursor", probe::CursorCommand, L"cursor                          shown|hidden handle x y"},
    {L"focused", probe::FocusedCommand, L"focused <window>                focus of its thread: hwnd class text"},
    {L"menu-mode", probe::MenuModeCommand,
     L"menu-mode <window>              yes|no: its thread in a menu's loop (GetGUIThreadInfo)"},
    {L"focus-window", probe::FocusWindowCommand,
     L"focus-window [s [x y w h]]      window \"probe-focus\" that logs the keys it gets"},
    {L"cover-window", probe::CoverWindowCommand,
     L"cover-window <x> <y> <w> <h> [s]  topmost window shown without activation"},
    {L"snap-scene", probe::SnapSceneCommand,
     L"snap-scene <kind>:<x>,<y>,<w>,<h> ...  windows to snap to (plain hidden minimised click-through transparent controls)"},
    {L"hold-hotkey", probe::HoldHotKeyCommand, L"hold-hotkey <mods> <vk> [s]     held|refused, keeps it"},
    {L"try-hotkey", probe::TryHotKeyCommand, L"try-hotkey <mods> <vk>          free|taken"},
    {L"semaphore", probe::SemaphoreCommand, L"semaphore <name>                exists|absent"},
    {L"hold-semaphore", probe::HoldSemaphoreCommand,
     L"hold-semaphore <name> <open|closed> [s]  held|refused, keeps it"},
    {L"clipboard-formats", probe::ClipboardFormatsCommand, L"clipboard-formats               id name per line"},
    {L"clipboard-palette", probe::ClipboardPaletteCommand, L"clipboard-palette               CF_PALETTE's entries"},
    {L"system-palette", probe::SystemPaletteCommand, L"system-palette                  the display's palette"},
    {L"clipboard-owner", probe::ClipboardOwnerCommand, L"clipboard-owner                 hwnd class title|none"},
    {L"clipboard-text", probe::ClipboardTextCommand, L"clipboard-text                  sequence number, tab, text|none"},
    {L"clipboard-bitmap", probe::ClipboardBitmapCommand, L"clipboard-bitmap                width height bpp|none"},
    {L"clipboard-put-bitmap", probe::ClipboardPutBitmapCommand,
     L"clipboard-put-bitmap <l> <t> <r> <b>  that screen rectangle as CF_BITMAP"},
    {L"clipboard-busy", probe::ClipboardBusyCommand, L"clipboard-busy <ms> [window] [gap]  open/close in a tight loop"},
    {L"clipboard-hold", probe::ClipboardHoldCommand, L"clipboard-hold <ms>             keep it open"},
    {L"clipboard-hold-click", probe::ClipboardHoldClickCommand,
     L"clipboard-hold-click <ms> <window> [s]  hold it across a left press, <ms> after the capture"},
    {L"tray-shell", probe::TrayShellCommand, L"tray-shell [s] [quiet] [refuse=N] play Shell_TrayWnd, print requests"},
    {L"notify-icon", probe::NotifyIconCommand, L"notify-icon <s> [tip]           an icon of its own"},
    {L"monitors", probe::MonitorsCommand, L"monitors                        left top right bottom primary|other device"},
    {L"screen", probe::ScreenCommand, L"screen                          cx cy, virtual left top width height, monitors"},
    {L"set-mode", probe::SetModeCommand, L"set-mode <width> <height>        ChangeDisplaySettingsExW: changed cx cy|refused"},
    {L"display-watch", probe::DisplayWatchCommand,
     L"display-watch [s]               WM_DISPLAYCHANGE and screen metrics as they change"},
    {L"text-strip", probe::TextStripCommand,
     L"text-strip <w> <h> <dpi> <rgb> <bg> <units>  a label in the dialogs' font, hex RRGGBB pixels"},
};

void PrintUsage()
{
    probe::PrintError(L"usage: probe <command> [arguments]; <window> is 0x<handle> or a class name;");
    probe::PrintError(L"mods: ctrl+shift+alt+win|none|number; vk: F1..F24, A..Z, 0..9, ESC, ... or a number");
    for (const auto& command : Commands)
        probe::PrintError(std::wstring(L"  ") + command.usage);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        PrintUsage();
        return probe::Usage;
    }
    const std::wstring name = argv[1];
    const probe::Args args(argv + 2, argv + argc);
    for (const auto& command : Commands) {
        if (name != command.name)
            continue;
        try {
            return command.run(args);
        } catch (const probe::UsageError& error) {
            probe::PrintError(error.text);
            probe::PrintError(std::wstring(L"usage: probe ") + command.usage);
            return probe::Usage;
        } catch (...) {
            probe::PrintError(L"unexpected failure");
            return probe::Failed;
        }
    }
    probe::PrintError(L"unknown command: " + name);
    PrintUsage();
    return probe::Usage;
}
