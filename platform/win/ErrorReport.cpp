#include "platform/win/ErrorReport.h"

#include "common/Error.h"
#include "common/ErrorText.h"
#include "platform/ErrorBoundary.h"

namespace snaprill::win {
namespace {

std::wstring g_title = L"Snaprill";
HWND g_owner = nullptr;
ErrorReportSink g_sink = nullptr;

std::wstring TextOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        return e.text();
    } catch (const std::bad_alloc&) {
        return L"Out of memory";
    } catch (const std::exception& e) {
        std::wstring text;
        for (const char* p = e.what(); *p; ++p)
            text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        return text;
    } catch (...) {
        return L"Unknown error";
    }
}

bool IsSilent(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void SetErrorReportTarget(std::wstring title, HWND owner) noexcept
{
    g_title = std::move(title);
    g_owner = owner;
}

void SetErrorReportSink(ErrorReportSink sink) noexcept
{
    g_sink = sink;
}

void ReportException(std::exception_ptr error) noexcept
{
    try {
        if (!error || IsSilent(error))
            return;
        // A drag in progress must not keep the mouse while the message box is up.
        ::ReleaseCapture();
        const std::wstring text = ErrorReportText(TextOf(error));
        if (g_sink) {
            g_sink(text);
            return;
        }
        // Owned by the window the user works in (the overlay is topmost), else by the application.
        const HWND active = ::GetActiveWindow();
        const HWND owner = active && ::IsWindowVisible(active) ? active : g_owner;
        ::MessageBoxW(owner, text.c_str(), g_title.c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nothing more can be reported; the program goes on.
    }
}

} // namespace snaprill::win
