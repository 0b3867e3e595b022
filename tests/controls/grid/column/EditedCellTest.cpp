// The cell an edit writes, checks and records is the cell under the editor, however the current
// cell got there: a move by the program on a grid that has the focus, a click or a key.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

// A shown, focused 5 x 6 grid that edits, each cell holding its own name ("c2r3").
class EditedCellTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    void makeGrid(bool columnGrid)
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = columnGrid ? new TExtColumnGrid(window.get()) : new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        grid->setOptions(grid->options() | platform::goEditing);
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                grid->SetCells(c, r, name(c, r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        settle();
    }

    static QString name(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

    // Every cell other than (col, row) that no longer holds its name.
    QStringList changedBesides(int col, int row) const
    {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                if ((c != col || r != row) && grid->Cells(c, r) != name(c, r))
                    out << QStringLiteral("%1=%2").arg(name(c, r), grid->Cells(c, r));
        return out;
    }

    void click(int col, int row)
    {
        const platform::Rect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        settle();
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(EditedCellTest, TypingAfterAnyMoveWritesChecksAndRecordsTheCellUnderTheEditor)
{
    struct Move {
        const char* name;
        std::function<void()> go;
    };
    const Move moves[] = {
        {"MoveToCell", [this] { grid->MoveToCell(3, 4); }},
        {"FocusCell", [this] { grid->FocusCell(3, 4); }},
        {"SetRow and SetCol",
         [this] {
             grid->SetRow(4);
             grid->SetCol(3);
         }},
        {"a click", [this] { click(3, 4); }},
        {"keys",
         [this] {
             for (int i = 0; i < 3; ++i)
                 key(Qt::Key_Down);
             for (int i = 0; i < 2; ++i)
                 key(Qt::Key_Right);
         }},
    };
    for (bool columnGrid : {false, true}) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + move.name);
            makeGrid(columnGrid);
            ASSERT_EQ(grid->col(), 1);
            ASSERT_EQ(grid->row(), 1);
            TExtGridUndoRedo undo;
            grid->SetUndoRedo(&undo);
            QStringList validated;
            grid->OnCellValidate = [&](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
                validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
            };
            move.go();
            ASSERT_EQ(grid->col(), 3);
            ASSERT_EQ(grid->row(), 4);
            type("ed");
            key(Qt::Key_Return);
            EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("ed"));
            EXPECT_EQ(changedBesides(3, 4), QStringList());
            EXPECT_EQ(validated, QStringList{QStringLiteral("3,4 ed")});
            ASSERT_EQ(undo.Count(), 1);
            EXPECT_EQ(undo.Items(0).Col, 3);
            EXPECT_EQ(undo.Items(0).Row, 4);
            EXPECT_EQ(undo.Items(0).OrigValue, name(3, 4));
            EXPECT_EQ(undo.Items(0).Value, QStringLiteral("ed"));
            // Undo gives the cell its text back; redo writes the edit where it was made.
            undo.Undo();
            EXPECT_EQ(grid->Cells(3, 4), name(3, 4));
            undo.Redo();
            EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("ed"));
            EXPECT_EQ(changedBesides(3, 4), QStringList());
            grid->SetUndoRedo(nullptr);
            grid->OnCellValidate = nullptr;
        }
    }
}

// With ShowEditProcess the cell follows the typing in every editor that reports its text as it
// goes; behind a hidden column the text goes to the cell under the editor, never to the shown
// column of the same index, and Escape gives the cell its own text back.
TEST_F(EditedCellTest, LiveTextBehindAHiddenColumnFillsTheEditedCellOnly)
{
    const TEditorType kinds[] = {edSpinEdit, edEditBtn, edDetailDropDown};
    for (const TEditorType kind : kinds) {
        SCOPED_TRACE(int(kind));
        makeGrid(true);
        auto* columns = static_cast<TExtColumnGrid*>(grid);
        columns->Columns().Items(3)->SetEditor(kind);
        grid->ShowEditProcess = true;
        grid->SetCells(3, 2, QStringLiteral("5"));
        grid->HideColumn(1);
        goTo(2, 2); // real column 3
        for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            type("78");
            const QString typed = grid->Cells(3, 2);
            EXPECT_TRUE(typed.endsWith(QStringLiteral("78"))) << typed.toStdString();
            EXPECT_EQ(changedBesides(3, 2), QStringList());
            key(end);
            EXPECT_EQ(grid->Cells(3, 2), end == Qt::Key_Escape ? QStringLiteral("5") : typed);
            EXPECT_EQ(changedBesides(3, 2), QStringList());
        }
        grid->UnHideColumn(1);
    }
}

// The editor's text goes to the current cell's base cell; right of a hidden column that is the
// base cell shown, not the store column of the same index.
TEST_F(EditedCellTest, TheCurrentCellTextRightOfAHiddenColumnGoesToTheBaseCellShown)
{
    makeGrid(false);
    grid->MergeCells(3, 2, 1, 2); // real column 3, rows 2 and 3
    grid->HideColumn(1);
    for (const int row : {2, 3}) {
        SCOPED_TRACE(row);
        grid->SetRow(row);
        grid->SetCol(2);
        grid->SetCurrentCellText(QStringLiteral("x%1").arg(row));
        EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("x%1").arg(row));
        for (const int c : {2, 4})
            for (const int r : {2, 3})
                EXPECT_EQ(grid->Cells(c, r), name(c, r));
    }
}

} // namespace
} // namespace gridtest
