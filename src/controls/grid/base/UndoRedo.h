#pragma once
// TExtGridUndoRedo records changes of cell texts of one grid and undoes and redoes them, singly
// or in sequences bracketed by StartSequence / StopSequence. Undo and redo write the recorded
// texts back through the grid's Cells, so merged cells, display hooks and repaints work as for
// any write, and make the changed cell the current one.
//
// Items 0 .. Level - 1 are done (can be undone), Level .. Count - 1 undone (can be redone). A
// new change is appended after all items, done or not, and makes every item done. MaxLevel > 0
// keeps at most that many items (the oldest goes first). Reset removes every item and the
// level with them.
//
// Markers (column and row -1) never write a cell: an undo or redo that meets a marker where it
// expects a change steps over it, and a sequence without its other marker (one still open, or
// one whose start fell off the MaxLevel limit) ends at the end of the list.
//
// A change is kept by its cell's real place (the store's column and the real row, hidden rows
// and columns counted), so hiding, filtering and contracting leave it as it is; the grid tells
// CellsFollow where cells go when it inserts, removes, moves or sorts rows or columns. A change
// whose cell was removed is dropped, so an undo never writes a cell the change was not made
// in. A change in a hidden row is written back there, without making it current; a cell merged
// into a block since is written in the block's base, hidden or shown, as for a shown cell.
// A change in a column the grid sets aside (grouping) waits with it, following its row, and is
// back in the column when the column is: meanwhile an undo or redo that meets it writes nothing,
// as there is no cell to write.
//
// A user step that adds rows or columns (a paste or a drop that grows the grid or inserts rows)
// records the lines it added with its changes, inside a TStep: its undo takes them out again
// and its redo puts them back where they were, the changes in them with them. A change in a
// line an undo took out waits for it (parked), following nothing meanwhile, and is back in the
// line when the redo puts it back in. The header and footer rows a grid cut by a lower row count
// took back for the step are cut again by its undo.
#include "controls/grid/base/GridStructure.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace controls::grid {

class TBaseGrid;

enum class TUndoKind {
    Change,    // a cell's text (and the markers)
    RowsAdded, // Lines: the real rows added
    ColsAdded, // Lines: the store columns added
    RowsBack   // Lines: {row count before, row count after}: rows a cut grid kept came back
};

struct TUndoRedoItem {
    int Row = -1; // the real row: hidden rows count
    int Col = -1; // the cell store's column: hidden columns count
    QString Value;     // the text after the change
    QString OrigValue; // the text before
    bool SequenceStart = false;
    bool SequenceStop = false;
    bool Aside = false; // its column is set aside: Col is where it was
    TUndoKind Kind = TUndoKind::Change;
    // Rows and columns added: the lines while they are in the grid (Applied); once an undo took
    // them out, the places they go back to, each counted in the grid without the others.
    std::vector<int> Lines;
    bool Applied = true;
    // Rows added to a grid whose header rows a lower count cut: they go by a lower count again,
    // which cuts the header rows as before and keeps what the grid kept past its last row.
    bool ByCount = false;
    int Id = 0; // a record of lines added: what the changes parked in its lines name
    // A change whose row (column) an undo took out: the record that took it and which of its
    // lines it was in; 0 while the cell is in the grid.
    int RowPark = 0, RowParkIndex = -1;
    int ColPark = 0, ColParkIndex = -1;
    bool isMarker() const { return SequenceStart || SequenceStop; }
    bool isChange() const { return !isMarker() && Kind == TUndoKind::Change; }
    bool isLines() const { return Kind == TUndoKind::RowsAdded || Kind == TUndoKind::ColsAdded; }
    bool parked() const { return RowPark != 0 || ColPark != 0; }
};

// The undo records of a grid follow their cells through the grid's structure announcement
// (GridStructure.h): linked to a grid, they hear where its cells went.
class TExtGridUndoRedo : public QObject, public TStructureListener {
public:
    // For undo and redo alike: the cell's current display text and the text about to be written;
    // row is the row the cell shows in, -1 while its row is hidden.
    using UndoRedoEvent = std::function<void(TExtGridUndoRedo* sender, TBaseGrid* grid, int col, int row,
                                             const QString& origValue, const QString& newValue)>;

    explicit TExtGridUndoRedo(QObject* owner = nullptr);

    // col: the store's column; row: the row as the grid shows it.
    virtual void RegisterChange(int col, int row, const QString& oldValue, const QString& newValue);
    virtual void StartSequence();
    virtual void StopSequence();
    // The changes registered next belong to the sequence that ends the list (its stop marker
    // goes; the caller stops the sequence again): a move's taking away joins the drop that
    // placed its cells, so that one undo brings both back. Without such a sequence one starts.
    void JoinLastSequence();
    void Undo();
    void Redo();
    void Reset();

    // One user step: what is recorded while it is open (cell changes, rows and columns added)
    // is one sequence, one undo. Steps opened inside it belong to it. Discard takes back what
    // was recorded since this step opened (a step that changed nothing after all).
    class TStep {
    public:
        explicit TStep(TExtGridUndoRedo* undo);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;
        void Discard();

    private:
        QPointer<TExtGridUndoRedo> m_undo;
        bool m_outer = false;
        bool m_discard = false;
        long long m_mark = 0;
        int m_level = 0;
    };
    // Whether a step is open: the grid then tells the lines it adds.
    bool Recording() const { return m_stepDepth > 0; }
    // The grid added rows (real rows) or columns (store columns) within a step.
    void RegisterLinesAdded(TStructureAxis axis, std::vector<int> lines, bool byCount = false);
    // Rows a lower count cut and kept came back with a higher count (before -> after).
    void RegisterRowsBack(int before, int after);
    bool CanUndo() const { return m_level > 0; }
    bool CanRedo() const { return m_level < Count(); }

    int Count() const { return int(m_items.size()); }
    const TUndoRedoItem& Items(int index) const { return m_items.at(size_t(index)); }
    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    int MaxLevel = 0;
    TBaseGrid* Grid() const { return m_grid.data(); }
    // A component keeps the changes of one grid: linked to another grid, it leaves the one it
    // was linked to (that grid no longer records into it) and forgets that grid's changes.
    void SetGrid(TBaseGrid* grid);

    // Whether any change or line record is kept: the grid need not tell where cells go otherwise.
    bool HasChanges() const;
    // The grid moved cells: `to` is given each change's (column, real row) and moves it to where
    // that cell went, or returns false when the cell was removed; such a change is dropped, and
    // a sequence left without changes with it. Changes set aside with their column stay as they
    // are.
    void CellsFollow(const std::function<bool(int& col, int& row)>& to);
    void CellsFollow(TBaseGrid* grid, const TCellsFollow& moved) override;

    UndoRedoEvent OnUndo;
    UndoRedoEvent OnRedo;

private:
    void append(TUndoRedoItem item);
    // Each change (not the markers) is moved by `to`, or dropped when it returns false.
    void followItems(const std::function<bool(TUndoRedoItem& item)>& to);
    void writeBack(const TUndoRedoItem& item, const QString& text, const UndoRedoEvent& event);
    // Undoes or redoes the item at index (a change or a record of lines).
    void undoItem(int index);
    void redoItem(int index);
    void undoLines(int index);
    int indexOfId(int id) const;
    void redoLines(int index);
    bool followItem(TUndoRedoItem& item, const TCellsFollow& moved);
    // The changes parked by record `id` on `axis`: each back at place[its index], or dropped
    // where that is -1 (or the record's lines are gone).
    void unpark(int id, TStructureAxis axis, const std::vector<int>& place);
    // The row a real row shows in, -1 while it is hidden.
    int shownRow(int realRow) const;
    // A cell of a hidden row (store column, real row) that belongs to a merged block becomes
    // the block's base, which is where a write to it goes; false when the cell is its own base.
    bool hiddenBlockBase(int& col, int& realRow) const;

    std::vector<TUndoRedoItem> m_items;
    QPointer<TBaseGrid> m_grid;
    int m_level = 0;
    int m_stepDepth = 0;
    int m_nextId = 1;
    long long m_trimmed = 0; // items MaxLevel took from the front, for the marks of steps
    // The record of lines an undo or redo takes out or puts back right now: its own lines
    // follow no announcement meanwhile; `lines` are those it takes out (the changes in them
    // park), or those it put back so far (they follow the later insertions).
    struct LinesOp {
        int id = 0;
        TStructureAxis axis = TStructureAxis::Rows;
        bool removing = false;
        std::vector<int> lines;
        bool heard = false; // the grid told where cells went
    };
    LinesOp m_op;
};

} // namespace controls::grid
