#include "controls/grid/io/FileAccess.h"

#include "controls/grid/core/ExtStringGrid.h"
#include "platform/core/Errors.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace controls::grid::io {

QByteArray ReadFileOrThrow(const QString& fileName)
{
    QString error;
    const auto bytes = platform::readWholeFile(fileName, &error);
    if (!bytes)
        throw platform::Exception(QStringLiteral("Cannot open file %1: %2").arg(fileName, error));
    return *bytes;
}

void WriteFileOrThrow(const QString& fileName, const QByteArray& bytes)
{
    QString error;
    if (!platform::writeWholeFile(fileName, bytes, &error))
        throw platform::Exception(QStringLiteral("Cannot create file %1: %2").arg(fileName, error));
}

void ReportProgress(TExtStringGrid& grid, int& last, double fraction)
{
    if (!grid.OnFileProgress)
        return;
    const int p = int(platform::roundHalfEven(fraction * 100));
    if (p != last) {
        last = p;
        grid.OnFileProgress(&grid, p);
    }
}

int FileColumn(const TExtStringGrid& grid, int col)
{
    return grid.SaveHiddenCells ? col : grid.RealColIndex(col);
}

int FileColCount(const TExtStringGrid& grid, int count)
{
    if (!grid.SaveHiddenCells)
        return count;
    // The file's columns that exist are real ones, the hidden among them not shown; those past
    // them are new shown columns, which come before the fixed right columns a load keeps (a
    // hidden one among them no file column).
    const int existing = std::clamp(count, 0, LoadedFileCols(grid));
    int shown = 0;
    for (int c = 0; c < existing; ++c)
        if (!grid.IsHiddenColumn(c))
            ++shown;
    return shown + (count - existing);
}

int FirstFileCol(const TExtStringGrid& grid)
{
    if (!grid.SaveHiddenCells)
        return grid.SaveStartCol();
    return grid.Geometry().saveRealCols(grid.SaveFixedCells || grid.SaveFixedCols).first.value();
}

int LastFileCol(const TExtStringGrid& grid)
{
    if (!grid.SaveHiddenCells)
        return grid.SaveEndCol();
    return grid.Geometry().saveRealCols(grid.SaveFixedCells || grid.SaveFixedCols).last().value();
}

namespace {

bool savesFooterRows(const TExtStringGrid& grid)
{
    return grid.SaveFixedCells || grid.SaveFixedRows;
}

// A load keeps the fixed right columns after its columns (not where the save range holds them).
// They are the last real columns, a hidden one among them included.
bool keepsRightCols(const TExtStringGrid& grid)
{
    return !(grid.SaveFixedCells || grid.SaveFixedCols) && grid.FixedRightCols() > 0;
}

} // namespace

void SetRowsAboveFooters(TExtStringGrid& grid, int rows)
{
    const int footers = std::clamp(grid.FixedFooters(), 0, grid.RowCount());
    // A floating footer's row moves to the end with the row count itself.
    if (footers == 0 || grid.FloatingFooter.Visible) {
        grid.SetRowCount(rows + footers);
        return;
    }
    // The footer rows are the last real rows: a hidden one leaves the last shown row above it.
    const int top = grid.FirstFooterRow();
    if (rows > top)
        grid.InsertRows(top, rows - top);
    else if (rows < top)
        grid.RemoveRows(rows, top - rows);
}

void SetLoadedRowCount(TExtStringGrid& grid, int rows)
{
    if (savesFooterRows(grid))
        grid.SetRowCount(rows);
    else
        SetRowsAboveFooters(grid, rows);
}

void TakeBackHeaderRows(TExtStringGrid& grid)
{
    if (!grid.HeaderRowsCut())
        return;
    // The footer rows come back after the header rows, the empty ones the cut kept nothing of
    // too: without them the grid, its header rows back, would take the load's last rows for its
    // footer rows.
    const int footers = grid.FloatingFooter.Visible ? 0 : std::max(0, grid.FixedFooters());
    grid.SetRowCount(std::max(grid.HeaderBackRowCount(), grid.FixedRowsMin() + footers));
}

namespace {

// Header rows the grid gave up because no row stood after them (a lower count cut its rows,
// they were removed or all hidden): the grid takes them back with the first rows it gets.
bool headerRowsGivenUp(const TExtStringGrid& grid)
{
    return grid.fixedRows() < grid.FixedRowsMin() && grid.RowCount() <= grid.FixedRowsMin();
}

} // namespace

int LoadFixedRows(const TExtStringGrid& grid)
{
    return headerRowsGivenUp(grid) ? grid.FixedRowsMin() : grid.FixedRows();
}

int LoadStartRow(const TExtStringGrid& grid)
{
    if (grid.SaveFixedCells || grid.SaveFixedRows)
        return 0;
    return headerRowsGivenUp(grid) ? grid.FixedRowsMin() : grid.SaveStartRow();
}

int LoadedRows(const TExtStringGrid& grid)
{
    return savesFooterRows(grid) || grid.FixedFooters() <= 0 ? grid.RowCount() : grid.FirstFooterRow();
}

void SetColsBeforeFixedRight(TExtStringGrid& grid, int cols)
{
    if (grid.FixedRightCols() <= 0) {
        grid.SetColCount(cols);
        return;
    }
    // Columns come and go before the fixed right ones, which keep their texts and stay last.
    const int first = grid.FirstFixedRightCol();
    if (cols > first)
        grid.InsertCols(grid.FirstFixedRightRealCol(), cols - first);
    for (int c = first - 1; c >= cols; --c)
        grid.RemoveCols(grid.RealColIndex(c), 1);
}

void SetLoadedColCount(TExtStringGrid& grid, int cols)
{
    if (keepsRightCols(grid))
        SetColsBeforeFixedRight(grid, cols);
    else
        grid.SetColCount(cols);
}

int LoadedCols(const TExtStringGrid& grid) { return keepsRightCols(grid) ? grid.FirstFixedRightCol() : grid.ColCount(); }

int LoadedFileCols(const TExtStringGrid& grid)
{
    if (!keepsRightCols(grid))
        return grid.SaveHiddenCells ? grid.AllColCount() : grid.ColCount();
    return grid.SaveHiddenCells ? grid.FirstFixedRightRealCol() : grid.FirstFixedRightCol();
}

} // namespace controls::grid::io
