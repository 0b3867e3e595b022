// goEditing in a string grid: the grid takes it out of the options while the current cell may not
// be edited and puts it back on the next cell that may be; a program that takes editing away
// meanwhile keeps it away.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/io/Clipboard.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class EditingOptionTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        grid->setOptions(grid->options() | platform::goEditing);
        // Column 3 may not be edited.
        grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& can) { can = can && col != 3; };
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        settle();
    }

    bool editing() const { return grid->options().testFlag(platform::goEditing); }

    std::unique_ptr<QWidget> window;
};

TEST_F(EditingOptionTest, EditingTakenAwayByTheProgramStaysAwayWhereverTheCurrentCellGoes)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> takeAway;
    } ways[] = {
        {"options", [](TExtStringGridAux& g) { g.setOptions(g.options() & ~platform::TGridOptions(platform::goEditing)); }},
        {"DisableEditing", [](TExtStringGridAux& g) { g.DisableEditing(); }},
    };
    // The grid's own hold: back on an editable cell, editing is on again.
    goTo(3, 2);
    EXPECT_FALSE(editing());
    goTo(1, 2);
    EXPECT_TRUE(editing());
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        grid->SetCells(1, 2, QStringLiteral("c1r2"));
        grid->setOptions(grid->options() | platform::goEditing);
        goTo(3, 2);
        ASSERT_FALSE(editing());
        w.takeAway(*grid);
        goTo(1, 2);
        EXPECT_FALSE(editing());
        key(Qt::Key_F2);
        type("x");
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("c1r2"));
        goTo(2, 3);
        EXPECT_FALSE(editing());
    }
}

TEST_F(EditingOptionTest, EditingHeldBackComesBackWhereverTheCurrentCellLandsOnAnEditableCell)
{
    // The current cell, held on column 3 (which may not be edited), reaches an editable cell by
    // no move of the user's: the grid takes editing back, and a paste there writes the cell.
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> land;
        int col, row; // the cell then current, shown
        int realCol;
    } ways[] = {
        {"its column removed", [](TExtStringGridAux& g) { g.RemoveCols(3, 1); }, 3, 2, 3},
        {"its column hidden", [](TExtStringGridAux& g) { g.HideColumn(3); }, 3, 2, 4},
        {"the columns cut before it", [](TExtStringGridAux& g) { g.SetColCount(3); }, 2, 2, 2},
        {"a selection set by the program", [](TExtStringGridAux& g) { g.SetSelection(TGridRect{1, 4, 1, 4}); }, 1, 4, 1},
        {"the cell focused by the program", [](TExtStringGridAux& g) { g.FocusCell(2, 1); }, 2, 1, 2},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        SetUp();
        // The column that may not be edited is the one headed c3r0, wherever it goes.
        grid->OnCanEditCell = [g = grid](TExtStringGrid*, int, int col, bool& can) {
            can = can && g->Cells(col, 0) != QStringLiteral("c3r0");
        };
        goTo(3, 2);
        ASSERT_FALSE(editing());
        w.land(*grid);
        ASSERT_EQ(grid->Col(), w.col);
        ASSERT_EQ(grid->Row(), w.row);
        EXPECT_TRUE(editing());
        int rows = 0, cols = 0;
        io::PasteText(*grid, grid->Col(), grid->Row(), rows, cols, QStringLiteral("pasted"));
        EXPECT_EQ(grid->Cells(w.realCol, w.row), QStringLiteral("pasted"));
    }
    // The program's own clearing of editing stays, wherever the current cell lands after.
    SetUp();
    goTo(3, 2);
    grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goEditing));
    grid->RemoveCols(3, 1);
    grid->FocusCell(1, 4);
    EXPECT_FALSE(editing());
}

} // namespace
} // namespace gridtest
