// A hidden footer row leaves the rows before it data rows: the user reaches the last data row by
// a click, the arrows, Tab, Enter and Ctrl+End as when the footer row shows.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gridtest {
namespace {

using namespace controls::grid;

// Each case calls makeGrid first, since it creates the window and the grid that the click, key and
// type helpers act on.
class HiddenFooterRowTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    // 6 columns and 8 rows, one fixed of each and a footer row: data cells 1..5 x 1..6, the
    // footer row 7.
    void makeGrid(bool hideFooter)
    {
        // Replacing the window deletes the one from the previous case, and with it the old grid,
        // which Qt owns as the window's child.
        window = std::make_unique<QWidget>();
        window->resize(760, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 740, 460);
        grid->SetColCount(6);
        grid->SetRowCount(8);
        // With 8 rows, fixed row 0 and this one footer, row 7 is the footer, so rows 1..6 are data
        // rows.
        grid->SetFixedFooters(1);
        grid->SetCells(1, 7, QStringLiteral("TOTAL"));
        grid->setOptions(grid->options() | platform::goEditing | platform::goTabs);
        grid->Navigation.AdvanceAutoEdit = false;
        // Hiding row 7 is the only difference between the two runs, so every expected position is
        // the same for both.
        if (hideFooter)
            grid->HideRow(7);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void click(int col, int row)
    {
        const platform::Rect r = grid->cellRect(col, row);
        // Clicks the middle of the cell's rectangle: a cell spanning 100..180 across and 20..40
        // down is clicked at (140, 30).
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        settle();
    }
    // x is the column and y the row, the same order as the points in Reach.
    QPoint current() const { return QPoint(grid->col(), grid->row()); }

    std::unique_ptr<QWidget> window;
};

struct Reach {
    const char* name;
    QPoint from; // clicked first
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QPoint to;
};

TEST_F(HiddenFooterRowTest, TheLastDataRowIsReachedAsWhenTheFooterShows)
{
    // Tab from (5,5), the last column, wraps to column 1 of row 6; Ctrl+End must stop at (5,6),
    // the last data cell, not on the footer.
    const Reach cases[] = {
        {"a click on it", {2, 6}, {}, {2, 6}},
        {"Down from the row above", {2, 5}, {{Qt::Key_Down, Qt::NoModifier}}, {2, 6}},
        {"Tab from the end of the row above", {5, 5}, {{Qt::Key_Tab, Qt::NoModifier}}, {1, 6}},
        {"Ctrl+End", {2, 2}, {{Qt::Key_End, Qt::ControlModifier}}, {5, 6}},
        {"Up from it", {3, 6}, {{Qt::Key_Up, Qt::NoModifier}}, {3, 5}},
    };
    for (bool hideFooter : {false, true}) {
        for (const Reach& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (hideFooter ? ", footer hidden" : ", footer shown"));
            makeGrid(hideFooter);
            click(k.from.x(), k.from.y());
            // The click case has no keys, so only the click's result is checked.
            for (const auto& [k2, m] : k.keys)
                key(k2, m);
            EXPECT_EQ(current(), k.to);
        }
    }
}

TEST_F(HiddenFooterRowTest, EnterWithAdvanceOnEnterGoesDownOntoTheLastDataRow)
{
    for (bool hideFooter : {false, true}) {
        SCOPED_TRACE(hideFooter ? "footer hidden" : "footer shown");
        makeGrid(hideFooter);
        grid->Navigation.AdvanceOnEnter = true;
        grid->Navigation.SetAdvanceDirection(adTopBottom);
        click(2, 5);
        type("x");
        key(Qt::Key_Return);
        EXPECT_EQ(current(), QPoint(2, 6));
        EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("x"));
        // The footer's text must be unchanged after Enter, whether the row is shown or hidden.
        EXPECT_EQ(grid->AllCells(1, 7), QStringLiteral("TOTAL"));
    }
}

} // namespace
} // namespace gridtest
