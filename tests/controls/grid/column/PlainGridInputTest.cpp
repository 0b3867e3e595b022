// Keys, clicks and the wheel on a plain string grid keep its outline, its footer rows, its
// selections and the user's edits whole: Insert and Delete inside and on node rows, Down on the
// last data row above the footers, typing after the cursor crossed a cell that may not be
// edited, and wheel events of every kind.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class PlainGridTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    void SetUp() override { makeGrid(); }

    // A fresh grid of 3 columns and 12 rows (r0 .. r11 in column 1) in place of the last one.
    void makeGrid()
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(3);
        grid->SetRowCount(12);
        for (int r = 0; r < 12; ++r)
            grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    void wheel(QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(50, 50);
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(grid->viewport(), &e);
    }

    QPoint cellPoint(int col, int row) const
    {
        const platform::Rect r = grid->CellRect(col, row);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cellPoint(col, row));
        settle();
    }

    // Column 1 of the rows shown.
    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out;
    }

    std::unique_ptr<QWidget> window;
};

// An outline of rows r1 .. r11: node r2 heads r3, r4, r5; the other rows stand outside it.
TEST_F(PlainGridTest, InsertAndDeleteKeepNodesWhole)
{
    struct Case {
        const char* name;
        bool contracted;     // the node is contracted before the key
        int row;             // display row the key is pressed on
        Qt::Key key;
        TInsertPosition position;
        QStringList after;      // rows shown after the key
        int span;               // span of the node at display row 2 (-1: no node there)
        QStringList contracted2; // rows shown once the node at row 2 is contracted
    };
    const QString e;
    const Case cases[] = {
        {"Insert on a child row", false, 4, Qt::Key_Insert, pInsertBefore,
         {"r0", "r1", "r2", "r3", e, "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}, 5,
         {"r0", "r1", "r2", "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"Insert after the last child", false, 5, Qt::Key_Insert, pInsertAfter,
         {"r0", "r1", "r2", "r3", "r4", "r5", e, "r6", "r7", "r8", "r9", "r10", "r11"}, 4,
         {"r0", "r1", "r2", e, "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"Insert on a plain row", false, 7, Qt::Key_Insert, pInsertBefore,
         {"r0", "r1", "r2", "r3", "r4", "r5", "r6", e, "r7", "r8", "r9", "r10", "r11"}, 4,
         {"r0", "r1", "r2", "r6", e, "r7", "r8", "r9", "r10", "r11"}},
        {"Insert on the node row: a first child with the node's texts", false, 2, Qt::Key_Insert, pInsertBefore,
         {"r0", "r1", e, "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}, 5,
         {"r0", "r1", e, "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"Insert after a contracted node", true, 2, Qt::Key_Insert, pInsertAfter,
         {"r0", "r1", "r2", e, "r6", "r7", "r8", "r9", "r10", "r11"}, 4,
         {"r0", "r1", "r2", e, "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"Delete a child row", false, 4, Qt::Key_Delete, pInsertBefore,
         {"r0", "r1", "r2", "r3", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}, 3,
         {"r0", "r1", "r2", "r6", "r7", "r8", "r9", "r10", "r11"}},
        {"Delete an expanded node row", false, 2, Qt::Key_Delete, pInsertBefore,
         {"r0", "r1", "r6", "r7", "r8", "r9", "r10", "r11"}, -1, {}},
        {"Delete a contracted node row", true, 2, Qt::Key_Delete, pInsertBefore,
         {"r0", "r1", "r6", "r7", "r8", "r9", "r10", "r11"}, -1, {}},
        {"Delete a plain row below a contracted node", true, 4, Qt::Key_Delete, pInsertBefore,
         {"r0", "r1", "r2", "r6", "r8", "r9", "r10", "r11"}, 4,
         {"r0", "r1", "r2", "r6", "r8", "r9", "r10", "r11"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->Navigation.AllowInsertRow = true;
        grid->Navigation.AllowDeleteRow = true;
        grid->Navigation.InsertPosition = k.position;
        grid->AddNode(2, 4);
        if (k.contracted)
            grid->ContractNode(2);
        goTo(1, k.row);
        key(k.key);
        EXPECT_EQ(shown(), k.after);
        EXPECT_EQ(grid->GetNodeSpan(2), k.span);
        EXPECT_EQ(grid->NumNodes(), k.span < 0 ? 0 : 1);
        if (k.span < 0) {
            EXPECT_EQ(grid->NumHiddenRows(), 0);
            continue;
        }
        grid->ContractNode(2);
        EXPECT_EQ(shown(), k.contracted2);
    }
}

// Delete on a node row whose node holds every data row leaves one empty data row, as Delete on
// the only plain data row does: the header row stays a header and the footer rows stay footers.
TEST_F(PlainGridTest, DeleteOnANodeHoldingEveryRowKeepsOneDataRow)
{
    for (bool footer : {false, true}) {
        for (bool contracted : {false, true}) {
            SCOPED_TRACE(std::string(footer ? "footer" : "no footer") + (contracted ? ", contracted" : ", expanded"));
            makeGrid();
            grid->Navigation.AllowDeleteRow = true;
            if (footer)
                grid->SetFixedFooters(1);
            grid->AddNode(1, footer ? 10 : 11);
            grid->AddNode(3, 2);
            if (contracted)
                grid->ContractNode(1);
            int reported = -1;
            grid->OnAutoDeleteRow = [&](TExtStringGrid*, int row) { reported = row; };
            goTo(1, 1);
            key(Qt::Key_Delete);
            EXPECT_EQ(reported, 1);
            EXPECT_EQ(grid->FixedRows(), 1);
            EXPECT_EQ(grid->FixedFooters(), footer ? 1 : 0);
            EXPECT_EQ(shown(), footer ? QStringList({"r0", "", "r11"}) : QStringList({"r0", ""}));
            EXPECT_EQ(grid->NumNodes(), 0);
            EXPECT_FALSE(grid->IsNode(1));
            EXPECT_EQ(grid->NumHiddenRows(), 0);
            // The row left is a data row that takes typing.
            grid->setOptions(grid->options() | platform::goEditing);
            goTo(1, 1);
            type("x");
            key(Qt::Key_Return);
            EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("x"));
            EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("r0"));
        }
    }
    // With FixedRowAlways the header stays fixed on its own: the node goes with every row.
    makeGrid();
    grid->Navigation.AllowDeleteRow = true;
    grid->SetFixedRowAlways(true);
    grid->AddNode(1, 11);
    goTo(1, 1);
    key(Qt::Key_Delete);
    EXPECT_EQ(shown(), QStringList{"r0"});
    EXPECT_EQ(grid->FixedRows(), 1);
}

// With ExpandOne, Delete on a child row of one open node contracts the other open node above
// it and deletes the row the cursor is on, not the row the contraction brought to its place.
TEST_F(PlainGridTest, DeleteOnAChildRowWithExpandOneDeletesThatRow)
{
    grid->Navigation.AllowDeleteRow = true;
    grid->CellNode.ExpandOne = true;
    grid->AddNode(2, 3);
    grid->AddNode(6, 3);
    goTo(1, 7);
    key(Qt::Key_Delete);
    grid->ExpandAll();
    EXPECT_EQ(shown(), (QStringList{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r8", "r9", "r10", "r11"}));
    EXPECT_EQ(grid->GetNodeSpan(6), 2);
}

// Down on the last data row adds one empty row above the footer rows: the footer keeps its
// texts, its calculation and its place at the end, and the new row becomes current.
TEST_F(PlainGridTest, DownOnTheLastDataRowKeepsTheFooter)
{
    for (bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating footer" : "fixed footer row");
        makeGrid();
        grid->SetRowCount(10);
        for (int r = 1; r < 9; ++r)
            grid->SetCells(1, r, QString::number(r));
        grid->SetCells(1, 9, QStringLiteral("total"));
        if (floating) {
            grid->FloatingFooter.SetVisible(true);
            grid->FloatingFooter.SetColumnCalc(1, acSUM);
            ASSERT_EQ(grid->Cells(1, 9), QStringLiteral("36.00"));
        } else {
            grid->SetFixedFooters(1);
        }
        grid->Navigation.AppendOnArrowDown = true;
        int added = -1;
        grid->OnAutoAddRow = [&](TExtStringGrid*, int row) { added = row; };
        goTo(1, 8);
        key(Qt::Key_Down);
        ASSERT_EQ(grid->RowCount(), 11);
        EXPECT_EQ(grid->Cells(1, 8), QStringLiteral("8"));
        EXPECT_EQ(grid->Cells(1, 9), QString());
        EXPECT_EQ(grid->Row(), 9);
        EXPECT_EQ(added, 9);
        if (floating) {
            EXPECT_EQ(grid->Cells(1, 10), QStringLiteral("36.00"));
            EXPECT_EQ(grid->FloatingFooter.ColumnCalc(1), acSUM);
            grid->SetCells(1, 9, QStringLiteral("4"));
            grid->CalcFooter(-1);
            EXPECT_EQ(grid->Cells(1, 10), QStringLiteral("40.00"));
        } else {
            EXPECT_EQ(grid->Cells(1, 10), QStringLiteral("total"));
        }
    }
    // Without footers Down goes on into the new row.
    makeGrid();
    grid->SetRowCount(10);
    grid->Navigation.AppendOnArrowDown = true;
    goTo(1, 9);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->Row(), 10);
    EXPECT_EQ(grid->Cells(1, 9), QStringLiteral("r9"));
}

// A grid that keeps its header with no data row (FixedRowAlways), with or without a footer row:
// Insert before or after puts the first data row between them, makes it current, and the header
// and footer keep their texts.
TEST_F(PlainGridTest, InsertIntoAGridWithoutDataRowsKeepsHeaderAndFooter)
{
    for (TInsertPosition position : {pInsertBefore, pInsertAfter}) {
        for (bool footer : {false, true}) {
            SCOPED_TRACE(std::string(position == pInsertAfter ? "after" : "before") + (footer ? ", footer" : ""));
            makeGrid();
            grid->SetFixedRowAlways(true);
            grid->SetRowCount(footer ? 2 : 1);
            if (footer) {
                grid->SetFixedFooters(1);
                grid->SetCells(1, 1, QStringLiteral("total"));
            }
            grid->Navigation.AllowInsertRow = true;
            grid->Navigation.InsertPosition = position;
            grid->setFocus();
            key(Qt::Key_Insert);
            EXPECT_EQ(shown(), footer ? QStringList({"r0", "", "total"}) : QStringList({"r0", ""}));
            EXPECT_EQ(grid->FixedRows(), 1);
            EXPECT_EQ(grid->Row(), 1);
        }
    }
}

// Enter in the last cell of the last data column with AdvanceInsert down the columns adds the
// column before the fixed right column, which keeps its texts; the keys after it fill the new one.
TEST_F(PlainGridTest, EnterWithAdvanceInsertDownTheColumnsAddsTheColumnBeforeTheFixedRightOne)
{
    grid->SetColCount(4); // a fixed column, data columns 1-2, the fixed right column 3
    grid->SetFixedRightCols(1);
    grid->SetCells(3, 1, QStringLiteral("TOTAL1"));
    grid->setOptions(grid->options() | platform::goEditing);
    grid->Navigation.AdvanceOnEnter = true;
    grid->Navigation.SetAdvanceDirection(adTopBottom);
    grid->Navigation.SetAdvanceInsert(true);
    int inserted = -1;
    grid->OnAutoInsertCol = [&](TExtStringGrid*, int col) { inserted = col; };
    goTo(2, 11);
    type("x");
    key(Qt::Key_Return);
    ASSERT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(inserted, 3);
    EXPECT_EQ(grid->FirstFixedRightCol(), 4);
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(3, 1));
    type("new");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("new"));
    EXPECT_EQ(grid->Cells(4, 1), QStringLiteral("TOTAL1"));
}

// Enter in the last cell of the last data row with AdvanceInsert adds the row above the footer
// rows, as Down does: the footer keeps its texts and its place, and the new row takes the edit.
TEST_F(PlainGridTest, EnterWithAdvanceInsertAddsTheRowAboveTheFooter)
{
    grid->SetFixedFooters(1);
    grid->SetCells(1, 11, QStringLiteral("TOTAL"));
    grid->setOptions(grid->options() | platform::goEditing);
    grid->Navigation.AdvanceOnEnter = true;
    grid->Navigation.SetAdvanceInsert(true);
    int added = -1;
    grid->OnAutoAddRow = [&](TExtStringGrid*, int row) { added = row; };
    goTo(2, 10);
    type("x");
    key(Qt::Key_Return);
    ASSERT_EQ(grid->RowCount(), 13);
    EXPECT_EQ(added, 11);
    EXPECT_EQ(grid->Cells(2, 10), QStringLiteral("x"));
    EXPECT_EQ(grid->Cells(1, 11), QString());
    EXPECT_EQ(grid->Cells(1, 12), QStringLiteral("TOTAL"));
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(1, 11));
    type("new");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 11), QStringLiteral("new"));
    EXPECT_EQ(grid->Cells(1, 12), QStringLiteral("TOTAL"));
    EXPECT_EQ(grid->FixedFooters(), 1);
}

// In an editing grid the cursor crosses a cell that may not be edited (read-only, or refused by
// OnCanEditCell); the next cell takes typing again and Enter stores it.
TEST_F(PlainGridTest, EditingComesBackAfterACellThatMayNotBeEdited)
{
    for (bool byEvent : {false, true}) {
        SCOPED_TRACE(byEvent ? "OnCanEditCell refuses" : "read-only cell");
        makeGrid();
        grid->setOptions(grid->options() | platform::goEditing);
        if (byEvent)
            grid->OnCanEditCell = [](TExtStringGrid*, int row, int, bool& can) { can = row != 3; };
        else
            grid->SetReadOnly(1, 3, true);
        goTo(1, 2);
        key(Qt::Key_Down);
        EXPECT_EQ(grid->Row(), 3);
        key(Qt::Key_Down);
        EXPECT_EQ(grid->Row(), 4);
        type("x");
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("x"));
        EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("r3"));
    }
}

// A wheel event moves as far as the whole notches it completes: one without rotation, or turned
// sideways, moves nothing (and zooms nothing with Ctrl); a fine wheel's eight steps of 15 make
// one notch.
TEST_F(PlainGridTest, TheWheelMovesByWholeVerticalNotches)
{
    struct Case {
        const char* name;
        QPoint delta;
        int events;
        Qt::KeyboardModifiers modifiers;
        int row;
        int zoom;
    };
    const int lines = QApplication::wheelScrollLines();
    const Case cases[] = {
        {"no rotation", QPoint(0, 0), 1, Qt::NoModifier, 20, 0},
        {"no rotation with Ctrl", QPoint(0, 0), 1, Qt::ControlModifier, 20, 0},
        {"sideways", QPoint(-120, 0), 1, Qt::NoModifier, 20, 0},
        {"fine steps of one notch", QPoint(0, -15), 8, Qt::NoModifier, 20 + lines, 0},
        {"fine steps of one notch up", QPoint(0, 15), 8, Qt::NoModifier, 20 - lines, 0},
        {"two notches at once", QPoint(0, -240), 1, Qt::NoModifier, 20 + 2 * lines, 0},
        {"fine steps with Ctrl", QPoint(0, 15), 8, Qt::ControlModifier, 20, -lines},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->SetRowCount(60);
        goTo(1, 20);
        for (int i = 0; i < k.events; ++i)
            wheel(k.delta, k.modifiers);
        EXPECT_EQ(grid->row(), k.row);
        EXPECT_EQ(grid->ZoomFactor(), k.zoom);
    }
}

// A wheel step whose row the cell selection refuses goes half the way that is left, with the
// view one row up; in row-select mode with KeepHorizScroll the columns stay scrolled as they were.
TEST_F(PlainGridTest, TheWheelRetreatsFromARefusedRowAndKeepsTheColumnsScrolled)
{
    const int lines = QApplication::wheelScrollLines();
    ASSERT_GE(lines, 2);
    grid->SetRowCount(60);
    goTo(1, 20);
    grid->SetTopRow(10);
    const int refused = 20 + lines;
    grid->onSelectCell = [&](platform::TStringGrid*, int, int row, bool& can) { can = row != refused; };
    wheel(QPoint(0, -120));
    EXPECT_EQ(grid->row(), 20 + int(std::nearbyint(lines / 2.0)));
    EXPECT_EQ(grid->TopRow(), 9);
    grid->onSelectCell = nullptr;

    makeGrid();
    grid->SetColCount(30);
    grid->SetRowCount(60);
    grid->setOptions(grid->options() | platform::goRowSelect);
    grid->Navigation.KeepHorizScroll = true;
    goTo(1, 20);
    grid->setLeftCol(12);
    wheel(QPoint(0, -120));
    EXPECT_EQ(grid->row(), 20 + lines);
    EXPECT_EQ(grid->leftCol(), 12);
}


// The wheel turned over the open editor (where the mouse is while one types) takes the grid's
// wheel step: with waMoveSelection the typed text is kept in its cell and the next row becomes
// current; with waScroll the editor stays open with its text.
TEST_F(PlainGridTest, TheWheelOverAnOpenEditorKeepsTheTypedText)
{
    struct Case {
        const char* name;
        TWheelAction action;
        int row;
        bool editing;
    };
    const Case cases[] = {
        {"move selection", waMoveSelection, 4, false},
        {"scroll", waScroll, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->setOptions(grid->options() | platform::goEditing);
        grid->MouseActions.WheelIncrement = 1;
        grid->MouseActions.SetWheelAction(k.action);
        goTo(1, 3);
        type("abc");
        QWidget* editor = focused();
        ASSERT_TRUE(editor && editor != grid);
        const QPointF at(5, 5);
        QWheelEvent e(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor, &e);
        settle();
        EXPECT_EQ(grid->row(), k.row);
        EXPECT_EQ(grid->EditMode(), k.editing);
        if (k.editing) {
            key(Qt::Key_Return);
            EXPECT_FALSE(grid->EditMode());
        }
        EXPECT_EQ(cell(1, 3), "abc");
    }
}

// The wheel step of the platform's own dispatch (one row per notch): in row-select mode with
// KeepHorizScroll the columns stay scrolled as they were.
TEST(PlainGridWheelDispatch, KeepsTheColumnsScrolledInRowSelectMode)
{
    struct WheelGrid : TExtStringGridAux {
        using TExtStringGridAux::TExtStringGridAux;
        using TExtStringGridAux::doMouseWheel;
    };
    QWidget window;
    window.resize(640, 480);
    auto* grid = new WheelGrid(&window);
    grid->setGeometry(0, 0, 620, 460);
    grid->SetColCount(30);
    grid->SetRowCount(60);
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QCoreApplication::processEvents();

    grid->setOptions(grid->options() | platform::goRowSelect);
    grid->Navigation.KeepHorizScroll = true;
    grid->MoveToCell(1, 20);
    grid->setLeftCol(12);
    grid->doMouseWheel({}, -120, QPoint(50, 50));
    EXPECT_EQ(grid->row(), 21);
    EXPECT_EQ(grid->leftCol(), 12);
    grid->doMouseWheel({}, 120, QPoint(50, 50));
    EXPECT_EQ(grid->row(), 20);
    EXPECT_EQ(grid->leftCol(), 12);
}

// Disjunct cells are picked by clicks (Ctrl adds or drops one, Shift adds, a plain click picks one
// alone) and by keys (Space picks the current cell alone, Ctrl+Space adds or drops it); a cell the
// application refuses in OnSelectCell is never picked.
TEST_F(PlainGridTest, DisjunctCellsByClicksAndKeys)
{
    grid->MouseActions.SetDisjunctCellSelect(true);
    auto picked = [this]() {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                if (grid->SelectedCells(c, r))
                    out << QStringLiteral("%1,%2").arg(c).arg(r);
        return out;
    };
    click(2, 3);
    EXPECT_EQ(picked(), QStringList{"2,3"});
    click(1, 5, Qt::ControlModifier);
    EXPECT_EQ(picked(), (QStringList{"2,3", "1,5"}));
    click(2, 3, Qt::ControlModifier);
    EXPECT_EQ(picked(), QStringList{"1,5"});
    click(1, 2);
    EXPECT_EQ(picked(), QStringList{"1,2"});
    grid->onSelectCell = [](platform::TStringGrid*, int, int row, bool& can) { can = row != 7; };
    click(2, 7, Qt::ControlModifier);
    EXPECT_EQ(picked(), QStringList{"1,2"});
    grid->onSelectCell = nullptr;

    goTo(2, 4);
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(picked(), (QStringList{"1,2", "2,4"}));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(picked(), QStringList{"1,2"});
    key(Qt::Key_Space);
    EXPECT_EQ(picked(), QStringList{"2,4"});
}

// With disjunct columns the keys flag columns as they flag rows: an arrow picks the new column
// alone, Space adds or drops the current one.
TEST_F(PlainGridTest, DisjunctColumnsByKeys)
{
    grid->SetColCount(5);
    grid->MouseActions.SetDisjunctColSelect(true);
    goTo(1, 3);
    key(Qt::Key_Right);
    EXPECT_TRUE(grid->ColSelect(2));
    EXPECT_FALSE(grid->ColSelect(1));
    key(Qt::Key_Right);
    EXPECT_TRUE(grid->ColSelect(3));
    EXPECT_FALSE(grid->ColSelect(2));
    key(Qt::Key_Space);
    EXPECT_FALSE(grid->ColSelect(3));
    key(Qt::Key_Space);
    EXPECT_TRUE(grid->ColSelect(3));
}

// Right on a node row whose cell is merged opens the node, Left closes it.
TEST_F(PlainGridTest, RightAndLeftOnAMergedNodeRow)
{
    grid->AddNode(2, 4);
    grid->MergeCells(1, 2, 2, 1);
    goTo(1, 2);
    key(Qt::Key_Left);
    EXPECT_TRUE(grid->GetNodeState(2));
    EXPECT_EQ(grid->RowCount(), 9);
    key(Qt::Key_Right);
    EXPECT_FALSE(grid->GetNodeState(2));
    EXPECT_EQ(grid->RowCount(), 12);
}

// Beside a hidden column the keys step over a merged block as it shows, and a click on any of
// its cells lands on its base.
TEST_F(PlainGridTest, KeysStepOverAMergedBlockBesideAHiddenColumn)
{
    grid->SetColCount(7);
    grid->HideColumn(1);
    // Real columns 2..4 show as display columns 1..3.
    grid->MergeCells(2, 1, 3, 2);
    goTo(1, 1);
    key(Qt::Key_Right);
    EXPECT_EQ(grid->col(), 4);
    key(Qt::Key_Left);
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(1, 1));
    key(Qt::Key_Down);
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(1, 3));
    click(3, 2);
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(1, 1));
}

// A program's write into the cell being edited shows in the editor nobody typed in, also beside
// a hidden column, so that ending the edit keeps it.
TEST_F(PlainGridTest, AWriteIntoTheEditedCellBesideAHiddenColumnShowsInTheEditor)
{
    grid->SetColCount(5);
    grid->setOptions(grid->options() | platform::goEditing);
    grid->HideColumn(1);
    // Display column 2 is the real column 3.
    goTo(2, 3);
    key(Qt::Key_F2);
    ASSERT_NE(grid->inplaceEditor(), nullptr);
    grid->SetCells(3, 3, QStringLiteral("code"));
    settle();
    EXPECT_EQ(grid->inplaceEditor()->text(), "code");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(3, 3), "code");
}

// Beside a hidden column Enter opens the editor of a shown cell that may be edited, and of none
// that may not, whatever the store column of the same index allows.
TEST_F(PlainGridTest, EnterBesideAHiddenColumnAsksTheCellShown)
{
    grid->SetColCount(5);
    grid->setOptions(grid->options() | platform::goEditing);
    grid->HideColumn(1);
    // Display columns 1 and 2 are the real columns 2 and 3; real column 2 may not be edited.
    grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& can) { can = col != 2; };
    for (const auto& [shown, opens] : {std::pair{2, true}, std::pair{1, false}}) {
        SCOPED_TRACE(shown);
        goTo(shown, 3);
        key(Qt::Key_Return);
        EXPECT_EQ(grid->EditMode(), opens);
        if (grid->EditMode())
            key(Qt::Key_Escape);
    }
}

// A click on an expand button toggles it, tells OnExpandClick and gives the row the height of
// the new state.
TEST_F(PlainGridTest, TheExpandButtonSizesItsRow)
{
    grid->setOptions(grid->options() | platform::goEditing);
    const int collapsed = grid->rowHeights(3);
    grid->AddExpand(1, 3, 60);
    QStringList events;
    grid->OnExpandClick = [&](TExtStringGrid*, int col, int row, bool expanded) {
        events << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(expanded);
    };
    auto clickButton = [this]() {
        const platform::Rect b = grid->GetExpandRect(1, 3);
        const QPoint p((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    };
    clickButton();
    EXPECT_EQ(grid->rowHeights(3), 60);
    clickButton();
    EXPECT_EQ(grid->rowHeights(3), collapsed);
    EXPECT_EQ(events, (QStringList{"1,3 1", "1,3 0"}));
}

// Ctrl+A selects every data cell and reports a press and release in the last one.
TEST_F(PlainGridTest, CtrlASelectsAllWithItsPressAndRelease)
{
    grid->setOptions(grid->options() | platform::goRangeSelect);
    QStringList events;
    grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) {
        events << "down";
    };
    grid->onMouseUp = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) {
        events << "up";
    };
    goTo(1, 3);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(events, (QStringList{"down", "up"}));
    EXPECT_EQ(grid->Selection(), (platform::TGridRect{1, 1, 2, 11}));
    grid->onMouseDown = nullptr;
    grid->onMouseUp = nullptr;
}

// End (HomeEndKey heFirstLastRow) shows the footer rows below the last data row.
TEST_F(PlainGridTest, EndShowsTheFooterRows)
{
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating footer" : "fixed footer row");
        makeGrid();
        grid->SetRowCount(60);
        if (floating)
            grid->FloatingFooter.SetVisible(true);
        else
            grid->SetFixedFooters(1);
        grid->Navigation.HomeEndKey = heFirstLastRow;
        goTo(1, 3);
        key(Qt::Key_End);
        EXPECT_EQ(grid->row(), 58);
        EXPECT_EQ(grid->TopRow(), 60 - grid->visibleRowCount());
    }
}

// Keys that would go into a fixed footer row end on the last data row above it: a page down near
// the end, Ctrl+End, End to the last cell, End and Ctrl+End in row select mode; Down with the
// cursor looping goes round from the last data row.
TEST_F(PlainGridTest, KeysTowardsTheEndStopAboveTheFooterRow)
{
    const struct {
        const char* name;
        int rows;
        bool rowSelect;
        THomeEndAction homeEnd;
        TCursorAdvance advance;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int fromRow, toCol, toRow;
    } cases[] = {
        {"PgDn near the end", 60, false, heFirstLastColumn, caDefault, Qt::Key_PageDown, Qt::NoModifier, 55, 1, 58},
        {"Ctrl+End", 60, false, heFirstLastColumn, caDefault, Qt::Key_End, Qt::ControlModifier, 3, 2, 58},
        {"End to the last cell", 12, false, heFirstLastCell, caDefault, Qt::Key_End, Qt::NoModifier, 3, 2, 10},
        {"End in row select", 12, true, heFirstLastColumn, caDefault, Qt::Key_End, Qt::NoModifier, 3, 1, 10},
        {"Ctrl+End in row select", 12, true, heFirstLastColumn, caDefault, Qt::Key_End, Qt::ControlModifier, 3, 1, 10},
        {"Down looping", 12, false, heFirstLastColumn, caLoop, Qt::Key_Down, Qt::NoModifier, 10, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid();
        grid->SetRowCount(c.rows);
        grid->SetFixedFooters(1);
        if (c.rowSelect)
            grid->setOptions(grid->options() | platform::goRowSelect);
        grid->Navigation.HomeEndKey = c.homeEnd;
        grid->Navigation.CursorAdvance = c.advance;
        goTo(1, c.fromRow);
        key(c.key, c.modifiers);
        EXPECT_EQ(grid->col(), c.toCol);
        EXPECT_EQ(grid->row(), c.toRow);
        if (c.toRow == c.rows - 2) {
            EXPECT_EQ(grid->TopRow(), c.rows - grid->visibleRowCount()) << "the footer row shows below";
        }
    }
}

// Likewise a fixed right column: End, Ctrl+End and End to the last cell end on the last data
// column, and Right with the cursor looping goes round from it.
TEST_F(PlainGridTest, KeysTowardsTheEndStopLeftOfAFixedRightColumn)
{
    const struct {
        const char* name;
        THomeEndAction homeEnd;
        TCursorAdvance advance;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int toCol, toRow;
    } cases[] = {
        {"End", heFirstLastColumn, caDefault, Qt::Key_End, Qt::NoModifier, 3, 3},
        {"Ctrl+End", heFirstLastColumn, caDefault, Qt::Key_End, Qt::ControlModifier, 3, 11},
        {"End to the last cell", heFirstLastCell, caDefault, Qt::Key_End, Qt::NoModifier, 3, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid();
        grid->SetColCount(5);
        grid->SetFixedRightCols(1);
        grid->Navigation.HomeEndKey = c.homeEnd;
        grid->Navigation.CursorAdvance = c.advance;
        goTo(1, 3);
        key(c.key, c.modifiers);
        EXPECT_EQ(grid->col(), c.toCol);
        EXPECT_EQ(grid->row(), c.toRow);
    }
    makeGrid();
    grid->SetColCount(5);
    grid->SetFixedRightCols(1);
    grid->Navigation.CursorAdvance = caLoop;
    goTo(3, 3);
    key(Qt::Key_Right);
    EXPECT_EQ(grid->col(), 1) << "Right looping";
    EXPECT_EQ(grid->row(), 3);
}

// Delete on the last data row above a fixed footer row leaves the current cell on the data row
// above, not on the footer.
TEST_F(PlainGridTest, DeletingTheLastDataRowKeepsTheCurrentRowAboveTheFooter)
{
    makeGrid();
    grid->Navigation.AllowDeleteRow = true;
    grid->SetFixedFooters(1);
    goTo(1, 10);
    key(Qt::Key_Delete);
    ASSERT_EQ(grid->RowCount(), 11);
    EXPECT_EQ(grid->Cells(1, 10), QStringLiteral("r11")) << "the footer row";
    EXPECT_EQ(grid->row(), 9);
    EXPECT_EQ(grid->Cells(1, grid->row()), QStringLiteral("r9"));
}

// In row select mode too a fixed footer row never becomes current: not by Down from the last
// data row, nor by a click on it.
TEST_F(PlainGridTest, InRowSelectModeTheFooterRowIsNeverCurrent)
{
    makeGrid();
    grid->setOptions(grid->options() | platform::goRowSelect);
    grid->SetFixedFooters(1);
    goTo(1, 10);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 10);
    click(1, 11);
    EXPECT_EQ(grid->row(), 10);
    click(1, 4);
    EXPECT_EQ(grid->row(), 4) << "a data row is chosen as before";
}

// The stretch column follows a new size of the grid itself, not only of its window.
TEST_F(PlainGridTest, TheStretchColumnFollowsTheGridsOwnSize)
{
    grid->ColumnSize.SetStretch(true);
    grid->resize(560, 400);
    settle();
    const int before = grid->colWidths(2);
    grid->resize(700, 400);
    settle();
    EXPECT_EQ(grid->colWidths(2), before + 140);
}

// OnGetCellCursor chooses the cursor over a cell, starting from the grid's own.
TEST_F(PlainGridTest, TheApplicationChoosesTheCursorOverACell)
{
    QStringList asked;
    grid->OnGetCellCursor = [&](TExtStringGrid*, int row, int col, QCursor& cursor) {
        asked << QStringLiteral("%1,%2").arg(col).arg(row);
        if (row == 3)
            cursor = QCursor(Qt::CrossCursor);
    };
    // From another cell first: a move to the place the pointer already stands at (the last
    // test's) is no move, and the window system hands none over.
    QTest::mouseMove(grid->viewport(), cellPoint(2, 6));
    QTest::mouseMove(grid->viewport(), cellPoint(1, 3));
    (void)QTest::qWaitFor([&] { return asked.contains("1,3"); }, 5000); // the checks below say what never came
    settle();
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(asked.contains("1,3"));
    grid->OnGetCellCursor = nullptr;
}

// The Tab walk: with AdvanceInsert a row added at the end goes in above a fixed footer row or a
// floating footer; a walk that finds no cell below goes on round to the first row; walking down
// the columns, Tab at the last cell hands the focus to the next control (TabToNextAtEnd).
TEST_F(PlainGridTest, TabAtTheEndOfTheGrid)
{
    for (bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating footer" : "fixed footer row");
        makeGrid();
        grid->setOptions(grid->options() | platform::goTabs);
        grid->Navigation.AdvanceAutoEdit = false;
        grid->Navigation.SetAdvanceInsert(true);
        if (floating)
            grid->FloatingFooter.SetVisible(true);
        else
            grid->SetFixedFooters(1);
        goTo(2, 10);
        key(Qt::Key_Tab);
        ASSERT_EQ(grid->RowCount(), 13);
        EXPECT_EQ(grid->Cells(1, 12), QStringLiteral("r11"));
        EXPECT_EQ(grid->Cells(1, 11), QString());
        EXPECT_EQ(grid->row(), 11);
    }

    makeGrid();
    grid->setOptions(grid->options() | platform::goTabs);
    grid->Navigation.AdvanceAutoEdit = false;
    grid->OnIsFixedCell = [](TExtStringGrid*, int row, int, bool& fixed) { fixed = fixed || row >= 5; };
    goTo(2, 4);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 1);

    makeGrid();
    auto* next = new QLineEdit(window.get());
    next->setGeometry(0, 465, 100, 12);
    next->show();
    grid->setOptions(grid->options() | platform::goTabs);
    grid->Navigation.AdvanceAutoEdit = false;
    grid->Navigation.TabAdvanceDirection = adTopBottom;
    grid->Navigation.TabToNextAtEnd = true;
    goTo(2, 11);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

// In row-select mode Ctrl+Right on a node row does not scroll the columns.
TEST_F(PlainGridTest, CtrlRightOnANodeRowScrollsNothing)
{
    grid->SetColCount(30);
    grid->setOptions(grid->options() | platform::goRowSelect);
    grid->AddNode(2, 3);
    goTo(1, 2);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(grid->leftCol(), 1);
}

// A linked grid (SyncGrid) follows the current column and row that the keys give this one.
TEST_F(PlainGridTest, TheLinkedGridFollowsTheKeys)
{
    auto* other = new TExtStringGridAux(window.get());
    other->setGeometry(0, 300, 300, 150);
    other->SetColCount(3);
    other->SetRowCount(12);
    grid->SyncGrid.SetGrid(other);
    grid->SyncGrid.SelectionColumn = true;
    grid->SyncGrid.SelectionRow = true;
    goTo(1, 2);
    key(Qt::Key_Right);
    EXPECT_EQ(other->col(), 2);
    key(Qt::Key_Down);
    EXPECT_EQ(other->row(), 3);
    key(Qt::Key_Left);
    EXPECT_EQ(other->col(), 1);
    EXPECT_EQ(other->row(), 3);
}

// With RangeSelectAndEdit a typed character opens the current cell as a press on it would: the
// press reaches OnMouseDown once, and the character goes into the editor in place of the text.
TEST_F(PlainGridTest, TypingInARangeSelectGridPressesTheCell)
{
    grid->MouseActions.RangeSelectAndEdit = true;
    int presses = 0;
    grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) { ++presses; };
    goTo(1, 2);
    type("x");
    EXPECT_EQ(presses, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("x"));
    grid->onMouseDown = nullptr;
}

// KeepHorizScroll: dragging a range over the partly shown column on the right selects on and
// leaves the columns scrolled where the press found them.
TEST_F(PlainGridTest, ADragKeepsTheColumnsScrolled)
{
    grid->SetColCount(30);
    grid->setOptions(grid->options() | platform::goRangeSelect);
    grid->Navigation.KeepHorizScroll = true;
    grid->setLeftCol(3);
    settle();
    const int partly = grid->leftCol() + grid->visibleColCount();
    ASSERT_LT(partly, 30);
    const QPoint from = cellPoint(4, 2);
    const platform::Rect edge = grid->CellRect(partly, 2);
    const QPoint to(std::min(edge.left + 3, grid->viewport()->width() - 2), from.y());
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    settle();
    EXPECT_EQ(grid->leftCol(), 3);
    EXPECT_EQ(grid->Selection().Right, partly);
}

// Tab into a cell that a merged area from the row above covers goes on past the area instead of
// climbing to the area's first cell.
TEST_F(PlainGridTest, TabPassesACellCoveredFromTheRowAbove)
{
    struct Case {
        const char* name;
        QPoint from, to;
    };
    const Case cases[] = {
        {"a middle column", {1, 4}, {3, 4}},
        {"the last column", {2, 4}, {1, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        makeGrid();
        grid->SetColCount(4);
        grid->setOptions(grid->options() | platform::goTabs);
        grid->Navigation.AdvanceAutoEdit = false;
        // The column right of the start cell merged over rows 3 and 4.
        grid->MergeCells(k.from.x() + 1, 3, 1, 2);
        goTo(k.from.x(), k.from.y());
        key(Qt::Key_Tab);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), k.to);
    }
}

// A press on the selection's handle starts its drag and is reported to OnMouseDown, except in a
// grid that edits; the selection and the current cell stay.
TEST_F(PlainGridTest, APressOnTheSelectionHandleIsReported)
{
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing grid" : "grid without editing");
        makeGrid();
        grid->SetSelectionRectangle(true);
        grid->SetSelectionResizer(true);
        grid->setOptions(grid->options() | platform::goRangeSelect);
        if (editing)
            grid->setOptions(grid->options() | platform::goEditing);
        grid->SetSelection(TGridRect{1, 2, 2, 3});
        settle();
        int presses = 0;
        grid->onMouseDown = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) {
            ++presses;
        };
        const platform::Rect last = grid->CellRect(2, 3);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(last.right - 3, last.bottom - 3));
        settle();
        EXPECT_EQ(presses, editing ? 0 : 1);
        EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 2, 3}));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(last.right - 3, last.bottom - 3));
        settle();
        grid->onMouseDown = nullptr;
    }
}

// F2 reaches the grid's F2KeyDown step after its own handling.
struct F2Grid : TExtStringGridAux {
    using TExtStringGridAux::TExtStringGridAux;
    int f2 = 0;
    void F2KeyDown() override { ++f2; }
};

TEST_F(PlainGridTest, F2ReachesItsStep)
{
    auto* g = new F2Grid(window.get());
    g->setGeometry(0, 0, 300, 200);
    g->show();
    g->setFocus();
    settle();
    QTest::keyClick(g, Qt::Key_F2);
    settle();
    EXPECT_EQ(g->f2, 1);
}

// The fixed right columns are the last real columns. With the fixed right column itself hidden,
// the shown column left of it is a data column like any other: reached by Right, End and
// MoveToCell and edited. With a data column hidden, the fixed right column shown is still fixed.
TEST_F(PlainGridTest, AHiddenFixedRightColumnLeavesTheDataColumnsAsTheyAre)
{
    const struct {
        const char* name;
        int hide;     // real column
        int lastData; // display column
    } cases[] = {
        {"fixed right column hidden", 4, 3},
        {"data column hidden", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid();
        grid->setOptions(grid->options() | platform::goEditing);
        grid->SetColCount(5);
        grid->SetFixedRightCols(1);
        grid->HideColumn(c.hide);
        const int realLast = grid->RealColIndex(c.lastData);
        EXPECT_FALSE(grid->IsFixed(c.lastData, 3));
        EXPECT_TRUE(grid->IsEditable(realLast, 3));
        if (c.lastData + 1 < grid->ColCount()) {
            EXPECT_TRUE(grid->IsFixed(c.lastData + 1, 3)) << "the fixed right column shown";
        }

        goTo(1, 3);
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Right);
        EXPECT_EQ(grid->col(), c.lastData) << "Right";
        goTo(1, 3);
        key(Qt::Key_End);
        EXPECT_EQ(grid->col(), c.lastData) << "End";

        goTo(c.lastData, 5);
        EXPECT_EQ(grid->col(), c.lastData) << "MoveToCell";
        key(Qt::Key_F2);
        type(QStringLiteral("zz"));
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(realLast, 5), QStringLiteral("zz"));
        EXPECT_EQ(grid->Cells(4, 5), QString()) << "the fixed right column";
    }
}

// The header row of a grid whose data rows all went (hidden, filtered away, hidden with their
// node, removed) is the header again when data rows come back: sorts leave it in place and it
// takes no typing.
TEST_F(PlainGridTest, TheHeaderRowIsFixedAgainWhenDataRowsComeBack)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> takeAll;
        std::function<void(TExtStringGridAux&)> bringBack;
    } ways[] = {
        {"hidden", [](TExtStringGridAux& g) { g.HideRows(1, 11); }, [](TExtStringGridAux& g) { g.UnHideRowsAll(); }},
        {"filtered",
         [](TExtStringGridAux& g) {
             TFilterData* f = g.Filter.Add();
             f->Column = 1;
             f->Condition = QStringLiteral("none");
             g.ApplyFilter();
         },
         [](TExtStringGridAux& g) { g.RemoveAllFilters(); }},
        {"node contracted and its row hidden",
         [](TExtStringGridAux& g) {
             g.AddNode(1, 11);
             g.ContractNode(1);
             g.HideRow(1);
         },
         [](TExtStringGridAux& g) {
             g.UnHideRowsAll();
             g.ExpandNode(1);
         }},
        {"removed, then rows inserted", [](TExtStringGridAux& g) { g.RemoveRows(1, 11); },
         [](TExtStringGridAux& g) { g.InsertRows(1, 3); }},
        {"removed, then a row added", [](TExtStringGridAux& g) { g.RemoveRows(1, 11); },
         [](TExtStringGridAux& g) { g.AddRow(); }},
    };
    for (bool editing : {false, true}) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(editing ? "editing, " : "") + w.name);
            makeGrid();
            if (editing)
                grid->setOptions(grid->options() | platform::goEditing);
            w.takeAll(*grid);
            settle();
            ASSERT_EQ(grid->RowCount(), 1);
            w.bringBack(*grid);
            settle();
            ASSERT_GT(grid->RowCount(), 1);
            EXPECT_EQ(grid->FixedRows(), 1);
            bool fixed = false;
            grid->IsFixedCell(1, 0, fixed);
            EXPECT_TRUE(fixed);
            // Data that sorts before the header's text leaves the header on top.
            for (int r = 1; r < grid->RowCount(); ++r)
                grid->SetCells(1, r, QStringLiteral("a%1").arg(r));
            grid->SortSettings.Direction = sdAscending;
            grid->SortByColumn(1);
            EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("r0"));
            if (editing) {
                // The user cannot reach the header to type into it.
                goTo(1, 0);
                type("x");
                key(Qt::Key_Return);
                EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("r0"));
            }
        }
    }
}

} // namespace
} // namespace gridtest
