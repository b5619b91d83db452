#include "platform/win/LabelSize.h"

#include "platform/win/Controls.h"
#include "platform/win/Handles.h"
#include "platform/win/SystemError.h"

#include <commctrl.h>

namespace snaprill::win {
namespace {

// The button knows the size of its own box and the gap before the text in its theme and DPI;
// where it cannot tell, the box is taken as a square of the text's height, with a quarter of
// that as the gap.
void FitCheckBox(HWND box) noexcept
{
    RECT rect{};
    ::GetWindowRect(box, &rect);
    SIZE ideal{};
    int width = 0;
    if (::SendMessageW(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) && ideal.cx > 0)
        width = ideal.cx;
    else if (const std::optional<SIZE> text = MeasureLabelText(box))
        width = text->cx + text->cy + text->cy / 4;
    if (width > 0)
        ::SetWindowPos(box, nullptr, 0, 0, width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

std::optional<SIZE> MeasureLabelText(HWND label) noexcept
{
    std::wstring text;
    try {
        text = WindowText(label);
    } catch (...) {
        return std::nullopt;
    }
    if (text.empty())
        text = L" ";
    WindowDc dc(label);
    if (!dc)
        return std::nullopt;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    const SelectedObject selected(dc.get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent) ||
        !::GetTextMetricsW(dc.get(), &metrics))
        return std::nullopt;
    return SIZE{extent.cx, metrics.tmHeight};
}

void FitLabel(HWND label, LabelFit fit) noexcept
{
    if (fit == LabelFit::None)
        return;
    if (fit == LabelFit::CheckToText) {
        FitCheckBox(label);
        return;
    }
    const std::optional<SIZE> text = MeasureLabelText(label);
    if (!text)
        return;
    RECT rect{};
    ::GetWindowRect(label, &rect);
    SIZE size{text->cx, text->cy};
    if (fit == LabelFit::WidenToText) {
        if (text->cx <= rect.right - rect.left)
            return;
        size.cy = rect.bottom - rect.top;
    }
    ::SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLabelCaption(HWND label, const std::wstring& caption, LabelFit fit)
{
    if (!::SetWindowTextW(label, caption.c_str()))
        ThrowLastError();
    FitLabel(label, fit);
}

} // namespace snaprill::win
