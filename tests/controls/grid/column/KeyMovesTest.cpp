// The navigation settings of a plain string grid as the user meets them with the keys: moving
// rows with Ctrl+Up and Ctrl+Down, the cursor going round at the edges past merged blocks,
// keys that only scroll, rows that may not be entered, the keypad's decimal key, the
// row-select mode's Left and Right, Enter's advance, the program's F2 (ShowCellEdit) and the
// node column of a grid without fixed columns; a cell without an editor.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "platform/core/FormatSettings.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class KeyMovesTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    void SetUp() override { makeGrid(3, 12); }
    void TearDown() override { platform::ResetFormatSettings(); }

    // A fresh grid of `cols` columns and `rows` rows ("r<row>" in column 1) in place of the last.
    void makeGrid(int cols, int rows)
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    // Column 1 of every row.
    QStringList column1() const
    {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out;
    }

    std::unique_ptr<QWidget> window;
};

QStringList rowsNamed(std::initializer_list<int> rows)
{
    QStringList out;
    for (int r : rows)
        out << QStringLiteral("r%1").arg(r);
    return out;
}

// Ctrl+Down and Ctrl+Up move the current row one row and the current cell goes with it; a row
// never changes places with a footer row below the data rows.
TEST_F(KeyMovesTest, CtrlUpAndDownMoveTheRow)
{
    const struct {
        const char* name;
        int footers; // 0, 1 fixed footer row, or -1 for a floating footer
        int from;
        Qt::Key key;
        QStringList expected;
        int toRow;
    } cases[] = {
        {"down", 0, 3, Qt::Key_Down, rowsNamed({0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11}), 4},
        {"up", 0, 3, Qt::Key_Up, rowsNamed({0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11}), 2},
        {"up at the first data row", 0, 1, Qt::Key_Up, rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 1},
        {"down above a fixed footer row", 1, 10, Qt::Key_Down, rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 10},
        {"down above a floating footer", -1, 10, Qt::Key_Down, rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 10},
        {"down to the last data row", 1, 9, Qt::Key_Down, rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11}), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, 12);
        grid->Navigation.CursorMoveRows = true;
        if (c.footers > 0)
            grid->SetFixedFooters(c.footers);
        else if (c.footers < 0)
            grid->FloatingFooter.SetVisible(true);
        goTo(1, c.from);
        key(c.key, Qt::ControlModifier);
        EXPECT_EQ(column1(), c.expected);
        EXPECT_EQ(grid->row(), c.toRow);
    }
}

// Ctrl+Down moves the rows selected down to the last shown row of a grid whose footer row is
// hidden: they land before the footer row, which stays last, hidden and the footer row.
TEST_F(KeyMovesTest, CtrlDownMovesRowsBeforeAHiddenFooterRow)
{
    for (const int selected : {1, 2}) {
        SCOPED_TRACE(testing::Message() << selected << " rows selected");
        makeGrid(3, 12);
        grid->setOptions(grid->options() | platform::goRangeSelect);
        grid->Navigation.CursorMoveRows = true;
        grid->SetFixedFooters(1);
        grid->HideRow(11);
        const int top = 10 - selected;
        goTo(1, top);
        for (int i = 1; i < selected; ++i)
            key(Qt::Key_Down, Qt::ShiftModifier);
        key(Qt::Key_Down, Qt::ControlModifier);
        QStringList all;
        for (int r = 0; r < grid->TotalRowCount(); ++r)
            all << grid->AllCells(1, r);
        EXPECT_EQ(all, selected == 1 ? rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11})
                                     : rowsNamed({0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9, 11}));
        EXPECT_TRUE(grid->IsHiddenRow(11));
        EXPECT_EQ(grid->FixedFooters(), 1);
        EXPECT_EQ(grid->FirstFooterRow(), grid->RowCount());
    }
}

// With the cursor going round, Right from a block that reaches the last data column and Down
// from one that reaches the last data row go round as from that column or row.
TEST_F(KeyMovesTest, TheCursorGoesRoundFromABlockAtTheEdge)
{
    const struct {
        const char* name;
        TCursorAdvance advance;
        QPoint block, span, from;
        Qt::Key key;
        QPoint to;
    } cases[] = {
        {"Right looping", caLoop, {2, 3}, {2, 1}, {2, 3}, Qt::Key_Right, {1, 3}},
        {"Right snaking", caSnake, {2, 3}, {2, 1}, {2, 3}, Qt::Key_Right, {1, 4}},
        {"Down looping", caLoop, {1, 10}, {1, 2}, {1, 10}, Qt::Key_Down, {1, 1}},
        {"Down snaking", caSnake, {1, 10}, {1, 2}, {1, 10}, Qt::Key_Down, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(4, 12);
        grid->Navigation.CursorAdvance = c.advance;
        grid->MergeCells(c.block.x(), c.block.y(), c.span.x(), c.span.y());
        goTo(c.from.x(), c.from.y());
        key(c.key);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), c.to);
    }
}

// With MoveScrollOnly the vertical keys scroll the rows and leave the current cell; the top row
// stays within the rows there are.
TEST_F(KeyMovesTest, ScrollOnlyKeysLeaveTheCurrentCell)
{
    const struct {
        const char* name;
        int rows;
        Qt::Key key;
        int top0, top;
    } cases[] = {
        {"End", 60, Qt::Key_End, 1, -1},
        {"Home", 60, Qt::Key_Home, 20, 1},
        {"Down", 60, Qt::Key_Down, 1, 2},
        {"Up at the top", 60, Qt::Key_Up, 1, 1},
        {"End in a short grid", 5, Qt::Key_End, 1, 1},
        {"PgDn in a short grid", 5, Qt::Key_PageDown, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, c.rows);
        grid->Navigation.MoveScrollOnly = true;
        goTo(1, 2);
        grid->setTopRow(c.top0);
        key(c.key);
        EXPECT_EQ(grid->row(), 2);
        EXPECT_EQ(grid->col(), 1);
        EXPECT_EQ(grid->TopRow(), c.top < 0 ? c.rows - grid->visibleRowCount() : c.top);
        EXPECT_GE(grid->TopRow(), grid->FixedRows());
    }
}

// Up and Down step over rows that may not be entered; with none to go to the current row stays.
TEST_F(KeyMovesTest, UpAndDownStepOverDisabledRows)
{
    const struct {
        const char* name;
        std::vector<int> disabled;
        int footers;
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {"down over one", {4}, 0, 3, Qt::Key_Down, 5},
        {"down over two", {4, 5}, 0, 3, Qt::Key_Down, 6},
        {"up over one", {4}, 0, 5, Qt::Key_Up, 3},
        {"up with none above", {1, 2}, 0, 3, Qt::Key_Up, 3},
        {"down with none below but a footer row", {10}, 1, 9, Qt::Key_Down, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, 12);
        if (c.footers)
            grid->SetFixedFooters(c.footers);
        for (int r : c.disabled)
            grid->SetRowEnabled(r, false);
        goTo(1, c.from);
        key(c.key);
        EXPECT_EQ(grid->row(), c.to);
    }
}

// The keypad's decimal key types the decimal separator of the number formats when the grid asks
// for it; the main keyboard's full stop stays a full stop.
TEST_F(KeyMovesTest, TheKeypadDecimalKeyTypesTheDecimalSeparator)
{
    const struct {
        const char* name;
        bool excelStyle;
        Qt::KeyboardModifiers modifiers;
        QString typed;
    } cases[] = {
        {"keypad", true, Qt::KeypadModifier, QStringLiteral(",")},
        {"main keyboard", true, Qt::NoModifier, QStringLiteral(".")},
        {"keypad, setting off", false, Qt::KeypadModifier, QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TFormatSettings fs = platform::DefaultFormatSettings();
        fs.DecimalSeparator = u',';
        fs.ThousandSeparator = u' ';
        platform::SetFormatSettings(fs);
        makeGrid(3, 12);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->ExcelStyleDecimalSeparator = c.excelStyle;
        goTo(2, 3);
        QTest::keyClick(focused() ? focused() : grid, Qt::Key_Period, c.modifiers);
        settle();
        ASSERT_TRUE(grid->editorMode());
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(2, 3), c.typed);
    }
}

// In row-select mode, with LeftRightRowSelect off, plain Left and Right scroll the columns and
// the row stays; with it on Ctrl+Left and Ctrl+Right scroll.
TEST_F(KeyMovesTest, LeftAndRightScrollTheColumnsInRowSelectMode)
{
    const struct {
        const char* name;
        bool leftRight;
        Qt::KeyboardModifiers modifiers;
        int leftCol;
    } cases[] = {
        {"Right, setting off", false, Qt::NoModifier, 2},
        {"Ctrl+Right, setting on", true, Qt::ControlModifier, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(30, 12);
        grid->setOptions(grid->options() | platform::goRowSelect);
        grid->Navigation.LeftRightRowSelect = c.leftRight;
        goTo(1, 3);
        key(Qt::Key_Right, c.modifiers);
        EXPECT_EQ(grid->leftCol(), c.leftCol);
        EXPECT_EQ(grid->row(), 3);
        key(Qt::Key_Left, c.modifiers);
        EXPECT_EQ(grid->leftCol(), 1);
        EXPECT_EQ(grid->row(), 3);
    }
}

// Enter with AdvanceOnEnter: OnAutoAdvance sends the advance elsewhere or keeps the current
// cell; a cell that may not be edited is passed over, or taken with AdvanceSkipReadOnlyCells off.
TEST_F(KeyMovesTest, EnterAdvancesWhereTheProgramSays)
{
    const struct {
        const char* name;
        bool redirect, refuse, skipReadOnly;
        QPoint to;
    } cases[] = {
        {"plain", false, false, true, {3, 3}},
        {"read-only taken", false, false, false, {2, 3}},
        {"redirected", true, false, true, {1, 6}},
        {"refused", false, true, true, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(4, 12);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->Navigation.AdvanceOnEnter = true;
        grid->Navigation.AdvanceSkipReadOnlyCells = c.skipReadOnly;
        grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& can) { can = can && col != 2; };
        QStringList advances;
        grid->OnAutoAdvance = [&](TExtStringGridEdit*, int oldRow, int oldCol, int& newRow, int& newCol, bool& allow) {
            advances << QStringLiteral("%1,%2 -> %3,%4").arg(oldCol).arg(oldRow).arg(newCol).arg(newRow);
            if (c.redirect) {
                newRow = 6;
                newCol = 1;
            }
            if (c.refuse)
                allow = false;
        };
        goTo(1, 3);
        type("x");
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("x"));
        EXPECT_EQ(QPoint(grid->col(), grid->row()), c.to);
        if (c.skipReadOnly) {
            EXPECT_EQ(advances, QStringList{QStringLiteral("1,3 -> 3,3")});
        }
    }
}

// The program's ShowCellEdit does what F2 does: it opens the editor of a grid that edits on
// range selection, and on a cell that may not be edited it opens nothing and reports the key.
TEST_F(KeyMovesTest, ShowCellEditIsF2)
{
    const struct {
        const char* name;
        bool editing, rangeSelectAndEdit, readOnly;
        bool editor;
    } cases[] = {
        {"editing grid", true, false, false, true},
        {"edits on range selection", false, true, false, true},
        {"read-only cell", true, false, true, false},
    };
    for (const auto& c : cases) {
        for (bool program : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.name, program ? "ShowCellEdit" : "F2").toStdString());
            makeGrid(3, 12);
            if (c.editing)
                grid->setOptions(grid->options() | platform::goEditing);
            grid->MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
            if (c.readOnly)
                grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& can) { can = can && col != 2; };
            QList<quint16> keys;
            grid->onKeyDown = [&](platform::TStringGrid*, quint16& k, platform::TShiftState) { keys << k; };
            goTo(2, 3);
            if (program)
                grid->ShowCellEdit();
            else
                key(Qt::Key_F2);
            settle();
            EXPECT_EQ(grid->NormalEdit() && grid->NormalEdit()->isVisible(), c.editor);
            if (!c.editor) {
                EXPECT_EQ(keys, QList<quint16>{platform::VK_F2});
            }
        }
    }
}

// In a grid with nodes and no fixed columns, column 0 holds the node buttons: Home, Ctrl+Home and
// the Tab walk go to column 1, the first column the keys reach.
TEST_F(KeyMovesTest, KeysPassTheNodeColumn)
{
    const struct {
        const char* name;
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint from, to;
    } cases[] = {
        {"Home", false, Qt::Key_Home, Qt::NoModifier, {2, 3}, {1, 3}},
        {"Ctrl+Home", false, Qt::Key_Home, Qt::ControlModifier, {2, 3}, {1, 1}},
        {"Tab at the end of a row", false, Qt::Key_Tab, Qt::NoModifier, {2, 3}, {1, 4}},
        {"Shift+Tab at the start of a row", false, Qt::Key_Tab, Qt::ShiftModifier, {1, 3}, {2, 2}},
        {"Home editing", true, Qt::Key_Home, Qt::NoModifier, {2, 3}, {1, 3}},
        {"Tab at the end of a row editing", true, Qt::Key_Tab, Qt::NoModifier, {2, 3}, {1, 4}},
        {"Shift+Tab at the first cell", false, Qt::Key_Tab, Qt::ShiftModifier, {1, 1}, {2, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, 12);
        grid->SetFixedCols(0);
        grid->setOptions(grid->options() | platform::goTabs | (c.editing ? platform::goEditing : platform::TGridOptions()));
        grid->Navigation.AdvanceAutoEdit = false;
        grid->AddNode(5, 2);
        goTo(c.from.x(), c.from.y());
        key(c.key, c.mods);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), c.to);
    }
}

// A cell whose editor kind the program answers as edNone is not edited: F2, typing, a click and a
// double click open nothing, in a grid that edits, edits on range selection or edits directly,
// and the cell keeps its text.
TEST_F(KeyMovesTest, ACellWithoutEditorOpensNothing)
{
    enum How { F2, Type, Click, DoubleClick };
    const struct {
        const char* name;
        bool editing, rangeSelect, directEdit;
        How how;
    } cases[] = {
        {"F2", true, false, false, F2},
        {"typing", true, false, false, Type},
        {"click", true, false, false, Click},
        {"double click", true, false, false, DoubleClick},
        {"typing, range select", false, true, false, Type},
        {"F2, range select", false, true, false, F2},
        {"click, direct edit", true, false, true, Click},
        {"typing, direct edit", true, false, true, Type},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, 12);
        if (c.editing)
            grid->setOptions(grid->options() | platform::goEditing);
        grid->MouseActions.RangeSelectAndEdit = c.rangeSelect;
        grid->MouseActions.DirectEdit = c.directEdit;
        grid->SetCells(2, 3, "keep");
        grid->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& e) {
            if (col == 2)
                e = edNone;
        };
        goTo(1, 3);
        const platform::Rect r = grid->CellRect(2, 3);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        switch (c.how) {
        case F2: goTo(2, 3); key(Qt::Key_F2); break;
        case Type: goTo(2, 3); type("x"); break;
        case Click: QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at); settle(); break;
        case DoubleClick: QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at); settle(); break;
        }
        EXPECT_FALSE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
        EXPECT_FALSE(grid->EditMode());
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        EXPECT_EQ(grid->Cells(2, 3), "keep");
    }
}

// Shift+Delete with the clipboard keys on cuts the selection and nothing more: the row stays,
// also where Delete deletes rows. Without the clipboard keys it deletes the row as Delete does.
TEST_F(KeyMovesTest, ShiftDeleteCutsWithoutDeletingTheRow)
{
    const struct {
        const char* name;
        bool clipboardKeys;
        int rows;
        QString cell, clipboard;
    } cases[] = {
        {"clipboard keys", true, 12, QStringLiteral("r3"), QStringLiteral("r3")},
        {"no clipboard keys", false, 11, QStringLiteral("r4"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeGrid(3, 12);
        QGuiApplication::clipboard()->clear();
        grid->Navigation.AllowDeleteRow = true;
        grid->Navigation.AllowClipboardShortCuts = c.clipboardKeys;
        goTo(1, 3);
        key(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(grid->RowCount(), c.rows);
        EXPECT_EQ(grid->Cells(1, 3), c.cell);
        EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), c.clipboard);
    }
}

} // namespace
} // namespace gridtest
