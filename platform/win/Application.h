#pragma once
// The application object: the hidden owner window of every form (carrier of the taskbar entry and
// of the title), the table of pointer shapes, the message loop and the modal runs.
#include "platform/win/Window.h"

#include <windows.h>

#include <array>
#include <string>

namespace snaprill::win {

class Form;

constexpr int ModalNone = 0;
constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

class Application {
public:
    static Application& Instance();

    // Creates the hidden owner window; called once, before any form is created. The icon resource,
    // when given, becomes the window class's big and small icon, which the taskbar entry shows; it
    // is looked up in the program's own module unless another one is named.
    void Initialize(const wchar_t* iconResource = nullptr, HINSTANCE iconModule = nullptr);
    HWND OwnerWindow() const noexcept { return owner_.Handle(); }

    void SetTitle(std::wstring title);
    const std::wstring& Title() const noexcept { return title_; }

    // Whether Run shows the main form before it enters the message loop.
    bool ShowMainForm = true;
    void SetMainForm(Form* form) noexcept { mainForm_ = form; }

    // Slot 0 is the default arrow; an empty slot shows the default arrow too.
    void SetPointerShape(int slot, HCURSOR cursor) noexcept;
    HCURSOR PointerShape(int slot) const noexcept;

    // Runs the message loop until Terminate.
    void Run();
    // Ends the message loop; every modal run open at the time ends first, as cancelled.
    void Terminate() noexcept;
    bool Terminated() const noexcept { return terminated_; }

    // Shows the form modally: every other visible, enabled window of this thread is disabled until
    // the run ends (hidden ones, such as the tray's message window, stay usable).
    int RunModal(Form& form);

    // The owner window is visible whenever a form is, so the program has a taskbar entry then. A
    // form's hiding shows it again when another form is still up, and hides it when none is.
    void FormShowing() noexcept;
    void FormHidden() noexcept;

private:
    Application() = default;

    class OwnerWindowClass : public Window {
    public:
        void Create(const std::wstring& title, HINSTANCE iconModule, const wchar_t* iconResource);

    protected:
        LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    OwnerWindowClass owner_;
    std::wstring title_ = L"Snaprill";
    Form* mainForm_ = nullptr;
    std::array<HCURSOR, 8> pointerShapes_{};
    bool terminated_ = false;
};

} // namespace snaprill::win
