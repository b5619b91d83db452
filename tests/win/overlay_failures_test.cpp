// The overlay's ways out of a failed grab, on the real main window: a stand-in for BitBlt fails
// where real GDI cannot be made to, and the error report is caught on its way to the screen.
#include "app/win/Main.h"
#include "hotkeys/HotKeyService.h"
#include "platform/win/Application.h"
#include "platform/win/ErrorReport.h"
#include "tests/win/SystemReadings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

bool g_blitFails = false;
int g_blits = 0;

BOOL WINAPI ScriptedBlit(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                         DWORD rop)
{
    ++g_blits;
    if (g_blitFails) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return ::BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop);
}

std::vector<std::wstring> g_reported;

void Record(const std::wstring& text)
{
    g_reported.push_back(text);
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

// A window of the test's own that owns what the test puts on the clipboard.
class ClipboardText {
public:
    explicit ClipboardText(const wchar_t* text)
        : owner_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    {
        const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(memory), text, bytes);
        ::GlobalUnlock(memory);
        EXPECT_TRUE(::OpenClipboard(owner_.get()));
        ::EmptyClipboard();
        EXPECT_TRUE(::SetClipboardData(CF_UNICODETEXT, memory)); // the clipboard's now
        ::CloseClipboard();
    }

private:
    UniqueWindow owner_;
};

class OverlayFailures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Application::Instance().OwnerWindow())
            Application::Instance().Initialize();
        main_ = new TFrmMain(&ScriptedBlit);
        main_->Create();
    }
    static void TearDownTestSuite()
    {
        delete main_;
        main_ = nullptr;
    }
    void SetUp() override
    {
        g_blitFails = false;
        g_blits = 0;
        g_reported.clear();
        SetErrorReportSink(&Record);
    }
    void TearDown() override
    {
        g_blitFails = false;
        for (int i = 0; i < 2 && Visible(); ++i)
            ::SendMessageW(Main(), WM_KEYDOWN, VK_ESCAPE, 0);
        SetErrorReportSink(nullptr);
    }

    static HWND Main() { return main_->Handle(); }
    static HWND Picture() { return ::FindWindowExW(Main(), nullptr, L"TImage", nullptr); }
    static bool Visible() { return ::IsWindowVisible(Main()) != FALSE; }
    static void ShowOverlay() { ::SendMessageW(Main(), WM_HOTKEY, CaptureHotKeyId, 0); }
    static void Click(int x, int y)
    {
        ::SendMessageW(Picture(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        ::SendMessageW(Picture(), WM_LBUTTONUP, 0, At(x, y));
    }
    static void FinishFrame()
    {
        ::SendMessageW(Picture(), WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
        ::SendMessageW(Picture(), WM_MOUSEMOVE, MK_LBUTTON, At(60, 40));
        ::SendMessageW(Picture(), WM_LBUTTONUP, 0, At(60, 40));
    }
    void ExpectTheBlitFailureReported() const
    {
        ASSERT_EQ(g_reported.size(), 1u);
        const std::wstring system = readings::SystemText(ERROR_NOT_ENOUGH_MEMORY);
        ASSERT_FALSE(system.empty());
        EXPECT_EQ(g_reported[0].rfind(system, 0), 0u) << "reported: " << std::string(g_reported[0].begin(), g_reported[0].end());
    }

    static TFrmMain* main_;
};

TFrmMain* OverlayFailures::main_ = nullptr;

TEST_F(OverlayFailures, AFailedFullScreenGrabIsReportedAndTheOverlayStaysHidden)
{
    g_blitFails = true;
    ShowOverlay();
    EXPECT_EQ(g_blits, 1) << "the grab was not tried";
    ExpectTheBlitFailureReported();
    EXPECT_FALSE(Visible()) << "the overlay shows a picture it does not have";

    // The next hotkey grabs anew and shows the overlay.
    g_blitFails = false;
    ShowOverlay();
    EXPECT_TRUE(Visible());
    EXPECT_EQ(g_reported.size(), 1u);
}

TEST_F(OverlayFailures, AFailedCopyAtTheConfirmingClickIsReportedLeavesTheClipboardAloneAndARetryWorks)
{
    ClipboardText kept(L"kept by the user");
    const DWORD sequence = ::GetClipboardSequenceNumber();
    ShowOverlay();
    ASSERT_TRUE(Visible());
    FinishFrame();
    g_blits = 0;
    g_blitFails = true;
    Click(300, 300);
    EXPECT_EQ(g_blits, 1) << "the copy was not tried";
    ExpectTheBlitFailureReported();
    EXPECT_TRUE(Visible()) << "the overlay waits for another try";
    EXPECT_EQ(::GetClipboardSequenceNumber(), sequence) << "the clipboard was changed";
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));

    g_blitFails = false;
    Click(300, 300);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(50, 30));
}

} // namespace
} // namespace snaprill::win
