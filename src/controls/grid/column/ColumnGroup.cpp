// Grouping on the column grid: the column items follow the cell columns, and the grouped
// column's own item comes back when the grouping is undone. The grouped column keeps that item
// up to the moment grouping takes the column out (RemoveCols sets it aside), so an edit open in
// it ends under its rules and the sort that brings equal texts together sorts as the column does.
#include "controls/grid/column/ColumnGrid.h"

namespace controls::grid {

void TExtColumnGrid::UnGroup()
{
    const int col = GroupColumn();
    if (col <= 0)
        return;
    // One announcement for the whole: the change is over once the column has its item back.
    const TStructureScope structure(*this, TStructureKind::Remove);
    TExtStringGridAux::UnGroup();
    if (m_groupItem && col < m_columns->Count()) {
        m_columns->TakeAt(col);
        m_columns->InsertAt(col, std::move(m_groupItem));
    }
    m_groupItem.reset();
}

} // namespace controls::grid
