#pragma once
// A panel: a plain child container with an optional bevel. It passes its controls' notifications
// (WM_COMMAND, WM_NOTIFY) on to its parent, so the form sees them wherever the control sits, and
// takes part in the dialog's keyboard navigation (WS_EX_CONTROLPARENT).
#include "common/Dpi.h"
#include "platform/win/Window.h"

namespace snaprill::win {

class Panel final : public Window {
public:
    enum class Bevel {
        None,
        RaisedInnerLoweredOuter,
    };

    // At `pixels` in the parent's client area; throws the system's error text.
    void Create(HWND parent, const LayoutRect& pixels, Bevel bevel, bool visible = true);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Bevel bevel_ = Bevel::None;
};

} // namespace snaprill::win
