#pragma once
// A dialog the program keeps open once at most. A second request while it is open brings that one
// to the front instead of starting a second modal run inside the first one's loop, with a second
// copy of what the first one shows.
#include "platform/win/Form.h"

#include <windows.h>

namespace snaprill::win {

// The form a modal run of it shows now, if any; the run holds it for its whole length.
template <class F>
class OpenForm {
public:
    OpenForm() = default;
    OpenForm(const OpenForm&) = delete;
    OpenForm& operator=(const OpenForm&) = delete;

    F* Get() const noexcept { return form_; }

    class Held {
    public:
        Held(OpenForm& slot, F& form) noexcept : slot_(slot) { slot_.form_ = &form; }
        ~Held() { slot_.form_ = nullptr; }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        OpenForm& slot_;
    };

private:
    F* form_ = nullptr;
};

// The window that takes the input for `form`: the form itself, or, while it is disabled by a modal
// window above it (a message about the user's input, the change-hotkey dialog, another dialog's
// modal run), that window, which is the program's one visible and enabled dialog then.
HWND WindowTakingInputFor(const Form& form) noexcept;

// Brings that window to the front; true when it has the foreground.
bool BringToFront(const Form& form) noexcept;

} // namespace snaprill::win
