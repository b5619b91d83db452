#pragma once
// The owner of every capture on the clipboard: a message-only window on a thread of its own, which
// makes the capture's PNG when another program asks for it. WM_RENDERFORMAT holds the pasting
// program until the data is there; on this thread the encode of a large capture holds neither the
// program's own thread nor its hotkey and overlay.
#include "common/Geometry.h"
#include "platform/win/Handles.h"
#include "platform/win/ScreenGrab.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace snaprill::win {

// The registered clipboard format that browsers, chat and office programs read first.
UINT PngClipboardFormat() noexcept;

class ClipboardPngOwner {
public:
    // The encoder and the debug output are the system's unless a test gives stand-ins.
    using Encoder = std::vector<std::uint8_t> (*)(const GrabbedBitmap& image);
    using DebugSink = void(WINAPI*)(const wchar_t* line);

    explicit ClipboardPngOwner(Encoder encoder = nullptr, DebugSink debugOutput = nullptr);
    // Makes the PNG if the capture is still the clipboard's (the program's end), then ends the thread.
    ~ClipboardPngOwner();
    ClipboardPngOwner(const ClipboardPngOwner&) = delete;
    ClipboardPngOwner& operator=(const ClipboardPngOwner&) = delete;

    // The window to open the clipboard with, so that the owner of what is put there is this one.
    HWND Window() const noexcept;

    // With the clipboard open on Window() and emptied: announces the PNG without data. A refusal
    // is told to the debug output; the capture's bitmap stays the clipboard's content either way.
    void Announce() noexcept;

    // After a capture whose PNG was announced: `picture`, the frozen picture the capture was copied
    // from, becomes the owner's. On its own thread it copies `rect` out of it, the copy it keeps to
    // make the PNG from (in place of any kept before), and frees it; the confirming click thus
    // pays for neither the second copy nor the freeing of the whole screen's picture. A paste that
    // comes first waits for that copy. A copy that fails is told to the debug output.
    void KeepFrom(GrabbedBitmap&& picture, const Rect& rect) noexcept;

    // The end of the program or of the Windows session: the PNG is made now if the capture is
    // still on the clipboard.
    void RenderBeforeEnd() noexcept;

    // For tests: whether a copy is kept for a PNG not made yet, whether a frozen picture handed
    // over is still held (it is freed once the copy is out of it), and whether a paste is held
    // until the picture of the capture it asks for is handed over.
    bool Pending() const noexcept;
    bool HoldsPicture() const noexcept;
    bool WaitsForPicture() const noexcept;

private:
    class Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace snaprill::win
