#include "platform/win/Panel.h"

#include "platform/win/Handles.h"

namespace snaprill::win {

void Panel::Create(HWND parent, const LayoutRect& place, Bevel bevel, bool visible)
{
    bevel_ = bevel;
    CreateHandle(WindowSpec{
        .className = L"TPanel",
        .style = static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0)),
        .exStyle = WS_EX_CONTROLPARENT,
        .x = place.x,
        .y = place.y,
        .width = place.width,
        .height = place.height,
        .parentOrOwner = parent,
        .cursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .background = ::GetSysColorBrush(COLOR_BTNFACE),
    });
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        return ::SendMessageW(::GetParent(Handle()), message, wParam, lParam);
    case WM_PAINT: {
        PaintDc paint(Handle());
        if (bevel_ == Bevel::RaisedInnerLoweredOuter) {
            RECT client{};
            ::GetClientRect(Handle(), &client);
            ::DrawEdge(paint.get(), &client, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        }
        return 0;
    }
    default:
        return DefaultHandling(message, wParam, lParam);
    }
}

} // namespace snaprill::win
