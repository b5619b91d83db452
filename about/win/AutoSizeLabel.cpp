#include "about/win/AutoSizeLabel.h"

#include "platform/win/Controls.h"
#include "platform/win/SystemError.h"

namespace snaprill::win {

void SizeLabelToText(HWND label) noexcept
{
    if (const std::optional<SIZE> text = MeasureLabelText(label))
        ::SetWindowPos(label, nullptr, 0, 0, text->cx, text->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLabelCaption(HWND label, const std::wstring& caption)
{
    if (!::SetWindowTextW(label, caption.c_str()))
        ThrowLastError();
    SizeLabelToText(label);
}

} // namespace snaprill::win
