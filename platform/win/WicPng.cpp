#include "platform/win/WicPng.h"

#include "common/Error.h"
#include "platform/PngChunks.h"
#include "platform/win/ComPtr.h"
#include "platform/win/BitmapRows.h"
#include "platform/win/SystemError.h"
#include "platform/win/SystemLibrary.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace snaprill::win {
namespace {

// Spelled out here: the SDK's definitions of these live in import libraries of their own.
constexpr CLSID WicImagingFactoryClass = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID PngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID Bgr24 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
using CoUninitializeFunction = void(WINAPI*)();
using CreateStreamOnHGlobalFunction = HRESULT(WINAPI*)(HGLOBAL, BOOL, IStream**);
using GetHGlobalFromStreamFunction = HRESULT(WINAPI*)(IStream*, HGLOBAL*);
using DllGetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

struct ComFunctions {
    CoInitializeExFunction initialize = nullptr;
    CoUninitializeFunction uninitialize = nullptr;
    CreateStreamOnHGlobalFunction createStream = nullptr;
    GetHGlobalFromStreamFunction streamMemory = nullptr;
    DllGetClassObjectFunction codecsClassObject = nullptr;
};

[[noreturn]] void ThrowStep(const wchar_t* step, HRESULT result)
{
    throw Error(std::wstring(step) + L": " +
                SystemErrorText(static_cast<DWORD>(result), L"the imaging component failed"));
}

void Check(HRESULT result, const wchar_t* step)
{
    if (FAILED(result))
        ThrowStep(step, result);
}

// Looked up at the first encode; the libraries stay loaded with the process.
const ComFunctions& Functions()
{
    static const ComFunctions functions = [] {
        ComFunctions found;
        const HMODULE ole = LoadSystemLibrary(L"ole32.dll");
        found.initialize = LibraryFunction<CoInitializeExFunction>(ole, "CoInitializeEx");
        found.uninitialize = LibraryFunction<CoUninitializeFunction>(ole, "CoUninitialize");
        found.createStream = LibraryFunction<CreateStreamOnHGlobalFunction>(ole, "CreateStreamOnHGlobal");
        found.streamMemory = LibraryFunction<GetHGlobalFromStreamFunction>(ole, "GetHGlobalFromStream");
        // The factory's class is taken from the system's own file, never looked up in the registry,
        // where a per-user class entry could name another library.
        found.codecsClassObject =
            LibraryFunction<DllGetClassObjectFunction>(LoadSystemLibrary(L"windowscodecs.dll"), "DllGetClassObject");
        return found;
    }();
    if (!functions.initialize || !functions.uninitialize || !functions.createStream || !functions.streamMemory ||
        !functions.codecsClassObject)
        throw Error(L"The Windows Imaging Component is not available");
    return functions;
}

// COM on this thread for as long as the encode runs.
class ComScope {
public:
    explicit ComScope(const ComFunctions& functions) : functions_(functions)
    {
        const HRESULT result = functions.initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // A thread already in the other apartment model can still use the free-threaded codecs.
        if (result == RPC_E_CHANGED_MODE)
            return;
        Check(result, L"CoInitializeEx");
        initialized_ = true;
    }
    ~ComScope()
    {
        if (initialized_)
            functions_.uninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    const ComFunctions& functions_;
    bool initialized_ = false;
};

ComPtr<IWICImagingFactory> CreateFactory(const ComFunctions& functions)
{
    ComPtr<IClassFactory> classFactory;
    Check(functions.codecsClassObject(WicImagingFactoryClass, __uuidof(IClassFactory), classFactory.putVoid()),
          L"DllGetClassObject");
    ComPtr<IWICImagingFactory> factory;
    Check(classFactory->CreateInstance(nullptr, __uuidof(IWICImagingFactory), factory.putVoid()),
          L"the imaging factory");
    return factory;
}

std::vector<std::uint8_t> StreamBytes(const ComFunctions& functions, IStream* stream)
{
    STATSTG status{};
    Check(stream->Stat(&status, STATFLAG_NONAME), L"the encoded stream");
    HGLOBAL memory = nullptr;
    Check(functions.streamMemory(stream, &memory), L"the encoded stream");
    // The memory block may be larger than what was written; the stream's size is the file's.
    if (status.cbSize.QuadPart > ::GlobalSize(memory))
        throw Error(L"The encoded stream is shorter than its size");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.cbSize.QuadPart));
    const void* data = ::GlobalLock(memory);
    if (!data)
        ThrowLastError();
    std::memcpy(bytes.data(), data, bytes.size());
    ::GlobalUnlock(memory);
    return bytes;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const GrabbedBitmap& image)
{
    const ComFunctions& functions = Functions();
    ComScope com(functions);
    const ComPtr<IWICImagingFactory> factory = CreateFactory(functions);

    ComPtr<IStream> stream;
    Check(functions.createStream(nullptr, TRUE, stream.put()), L"CreateStreamOnHGlobal");
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(PngContainer, nullptr, encoder.put()), L"the PNG encoder");
    Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), L"the PNG encoder");
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.put(), options.put()), L"the PNG frame");
    Check(frame->Initialize(options.get()), L"the PNG frame");
    Check(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)), L"the PNG frame");
    // 24-bit in, 24-bit out: an encoder that would rather take another format (one with alpha,
    // which GDI's pixels leave at zero) is refused instead of given pixels it would misread.
    WICPixelFormatGUID format = Bgr24;
    Check(frame->SetPixelFormat(&format), L"the PNG pixel format");
    if (format != Bgr24)
        throw Error(L"The PNG encoder does not take 24-bit pixels");
    // A band of rows at a time, read out of the bitmap as the encoder takes them: no second copy of
    // the whole image is made.
    constexpr int BandRows = 64;
    BitmapRows rows(image);
    std::vector<std::uint8_t> band(rows.Stride() * BandRows);
    for (int top = 0; top < image.height; top += BandRows) {
        const int count = std::min(BandRows, image.height - top);
        rows.Read(top, count, band.data());
        Check(frame->WritePixels(static_cast<UINT>(count), static_cast<UINT>(rows.Stride()),
                                 static_cast<UINT>(rows.Stride() * static_cast<std::size_t>(count)), band.data()),
              L"the PNG pixels");
    }
    Check(frame->Commit(), L"the PNG frame");
    Check(encoder->Commit(), L"the PNG file");

    std::vector<std::uint8_t> png = StreamBytes(functions, stream.get());
    if (!RemoveColourChunks(png))
        throw Error(L"The PNG encoder wrote no well-formed file");
    return png;
}

} // namespace snaprill::win
