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
#include "controls/grid/base/GridStructure.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace controls::grid {

class TBaseGrid;

struct TUndoRedoItem {
    int Row = -1; // the real row: hidden rows count
    int Col = -1; // the cell store's column: hidden columns count
    QString Value;     // the text after the change
    QString OrigValue; // the text before
    bool SequenceStart = false;
    bool SequenceStop = false;
    bool Aside = false; // its column is set aside: Col is where it was
    bool isMarker() const { return SequenceStart || SequenceStop; }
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

    // Whether any change is kept: the grid need not tell where cells go otherwise.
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
    // The row a real row shows in, -1 while it is hidden.
    int shownRow(int realRow) const;
    // A cell of a hidden row (store column, real row) that belongs to a merged block becomes
    // the block's base, which is where a write to it goes; false when the cell is its own base.
    bool hiddenBlockBase(int& col, int& realRow) const;

    std::vector<TUndoRedoItem> m_items;
    QPointer<TBaseGrid> m_grid;
    int m_level = 0;
};

} // namespace controls::grid
