// The cursor walk out of an editor (Navigation.CursorWalkEditor): Right at the end of the text
// leaves a merged block past what it shows and lands on the next shown cell, also when that cell
// or the one after it holds a check box, and never on a fixed right column.
#include "GridKeyDriver.h"

#include "controls/grid/column/ColumnGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class EditorCursorWalkTest : public ::testing::Test, protected GridKeyDriver {
protected:
    void makeGrid()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 400);
        grid = new TExtColumnGrid(window.get());
        grid->setGeometry(0, 0, 880, 380);
        grid->SetColCount(8);
        grid->SetRowCount(6);
        for (int c = 0; c < 8; ++c)
            grid->Columns().Items(c)->SetWidth(80);
        grid->Navigation.CursorWalkEditor = true;
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(EditorCursorWalkTest, RightAtTheEndLeavesABlockWithAHiddenColumnForTheNextShownCell)
{
    // Real columns 2-4 merged on row 2, column 3 hidden: the block shows as display columns 2
    // and 3; display column 4 is real column 5, display column 5 real column 6.
    struct Case {
        TEditorType kind;
        int checkBoxAt; // real column of a check box on row 2, or -1
    };
    const Case cases[] = {{edComboEdit, 6}, {edComboEdit, 5}, {edComboEdit, -1},
                          {edEditBtn, 6},   {edEditBtn, 5},   {edEditBtn, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", check box in real column " << c.checkBoxAt);
        makeGrid();
        grid->Columns().Items(2)->SetEditor(c.kind);
        grid->MergeCells(2, 2, 3, 1);
        grid->HideColumn(3);
        if (c.checkBoxAt >= 0)
            grid->AddCheckBox(c.checkBoxAt, 2, false, false);
        grid->SetCells(2, 2, QStringLiteral("ab"));
        goTo(2, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_End);
        key(Qt::Key_Right);
        EXPECT_EQ(grid->col(), 4);
        EXPECT_EQ(grid->row(), 2);
        EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("ab"));
    }
}

TEST_F(EditorCursorWalkTest, RightAtTheEndOfTheLastBlockWalksOnAsFromTheLastCell)
{
    for (const TEditorType kind : {edComboEdit, edEditBtn}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        makeGrid();
        grid->SetFixedRightCols(1);
        // Real columns 5-6 merged: the last data cells of row 2; the check box is in the fixed
        // right column.
        grid->Columns().Items(5)->SetEditor(kind);
        grid->MergeCells(5, 2, 2, 1);
        grid->AddCheckBox(7, 2, false, false);
        grid->SetCells(5, 2, QStringLiteral("ab"));
        goTo(5, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_End);
        key(Qt::Key_Right);
        // As from the last data cell: on to the next row, never into the fixed right column.
        EXPECT_EQ(grid->col(), grid->FixedCols());
        EXPECT_EQ(grid->row(), 3);
        EXPECT_EQ(grid->Cells(5, 2), QStringLiteral("ab"));
    }
}

} // namespace
} // namespace gridtest
