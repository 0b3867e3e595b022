#pragma once
// Where a merged block's text belongs when cells are copied or dragged.
#include "controls/grid/base/BaseGrid.h"

#include <algorithm>

namespace controls::grid {

// Whether a cell (store column, shown row) of a merged block only repeats the block's text
// within a range of shown cells: the text belongs to the first cell of the block the range
// holds, so that a copy of the range carries it once and its other cells give empty fields.
inline bool RepeatsBlockText(const TBaseGrid& grid, int col, int row, const TGridRect& range)
{
    TGridRect shown;
    return grid.ShownBlock(col, row, shown)
           && (grid.DisplColIndex(col) != std::max(shown.Left, range.Left) || row != std::max(shown.Top, range.Top));
}

} // namespace controls::grid
