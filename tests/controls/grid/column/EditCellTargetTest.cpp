// EditCell (through GotoCell) reaches the cell it is given, whatever cell was current before: a
// current cell in a fixed right column, which no other row may take, makes the row move after
// the column, so the editor opens on the cell asked for and what is typed lands there.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/column/ColumnGrid.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gridtest {
namespace {

using namespace controls::grid;

// A string or column grid of cols x 7 editable cells labelled "c<col>r<row>", in the window.
TExtStringGridAux* LabelledGrid(QWidget& window, bool columnGrid, int cols)
{
    window.resize(640, 400);
    TExtStringGridAux* grid = columnGrid ? new TExtColumnGrid(&window) : new TExtStringGridAux(&window);
    grid->setGeometry(0, 0, 620, 380);
    if (auto* cg = dynamic_cast<TExtColumnGrid*>(grid))
        cg->SetColCount(cols);
    else
        grid->SetColCount(cols);
    grid->SetRowCount(7);
    grid->setOptions(grid->options() | platform::goEditing);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < 7; ++r)
            grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    return grid;
}

TEST(EditCellTarget, TheEditorOpensOnTheCellAskedForAlsoFromAFixedRightColumn)
{
    struct Case {
        const char* name;
        int fromRow; // the user stands there, in the last column, when the frame is set
        bool footer;
    };
    const Case cases[] = {
        {"fixed right column", 3, false},
        {"fixed right column in the footer row", 6, true},
    };
    for (const Case& k : cases)
        for (const bool columnGrid : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (columnGrid ? ", column grid" : ", string grid"));
            QWidget window;
            TExtStringGridAux* grid = LabelledGrid(window, columnGrid, 4);
            window.show();
            QApplication::setActiveWindow(&window);
            GridKeyDriverOf<TExtStringGridAux> keys{grid};
            // The program makes the last column a fixed right column (and the last row a footer
            // row) while the user stands there; a row above is hidden, so that real and display
            // rows differ.
            keys.goTo(3, k.fromRow);
            grid->SetFixedRightCols(1);
            if (k.footer)
                grid->SetFixedFooters(1);
            grid->HideRow(1);
            ASSERT_EQ(grid->Col(), 3);
            const int from = grid->RealRow();

            grid->EditCell(1, 5); // real row 5, shown as row 4
            keys.settle();
            EXPECT_EQ(grid->Col(), 1);
            EXPECT_EQ(grid->Row(), 4);
            ASSERT_TRUE(grid->EditMode());
            keys.type(QStringLiteral("x"));
            keys.key(Qt::Key_Return);
            EXPECT_EQ(grid->AllCells(1, 5), QStringLiteral("x"));
            EXPECT_EQ(grid->AllCells(1, from), QStringLiteral("c1r%1").arg(from)) << "the row the user stood on";
        }
}

// A selection the program parked outside the cells (HideSelection) leaves no current column for
// the row to move along: the editor still opens on the cell asked for. In a grid with nodes and
// no fixed column, column 0 (the node glyphs') never takes the current cell, and the row's move
// from there raised an index error out of EditCell.
TEST(EditCellTarget, TheEditorOpensFromASelectionParkedOutsideTheCells)
{
    for (const bool nodes : {false, true})
        for (const bool columnGrid : {false, true}) {
            SCOPED_TRACE(std::string(nodes ? "with nodes" : "without nodes") + (columnGrid ? ", column grid" : ", string grid"));
            QWidget window;
            TExtStringGridAux* grid = LabelledGrid(window, columnGrid, 4);
            grid->SetFixedCols(0);
            if (nodes)
                grid->AddNode(1, 2);
            window.show();
            QApplication::setActiveWindow(&window);
            GridKeyDriverOf<TExtStringGridAux> keys{grid};
            grid->HideSelection();

            EXPECT_NO_THROW(grid->EditCell(2, 4));
            keys.settle();
            EXPECT_EQ(grid->Col(), 2);
            EXPECT_EQ(grid->Row(), 4);
            ASSERT_TRUE(grid->EditMode());
            keys.type(QStringLiteral("x"));
            keys.key(Qt::Key_Return);
            EXPECT_EQ(grid->AllCells(2, 4), QStringLiteral("x"));
        }
}

// The program asks for a cell of a hidden row below the last shown one (a real row, as EditCell
// takes it): there is no shown cell to go to, so the current cell stays, no editor opens and no
// index error escapes; keys then act where the user stands. A hidden row above a shown one goes
// to the shown row after it, as before.
TEST(EditCellTarget, AHiddenRowBelowTheLastShownOneOpensNoEditor)
{
    for (const bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        QWidget window;
        TExtStringGridAux* grid = LabelledGrid(window, columnGrid, 5);
        window.show();
        QApplication::setActiveWindow(&window);
        GridKeyDriverOf<TExtStringGridAux> keys{grid};
        keys.goTo(2, 2);
        grid->SetFixedRightCols(1);
        grid->HideColumn(1);
        grid->HideRow(6);
        grid->HideRow(5);
        grid->HideRow(3);

        EXPECT_NO_THROW(grid->EditCell(2, 6));
        keys.settle();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Col(), 2);
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_NO_THROW(grid->GotoCell(1, 5));
        EXPECT_EQ(grid->Row(), 2);
        keys.type(QStringLiteral("x"));
        keys.key(Qt::Key_Return);
        EXPECT_EQ(grid->AllCells(3, 2), QStringLiteral("x")) << "typed where the user stands";
        EXPECT_EQ(grid->AllCells(3, 6), QStringLiteral("c3r6")) << "the hidden row keeps its text";
        EXPECT_EQ(grid->AllCells(3, 5), QStringLiteral("c3r5"));

        grid->EditCell(2, 3); // hidden, above shown row 3 (real row 4)
        keys.settle();
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_TRUE(grid->EditMode());
    }
}

} // namespace
} // namespace gridtest
