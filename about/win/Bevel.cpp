#include "about/win/Bevel.h"

namespace snaprill::win {

void DrawLoweredBevel(HDC dc, RECT area, BevelShape shape) noexcept
{
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    if (shape == BevelShape::TopLine) {
        // EDGE_ETCHED on the top edge only: the shadow row, then the highlight row under it.
        RECT line = area;
        line.bottom = line.top + 2;
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    } else {
        ::DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    }
}

} // namespace snaprill::win
