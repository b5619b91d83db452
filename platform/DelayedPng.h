#pragma once
// Which formats a capture puts on the clipboard, and when its PNG is made. The bitmap goes there at
// once; the PNG is only announced, and made from a kept copy of the framed pixels when a program
// asks for it, or when the program ends while its capture is still on the clipboard, so that the
// confirming click never waits for an encoder. Standard headers only: the clipboard, the encoder and
// the debug output are the port's.
#include <cstdint>
#include <string>
#include <vector>

namespace snaprill {

enum class CaptureFormat { Bitmap, Palette, Png };

// The formats in the order they are put on the clipboard: the bitmap first, so that a program that
// asks for any bitmap format gets the one the system makes from it; the palette beside it where the
// display has one; the PNG last, announced without data, where a copy to make it from is kept.
std::vector<CaptureFormat> CaptureFormats(bool withPalette, bool withPng);

class DelayedPngPort {
public:
    virtual ~DelayedPngPort() = default;
    // The kept copy encoded as a PNG file; throws Error (or std::bad_alloc) when it cannot be made.
    virtual std::vector<std::uint8_t> EncodeKeptCopy() = 0;
    // Hands the finished file to the clipboard as the announced format; throws Error when refused.
    virtual void PutPng(std::vector<std::uint8_t> png) = 0;
    virtual void FreeKeptCopy() noexcept = 0;
    // For the render at the program's end, which is no answer to a request and so opens the
    // clipboard itself: throws Error when it stays held.
    virtual void OpenClipboard() = 0;
    virtual void CloseClipboard() noexcept = 0;
    virtual bool OwnsClipboard() noexcept = 0;
    // Where a failed render is told: never a message box, which would come up in the middle of
    // another program's paste.
    virtual void DebugOutput(const std::wstring& line) = 0;
};

// What the owner window does on each clipboard message, for one kept copy at most.
class DelayedPng {
public:
    explicit DelayedPng(DelayedPngPort& port) noexcept : port_(port) {}

    // A capture has announced the PNG, and the port keeps the copy to make it from.
    void Announced() noexcept { pending_ = true; }
    // Another program asks for the PNG (WM_RENDERFORMAT): made and handed over. A render that fails
    // leaves the format without data and the copy kept, so a later paste may try again.
    void RenderRequested() noexcept;
    // The program ends (WM_RENDERALLFORMATS, Close, the end of the Windows session): made while the
    // capture is still the clipboard's, so that a paste after the end still gets it; the copy goes.
    void RenderBeforeEnd() noexcept;
    // The clipboard was emptied (WM_DESTROYCLIPBOARD, also by the next capture): the copy goes.
    void ClipboardEmptied() noexcept;

    // Whether a copy is kept for a PNG not made yet.
    bool Pending() const noexcept { return pending_; }

private:
    // Encodes and hands over; a failure goes to the debug output. True when the PNG is there.
    bool Render() noexcept;
    void Release() noexcept;

    DelayedPngPort& port_;
    bool pending_ = false;
};

} // namespace snaprill
