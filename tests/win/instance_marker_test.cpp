// The start decision against the real named-object answers: the codes a second start gets from
// CreateSemaphoreW in each situation, read right after the call as the entry point does.
#include "app/InstanceMarker.h"
#include "platform/win/Handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace snaprill::win {
namespace {

struct Answer {
    UniqueKernelHandle handle;
    DWORD error;
    StartDecision decision;
};

// What the entry point sees when it asks for the marker under this name.
Answer AskForMarker(const std::wstring& name)
{
    Answer answer{UniqueKernelHandle(::CreateSemaphoreW(nullptr, 0, 1, name.c_str())), ::GetLastError(), {}};
    answer.decision = DecideStart(answer.handle.get() != nullptr, answer.error);
    return answer;
}

std::wstring UniqueName(const wchar_t* what)
{
    return std::wstring(L"Snaprill test ") + what + L" " + std::to_wstring(::GetCurrentProcessId());
}

TEST(InstanceMarkerWin, TheFirstStartRunsAndASecondOneEndsSilently)
{
    const std::wstring name = UniqueName(L"marker");
    const Answer first = AskForMarker(name);
    ASSERT_TRUE(first.handle);
    EXPECT_EQ(first.decision, StartDecision::Run);
    const Answer second = AskForMarker(name);
    EXPECT_TRUE(second.handle);
    EXPECT_EQ(second.error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(second.decision, StartDecision::AnotherInstanceRuns);
}

TEST(InstanceMarkerWin, AMarkerThisStartMayNotOpenMeansAnotherInstanceRuns)
{
    // What an elevated instance's marker is to a normal start: there, but closed to it. An empty
    // access list (not a missing one) grants nobody anything.
    ACL emptyList{};
    ASSERT_TRUE(::InitializeAcl(&emptyList, sizeof(emptyList), ACL_REVISION));
    SECURITY_DESCRIPTOR descriptor{};
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, &emptyList, FALSE));
    SECURITY_ATTRIBUTES attributes{.nLength = sizeof(attributes), .lpSecurityDescriptor = &descriptor};
    const std::wstring name = UniqueName(L"closed");
    const UniqueKernelHandle elevated(::CreateSemaphoreW(&attributes, 0, 1, name.c_str()));
    ASSERT_TRUE(elevated);

    const Answer second = AskForMarker(name);
    EXPECT_FALSE(second.handle);
    EXPECT_EQ(second.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(second.decision, StartDecision::AnotherInstanceRuns);
}

TEST(InstanceMarkerWin, ANameTakenByAnotherKindOfObjectLetsTheProgramRunUnguarded)
{
    const std::wstring name = UniqueName(L"mutex");
    const UniqueKernelHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    ASSERT_TRUE(mutex);

    const Answer start = AskForMarker(name);
    EXPECT_FALSE(start.handle);
    EXPECT_EQ(start.error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(start.decision, StartDecision::Run);
}

} // namespace
} // namespace snaprill::win
