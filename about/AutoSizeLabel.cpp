#include "about/AutoSizeLabel.h"

#include "platform/Controls.h"
#include "platform/Handles.h"
#include "platform/SystemError.h"

namespace snaprill::win {

void SizeLabelToText(HWND label) noexcept
{
    std::wstring text;
    try {
        text = WindowText(label);
    } catch (...) {
        return;
    }
    if (text.empty())
        text = L" ";

    WindowDc dc(label);
    if (!dc)
        return;
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    SelectedObject selected(dc.get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    TEXTMETRICW metrics{};
    if (!::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent) ||
        !::GetTextMetricsW(dc.get(), &metrics))
        return;
    ::SetWindowPos(label, nullptr, 0, 0, extent.cx, metrics.tmHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLabelCaption(HWND label, const std::wstring& caption)
{
    if (!::SetWindowTextW(label, caption.c_str()))
        ThrowLastError();
    SizeLabelToText(label);
}

} // namespace snaprill::win
