#include "platform/win/DialogForm.h"

#include "platform/win/Dpi.h"

#include <algorithm>

namespace snaprill::win {

DialogForm::DialogForm()
{
    isDialog_ = true;
    fontMakers_.push_back([](int dpi) { return CreateDialogFont(dpi); });
}

DialogForm::~DialogForm()
{
    // The controls go with the window, before the fonts they were given.
    DestroyHandle();
}

void DialogForm::CreateDialogWindow(const DialogSpec& spec)
{
    clientWidth_ = spec.clientWidth;
    clientHeight_ = spec.clientHeight;
    style_ = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    exStyle_ = WS_EX_CONTROLPARENT | (spec.modalFrame ? WS_EX_DLGMODALFRAME : 0);
    // The dialog opens centred on the primary screen, so that monitor's DPI sizes it.
    const POINT centre{::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2};
    ApplyDpi(DpiForPoint(centre));
    const SIZE size = WindowSize(dpi_);
    CreateHandle(WindowSpec{
        .className = spec.className,
        .title = spec.title,
        .style = style_,
        .exStyle = exStyle_,
        .x = centre.x - size.cx / 2,
        .y = centre.y - size.cy / 2,
        .width = size.cx,
        .height = size.cy,
        .parentOrOwner = spec.owner,
        .cursor = ::LoadCursorW(nullptr, IDC_ARROW),
        .background = ::GetSysColorBrush(COLOR_BTNFACE),
    });
    // The window's own DPI has the last word: it is the DPI Windows will scale it by.
    if (const int own = DpiForWindow(Handle()); own != dpi_) {
        ApplyDpi(own);
        const SIZE ownSize = WindowSize(dpi_);
        ::SetWindowPos(Handle(), nullptr, 0, 0, ownSize.cx, ownSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CentreWindowOnScreen(Handle());
}

int DialogForm::AddFont(FontMaker make)
{
    fonts_.push_back(make(dpi_));
    fontMakers_.push_back(std::move(make));
    return static_cast<int>(fontMakers_.size()) - 1;
}

HFONT DialogForm::Font(int slot) const noexcept
{
    return slot >= 0 && slot < static_cast<int>(fonts_.size()) ? fonts_[static_cast<size_t>(slot)].get() : nullptr;
}

DialogForm::PlacedControl DialogForm::Placed(HWND control, HWND parent, const LayoutRect& at96, int fontSlot,
                                             LabelFit fit) const noexcept
{
    LayoutPoint origin{};
    const auto parentEntry = std::find_if(placed_.begin(), placed_.end(),
                                          [&](const PlacedControl& entry) { return entry.control == parent; });
    if (parentEntry != placed_.end())
        origin = LayoutPoint{parentEntry->parentOrigin.x + parentEntry->at96.x,
                             parentEntry->parentOrigin.y + parentEntry->at96.y};
    return PlacedControl{control, at96, origin, fontSlot, fit};
}

HWND DialogForm::AddControl(HWND parent, const ControlSpec& spec, int fontSlot, LabelFit fit)
{
    PlacedControl entry = Placed(nullptr, parent, spec.place, fontSlot, fit);
    entry.control = CreateControl(parent, spec, Font(fontSlot), entry.Pixels(dpi_));
    placed_.push_back(entry);
    FitLabel(entry.control, fit);
    return entry.control;
}

void DialogForm::AddPanel(Panel& panel, HWND parent, const LayoutRect& at96, Panel::Bevel bevel, bool visible)
{
    PlacedControl entry = Placed(nullptr, parent, at96, NoFont, LabelFit::None);
    panel.Create(parent, entry.Pixels(dpi_), bevel, visible);
    entry.control = panel.Handle();
    placed_.push_back(entry);
}

void DialogForm::SetCaption(HWND label, const std::wstring& caption)
{
    const auto placed = std::find_if(placed_.begin(), placed_.end(),
                                     [&](const PlacedControl& entry) { return entry.control == label; });
    SetLabelCaption(label, caption, placed != placed_.end() ? placed->fit : LabelFit::None);
}

void DialogForm::ApplyDpi(int dpi)
{
    dpi_ = dpi;
    // The old fonts stay alive until every control has the new ones.
    std::vector<UniqueFont> fonts;
    fonts.reserve(fontMakers_.size());
    for (const FontMaker& make : fontMakers_)
        fonts.push_back(make(dpi));
    fonts_.swap(fonts);
    for (const PlacedControl& entry : placed_) {
        if (entry.fontSlot != NoFont)
            ::SendMessageW(entry.control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(entry.fontSlot)), FALSE);
        PlaceControl(entry.control, entry.Pixels(dpi));
        FitLabel(entry.control, entry.fit);
    }
    if (Handle()) {
        DpiChanged();
        ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

SIZE DialogForm::WindowSize(int dpi) const noexcept
{
    return WindowSizeForClient(ScaleForDpi(clientWidth_, dpi), ScaleForDpi(clientHeight_, dpi), style_, exStyle_, dpi);
}

void DialogForm::FocusControl(HWND control) noexcept
{
    focus_ = control;
    ::SetFocus(control);
}

void DialogForm::RememberFocus() noexcept
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus))
        focus_ = focus;
}

void DialogForm::RestoreFocus() noexcept
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus))
        return; // already inside: setting it again would recreate a caret the dialog destroyed
    if (focus_ && ::IsWindow(focus_) && ::IsChild(Handle(), focus_) && ::IsWindowEnabled(focus_) &&
        ::IsWindowVisible(focus_))
        ::SetFocus(focus_);
    else
        ::SetFocus(Handle());
}

LRESULT DialogForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The default handling would put the focus on the dialog window itself.
        if (LOWORD(wParam) == WA_INACTIVE)
            RememberFocus();
        else if (!HIWORD(wParam))
            RestoreFocus();
        return 0;
    case WM_CANCELMODE:
        // Sent before the dialog is disabled for a nested modal run, while the focus is still here.
        RememberFocus();
        return Form::HandleMessage(message, wParam, lParam);
    case GetDpiScaledSizeMessage:
        // Asked before a DPI change: the frame for the client area scaled exactly, instead of the
        // whole window scaled by the ratio of the DPIs (the caption does not grow in proportion).
        *reinterpret_cast<SIZE*>(lParam) = WindowSize(static_cast<int>(wParam));
        return TRUE;
    case DpiChangedMessage: {
        ApplyDpi(HIWORD(wParam));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        return Form::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
