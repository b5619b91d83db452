#include "hotkeys/win/HotKey_Frm.h"

#include "common/WideText.h"
#include "hotkeys/ShortCutDialogLayout.h"
#include "hotkeys/ShortCutText.h"
#include "platform/win/Application.h"

#include "platform/win/CommonControls.h"

namespace snaprill::win {
namespace {

bool KeyHeld(int virtualKey) noexcept
{
    // The state as of the message being handled, not of the keyboard right now.
    return ::GetKeyState(virtualKey) < 0;
}

HeldModifiers HeldNow()
{
    return HeldModifiers{
        .ctrl = KeyHeld(VK_CONTROL),
        .shift = KeyHeld(VK_SHIFT),
        .alt = KeyHeld(VK_MENU),
        .win = WindowsKeyHeld([](std::uint16_t virtualKey) { return ::GetAsyncKeyState(virtualKey); }),
    };
}

bool ShiftCtrlOrAltHeld() noexcept
{
    return KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU);
}

const MSG* KeyDownOf(LPARAM dialogCodeQuery) noexcept
{
    const auto* message = reinterpret_cast<const MSG*>(dialogCodeQuery);
    return message && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) ? message : nullptr;
}

} // namespace

TFrmShortCut::TFrmShortCut(HWND owner)
{
    namespace layout = shortcut_layout;
    CreateDialogWindow(DialogSpec{
        .className = L"TFrmShortCut",
        .title = L"Change hotkey",
        .clientWidth = layout::ClientWidth,
        .clientHeight = layout::ClientHeight,
        .owner = owner,
    });
    // Creation order is the tab order: new-hotkey field, current-hotkey field (disabled, so
    // skipped), OK, Cancel; the labels are no tab stops. The labels widen to their text: where the
    // dialog's face is missing, the fallback face may be wider than the layout allowed for.
    EdtNewHotKey = AddControl(Handle(), ControlSpec{.className = WC_EDITW,
                                                    .text = L"None",
                                                    .style = WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY,
                                                    .exStyle = WS_EX_CLIENTEDGE,
                                                    .place = layout::EdtNewHotKey});
    EdtCurrentHotKey = AddControl(Handle(), ControlSpec{.className = WC_EDITW,
                                                        .text = L"None",
                                                        .style = WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL,
                                                        .exStyle = WS_EX_CLIENTEDGE,
                                                        .place = layout::EdtCurrentHotKey});
    LblNewHotKey = AddControl(
        Handle(), ControlSpec{.className = WC_STATICW, .text = L"New Hotkey:", .place = layout::LblNewHotKey},
        DialogFontSlot, LabelFit::WidenToText);
    BtnOk = AddControl(Handle(), ControlSpec{.className = WC_BUTTONW,
                                             .text = L"OK",
                                             .style = WS_TABSTOP | BS_DEFPUSHBUTTON,
                                             .place = layout::BtnOk,
                                             .id = OkId});
    LblCurrentHotKey = AddControl(
        Handle(), ControlSpec{.className = WC_STATICW, .text = L"Current Hotkey:", .place = layout::LblCurrentHotKey},
        DialogFontSlot, LabelFit::WidenToText);
    BtnCancel = AddControl(Handle(), ControlSpec{.className = WC_BUTTONW,
                                                 .text = L"Cancel",
                                                 .style = WS_TABSTOP | BS_PUSHBUTTON,
                                                 .place = layout::BtnCancel,
                                                 .id = CancelId});

    newHotKeyHook_.Attach(EdtNewHotKey, [this](UINT m, WPARAM w, LPARAM l) { return NewHotKeyMessage(m, w, l); });
    okHook_.Attach(BtnOk, [this](UINT m, WPARAM w, LPARAM l) { return ButtonMessage(BtnOk, m, w, l); });
    cancelHook_.Attach(BtnCancel, [this](UINT m, WPARAM w, LPARAM l) { return ButtonMessage(BtnCancel, m, w, l); });
}

TFrmShortCut::~TFrmShortCut()
{
    DestroyHandle();
}

void TFrmShortCut::SetCurrentHotKeyText(const std::wstring& text)
{
    ::SetWindowTextW(EdtCurrentHotKey, text.c_str());
}

void TFrmShortCut::SetNewHotKeyText(const std::wstring& text)
{
    ::SetWindowTextW(EdtNewHotKey, text.c_str());
}

std::wstring TFrmShortCut::NewHotKeyText() const
{
    return WindowText(EdtNewHotKey);
}

void TFrmShortCut::FormShow()
{
    FocusControl(EdtNewHotKey);
    // The field shows no blinking caret: the caret the edit made on getting the focus goes.
    ::SetCaretPos(0, 0);
    ::HideCaret(EdtNewHotKey);
    ::DestroyCaret();
}

void TFrmShortCut::EdtNewHotKeyKeyDown(WORD key)
{
    SetNewHotKeyText(WidenAscii(HotKeyTextForKeyDown(key, HeldNow())));
}

void TFrmShortCut::EdtNewHotKeyKeyPress(wchar_t& key)
{
    key = 0;
}

void TFrmShortCut::EdtNewHotKeyKeyUp(WORD key)
{
    SetNewHotKeyText(WidenAscii(HotKeyTextAfterKeyUp(key, HeldNow(), NarrowHotKeyText(NewHotKeyText()))));
}

void TFrmShortCut::BtnOkKeyDown(WORD key)
{
    if (key == VK_ESCAPE)
        Close(ModalCancel);
}

std::optional<LRESULT> TFrmShortCut::NewHotKeyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // Asked without the message, so the edit does not act as a dialog's edit itself (it would
        // pass Enter with a modifier on to the default button).
        LRESULT code = DefControlSubclassProc(EdtNewHotKey, message, wParam, 0) & ~DLGC_HASSETSEL;
        if (const MSG* keyDown = KeyDownOf(lParam)) {
            const bool navigation = (keyDown->wParam == VK_RETURN && !ShiftCtrlOrAltHeld()) ||
                                    (keyDown->wParam == VK_TAB && !KeyHeld(VK_CONTROL));
            if (!navigation)
                code |= DLGC_WANTMESSAGE; // Escape, arrows, Ctrl+Tab, Ctrl+Enter, ... are captured
        }
        return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: // Alt held, or F10
        EdtNewHotKeyKeyDown(static_cast<WORD>(wParam));
        return std::nullopt; // not consumed: Alt+F4 still closes the dialog
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR: {
        auto key = static_cast<wchar_t>(wParam);
        EdtNewHotKeyKeyPress(key);
        if (key == 0)
            return 0;
        return DefControlSubclassProc(EdtNewHotKey, message, key, lParam);
    }
    case WM_KEYUP: // Print Screen comes as a key-up alone
        EdtNewHotKeyKeyUp(static_cast<WORD>(wParam));
        return std::nullopt;
    case WM_SYSKEYUP: // Alt + Print Screen as well
        EdtNewHotKeyKeyUp(static_cast<WORD>(wParam));
        // Releasing Alt or F10 alone would put the dialog into window-menu mode, and the next key
        // pressed for the combination would go to that menu instead of the field.
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> TFrmShortCut::ButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Escape reaches the focused button instead of the dialog's cancel command.
        if (const MSG* keyDown = KeyDownOf(lParam); keyDown && keyDown->wParam == VK_ESCAPE)
            return DefControlSubclassProc(button, message, wParam, lParam) | DLGC_WANTMESSAGE;
        return std::nullopt;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        BtnOkKeyDown(static_cast<WORD>(wParam));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

LRESULT TFrmShortCut::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == OkId)
            Close(ModalOk);
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == CancelId)
            Close(ModalCancel);
        return 0;
    case WM_CTLCOLORSTATIC:
        // The read-only field keeps the look of a field that takes input.
        if (reinterpret_cast<HWND>(lParam) == EdtNewHotKey) {
            const HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
            ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        }
        return DialogForm::HandleMessage(message, wParam, lParam);
    default:
        return DialogForm::HandleMessage(message, wParam, lParam);
    }
}

} // namespace snaprill::win
