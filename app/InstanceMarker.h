#pragma once
// The single-instance marker: what a start does after asking the system for the named semaphore.
#include <cstdint>

namespace snaprill {

// The system's error codes that tell that the marker exists already.
inline constexpr std::uint32_t ErrorAccessDenied = 5;
inline constexpr std::uint32_t ErrorAlreadyExists = 183;

enum class StartDecision {
    Run,                 // this is the only instance, or the marker could not be made at all
    AnotherInstanceRuns, // end at once and silently
};

// `markerHandle` tells whether the create call returned a handle, `lastError` is the error code
// read right after it.
StartDecision DecideStart(bool markerHandle, std::uint32_t lastError);

} // namespace snaprill
