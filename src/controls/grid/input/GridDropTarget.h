#pragma once
// The string grid as a drop target: where a drop lands (the cell under the mouse, or below the
// last row to append), the drop arrows, auto-scrolling at the edges, and what each kind of
// content does: text is pasted as TAB/line text (rows inserted first with OleInsertRows), the
// grid's cells are placed with their first cell at the target, RTF and URLs become the cell's
// text, a single dropped file whose name holds ".CSV" is loaded as CSV (".XLS" as a worksheet),
// and a dropped column moves to the target position (a hidden column dragged from a list is
// shown there). The grid's OnOleDrop... events may refuse each step. Every drop takes a cell by
// the rule a paste does (io::TakesPastedCell): footer rows and fixed right columns take none.
// Each drop reports what it took; one that takes nothing (refused, on a footer row or a fixed
// right column, on cells that may not be edited, the
// grid's own drag let go over the block it drags) leaves the grid as it was, rows made for it
// included, and a move from the source takes nothing away.
#include "controls/grid/io/Clipboard.h"
#include "platform/exchange/DropTarget.h"
#include "platform/grid/StringGrid.h"

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

namespace controls::grid {

class TExtStringGridInput;
class TArrowWindow;

// What a drag of the grid's cells carried, for what a move leaves behind: the text, the display
// column of its first field, and the cell whose RTF went along.
struct TDraggedCells {
    QString text;
    int textLeft = 0;
    QPoint rtfCell{-1, -1};
};

class TGridDropTarget : public platform::DropTarget {
public:
    explicit TGridDropTarget(TExtStringGridInput* grid);
    ~TGridDropTarget() override;
    // Whether a drop arrow shows (for tests), and hiding them all (the end of a drag).
    bool ArrowsShown() const;
    // The accepted formats are the grid's DragDropSettings (OleAcceptText, OleAcceptFiles,
    // OleAcceptURLs, OleColumnDragDrop) as they stand.
    void RefreshAccepts() override;
    void HideArrows() { hideArrows(); }
    // Where the last drop of the grid's own drag put its first part (display column, row), or
    // (-1, -1) when it went elsewhere; forgotten once asked.
    QPoint TakeOwnDropOrigin() { return std::exchange(m_ownOrigin, QPoint(-1, -1)); }
    // The grid's own header drag carries shown column `col` while it runs (-1 once it ends): a
    // drop on the grid moves that column, and the arrows show where it will land.
    void SetOwnColumnDrag(int col) { m_ownColumnDrag = col; }

    // Only one drag runs at a time: an application's list drags a hidden column of `grid` (see
    // OleColumnDragStart), or a grid starts a drag, which ends any list's drag before it, also
    // one let go outside every grid. The column the list's drag under way carries to `grid`, -1
    // when none does.
    static void NoteListDrag(const TExtStringGridInput* grid);
    static void GridDragStarts();
    static int ListDraggedColumn(const TExtStringGridInput& grid);

    // A move of the grid's cells took `taken` (the grid's DropSelection gives the dragged
    // columns, its dragged rows stand where a drop into the grid moved them): whole rows
    // (OleRemoveRows with goRowSelect) go when the target took every text of them and placed
    // something of them (a row of empty cells of which nothing was placed goes only when it
    // holds no text at all), the other cells taken are emptied; nothing else changes. A drop
    // into the grid itself (ownOrigin, see TakeOwnDropOrigin) keeps what it wrote, and the rows
    // it moved bring the texts of their hidden columns along.
    static void RemoveMoved(TExtStringGridInput& grid, const TDraggedCells& dragged, const platform::DropTaken& taken,
                            QPoint ownOrigin);

protected:
    platform::DropTaken DropText(QPoint screen, const QString& text) override;
    platform::DropTaken DropStream(QPoint screen, const QByteArray& stream) override;
    platform::DropTaken DropCol(QPoint screen, int col) override;
    platform::DropTaken DropRTF(QPoint screen, const QString& rtf) override;
    platform::DropTaken DropFiles(QPoint screen, const QStringList& files) override;
    platform::DropTaken DropURL(QPoint screen, const QString& url) override;
    void DragMouseMove(QPoint screen, bool& allow, platform::DropFormats formats) override;
    void DragMouseEnter() override;
    void DragMouseLeave() override;

private:
    // The grid's own drag of cells is under way (its rows are known only while it runs; the
    // selection it started from is also what a drag of the selection's handle remembers).
    bool ownDrag() const;
    // The cell under a screen point; append is set for a point below the last row.
    void target(QPoint screen, int& col, int& row, bool& append) const;
    void hideArrows();
    // Where a column dropped on shown column c (ColCount past the last one) is moved to: a data
    // column before the fixed right columns, which stay the last ones; any other column to c
    // itself, past the end to the last place.
    int columnLanding(int col, int c) const;
    // With OleInsertRows, makes room for `lines` dropped rows at row; at an append position
    // (also without it) adds them above the footer rows, row then being the first new row.
    void insertRows(int& row, int lines, bool append);
    // Whether a drop of the drag under way at (col, row) (append: below the last row) would put
    // anything into the grid, by the rules the drop follows.
    bool dropTakesAny(int col, int row, bool append);
    // The point lies on the block the grid's own drag carries (its rows, and its columns unless
    // whole rows are dragged).
    bool onDraggedBlock(int col, int row);
    // The end of a drop that took nothing: the rows made for it (from `row` on, beyond
    // `rowsBefore`) go again and the own drag's block is where it was.
    void undoRows(int row, int rowsBefore, const std::vector<int>& dragged);
    // RTF and URL drops: the text becomes the text of the cell under the point, unless the event
    // refuses it or the cell would not take it pasted (a footer row, a fixed right column, a
    // cell that may not be edited).
    platform::DropTaken intoCell(QPoint screen, const QString& text, platform::ExchangeFormat format,
                                 const std::function<void(TExtStringGridInput*, int, int, const QString&, bool&)>& event);
    TExtStringGridInput* m_grid;
    QPointer<TArrowWindow> m_arwL, m_arwD, m_arwU;
    QPoint m_ownOrigin{-1, -1};
    // The lines of the text and the extent of the cells the drag under way carries, read once
    // when it enters.
    std::vector<io::TPasteLine> m_dragLines;
    QPoint m_dragCells{0, 0};
    int m_ownColumnDrag = -1;
};

} // namespace controls::grid
