#pragma once
// What every exchange format of the grid does around its bytes: whole-file reads and writes
// with the system's reason in the error, the progress event of long loads and saves, and the
// columns a file's fields stand for.
#include <QByteArray>
#include <QString>

namespace controls::grid {
class TExtStringGrid;
}

namespace controls::grid::io {

// platform::Exception "Cannot open file <name>: <reason>".
QByteArray ReadFileOrThrow(const QString& fileName);
// Through a temporary file and rename; platform::Exception "Cannot create file <name>: <reason>".
void WriteFileOrThrow(const QString& fileName, const QByteArray& bytes);

// The grid's OnFileProgress with fraction (0..1) as a percentage rounded half to even, fired
// only when it differs from last.
void ReportProgress(TExtStringGrid& grid, int& last, double fraction);

// The columns the writers cover and the readers fill: with SaveHiddenCells the real columns,
// hidden ones among them (FirstFileCol .. LastFileCol), else the shown ones,
// each standing for the real column behind it. Cells are stored by real column, so every
// field goes through FileColumn. A file of `count` such columns needs FileColCount shown ones.
int FileColumn(const TExtStringGrid& grid, int col);
int FileColCount(const TExtStringGrid& grid, int count);
// The first and last column the writers cover, numbered as FileColumn takes it: with
// SaveHiddenCells the first and last real column of the save range (a hidden column among the
// leading fixed ones is none of its data columns, nor is a hidden fixed right column), else
// SaveStartCol and SaveEndCol. SaveColCount is the number of columns between them.
int FirstFileCol(const TExtStringGrid& grid);
int LastFileCol(const TExtStringGrid& grid);

// The footer rows a load keeps: a grid whose save range leaves them out writes files without
// them, and a load of such a file (or of data that never holds footers) fills the rows above
// them. SetRowsAboveFooters makes `rows` rows stand above the footer rows, which keep their
// texts and stay last; SetLoadedRowCount does so where the save range leaves the footers out
// and otherwise sets the row count to `rows`, footers among them. LoadedRows is the number of
// rows a load may fill.
void SetRowsAboveFooters(TExtStringGrid& grid, int rows);
void SetLoadedRowCount(TExtStringGrid& grid, int rows);
int LoadedRows(const TExtStringGrid& grid);
// A load into a grid whose header rows a lower row count cut gives them back first, as a higher
// count does: the file then fills the rows after the header, before the footer rows the cut kept,
// never the header row itself.
void TakeBackHeaderRows(TExtStringGrid& grid);
// A grid that holds its header rows and no row after them has given them up: it takes them back
// with the first rows a load adds. LoadFixedRows is the number of header rows the load leaves to
// the grid (FixedRows for any other grid), LoadStartRow the first row a file without the fixed
// rows fills (SaveStartRow for any other grid), so that no record goes into a header row.
int LoadFixedRows(const TExtStringGrid& grid);
int LoadStartRow(const TExtStringGrid& grid);
// The same for the fixed right columns (the last real columns, a hidden one among them):
// SetColsBeforeFixedRight makes `cols` shown columns stand before them; SetLoadedColCount does so
// where the save range leaves them out, else sets the column count; LoadedCols is the number of
// shown columns a load may fill, LoadedFileCols the number of file columns (real ones with
// SaveHiddenCells, else shown ones).
void SetColsBeforeFixedRight(TExtStringGrid& grid, int cols);
void SetLoadedColCount(TExtStringGrid& grid, int cols);
int LoadedCols(const TExtStringGrid& grid);
int LoadedFileCols(const TExtStringGrid& grid);

} // namespace controls::grid::io
