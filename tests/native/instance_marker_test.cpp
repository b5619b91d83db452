#include "app/InstanceMarker.h"

#include <gtest/gtest.h>

namespace snaprill {
namespace {

TEST(InstanceMarker, OnlyAnAnswerThatShowsTheMarkerExistsEndsTheStart)
{
    struct Case {
        const char* name;
        bool handle;
        std::uint32_t error;
        StartDecision expected;
    };
    const Case cases[] = {
        {"created", true, 0, StartDecision::Run},
        {"opened the one another instance made", true, 183, StartDecision::AnotherInstanceRuns},
        {"made by an elevated instance", false, 5, StartDecision::AnotherInstanceRuns},
        {"already-exists without a handle", false, 183, StartDecision::AnotherInstanceRuns},
        {"a stale access-denied after a success", true, 5, StartDecision::Run},
        {"the name held by an object of another kind", false, 6, StartDecision::Run},
        {"out of memory", false, 8, StartDecision::Run},
        {"bad name", false, 123, StartDecision::Run},
        {"failed without a code", false, 0, StartDecision::Run},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideStart(c.handle, c.error), c.expected) << c.name;
}

} // namespace
} // namespace snaprill
