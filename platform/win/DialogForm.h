#pragma once
// A dialog form: fixed dialog frame with a close box, client size given at 96 DPI, centred on the
// screen, the dialog font for its controls, keyboard navigation in its modal run, and a focused
// control that it keeps across deactivation (a nested modal run, another program).
#include "platform/win/Form.h"
#include "platform/win/Handles.h"

#include <windows.h>

namespace snaprill::win {

struct DialogSpec {
    const wchar_t* className = nullptr;
    const wchar_t* title = L"";
    int clientWidth = 0; // pixels at 96 DPI
    int clientHeight = 0;
    HWND owner = nullptr;
    // Without the modal frame the caption shows the window icon.
    bool modalFrame = true;
};

class DialogForm : public Form {
public:
    ~DialogForm() override;

protected:
    DialogForm();

    // Creates the window hidden and centred; throws the system's error text.
    void CreateDialogWindow(const DialogSpec& spec);
    HFONT DialogFont() const noexcept { return font_.get(); }
    // Widens a label to its text in the dialog font, as an auto-sized label does: where the
    // dialog's face is missing, the fallback face may be wider than the layout allowed for.
    void FitLabelToText(HWND label) const noexcept;

    // Gives the control the keyboard focus now and whenever the dialog is activated again.
    void FocusControl(HWND control) noexcept;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RememberFocus() noexcept;
    void RestoreFocus() noexcept;

    UniqueFont font_;
    HWND focus_ = nullptr;
};

} // namespace snaprill::win
