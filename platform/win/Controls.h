#pragma once
// Standard controls as children of a form: creation with the form's font, the dialog fonts with a
// fallback, sizes for the display's DPI, and a hook that lets a form see a control's messages first.
#include "platform/win/Handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace snaprill::win {

// Layouts are given in pixels at 96 DPI; this scales them for the display.
int ScaleForDpi(int pixelsAt96) noexcept;

// A font by face and pixel height at 96 DPI (negative: character height, as in LOGFONT). When the
// face is not installed, the system's message font face is used at the same height.
UniqueFont CreateUiFont(const wchar_t* face, int heightAt96, int weight = FW_NORMAL,
                        bool underline = false);

struct ControlSpec {
    const wchar_t* className = nullptr;
    const wchar_t* text = L"";
    DWORD style = 0; // WS_CHILD | WS_VISIBLE are always added
    DWORD exStyle = 0;
    int x = 0; // pixels at 96 DPI, client coordinates of the parent
    int y = 0;
    int width = 0;
    int height = 0;
    int id = 0;
};

// Creates the control (throws the system's error text) and gives it `font`. The parent destroys it.
HWND CreateControl(HWND parent, const ControlSpec& spec, HFONT font);

// Sees a control's messages before the control does (SetWindowSubclass). The handler runs inside
// the exception firewall; returning a value consumes the message, nullopt passes it on.
class ControlHook {
public:
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

    ControlHook() = default;
    ControlHook(const ControlHook&) = delete;
    ControlHook& operator=(const ControlHook&) = delete;
    ~ControlHook() { Detach(); }

    void Attach(HWND control, Handler handler);
    void Detach() noexcept;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self) noexcept;
    HWND control_ = nullptr;
    Handler handler_;
};

// The text of a window or control.
std::wstring WindowText(HWND window);

// The size of a label's single-line text in the label's own font: the text's width and the font's
// line height; an empty text measures as one blank. Nothing when the text cannot be measured.
std::optional<SIZE> MeasureLabelText(HWND label) noexcept;

// Moves a top-level window to the centre of the primary screen, keeping its size.
void CentreWindowOnScreen(HWND window) noexcept;

} // namespace snaprill::win
