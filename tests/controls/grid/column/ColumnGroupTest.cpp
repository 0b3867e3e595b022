// Grouping on the column grid: the grouped column keeps its own item (its settings) for as long
// as the column is in the grid, and gets the same item back with ungrouping.
#include "NamedCellsGrid.h"

#include "controls/grid/column/ColumnGrid.h"

#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;

class ColumnGroupTest : public NamedCellsGridTest {
protected:
    TExtColumnGrid* columnGrid() const { return static_cast<TExtColumnGrid*>(grid); }

    void click(int col, int row)
    {
        const platform::Rect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        settle();
    }
};

// An edit open in the column about to be grouped ends before the column goes: its value is
// checked while the column still has its own item, which the program's check may ask about.
TEST_F(ColumnGroupTest, AnEditOpenInTheGroupedColumnIsCheckedUnderItsOwnItem)
{
    makeGrid(true);
    columnGrid()->Columns().Items(1)->Tag = 7;
    QStringList validated;
    grid->OnCellValidate = [this, &validated](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
        validated << QStringLiteral("%1,%2 %3 tag %4").arg(c).arg(r).arg(value).arg(columnGrid()->Columns().Items(c)->Tag);
    };
    const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
    grid->SortSettings.AutoSortForGrouping = false;
    click(1, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Backspace);
    type("zz");
    grid->Group(1);
    settle();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(validated, QStringList{QStringLiteral("1,3 zz tag 7")});
    EXPECT_EQ(grid->GroupColumn(), 1);
    grid->UnGroup();
    EXPECT_EQ(columnGrid()->Columns().Items(1)->Tag, 7);
    EXPECT_EQ(grid->Cells(1, 3), QStringLiteral("zz"));
}

// Grouping sorts by the grouped column as that column sorts: by its item's sort style. Texts
// that are numbers sort as texts in a column that says so.
TEST_F(ColumnGroupTest, GroupingSortsByTheGroupedColumnsOwnSortStyle)
{
    makeGrid(true);
    const QStringList values{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100"), QStringLiteral("9"),
                             QStringLiteral("10")};
    for (int r = 1; r < 6; ++r)
        grid->SetCells(2, r, values[r - 1]);
    struct Case {
        TSortStyle style;
        QStringList headers;
    };
    const Case cases[] = {
            {ssAlphabetic, {QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("9")}},
            {ssNumeric, {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        columnGrid()->Columns().Items(2)->SortStyle = c.style;
        grid->SortSettings.AutoSortForGrouping = true;
        grid->Group(2);
        ASSERT_EQ(grid->GroupColumn(), 2);
        QStringList headers;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (grid->IsNode(r))
                headers << grid->Cells(1, r);
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(columnGrid()->Columns().Count(), grid->ColCount());
        grid->UnGroup();
        EXPECT_EQ(columnGrid()->Columns().Items(2)->SortStyle, c.style);
    }
}

// A hidden column grouped and ungrouped comes back hidden, with its own item.
TEST_F(ColumnGroupTest, AHiddenGroupedColumnComesBackWithItsItem)
{
    makeGrid(true);
    columnGrid()->Columns().Items(2)->Tag = 5;
    columnGrid()->Columns().Items(3)->Tag = 6;
    grid->HideColumn(2);
    grid->SortSettings.AutoSortForGrouping = false;
    grid->Group(2);
    ASSERT_EQ(grid->GroupColumn(), 2);
    EXPECT_EQ(columnGrid()->Columns().Items(2)->Tag, 6);
    grid->UnGroup();
    EXPECT_TRUE(grid->IsHiddenColumn(2));
    EXPECT_EQ(columnGrid()->Columns().Items(2)->Tag, 5);
    EXPECT_EQ(columnGrid()->Columns().Items(3)->Tag, 6);
    EXPECT_EQ(grid->AllCells(2, 3), name(2, 3));
}

// A column taken out left of the grouped column while grouped: the grouped column comes back
// with its item right of the column that stood left of it, every cell in its place.
TEST_F(ColumnGroupTest, TheGroupedColumnComesBackBesideItsNeighbourWithItsItem)
{
    makeGrid(true);
    for (int c = 1; c < 5; ++c)
        columnGrid()->Columns().Items(c)->Tag = 10 + c;
    grid->SortSettings.AutoSortForGrouping = false;
    grid->Group(3);
    grid->RemoveCols(1, 1);
    grid->UnGroup();
    ASSERT_EQ(grid->ColCount(), 4);
    const int tags[] = {12, 13, 14};
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(columnGrid()->Columns().Items(c)->Tag, tags[c - 1]) << c;
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(grid->Cells(c, r), name(c + 1, r)) << c << "," << r;
    }
}

// A block down the grouped column groups its rows by the text it shows; ungrouping on the column
// grid gives the block back whole and each covered cell its own text, also with rows put in above
// the block and a covered row hidden while grouped.
TEST_F(ColumnGroupTest, CellsABlockCoversInTheGroupedColumnGetTheirOwnTextsBack)
{
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "rows changed while grouped" : "nothing changed");
        makeGrid(true);
        grid->SetFixedRows(1);
        grid->SortSettings.AutoSortForGrouping = false;
        grid->MergeCells(3, 1, 1, 3);
        grid->Group(3);
        ASSERT_EQ(grid->RowCount(), 9) << "three groups";
        if (change) {
            grid->InsertRows(1, 1);
            grid->HideRow(4);
        }
        grid->UnGroup();
        const int first = change ? 2 : 1;
        ASSERT_EQ(grid->TotalRowCount(), change ? 7 : 6);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(grid->AllGridCells(3, first + k), name(3, 1 + k)) << k;
        if (change)
            grid->UnHideRowsAll();
        EXPECT_TRUE(grid->IsMergedCell(3, first + 2));
        EXPECT_EQ(grid->BaseCell(3, first + 2), QPoint(3, first));
        EXPECT_EQ(grid->CellSpan(3, first), QPoint(0, 2));
    }
}

} // namespace
} // namespace gridtest
