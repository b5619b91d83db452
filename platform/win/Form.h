#pragma once
// A top-level form owned by the application's hidden window (or by another form): showing with its
// FormShow hook, hiding, closing and modal runs.
#include "platform/win/Window.h"

namespace snaprill::win {

class Form : public Window {
public:
    // Makes the form visible, running FormShow first when it was hidden, and brings it to the front.
    // True when Windows gave it the foreground; false when it refused (another program holds the
    // foreground and this one may not take it) or the form was not shown.
    bool Show();
    void Hide();
    // Ends the modal run with this result, or hides a form that runs modeless.
    void Close(int result);
    int ShowModal();

    // A dialog form gets keyboard navigation (Tab, Enter for the default button) in its modal run.
    virtual bool PreTranslateMessage(MSG& message);

protected:
    // Show in its steps, for a form that must do something between them. Runs FormShow on the
    // hidden form; false when the form is not to be shown.
    bool PrepareToShow();
    // Makes the prepared form visible.
    void ShowPrepared();
    // Asks for the foreground and raises the form; true when Windows gave it the foreground.
    bool BringToFront();

    virtual void FormShow() {}
    // Whether the form is shown all the same when FormShow failed (the failure is reported either
    // way). A form that shows what FormShow prepared says no.
    virtual bool ShowsAfterFailedFormShow() const { return true; }
    // Whether showing the form makes the application's owner window (the taskbar entry) visible.
    // The overlay says no: it would hide the entry again at once, and showing and hiding a window
    // costs a round trip to the window manager before the overlay can appear.
    virtual bool NeedsTaskbarEntry() const { return true; }
    // Dialogs name their default button here (0: none), for Enter and IsDialogMessage.
    virtual int DefaultButtonId() const { return 0; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool isDialog_ = false;

private:
    friend class Application;
    int modalResult_ = 0;
    bool inModalRun_ = false;
};

} // namespace snaprill::win
