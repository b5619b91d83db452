#pragma once
// The one place where the tray's portable record becomes the shell's wide-character structure.
#include "tray/TrayShellPort.h"

#include <windows.h>
#include <shellapi.h>

namespace snaprill::win {

// The first layout of the wide record (handle, identifier, flags, callback message, icon and a tip
// of 63 characters), which every version of the shell accepts; the tip is cut to fit. A balloon
// (NIF_INFO) goes in the second layout, its title and text cut to fit as well.
NOTIFYICONDATAW ToNotifyIconData(const NotifyRecord& record) noexcept;

DWORD ToShellMessage(NotifyOperation operation) noexcept;

} // namespace snaprill::win
