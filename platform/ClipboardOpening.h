#pragma once
// Opening the clipboard patiently. Clipboard managers, remote-desktop clients and password managers
// hold the clipboard for moments; a capture that meets one of them waits a little instead of being
// lost. Standard headers only: the clock, the sleep and the attempt are the caller's.
#include "common/Error.h"

#include <algorithm>
#include <chrono>

namespace snaprill {

// How long opening may keep trying in all, and the pause between two attempts.
constexpr std::chrono::milliseconds ClipboardPatience{500};
constexpr std::chrono::milliseconds ClipboardRetryPause{15};

class ClipboardOpenPort {
public:
    virtual ~ClipboardOpenPort() = default;
    // One attempt to open the clipboard; true when it is now open.
    virtual bool TryOpen() = 0;
    // A steady clock.
    virtual std::chrono::milliseconds Now() = 0;
    virtual void Sleep(std::chrono::milliseconds pause) = 0;
};

// Tries at once, then again after each short pause until the patience is spent; the last attempt
// falls on the deadline itself. Throws "Cannot open clipboard" when every attempt was refused.
inline void OpenClipboardPatiently(ClipboardOpenPort& port)
{
    const auto deadline = port.Now() + ClipboardPatience;
    while (!port.TryOpen()) {
        const auto now = port.Now();
        if (now >= deadline)
            throw Error(L"Cannot open clipboard");
        port.Sleep(std::min(ClipboardRetryPause, deadline - now));
    }
}

} // namespace snaprill
