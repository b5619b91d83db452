// bench_confirm.exe [runs] [width height [before]]: the whole confirming click, timed in process. The
// program's own main window (TFrmMain, from the program's sources) is shown by its hotkey message,
// a frame of width x height is dragged on its picture, and the click that confirms it is sent to
// the picture: the frame is erased, the picture repainted at once, the rectangle copied to the
// clipboard and the overlay hidden, all inside that one message. Beside it, alternating run by
// run, the bare equivalent on a bare full-screen window over the same frozen screen: the same four
// outline segments inverted off (PatBlt), invalidated and painted at once, one BitBlt into a new
// bitmap, OpenClipboard / EmptyClipboard / SetClipboardData(CF_BITMAP) / CloseClipboard,
// ShowWindow(SW_HIDE) and the frozen bitmap freed (as the program frees its frozen picture on
// hiding). After each click the clipboard must hold a bitmap of the frame's size. With "before", the
// program's click is the one it had before the PNG: the bitmap alone on the clipboard, the whole
// frozen picture freed on hiding (CaptureClipboard::BitmapOnly); bench/run alternates the two in
// processes of their own.
// Prints per run "program <microseconds>" and "bare <microseconds>" ("... wrong" if it did not).
#include "BareOutline.h"
#include "BenchOutput.h"
#include "app/win/Main.h"
#include "platform/win/Application.h"
#include "platform/win/Handles.h"

#include <cstdlib>
#include <string>

namespace {

namespace win = snaprill::win;

constexpr int CaptureHotKeyId = 170;

void PumpUntil(auto&& done)
{
    for (int i = 0; i < 5000 && !done(); ++i) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

void PumpPending()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

bool ClipboardHolds(int width, int height)
{
    if (!::OpenClipboard(nullptr))
        return false;
    BITMAP info{};
    const auto bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    const bool right = bitmap && ::GetObjectW(bitmap, sizeof(info), &info) && info.bmWidth == width &&
                       info.bmHeight == height;
    ::CloseClipboard();
    return right;
}

void EmptyTheClipboard()
{
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

// The bare overlay: a topmost full-screen window over a frozen copy of the screen.
struct BareOverlay {
    HWND window = nullptr;
    win::UniqueBitmap bitmap;
    win::UniqueMemoryDc dc;
    HGDIOBJ replaced = nullptr;
    POINT start{}, end{};

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        auto* self = reinterpret_cast<BareOverlay*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_ERASEBKGND)
            return 1;
        if (message == WM_PAINT && self) {
            bench::PaintUpdateRects(window, self->dc.get());
            return 0;
        }
        if (message == WM_LBUTTONDOWN && self) {
            self->Confirm();
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void Create(int width, int height)
    {
        const WNDCLASSEXW windowClass{.cbSize = sizeof(WNDCLASSEXW),
                                      .lpfnWndProc = Proc,
                                      .hInstance = ::GetModuleHandleW(nullptr),
                                      .lpszClassName = L"BenchBareConfirm"};
        ::RegisterClassExW(&windowClass);
        window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0,
                                   width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    // Not timed: freezes the screen, shows the window and draws the frame from a to b.
    void ShowWithFrame(POINT a, POINT b)
    {
        const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
        const win::WindowDc screen(nullptr);
        dc.reset(::CreateCompatibleDC(screen.get()));
        bitmap.reset(::CreateCompatibleBitmap(screen.get(), width, height));
        replaced = ::SelectObject(dc.get(), bitmap.get());
        ::BitBlt(dc.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
        start = a;
        end = b;
        bench::InvertOutline(dc.get(), window, a, b);
        ::InvalidateRect(window, nullptr, FALSE);
        ::ShowWindow(window, SW_SHOW);
        ::SetForegroundWindow(window);
        ::UpdateWindow(window);
    }

    // Timed: erase the frame, repaint at once, copy the rectangle to the clipboard, hide and free.
    void Confirm()
    {
        bench::InvertOutline(dc.get(), window, start, end);
        ::UpdateWindow(window);
        const int width = end.x - start.x, height = end.y - start.y;
        const win::WindowDc screen(nullptr);
        win::UniqueBitmap copy(::CreateCompatibleBitmap(screen.get(), width, height));
        {
            const win::UniqueMemoryDc target(::CreateCompatibleDC(screen.get()));
            const win::SelectedObject selected(target.get(), copy.get());
            ::BitBlt(target.get(), 0, 0, width, height, dc.get(), start.x, start.y, SRCCOPY);
        }
        if (::OpenClipboard(window)) {
            ::EmptyClipboard();
            if (::SetClipboardData(CF_BITMAP, copy.get()))
                copy.release(); // the clipboard's now
            ::CloseClipboard();
        }
        ::ShowWindow(window, SW_HIDE);
        Release();
    }

    void Release()
    {
        if (dc && replaced)
            ::SelectObject(dc.get(), replaced);
        replaced = nullptr;
        dc.reset();
        bitmap.reset();
    }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? _wtoi(argv[1]) : 31;
    const int width = argc > 3 ? _wtoi(argv[2]) : 1000;
    const int height = argc > 3 ? _wtoi(argv[3]) : 600;
    const bool before = argc > 4 && std::wstring(argv[4]) == L"before";
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const POINT a{(screenWidth - width) / 2, (screenHeight - height) / 2};
    const POINT b{a.x + width, a.y + height};

    win::Application& application = win::Application::Instance();
    application.Initialize();
    application.ShowMainForm = false;
    application.SetTitle(L"Snaprill");
    win::TFrmMain program(&::BitBlt, &::RegisterHotKey, std::nullopt, &win::PrimaryMonitorDpi,
                          before ? win::CaptureClipboard::BitmapOnly : win::CaptureClipboard::BitmapAndPng);
    application.SetMainForm(&program);
    program.Create();
    const HWND picture = ::FindWindowExW(program.Handle(), nullptr, L"TImage", nullptr);
    if (!picture) {
        bench::Line("error: the main window has no picture control");
        return 3;
    }
    BareOverlay bare;
    bare.Create(screenWidth, screenHeight);

    for (int run = 0; run < runs; ++run) {
        // The program: its hotkey message shows the overlay, then a drag frames the rectangle.
        EmptyTheClipboard();
        ::PostMessageW(program.Handle(), WM_HOTKEY, CaptureHotKeyId, 0);
        PumpUntil([&] { return program.Visible(); });
        ::UpdateWindow(picture);
        ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, At(a.x, a.y));
        for (int step = 1; step <= 8; ++step)
            ::SendMessageW(picture, WM_MOUSEMOVE, MK_LBUTTON, At(a.x + width * step / 8, a.y + height * step / 8));
        ::SendMessageW(picture, WM_LBUTTONUP, 0, At(b.x, b.y));
        ::UpdateWindow(picture);
        PumpPending();
        {
            const bench::Stopwatch watch;
            ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, At(b.x + 5, b.y + 5));
            const double cost = watch.Microseconds();
            ::SendMessageW(picture, WM_LBUTTONUP, 0, At(b.x + 5, b.y + 5));
            const bool right = !program.Visible() && ClipboardHolds(width, height);
            bench::Line("program %.1f%s", cost, right ? "" : " wrong");
        }
        PumpPending();

        // The bare equivalent on the same screen.
        EmptyTheClipboard();
        bare.ShowWithFrame(a, b);
        PumpPending();
        {
            const bench::Stopwatch watch;
            ::SendMessageW(bare.window, WM_LBUTTONDOWN, MK_LBUTTON, At(b.x + 5, b.y + 5));
            const double cost = watch.Microseconds();
            const bool right = !::IsWindowVisible(bare.window) && ClipboardHolds(width, height);
            bench::Line("bare %.1f%s", cost, right ? "" : " wrong");
        }
        PumpPending();
    }
    ::DestroyWindow(bare.window);
    return 0;
}
