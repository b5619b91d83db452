#include "platform/win/LabelSize.h"

#include "platform/win/Controls.h"
#include "platform/win/Handles.h"
#include "platform/win/SystemError.h"

namespace snaprill::win {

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
