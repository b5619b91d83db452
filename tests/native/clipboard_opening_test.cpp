#include "platform/ClipboardOpening.h"

#include <gtest/gtest.h>

#include <vector>

namespace snaprill {
namespace {

using std::chrono::milliseconds;

// A clipboard that another program holds for the first `refusals` attempts, on a clock that only
// the sleeps move.
class HeldClipboard : public ClipboardOpenPort {
public:
    explicit HeldClipboard(int refusals) : refusals_(refusals) {}

    bool TryOpen() override
    {
        attemptTimes.push_back(now_.count());
        return static_cast<int>(attemptTimes.size()) > refusals_;
    }
    milliseconds Now() override { return now_; }
    void Sleep(milliseconds pause) override
    {
        pauses.push_back(pause.count());
        now_ += pause;
    }

    std::vector<long long> attemptTimes;
    std::vector<long long> pauses;

private:
    int refusals_;
    milliseconds now_{100000};
};

TEST(OpenClipboardPatiently, AFreeClipboardOpensAtOnceWithoutSleeping)
{
    HeldClipboard clipboard(0);
    OpenClipboardPatiently(clipboard);
    EXPECT_EQ(clipboard.attemptTimes.size(), 1u);
    EXPECT_TRUE(clipboard.pauses.empty());
}

TEST(OpenClipboardPatiently, ABrieflyHeldClipboardOpensOnALaterAttemptAfterShortPauses)
{
    HeldClipboard clipboard(5);
    OpenClipboardPatiently(clipboard);
    ASSERT_EQ(clipboard.attemptTimes.size(), 6u);
    EXPECT_EQ(clipboard.pauses, (std::vector<long long>{15, 15, 15, 15, 15}));
    EXPECT_EQ(clipboard.attemptTimes.back() - clipboard.attemptTimes.front(), 75);
}

TEST(OpenClipboardPatiently, KeepsTryingForHalfASecondAndTheLastAttemptOnTheDeadlineCounts)
{
    // Attempts at 0, 15, ..., 495 and 500 ms: 35 refusals, then the clipboard is free.
    HeldClipboard clipboard(34);
    OpenClipboardPatiently(clipboard);
    ASSERT_EQ(clipboard.attemptTimes.size(), 35u);
    EXPECT_EQ(clipboard.attemptTimes.back() - clipboard.attemptTimes.front(), 500);
    EXPECT_EQ(clipboard.pauses.back(), 5) << "the last pause ends on the deadline, not beyond it";
}

TEST(OpenClipboardPatiently, AClipboardHeldBeyondTheDeadlineIsReportedAsCannotOpenClipboard)
{
    HeldClipboard clipboard(1000);
    try {
        OpenClipboardPatiently(clipboard);
        FAIL() << "opened a clipboard that stayed held";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), L"Cannot open clipboard");
    }
    EXPECT_EQ(clipboard.attemptTimes.size(), 35u);
    EXPECT_EQ(clipboard.attemptTimes.back() - clipboard.attemptTimes.front(), 500);
    for (long long pause : clipboard.pauses) {
        EXPECT_GT(pause, 0);
        EXPECT_LE(pause, 20);
    }
}

} // namespace
} // namespace snaprill
