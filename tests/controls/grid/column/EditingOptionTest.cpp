// goEditing in a string grid: the grid takes it out of the options while the current cell may not
// be edited and puts it back on the next cell that may be; a program that takes editing away
// meanwhile keeps it away.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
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

} // namespace
} // namespace gridtest
