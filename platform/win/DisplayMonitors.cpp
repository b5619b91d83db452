#include "platform/win/DisplayMonitors.h"

#include <exception>

namespace snaprill::win {
namespace {

struct Collected {
    std::vector<Rect> rects;
    std::exception_ptr error;
};

BOOL CALLBACK CollectMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) noexcept
{
    auto& collected = *reinterpret_cast<Collected*>(data);
    try {
        collected.rects.push_back(Rect{rect->left, rect->top, rect->right, rect->bottom});
        return TRUE;
    } catch (...) {
        // Carried out of the callback and thrown again once the system has returned.
        collected.error = std::current_exception();
        return FALSE;
    }
}

} // namespace

std::vector<Rect> MonitorRects()
{
    Collected collected;
    ::EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&collected));
    if (collected.error)
        std::rethrow_exception(collected.error);
    return std::move(collected.rects);
}

void PaintBlack(HDC dc, std::span<const Rect> rects) noexcept
{
    for (const Rect& r : rects)
        ::PatBlt(dc, r.left, r.top, r.width(), r.height(), BLACKNESS);
}

} // namespace snaprill::win
