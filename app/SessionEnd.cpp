#include "app/SessionEnd.h"

namespace snaprill {

bool SessionChangeEndsCapture(std::uintptr_t change)
{
    return change == SessionLock || change == SessionConsoleDisconnect || change == SessionRemoteDisconnect;
}

bool PowerEventEndsCapture(std::uintptr_t event)
{
    return event == PowerSuspend;
}

} // namespace snaprill
