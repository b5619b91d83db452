#include "app/InstanceMarker.h"

namespace snaprill {

StartDecision DecideStart(bool markerHandle, std::uint32_t lastError)
{
    // Opened the semaphore another instance made.
    if (lastError == ErrorAlreadyExists)
        return StartDecision::AnotherInstanceRuns;
    // The semaphore exists but may not be opened: an instance runs elevated (or as another user on
    // the same session) and its object's default security shuts a normal start out. Only a failed
    // call counts: a handle means the create succeeded, whatever stale code was left behind.
    if (!markerHandle && lastError == ErrorAccessDenied)
        return StartDecision::AnotherInstanceRuns;
    // Any other failure says nothing about another instance. The marker is only a guard, so the
    // program runs without it rather than refusing to start for a reason the user can neither see
    // nor mend; the worst case is a second copy, whose hotkey registration then fails silently.
    return StartDecision::Run;
}

} // namespace snaprill
