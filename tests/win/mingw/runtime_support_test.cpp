// The program's own guards of function statics (platform/win/MinGWStaticGuards.cpp) and its own
// thread-local storage (platform/win/MinGWThreadStorage.cpp), linked here as into Snaprill.exe in
// place of the C++ runtime's: threads racing to a static see it made once and whole, an initialiser
// that throws is run again on the next use, every thread has its own copy of a thread_local object
// (the runtime's record of the exceptions in flight among them), and the thread's last error
// survives an exception.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Runs every call on a thread of its own, all released at once, and waits for them all.
void RunTogether(const std::vector<std::function<void()>>& calls)
{
    struct Start {
        HANDLE go;
        const std::function<void()>* call;
    };
    const HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(go, nullptr);
    std::vector<Start> starts;
    starts.reserve(calls.size());
    std::vector<HANDLE> threads;
    for (const std::function<void()>& call : calls) {
        starts.push_back({go, &call});
        const HANDLE thread = ::CreateThread(
            nullptr, 0,
            [](void* parameter) -> DWORD {
                const Start& start = *static_cast<Start*>(parameter);
                ::WaitForSingleObject(start.go, INFINITE);
                (*start.call)();
                return 0;
            },
            &starts.back(), 0, nullptr);
        ASSERT_NE(thread, nullptr);
        threads.push_back(thread);
    }
    ::SetEvent(go);
    ASSERT_EQ(::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 60000),
              WAIT_OBJECT_0);
    for (const HANDLE thread : threads)
        ::CloseHandle(thread);
    ::CloseHandle(go);
}

// Threads that tell their arrival; the last one to arrive lets every waiting one go on.
class Arrivals {
public:
    explicit Arrivals(std::size_t expected)
        : expected_(expected), all_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Arrivals() { ::CloseHandle(all_); }
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    void Arrive()
    {
        if (++arrived_ == expected_)
            ::SetEvent(all_);
    }
    bool WaitForAll() const { return ::WaitForSingleObject(all_, 30000) == WAIT_OBJECT_0; }

private:
    const std::size_t expected_;
    std::atomic<std::size_t> arrived_{0};
    const HANDLE all_;
};

constexpr std::size_t SlowStaticThreads = 8;
std::atomic<int> g_slowInitialisations{0};
Arrivals g_atTheSlowStatic(SlowStaticThreads);

struct Slow {
    Slow()
    {
        ++g_slowInitialisations;
        // Every other thread has come to the static while it is being made.
        g_atTheSlowStatic.WaitForAll();
        value = 42;
    }
    int value = 0;
};

int ValueOfSlowStatic()
{
    static const Slow slow;
    return slow.value;
}

int g_throwingTries = 0;

int ValueOfStaticThatThrowsFirst()
{
    static const int value = [] {
        if (++g_throwingTries == 1)
            throw std::runtime_error("first try");
        return 7;
    }();
    return value;
}

// A thread_local object as MinGW's GCC lays it out for the call that finds this thread's copy (clang
// keeps the program's own in the image's thread storage, but the C++ runtime that both link is
// GCC's): its size, alignment, slot (0: none yet) and initial bytes.
struct EmulatedObject {
    std::uintptr_t size;
    std::uintptr_t alignment;
    std::uintptr_t slot;
    const void* initialBytes;
};

extern "C" void* __emutls_get_address(EmulatedObject* object);

} // namespace

TEST(StaticGuards, RacingThreadsSeeTheStaticMadeOnceAndWhole)
{
    std::vector<int> seen(SlowStaticThreads, -1);
    std::vector<std::function<void()>> calls;
    for (int& value : seen)
        calls.push_back([&value] {
            g_atTheSlowStatic.Arrive();
            value = ValueOfSlowStatic();
        });
    RunTogether(calls);
    EXPECT_EQ(g_slowInitialisations.load(), 1);
    EXPECT_EQ(seen, std::vector<int>(SlowStaticThreads, 42));
    EXPECT_EQ(ValueOfSlowStatic(), 42);
}

TEST(StaticGuards, AnInitialiserThatThrowsRunsAgainOnTheNextUse)
{
    EXPECT_THROW(ValueOfStaticThatThrowsFirst(), std::runtime_error);
    EXPECT_EQ(ValueOfStaticThatThrowsFirst(), 7);
    EXPECT_EQ(ValueOfStaticThatThrowsFirst(), 7);
    EXPECT_EQ(g_throwingTries, 2);
}

TEST(ThreadStorage, EveryThreadHasItsOwnAlignedCopyMadeFromTheInitialBytes)
{
    static const unsigned char initial[100] = {7, 8, 9};
    EmulatedObject made{sizeof initial, 64, 0, initial};
    EmulatedObject zeroed{sizeof(int), alignof(int), 0, nullptr};
    struct Seen {
        unsigned char* copy = nullptr;
        bool sameOnEveryCall = true;
        int first = -1;
        int zero = -1;
    };
    std::vector<Seen> seen(6);
    Arrivals allHoldACopy(seen.size());
    std::vector<std::function<void()>> calls;
    for (std::size_t i = 0; i < seen.size(); ++i)
        calls.push_back([&, i] {
            auto* copy = static_cast<unsigned char*>(__emutls_get_address(&made));
            seen[i].copy = copy;
            seen[i].first = copy[0] + copy[1] + copy[2] + copy[99];
            seen[i].zero = *static_cast<int*>(__emutls_get_address(&zeroed));
            copy[0] = static_cast<unsigned char>(i); // this thread's alone
            // Every thread holds its copy until all have one: a copy is freed when its thread ends.
            allHoldACopy.Arrive();
            allHoldACopy.WaitForAll();
            for (int n = 0; n < 100; ++n)
                seen[i].sameOnEveryCall = seen[i].sameOnEveryCall && __emutls_get_address(&made) == copy &&
                                          copy[0] == static_cast<unsigned char>(i);
        });
    RunTogether(calls);
    std::set<unsigned char*> copies;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, 7 + 8 + 9) << "thread " << i;
        EXPECT_EQ(seen[i].zero, 0) << "thread " << i;
        EXPECT_TRUE(seen[i].sameOnEveryCall) << "thread " << i;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen[i].copy) % 64, 0u) << "thread " << i;
        copies.insert(seen[i].copy);
    }
    EXPECT_EQ(copies.size(), seen.size()) << "threads shared a copy";
    auto* mine = static_cast<unsigned char*>(__emutls_get_address(&made));
    EXPECT_EQ(mine[0], 7);
}

TEST(ThreadStorage, ExceptionsInFlightOnManyThreadsAtOnceStayApart)
{
    // The runtime keeps the caught exceptions of a thread in a thread_local stack: shared between
    // threads, a rethrow would find another thread's exception or none.
    std::vector<int> wrong(8, 0);
    std::vector<std::function<void()>> calls;
    for (std::size_t i = 0; i < wrong.size(); ++i)
        calls.push_back([&, i] {
            const int mine = static_cast<int>(i);
            for (int n = 0; n < 2000; ++n) {
                try {
                    throw mine;
                } catch (int outer) {
                    try {
                        throw;
                    } catch (int again) {
                        if (outer != mine || again != mine || std::uncaught_exceptions() != 0)
                            ++wrong[i];
                    }
                }
            }
        });
    RunTogether(calls);
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

TEST(ThreadStorage, AThreadsLastErrorSurvivesItsFirstException)
{
    DWORD seen = 0;
    RunTogether({[&seen] {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        try {
            throw 1;
        } catch (int) {
            seen = ::GetLastError();
        }
    }});
    EXPECT_EQ(seen, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
