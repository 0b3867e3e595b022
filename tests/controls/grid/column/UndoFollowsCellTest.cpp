// A change kept for undo belongs to its cell: rows and columns inserted, removed, moved, sorted,
// hidden or filtered between the edit and the undo take it along, so undo and redo write that
// cell wherever it went (also while it is hidden) and no other; a change whose cell was removed
// is gone, and its undo changes nothing.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/input/GridDropTarget.h"
#include "platform/exchange/DropTarget.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QRegularExpression>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

// What the grid holds once every change is undone: the edited cell its name again, cells that
// came in empty again, every other cell as it is.
QStringList undone(const QStringList& cells)
{
    static const QRegularExpression named(QStringLiteral("=(c\\d+r\\d+)?$"));
    QStringList out;
    for (const QString& cell : cells) {
        if (cell.endsWith(QLatin1String("=zz")))
            out << cell.chopped(2) + QStringLiteral("c3r3");
        else if (!named.match(cell).hasMatch())
            out << cell.section('=', 0, 0) + QLatin1Char('=');
        else
            out << cell;
    }
    return out;
}

// A shown, focused 6 x 8 grid that edits, each cell holding its own name ("c2r3"), with an undo
// component linked.
class UndoFollowsCellTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    enum class Extra { None, HiddenColumn, ContractedNode };

    void makeGrid(bool columnGrid, Extra extra)
    {
        window = std::make_unique<QWidget>();
        window->resize(700, 480);
        grid = columnGrid ? new TExtColumnGrid(window.get()) : new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 680, 460);
        grid->SetColCount(6);
        grid->SetRowCount(8);
        grid->setOptions(grid->options() | platform::goEditing);
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 8; ++r)
                grid->SetCells(c, r, name(c, r));
        if (extra == Extra::HiddenColumn)
            grid->HideColumn(1);
        if (extra == Extra::ContractedNode) {
            grid->AddNode(5, 2);
            grid->ContractNode(5);
        }
        undo.Reset();
        grid->SetUndoRedo(&undo);
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        settle();
    }

    static QString name(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

    // Every real cell, hidden rows and columns included, as "col,row=text"; stored: each cell's
    // own text as kept, where a shown cell of a merged block reads its block's.
    QStringList snapshot(bool stored = false) const
    {
        QStringList out;
        for (int r = 0; r < grid->TotalRowCount(); ++r)
            for (int c = 0; c < grid->TotalColCount(); ++c)
                out << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(stored ? grid->AllGridCells(c, r) : grid->AllCells(c, r));
        return out;
    }

    // The cell named c3r3 takes "zz" in its editor, which Return closes unless left open.
    void editCell33(bool leaveOpen = false)
    {
        goTo(grid->DisplColIndex(3), grid->DisplRowIndex(3));
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Backspace); // the editor opens at the end of the text
        type("zz");
        if (leaveOpen)
            return;
        key(Qt::Key_Return);
        ASSERT_FALSE(grid->EditMode());
        ASSERT_EQ(grid->AllCells(3, 3), QStringLiteral("zz"));
    }

    // Every change undone gives each changed cell its text back, wherever it stands now, and
    // every change redone the grid as it is; then the grid goes.
    void undoAndRedoAll()
    {
        const QStringList after = snapshot();
        while (undo.CanUndo())
            undo.Undo();
        EXPECT_EQ(snapshot(), undone(after));
        while (undo.CanRedo())
            undo.Redo();
        EXPECT_EQ(snapshot(), after);
        grid->SetUndoRedo(nullptr);
        window.reset();
    }

    TExtGridUndoRedo undo;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(UndoFollowsCellTest, UndoAndRedoWriteTheEditedCellWhereverItWent)
{
    struct Op {
        const char* name;
        std::function<void(TExtStringGridAux&)> run;
    };
    const Op ops[] = {
        {"rows inserted above", [](TExtStringGridAux& g) { g.InsertRows(1, 2); }},
        {"a row inserted below", [](TExtStringGridAux& g) { g.InsertRows(5, 1); }},
        {"a row removed above", [](TExtStringGridAux& g) { g.RemoveRows(1, 1); }},
        {"the cell's row removed", [](TExtStringGridAux& g) { g.RemoveRows(2, 2); }},
        {"its row moved down", [](TExtStringGridAux& g) { g.MoveRow(3, 6); }},
        {"a row moved above it", [](TExtStringGridAux& g) { g.MoveRow(6, 1); }},
        {"rows moved over it", [](TExtStringGridAux& g) { g.MoveRows(4, 1, 2); }},
        {"its rows moved", [](TExtStringGridAux& g) { g.MoveRows(2, 7, 2); }},
        {"rows swapped", [](TExtStringGridAux& g) { g.SwapRows(3, 4); }},
        {"a descending sort",
         [](TExtStringGridAux& g) {
             g.SortSettings.Direction = sdDescending;
             g.SortByColumn(4);
         }},
        {"a sort of its column alone",
         [](TExtStringGridAux& g) {
             g.SortSettings.Direction = sdDescending;
             g.SortSettings.SingleColumn = true;
             g.SortByColumn(3);
         }},
        {"a row hidden above", [](TExtStringGridAux& g) { g.HideRow(2); }},
        {"its row hidden", [](TExtStringGridAux& g) { g.HideRow(3); }},
        {"a filter",
         [](TExtStringGridAux& g) {
             TFilterData* f = g.Filter.Add();
             f->Column = 4;
             f->Condition = QStringLiteral("c4r3");
             g.ApplyFilter();
         }},
        {"a node above contracted",
         [](TExtStringGridAux& g) {
             g.AddNode(1, 2);
             g.ContractNode(1);
         }},
        {"a column inserted left", [](TExtStringGridAux& g) { g.InsertCols(1, 1); }},
        {"a column removed left", [](TExtStringGridAux& g) { g.RemoveCols(2, 1); }},
        {"its column removed", [](TExtStringGridAux& g) { g.RemoveCols(3, 1); }},
        {"its column moved", [](TExtStringGridAux& g) { g.MoveColumn(g.DisplColIndex(3), 1); }},
        {"a column moved over it", [](TExtStringGridAux& g) { g.MoveColumn(g.DisplColIndex(5), 2); }},
        {"columns swapped", [](TExtStringGridAux& g) { g.SwapColumns(3, 4); }},
        {"its column hidden", [](TExtStringGridAux& g) { g.HideColumn(g.DisplColIndex(3)); }},
        // Grouping takes the column out and brings it back with its texts: the change waits
        // for it, following its row, also past rows the program puts in meanwhile.
        {"grouped by its column and ungrouped",
         [](TExtStringGridAux& g) {
             g.Group(3);
             g.UnGroup();
         }},
        {"grouped by its column, a row put in, ungrouped",
         [](TExtStringGridAux& g) {
             g.Group(3);
             g.InsertRows(2, 1);
             g.UnGroup();
         }},
        {"grouped by another column and ungrouped",
         [](TExtStringGridAux& g) {
             g.Group(2);
             g.UnGroup();
         }},
        {"grouped by another column, a second level by its column taken off again, ungrouped",
         [](TExtStringGridAux& g) {
             g.Group(2);
             g.SubGroup(2);
             g.SubUnGroup(2);
             g.UnGroup();
         }},
        // Another program's text dropped above it with its rows inserted: the drop's own
        // changes are undone first.
        {"text dropped above",
         [](TExtStringGridAux& g) {
             g.DragDropSettings.OleInsertRows = true;
             g.DragDropSettings.SetOleDropTarget(true);
             platform::ExchangeData d;
             d.setText(QStringLiteral("a\r\nb"));
             const platform::Rect r = g.CellRect(2, 1);
             g.OleDropTarget()->Drop(d, false, true, g.viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
         }},
    };
    for (bool columnGrid : {false, true})
        for (Extra extra : {Extra::None, Extra::HiddenColumn, Extra::ContractedNode})
            for (const Op& op : ops) {
                SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ")
                             + (extra == Extra::HiddenColumn     ? "column 1 hidden, "
                                : extra == Extra::ContractedNode ? "node on row 5 contracted, "
                                                                 : "")
                             + op.name);
                makeGrid(columnGrid, extra);
                editCell33();
                op.run(*grid);
                undoAndRedoAll();
            }
}

// An edit still open when the program shows, removes or moves rows ends in its own cell first;
// its change is kept for that cell, wherever the rows around it go.
TEST_F(UndoFollowsCellTest, AnEditEndedByARowOperationIsUndoneInItsOwnCell)
{
    struct Op {
        const char* name;
        std::function<void(TExtStringGridAux&)> before, run;
    };
    const auto nothing = [](TExtStringGridAux&) {};
    const Op ops[] = {
        {"a row shown above", [](TExtStringGridAux& g) { g.HideRow(1); }, [](TExtStringGridAux& g) { g.UnHideRow(1); }},
        {"every row shown",
         [](TExtStringGridAux& g) {
             g.HideRow(1);
             g.HideRow(2);
         },
         [](TExtStringGridAux& g) { g.UnHideRowsAll(); }},
        {"a node above expanded",
         [](TExtStringGridAux& g) {
             g.AddNode(1, 2);
             g.ContractNode(1);
         },
         [](TExtStringGridAux& g) { g.ExpandNode(1); }},
        {"a duplicate row above removed", [](TExtStringGridAux& g) { g.SetCells(5, 2, name(5, 1)); },
         [](TExtStringGridAux& g) { g.RemoveDuplicates(5, true); }},
        {"rows inserted above", nothing, [](TExtStringGridAux& g) { g.InsertRows(1, 2); }},
        {"rows moved over it", nothing, [](TExtStringGridAux& g) { g.MoveRows(4, 1, 2); }},
    };
    for (bool columnGrid : {false, true})
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + op.name);
            makeGrid(columnGrid, Extra::None);
            op.before(*grid);
            editCell33(true);
            op.run(*grid);
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(snapshot().filter(QStringLiteral("=zz")).size(), 1);
            undoAndRedoAll();
        }
}

// A change whose cell was merged into a block since (the block's base another cell) is undone
// and redone in the block, as any write to that cell is: its row hidden, by itself or with the
// base's row, the write still goes to the base and no neighbour of the cell takes it.
TEST_F(UndoFollowsCellTest, AChangeInACellMergedSinceIsUndoneInItsBlockAlsoWhileItsRowIsHidden)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGridAux&)> run; // after the edit of c3r3
        int baseCol, baseRow;                         // the block's base: store column, real row
    };
    const Case cases[] = {
        {"a block over its row, its row shown", [](TExtStringGridAux& g) { g.MergeCells(2, 3, 2, 1); }, 2, 3},
        {"a block over its row, its row hidden",
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 3, 2, 1);
             g.HideRow(3);
         },
         2, 3},
        {"a block down its column, its row hidden",
         [](TExtStringGridAux& g) {
             g.MergeCells(3, 2, 1, 2);
             g.HideRow(3);
         },
         3, 2},
        {"a block down its column, both rows hidden",
         [](TExtStringGridAux& g) {
             g.MergeCells(3, 2, 1, 2);
             g.HideRows(2, 3);
         },
         3, 2},
        // The cell's column moves one place right (past the hidden column, where there is one),
        // and the block starts at the column now left of it.
        {"its column moved, a block over its row, its row hidden",
         [](TExtStringGridAux& g) {
             g.MoveColumn(g.DisplColIndex(3), g.DisplColIndex(4));
             g.MergeCells(3, 3, 2, 1);
             g.HideRow(3);
         },
         3, 3},
        {"its column moved, a block over its row, rows above hidden",
         [](TExtStringGridAux& g) {
             g.MoveColumn(g.DisplColIndex(3), g.DisplColIndex(4));
             g.MergeCells(3, 3, 2, 1);
             g.HideRows(1, 3);
         },
         3, 3},
    };
    for (bool columnGrid : {false, true})
        for (Extra extra : {Extra::None, Extra::HiddenColumn})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ")
                             + (extra == Extra::HiddenColumn ? "column 1 hidden, " : "") + c.name);
                makeGrid(columnGrid, extra);
                editCell33();
                c.run(*grid);
                QStringList expected = snapshot(true);
                const qsizetype base = qsizetype(c.baseRow) * grid->TotalColCount() + c.baseCol;
                const auto withBase = [&](const QString& text) {
                    expected[base] = QStringLiteral("%1,%2=%3").arg(c.baseCol).arg(c.baseRow).arg(text);
                    return expected;
                };
                undo.Undo();
                EXPECT_EQ(snapshot(true), withBase(QStringLiteral("c3r3")));
                undo.Redo();
                EXPECT_EQ(snapshot(true), withBase(QStringLiteral("zz")));
                grid->SetUndoRedo(nullptr);
                window.reset();
            }
}

// A change whose cell has turned into a frame cell since (more header rows or columns, or fixed
// right columns) is undone and redone in that cell, which never becomes current: the current cell
// stays, and the user goes on typing into it, where the refused move onto a cell that may not be
// edited had switched editing off (and a paste into the selection did nothing).
TEST_F(UndoFollowsCellTest, UndoIntoAFrameCellLeavesTheCurrentCellEditable)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGridAux&)> frame;
    };
    const Case cases[] = {
        {"header rows", [](TExtStringGridAux& g) { g.SetFixedRows(4); }},
        {"header columns", [](TExtStringGridAux& g) { g.SetFixedCols(4); }},
        {"fixed right columns", [](TExtStringGridAux& g) { g.SetFixedRightCols(3); }},
    };
    for (bool columnGrid : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + c.name);
            makeGrid(columnGrid, Extra::None);
            // The program keeps its frame read-only, as a column grid does of itself.
            grid->OnCanEditCell = [](TExtStringGrid* g, int row, int col, bool& can) {
                if (row < g->FixedRows() || col < g->FixedCols() || g->IsFixed(g->DisplColIndex(col), row))
                    can = false;
            };
            editCell33();
            c.frame(*grid);
            goTo(grid->FixedCols(), 5);
            const QPoint current(grid->Col(), grid->Row());
            for (bool redo : {false, true}) {
                redo ? undo.Redo() : undo.Undo();
                EXPECT_EQ(grid->AllCells(3, 3), redo ? QStringLiteral("zz") : QStringLiteral("c3r3"));
                EXPECT_EQ(QPoint(grid->Col(), grid->Row()), current);
            }
            type("q");
            key(Qt::Key_Return);
            EXPECT_EQ(grid->Cells(current.x(), current.y()), QStringLiteral("q"));
            grid->SetUndoRedo(nullptr);
            window.reset();
        }
}

// The program undoes or redoes while the user still types in another cell: that edit ends first,
// in its own cell, as the latest change, which an undo takes back and after which nothing is
// left to redo; where the edit ended in the middle of the undo, which then went on with a change
// list that had moved away under it.
TEST_F(UndoFollowsCellTest, AnEditOpenElsewhereEndsBeforeAnUndoOrRedo)
{
    for (bool columnGrid : {false, true})
        for (bool redo : {false, true}) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + (redo ? "redo" : "undo"));
            makeGrid(columnGrid, Extra::None);
            editCell33();
            if (redo)
                undo.Undo();
            goTo(2, 5);
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            type("qq");
            redo ? undo.Redo() : undo.Undo();
            settle();
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(grid->AllCells(3, 3), redo ? QStringLiteral("c3r3") : QStringLiteral("zz"));
            EXPECT_EQ(grid->AllCells(2, 5), redo ? QStringLiteral("c2r5qq") : QStringLiteral("c2r5"));
            EXPECT_FALSE(undo.CanRedo() && redo);
            while (undo.CanUndo())
                undo.Undo();
            EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
            EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5"));
            while (undo.CanRedo())
                undo.Redo();
            EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("zz"));
            EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5qq"));
            grid->SetUndoRedo(nullptr);
            window.reset();
        }
}

// The same from a selection the program parked outside the cells: undo and redo write the frame
// cell and leave the selection parked, where they made the header cell current.
TEST_F(UndoFollowsCellTest, UndoIntoAFrameCellLeavesAParkedSelectionParked)
{
    for (bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid, Extra::None);
        grid->OnCanEditCell = [](TExtStringGrid* g, int row, int col, bool& can) {
            if (row < g->FixedRows() || col < g->FixedCols())
                can = false;
        };
        editCell33();
        grid->SetFixedRows(4);
        grid->HideSelection();
        const QPoint parked(grid->Col(), grid->Row());
        ASSERT_EQ(parked, QPoint(grid->ColCount(), grid->RowCount()));
        for (bool redo : {false, true}) {
            redo ? undo.Redo() : undo.Undo();
            settle();
            EXPECT_EQ(grid->AllCells(3, 3), redo ? QStringLiteral("zz") : QStringLiteral("c3r3"));
            EXPECT_EQ(QPoint(grid->Col(), grid->Row()), parked);
        }
        grid->SetUndoRedo(nullptr);
        window.reset();
    }
}


// An edit that leaves its cell's text as it was changes nothing, also where every ended edit is
// validated: an undo after it takes back the last real change, whether that edit ended by Return
// or by the undo itself; where each such edit was kept as a change of its own, which the undo
// then took back while the real change stayed.
TEST_F(UndoFollowsCellTest, AnEditThatChangesNothingIsNoStepToUndo)
{
    for (bool columnGrid : {false, true})
        for (bool alwaysValidate : {false, true})
            for (bool endedByUndo : {false, true}) {
                SCOPED_TRACE(std::string(columnGrid ? "column grid" : "string grid") + (alwaysValidate ? ", always validated" : "")
                             + (endedByUndo ? ", ended by the undo" : ", ended by Return"));
                makeGrid(columnGrid, Extra::None);
                grid->AlwaysValidate = alwaysValidate;
                editCell33();
                goTo(2, 5);
                key(Qt::Key_F2);
                ASSERT_TRUE(grid->EditMode());
                if (!endedByUndo) {
                    key(Qt::Key_Return);
                    ASSERT_FALSE(grid->EditMode());
                }
                undo.Undo();
                settle();
                EXPECT_FALSE(grid->EditMode());
                EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
                EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5"));
                EXPECT_FALSE(undo.CanUndo());
                undo.Redo();
                EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("zz"));
                EXPECT_FALSE(undo.CanRedo());
                grid->SetUndoRedo(nullptr);
                window.reset();
            }
}


// A combo of a column open when the program undoes: the combo's choice ends first as the latest
// change, which the undo takes back and a redo writes again.
TEST_F(UndoFollowsCellTest, AnOpenComboEndsAsTheChangeAnUndoTakesBack)
{
    makeGrid(true, Extra::None);
    auto* columns = static_cast<TExtColumnGrid*>(grid);
    columns->Columns().Items(2)->SetEditor(edComboList);
    columns->Columns().Items(2)->ComboItems().AddStrings(QStringList{"Alpha", "Beta"});
    editCell33();
    goTo(2, 5);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    key(Qt::Key_Down);
    undo.Undo();
    settle();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5"));
    EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("zz"));
    ASSERT_TRUE(undo.CanRedo());
    undo.Redo();
    EXPECT_NE(grid->AllCells(2, 5), QStringLiteral("c2r5"));
    EXPECT_TRUE(grid->AllCells(2, 5) == QStringLiteral("Alpha") || grid->AllCells(2, 5) == QStringLiteral("Beta"));
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
    grid->SetUndoRedo(nullptr);
    window.reset();
}

// An edit open elsewhere whose value the check refuses when the program undoes: the refused text
// goes, nothing is recorded for it, and the undo takes back the last change made.
TEST_F(UndoFollowsCellTest, AnOpenEditTheCheckRefusesLeavesTheUndoToTheLastChange)
{
    for (bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid, Extra::None);
        editCell33();
        grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
            if (value.endsWith(QLatin1String("qq")))
                valid = false;
        };
        goTo(2, 5);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        type("qq");
        undo.Undo();
        settle();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5"));
        EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
        EXPECT_FALSE(undo.CanUndo());
        grid->OnCellValidate = nullptr;
        grid->SetUndoRedo(nullptr);
        window.reset();
    }
}

// The check of an ended edit undoes the change before it, which makes the undone cell current:
// the edit's own change is kept after the one undone, with the text its own cell had, and
// undoing every change gives each cell its first text back; where the edit's change was kept
// with the text of the cell the undo made current, which an undo then wrote into the edited cell.
TEST_F(UndoFollowsCellTest, AnUndoFromTheCheckOfAnEndedEdit)
{
    for (bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid, Extra::None);
        editCell33();
        bool undone = false;
        grid->OnCellValidate = [this, &undone](TExtStringGridEdit*, int, int, QString&, bool&) {
            if (!undone) {
                undone = true;
                undo.Undo();
            }
        };
        goTo(2, 5);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        type("qq");
        key(Qt::Key_Return);
        settle();
        EXPECT_TRUE(undone);
        EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
        EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5qq"));
        grid->OnCellValidate = nullptr;
        while (undo.CanUndo())
            undo.Undo();
        EXPECT_EQ(grid->AllCells(3, 3), QStringLiteral("c3r3"));
        EXPECT_EQ(grid->AllCells(2, 5), QStringLiteral("c2r5"));
        grid->SetUndoRedo(nullptr);
        window.reset();
    }
}

} // namespace gridtest
