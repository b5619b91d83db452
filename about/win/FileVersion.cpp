#include "about/win/FileVersion.h"

#include <windows.h>

#include <vector>

namespace snaprill::win {

void ReadFileVersion(const std::wstring& fileName, TFileVersionInfo& record)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
    if (size == 0)
        return;

    // The block is released on every path by its owner.
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(fileName.c_str(), 0, size, block.data()))
        return;

    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!::VerQueryValueW(block.data(), L"\\", &fixed, &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return;

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    record = FillFileVersionInfo(info.dwFileVersionMS, info.dwFileVersionLS, info.dwFileFlags,
                                 info.dwFileType);
}

} // namespace snaprill::win
