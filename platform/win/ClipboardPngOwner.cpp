#include "platform/win/ClipboardPngOwner.h"

#include "platform/DelayedPng.h"
#include "platform/win/SystemClipboardOpening.h"
#include "platform/win/SystemError.h"
#include "platform/win/WicPng.h"

#include <atomic>
#include <cstring>
#include <new>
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
constexpr UINT AnnouncedMessage = WM_APP + 1; // a capture's PNG is on the clipboard without data;
                                              // wParam: the capture's number
constexpr UINT CopyOutMessage = WM_APP + 2;   // a frozen picture was handed over
constexpr UINT RenderBeforeEndMessage = WM_APP + 3;
constexpr UINT EndMessage = WM_APP + 4;

constexpr wchar_t WindowClass[] = L"SnaprillClipboardOwner";

// `rect` of `picture` as a bitmap of its own in the same format, with the picture's palette. Only
// memory device contexts: the screen's context is the capturing thread's to take meanwhile (Wine
// adds a context to its cache whenever two threads hold the screen's at once).
GrabbedBitmap CopyRectOf(GrabbedBitmap& picture, const Rect& rect)
{
    UniqueMemoryDc source(::CreateCompatibleDC(nullptr));
    UniqueMemoryDc target(::CreateCompatibleDC(nullptr));
    if (!source || !target)
        ThrowLastError();
    const SelectedObject sourceSelected(source.get(), picture.bitmap.get());
    GrabbedBitmap copy;
    copy.width = rect.width();
    copy.height = rect.height();
    ::SetLastError(0);
    copy.bitmap.reset(::CreateCompatibleBitmap(source.get(), copy.width, copy.height));
    if (!copy.bitmap)
        ThrowLastError();
    const SelectedObject targetSelected(target.get(), copy.bitmap.get());
    ::SetLastError(0);
    if (!::BitBlt(target.get(), 0, 0, copy.width, copy.height, source.get(), rect.left, rect.top, SRCCOPY))
        ThrowLastError();
    copy.palette = std::move(picture.palette);
    return copy;
}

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
        handedOver_.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!ready || !handedOver_)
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
    bool HoldsPicture() const noexcept
    {
        const HandOverLock guard(handOverLock_);
        return handOver_.has_value();
    }
    bool WaitsForPicture() const noexcept { return waitingForPicture_.load(); }
    void Tell(const wchar_t* line) const noexcept { debugOutput_(line); }

    // On the capturing thread: a new capture, numbered so that its frozen picture is told from an
    // earlier capture's.
    WPARAM NewCapture() noexcept { return ++captures_; }

    // On the capturing thread: the latest capture's frozen picture handed over, and this thread
    // woken to copy from it.
    void HandOver(GrabbedBitmap&& picture, const Rect& rect) noexcept
    {
        {
            const HandOverLock guard(handOverLock_);
            handOver_.emplace(HandOverSlot{std::move(picture), rect, captures_});
        }
        ::SetEvent(handedOver_.get());
        ::PostMessageW(window_, CopyOutMessage, 0, 0);
    }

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
            break;
        case WM_RENDERALLFORMATS:
        case RenderBeforeEndMessage:
            rule_.RenderBeforeEnd();
            break;
        case WM_DESTROYCLIPBOARD:
            rule_.ClipboardEmptied();
            break;
        case AnnouncedMessage:
            // The copy to make the PNG from follows with the frozen picture.
            kept_.reset();
            awaitedCapture_ = wParam;
            awaitingPicture_ = true;
            rule_.Announced();
            break;
        case CopyOutMessage:
            CopyOut(0);
            break;
        case EndMessage:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        pending_ = rule_.Pending();
        return 0;
    }

    // Takes the frozen picture of the capture whose PNG is announced, waiting for it up to `wait`
    // ms, copies the captured rectangle out of it while that PNG is still to be made, and frees it.
    // A picture of another capture (an earlier one, or one whose PNG the system refused) is freed
    // unread; so is a wake-up left over from an earlier hand-over.
    void CopyOut(DWORD wait) noexcept
    {
        const ULONGLONG deadline = ::GetTickCount64() + wait;
        std::optional<HandOverSlot> slot;
        for (;;) {
            {
                const HandOverLock guard(handOverLock_);
                slot.swap(handOver_);
            }
            if (slot && awaitingPicture_ && slot->capture == awaitedCapture_)
                break;
            slot.reset();
            const ULONGLONG now = ::GetTickCount64();
            if (!awaitingPicture_ || now >= deadline)
                return;
            waitingForPicture_ = true;
            ::WaitForSingleObject(handedOver_.get(), static_cast<DWORD>(deadline - now));
            waitingForPicture_ = false;
        }
        awaitingPicture_ = false;
        if (!rule_.Pending())
            return; // the clipboard changed meanwhile: nothing to keep
        try {
            kept_ = CopyRectOf(slot->picture, slot->rect);
        } catch (const std::bad_alloc&) {
            Tell(L"Snaprill: no memory to keep a copy of the capture for its PNG\n");
        } catch (...) {
            Tell(L"Snaprill: no copy of the capture could be kept for its PNG\n");
        }
    }

    // DelayedPngPort, on this thread
    std::vector<std::uint8_t> EncodeKeptCopy() override
    {
        // A paste right after the click may come before the frozen picture: it is on its way.
        if (!kept_)
            CopyOut(HandOverPatience);
        if (!kept_)
            throw Error(L"No copy of the capture is kept");
        return encoder_(*kept_);
    }
    void PutPng(std::vector<std::uint8_t> png) override
    {
        UniqueHandle<HGLOBAL, &::GlobalFree> block(ClipboardBlock(png));
        if (!::SetClipboardData(PngClipboardFormat(), block.get()))
            ThrowLastError();
        block.release(); // the clipboard's now
    }
    void FreeKeptCopy() noexcept override { kept_.reset(); }
    void OpenClipboard() override
    {
        SystemClipboardOpening opening(window_);
        OpenClipboardPatiently(opening);
    }
    void CloseClipboard() noexcept override { ::CloseClipboard(); }
    bool OwnsClipboard() noexcept override { return ::GetClipboardOwner() == window_; }
    void DebugOutput(const std::wstring& line) override { debugOutput_((line + L"\n").c_str()); }

    // How long a paste waits for the frozen picture of a capture whose PNG is announced: the
    // capturing thread hands it over right after closing the clipboard.
    static constexpr DWORD HandOverPatience = 5000;

    class HandOverLock {
    public:
        explicit HandOverLock(SRWLOCK& lock) noexcept : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
        ~HandOverLock() { ::ReleaseSRWLockExclusive(&lock_); }
        HandOverLock(const HandOverLock&) = delete;
        HandOverLock& operator=(const HandOverLock&) = delete;

    private:
        SRWLOCK& lock_;
    };

    struct HandOverSlot {
        GrabbedBitmap picture;
        Rect rect;
        WPARAM capture;
    };

    Encoder encoder_;
    DebugSink debugOutput_;
    DelayedPng rule_{*this};
    std::optional<GrabbedBitmap> kept_;
    bool awaitingPicture_ = false;
    WPARAM awaitedCapture_ = 0;
    // The captures numbered so far, on the capturing thread.
    WPARAM captures_ = 0;
    // Written by the capturing thread, taken by this one.
    // A slim lock of the system's: the standard library's mutex would bring its own throwers.
    mutable SRWLOCK handOverLock_ = SRWLOCK_INIT;
    std::optional<HandOverSlot> handOver_;
    UniqueKernelHandle handedOver_;
    // Read by the capturing thread (tests); written only while it waits in SendMessage for this one.
    bool pending_ = false;
    // Read by tests: this thread is blocked until the awaited capture's picture is handed over.
    std::atomic<bool> waitingForPicture_{false};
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

bool ClipboardPngOwner::HoldsPicture() const noexcept
{
    return thread_->HoldsPicture();
}

bool ClipboardPngOwner::WaitsForPicture() const noexcept
{
    return thread_->WaitsForPicture();
}

void ClipboardPngOwner::Announce() noexcept
{
    // The picture handed over after this capture carries its number, whether or not the PNG is
    // taken: a refused one leaves the owner waiting for no picture.
    const WPARAM capture = thread_->NewCapture();
    // Delayed rendering: no data now, WM_RENDERFORMAT to this window when a program asks for it.
    // Without data there is no handle to return, so success shows as the format being there.
    ::SetClipboardData(PngClipboardFormat(), nullptr);
    if (!::IsClipboardFormatAvailable(PngClipboardFormat())) {
        thread_->Tell(L"Snaprill: the system refused to take the PNG announced for the clipboard\n");
        return;
    }
    // Told while the clipboard is still closed to every other program.
    ::SendMessageW(Window(), AnnouncedMessage, capture, 0);
}

void ClipboardPngOwner::KeepFrom(GrabbedBitmap&& picture, const Rect& rect) noexcept
{
    thread_->HandOver(std::move(picture), rect);
}

void ClipboardPngOwner::RenderBeforeEnd() noexcept
{
    ::SendMessageW(Window(), RenderBeforeEndMessage, 0, 0);
}

} // namespace snaprill::win
