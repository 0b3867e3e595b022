// The part of a cell's rectangle its contents are painted in, shared by the cell painter and by
// what must find things where the painter draws them.
#pragma once

#include "platform/draw/Geometry.h"

namespace controls::grid {

// A fixed cell keeps its bottom and right edge lines; any other cell stands inside its grid
// lines.
inline platform::Rect CellContentRect(const platform::Rect& rect, bool fixedCell, int gridLineWidth)
{
    if (!fixedCell)
        return rect.inflated(-gridLineWidth, -gridLineWidth);
    platform::Rect content = rect;
    content.right -= 1;
    content.bottom -= 2;
    return content;
}

} // namespace controls::grid
