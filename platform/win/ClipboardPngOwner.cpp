#include "platform/win/ClipboardPngOwner.h"

#include "platform/ClipboardOpening.h"
#include "platform/DelayedPng.h"
#include "platform/win/SystemError.h"
#include "platform/win/WicPng.h"

#include <cstring>
#include <optional>
#include <string>

namespace snaprill::win {

UINT PngClipboardFormat() noexcept
{
    static const UINT format = ::RegisterClipboardFormatW(L"PNG");
    return format;
}

namespace {

// Private messages of the owner window, sent from the program's thread.
constexpr UINT KeepMessage = WM_APP + 1;         // lParam: the KeptImage to move in
constexpr UINT RenderBeforeEndMessage = WM_APP + 2;
constexpr UINT EndMessage = WM_APP + 3;

constexpr wchar_t WindowClass[] = L"SnaprillClipboardOwner";

// A clipboard opened patiently by this thread, for the render at the end.
class OwnerOpening final : public ClipboardOpenPort {
public:
    explicit OwnerOpening(HWND owner) : owner_(owner) {}
    bool TryOpen() override { return ::OpenClipboard(owner_) != FALSE; }
    std::chrono::milliseconds Now() override { return std::chrono::milliseconds(::GetTickCount64()); }
    void Sleep(std::chrono::milliseconds pause) override { ::Sleep(static_cast<DWORD>(pause.count())); }

private:
    HWND owner_;
};

// The moveable memory block the clipboard takes: exactly the file, nothing after it.
HGLOBAL ClipboardBlock(const std::vector<std::uint8_t>& bytes)
{
    UniqueHandle<HGLOBAL, &::GlobalFree> block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block)
        ThrowLastError();
    void* data = ::GlobalLock(block.get());
    if (!data)
        ThrowLastError();
    std::memcpy(data, bytes.data(), bytes.size());
    ::GlobalUnlock(block.get());
    return block.release();
}

} // namespace

class ClipboardPngOwner::Thread final : private DelayedPngPort {
public:
    Thread(Encoder encoder, DebugSink debugOutput)
        : encoder_(encoder ? encoder : &EncodePng), debugOutput_(debugOutput ? debugOutput : &::OutputDebugStringW)
    {
        UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!ready)
            ThrowLastError();
        ready_ = ready.get();
        thread_.reset(::CreateThread(nullptr, 0, &Thread::Run, this, 0, nullptr));
        if (!thread_)
            ThrowLastError();
        const HANDLE waits[] = {ready.get(), thread_.get()};
        ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (!window_) {
            ::WaitForSingleObject(thread_.get(), INFINITE);
            ::SetLastError(startError_);
            ThrowLastError();
        }
    }

    ~Thread()
    {
        ::SendMessageW(window_, RenderBeforeEndMessage, 0, 0);
        ::PostMessageW(window_, EndMessage, 0, 0);
        ::WaitForSingleObject(thread_.get(), INFINITE);
    }

    HWND Window() const noexcept { return window_; }
    bool Pending() const noexcept { return pending_; }
    void Tell(const wchar_t* line) const noexcept { debugOutput_(line); }

private:
    static DWORD WINAPI Run(void* self) noexcept { return static_cast<Thread*>(self)->Loop(); }

    DWORD Loop() noexcept
    {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{.cbSize = sizeof(WNDCLASSEXW), .lpfnWndProc = &Thread::Procedure,
                                .hInstance = instance, .lpszClassName = WindowClass};
        // A second owner in the process (the tests make several) finds the class registered.
        if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            startError_ = ::GetLastError();
            ::SetEvent(ready_);
            return 1;
        }
        const HWND window = ::CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
        if (!window) {
            startError_ = ::GetLastError();
            ::SetEvent(ready_);
            return 1;
        }
        window_ = window;
        ::SetEvent(ready_);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&message);
        return 0;
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Thread*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self)
            return ::DefWindowProcW(window, message, wParam, lParam);
        return self->Handle(window, message, wParam, lParam);
    }

    // Nothing here throws: the rule reports its own failures to the debug output, never in a box
    // over another program's paste.
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        switch (message) {
        case WM_RENDERFORMAT:
            if (static_cast<UINT>(wParam) == PngClipboardFormat())
                rule_.RenderRequested();
            return 0;
        case WM_RENDERALLFORMATS:
        case RenderBeforeEndMessage:
            rule_.RenderBeforeEnd();
            pending_ = rule_.Pending();
            return 0;
        case WM_DESTROYCLIPBOARD:
            rule_.ClipboardEmptied();
            pending_ = rule_.Pending();
            return 0;
        case KeepMessage:
            kept_ = std::move(*reinterpret_cast<KeptImage*>(lParam));
            rule_.Announced();
            pending_ = rule_.Pending();
            return 0;
        case EndMessage:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

    // DelayedPngPort, on this thread
    std::vector<std::uint8_t> EncodeKeptCopy() override
    {
        if (!kept_)
            throw Error(L"No image is kept");
        return encoder_(*kept_);
    }
    void PutPng(std::vector<std::uint8_t> png) override
    {
        UniqueHandle<HGLOBAL, &::GlobalFree> block(ClipboardBlock(png));
        if (!::SetClipboardData(PngClipboardFormat(), block.get()))
            ThrowLastError();
        block.release(); // the clipboard's now
    }
    void FreeKeptCopy() noexcept override
    {
        kept_.reset();
        pending_ = false;
    }
    void OpenClipboard() override
    {
        OwnerOpening opening(window_);
        OpenClipboardPatiently(opening);
    }
    void CloseClipboard() noexcept override { ::CloseClipboard(); }
    bool OwnsClipboard() noexcept override { return ::GetClipboardOwner() == window_; }
    void DebugOutput(const std::wstring& line) override { debugOutput_((line + L"\n").c_str()); }

    Encoder encoder_;
    DebugSink debugOutput_;
    DelayedPng rule_{*this};
    std::optional<KeptImage> kept_;
    // Read by the program's thread; written only while it waits in SendMessage for this one.
    bool pending_ = false;
    HANDLE ready_ = nullptr;
    DWORD startError_ = 0;
    HWND window_ = nullptr;
    UniqueKernelHandle thread_;
};

ClipboardPngOwner::ClipboardPngOwner(Encoder encoder, DebugSink debugOutput)
    : thread_(std::make_unique<Thread>(encoder, debugOutput))
{
}

ClipboardPngOwner::~ClipboardPngOwner() = default;

HWND ClipboardPngOwner::Window() const noexcept
{
    return thread_->Window();
}

bool ClipboardPngOwner::Pending() const noexcept
{
    return thread_->Pending();
}

void ClipboardPngOwner::Announce(KeptImage image) noexcept
{
    // Delayed rendering: no data now, WM_RENDERFORMAT to this window when a program asks for it.
    // Without data there is no handle to return, so success shows as the format being there.
    ::SetClipboardData(PngClipboardFormat(), nullptr);
    if (!::IsClipboardFormatAvailable(PngClipboardFormat())) {
        thread_->Tell(L"Snaprill: the system refused to take the PNG announced for the clipboard\n");
        return;
    }
    // Moved in while the clipboard is still closed to every other program.
    ::SendMessageW(Window(), KeepMessage, 0, reinterpret_cast<LPARAM>(&image));
}

void ClipboardPngOwner::RenderBeforeEnd() noexcept
{
    ::SendMessageW(Window(), RenderBeforeEndMessage, 0, 0);
}

} // namespace snaprill::win
