#include "about/win/FileVersion.h"

#include "platform/win/SystemLibrary.h"

#include <windows.h>
#include <winver.h>

#include <vector>

namespace snaprill::win {
namespace {

// version.dll is not one of the KnownDLLs, so it is not in the executable's import table (a file of
// that name beside the executable would be loaded in its place): it comes from the system folder,
// once, when the about box first reads a version.
struct VersionLibrary {
    decltype(&::GetFileVersionInfoSizeW) getFileVersionInfoSize = nullptr;
    decltype(&::GetFileVersionInfoW) getFileVersionInfo = nullptr;
    decltype(&::VerQueryValueW) verQueryValue = nullptr;

    bool Complete() const noexcept { return getFileVersionInfoSize && getFileVersionInfo && verQueryValue; }
};

const VersionLibrary& Version() noexcept
{
    static const VersionLibrary library = [] {
        const HMODULE module = LoadSystemLibrary(L"version.dll");
        return VersionLibrary{
            .getFileVersionInfoSize = LibraryFunction<decltype(&::GetFileVersionInfoSizeW)>(module, "GetFileVersionInfoSizeW"),
            .getFileVersionInfo = LibraryFunction<decltype(&::GetFileVersionInfoW)>(module, "GetFileVersionInfoW"),
            .verQueryValue = LibraryFunction<decltype(&::VerQueryValueW)>(module, "VerQueryValueW"),
        };
    }();
    return library;
}

} // namespace

void ReadFileVersion(const std::wstring& fileName, TFileVersionInfo& record)
{
    // Without the library the record stays as it is, as for a file that carries no version.
    const VersionLibrary& version = Version();
    if (!version.Complete())
        return;

    DWORD ignored = 0;
    const DWORD size = version.getFileVersionInfoSize(fileName.c_str(), &ignored);
    if (size == 0)
        return;

    // The block is released on every path by its owner.
    std::vector<BYTE> block(size);
    if (!version.getFileVersionInfo(fileName.c_str(), 0, size, block.data()))
        return;

    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!version.verQueryValue(block.data(), L"\\", &fixed, &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return;

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    record = FillFileVersionInfo(info.dwFileVersionMS, info.dwFileVersionLS, info.dwFileFlags,
                                 info.dwFileType);
}

} // namespace snaprill::win
