#include "snapping/WindowMark.h"

namespace snaprill {

std::optional<Rect> WindowMark::Marked() const
{
    if (chain_.empty())
        return std::nullopt;
    return chain_.back().rect;
}

void WindowMark::Redraw(std::optional<Rect> before)
{
    const std::optional<Rect> after = Marked();
    if (before == after)
        return;
    if (before)
        canvas_.InvertMark(*before);
    if (after)
        canvas_.InvertMark(*after);
}

void WindowMark::PointerAt(const SnapSource& source, Point at)
{
    const std::optional<Rect> before = Marked();
    const std::optional<SnapTarget> top = TopmostTargetAt(source.Targets(), at);
    if (!top) {
        chain_.clear();
    } else if (chain_.empty() || chain_.front().id != top->id) {
        chain_.assign(1, *top);
    } else {
        while (chain_.size() > 1 && !Contains(chain_.back().rect, at))
            chain_.pop_back();
    }
    Redraw(before);
}

void WindowMark::Down(const SnapSource& source, Point at)
{
    if (chain_.empty() || !Contains(chain_.back().rect, at))
        return;
    const std::optional<SnapTarget> child = source.ChildAt(chain_.back().id, at);
    if (!child)
        return;
    // Controls scrolled or moved partly out of their parent show only the part inside it.
    const Rect cut = ClampedTo(child->rect, chain_.back().rect);
    if (cut.empty() || !Contains(cut, at))
        return;
    const std::optional<Rect> before = Marked();
    chain_.push_back(SnapTarget{child->id, cut});
    Redraw(before);
}

void WindowMark::Up()
{
    if (chain_.size() < 2)
        return;
    const std::optional<Rect> before = Marked();
    chain_.pop_back();
    Redraw(before);
}

void WindowMark::Erase()
{
    if (const std::optional<Rect> marked = Marked())
        canvas_.InvertMark(*marked);
    chain_.clear();
}

} // namespace snaprill
