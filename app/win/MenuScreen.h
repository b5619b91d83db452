#pragma once
// The screen as a closed menu leaves it, through Win32: the program's menu windows, whether the
// desktop is composed, and the windows under a menu that have to repaint.
#include "app/MenuOffScreen.h"

#include <vector>

namespace snaprill::win {

// The menu windows of this thread that are on the screen now (class "#32768", the tray's menu,
// a dialog's system menu, a context menu and their submenus).
std::vector<ShownMenu> ShownMenusOfThisThread();

// Returns once the menus, asked to close, have left the screen (see WaitUntilMenusOffScreen).
void WaitUntilOffScreen(const std::vector<ShownMenu>& menus);

} // namespace snaprill::win
