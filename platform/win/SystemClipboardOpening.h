#pragma once
// The system's clipboard behind the patient opening (platform/ClipboardOpening.h): one attempt is
// OpenClipboard with the given owner, the clock GetTickCount64, the pause Sleep.
#include "platform/ClipboardOpening.h"

#include <windows.h>

namespace snaprill::win {

class SystemClipboardOpening final : public ClipboardOpenPort {
public:
    explicit SystemClipboardOpening(HWND owner) noexcept : owner_(owner) {}
    bool TryOpen() override { return ::OpenClipboard(owner_) != FALSE; }
    std::chrono::milliseconds Now() override { return std::chrono::milliseconds(::GetTickCount64()); }
    void Sleep(std::chrono::milliseconds pause) override { ::Sleep(static_cast<DWORD>(pause.count())); }

private:
    HWND owner_;
};

} // namespace snaprill::win
