#include "app/MenuOffScreen.h"

#include <algorithm>

namespace snaprill {

void WaitUntilMenusOffScreen(MenuScreenPort& port, const std::vector<ShownMenu>& menus)
{
    const auto deadline = port.Now() + MenuOffScreenPatience;
    // Polls until the condition is gone; false when the patience ran out first.
    const auto waitWhile = [&](auto&& condition) {
        while (condition()) {
            const auto now = port.Now();
            if (now >= deadline)
                return false;
            port.Pause(std::min(MenuOffScreenPause, deadline - now));
        }
        return true;
    };
    const auto anyMenuVisible = [&] {
        return std::any_of(menus.begin(), menus.end(), [&](const ShownMenu& m) { return port.WindowVisible(m.window); });
    };
    if (!waitWhile(anyMenuVisible))
        return;
    if (port.DesktopComposed()) {
        // The windows beneath keep their pictures in the composition: nothing has to repaint.
        port.WaitForComposedFrame();
        return;
    }
    const auto repaintPending = [&] {
        return std::any_of(menus.begin(), menus.end(), [&](const ShownMenu& m) { return port.RepaintPending(m.rect); });
    };
    if (!waitWhile(repaintPending))
        return;
    for (const ShownMenu& menu : menus) {
        const auto now = port.Now();
        if (now >= deadline)
            return;
        port.WaitForPainters(menu.rect, deadline - now);
    }
}

} // namespace snaprill
