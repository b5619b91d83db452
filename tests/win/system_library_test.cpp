// Libraries loaded at run time from the system folder only, and the process-wide restriction of the
// library search, against the real loader: a DLL of ours lies beside this test executable under a
// name that no system folder holds (tests/CMakeLists.txt puts it there).
#include "platform/win/Handles.h"
#include "platform/win/SystemLibrary.h"
#include "platform/win/WindowsVersion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

namespace snaprill::win {
namespace {

constexpr wchar_t PlantedName[] = L"snaprill-planted.dll";

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring FolderOf(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    std::wstring folder(path, ::GetModuleFileNameW(module, path, MAX_PATH));
    return Lower(folder.substr(0, folder.find_last_of(L'\\')));
}

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    return Lower(std::wstring(path, ::GetSystemDirectoryW(path, MAX_PATH)));
}

// The planted file leaves a mark beside itself when it is loaded; removed before and after.
std::wstring MarkPath() { return FolderOf(nullptr) + L"\\planted-library-loaded.txt"; }

TEST(SystemLibrary, LoadsFromTheSystemFolderAndNeverBesideTheExecutableAlsoOnceTheSearchIsRestricted)
{
    ::DeleteFileW(MarkPath().c_str());
    // A search by name finds the planted file beside the executable: the input is there.
    {
        const UniqueModule planted(::LoadLibraryW(PlantedName));
        ASSERT_TRUE(planted) << "no snaprill-planted.dll beside the test executable, error " << ::GetLastError();
        EXPECT_EQ(FolderOf(planted.get()), FolderOf(nullptr));
    }
    ::DeleteFileW(MarkPath().c_str());

    // The system folder alone does not hold it.
    ::SetLastError(0);
    EXPECT_EQ(LoadSystemLibrary(PlantedName), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(::GetFileAttributesW(MarkPath().c_str()), INVALID_FILE_ATTRIBUTES) << "the planted file was loaded";

    // A library that is there comes from the system folder.
    const HMODULE sessions = LoadSystemLibrary(L"wtsapi32.dll");
    ASSERT_NE(sessions, nullptr) << "error " << ::GetLastError();
    EXPECT_EQ(FolderOf(sessions), SystemFolder());

    // Once the process has restricted its search (the program does so first thing), a search by
    // name no longer looks beside the executable.
    ASSERT_TRUE(RestrictLibrarySearchToSystemFolder()) << "SetDefaultDllDirectories is missing or refused";
    const UniqueModule planted(::LoadLibraryW(PlantedName));
    EXPECT_FALSE(planted) << "found beside the executable after the restriction";
    ::DeleteFileW(MarkPath().c_str());
}

TEST(SystemLibrary, LibraryFunctionFindsExportsAndGivesNullptrForAMissingOneOrLibrary)
{
    using GetTickCountFunction = DWORD(WINAPI*)();
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    const auto found = LibraryFunction<GetTickCountFunction>(kernel32, "GetTickCount");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<void (*)()>(found), reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "GetTickCount")));
    EXPECT_EQ(LibraryFunction<GetTickCountFunction>(kernel32, "NoSuchFunctionInKernel32"), nullptr);
    EXPECT_EQ(LibraryFunction<GetTickCountFunction>(nullptr, "GetTickCount"), nullptr);
}

// A loader of Windows 7 without KB2533623, which does not know LOAD_LIBRARY_SEARCH_SYSTEM32 and
// refuses it with ERROR_INVALID_PARAMETER; every call is recorded.
struct LoaderCall {
    std::wstring name;
    DWORD flags = 0;
};
std::vector<LoaderCall> loaderCalls;
DWORD refusalOfTheSearchFlag = ERROR_INVALID_PARAMETER;

HMODULE WINAPI LoaderWithoutSearchFlags(const wchar_t* name, HANDLE, DWORD flags)
{
    loaderCalls.push_back({name ? name : L"", flags});
    if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
        ::SetLastError(refusalOfTheSearchFlag);
        return nullptr;
    }
    // Any module stands for the library that was found.
    return ::GetModuleHandleW(L"kernel32.dll");
}

TEST(SystemLibrary, WhereTheSearchFlagIsUnknownTheLibraryIsLoadedByItsFullSystemPath)
{
    loaderCalls.clear();
    refusalOfTheSearchFlag = ERROR_INVALID_PARAMETER;
    EXPECT_EQ(LoadSystemLibrary(L"wtsapi32.dll", &LoaderWithoutSearchFlags), ::GetModuleHandleW(L"kernel32.dll"));
    ASSERT_EQ(loaderCalls.size(), 2u);
    EXPECT_EQ(loaderCalls[0].name, L"wtsapi32.dll");
    EXPECT_EQ(loaderCalls[0].flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
    // Never the bare name again, which the default search would look for beside the executable.
    EXPECT_EQ(Lower(loaderCalls[1].name), SystemFolder() + L"\\wtsapi32.dll");
    EXPECT_EQ(loaderCalls[1].flags, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
}

TEST(SystemLibrary, AnyOtherRefusalOfTheSystemFolderLoadIsTheAnswer)
{
    // A library the system folder does not hold must not be looked for anywhere else.
    loaderCalls.clear();
    refusalOfTheSearchFlag = ERROR_MOD_NOT_FOUND;
    EXPECT_EQ(LoadSystemLibrary(L"wtsapi32.dll", &LoaderWithoutSearchFlags), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    ASSERT_EQ(loaderCalls.size(), 1u);
    EXPECT_EQ(loaderCalls[0].flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// The search settings a start makes, on systems with and without SetDefaultDllDirectories.
struct SearchCalls {
    std::vector<DWORD> defaultDirectories;
    std::vector<std::optional<std::wstring>> dllDirectory; // nullopt: a null folder
};
SearchCalls searchCalls;
BOOL defaultDirectoriesAnswer = TRUE;

BOOL WINAPI RecordDefaultDirectories(DWORD flags)
{
    searchCalls.defaultDirectories.push_back(flags);
    return defaultDirectoriesAnswer;
}

BOOL WINAPI RecordDllDirectory(const wchar_t* folder)
{
    searchCalls.dllDirectory.push_back(folder ? std::optional<std::wstring>(folder) : std::nullopt);
    return TRUE;
}

TEST(SystemLibrary, TheStartRestrictsTheSearchToTheSystemFolderOrAtLeastDropsTheCurrentFolder)
{
    struct Case {
        const char* system;
        bool hasDefaultDirectories;
        BOOL defaultDirectoriesAnswer;
        bool restricted;
        bool currentFolderDropped;
    };
    const Case cases[] = {
        {"Windows 8 and later, or 7 with KB2533623", true, TRUE, true, false},
        {"Windows 7 without the update", false, TRUE, false, true},
        {"a system that refuses the restriction", true, FALSE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        searchCalls = {};
        defaultDirectoriesAnswer = c.defaultDirectoriesAnswer;
        const LibrarySearchFunctions functions{
            .setDefaultDllDirectories = c.hasDefaultDirectories ? &RecordDefaultDirectories : nullptr,
            .setDllDirectory = &RecordDllDirectory,
        };
        EXPECT_EQ(RestrictLibrarySearchToSystemFolder(functions), c.restricted);
        if (c.hasDefaultDirectories) {
            EXPECT_EQ(searchCalls.defaultDirectories, std::vector<DWORD>{LOAD_LIBRARY_SEARCH_SYSTEM32});
        }
        if (c.currentFolderDropped) {
            // An empty folder: a null one would put the current folder back.
            ASSERT_EQ(searchCalls.dllDirectory.size(), 1u);
            EXPECT_EQ(searchCalls.dllDirectory[0], std::optional<std::wstring>(L""));
        } else {
            EXPECT_TRUE(searchCalls.dllDirectory.empty());
        }
    }
}

// The kernel's own record of the version, read from the page every process shares
// (KUSER_SHARED_DATA at 0x7FFE0000: NtMajorVersion at 0x26C, NtMinorVersion at 0x270), beside the
// reading the program and the about box test take.
TEST(WindowsVersion, IsTheVersionTheKernelRecords)
{
    OSVERSIONINFOW version{};
    ASSERT_TRUE(ReadWindowsVersion(version));
    EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_NE(version.dwBuildNumber, 0u);
    const auto* shared = reinterpret_cast<const volatile BYTE*>(std::uintptr_t{0x7FFE0000}); // pointer-wide, no int cast
    const auto major = *reinterpret_cast<const volatile ULONG*>(shared + 0x26C);
    const auto minor = *reinterpret_cast<const volatile ULONG*>(shared + 0x270);
    EXPECT_EQ(version.dwMajorVersion, major);
    EXPECT_EQ(version.dwMinorVersion, minor);
}

} // namespace
} // namespace snaprill::win
