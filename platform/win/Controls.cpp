#include "platform/win/Controls.h"

#include "common/DialogFace.h"

#include "platform/ErrorBoundary.h"
#include "platform/win/CommonControls.h"
#include "platform/win/SystemError.h"

#include <string>

namespace snaprill::win {

bool FaceInstalled(const wchar_t* face)
{
    LOGFONTW wanted{.lfCharSet = DEFAULT_CHARSET};
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    WindowDc screen(nullptr);
    ::EnumFontFamiliesExW(
        screen.get(), &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) -> int {
            *reinterpret_cast<bool*>(flag) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

UniqueFont CreateDialogFont(int dpi)
{
    return CreateUiFont(L"MS Sans Serif", -11, dpi);
}

UniqueFont CreateUiFont(const wchar_t* face, int heightAt96, int dpi, int weight, bool underline)
{
    LOGFONTW font{
        .lfHeight = ScaleForDpi(heightAt96, dpi),
        .lfWeight = weight,
        .lfUnderline = static_cast<BYTE>(underline ? TRUE : FALSE),
        .lfCharSet = DEFAULT_CHARSET,
        .lfQuality = DEFAULT_QUALITY,
    };
    // Scaled away from 96 DPI, a bitmap face gives way to its TrueType design; where that design is
    // missing, the face asked for is next, then the system's message face.
    const std::wstring forDpi(FaceForDpi(face, dpi));
    if (FaceInstalled(forDpi.c_str())) {
        lstrcpynW(font.lfFaceName, forDpi.c_str(), LF_FACESIZE);
    } else if (FaceInstalled(face)) {
        lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    } else {
        NONCLIENTMETRICSW metrics{.cbSize = sizeof(NONCLIENTMETRICSW)};
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            lstrcpynW(font.lfFaceName, metrics.lfMessageFont.lfFaceName, LF_FACESIZE);
    }
    return UniqueFont(::CreateFontIndirectW(&font));
}

HWND CreateControl(HWND parent, const ControlSpec& spec, HFONT font, const LayoutRect& place)
{
    // Loaded and registered when the first dialog is built, not at start-up.
    LoadCommonControls();
    const HWND control = ::CreateWindowExW(
        spec.exStyle, spec.className, spec.text, WS_CHILD | WS_VISIBLE | spec.style, place.x, place.y, place.width,
        place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), ::GetModuleHandleW(nullptr),
        nullptr);
    if (!control)
        ThrowLastError();
    if (font)
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void PlaceControl(HWND control, const LayoutRect& place) noexcept
{
    ::SetWindowPos(control, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlHook::Attach(HWND control, Handler handler)
{
    Detach();
    handler_ = std::move(handler);
    if (!SetControlSubclass(control, &ControlHook::Procedure, 1, reinterpret_cast<DWORD_PTR>(this)))
        ThrowLastError();
    control_ = control;
}

void ControlHook::Detach() noexcept
{
    if (control_ && ::IsWindow(control_))
        RemoveControlSubclass(control_, &ControlHook::Procedure, 1);
    control_ = nullptr;
}

LRESULT CALLBACK ControlHook::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self) noexcept
{
    auto* hook = reinterpret_cast<ControlHook*>(self);
    if (message == WM_NCDESTROY) {
        RemoveControlSubclass(window, &ControlHook::Procedure, 1);
        hook->control_ = nullptr;
        return DefControlSubclassProc(window, message, wParam, lParam);
    }
    if (hook->handler_) {
        const std::optional<LRESULT> handled =
            Guarded(std::optional<LRESULT>{LRESULT{0}}, [&] { return hook->handler_(message, wParam, lParam); });
        if (handled)
            return *handled;
    }
    return DefControlSubclassProc(window, message, wParam, lParam);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void CentreWindowOnScreen(HWND window) noexcept
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    ::SetWindowPos(window, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace snaprill::win
