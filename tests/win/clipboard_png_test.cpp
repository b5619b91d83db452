// The PNG beside the bitmap on the real clipboard: announced without data, made on request by the
// owner's own thread, made before the owner ends, and never broken by an encoder that fails. The
// files are read back with the system's imaging component through its registered class, a way of
// their own beside the program's.
#include "app/win/Main.h"
#include "common/Error.h"
#include "hotkeys/HotKeyService.h"
#include "platform/win/Application.h"
#include "platform/PngChunks.h"
#include "platform/win/Clipboard.h"
#include "platform/win/ClipboardPngOwner.h"
#include "platform/win/WicPng.h"
#include "tests/win/MemoryDib.h"
#include "tests/win/SystemReadings.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace snaprill::win {
namespace {

constexpr int Side = 120;

std::uint32_t Pattern(int x, int y)
{
    return static_cast<std::uint32_t>((x * 7919 + y * 104729 + 0x3355) & 0xFFFFFF);
}

// A memory DC with a 32-bit DIB section whose every pixel is distinct.
class Canvas : public MemoryDib {
public:
    explicit Canvas(int width = Side, int height = Side) : MemoryDib(width, height)
    {
        // The unused fourth byte set too: it must not reach the file as alpha.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, Pattern(x, y) | 0x5A000000u);
        ::GdiFlush();
    }
};

// What a stand-in encoder and the debug output saw, shared with the owner's thread.
struct Seen {
    std::mutex lock;
    std::vector<std::wstring> debugLines;
    std::atomic<int> encodes{0};
    std::atomic<bool> failEncodes{false};
    // When set, an encode signals `encoding` and waits for `release` (10 s at most).
    HANDLE encoding = nullptr;
    HANDLE release = nullptr;
    std::atomic<DWORD> encoderThread{0};
};
Seen* seen = nullptr;

std::vector<std::uint8_t> CountingEncoder(const GrabbedBitmap& image)
{
    ++seen->encodes;
    seen->encoderThread = ::GetCurrentThreadId();
    if (seen->encoding) {
        ::SetEvent(seen->encoding);
        ::WaitForSingleObject(seen->release, 10000);
    }
    if (seen->failEncodes)
        throw Error(L"the stand-in encoder fails");
    return EncodePng(image);
}

void WINAPI RecordDebugLine(const wchar_t* line)
{
    const std::lock_guard<std::mutex> guard(seen->lock);
    seen->debugLines.emplace_back(line);
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
};

// The file decoded by the system's PNG decoder into 32-bit BGRA.
std::optional<Decoded> DecodeWithSystem(const std::vector<std::uint8_t>& png)
{
    IWICImagingFactory* factory = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory))))
        return std::nullopt;
    std::optional<Decoded> result;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT width = 0, height = 0;
    if (SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        Decoded decoded{static_cast<int>(width), static_cast<int>(height), {}};
        decoded.pixels.resize(static_cast<std::size_t>(width) * height);
        if (SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(decoded.pixels.size() * 4),
                                            reinterpret_cast<BYTE*>(decoded.pixels.data())))) {
            for (std::uint32_t& pixel : decoded.pixels) {
                EXPECT_EQ(pixel >> 24, 0xFFu) << "a pixel that is not fully opaque";
                pixel &= 0xFFFFFF;
            }
            result = std::move(decoded);
        }
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, stream, factory})
        if (object)
            object->Release();
    return result;
}

// The clipboard's "PNG" bytes, rendered on request where they are announced; nothing when it
// holds no data for it.
std::optional<std::vector<std::uint8_t>> ReadClipboardPng()
{
    if (!::OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (const HANDLE data = ::GetClipboardData(PngClipboardFormat())) {
        const auto* start = static_cast<const std::uint8_t*>(::GlobalLock(data));
        if (start)
            bytes.emplace(start, start + ::GlobalSize(data));
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return bytes;
}

std::vector<UINT> ClipboardFormatsInOrder()
{
    std::vector<UINT> formats;
    if (!::OpenClipboard(nullptr))
        return formats;
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format))
        formats.push_back(format);
    ::CloseClipboard();
    return formats;
}

class ClipboardPng : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        seen_ = std::make_unique<Seen>();
        seen = seen_.get();
        owner_ = std::make_unique<ClipboardPngOwner>(&CountingEncoder, &RecordDebugLine);
    }
    void TearDown() override
    {
        owner_.reset();
        seen = nullptr;
        ::CoUninitialize();
    }

    // Frames `rect` of the canvas as a capture does: the bitmap to the clipboard, then a frozen
    // picture of the whole canvas to the owner.
    void Capture(const Rect& rect)
    {
        CopyToClipboard(CopyRectFromDc(canvas_.Dc(), rect), *owner_);
        owner_->KeepFrom(CopyRectFromDc(canvas_.Dc(), Rect{0, 0, Side, Side}), rect);
    }

    // The file is the framed pixels exactly, as 8-bit RGB without alpha and without a chunk that
    // changes the colours.
    void ExpectFramedPixels(const std::vector<std::uint8_t>& png, const Rect& rect)
    {
        const auto chunks = PngChunkTypes(png);
        ASSERT_TRUE(chunks) << "no well-formed PNG file, or bytes after its end";
        for (const char* colourChunk : {"gAMA", "cHRM", "iCCP", "sRGB"})
            EXPECT_EQ(std::count(chunks->begin(), chunks->end(), colourChunk), 0) << colourChunk;
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(png[24], 8) << "bit depth";
        EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
        const auto decoded = DecodeWithSystem(png);
        ASSERT_TRUE(decoded) << "the system cannot read the file";
        ASSERT_EQ(decoded->width, rect.width());
        ASSERT_EQ(decoded->height, rect.height());
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                ASSERT_EQ(decoded->pixels[y * rect.width() + x], Pattern(rect.left + x, rect.top + y)) << x << "," << y;
    }

    std::vector<std::wstring> DebugLines()
    {
        const std::lock_guard<std::mutex> guard(seen->lock);
        return seen->debugLines;
    }

    Canvas canvas_;
    std::unique_ptr<Seen> seen_;
    std::unique_ptr<ClipboardPngOwner> owner_;
};

TEST_F(ClipboardPng, IsAnnouncedWithoutDataAfterTheBitmapAndMadeOnceWhenAProgramAsks)
{
    // 37 columns: rows of 111 bytes, padded to 112 for the encoder.
    const Rect rect{11, 7, 48, 30};
    Capture(rect);
    const std::vector<UINT> formats = ClipboardFormatsInOrder();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.front(), static_cast<UINT>(CF_BITMAP)) << "the bitmap is no longer the first format";
    EXPECT_NE(std::find(formats.begin(), formats.end(), PngClipboardFormat()), formats.end());
    EXPECT_EQ(::GetClipboardOwner(), owner_->Window());
    EXPECT_EQ(seen->encodes, 0) << "encoded before anyone asked";
    EXPECT_TRUE(owner_->Pending());
    // The frozen picture handed over goes once the rectangle is copied out of it.
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while (owner_->HoldsPicture() && ::GetTickCount64() < deadline)
        ::Sleep(5);
    EXPECT_FALSE(owner_->HoldsPicture()) << "the whole frozen picture is still held";

    const auto png = ReadClipboardPng();
    ASSERT_TRUE(png) << "no data arrived on request";
    EXPECT_EQ(seen->encodes, 1);
    ExpectFramedPixels(*png, rect);
    EXPECT_FALSE(owner_->Pending()) << "the copy outlived the file made from it";
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(rect.width(), rect.height()));

    EXPECT_EQ(ReadClipboardPng(), png);
    EXPECT_EQ(seen->encodes, 1) << "made again for a second paste";
    EXPECT_TRUE(DebugLines().empty());
}

TEST_F(ClipboardPng, TheNextCaptureReplacesTheKeptCopy)
{
    Capture(Rect{0, 0, 10, 10});
    const Rect second{40, 50, 100, 90};
    Capture(second);
    EXPECT_TRUE(owner_->Pending());
    const auto png = ReadClipboardPng();
    ASSERT_TRUE(png);
    ExpectFramedPixels(*png, second);
    EXPECT_EQ(seen->encodes, 1) << "the first capture's PNG was made too";
}

TEST_F(ClipboardPng, APasteBeforeTheNextCapturesPictureArrivesWaitsForThatPicture)
{
    // The first capture's picture is handed over and copied out: what stays of it must not stand
    // in for the second capture's.
    Capture(Rect{0, 0, 10, 10});
    const ULONGLONG copied = ::GetTickCount64() + 10000;
    while (owner_->HoldsPicture() && ::GetTickCount64() < copied)
        ::Sleep(5);
    ASSERT_FALSE(owner_->HoldsPicture());

    // The second capture is on the clipboard, its frozen picture not yet handed over, when a
    // program pastes.
    const Rect second{40, 50, 100, 90};
    CopyToClipboard(CopyRectFromDc(canvas_.Dc(), second), *owner_);
    UniqueKernelHandle opened(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::optional<std::vector<std::uint8_t>> pasted;
    std::thread paste([&] {
        if (!::OpenClipboard(nullptr))
            return;
        ::SetEvent(opened.get());
        if (const HANDLE data = ::GetClipboardData(PngClipboardFormat())) {
            const auto* start = static_cast<const std::uint8_t*>(::GlobalLock(data));
            if (start)
                pasted.emplace(start, start + ::GlobalSize(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    });
    const bool pasteStartedFirst = ::WaitForSingleObject(opened.get(), 10000) == WAIT_OBJECT_0;
    // The paste gets from its opening to its request, which waits for the picture.
    const ULONGLONG asked = ::GetTickCount64() + 10000;
    while (pasteStartedFirst && !owner_->WaitsForPicture() && ::GetTickCount64() < asked)
        ::Sleep(5);
    const bool pasteWaited = owner_->WaitsForPicture();
    owner_->KeepFrom(CopyRectFromDc(canvas_.Dc(), Rect{0, 0, Side, Side}), second);
    paste.join();
    ASSERT_TRUE(pasteStartedFirst) << "the paste did not open the clipboard";
    ASSERT_TRUE(pasteWaited) << "the paste's request never waited for the picture";
    ASSERT_TRUE(pasted) << "the paste got no PNG";
    ExpectFramedPixels(*pasted, second);
    EXPECT_TRUE(DebugLines().empty());
}

TEST_F(ClipboardPng, IsMadeBeforeTheOwnerEndsSoThatAPasteAfterwardsGetsIt)
{
    // Every way the end reaches the owner: the program's close or the session's end, the system's
    // WM_RENDERALLFORMATS, and the owner's own end.
    const struct {
        const char* name;
        void (*end)(std::unique_ptr<ClipboardPngOwner>& owner);
    } ends[] = {
        {"RenderBeforeEnd", [](std::unique_ptr<ClipboardPngOwner>& owner) { owner->RenderBeforeEnd(); }},
        {"WM_RENDERALLFORMATS",
         [](std::unique_ptr<ClipboardPngOwner>& owner) { ::SendMessageW(owner->Window(), WM_RENDERALLFORMATS, 0, 0); }},
        {"the owner's end", [](std::unique_ptr<ClipboardPngOwner>& owner) { owner.reset(); }},
    };
    const Rect rect{5, 60, 90, 119};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        if (!owner_)
            owner_ = std::make_unique<ClipboardPngOwner>(&CountingEncoder, &RecordDebugLine);
        seen->encodes = 0;
        Capture(rect);
        ASSERT_EQ(seen->encodes, 0);
        end.end(owner_);
        EXPECT_EQ(seen->encodes, 1);
        owner_.reset(); // ending once more makes nothing
        EXPECT_EQ(seen->encodes, 1);
        const auto png = ReadClipboardPng();
        ASSERT_TRUE(png) << "the PNG went with its owner";
        ExpectFramedPixels(*png, rect);
        EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(rect.width(), rect.height()));
    }
}

TEST_F(ClipboardPng, AnotherProgramsContentIsLeftAloneAtTheEnd)
{
    Capture(Rect{0, 0, 20, 20});
    ASSERT_TRUE(owner_->Pending());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const wchar_t text[] = L"another program's text";
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    std::memcpy(::GlobalLock(block), text, sizeof(text));
    ::GlobalUnlock(block);
    ASSERT_TRUE(::SetClipboardData(CF_UNICODETEXT, block));
    ::CloseClipboard();
    EXPECT_FALSE(owner_->Pending()) << "the kept copy outlived the capture on the clipboard";

    owner_.reset();
    EXPECT_EQ(seen->encodes, 0);
    EXPECT_FALSE(::IsClipboardFormatAvailable(PngClipboardFormat()));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const auto* kept = static_cast<const wchar_t*>(::GlobalLock(::GetClipboardData(CF_UNICODETEXT)));
    EXPECT_EQ(std::wstring(kept ? kept : L""), text);
    ::GlobalUnlock(::GetClipboardData(CF_UNICODETEXT));
    ::CloseClipboard();
}

TEST_F(ClipboardPng, APasteWaitsOnTheOwnersThreadWhileTheCapturingThreadAnswersItsMessages)
{
    UniqueKernelHandle encoding(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    seen->encoding = encoding.get();
    seen->release = release.get();
    const Rect rect{0, 0, 64, 48};
    Capture(rect);

    std::optional<std::vector<std::uint8_t>> pasted;
    std::atomic<bool> pasteDone{false};
    std::thread paste([&] {
        pasted = ReadClipboardPng();
        pasteDone = true;
    });
    ASSERT_EQ(::WaitForSingleObject(encoding.get(), 10000), WAIT_OBJECT_0) << "the paste did not ask for the PNG";
    EXPECT_NE(seen->encoderThread, ::GetCurrentThreadId()) << "the encode runs on the capturing thread";

    // While the paste waits in the encoder, a window of the capturing thread (the program's hotkey
    // and overlay) still answers a message sent to it, as this thread pumps its messages.
    UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    std::atomic<bool> answered{false};
    UniqueKernelHandle asked(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread sender([&] {
        DWORD_PTR result = 0;
        answered = ::SendMessageTimeoutW(window.get(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        ::SetEvent(asked.get());
    });
    const HANDLE waits[] = {asked.get()};
    while (::MsgWaitForMultipleObjects(1, waits, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    sender.join();
    EXPECT_TRUE(answered) << "the capturing thread did not answer while the paste waited";
    EXPECT_FALSE(pasteDone) << "the paste did not wait for the encode";

    ::SetEvent(release.get());
    paste.join();
    ASSERT_TRUE(pasted);
    ExpectFramedPixels(*pasted, rect);
}

BOOL CALLBACK CountDialogs(HWND window, LPARAM count) noexcept
{
    wchar_t name[16] = {};
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && ::GetClassNameW(window, name, 16) && std::wstring(name) == L"#32770")
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(ClipboardPng, AFailedEncoderLeavesTheBitmapAndNoPngDataAndTellsTheDebugOutput)
{
    seen->failEncodes = true;
    const Rect rect{0, 0, 33, 17};
    Capture(rect);
    EXPECT_FALSE(ReadClipboardPng()) << "data for a PNG that could not be made";
    ASSERT_EQ(seen->encodes, 1) << "the encoder was not asked";
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(rect.width(), rect.height()));
    const std::vector<std::wstring> lines = DebugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(L"the stand-in encoder fails"), std::wstring::npos);
    int dialogs = 0;
    ::EnumWindows(&CountDialogs, reinterpret_cast<LPARAM>(&dialogs));
    EXPECT_EQ(dialogs, 0) << "a message box came up over the paste";

    // The end tries once more, fails alike, and leaves the bitmap as it was.
    owner_.reset();
    EXPECT_EQ(seen->encodes, 2);
    EXPECT_EQ(DebugLines().size(), 2u);
    EXPECT_FALSE(ReadClipboardPng());
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(rect.width(), rect.height()));
}

// The clipboard owner's message-only window in this process, if there is one.
HWND ClipboardOwnerWindow()
{
    for (HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, L"SnaprillClipboardOwner", nullptr); window;
         window = ::FindWindowExW(HWND_MESSAGE, window, L"SnaprillClipboardOwner", nullptr)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == ::GetCurrentProcessId())
            return window;
    }
    return nullptr;
}

TEST(ProgramsClipboardOwner, IsMadeWhileTheFirstShowingIsUpNeitherAtStartNorInTheClick)
{
    if (!Application::Instance().OwnerWindow())
        Application::Instance().Initialize();
    TFrmMain main;
    main.Create();
    EXPECT_EQ(ClipboardOwnerWindow(), nullptr) << "made at start";
    ::SendMessageW(main.Handle(), WM_HOTKEY, CaptureHotKeyId, 0);
    ASSERT_TRUE(::IsWindowVisible(main.Handle()));
    const HWND picture = ::FindWindowExW(main.Handle(), nullptr, L"TImage", nullptr);
    ASSERT_TRUE(picture);
    ::UpdateWindow(picture);
    // The showing's own messages, as its message loop would run them while the user frames.
    HWND owner = nullptr;
    for (const ULONGLONG deadline = ::GetTickCount64() + 10000; !owner && ::GetTickCount64() < deadline;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        owner = ClipboardOwnerWindow();
        if (!owner)
            ::Sleep(5);
    }
    ASSERT_TRUE(owner) << "no clipboard owner was made while the showing was up";
    ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::SendMessageW(picture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 40));
    ::SendMessageW(picture, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
    ::SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::SendMessageW(picture, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    ASSERT_FALSE(::IsWindowVisible(main.Handle())) << "the click did not capture";
    EXPECT_EQ(::GetClipboardOwner(), owner) << "the capture went to another owner";
    EXPECT_EQ(ClipboardOwnerWindow(), owner);
    EXPECT_TRUE(::IsClipboardFormatAvailable(PngClipboardFormat()));
    EXPECT_EQ(readings::ClipboardBitmapSize(), std::make_pair(50, 30));
}

TEST(WicPng, ABitmapOfTwoLargeMonitorsKeepsEveryPixel)
{
    // The size of two 3840-pixel monitors side by side: 34 bands of rows, the last one short.
    const Canvas canvas(7680, 2160);
    const GrabbedBitmap image = CopyRectFromDc(canvas.Dc(), Rect{0, 0, 7680, 2160});
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::vector<std::uint8_t> png = EncodePng(image);
    const auto decoded = DecodeWithSystem(png);
    ::CoUninitialize();
    ASSERT_TRUE(decoded);
    ASSERT_EQ(std::make_pair(decoded->width, decoded->height), std::make_pair(7680, 2160));
    for (int y = 0; y < 2160; ++y)
        for (int x = 0; x < 7680; ++x)
            ASSERT_EQ(decoded->pixels[static_cast<std::size_t>(y) * 7680 + x], Pattern(x, y)) << x << "," << y;
}

} // namespace
} // namespace snaprill::win
