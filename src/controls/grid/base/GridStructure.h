#pragma once
// The one announcement of a grid's structure changes. Every operation that inserts, removes,
// moves, sorts, hides or shows rows or columns, changes the fixed counts or the footer rows, or
// loads the cells anew holds a TStructureScope (TBaseGrid) while it runs. The grid announces
//   - StructureAboutToChange once, when the outermost scope opens, before the operation reads or
//     moves a cell: whatever holds a cell by its place lets go of it or ends there (an open edit
//     ends in its own cell, validated there);
//   - CellsFollow each time cells go elsewhere while the scope is open, with where they went:
//     whatever remembers a cell (undo records, flags, a dragged block, a chosen row, rows judged
//     so far) follows it or forgets it;
//   - StructureChanged once, when the outermost scope closes: merged blocks are fitted to where
//     their cells went, and whatever waited for the grid to settle looks again.
// The grid's own parts hear of it first, through its hooks, then the listeners in the order they
// were added.
#include <functional>

namespace controls::grid {

class TBaseGrid;

enum class TStructureKind {
    Insert,
    Remove,
    Move,
    Sort,
    Hide,
    Show,
    FixedCount, // fixed rows or columns, fixed right columns
    Footer,     // footer rows, the floating footer
    Count,      // the row or column count set
    Load        // the cells read anew from a file or a stream
};

enum class TStructureAxis { Rows, Cols };

struct TStructureChange {
    TStructureKind Kind = TStructureKind::Move;
    TStructureAxis Axis = TStructureAxis::Rows;
    // Cells may change places: merged blocks are fitted again afterwards.
    bool MovesCells() const
    {
        return Kind == TStructureKind::Insert || Kind == TStructureKind::Remove || Kind == TStructureKind::Move
               || Kind == TStructureKind::Sort;
    }
};

// Where cells went. Each map is empty when it does not apply (rows did not move, or only
// columns did); a map gives -1 for an index that went (removed, or a shown row hidden).
//   RealRows:    real row (hidden rows counted) before -> after
//   DisplayRows: shown row before -> after
//   Cols:        store column before -> after
//   Cells:       a cell, by store column and real row, to where it went (false: it went); set
//                when cells moved otherwise than whole rows or columns (a single column sorted)
// A column may also go aside rather than away (grouping takes its column out and brings it
// back with its texts): ColumnAside names it before it is removed, ColumnBack names where it
// stands again once it is inserted back. What remembers a cell of that column may keep it
// aside, following the rows meanwhile, and take it up again at ColumnBack.
struct TCellsFollow {
    std::function<int(int)> RealRows;
    std::function<int(int)> DisplayRows;
    std::function<int(int)> Cols;
    std::function<bool(int& col, int& realRow)> Cells;
    int ColumnAside = -1; // store column
    int ColumnBack = -1;  // store column

    // The cell (store column, real row) where it went; false when it went.
    bool Follow(int& col, int& realRow) const
    {
        if (Cells)
            return Cells(col, realRow);
        if (RealRows && (realRow = RealRows(realRow)) < 0)
            return false;
        if (Cols && (col = Cols(col)) < 0)
            return false;
        return true;
    }
};

class TStructureListener {
public:
    virtual ~TStructureListener() = default;
    virtual void StructureAboutToChange(TBaseGrid*, const TStructureChange&) {}
    virtual void CellsFollow(TBaseGrid*, const TCellsFollow&) {}
    virtual void StructureChanged(TBaseGrid*, const TStructureChange&) {}
};

} // namespace controls::grid
