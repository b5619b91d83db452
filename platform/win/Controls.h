#pragma once
// Standard controls as children of a form: creation with the form's font at its place for the
// form's DPI, the dialog fonts with a fallback, and a hook that lets a form see a control's messages
// first.
#include "common/Dpi.h"
#include "platform/win/Handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace snaprill::win {

// Whether the system (or this process, through a private font) has the face.
bool FaceInstalled(const wchar_t* face);

// A font by face and pixel height at 96 DPI (negative: character height, as in LOGFONT), made for
// `dpi`, in the face `FaceForDpi` names for that DPI (common/DialogFace.h). When that face is not
// installed, the face asked for is used, and without it the system's message font face, at the same
// height.
UniqueFont CreateUiFont(const wchar_t* face, int heightAt96, int dpi, int weight = FW_NORMAL,
                        bool underline = false);
// The dialogs' font at a DPI: "MS Sans Serif" of 11 pixels at 96 DPI, scaled (see FaceForDpi).
UniqueFont CreateDialogFont(int dpi);

struct ControlSpec {
    const wchar_t* className = nullptr;
    const wchar_t* text = L"";
    DWORD style = 0; // WS_CHILD | WS_VISIBLE are always added
    DWORD exStyle = 0;
    LayoutRect place; // pixels at 96 DPI, client coordinates of the parent
    int id = 0;
};

// Creates the control at `pixels` in its parent's client area, the control's place as scaled for the
// form's DPI (throws the system's error text), and gives it `font`. The parent destroys it.
HWND CreateControl(HWND parent, const ControlSpec& spec, HFONT font, const LayoutRect& pixels);

// Moves and sizes a child window to `pixels` in its parent's client area.
void PlaceControl(HWND control, const LayoutRect& pixels) noexcept;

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

// Moves a top-level window to the centre of the primary screen, keeping its size.
void CentreWindowOnScreen(HWND window) noexcept;

} // namespace snaprill::win
