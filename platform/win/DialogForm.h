#pragma once
// A dialog form: fixed dialog frame with a close box, client size given at 96 DPI, centred on the
// screen, the dialog font for its controls, keyboard navigation in its modal run, and a focused
// control that it keeps across deactivation (a nested modal run, another program).
//
// It is laid out for the DPI of the monitor it opens on, and again whenever Windows tells it that
// its DPI changed (WM_DPICHANGED): every control made through it goes back to its place at 96 DPI
// scaled for the new DPI, every font is made again for it, and the window takes the rectangle
// Windows suggests.
#include "common/Dpi.h"
#include "platform/win/Controls.h"
#include "platform/win/Form.h"
#include "platform/win/Handles.h"
#include "platform/win/LabelSize.h"
#include "platform/win/Panel.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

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

    // The DPI the dialog is laid out for now.
    int Dpi() const noexcept { return dpi_; }

protected:
    DialogForm();

    // Creates the window hidden and centred, sized for the DPI of the monitor at the screen's
    // centre; throws the system's error text.
    void CreateDialogWindow(const DialogSpec& spec);

    // A font, made by `make` for the dialog's DPI now and again at every DPI change. Slot 0 is the
    // dialog font, "MS Sans Serif" 11 pixels high at 96 DPI ("Microsoft Sans Serif" where scaled).
    using FontMaker = std::function<UniqueFont(int dpi)>;
    static constexpr int DialogFontSlot = 0;
    static constexpr int NoFont = -1;
    int AddFont(FontMaker make);
    HFONT Font(int slot) const noexcept;
    HFONT DialogFont() const noexcept { return Font(DialogFontSlot); }

    // Creates a control at its place at 96 DPI with the font of `fontSlot`; it keeps that place and
    // font at every DPI, and a label follows its text as `fit` says.
    HWND AddControl(HWND parent, const ControlSpec& spec, int fontSlot = DialogFontSlot, LabelFit fit = LabelFit::None);
    // The same for a panel (no font of its own).
    void AddPanel(Panel& panel, HWND parent, const LayoutRect& at96, Panel::Bevel bevel, bool visible = true);
    // Sets a label's caption and fits the label to it as it was added.
    void SetCaption(HWND label, const std::wstring& caption);

    // Gives the control the keyboard focus now and whenever the dialog is activated again.
    void FocusControl(HWND control) noexcept;

    // Runs once a new DPI has re-placed the controls and replaced the fonts: what only the dialog
    // itself knows (its icons, a tree's indent, a list's columns).
    virtual void DpiChanged() {}

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct PlacedControl {
        HWND control;
        LayoutRect at96;          // in the parent
        LayoutPoint parentOrigin; // the parent's corner in the dialog, at 96 DPI
        int fontSlot;
        LabelFit fit;
        LayoutRect Pixels(int dpi) const noexcept { return ScaleForDpi(at96, parentOrigin, dpi); }
    };
    PlacedControl Placed(HWND control, HWND parent, const LayoutRect& at96, int fontSlot, LabelFit fit) const noexcept;

    // Lays the dialog's contents out for `dpi`; the window's own rectangle is the caller's.
    void ApplyDpi(int dpi);
    SIZE WindowSize(int dpi) const noexcept;
    void RememberFocus() noexcept;
    void RestoreFocus() noexcept;

    std::vector<FontMaker> fontMakers_;
    std::vector<UniqueFont> fonts_;
    std::vector<PlacedControl> placed_;
    int dpi_ = BaseDpi;
    int clientWidth_ = 0; // at 96 DPI
    int clientHeight_ = 0;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    HWND focus_ = nullptr;
};

} // namespace snaprill::win
