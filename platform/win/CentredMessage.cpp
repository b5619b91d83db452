#include "platform/win/CentredMessage.h"

#include "platform/win/Controls.h"
#include "platform/win/Handles.h"

namespace snaprill::win {
namespace {

// The box being shown on this thread; the hook centres it on its first activation only.
thread_local bool g_centrePending = false;

LRESULT CALLBACK CentreOnActivation(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HCBT_ACTIVATE && g_centrePending) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16]{};
        ::GetClassNameW(box, className, 16);
        if (lstrcmpW(className, L"#32770") == 0) {
            g_centrePending = false;
            CentreWindowOnScreen(box);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void ShowCentredMessage(HWND owner, const std::wstring& text, const std::wstring& caption)
{
    const bool outerPending = g_centrePending;
    g_centrePending = true;
    const UniqueHook hook(::SetWindowsHookExW(WH_CBT, &CentreOnActivation, nullptr, ::GetCurrentThreadId()));
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
    g_centrePending = outerPending;
}

} // namespace snaprill::win
