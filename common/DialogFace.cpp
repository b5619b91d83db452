#include "common/DialogFace.h"

#include "common/Dpi.h"

namespace snaprill {
namespace {

constexpr wchar_t LowerAscii(wchar_t c) noexcept
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameFace(std::wstring_view a, std::wstring_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

} // namespace

std::wstring_view FaceForDpi(std::wstring_view face, int dpi) noexcept
{
    if (dpi != BaseDpi && SameFace(face, BitmapDialogFace))
        return ScalableDialogFace;
    return face;
}

} // namespace snaprill
