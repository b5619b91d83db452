#pragma once
// The probe's subcommands; each returns an ExitCode.
#include "ProbeCommon.h"

namespace probe {

int FindCommand(const Args& args);
int VisibleCommand(const Args& args);
int RectCommand(const Args& args);
int ClientCommand(const Args& args);
int PostCommand(const Args& args);
int SendCommand(const Args& args);
int WindowTextCommand(const Args& args);
int ChildrenCommand(const Args& args);
int WindowsCommand(const Args& args);
int ForegroundCommand(const Args& args);
int CursorCommand(const Args& args);
int AboveCommand(const Args& args);
int StyleCommand(const Args& args);
int FocusedCommand(const Args& args);
int MenuModeCommand(const Args& args);

int FocusWindowCommand(const Args& args);
int CoverWindowCommand(const Args& args);
int SnapSceneCommand(const Args& args);

int HoldHotKeyCommand(const Args& args);
int TryHotKeyCommand(const Args& args);
int SemaphoreCommand(const Args& args);
int HoldSemaphoreCommand(const Args& args);

int ClipboardFormatsCommand(const Args& args);
int ClipboardPaletteCommand(const Args& args);
int SystemPaletteCommand(const Args& args);
int ClipboardOwnerCommand(const Args& args);
int ClipboardTextCommand(const Args& args);
int ClipboardBusyCommand(const Args& args);
int ClipboardHoldCommand(const Args& args);
int ClipboardHoldClickCommand(const Args& args);
int ClipboardBitmapCommand(const Args& args);
int ClipboardPutBitmapCommand(const Args& args);

int TrayShellCommand(const Args& args);
int NotifyIconCommand(const Args& args);

int MonitorsCommand(const Args& args);
int ScreenCommand(const Args& args);
int SetModeCommand(const Args& args);
int DisplayWatchCommand(const Args& args);

int TextStripCommand(const Args& args);

} // namespace probe
