#pragma once
// A panel: a plain child container with an optional bevel. It passes its controls' notifications
// (WM_COMMAND, WM_NOTIFY) on to its parent, so the form sees them wherever the control sits, and
// takes part in the dialog's keyboard navigation (WS_EX_CONTROLPARENT).
#include "platform/win/Window.h"

namespace snaprill::win {

class Panel final : public Window {
public:
    enum class Bevel {
        None,
        RaisedInnerLoweredOuter,
    };

    // Position and size in pixels at 96 DPI; throws the system's error text.
    void Create(HWND parent, int x, int y, int width, int height, Bevel bevel, bool visible = true);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Bevel bevel_ = Bevel::None;
};

} // namespace snaprill::win
