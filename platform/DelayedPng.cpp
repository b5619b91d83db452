#include "platform/DelayedPng.h"

#include "common/Error.h"

#include <new>

namespace snaprill {

std::vector<CaptureFormat> CaptureFormats(bool withPalette, bool withPng)
{
    std::vector<CaptureFormat> formats{CaptureFormat::Bitmap};
    if (withPalette)
        formats.push_back(CaptureFormat::Palette);
    if (withPng)
        formats.push_back(CaptureFormat::Png);
    return formats;
}

namespace {

constexpr const wchar_t* RenderFailure = L"Snaprill: the PNG for the clipboard could not be made: ";

template <typename Step>
bool Reported(DelayedPngPort& port, Step&& step) noexcept
{
    try {
        step();
        return true;
    } catch (const Error& error) {
        try {
            port.DebugOutput(RenderFailure + error.text());
        } catch (...) {
        }
    } catch (const std::bad_alloc&) {
        try {
            port.DebugOutput(std::wstring(RenderFailure) + L"Not enough memory");
        } catch (...) {
        }
    } catch (...) {
        try {
            port.DebugOutput(std::wstring(RenderFailure) + L"Unexpected error");
        } catch (...) {
        }
    }
    return false;
}

} // namespace

bool DelayedPng::Render() noexcept
{
    return Reported(port_, [this] { port_.PutPng(port_.EncodeKeptCopy()); });
}

void DelayedPng::Release() noexcept
{
    pending_ = false;
    port_.FreeKeptCopy();
}

void DelayedPng::RenderRequested() noexcept
{
    // The system asks only for a format announced without data; the copy is of no use once the
    // data is there.
    if (pending_ && Render())
        Release();
}

void DelayedPng::RenderBeforeEnd() noexcept
{
    if (!pending_)
        return;
    if (Reported(port_, [this] { port_.OpenClipboard(); })) {
        // Another program's content since the capture is left alone: the format is no longer ours.
        if (port_.OwnsClipboard())
            Render();
        port_.CloseClipboard();
    }
    Release();
}

void DelayedPng::ClipboardEmptied() noexcept
{
    if (pending_)
        Release();
}

} // namespace snaprill
