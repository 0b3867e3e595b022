// What follows the grid when it scrolls or its current row moves: the controls placed in its
// cells, and a linked grid's top row, left column and current row.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class ScrollFollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 420);
        grid = make(0);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    TExtStringGridAux* make(int x, int rows = 100)
    {
        auto* g = new TExtStringGridAux(&window);
        g->setGeometry(x, 0, 420, 400);
        g->SetColCount(20);
        g->SetRowCount(rows);
        return g;
    }

    // Where a control stands on its cell: one pixel up and left, one pixel larger.
    static QRect onCell(const TExtStringGridAux* g, int c, int r)
    {
        const platform::Rect rect = g->CellRect(c, r);
        return QRect(rect.left - 1, rect.top - 1, rect.width() + 1, rect.height() + 1);
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(ScrollFollowTest, CellControlsStandOnTheirCellsOrHideWhenScrolledAway)
{
    auto* data = new QLabel(QStringLiteral("data"));
    auto* header = new QLabel(QStringLiteral("header"));
    auto* rowHeader = new QLabel(QStringLiteral("row header"));
    grid->SetCellControls(3, 3, data);
    grid->SetCellControls(3, 0, header);
    grid->SetCellControls(0, 3, rowHeader);
    struct Case {
        const char* name;
        int topRow, leftCol;
        bool dataShown, headerShown, rowHeaderShown;
    };
    const Case cases[] = {
        {"scrolled down two rows", 2, 1, true, true, true},
        {"scrolled past the row", 50, 1, false, true, false},
        {"scrolled past the column", 1, 10, false, false, true},
        {"scrolled back", 1, 1, true, true, true},
        {"the row is the top row", 3, 2, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetTopRow(k.topRow);
        grid->setLeftCol(k.leftCol);
        ASSERT_EQ(grid->TopRow(), k.topRow);
        ASSERT_EQ(grid->leftCol(), k.leftCol);
        EXPECT_EQ(data->isVisible(), k.dataShown);
        EXPECT_EQ(header->isVisible(), k.headerShown);
        EXPECT_EQ(rowHeader->isVisible(), k.rowHeaderShown);
        if (k.dataShown) {
            EXPECT_EQ(data->geometry(), onCell(grid, 3, 3));
        }
        if (k.headerShown) {
            EXPECT_EQ(header->geometry(), onCell(grid, 3, 0));
        }
        if (k.rowHeaderShown) {
            EXPECT_EQ(rowHeader->geometry(), onCell(grid, 0, 3));
        }
    }
}

// With a column hidden left of it, a control put into a cell stands at once on the cell that
// shows it; one put into the hidden column stays out of sight.
TEST_F(ScrollFollowTest, ACellControlBesideAHiddenColumnStandsOnItsCell)
{
    grid->HideColumn(1);
    auto* data = new QLabel(QStringLiteral("data"));
    auto* hidden = new QLabel(QStringLiteral("hidden"));
    grid->SetCellControls(4, 3, data); // real column 4, shown as column 3
    grid->SetCellControls(1, 3, hidden);
    EXPECT_EQ(data->geometry(), onCell(grid, 3, 3));
    EXPECT_FALSE(hidden->isVisible());
    grid->SetTopRow(2);
    EXPECT_EQ(data->geometry(), onCell(grid, 3, 3));
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ScrollFollowTest, ALinkedGridScrollsAlongAsItsSettingsSay)
{
    struct Case {
        bool vertical, horizontal;
        int top, left; // the linked grid's afterwards
    };
    const Case cases[] = {{true, true, 20, 5}, {true, false, 20, 1}, {false, true, 1, 5}, {false, false, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << k.vertical << ", horizontal " << k.horizontal);
        auto* other = make(450);
        grid->SyncGrid.SetGrid(other);
        grid->SyncGrid.ScrollVertical = k.vertical;
        grid->SyncGrid.ScrollHorizontal = k.horizontal;
        grid->SetTopRow(20);
        grid->setLeftCol(5);
        EXPECT_EQ(other->TopRow(), k.top);
        EXPECT_EQ(other->leftCol(), k.left);
        grid->SyncGrid.SetGrid(nullptr);
        delete other;
        grid->SetTopRow(1);
        grid->setLeftCol(1);
    }
}

TEST_F(ScrollFollowTest, GridsLinkedBothWaysKeepTheScrollOfTheOneThatScrolled)
{
    // The partner cannot reach top row 60: it stops at its own last page and does not pull
    // the grid that scrolled back to it.
    auto* other = make(450, 40);
    for (auto [a, b] : {std::pair{grid, other}, std::pair{other, grid}}) {
        a->SyncGrid.SetGrid(b);
        a->SyncGrid.ScrollVertical = true;
    }
    grid->SetTopRow(60);
    EXPECT_EQ(grid->TopRow(), 60);
    EXPECT_GT(other->TopRow(), 1);
    EXPECT_LT(other->TopRow(), 40);
    other->SetTopRow(5);
    EXPECT_EQ(grid->TopRow(), 5);
}

TEST_F(ScrollFollowTest, ALinkedGridTakesTheRowThatKeysMoveTo)
{
    auto* other = make(450);
    grid->SyncGrid.SetGrid(other);
    grid->setFocus();
    struct Case {
        bool selectionRow;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {{true, Qt::Key_Down, Qt::NoModifier},
                          {true, Qt::Key_PageDown, Qt::NoModifier},
                          {true, Qt::Key_End, Qt::ControlModifier},
                          {false, Qt::Key_Down, Qt::NoModifier}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << ", SelectionRow " << k.selectionRow);
        grid->SyncGrid.SelectionRow = k.selectionRow;
        grid->SetRow(1);
        other->setRow(1);
        QTest::keyClick(grid, k.key, k.mods);
        ASSERT_GT(grid->row(), 1);
        EXPECT_EQ(other->row(), k.selectionRow ? grid->row() : 1);
    }
}
