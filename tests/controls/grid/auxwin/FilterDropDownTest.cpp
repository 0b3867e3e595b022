// The column filter drop-down: a release on the filter button of a header cell opens the list of
// the column's values; a choice filters the rows, "(All)" shows them again; the check list
// filters by its checked entries when it closes.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class FilterDropDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(3);
        grid->SetRowCount(6);
        const QStringList cities{"Rome", "Oslo", "Rome", "Lima", "Oslo"};
        for (int r = 1; r < 6; ++r)
            grid->SetCells(1, r, cities[r - 1]);
        grid->FilterDropDownAuto = true;
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    QPoint filterButton(int c) const
    {
        const platform::Rect r = grid->CellRect(c, 0);
        return QPoint(r.right - 9, r.top + 8);
    }
    void clickAt(QPoint p)
    {
        QTest::mouseMove(grid->viewport(), p);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QCoreApplication::processEvents();
    }
    QStringList shown() const
    {
        QStringList out;
        for (int r = 1; r < grid->RowCount(); ++r)
            out << grid->Cells(1, r);
        return out;
    }
    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(FilterDropDownTest, AChoiceFiltersAndAllShowsEveryRowAgain)
{
    clickAt(filterButton(1));
    TDropList* list = grid->FilterDropList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(grid->FilterColumn(), 1);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->ItemText(i);
    EXPECT_EQ(items, (QStringList{"(All)", "Lima", "Oslo", "Rome"}));
    // The list lies under the button, inside the grid.
    EXPECT_GE(list->geometry().left(), grid->viewport()->mapToGlobal(QPoint(0, 0)).x());

    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(shown(), (QStringList{"Rome", "Rome"}));
    EXPECT_EQ(grid->FilterColumn(), -1);

    clickAt(filterButton(1));
    ASSERT_TRUE(list->isVisible());
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Rome", "Oslo", "Rome", "Lima", "Oslo"}));
    EXPECT_FALSE(grid->Filter.HasFilter(1));
}

TEST_F(FilterDropDownTest, TheCheckListFiltersByItsCheckedEntriesWhenItCloses)
{
    grid->FilterDropDownCheck = true;
    clickAt(filterButton(1));
    TDropCheckList* list = grid->FilterDropCheckList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 4);
    list->item(1)->setCheckState(Qt::Checked); // Lima
    list->item(2)->setCheckState(Qt::Checked); // Oslo
    clickAt(QPoint(40, 60)); // a release elsewhere closes it
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(shown(), (QStringList{"Oslo", "Lima", "Oslo"}));
    // Opened again, the list ticks the entries of the column's filter.
    clickAt(filterButton(1));
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
}

TEST_F(FilterDropDownTest, TheCheckListReachesOnFilterCheckAndTicksWhatItFiltered)
{
    grid->SetCells(1, 4, QStringLiteral("New York")); // an entry with a blank: its condition is quoted
    grid->FilterDropDownCheck = true;
    // An entry of the application's whose condition differs from its name.
    grid->OnGetColumnFilter = [](TExtStringGrid*, int, platform::TStringList& list) {
        list.Add(QStringLiteral("North=Oslo"));
    };
    QStringList heard;
    TDropCheckList* handed = nullptr;
    grid->OnFilterCheck = [&](TExtStringGrid*, int col, int index, const QString& name, QString& condition,
                              TDropCheckList* list) {
        handed = list;
        // The handler reads the list's ticks as the user left them.
        heard << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(col)
                     .arg(index)
                     .arg(name, condition)
                     .arg(list && list->item(index)->checkState() == Qt::Checked ? "checked" : "?");
    };
    clickAt(filterButton(1));
    TDropCheckList* list = grid->FilterDropCheckList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 5); // (All), New York, Oslo, Rome, North
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("New York"));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("North"));
    list->item(1)->setCheckState(Qt::Checked);
    list->item(4)->setCheckState(Qt::Checked);
    clickAt(QPoint(40, 60));
    EXPECT_EQ(handed, list);
    EXPECT_EQ(heard, (QStringList{"1:1:New York:\"New York\":checked", "1:4:North:Oslo:checked"}));
    EXPECT_EQ(shown(), (QStringList{"Oslo", "New York", "Oslo"}));
    // Opened again, the entries whose conditions make the filter are ticked, the quoted one too.
    clickAt(filterButton(1));
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked); // "Oslo": its condition is in the filter
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
}

TEST_F(FilterDropDownTest, SwitchingTheFilterOnHidesItsRowsInsideOneUpdate)
{
    int rowsLooked = 0, lockedLooks = 0;
    grid->OnCustomFilter = [&](TExtStringGrid*, int, bool&) {
        ++rowsLooked;
        lockedLooks += grid->UpdateCount() > 0 ? 1 : 0;
    };
    grid->Filter.ColumnFilter(1)->Condition = QStringLiteral("Oslo");
    grid->SetFilterActive(true);
    EXPECT_EQ(shown(), (QStringList{"Oslo", "Oslo"}));
    EXPECT_GT(rowsLooked, 0);
    EXPECT_EQ(lockedLooks, rowsLooked);
    EXPECT_EQ(grid->UpdateCount(), 0);
}

// The header shows a filter button exactly where a release opens a list: the painter's quick
// answer (HasColumnFilter) is the list built (GetColumnFilter). With every data row filtered out
// the values of the hidden rows keep the button, also without a clear entry, so the filter can
// still be changed from the header.
TEST_F(FilterDropDownTest, TheButtonShowsWhereTheListHasEntries)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        bool column1; // the data column has a button
        bool column0; // the fixed column has one
    };
    // As a choice in the list filters: the header row stays fixed when no data row is left.
    auto filterOut = [this](const QString& keep) {
        grid->SetFixedRowAlways(true);
        grid->Filter.ColumnFilter(1)->Condition = keep;
        grid->SetFilterActive(true);
    };
    auto withoutClear = [this] { grid->FilterDropDownClear.clear(); };
    const Case cases[] = {
        {"the values and the clear entry", [] {}, true, false},
        {"no clear entry", withoutClear, true, false},
        {"every row filtered out", [&] { filterOut(QStringLiteral("Paris")); }, true, false},
        {"every row filtered out, no clear entry",
         [&] {
             withoutClear();
             filterOut(QStringLiteral("Paris"));
         },
         true, false},
        {"incremental, every row filtered out",
         [&] {
             grid->FilterIncremental = true;
             filterOut(QStringLiteral("Paris"));
         },
         true, false},
        {"incremental, every row filtered out, no clear entry",
         [&] {
             grid->FilterIncremental = true;
             withoutClear();
             filterOut(QStringLiteral("Paris"));
         },
         false, false},
        {"no data rows but a footer, no clear entry",
         [&] {
             withoutClear();
             grid->SetRowCount(3);
             grid->SetFixedFooters(1);
             grid->SetRowCount(2);
         },
         false, false},
        {"the fixed column offered too", [this] { grid->FilterDropDownColumns = fdAll; }, true, true},
        {"no automatic values",
         [this] {
             grid->FilterDropDownAuto = false;
             grid->OnGetColumnFilter = [](TExtStringGrid*, int col, platform::TStringList& list) {
                 if (col == 0)
                     list.Add(QStringLiteral("Mine"));
             };
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete grid; // a fresh grid for each case
        SetUp();
        c.set();
        for (int col = 0; col < grid->ColCount(); ++col) {
            const bool button = grid->HasColumnFilter(col);
            EXPECT_EQ(button, grid->GetColumnFilter(col)) << "column " << col;
            EXPECT_EQ(button, grid->FilterList().Count() > 0) << "column " << col;
        }
        EXPECT_EQ(grid->HasColumnFilter(1), c.column1);
        EXPECT_EQ(grid->HasColumnFilter(0), c.column0);
    }

    // Without a clear entry and every row filtered out, the list offers the hidden values, not
    // the caption, and a choice among them filters anew.
    delete grid;
    SetUp();
    grid->SetCells(1, 0, QStringLiteral("City"));
    grid->FilterDropDownClear.clear();
    filterOut(QStringLiteral("Paris"));
    ASSERT_EQ(shown(), QStringList());
    clickAt(filterButton(1));
    TDropList* list = grid->FilterDropList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->ItemText(i);
    EXPECT_EQ(items, (QStringList{"Lima", "Oslo", "Rome"}));
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Lima"}));
}

// A fixed column shows a filter button where OnGetColumnFilter gives it entries: a release there
// opens them.
TEST_F(FilterDropDownTest, AFixedColumnsButtonOpensWhatTheEventGivesIt)
{
    grid->OnGetColumnFilter = [](TExtStringGrid*, int col, platform::TStringList& list) {
        if (col == 0)
            list.Add(QStringLiteral("Mine"));
    };
    ASSERT_TRUE(grid->HasColumnFilter(0));
    clickAt(filterButton(0));
    TDropList* list = grid->FilterDropList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Items(), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(grid->FilterColumn(), 0);
}

// The release that opens a filter list ends its press as any release does: a header press of a
// grid that moves columns leaves no move running, and OnMouseUp reports it.
TEST_F(FilterDropDownTest, TheReleaseOnTheButtonEndsThePress)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    int releases = 0;
    grid->onMouseUp = [&](platform::TStringGrid*, platform::TMouseButton, platform::TShiftState, int, int) {
        ++releases;
    };
    clickAt(filterButton(1));
    ASSERT_NE(grid->FilterDropList(), nullptr);
    EXPECT_TRUE(grid->FilterDropList()->isVisible());
    EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
    EXPECT_EQ(releases, 1);
    // The list's choice filters as ever, and the header was not sorted by the release.
    EXPECT_EQ(shown(), (QStringList{"Rome", "Oslo", "Rome", "Lima", "Oslo"}));
    grid->FilterDropList()->setCurrentRow(1);
    QTest::keyClick(grid->FilterDropList(), Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Lima"}));
}

// An open list takes every click of the program, as a pop-up does. A click elsewhere, on a cell
// of the grid or on the form beside it, closes the list: the plain list reports no choice and
// the grid forgets its filter column, the check list filters by the entries checked.
TEST_F(FilterDropDownTest, AClickElsewhereClosesTheOpenList)
{
    const struct {
        const char* name;
        bool checks;
        bool onCell;
        QStringList shown;
    } cases[] = {
        {"list, a cell", false, true, {"Rome", "Oslo", "Rome", "Lima", "Oslo"}},
        {"list, the form", false, false, {"Rome", "Oslo", "Rome", "Lima", "Oslo"}},
        {"check list, a cell", true, true, {"Lima"}},
        {"check list, the form", true, false, {"Lima"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->FilterDropDownCheck = k.checks;
        int selects = 0;
        grid->OnFilterSelect = [&](TExtStringGrid*, int, int, const QString&, QString&) { ++selects; };
        clickAt(filterButton(1));
        QListView* list = k.checks ? static_cast<QListView*>(grid->FilterDropCheckList()) : grid->FilterDropList();
        ASSERT_TRUE(list && list->isVisible());
        ASSERT_EQ(grid->FilterColumn(), 1);
        if (k.checks)
            grid->FilterDropCheckList()->item(1)->setCheckState(Qt::Checked); // Lima
        const QPoint elsewhere = k.onCell ? grid->viewport()->mapTo(&window, QPoint(40, 80)) : QPoint(630, 395);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, elsewhere);
        QCoreApplication::processEvents();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(grid->FilterColumn(), -1);
        EXPECT_EQ(selects, 0);
        EXPECT_EQ(shown(), k.shown);
        grid->OnFilterSelect = nullptr;
        grid->Filter.Clear();
        grid->SetFilterActive(false);
    }
}

// A header block over two columns shows one filter button, the base column's, at the block's
// end: a release there opens the base column's list, and one at the base column's own end, inside
// the block where no button shows, opens none. Left to right and right to left, also with a
// hidden column before the block.
TEST_F(FilterDropDownTest, AHeaderBlockOpensItsBaseColumnsListAtTheBlocksEnd)
{
    for (const bool hidden : {false, true}) {
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << (hidden ? "hidden column, " : "")
                                            << (d == Qt::RightToLeft ? "right to left" : "left to right"));
            delete grid;
            SetUp();
            grid->SetColCount(5);
            for (int r = 1; r < 6; ++r) {
                grid->SetCells(2, r, grid->Cells(1, r));
                grid->SetCells(3, r, QStringLiteral("x%1").arg(r));
            }
            grid->MergeCells(2, 0, 2, 1); // the header over columns 2-3
            if (hidden)
                grid->HideColumn(1);
            grid->setLayoutDirection(d);
            QCoreApplication::processEvents();
            const int base = grid->DisplColIndex(2);
            const platform::Rect block = grid->CellRect(base, 0);
            const platform::Rect own = grid->cellRect(base, 0);
            ASSERT_GT(block.width(), own.width());
            const bool rtl = d == Qt::RightToLeft;
            // Inside the block, at the base column's own end: no button there.
            clickAt(QPoint(rtl ? own.left + 9 : own.right - 9, own.top + 8));
            EXPECT_TRUE(!grid->FilterDropList() || !grid->FilterDropList()->isVisible());
            // At the block's end: the base column's list.
            clickAt(QPoint(rtl ? block.left + 9 : block.right - 9, block.top + 8));
            TDropList* list = grid->FilterDropList();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->isVisible());
            EXPECT_EQ(grid->FilterColumn(), 2);
            EXPECT_TRUE(list->Items().contains(QStringLiteral("Rome")));
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_FALSE(list->isVisible());
        }
    }
}

// A header block's filter button belongs to the block's base column, or to its first shown one
// when the base column is hidden: a release on it opens that list and sorts nothing, also when
// the column under the button, the block's last, offers no filter of its own and the header sorts
// on a click. Left to right and right to left.
TEST_F(FilterDropDownTest, TheButtonOfAHeaderBlockSortsNothing)
{
    for (const bool hiddenBase : {false, true})
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(testing::Message() << (hiddenBase ? "hidden base column, " : "")
                                        << (d == Qt::RightToLeft ? "right to left" : "left to right"));
        delete grid;
        SetUp();
        grid->SetColCount(5);
        for (int r = 1; r < 6; ++r) {
            grid->SetCells(2, r, grid->Cells(1, r));
            grid->SetCells(3, r, QStringLiteral("x%1").arg(6 - r));
        }
        grid->FilterDropDownAuto = false;
        grid->OnGetColumnFilter = [](TExtStringGrid*, int col, platform::TStringList& list) {
            if (col == 2)
                list.Add(QStringLiteral("Rome"));
        };
        grid->SortSettings.Show = true;
        if (hiddenBase) {
            grid->MergeCells(1, 0, 3, 1); // over columns 1-3, the first of them hidden
            grid->HideColumn(1);
        } else {
            grid->MergeCells(2, 0, 2, 1); // over columns 2-3
        }
        grid->setLayoutDirection(d);
        QCoreApplication::processEvents();
        ASSERT_FALSE(grid->HasColumnFilter(3));
        const platform::Rect block = grid->CellRect(grid->DisplColIndex(2), 0);
        const bool rtl = d == Qt::RightToLeft;
        clickAt(QPoint(rtl ? block.left + 9 : block.right - 9, block.top + 8));
        ASSERT_NE(grid->FilterDropList(), nullptr);
        EXPECT_TRUE(grid->FilterDropList()->isVisible());
        EXPECT_EQ(grid->FilterColumn(), 2);
        QStringList third;
        for (int r = 1; r < grid->RowCount(); ++r)
            third << grid->Cells(3, r);
        EXPECT_EQ(third, (QStringList{"x5", "x4", "x3", "x2", "x1"}));
        const platform::Rect other = grid->CellRect(1, 3);
        clickAt(QPoint((other.left + other.right) / 2, (other.top + other.bottom) / 2));
        EXPECT_FALSE(grid->FilterDropList()->isVisible());
    }
}
