#pragma once
// The owner of every capture on the clipboard: a message-only window on a thread of its own, which
// makes the capture's PNG when another program asks for it. WM_RENDERFORMAT holds the pasting
// program until the data is there; on this thread the encode of a large capture holds neither the
// program's own thread nor its hotkey and overlay.
#include "platform/win/Handles.h"
#include "platform/win/KeptImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace snaprill::win {

// The registered clipboard format that browsers, chat and office programs read first.
UINT PngClipboardFormat() noexcept;

class ClipboardPngOwner {
public:
    // The encoder and the debug output are the system's unless a test gives stand-ins.
    using Encoder = std::vector<std::uint8_t> (*)(const KeptImage& image);
    using DebugSink = void(WINAPI*)(const wchar_t* line);

    explicit ClipboardPngOwner(Encoder encoder = nullptr, DebugSink debugOutput = nullptr);
    // Makes the PNG if the capture is still the clipboard's (the program's end), then ends the thread.
    ~ClipboardPngOwner();
    ClipboardPngOwner(const ClipboardPngOwner&) = delete;
    ClipboardPngOwner& operator=(const ClipboardPngOwner&) = delete;

    // The window to open the clipboard with, so that the owner of what is put there is this one.
    HWND Window() const noexcept;

    // With the clipboard open on Window() and emptied: announces the PNG without data and keeps
    // `image` to make it from, in place of any copy kept before. A refusal is told to the debug
    // output; the capture's bitmap stays the clipboard's content either way.
    void Announce(KeptImage image) noexcept;

    // The end of the program or of the Windows session: the PNG is made now if the capture is
    // still on the clipboard.
    void RenderBeforeEnd() noexcept;

    // Whether a copy is kept for a PNG not made yet (for tests).
    bool Pending() const noexcept;

private:
    class Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace snaprill::win
