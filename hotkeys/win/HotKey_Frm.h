#pragma once
// The change-hotkey dialog: shows the current hotkey text of a command and, live, the combination
// being pressed in the new-hotkey field. It validates, registers and stores nothing: the text of
// the new-hotkey field after OK is its whole result.
#include "platform/win/Controls.h"
#include "platform/win/DialogForm.h"

#include <string>

namespace snaprill::win {

class TFrmShortCut final : public DialogForm {
public:
    // Builds the window hidden, owned by `owner`.
    explicit TFrmShortCut(HWND owner);
    ~TFrmShortCut() override;

    void SetCurrentHotKeyText(const std::wstring& text);
    void SetNewHotKeyText(const std::wstring& text);
    std::wstring NewHotKeyText() const;

protected:
    void FormShow() override;
    int DefaultButtonId() const override { return OkId; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int OkId = IDOK;
    // Not IDCANCEL: Escape is not bound to Cancel.
    static constexpr int CancelId = 102;

    void EdtNewHotKeyKeyDown(WORD key);
    void EdtNewHotKeyKeyPress(wchar_t& key);
    void EdtNewHotKeyKeyUp(WORD key);
    void BtnOkKeyDown(WORD key);

    std::optional<LRESULT> NewHotKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> ButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

    HWND EdtNewHotKey = nullptr;
    HWND EdtCurrentHotKey = nullptr;
    HWND LblNewHotKey = nullptr;
    HWND BtnOk = nullptr;
    HWND LblCurrentHotKey = nullptr;
    HWND BtnCancel = nullptr;

    ControlHook newHotKeyHook_;
    ControlHook okHook_;
    ControlHook cancelHook_;
};

} // namespace snaprill::win
