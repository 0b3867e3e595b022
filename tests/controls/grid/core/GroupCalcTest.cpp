// Grouping by a column and back, second-level groups, group results, the column and row
// calculations, the footer row and auto-numbering; random grids that group and ungroup back to
// every cell.
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/core/FloatingFooter.h"
#include "platform/core/Errors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>

using namespace controls::grid;

namespace {

// One fixed row; column 0 is the row-number column; the rows' texts by column.
std::unique_ptr<TExtStringGrid> gridOf(const std::vector<QStringList>& columns, int fixedRows = 1)
{
    auto g = std::make_unique<TExtStringGrid>();
    const int rows = fixedRows + int(columns.front().size());
    g->SetColCount(int(columns.size()) + 1);
    g->SetRowCount(rows);
    g->SetFixedRows(fixedRows);
    for (int c = 0; c < int(columns.size()); ++c) {
        if (fixedRows > 0)
            g->SetCells(c + 1, 0, QStringLiteral("H%1").arg(c + 1));
        for (int r = 0; r < columns[size_t(c)].size(); ++r)
            g->SetCells(c + 1, fixedRows + r, columns[size_t(c)][r]);
    }
    return g;
}

QStringList column(TExtStringGrid& g, int c)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Cells(c, r);
    return out;
}

// Every real row as "text|text|...|hidden?".
std::vector<std::string> allCells(TExtStringGrid& g, bool withHidden = true)
{
    std::vector<std::string> rows;
    for (int r = 0; r < g.TotalRowCount(); ++r) {
        QStringList t;
        for (int c = 0; c < g.TotalColCount(); ++c)
            t << g.AllCells(c, r);
        t << (withHidden && g.IsHiddenRow(r) ? QStringLiteral("hidden") : QString());
        rows.push_back(t.join(QLatin1Char('|')).toStdString());
    }
    return rows;
}

// Every real row as the texts its cells hold, a block's covered cells their own (not the base's
// they show).
std::vector<std::string> storedCells(TExtStringGrid& g)
{
    std::vector<std::string> rows;
    for (int r = 0; r < g.TotalRowCount(); ++r) {
        QStringList t;
        for (int c = 0; c < g.TotalColCount(); ++c)
            t << g.AllGridCells(c, r);
        rows.push_back(t.join(QLatin1Char('|')).toStdString());
    }
    return rows;
}

} // namespace

TEST(Grouping, RunsOfEqualTextsBecomeGroups)
{
    struct Case {
        bool summary;
        int rows;
        QStringList col1;
        std::vector<int> headers;
        std::vector<int> spans;
    };
    const Case cases[] = {
        {false, 9, {"H2", "A", "x1", "x2", "B", "x3", "C", "x4", "x5"}, {1, 4, 6}, {3, 2, 3}},
        {true, 12, {"H2", "A", "x1", "x2", "", "B", "x3", "", "C", "x4", "x5", ""}, {1, 5, 8}, {3, 2, 3}},
    };
    for (const Case& k : cases) {
        auto g = gridOf({{"A", "A", "B", "C", "C"}, {"x1", "x2", "x3", "x4", "x5"}});
        g->SetAllColWidths(1, 77);
        g->Grouping.Summary = k.summary;
        g->Group(1);
        EXPECT_EQ(g->GroupColumn(), 1);
        EXPECT_EQ(g->RowCount(), k.rows);
        EXPECT_EQ(g->ColCount(), 2); // the grouped column is gone
        EXPECT_EQ(column(*g, 1), k.col1) << k.summary;
        for (size_t i = 0; i < k.headers.size(); ++i) {
            EXPECT_TRUE(g->IsNode(k.headers[i]));
            EXPECT_EQ(g->GetNodeSpan(k.headers[i]), k.spans[i]);
            if (k.summary) {
                EXPECT_TRUE(g->IsSummary(k.headers[i] + k.spans[i]));
            }
        }
        g->UnGroup();
        EXPECT_EQ(g->GroupColumn(), -1);
        EXPECT_EQ(g->RowCount(), 6);
        EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B", "C", "C"}));
        EXPECT_EQ(column(*g, 2), (QStringList{"H2", "x1", "x2", "x3", "x4", "x5"}));
        EXPECT_EQ(g->AllColWidths(1), 77);
        EXPECT_EQ(g->NumNodes(), 0);
    }
}

// A column hidden before grouping is hidden again once grouping is taken down, the grouped
// one as any other, with its width and texts.
TEST(Grouping, AColumnHiddenBeforeGroupingStaysHiddenAfterUnGroup)
{
    struct Case {
        int hidden, grouped;
    };
    for (const Case k : {Case{2, 2}, Case{3, 1}, Case{1, 2}}) {
        SCOPED_TRACE(testing::Message() << "hidden " << k.hidden << ", grouped " << k.grouped);
        auto g = gridOf({{"A", "A", "B"}, {"x", "x", "y"}, {"1", "2", "3"}});
        g->SetAllColWidths(k.hidden, 55);
        g->HideColumn(k.hidden);
        const std::vector<std::string> before = allCells(*g);
        g->Group(k.grouped);
        g->UnGroup();
        EXPECT_TRUE(g->IsHiddenColumn(k.hidden));
        EXPECT_EQ(g->NumHiddenColumns(), 1);
        EXPECT_EQ(g->ColCount(), 3);
        EXPECT_EQ(g->AllColWidths(k.hidden), 55);
        EXPECT_EQ(allCells(*g), before);
    }
}

// Every caption row and every footer row keeps its text of the grouped column through Group and
// UnGroup, each in its own row; a hidden footer row keeps its own too.
TEST(Grouping, UnGroupPutsBackTheColumnsTextInEveryCaptionAndFooterRow)
{
    struct Case {
        int fixedRows, footers;
        bool hideLastFooter;
    };
    const Case cases[] = {{1, 1, false}, {1, 2, false}, {2, 3, false}, {3, 0, false}, {1, 2, true}, {2, 3, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fixedRows << " caption rows, " << k.footers << " footer rows"
                                        << (k.hideLastFooter ? ", the last hidden" : ""));
        auto g = gridOf({{"A", "A", "B"}, {"x1", "x2", "x3"}}, k.fixedRows);
        const int data = g->RowCount();
        g->SetRowCount(data + k.footers);
        g->SetFixedFooters(k.footers);
        for (int r = 0; r < k.fixedRows; ++r)
            for (int c = 1; c <= 2; ++c)
                g->SetCells(c, r, QStringLiteral("C%1.%2").arg(r).arg(c));
        for (int r = data; r < data + k.footers; ++r)
            for (int c = 1; c <= 2; ++c)
                g->SetCells(c, r, QStringLiteral("F%1.%2").arg(r).arg(c));
        if (k.hideLastFooter)
            g->HideRow(g->RowCount() - 1);
        const std::vector<std::string> before = allCells(*g);
        g->Group(1);
        ASSERT_EQ(g->GroupColumn(), 1);
        g->UnGroup();
        EXPECT_EQ(allCells(*g), before);
    }
}

TEST(Grouping, TheFirstDataRowStartsAGroupWhateverItsText)
{
    // No text stands in for "before the first row": not even one that looks like a marker.
    for (const QString& first : {QString(), QStringLiteral("\u00FF\u00FE")}) {
        auto g = gridOf({{first, first, QStringLiteral("b")}, {"1", "2", "3"}});
        g->SortSettings.AutoSortForGrouping = false;
        g->Group(1);
        EXPECT_TRUE(g->IsNode(1));
        EXPECT_EQ(g->GetNodeSpan(1), 3);
        EXPECT_EQ(g->Cells(1, 1), first);
        EXPECT_EQ(g->RowCount(), 6);
        g->UnGroup();
        EXPECT_EQ(column(*g, 1), (QStringList{"H1", first, first, "b"}));
    }
}

// By default grouping sorts by the column first, so equal texts apart in the grid form one group;
// ungrouping keeps the sorted order, every row still there once.
TEST(Grouping, EqualTextsApartAreSortedIntoOneGroupFirst)
{
    auto g = gridOf({{"B", "A", "B", "A", "C"}, {"x1", "x2", "x3", "x4", "x5"}});
    ASSERT_TRUE(g->SortSettings.AutoSortForGrouping);
    g->Group(1);
    // Sorted by the column, which is then taken out: no column left names the sort.
    EXPECT_EQ(g->SortSettings.Column, -1);
    EXPECT_EQ(column(*g, 1), (QStringList{"H2", "A", "x2", "x4", "B", "x1", "x3", "C", "x5"}));
    g->UnGroup();
    EXPECT_EQ(g->SortSettings.Column, 1);
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B", "B", "C"}));
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "x2", "x4", "x1", "x3", "x5"}));

    std::mt19937 rng(1361);
    for (int round = 0; round < 100; ++round) {
        const int rows = 2 + int(rng() % 30);
        auto r = std::make_unique<TExtStringGrid>();
        r->SetColCount(3);
        r->SetRowCount(rows);
        r->SetFixedRows(1);
        for (int row = 1; row < rows; ++row) {
            r->SetCells(1, row, QString(QChar(u'a' + int(rng() % 4))));
            r->SetCells(2, row, QString::number(row));
        }
        if (rows > 6 && rng() % 2)
            r->HideRow(2);
        auto before = allCells(*r, false);
        r->Group(1);
        // Each value heads exactly one group.
        QStringList heads;
        for (int row = 1; row < r->RowCount(); ++row)
            if (r->IsNode(row))
                heads << r->Cells(1, row);
        QStringList unique = heads;
        unique.removeDuplicates();
        ASSERT_EQ(heads, unique) << "round " << round;
        r->UnGroup();
        auto after = allCells(*r, false);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        ASSERT_EQ(after, before) << "round " << round;
    }
}

// The sort before grouping may take texts that differ for equal (what a display hook shows of
// them, case, numbers written two ways, a compare event): grouping goes by the texts the cells
// hold, so each of them still heads one group, its rows in the order the sort left them.
TEST(Grouping, TextsTheSortTakesForEqualStillHeadOneGroupEach)
{
    struct Case {
        const char* name;
        QStringList values;
        std::function<void(TExtStringGrid&)> set;
        QStringList grouped; // column 1 once grouped
    };
    const Case cases[] = {
        {"hook shows one text", {"a", "b", "a", "b"},
         [](TExtStringGrid& g) { g.OnGetDisplText = [](TBaseGrid*, int, int, QString& v) { v = QStringLiteral("same"); }; },
         {"H2", "a", "1", "3", "b", "2", "4"}},
        {"hook shows the row", {"b", "a", "b"},
         [](TExtStringGrid& g) {
             g.OnGetDisplText = [](TBaseGrid*, int c, int r, QString& v) {
                 if (c == 1)
                     v = QString::number(r);
             };
         },
         {"H2", "b", "1", "3", "a", "2"}},
        {"ignore case", {"a", "A", "a"}, [](TExtStringGrid& g) { g.SortSettings.IgnoreCase = true; },
         {"H2", "a", "1", "3", "A", "2"}},
        {"numbers", {"1", "1.0", "1", "0"}, [](TExtStringGrid&) {}, {"H2", "0", "4", "1", "1", "3", "1.0", "2"}},
        {"compare event", {"x", "y", "x"},
         [](TExtStringGrid& g) {
             g.SortSettings.AutoFormat = false;
             g.OnGetFormat = [](TExtStringGrid*, int, int& style, QString&, QString&) { style = ssCustom; };
             g.OnCustomCompare = [](TExtStringGrid*, const QString&, const QString&, int& res) { res = 0; };
         },
         {"H2", "x", "1", "3", "y", "2"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList numbers;
        for (int i = 1; i <= k.values.size(); ++i)
            numbers << QString::number(i);
        auto g = gridOf({k.values, numbers});
        k.set(*g);
        g->Group(1);
        QStringList held;
        for (int r = 0; r < g->RowCount(); ++r)
            held << g->GridCells(1, r);
        EXPECT_EQ(held, k.grouped);
        g->UnGroup();
        QStringList back = k.values;
        std::sort(back.begin(), back.end());
        QStringList after;
        for (int r = 1; r < g->RowCount(); ++r)
            after << g->GridCells(1, r);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, back);
    }
}

// A sort that moves only the sort column's cells is no way to bring a row's text to its group:
// the sort before grouping moves whole rows, so every row stands under the text it holds.
TEST(Grouping, TheSortBeforeGroupingMovesWholeRowsWhateverSingleColumnSays)
{
    auto g = gridOf({{"B", "A", "B", "A"}, {"b1", "a2", "b3", "a4"}});
    g->SortSettings.SingleColumn = true;
    g->Group(1);
    EXPECT_EQ(column(*g, 1), (QStringList{"H2", "A", "a2", "a4", "B", "b1", "b3"}));
    EXPECT_TRUE(g->SortSettings.SingleColumn);
    g->UnGroup();
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B", "B"}));
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "a2", "a4", "b1", "b3"}));
}

TEST(Grouping, ByALaterColumnAndRefusedColumns)
{
    auto g = gridOf({{"p", "q", "r"}, {"A", "A", "B"}, {"1", "2", "3"}});
    g->Group(2);
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "p", "q", "B", "r"}));
    EXPECT_EQ(column(*g, 2), (QStringList{"H3", "", "1", "2", "", "3"}));
    g->SetGroupColumn(-1);
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "A", "A", "B"}));
    // Column 0 (the node buttons), fixed columns and a write of 0 change nothing.
    g->Group(0);
    g->SetGroupColumn(0);
    g->SetFixedCols(2);
    g->Group(1);
    EXPECT_EQ(g->GroupColumn(), -1);
    EXPECT_EQ(g->RowCount(), 4);
}

// With a column hidden, a group's value stands in the first shown column after the node
// column, merged over the row or not, and ungrouping gives every cell back.
TEST(Grouping, AGroupsValueStandsInTheFirstShownColumn)
{
    struct Case {
        int hidden, grouped;
        bool merge;
        QStringList headers;
    } cases[] = {
        {1, 3, false, {"A", "B"}}, {1, 3, true, {"A", "B"}},           {2, 1, false, {"p", "q", "r"}},
        {2, 1, true, {"p", "q", "r"}}, {1, 2, false, {"x", "y", "z"}}, {3, 1, false, {"p", "q", "r"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << k.hidden << ", grouped by " << k.grouped << ", merged "
                                        << k.merge);
        auto g = gridOf({{"p", "q", "r"}, {"x", "y", "z"}, {"A", "A", "B"}});
        g->HideColumn(k.hidden);
        g->Grouping.MergeHeader = k.merge;
        const auto before = allCells(*g);
        g->Group(k.grouped);
        QStringList headers;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->IsNode(r))
                headers << g->Cells(g->RealColIndex(1), r);
        EXPECT_EQ(headers, k.headers);
        g->UnGroup();
        EXPECT_EQ(allCells(*g), before);
    }
}

TEST(Grouping, UngroupLeavesTheApplicationsOwnNodes)
{
    auto g = gridOf({{"A", "A", "B", "B"}, {"1", "2", "3", "4"}});
    g->AddNode(1, 2);
    g->Group(1);
    g->UnGroup();
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "1", "2", "3", "4"}));
    EXPECT_TRUE(g->IsNode(1));
    EXPECT_EQ(g->GetNodeSpan(1), 2);
    EXPECT_EQ(g->NumNodes(), 1);
}

TEST(Grouping, ASecondLevelAmongTheApplicationsOwnNodes)
{
    // The application's node (rows 2 .. 4) reaches across the boundary of groups A and B.
    auto g = gridOf({{"A", "A", "A", "B"}, {"x", "x", "y", "y"}, {"1", "2", "3", "4"}});
    g->AddNode(2, 3);
    const auto before = allCells(*g);
    g->Group(1);
    const auto grouped = allCells(*g);
    g->SubGroup(1);
    // Header A, sub-header x, row 1, the node's row (no sub-group runs across where a node
    // begins or ends), sub-header y, row 3, header B, sub-header y, row 4.
    EXPECT_EQ(column(*g, 1), (QStringList{"H2", "A", "", "", "x", "", "", "B", "", ""}));
    EXPECT_EQ(column(*g, 2), (QStringList{"H3", "", "x", "1", "2", "y", "3", "", "y", "4"}));
    const std::vector<int> spans{6, 2, -1, 4, 2, -1, 3, 2, -1};
    for (int r = 1; r < g->RowCount(); ++r)
        EXPECT_EQ(g->GetNodeSpan(r), spans[size_t(r - 1)]) << "row " << r;
    EXPECT_EQ(g->GetNodeLevel(4), 2);
    EXPECT_EQ(g->GetNodeLevel(5), 3); // inside group A and the application's node
    EXPECT_EQ(g->NumNodes(), 6);
    g->SubUnGroup(1);
    EXPECT_EQ(allCells(*g), grouped);
    g->SubGroup(1);
    // Contracted, the application's node holds sub-group y and header B: ungrouping still
    // takes them down, and the node is contracted again afterwards.
    g->ContractNode(g->RealRowIndex(4));
    g->UnGroup();
    EXPECT_EQ(g->NumNodes(), 1);
    EXPECT_TRUE(g->GetNodeState(2));
    EXPECT_EQ(g->RowCount(), 3);
    g->ExpandNode(2);
    EXPECT_EQ(allCells(*g), before);
}

// Rows hidden while the grid is grouped get their value back with the others.
TEST(Grouping, RowsHiddenWhileGroupedComeBackWithTheirValues)
{
    auto g = gridOf({{"A", "A", "B", "B"}, {"x", "y", "y", "y"}, {"1", "2", "3", "4"}});
    const auto before = allCells(*g, false);
    g->Group(1);
    g->SubGroup(1);
    // Header A, sub x, 1, sub y, 2, header B, sub y, 3, 4: rows 2 and 3 of the data go.
    const int second = g->RealRowIndex(5), third = g->RealRowIndex(8);
    ASSERT_EQ(g->Cells(2, 5), QStringLiteral("2"));
    ASSERT_EQ(g->Cells(2, 8), QStringLiteral("3"));
    g->HideRow(second);
    g->HideRow(third);
    g->UnGroup();
    EXPECT_EQ(allCells(*g, false), before);
    EXPECT_TRUE(g->IsHiddenRow(2));
    EXPECT_TRUE(g->IsHiddenRow(3));
    // Hidden header and summary rows are taken down all the same.
    g->UnHideRowsAll();
    g->Grouping.Summary = true;
    g->Group(1);
    g->SubGroup(1);
    // Header A, sub x, 1, sub y, 2, summary, header B, sub y, 3, 4, summary.
    ASSERT_TRUE(g->IsSummary(6));
    for (const int r : {11, 8, 7, 6, 4, 1})
        g->HideRow(g->RealRowIndex(r));
    g->UnGroup();
    EXPECT_EQ(allCells(*g), before);
    EXPECT_EQ(g->NumNodes(), 0);
}

TEST(Grouping, SubGroupsAndBack)
{
    auto g = gridOf({{"A", "A", "A", "B"}, {"x", "x", "y", "z"}, {"1", "2", "3", "4"}});
    g->Group(1);
    // Header A, x, x, y, 1..3 / header B, z, 4 : now sub-group by the old column 2 (now 1).
    g->SubGroup(1);
    EXPECT_EQ(g->GroupColumn(), 1);
    EXPECT_EQ(column(*g, 2), (QStringList{"H3", "", "x", "1", "2", "y", "3", "", "z", "4"}));
    EXPECT_EQ(g->GetNodeSpan(1), 6);
    EXPECT_EQ(g->GetNodeSpan(2), 3);
    EXPECT_EQ(g->GetNodeLevel(2), 2);
    // The group's count of data rows (span - sub-nodes - 1) stays 3.
    EXPECT_EQ(g->GetSubNodeCount(1), 2);
    EXPECT_EQ(g->GetSubNodeCount(2), 0);
    g->SubUnGroup(1);
    EXPECT_EQ(g->GetSubNodeCount(1), 0);
    EXPECT_EQ(column(*g, 1), (QStringList{"H2", "A", "x", "x", "y", "B", "z"}));
    EXPECT_EQ(g->GetNodeSpan(1), 4);
    g->SubGroup(1);
    g->UnGroup(); // takes the second level down first
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "A", "B"}));
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "x", "x", "y", "z"}));
    EXPECT_EQ(column(*g, 3), (QStringList{"H3", "1", "2", "3", "4"}));
    EXPECT_EQ(g->NumNodes(), 0);
}

// A hidden column right of the second level's column: the sub-group's value stands in the next
// shown column, merged or not, and taking both levels down gives every cell back.
TEST(Grouping, ASubGroupsValueStandsInTheNextShownColumn)
{
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        auto g = gridOf({{"A", "A", "A", "B"}, {"x", "x", "y", "z"}, {"1", "2", "3", "4"}, {"p", "q", "r", "s"}});
        g->Grouping.MergeHeader = merge;
        const auto before = allCells(*g);
        g->Group(1);
        g->HideColumn(2);
        g->SubGroup(1);
        QStringList headers;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->IsNode(r) && g->GetNodeLevel(r) == 2)
                headers << g->Cells(3, r);
        EXPECT_EQ(headers, (QStringList{"x", "y", "z"}));
        g->SubUnGroup(1);
        EXPECT_EQ(g->MergeCount(), merge ? 2 : 0); // the first level's headers only
        g->UnGroup();
        g->UnHideColumn(2);
        EXPECT_EQ(allCells(*g), before);
    }
}

TEST(Grouping, TheSecondLevelsSummaryRow)
{
    const std::vector<QStringList> data{{"A", "A", "B"}, {"x", "y", "y"}, {"1", "2", "3"}, {"p", "q", "r"}};
    // Groups that end in summary rows: the second level adds none.
    auto g = gridOf(data);
    g->Grouping.Summary = true;
    g->Group(1);
    g->SubGroup(1);
    EXPECT_EQ(column(*g, 2), (QStringList{"H3", "", "x", "1", "y", "2", "", "", "y", "3", ""}));
    EXPECT_TRUE(g->IsSummary(6));
    EXPECT_TRUE(g->IsSummary(10));
    g->UnGroup();
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "x", "y", "y"}));
    // Groups without them and summary rows wanted now: one summary row follows the last
    // sub-group, outside every group, and goes with the second level.
    auto h = gridOf(data);
    h->Group(1);
    const auto grouped = allCells(*h);
    h->Grouping.Summary = true;
    h->Grouping.SummaryColor = platform::clAqua;
    h->SubGroup(1);
    EXPECT_EQ(column(*h, 2), (QStringList{"H3", "", "x", "1", "y", "2", "", "y", "3", ""}));
    EXPECT_TRUE(h->IsSummary(9));
    EXPECT_EQ(h->Colors(1, 9), platform::clAqua);
    EXPECT_EQ(h->GetNodeSpan(1), 5);
    EXPECT_EQ(h->GetNodeSpan(6), 3);
    h->SubUnGroup(1);
    EXPECT_EQ(allCells(*h), grouped);
    h->Grouping.MergeSummary = true;
    h->SubGroup(1);
    EXPECT_EQ(h->CellSpan(2, 9), QPoint(1, 0)); // merged from the sub-group's text column on
    h->Grouping.Summary = false;
    h->UnGroup();
    EXPECT_EQ(column(*h, 1), (QStringList{"H1", "A", "A", "B"}));
    EXPECT_EQ(column(*h, 2), (QStringList{"H2", "x", "y", "y"}));
    EXPECT_EQ(h->RowCount(), 4);
    EXPECT_FALSE(h->IsMergedCell(2, 3));
}

TEST(Grouping, GroupResults)
{
    auto g = gridOf({{"A", "A", "B", "C", "C"}, {"1", "2", "x", "4", "5"}});
    g->Group(1);
    g->FloatFormat = QStringLiteral("%.1f");
    g->GroupSum(1);
    EXPECT_EQ(column(*g, 1), (QStringList{"H2", "3.0", "1", "2", "0.0", "x", "9.0", "4", "5"}));
    g->ContractNode(g->RealRowIndex(4));
    g->GroupCount(1);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("0.0")); // collapsed: skipped
    EXPECT_EQ(g->Cells(1, 5), QStringLiteral("2"));
    double seen = -1;
    g->OnGroupCalc = [&seen](TExtStringGrid*, int, int from, int to, double& res) {
        seen = from * 100 + to;
        res = 42;
    };
    g->GroupCustomCalc(1);
    EXPECT_EQ(g->Cells(1, 5), QStringLiteral("42.0"));
    EXPECT_EQ(seen, 607);
    // The results stood where the group values are shown; ungrouping still gives the values back.
    g->UnGroup();
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B", "C", "C"}));
    // With summary rows the results go below each group.
    auto s = gridOf({{"A", "A"}, {"1", "2"}});
    s->Grouping.Summary = true;
    s->Group(1);
    s->GroupMax(1);
    EXPECT_EQ(s->Cells(1, 4), QStringLiteral("2.00"));
}

TEST(Grouping, GroupResultsWithSummaryRowsWriteOnlyIntoSummaryRows)
{
    // An application's own node has no summary row: the row after it is data and stays as it is.
    auto g = gridOf({{"n", "a", "b", "after"}, {"0", "1", "2", "7"}});
    g->Grouping.Summary = true;
    g->AddNode(1, 3);
    g->GroupSum(2);
    EXPECT_EQ(column(*g, 2), (QStringList{"H2", "0", "1", "2", "7"}));
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "n", "a", "b", "after"}));
    // Grouped with summary rows, each group's result lands in its own summary row only.
    auto s = gridOf({{"A", "A", "B"}, {"1", "2", "5"}});
    s->Grouping.Summary = true;
    s->Group(1);
    s->GroupSum(1);
    for (int r = s->FixedRows(); r < s->RowCount(); ++r) {
        if (!s->IsSummary(r) && !s->IsNode(r)) {
            EXPECT_FALSE(s->Cells(1, r).contains(QLatin1Char('.'))) << "data row " << r;
        }
    }
    int sums = 0;
    for (int r = s->FixedRows(); r < s->RowCount(); ++r)
        if (s->IsSummary(r))
            ++sums;
    EXPECT_EQ(sums, 2);
}

TEST(Grouping, HeaderAndSummaryLooks)
{
    auto g = gridOf({{"A", "A", "B"}, {"1", "2", "3"}, {"x", "y", "z"}});
    g->Grouping.Summary = true;
    g->Grouping.HeaderColor = platform::clYellow;
    g->Grouping.SummaryColor = platform::clAqua;
    g->Group(1);
    EXPECT_EQ(g->Colors(1, 1), platform::clYellow);
    EXPECT_EQ(g->Colors(2, 1), platform::clYellow);
    EXPECT_EQ(g->Colors(1, 4), platform::clAqua);
    EXPECT_EQ(g->Colors(1, 2), platform::clNone);
    g->UnGroup();
    g->Grouping.MergeHeader = true;
    g->Grouping.MergeSummary = true;
    g->Group(1);
    // Header and summary rows: columns 1 .. last merged into one coloured cell.
    EXPECT_EQ(g->CellSpan(1, 1), QPoint(1, 0));
    EXPECT_EQ(g->Colors(1, 1), platform::clYellow);
    EXPECT_EQ(g->CellSpan(1, 4), QPoint(1, 0));
    EXPECT_EQ(g->Colors(1, 4), platform::clAqua);
    EXPECT_FALSE(g->IsMergedCell(1, 2));
    g->UnGroup();
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B"}));
    EXPECT_FALSE(g->IsMergedCell(1, 1));
}

TEST(Grouping, AMergedHeaderOrSummaryRowLeavesTheTotalsColumnItsOwnCell)
{
    // Columns: the grouped one, two data columns and a fixed right totals column. The merged
    // header or summary row spans the data columns; the group's total stays visible beside it.
    struct Case {
        bool summary;
        bool subGroup;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "summary " << k.summary << ", second level " << k.subGroup);
        auto g = gridOf({{"A", "A", "B"}, {"x", "x", "y"}, {"p", "q", "r"}, {"1", "2", "5"}});
        g->SetFixedRightCols(1);
        g->Grouping.Summary = k.summary;
        g->Grouping.MergeHeader = true;
        g->Grouping.MergeSummary = true;
        g->FloatFormat = QStringLiteral("%.0f");
        g->Group(1);
        if (k.subGroup)
            g->SubGroup(1);
        const int totals = g->TotalColCount() - 1;
        ASSERT_EQ(g->FirstFixedRightRealCol(), totals);
        g->GroupSum(totals);
        int merged = 0;
        QStringList results;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
            if (!g->IsNode(r) && !g->IsSummary(r))
                continue;
            const int from = k.subGroup && g->GetNodeLevel(r) == 2 ? 2 : 1;
            if (g->IsMergedCell(from, r)) {
                ++merged;
                EXPECT_EQ(g->CellSpan(from, r), QPoint(totals - from - 1, 0)) << "row " << r;
            }
            EXPECT_FALSE(g->IsMergedCell(totals, r)) << "row " << r;
            EXPECT_EQ(g->BaseCell(totals, r), QPoint(totals, r)) << "row " << r;
            if (k.summary ? g->IsSummary(r) : g->IsNode(r) && g->GetNodeLevel(r) == 1)
                results << g->Cells(totals, r);
        }
        EXPECT_GT(merged, 0);
        EXPECT_EQ(results, (QStringList{"3", "5"}));
        g->UnGroup();
        EXPECT_EQ(column(*g, 1), (QStringList{"H1", "A", "A", "B"}));
        EXPECT_EQ(column(*g, 4), (QStringList{"H4", "1", "2", "5"}));
    }
}

// Grouping takes its column out and ungrouping puts it back: whatever remembers a column to the
// right of it (a selected column, a filter item, a cell an undo record or a listener holds) goes
// with that column both ways.
TEST(Grouping, WhatRemembersAColumnFollowsItOutAndBack)
{
    class Follower : public TStructureListener {
    public:
        void CellsFollow(TBaseGrid*, const TCellsFollow& moved) override
        {
            if (kept && !moved.Follow(col, realRow))
                kept = false;
        }
        bool kept = true;
        int col = 3;
        int realRow = 2;
    };
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "a column hidden before it" : "no column hidden");
        auto g = gridOf({{"A", "A", "B"}, {"x", "y", "z"}, {"p", "q", "r"}, {"u", "v", "w"}});
        if (hidden)
            g->HideColumn(2);
        TExtGridUndoRedo undo;
        g->SetUndoRedo(&undo);
        g->SetCells(4, 2, QStringLiteral("v2"));
        undo.RegisterChange(4, 2, QStringLiteral("v"), QStringLiteral("v2"));
        g->MouseActions.SetDisjunctColSelect(true);
        g->SetColSelect(g->DisplColIndex(3), true);
        TFilterData* item = g->Filter.Add();
        item->Column = 4;
        item->Condition = QStringLiteral("u");
        Follower follower;
        g->AddStructureListener(&follower);
        const auto selected = [&g] {
            QStringList out;
            for (int d = 0; d < g->ColCount(); ++d)
                if (g->ColSelect(d))
                    out << g->Cells(g->RealColIndex(d), 0);
            return out;
        };

        g->Group(1);
        EXPECT_EQ(selected(), QStringList{"H3"});
        ASSERT_EQ(g->Filter.Count(), 1);
        EXPECT_EQ(g->Filter.Items(0)->Column, 3);
        ASSERT_TRUE(follower.kept);
        EXPECT_EQ(g->AllCells(follower.col, follower.realRow), QStringLiteral("q"));

        g->UnGroup();
        EXPECT_EQ(selected(), QStringList{"H3"});
        ASSERT_EQ(g->Filter.Count(), 1);
        EXPECT_EQ(g->Filter.Items(0)->Column, 4);
        ASSERT_TRUE(follower.kept);
        EXPECT_EQ(follower.col, 3);
        EXPECT_EQ(g->AllCells(follower.col, follower.realRow), QStringLiteral("q"));
        undo.Undo();
        EXPECT_EQ(column(*g, 4), (QStringList{"H4", "u", "v", "w"}));
        g->RemoveStructureListener(&follower);
    }
}

TEST(Grouping, GroupResultsSetTheFooterCalculation)
{
    auto g = gridOf({{"A", "A", "B", "total"}, {"1", "2", "3", ""}});
    g->FloatingFooter.SetVisible(true);
    g->Group(1);
    g->GroupSum(1);
    EXPECT_EQ(g->FloatingFooter.ColumnCalc(1), acSUM);
    // The footer adds the data rows, not the group headers holding the group results.
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("6.00"));
    g->GroupCount(1);
    EXPECT_EQ(g->FloatingFooter.ColumnCalc(1), acCOUNT);
}

// Random grids of texts, numbers and dates with rows hidden by range and contracted nodes:
// grouping by any column and ungrouping gives back every cell, shown and hidden.
TEST(Grouping, RandomGridsGroupAndUngroupBackToEveryCell)
{
    std::mt19937 rng(136);
    const QStringList values{"a", "b", "", "12", "12.5", "-3", "2024-01-31", "31/12/2023", "a"};
    for (int round = 0; round < 200; ++round) {
        const int cols = 3 + int(rng() % 3);
        const int rows = 3 + int(rng() % 25);
        auto g = std::make_unique<TExtStringGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetFixedRows(1);
        g->SortSettings.AutoSortForGrouping = false; // the rows keep their order to come back as they were
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, r == 0 ? QStringLiteral("h%1").arg(c) : values[int(rng() % values.size())]);
        g->Grouping.Summary = rng() % 2;
        g->Grouping.MergeHeader = rng() % 2;
        g->Grouping.MergeSummary = rng() % 2;
        g->Grouping.HeaderColor = rng() % 2 ? platform::clNone : platform::clYellow;
        if (rng() % 3 == 0)
            g->FloatingFooter.SetVisible(true);
        if (rows > 6 && rng() % 2) {
            g->AddNode(2, 4);
            if (rng() % 2)
                g->AddNode(3, 2);
            if (rng() % 2)
                g->ContractNode(3);
            g->ContractNode(2);
        }
        for (int i = int(rng() % 4); i > 0 && rows > 5; --i) {
            const int r = 1 + int(rng() % (rows - 2));
            if (!g->IsHiddenRow(r))
                g->HideRow(r);
        }
        const auto before = allCells(*g);
        const int by = 1 + int(rng() % (cols - 1));
        g->Group(by);
        ASSERT_EQ(g->GroupColumn(), by);
        g->UnGroup();
        ASSERT_EQ(allCells(*g), before) << "round " << round << " by " << by;
    }
}

// Grouping, a second level, contracted groups and group results in random mixes: ungrouping
// gives back every cell.
TEST(Grouping, RandomMixesUngroupBackToEveryCell)
{
    std::mt19937 rng(137);
    const QStringList values{"a", "b", "c", "", "1", "2.5"};
    for (int round = 0; round < 400; ++round) {
        const int cols = 4 + int(rng() % 2);
        const int rows = 3 + int(rng() % 20);
        auto g = std::make_unique<TExtStringGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetFixedRows(1);
        g->SortSettings.AutoSortForGrouping = false; // the rows keep their order to come back as they were
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, r == 0 ? QStringLiteral("h%1").arg(c) : values[int(rng() % values.size())]);
        g->Grouping.Summary = rng() % 2;
        g->Grouping.MergeHeader = rng() % 2;
        g->Grouping.MergeSummary = rng() % 2;
        g->CellNode.ExpandOne = rng() % 4 == 0;
        std::string log = "rows " + std::to_string(rows) + (g->Grouping.Summary ? " summary" : "")
                          + (g->Grouping.MergeHeader ? " merge-header" : "")
                          + (g->Grouping.MergeSummary ? " merge-summary" : "")
                          + (g->CellNode.ExpandOne ? " expand-one" : "");
        auto note = [&log](const std::string& what, int a, int b = -1) {
            log += "; " + what + " " + std::to_string(a) + (b >= 0 ? " " + std::to_string(b) : std::string());
        };
        if (rng() % 3 == 0) {
            g->FloatingFooter.SetVisible(true);
            log += "; footer";
        }
        // The application's own nodes: anywhere (reaching across groups), one inside another
        // sometimes, contracted sometimes.
        if (rows > 4 && rng() % 2) {
            const int at = 1 + int(rng() % (rows - 2));
            const int span = 2 + int(rng() % std::min(5, rows - at));
            g->AddNode(at, span);
            note("node", at, span);
            if (span > 3 && rng() % 2) {
                g->AddNode(at + 1, 2);
                note("node", at + 1, 2);
            }
            if (rng() % 2) {
                g->ContractNode(at);
                note("contract", at);
            }
        }
        if (rng() % 3 == 0) {
            const int r = 1 + int(rng() % (rows - 1));
            if (!g->IsHiddenRow(r)) {
                g->HideRow(r);
                note("hide", r);
            }
        }
        const auto before = allCells(*g);
        const auto beforeTexts = allCells(*g, false);
        const int nodesBefore = g->NumNodes();
        const int by = 1 + int(rng() % (cols - 2));
        g->Group(by);
        note("group", by);
        const bool toggled = rng() % 4 == 0;
        if (toggled) {
            g->Grouping.Summary = !g->Grouping.Summary;
            log += "; summary toggled";
        }
        if (rng() % 2) {
            const int sub = 1 + int(rng() % (cols - 2));
            g->SubGroup(sub);
            note("subgroup", sub);
        }
        bool contracted = g->CellNode.ExpandOne; // expanding one group contracts the others
        // A row hidden while grouped: a data row stays hidden (only the texts are compared then),
        // a header or summary row goes all the same.
        const int dataRows = g->RowCount() - g->FixedRows() - g->FixedFooters();
        if (rng() % 3 == 0 && dataRows > 1) {
            const int r = g->FixedRows() + int(rng() % dataRows);
            note("hide", g->RealRowIndex(r));
            g->HideRow(g->RealRowIndex(r));
            contracted = true;
        }
        for (int i = int(rng() % 3); i > 0; --i) {
            const int r = int(rng() % g->RowCount());
            if (g->IsNode(r) && !g->GetNodeState(r)) {
                note("contract", g->RealRowIndex(r));
                g->ContractNode(g->RealRowIndex(r));
                contracted = true;
            }
        }
        // Group results go into the application's own nodes' rows too (they are its data, and
        // then changed by it), and into the row after each group when summary rows are wanted
        // (whether the groups have them or not): only grids without such nodes, and whose
        // groups were made with the summary setting of now, take them here.
        if (nodesBefore == 0 && !toggled && rng() % 2) {
            const int c = 1 + int(rng() % (g->ColCount() - 1)), method = 1 + int(rng() % 8);
            // A minimum, maximum or spread whose group starts at a text that holds no number
            // cannot be computed: it raises, and the groups done before keep their results.
            try {
                g->GroupCalc(c, method);
            } catch (const platform::EExtGridError&) {
                ASSERT_TRUE(method == 3 || method == 4 || method == 8) << "round " << round << ": " << log;
            }
            note("calc", c, method);
        }
        g->UnGroup();
        // A node contracted inside a group that was contracted comes back open: then only the
        // texts are compared.
        ASSERT_EQ(allCells(*g, !contracted), contracted ? beforeTexts : before) << "round " << round << ": " << log;
        ASSERT_EQ(g->NumNodes(), nodesBefore) << "round " << round << ": " << log;
    }
}

// Random grids with the frame the program may give them: a footer row, a fixed right column, a
// hidden column, a merged block; grouping and ungrouping gives every cell back.
TEST(Grouping, RandomFramesUngroupBackToEveryCell)
{
    std::mt19937 rng(731);
    const QStringList values{"a", "b", "c", "", "1"};
    for (int round = 0; round < 300; ++round) {
        const int cols = 5 + int(rng() % 2);
        const int rows = 4 + int(rng() % 12);
        auto g = std::make_unique<TExtStringGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetFixedRows(1);
        g->SortSettings.AutoSortForGrouping = false;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, r == 0 ? QStringLiteral("h%1").arg(c) : values[int(rng() % values.size())]);
        g->Grouping.Summary = rng() % 2;
        g->Grouping.MergeHeader = rng() % 2;
        g->Grouping.MergeSummary = rng() % 2;
        std::string log = "rows " + std::to_string(rows) + " cols " + std::to_string(cols)
                          + (g->Grouping.Summary ? " summary" : "") + (g->Grouping.MergeHeader ? " merge-header" : "")
                          + (g->Grouping.MergeSummary ? " merge-summary" : "");
        if (rng() % 2) {
            g->SetFixedFooters(1);
            log += "; footer row";
        }
        if (rng() % 2) {
            g->SetFixedRightCols(1);
            log += "; fixed right";
        }
        if (rng() % 3 == 0) {
            const int c = 1 + int(rng() % (cols - 2));
            g->HideColumn(c);
            log += "; hide col " + std::to_string(c);
        }
        if (rng() % 3 == 0) {
            const int r = 1 + int(rng() % (g->RowCount() - 2));
            g->HideRow(r);
            log += "; hide row " + std::to_string(r);
        }
        const int by = 1 + int(rng() % (cols - 1));
        // The second level's column, counted in the grid without the grouped column.
        const int sub = rng() % 2 ? 1 + int(rng() % (cols - 3)) : -1;
        const int subReal = sub < 0 ? -1 : sub < by ? sub : sub + 1;
        // A block within one row, clear of the grouped columns and of the column the groups'
        // values go into.
        const int textCol = by == 1 ? 2 : 1;
        if (rng() % 2) {
            const int c = 1 + int(rng() % (cols - 2)), r = 1 + int(rng() % (g->RowCount() - 2));
            const int sx = 2 + int(rng() % 2), sy = 1;
            const auto covers = [&](int k) { return k >= c && k < c + sx; };
            if (c + sx <= g->ColCount() && r + sy <= g->RowCount() && (sx > 1 || sy > 1) && !covers(by)
                && !covers(subReal) && !covers(textCol) && !covers(subReal + 1)) {
                g->MergeCells(c, r, sx, sy);
                log += "; merge " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(sx) + "x"
                       + std::to_string(sy);
            }
        }
        const auto before = allCells(*g);
        g->Group(by);
        log += "; group " + std::to_string(by);
        if (sub >= 0) {
            g->SubGroup(sub);
            log += "; subgroup " + std::to_string(sub);
        }
        g->UnGroup();
        ASSERT_EQ(allCells(*g), before) << "round " << round << ": " << log;
        ASSERT_EQ(g->NumNodes(), 0) << "round " << round << ": " << log;
    }
}

// --- calculations ------------------------------------------------------------------------------------------

TEST(Calc, ColumnValues)
{
    // A text that holds no number is no value: passed over where values are counted, an error
    // where every row must be a number.
    for (const QString& x : {QStringLiteral("x"), QStringLiteral("1.2.3")}) {
        auto g = gridOf({{"1", "2", x, "4"}});
        EXPECT_DOUBLE_EQ(g->ColumnSum(1, -1, -1), 7) << x.toStdString();
        EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 4), 1.75) << x.toStdString();
        EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 4), 4) << x.toStdString();
        EXPECT_DOUBLE_EQ(g->ColumnMin(1, 1, 4), 1) << x.toStdString();
        EXPECT_THROW(g->ColumnStdDev(1, 1, 4), platform::EExtGridError) << x.toStdString();
    }
    auto g = gridOf({{"1", "2", "x", "4"}});
    EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 5, 4), 0);
    EXPECT_DOUBLE_EQ(g->ColumnStdDev(1, 5, 4), 0);
    auto e = gridOf({{"5", "", "3"}});
    EXPECT_DOUBLE_EQ(e->ColumnMin(1, -1, -1), 0);
    auto d = gridOf({{"a.b.c", "A.B.C", "b", ""}});
    EXPECT_DOUBLE_EQ(d->ColumnDistinct(1, -1, -1), 3);
    EXPECT_THROW(d->ColumnMin(1, 1, 4), platform::EExtGridError);
    auto s = gridOf({{"2", "4", "4", "4", "5", "5", "7", "9"}});
    EXPECT_DOUBLE_EQ(s->ColumnStdDev(1, -1, -1), 2);
    s->OnColumnCalc = [](TExtStringGrid*, int c, int from, int to, double& res) { res = c + from + to; };
    EXPECT_DOUBLE_EQ(s->ColumnCustomCalc(1, -1, -1), 1 + 1 + 8);
    // Hidden rows count when the range reaches past the shown rows.
    s->HideRow(8);
    EXPECT_DOUBLE_EQ(s->ColumnSum(1, 1, 7), 31);
    EXPECT_DOUBLE_EQ(s->ColumnSum(1, 1, 9), 40);
}

// A grid that records the progress reports of its calculations.
class ReportingGrid : public TExtStringGrid {
public:
    QStringList reports;
    void ExportNotification(TGridExportState state, int row) override
    {
        reports << QStringLiteral("%1:%2").arg(int(state)).arg(row);
    }
};

TEST(Calc, ColumnWalksReportTheirProgress)
{
    ReportingGrid g;
    g.SetColCount(2);
    g.SetRowCount(5);
    const QStringList values{"1", "2", "1.2.3", "4"};
    for (int r = 1; r <= 4; ++r)
        g.SetCells(1, r, values[r - 1]);
    // Start with the first row (0), each row taken in (5), done (2); once per call.
    const QString fourRows = QStringLiteral("0:1 5:1 5:2 5:3 5:4 2:-1");
    struct Case {
        const char* name;
        std::function<void()> call;
        QString reports;
        bool raises;
    };
    const Case cases[] = {
        {"sum", [&] { g.ColumnSum(1, 1, 4); }, fourRows, false},
        {"average", [&] { g.ColumnAvg(1, -1, -1); }, fourRows, false},
        {"minimum", [&] { g.ColumnMin(1, 2, 3); }, "0:2 5:2 5:3 2:-1", false},
        {"maximum", [&] { g.ColumnMax(1, 1, 4); }, fourRows, false},
        {"distinct", [&] { g.ColumnDistinct(1, 1, 4); }, fourRows, false},
        // Stopping on a text that must be a number still ends the report.
        {"minimum from no number", [&] { g.ColumnMin(1, 3, 4); }, "0:3 2:-1", true},
        {"std dev", [&] { g.ColumnStdDev(1, 1, 4); }, "0:1 5:1 5:2 5:3 2:-1", true},
        {"std dev of numbers", [&] { g.ColumnStdDev(1, 1, 2); }, "0:1 5:1 5:2 2:-1", false},
        {"empty range", [&] { g.ColumnSum(1, 3, 2); }, "0:3 2:-1", false},
    };
    for (const Case& k : cases) {
        g.reports.clear();
        if (k.raises)
            EXPECT_THROW(k.call(), platform::EExtGridError) << k.name;
        else
            EXPECT_NO_THROW(k.call()) << k.name;
        EXPECT_EQ(g.reports.join(u' '), k.reports) << k.name;
    }
    // Past the shown rows the walk takes real rows, hidden ones included, and no row that is
    // not there.
    g.HideRow(2);
    g.reports.clear();
    EXPECT_DOUBLE_EQ(g.ColumnSum(1, 1, 6), 7);
    EXPECT_EQ(g.reports.join(u' '), fourRows);
}

// Sizing every row reports its progress the same way: from the first row sized, each row, done.
TEST(Calc, RowAutosizingReportsItsProgress)
{
    ReportingGrid g;
    g.SetColCount(2);
    g.SetRowCount(4);
    for (bool wrap : {true, false}) {
        g.SetWordWrap(wrap);
        for (bool fixed : {false, true}) {
            g.reports.clear();
            g.AutoSizeRows(fixed, 0);
            EXPECT_EQ(g.reports.join(u' '), fixed ? QStringLiteral("0:0 5:0 5:1 5:2 5:3 2:-1") : QStringLiteral("0:1 5:1 5:2 5:3 2:-1"))
                << wrap;
        }
    }
}

TEST(Calc, RowValuesSkipMergedCells)
{
    auto g = gridOf({{"1"}, {"2"}, {"1.2.3"}, {"4"}});
    EXPECT_DOUBLE_EQ(g->RowSum(1, 1, 4), 7);
    EXPECT_DOUBLE_EQ(g->RowAvg(1, 1, 4), 1.75);
    EXPECT_DOUBLE_EQ(g->RowMax(1, 1, 4), 4);
    EXPECT_DOUBLE_EQ(g->RowMin(1, 2, 4), 2);
    EXPECT_THROW(g->RowMin(1, 3, 4), platform::EExtGridError);
    EXPECT_DOUBLE_EQ(g->RowAvg(1, 4, 3), 0);
    g->MergeCells(3, 1, 2, 1);
    EXPECT_DOUBLE_EQ(g->RowSum(1, 1, 4), 3);
}

TEST(Calc, FooterCells)
{
    auto g = gridOf({{"1", "2", "3", "4", "5", "6", "7", "8", "total"}});
    g->FloatingFooter.SetVisible(true);
    EXPECT_EQ(g->FixedFooters(), 1);
    EXPECT_TRUE(g->HideLastRow());
    ASSERT_NE(g->FooterPanel(), nullptr);
    struct Case {
        TColumnCalcType type;
        QString text;
    };
    const Case cases[] = {{acSUM, "36.00"}, {acAVG, "4.50"}, {acCOUNT, "8"}, {acMIN, "1.00"}, {acMAX, "8.00"},
                          {acDISTINCT, "8.00"}, {acSTDDEV, "2.29"}};
    for (const Case& k : cases) {
        g->FloatingFooter.SetColumnCalc(1, k.type);
        EXPECT_EQ(g->FloatingFooter.ColumnCalc(1), k.type);
        EXPECT_EQ(g->Cells(1, 9), k.text) << int(k.type);
    }
    // Hidden rows count with CalculateHiddenRows, and not without.
    g->FloatingFooter.SetColumnCalc(1, acCOUNT);
    g->HideRows(2, 3);
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("8"));
    g->FloatingFooter.CalculateHiddenRows = false;
    g->CalcFooter(-1);
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("6"));
    g->FloatingFooter.SetColumnCalc(1, acSUM);
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("31.00"));
    // The custom value comes from the grid's event first, else from the footer's.
    g->FloatingFooter.OnCalcFooter = [](TFloatingFooter*, int, int, QString& v) { v = "footer"; };
    g->FloatingFooter.SetColumnCalc(1, acCUSTOM);
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("footer"));
    g->OnFooterCalc = [](TExtStringGrid*, int c, int r, QString& v) { v = QStringLiteral("%1/%2").arg(c).arg(r); };
    g->CalcFooter(1);
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("1/7"));
    g->FloatingFooter.SetVisible(false);
    EXPECT_EQ(g->FixedFooters(), 0);
    EXPECT_FALSE(g->HideLastRow());
}

// With the hidden rows counted, the footer takes in every data row, hidden or shown, and never
// itself: one hidden row as well as more, and a second calculation gives the same.
TEST(Calc, AFooterOverHiddenRowsNeverCountsItself)
{
    struct Case {
        int hideFrom, hideTo;
        TColumnCalcType type;
        const char* text;
    } cases[] = {
        {2, 2, acSUM, "36.00"}, {2, 3, acSUM, "36.00"}, {8, 8, acSUM, "36.00"}, {2, 2, acAVG, "4.50"},
        {2, 2, acMAX, "8.00"},  {2, 2, acDISTINCT, "8.00"}, {2, 2, acSTDDEV, "2.29"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.hideFrom << ".." << k.hideTo << " " << int(k.type));
        auto g = gridOf({{"1", "2", "3", "4", "5", "6", "7", "8", "100"}});
        g->FloatingFooter.SetVisible(true);
        g->HideRows(k.hideFrom, k.hideTo);
        g->FloatingFooter.SetColumnCalc(1, k.type);
        EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QString::fromLatin1(k.text));
        g->CalcFooter(-1);
        EXPECT_EQ(g->Cells(1, g->RowCount() - 1), QString::fromLatin1(k.text));
    }
}

// With no data row left the footer's minimum and maximum are 0, as its sum and average are,
// never the value the footer row itself held.
TEST(Calc, AFooterOverNoDataRowsNeverReadsItself)
{
    for (TColumnCalcType type : {acMIN, acMAX, acSUM, acAVG}) {
        SCOPED_TRACE(int(type));
        auto g = gridOf({{"7"}});
        g->FloatingFooter.SetVisible(true);
        ASSERT_EQ(g->RowCount() - g->FixedRows() - g->FixedFooters(), 0);
        g->FloatingFooter.SetColumnCalc(1, type);
        EXPECT_EQ(g->Cells(1, 1), QStringLiteral("0.00"));
        EXPECT_EQ(g->ColumnMin(1, 3, 2), 0.0) << "an empty range";
    }
}

TEST(Calc, AFooterThatCannotBeComputedKeepsItsValueAndLetsTheGridWork)
{
    auto g = gridOf({{"1", "text", "3", "total"}});
    g->FloatingFooter.SetVisible(true);
    g->SetCells(1, 1, QStringLiteral("1.2.3"));
    g->FloatingFooter.SetColumnCalc(1, acMIN);
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("total"));
    g->InsertRows(2, 2);
    EXPECT_EQ(g->RowCount(), 7);
}

TEST(Calc, FootersOverTextsThatAreNoNumbers)
{
    // "N/A" is no value: a minimum or maximum passes it over, and one that must start at it
    // cannot be computed (the footer keeps what it showed).
    struct Case {
        QStringList column;
        TColumnCalcType type;
        QString footer;
    };
    const Case cases[] = {
        {{"-2", "N/A", "-5", "total"}, acMAX, "-2.00"},
        {{"-2", "N/A", "-5", "total"}, acMIN, "-5.00"},
        {{"2", "N/A", "5", "total"}, acMIN, "2.00"},
        {{"2", "N/A", "5", "total"}, acSUM, "7.00"},
        {{"N/A", "2", "5", "total"}, acMIN, "total"},
        {{"N/A", "-2", "-5", "total"}, acMAX, "total"},
        {{"2", "N/A", "5", "total"}, acSTDDEV, "total"},
    };
    for (const Case& k : cases) {
        auto g = gridOf({k.column});
        g->FloatingFooter.SetVisible(true);
        g->FloatingFooter.SetColumnCalc(1, k.type);
        EXPECT_EQ(g->Cells(1, g->RowCount() - 1), k.footer) << k.column.join(u' ').toStdString() << " " << int(k.type);
    }
}

TEST(Calc, AutoNumbering)
{
    struct Case {
        int start;
        TSortDirection dir;
        QStringList col;
    };
    const Case cases[] = {{0, sdAscending, {"h", "1", "2", "3", "4"}},
                          {0, sdDescending, {"h", "4", "3", "2", "1"}},
                          {2, sdAscending, {"h", "", "", "3", "4"}}};
    for (const Case& k : cases) {
        auto g = gridOf({{"", "", "", ""}});
        g->SetCells(1, 0, QStringLiteral("h"));
        g->AutoNumberStart = k.start;
        g->AutoNumberDirection = k.dir;
        g->AutoNumberCol(1);
        EXPECT_EQ(column(*g, 1), k.col) << k.start << int(k.dir);
    }
    auto g = gridOf({{""}, {""}, {""}});
    g->SetFixedCols(1);
    g->AutoNumberOffset = 10;
    g->AutoNumberRow(1);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("11"));
    EXPECT_EQ(g->Cells(3, 1), QStringLiteral("13"));
}

// --- the footer strip -------------------------------------------------------------------------------------------

TEST(FloatingFooter, HintsAndCopies)
{
    auto g = gridOf({{"1", "2"}, {"3", "4"}});
    g->FloatingFooter.SetVisible(true);
    auto* panel = static_cast<TFooterPanel*>(g->FooterPanel());
    ASSERT_NE(panel, nullptr);
    QStringList asked;
    g->OnGridHint = [&asked](TExtStringGrid*, int r, int c, QString& hint) {
        asked << QStringLiteral("%1,%2").arg(r).arg(c);
        hint = QStringLiteral("hint");
    };
    const int x = g->AllColWidths(0) + 3;
    // Without ShowHint nothing is shown, but the grid is still asked.
    EXPECT_EQ(panel->HintAt(x), QString());
    EXPECT_EQ(asked, QStringList{"2,1"});
    EXPECT_EQ(panel->LastHintX(), -1);
    g->FloatingFooter.SetShowHint(true);
    EXPECT_EQ(panel->HintAt(x), QStringLiteral("hint"));
    EXPECT_EQ(panel->LastHintX(), 1);
    EXPECT_EQ(panel->HintAt(100000), QString());
    EXPECT_EQ(panel->LastHintX(), -1);
    // Copying: the values and the visibility through its setter.
    auto other = gridOf({{"1"}});
    g->FloatingFooter.SetColumn(2);
    g->FloatingFooter.SetCustomTemplate(QStringLiteral("<#1>"));
    g->FloatingFooter.CalculateHiddenRows = false;
    other->FloatingFooter.Assign(&g->FloatingFooter);
    EXPECT_TRUE(other->FloatingFooter.Visible);
    EXPECT_EQ(other->FixedFooters(), 1);
    EXPECT_EQ(other->FloatingFooter.Column, 2);
    EXPECT_EQ(other->FloatingFooter.CustomTemplate, QStringLiteral("<#1>"));
    EXPECT_FALSE(other->FloatingFooter.CalculateHiddenRows);
    EXPECT_TRUE(other->FloatingFooter.ShowHint);
}

TEST(FloatingFooter, EachFooterCellStandsUnderItsColumnInEitherReadingOrder)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        auto g = gridOf({{"a1", "sumA"}, {"b1", "sumB"}, {"c1", "sumC"}, {"d1", "sumD"}, {"e1", "sumE"}});
        g->SetFixedCols(1);
        g->SetCells(0, 2, QStringLiteral("fixed"));
        for (int c = 0; c < g->ColCount(); ++c)
            g->setColWidths(c, 80 + 10 * c);
        g->resize(360, 200);
        g->setLayoutDirection(direction);
        g->FloatingFooter.SetVisible(true);
        g->setLeftCol(2); // column 1 scrolled out of view
        auto* panel = static_cast<TFooterPanel*>(g->FooterPanel());
        ASSERT_EQ(panel->layoutDirection(), direction);
        ASSERT_EQ(panel->x(), g->viewport()->x());
        platform::CanvasCallLog log;
        platform::Bitmap b(panel->width(), std::max(1, panel->height()), platform::clWhite);
        platform::Canvas canvas(b);
        panel->PaintTo(canvas);
        // Where the strip draws each text: the left and right of its rectangle.
        auto drawnAt = [&log](const QString& text) {
            for (const QString& call : log.calls())
                if (call.startsWith(QStringLiteral("drawText \"%1\" ").arg(text))) {
                    const QStringList r = call.section(u' ', 2, 2).split(u',');
                    return std::make_pair(r[0].toInt(), r[2].toInt());
                }
            return std::make_pair(-1, -1);
        };
        const char* texts[] = {"fixed", "sumA", "sumB", "sumC", "sumD", "sumE"};
        for (int c = 0; c < g->ColCount(); ++c) {
            const QString text = QString::fromLatin1(texts[c]);
            if (c == 1) {
                EXPECT_EQ(drawnAt(text).first, -1) << "scrolled out";
                continue;
            }
            const Rect cell = g->CellRect(c, 1);
            if (cell.right <= cell.left)
                continue; // beyond the grid's visible columns
            const auto [left, right] = drawnAt(text);
            EXPECT_GE(left, cell.left) << text.toStdString();
            EXPECT_LE(right, cell.right) << text.toStdString();
            // A click or a hint over the column finds it.
            EXPECT_EQ(panel->ColumnAt((cell.left + cell.right) / 2), c);
        }
        // The footer's colour lies under the columns (from the right edge right to left), the
        // grid's colour beside them.
        const int w = std::min(panel->FooterWidth(), panel->width());
        const int from = direction == Qt::RightToLeft ? panel->width() - w : 0;
        EXPECT_TRUE(log.calls().contains(QStringLiteral("fillRect %1,0,%2,%3 clBtnFace")
                                             .arg(from)
                                             .arg(from + w)
                                             .arg(panel->height())))
            << log.calls().join(u'\n').toStdString();
    }
}

TEST(FloatingFooter, TemplateExpansion)
{
    auto cell = [](int n) { return QStringLiteral("<%1>").arg(n); };
    struct Case {
        QString tmpl, out;
    };
    const Case cases[] = {{"Total: <#3>", "Total: <3>"},
                          {"<#1> / <#x>", "<1> / "},
                          {"no tags", "no tags"},
                          {"a<#2", "a<2>"},
                          {"<#1><#2>!", "<1><2>!"}};
    for (const Case& k : cases)
        EXPECT_EQ(ExpandFooterTemplate(k.tmpl, cell), k.out) << k.tmpl.toStdString();
}

// A row hidden when grouping keeps its text of the grouped column apart until UnGroup: rows put
// in or taken out while grouped move it, and it comes back in its own row, where another row's
// text would take its place.
TEST(Grouping, ARowHiddenWhenGroupingGetsItsTextBackAfterRowsCameAndWent)
{
    struct Op {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
        std::function<void(std::vector<std::string>&)> expect;
    };
    const auto rowOf = [](TExtStringGrid& g, const QString& text) {
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (g.Cells(1, r) == text)
                return r;
        return -1;
    };
    const Op ops[] = {
        {"a row put in at the top", [](TExtStringGrid& g) { g.InsertRows(1, 1); },
         [](std::vector<std::string>& rows) { rows.insert(rows.begin() + 1, "|||"); }},
        {"a row above it taken out", [&rowOf](TExtStringGrid& g) { g.RemoveRows(rowOf(g, QStringLiteral("2")), 1); },
         [](std::vector<std::string>& rows) { rows.erase(rows.begin() + 2); }},
        {"a row below it taken out", [&rowOf](TExtStringGrid& g) { g.RemoveRows(rowOf(g, QStringLiteral("4")), 1); },
         [](std::vector<std::string>& rows) { rows.erase(rows.begin() + 4); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        auto g = gridOf({{"A", "B", "A", "C", "C"}, {"1", "2", "3", "4", "5"}});
        g->SortSettings.AutoSortForGrouping = false;
        g->HideRow(3);
        auto expected = allCells(*g);
        g->Group(1);
        op.run(*g);
        g->UnGroup();
        op.expect(expected);
        EXPECT_EQ(allCells(*g), expected);
    }
}

// Grouping by a fixed right column and back leaves the column at the right, fixed, with its
// texts; a block across the rows of two groups comes back whole.
// The group's value goes into a data column, even a hidden one, never into the fixed right
// totals column, where the group's result is written over it.
TEST(Grouping, AGroupsValueStaysOutOfTheTotalsColumn)
{
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(testing::Message() << "merged " << merge);
        auto g = gridOf({{"A", "A", "B"}, {"x", "y", "z"}, {"1", "2", "5"}});
        g->SetFixedRightCols(1);
        g->HideColumn(2);
        g->Grouping.MergeHeader = merge;
        g->FloatFormat = QStringLiteral("%.0f");
        const auto before = allCells(*g);
        g->Group(1);
        ASSERT_EQ(g->GroupColumn(), 1);
        const int data = 1, totals = 2; // real columns once the grouped one is out
        ASSERT_EQ(g->FirstFixedRightRealCol(), totals);
        QStringList values, results;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->IsNode(r)) {
                values << g->AllCells(data, r);
                EXPECT_EQ(g->AllCells(totals, r), QString()) << "row " << r;
            }
        EXPECT_EQ(values, (QStringList{"A", "B"}));
        g->GroupSum(totals);
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->IsNode(r))
                results << g->AllCells(totals, r) + "/" + g->AllCells(data, r);
        EXPECT_EQ(results, (QStringList{"3/A", "5/B"}));
        g->UnGroup();
        EXPECT_EQ(allCells(*g), before);
    }
}

TEST(Grouping, AFixedRightColumnOrABlockAcrossGroupsComesBack)
{
    {
        auto g = gridOf({{"A", "A", "B"}, {"x", "y", "z"}, {"1", "1", "2"}});
        g->SetFixedRightCols(1);
        const auto before = allCells(*g);
        g->Group(3);
        ASSERT_EQ(g->GroupColumn(), 3);
        g->UnGroup();
        EXPECT_EQ(g->FixedRightCols(), 1);
        EXPECT_EQ(allCells(*g), before);
    }
    for (int grouped : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "grouped by " << grouped);
        auto g = gridOf({{"A", "A", "B", "B"}, {"x", "y", "z", "w"}, {"1", "2", "3", "4"}});
        g->SortSettings.AutoSortForGrouping = false;
        g->MergeCells(3, 2, 1, 2); // rows 2 and 3 of column 3: across the A / B boundary
        const auto before = allCells(*g);
        g->Group(grouped);
        g->UnGroup();
        EXPECT_EQ(allCells(*g), before);
        EXPECT_EQ(g->CellSpan(3, 2), QPoint(0, 1));
    }
}

// The grouped column is out of the grid while grouped; columns the program puts in, takes out or
// moves meanwhile shift the place it comes back to, next to the column that was left of it.
TEST(Grouping, TheGroupedColumnComesBackBesideItsNeighbourAfterColumnsCameAndWent)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> change;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"a column taken out before it", [](TExtStringGrid& g) { g.RemoveCols(1, 1); },
         {"|H2|H3|H4|", "|b1|K|d1|", "|b2|K|d2|", "|b3|L|d3|"}},
        {"its left neighbour taken out too", [](TExtStringGrid& g) { g.RemoveCols(1, 2); },
         {"|H3|H4|", "|K|d1|", "|K|d2|", "|L|d3|"}},
        {"a column put in before it", [](TExtStringGrid& g) { g.InsertCols(1, 1); },
         {"||H1|H2|H3|H4|", "||a1|b1|K|d1|", "||a2|b2|K|d2|", "||a3|b3|L|d3|"}},
        {"a column put in after it", [](TExtStringGrid& g) { g.InsertCols(4, 1); },
         {"|H1|H2|H3|H4||", "|a1|b1|K|d1||", "|a2|b2|K|d2||", "|a3|b3|L|d3||"}},
        {"its left neighbour moved", [](TExtStringGrid& g) { g.MoveColumn(2, 1); },
         {"|H2|H3|H1|H4|", "|b1|K|a1|d1|", "|b2|K|a2|d2|", "|b3|L|a3|d3|"}},
        {"the columns after it cut off", [](TExtStringGrid& g) { g.SetColCount(3); },
         {"|H1|H2|H3|", "|a1|b1|K|", "|a2|b2|K|", "|a3|b3|L|"}},
        {"its left neighbour cut off too", [](TExtStringGrid& g) { g.SetColCount(2); },
         {"|H1|H3|", "|a1|K|", "|a2|K|", "|a3|L|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = gridOf({{"a1", "a2", "a3"}, {"b1", "b2", "b3"}, {"K", "K", "L"}, {"d1", "d2", "d3"}});
        g->Group(3);
        c.change(*g);
        EXPECT_NO_THROW(g->UnGroup());
        EXPECT_EQ(g->GroupColumn(), -1);
        EXPECT_EQ(allCells(*g), c.rows);
    }
}

// The second level's rows name the column they were made for; columns put in, taken out or
// moved while grouped carry that name along, so that ungrouping gives each column its own texts
// back (and a column taken out nothing), also from second-level rows a contracted group hides.
TEST(Grouping, TheSecondLevelsColumnFollowsColumnsThatCameAndWent)
{
    const std::vector<std::string> original = {"|H1|H2|H3|", "|A|x|1|", "|A|x|2|", "|A|y|3|", "|B|z|4|"};
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> change;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"a column put in before it", [](TExtStringGrid& g) { g.InsertCols(1, 1); },
         {"|H1||H2|H3|", "|A||x|1|", "|A||x|2|", "|A||y|3|", "|B||z|4|"}},
        {"moved past the column after it", [](TExtStringGrid& g) { g.MoveColumn(1, 2); },
         {"|H1|H3|H2|", "|A|1|x|", "|A|2|x|", "|A|3|y|", "|B|4|z|"}},
        {"moved with a group contracted",
         [](TExtStringGrid& g) {
             g.ContractNode(1);
             g.MoveColumn(1, 2);
         },
         {"|H1|H3|H2|", "|A|1|x|", "|A|2|x|", "|A|3|y|", "|B|4|z|"}},
        {"taken out", [](TExtStringGrid& g) { g.RemoveCols(1, 1); },
         {"|H1|H3|", "|A|1|", "|A|2|", "|A|3|", "|B|4|"}},
        {"SubUnGroup of no column", [](TExtStringGrid& g) { g.SubUnGroup(-1); }, original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = gridOf({{"A", "A", "A", "B"}, {"x", "x", "y", "z"}, {"1", "2", "3", "4"}});
        g->Group(1);
        g->SubGroup(1);
        c.change(*g);
        g->UnGroup();
        EXPECT_EQ(allCells(*g), c.rows);
        EXPECT_EQ(g->NumNodes(), 0);
    }
}

// --- blocks that grouping cuts ---------------------------------------------------------------------------

namespace {

// Every block of the shown grid as "col,row WxH" at its base.
std::vector<std::string> blocks(TExtStringGrid& g)
{
    std::vector<std::string> out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            if (g.IsMergedCell(c, r) && g.BaseCell(c, r) == QPoint(c, r)) {
                const QPoint s = g.CellSpan(c, r);
                out.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(s.x() + 1) + "x"
                              + std::to_string(s.y() + 1));
            }
    return out;
}

std::unique_ptr<TExtStringGrid> abGrid()
{
    auto g = gridOf({{"a1", "a2", "a3", "a4"}, {"b1", "b2", "b3", "b4"}, {"c1", "c2", "c3", "c4"},
                     {"A", "A", "B", "B"}, {"e1", "e2", "e3", "e4"}});
    g->SortSettings.AutoSortForGrouping = false;
    return g;
}

} // namespace

// A block across a group's edge gets a header or summary row among its rows, a block reaching over
// the grouped column loses that column; ungrouping forms each again as it was, where its cells
// showed what they held before the merge. Every look of the header and summary rows.
TEST(Grouping, ABlockGroupingCutComesBackWhole)
{
    struct Block {
        int c, r, sx, sy;
    };
    const std::vector<Block> merges = {
        {1, 2, 1, 2}, // across the A / B edge, in the column the groups' values go into
        {2, 2, 1, 2}, {3, 2, 1, 2}, {1, 2, 2, 2},
        {2, 2, 2, 1}, // over the grouped column (3) at its right edge
        {2, 2, 3, 1}, // over it inside
        {3, 2, 2, 1}, // from it
        {1, 1, 4, 1}, {2, 1, 2, 4}, {4, 3, 2, 2},
    };
    for (const Block& m : merges)
        for (int look = 0; look < 16; ++look) {
            auto g = abGrid();
            g->Grouping.Summary = look & 1;
            g->Grouping.MergeHeader = look & 2;
            g->Grouping.MergeSummary = look & 4;
            const int by = (look & 8) ? 3 : 4;
            g->MergeCells(m.c, m.r, m.sx, m.sy);
            SCOPED_TRACE(testing::Message() << "block " << m.c << "," << m.r << " " << m.sx << "x" << m.sy
                                            << ", look " << look << ", grouped by " << by);
            const auto cells = allCells(*g);
            const auto stored = storedCells(*g);
            const auto merged = blocks(*g);
            g->Group(by);
            g->UnGroup();
            EXPECT_EQ(allCells(*g), cells);
            EXPECT_EQ(storedCells(*g), stored);
            EXPECT_EQ(blocks(*g), merged);
        }
}

// Rows and columns the program puts in, takes out or moves while grouped carry the block along;
// one that lost a row or column, or whose rows or columns were parted, is not formed again over
// other cells, and its cells keep their texts.
TEST(Grouping, ABlockGroupingCutFollowsRowsAndColumnsThatCameAndWent)
{
    struct Case {
        const char* name;
        int c, r, sx, sy; // the block
        int by;
        std::function<void(TExtStringGrid&)> change;
        std::vector<std::string> blocks;
    };
    const std::vector<Case> cases = {
        {"a column put in before it", 2, 2, 2, 1, 3, [](TExtStringGrid& g) { g.InsertCols(1, 1); }, {"3,2 2x1"}},
        {"a column taken out before it", 2, 2, 2, 1, 3, [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, {"1,2 2x1"}},
        {"a column of it taken out", 1, 2, 3, 1, 3, [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, {}},
        {"its columns parted", 1, 2, 2, 2, 4, [](TExtStringGrid& g) { g.MoveColumn(1, 3); }, {}},
        {"a row put in above it", 1, 2, 1, 2, 4, [](TExtStringGrid& g) { g.InsertRows(1, 1); }, {"1,3 1x2"}},
        {"a row of it taken out", 1, 2, 1, 2, 4, [](TExtStringGrid& g) { g.RemoveRows(3, 1); }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = abGrid();
        g->MergeCells(k.c, k.r, k.sx, k.sy);
        g->Group(k.by);
        k.change(*g);
        g->UnGroup();
        EXPECT_EQ(blocks(*g), k.blocks);
    }
    // Sorted for grouping, the block's rows go apart: no block is formed over the rows that
    // came between them.
    auto g = gridOf({{"a1", "a2", "a3"}, {"B", "A", "B"}});
    g->MergeCells(1, 1, 1, 3);
    g->Group(2);
    g->UnGroup();
    EXPECT_EQ(blocks(*g), std::vector<std::string>{});
    EXPECT_EQ(column(*g, 1), (QStringList{"H1", "a2", "a1", "a3"}));
}

// A block over the grouped column whose rows a second level parts: the header put in among its
// rows goes again before ungrouping, and the block comes back whole, not reaching over the row
// after it nor short of the grouped column. With and without summary rows, the second level
// taken down by itself first or with the groups.
TEST(Grouping, ABlockASecondLevelPartsComesBackWhole)
{
    for (const bool summary : {false, true})
        for (const bool subFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << (summary ? "summary rows" : "no summary rows")
                                            << (subFirst ? ", second level taken down first" : ""));
            auto g = gridOf({{"x", "y", "z", "w"}, {"p", "q", "r", "v"}, {"A", "A", "B", "B"}, {"s", "t", "s", "s"}});
            g->SortSettings.AutoSortForGrouping = false;
            g->Grouping.Summary = summary;
            g->MergeCells(2, 1, 2, 2);
            const auto stored = storedCells(*g);
            g->Group(3);
            g->SubGroup(3);
            if (subFirst)
                g->SubUnGroup(3);
            g->UnGroup();
            EXPECT_EQ(blocks(*g), std::vector<std::string>{"2,1 2x2"});
            EXPECT_EQ(storedCells(*g), stored);
        }
}

// Random grids with blocks anywhere, across groups and over the grouped column, group (and
// group again one level down) and ungroup back to every cell and every block.
TEST(Grouping, RandomBlocksUngroupBackWhole)
{
    std::mt19937 rng(977);
    const QStringList values{"a", "b", "c", "", "1"};
    for (int round = 0; round < 400; ++round) {
        const int cols = 5 + int(rng() % 2);
        const int rows = 4 + int(rng() % 10);
        auto g = std::make_unique<TExtStringGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetFixedRows(1);
        g->SortSettings.AutoSortForGrouping = false;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, r == 0 ? QStringLiteral("h%1").arg(c) : values[int(rng() % values.size())]);
        g->Grouping.Summary = rng() % 2;
        g->Grouping.MergeHeader = rng() % 2;
        g->Grouping.MergeSummary = rng() % 2;
        std::string log = "rows " + std::to_string(rows) + " cols " + std::to_string(cols)
                          + (g->Grouping.Summary ? " summary" : "") + (g->Grouping.MergeHeader ? " merge-header" : "")
                          + (g->Grouping.MergeSummary ? " merge-summary" : "");
        if (rng() % 2) {
            g->SetFixedFooters(1);
            log += "; footer row";
        }
        if (rng() % 2) {
            g->SetFixedRightCols(1);
            log += "; fixed right";
        }
        const int by = 1 + int(rng() % (cols - 1));
        const int sub = rng() % 3 == 0 ? 1 + int(rng() % (cols - 3)) : -1;
        for (int k = 0; k < 2; ++k) {
            const int c = 1 + int(rng() % (cols - 2)), r = 1 + int(rng() % (g->RowCount() - 2));
            const int sx = 1 + int(rng() % 3), sy = 1 + int(rng() % 3);
            bool free = c + sx <= g->ColCount() && r + sy <= g->RowCount() && (sx > 1 || sy > 1);
            for (int x = c; x < c + sx && free; ++x)
                for (int y = r; y < r + sy && free; ++y)
                    free = !g->IsMergedCell(x, y);
            if (free) {
                g->MergeCells(c, r, sx, sy);
                log += "; merge " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(sx) + "x"
                       + std::to_string(sy);
            }
        }
        const auto cells = allCells(*g);
        const auto stored = storedCells(*g);
        const auto merged = blocks(*g);
        g->Group(by);
        log += "; group " + std::to_string(by);
        if (sub >= 0) {
            g->SubGroup(sub);
            log += "; subgroup " + std::to_string(sub);
        }
        g->UnGroup();
        ASSERT_EQ(allCells(*g), cells) << "round " << round << ": " << log;
        ASSERT_EQ(storedCells(*g), stored) << "round " << round << ": " << log;
        ASSERT_EQ(blocks(*g), merged) << "round " << round << ": " << log;
    }
}

// Rows the program puts in or takes out while grouped: ungrouping gives every row after a header,
// up to the next one, that header's value, also the rows its group's node no longer reaches, and
// takes every summary row down, so that no row loses its value and no empty row stays behind.
TEST(Grouping, RowsPutInOrTakenOutWhileGroupedKeepTheirGroupsValue)
{
    struct Case {
        const char* name;
        bool summary;
        std::function<void(TExtStringGrid&)> change;
        std::vector<std::string> rows;
    };
    const auto putIn = [](int at) {
        return [at](TExtStringGrid& g) {
            g.InsertRows(at, 1);
            g.SetCells(1, at, QStringLiteral("new"));
        };
    };
    const std::vector<std::string> withNew = {"|H1|H2|H3|", "|A|x|p|", "|A|new||", "|A|y|q|", "|B|z|r|"};
    const std::vector<Case> cases = {
        {"a row put in among a group's rows", false, putIn(3), withNew},
        {"the same with summary rows", true, putIn(3), withNew},
        {"a row put in before a group's summary row", true, putIn(4),
         {"|H1|H2|H3|", "|A|x|p|", "|A|y|q|", "|A|new||", "|B|z|r|"}},
        {"a group's first row taken out", true, [](TExtStringGrid& g) { g.RemoveRows(2, 1); },
         {"|H1|H2|H3|", "|A|y|q|", "|B|z|r|"}},
        {"the last group's only row taken out", true, [](TExtStringGrid& g) { g.RemoveRows(6, 1); },
         {"|H1|H2|H3|", "|A|x|p|", "|A|y|q|"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = gridOf({{"A", "A", "B"}, {"x", "y", "z"}, {"p", "q", "r"}});
        g->Grouping.Summary = k.summary;
        g->Group(1);
        k.change(*g);
        g->UnGroup();
        EXPECT_EQ(allCells(*g), k.rows);
        EXPECT_EQ(g->NumNodes(), 0);
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_FALSE(g->IsSummary(r)) << "row " << r;
    }
}

namespace {

// Every block met in a shown row, by real units: "col,row WxH" at its base (which may stand in
// a hidden row).
std::vector<std::string> realBlocks(TExtStringGrid& g)
{
    std::vector<std::string> out;
    const GridGeometry geo = g.Geometry();
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            if (const auto b = geo.block(StoreCell{RealCol(c), ShownRow(r)})) {
                const std::string s = std::to_string(b->base.col.value()) + "," + std::to_string(b->base.row.value())
                                      + " " + std::to_string(b->last.col.value() - b->base.col.value() + 1) + "x"
                                      + std::to_string(b->last.row.value() - b->base.row.value() + 1);
                if (std::find(out.begin(), out.end(), s) == out.end())
                    out.push_back(s);
            }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The same beside a footer row and a fixed right column: the frame keeps its texts, and the
// block comes back whole.
TEST(Grouping, ABlockWhoseFirstRowIsHiddenComesBackWithUnGroupBesideTheFrame)
{
    for (const bool footer : {false, true})
        for (const bool summary : {false, true})
            for (const std::vector<int>& hide : {std::vector<int>{1}, std::vector<int>{1, 4}}) {
                SCOPED_TRACE(testing::Message() << (footer ? "footer row" : "fixed right column")
                                                << (summary ? ", summary rows" : "") << ", hidden " << hide.size());
                auto g = gridOf({{"a1", "a2", "a3", "a4", "a5"}, {"A", "A", "B", "B", "F"}, {"c1", "c2", "c3", "c4", "c5"},
                                 {"d1", "d2", "d3", "d4", "d5"}});
                g->SortSettings.AutoSortForGrouping = false;
                g->Grouping.Summary = summary;
                if (footer)
                    g->SetFixedFooters(1);
                else
                    g->SetFixedRightCols(1);
                g->MergeCells(1, 1, 1, 4);
                for (auto it = hide.rbegin(); it != hide.rend(); ++it)
                    g->HideRow(g->DisplRowIndex(*it));
                const auto cells = allCells(*g);
                const auto merged = realBlocks(*g);
                ASSERT_EQ(merged.size(), 1u);
                g->Group(2);
                g->UnGroup();
                EXPECT_EQ(allCells(*g), cells);
                EXPECT_EQ(realBlocks(*g), merged);
            }
}

// A second level cuts a block across two of its groups; its own SubUnGroup forms the block
// again, while the grid stays grouped, as UnGroup does. So does a block whose first or last row
// is hidden.
TEST(Grouping, ABlockASecondLevelCutComesBackWholeWithItsSubUnGroup)
{
    struct Block {
        int c, r, sx, sy;
        int hide; // a real row hidden before the second level, -1 none
    };
    // After Group(1): header row 1; x, x, y, y in column 1 (rows 2 to 5), 1 to 4 in column 2.
    const std::vector<Block> merges = {
        {2, 3, 1, 2, -1}, // across the x / y edge, in the column after the second level's
        {1, 2, 2, 4, -1}, // over the second level's own column
        {2, 2, 1, 4, 2},  // its first row hidden
        {2, 3, 1, 3, 5},  // its last row hidden
    };
    for (const Block& m : merges)
        for (int look = 0; look < 8; ++look) {
            SCOPED_TRACE(testing::Message() << "block " << m.c << "," << m.r << " " << m.sx << "x" << m.sy << " hide "
                                            << m.hide << ", look " << look);
            auto g = gridOf({{"A", "A", "A", "A"}, {"x", "x", "y", "y"}, {"1", "2", "3", "4"}});
            g->Grouping.Summary = look & 1;
            g->Grouping.MergeHeader = look & 2;
            g->Grouping.MergeSummary = look & 4;
            g->Group(1);
            g->MergeCells(m.c, m.r, m.sx, m.sy);
            if (m.hide >= 0)
                g->HideRow(g->DisplRowIndex(m.hide));
            const auto cells = allCells(*g);
            const auto merged = realBlocks(*g);
            const std::string block = std::to_string(m.c) + "," + std::to_string(m.r) + " " + std::to_string(m.sx) + "x"
                                      + std::to_string(m.sy);
            ASSERT_NE(std::find(merged.begin(), merged.end(), block), merged.end());
            g->SubGroup(1);
            g->SubUnGroup(1);
            EXPECT_EQ(allCells(*g), cells);
            EXPECT_EQ(realBlocks(*g), merged);
        }
}

// A block whose first row is hidden when grouping begins is remembered as any other: UnGroup
// forms it again, the texts of its cells as they were.
TEST(Grouping, ABlockWhoseFirstRowIsHiddenComesBackWithUnGroup)
{
    struct Case {
        const char* name;
        int c, r, sx, sy;
        std::vector<int> hide; // real rows
        int by;
    };
    const std::vector<Case> cases = {
        // In the column the groups' values go into, where a header row cuts it.
        {"its first row hidden, cut by a header", 1, 1, 1, 3, {1}, 2},
        {"its first and last rows hidden", 1, 1, 1, 4, {1, 4}, 2},
        {"its last row hidden", 1, 2, 1, 2, {3}, 2},
        {"its first row hidden, two columns", 1, 1, 2, 3, {1}, 2},
        {"its first row hidden, over the grouped column", 1, 1, 3, 2, {1}, 2},
    };
    for (const Case& k : cases)
        for (const bool summary : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.name << (summary ? ", summary rows" : ""));
            auto g = gridOf({{"a1", "a2", "a3", "a4"}, {"A", "A", "B", "B"}, {"c1", "c2", "c3", "c4"}});
            g->SortSettings.AutoSortForGrouping = false;
            g->Grouping.Summary = summary;
            g->MergeCells(k.c, k.r, k.sx, k.sy);
            for (auto it = k.hide.rbegin(); it != k.hide.rend(); ++it)
                g->HideRow(g->DisplRowIndex(*it));
            const auto cells = allCells(*g);
            const auto merged = realBlocks(*g);
            ASSERT_EQ(merged.size(), 1u);
            g->Group(k.by);
            g->UnGroup();
            EXPECT_EQ(allCells(*g), cells);
            EXPECT_EQ(realBlocks(*g), merged);
            EXPECT_EQ(g->MergeCount(), 1);
        }
}

// A display hook changes what the cells show, not what they hold: both levels group by the
// stored texts, so that the runs (also those across hidden rows) are those of the grid without
// the hook, and taking the levels down gives every cell its own text back.
TEST(Grouping, ADisplayHookChangesNeitherTheGroupsNorTheTextsThatComeBack)
{
    // Stored texts of every real row, the node spans and the hidden rows.
    const auto stored = [](TExtStringGrid& g, bool marks = true) {
        std::vector<std::string> rows;
        for (int r = 0; r < g.TotalRowCount(); ++r) {
            QStringList t;
            for (int c = 0; c < g.TotalColCount(); ++c)
                t << g.AllGridCells(c, r);
            if (marks)
                t << QString::number(g.IsHiddenRow(r) ? -9 : g.GetNodeSpan(g.DisplRowIndex(r)));
            rows.push_back(t.join(QLatin1Char('|')).toStdString());
        }
        return rows;
    };
    const std::vector<std::pair<const char*, TBaseGrid::GetDisplTextEvent>> hooks{
        {"suffix", [](TBaseGrid*, int, int, QString& value) { value += QLatin1Char('!'); }},
        {"by row", [](TBaseGrid*, int, int row, QString& value) { value += QString::number(row % 2); }},
    };
    // Display rows hidden once grouped (header A at 1, x at 2 .. 5, y at 6, header B at 7): inside
    // the run of x, two of them, at its start and end, and where the run of y starts.
    const std::vector<std::vector<int>> hiddenRows{{3}, {4, 3}, {2}, {5}, {6}, {5, 2}};
    for (const auto& hidden : hiddenRows) {
        for (const auto& [name, hook] : hooks) {
            SCOPED_TRACE(testing::Message() << name << " hiding " << hidden.front() << " of " << hidden.size());
            std::vector<std::vector<std::string>> states[2];
            for (const bool hooked : {false, true}) {
                auto g = gridOf({{"A", "A", "A", "A", "A", "B"}, {"x", "x", "x", "x", "y", "y"}, {"1", "2", "3", "4", "5", "6"}});
                g->SetCells(1, 0, QStringLiteral("Caption"));
                g->SortSettings.AutoSortForGrouping = false; // the sort goes by the shown texts
                if (hooked)
                    g->OnGetDisplText = hook;
                const auto before = stored(*g, false);
                g->Group(1);
                for (const int r : hidden)
                    g->HideRow(g->RealRowIndex(r));
                states[hooked].push_back(stored(*g));
                g->SubGroup(1);
                states[hooked].push_back(stored(*g));
                g->SubUnGroup(1);
                states[hooked].push_back(stored(*g));
                g->UnGroup();
                EXPECT_EQ(stored(*g, false), before);
            }
            EXPECT_EQ(states[1], states[0]);
        }
    }
}

// A block's covered cells show its base's text, and grouping goes by that; but each holds a text
// of its own, which ungrouping gives back, in data rows, in a hidden row among them, in the
// caption row, and under a second level, whose rows a block from another column covers while
// they are grouped (the base keeps its text meanwhile).
TEST(Grouping, CellsABlockCoversGetTheirOwnTextsBack)
{
    struct Case {
        const char* name;
        int c, r, sx, sy; // the block
        int by, sub;
        bool hide; // row 3 hidden before grouping
    };
    const std::vector<Case> cases = {
        {"down the grouped column", 4, 1, 1, 3, 4, -1, false},
        {"down the grouped column, a hidden row in it", 4, 1, 1, 3, 4, -1, true},
        {"from the left over the grouped column", 3, 2, 2, 2, 4, -1, false},
        {"over the grouped column's caption", 3, 0, 2, 1, 4, -1, false},
        {"down the second level's column", 2, 1, 1, 3, 4, 2, false},
        {"down the second level's column and the next", 2, 1, 2, 3, 4, 2, false},
        {"from the left over the second level's column", 1, 1, 2, 3, 4, 2, false},
        {"from the left over the second level's column, a hidden row in it", 1, 1, 2, 3, 4, 2, true},
    };
    for (const Case& k : cases)
        for (const bool summary : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (summary ? ", summary rows" : ""));
            // Covered cells hold texts unlike their bases'.
            auto g = gridOf({{"a1", "a2", "a3", "a4"}, {"b1", "b2", "b3", "b4"}, {"c1", "c2", "c3", "c4"},
                             {"A", "x", "y", "B"}, {"e1", "e2", "e3", "e4"}});
            g->SortSettings.AutoSortForGrouping = false;
            g->Grouping.Summary = summary;
            g->MergeCells(k.c, k.r, k.sx, k.sy);
            if (k.hide)
                g->HideRow(3);
            const auto stored = storedCells(*g);
            const auto shown = allCells(*g);
            g->Group(k.by);
            if (k.sub >= 0) {
                const QString base = g->AllGridCells(k.c, k.r);
                g->SubGroup(k.sub);
                if (k.c != k.sub) {
                    QStringList texts;
                    for (int r = 0; r < g->TotalRowCount(); ++r)
                        texts << g->AllGridCells(k.c, r);
                    EXPECT_TRUE(texts.contains(base)) << "the base keeps its text while grouped";
                }
            }
            g->UnGroup();
            EXPECT_EQ(storedCells(*g), stored);
            EXPECT_EQ(allCells(*g), shown);
        }
}

// A covered row the program moves under another header while grouped takes that header's value
// on ungrouping, as any row moved there does; the covered rows left in their group, and those
// of a block rows put in above left whole, get their own texts back.
TEST(Grouping, ACoveredRowMovedToAnotherGroupTakesItsValue)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> change;
        std::vector<std::string> rows; // column 1 and the grouped column's stored text, by real row
    } cases[] = {
        {"moved under the last header", [](TExtStringGrid& g) { g.MoveRow(3, g.RowCount() - 1); },
         {"a1 Z", "c1 x", "d1 A", "e1 B", "b1 B"}},
        {"moved inside its group", [](TExtStringGrid& g) { g.MoveRow(4, 2); }, {"c1 x", "a1 Z", "b1 y", "d1 A", "e1 B"}},
        {"a row put in above the group", [](TExtStringGrid& g) { g.InsertRows(1, 1); },
         {" ", "a1 Z", "b1 y", "c1 x", "d1 A", "e1 B"}},
    };
    for (const auto& k : cases)
        for (const bool summary : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (summary ? ", summary rows" : ""));
            auto g = gridOf({{"a1", "b1", "c1", "d1", "e1"}, {"a2", "b2", "c2", "d2", "e2"}, {"Z", "y", "x", "A", "B"}});
            g->SortSettings.AutoSortForGrouping = false;
            g->Grouping.Summary = summary;
            g->MergeCells(3, 1, 1, 3);
            g->Group(3);
            k.change(*g);
            g->UnGroup();
            std::vector<std::string> rows;
            for (int r = 1; r < g->TotalRowCount(); ++r)
                rows.push_back((g->AllGridCells(1, r) + " " + g->AllGridCells(3, r)).toStdString());
            EXPECT_EQ(rows, k.rows);
        }
}

// A second level's value stands in a data column: the first shown one right of its column, else
// its own column, whose cells it emptied; a fixed right column holds the groups' results, and a
// header merged from there would be no header at all, and a hidden column would hide the value.
TEST(Grouping, ASecondLevelsValueStaysOutOfTheFixedRightColumn)
{
    const struct {
        const char* name;
        bool last;       // the second level's column is the last data column, else the columns right of it are hidden
        bool fixedRight; // the last column is a fixed right one
    } cases[] = {
        {"the last data column", true, true},
        {"the columns right of it hidden", false, true},
        {"the columns right of it hidden, no fixed right column", false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Grouped by column 1; the second level's column is then 2 or, with 3 and 4 hidden, 1.
        auto g = k.last ? gridOf({{"A", "A", "B"}, {"m", "n", "o"}, {"x", "y", "x"}, {"1", "2", "3"}})
                        : gridOf({{"A", "A", "B"}, {"x", "y", "x"}, {"m", "n", "o"}, {"1", "2", "3"}});
        g->SortSettings.AutoSortForGrouping = false;
        g->Grouping.MergeHeader = true;
        g->Grouping.HeaderColor = 0x00FF00;
        if (k.fixedRight)
            g->SetFixedRightCols(1);
        if (!k.last)
            g->HideColumns(3, k.fixedRight ? 3 : 4);
        const auto before = allCells(*g);
        g->Group(1);
        const int sub = k.last ? 2 : 1;
        g->SubGroup(sub);
        // Rows: A, its second-level header x, m, header y, n, then B, header x, o.
        for (const int h : {2, 4, 7}) {
            EXPECT_EQ(g->Cells(sub, h), h == 4 ? "y" : "x") << h;
            for (int c = sub + 1; c < g->TotalColCount(); ++c)
                EXPECT_EQ(g->AllGridCells(c, h), QString()) << c << "," << h;
            EXPECT_EQ(g->Colors(sub, h), 0x00FF00) << h;
        }
        g->UnGroup();
        EXPECT_EQ(allCells(*g), before);
    }
}

// A block over the grouped column one of whose end rows is hidden comes back whole on
// ungrouping, also when second levels parted it meanwhile: what grouping left of it in its place
// is written over, where the block was not formed again and kept the grouped column out of it.
TEST(Grouping, ABlockWithAHiddenEndRowComesBackWhole)
{
    const struct {
        const char* name;
        int hide;
        std::vector<int> subs; // second levels, each taken down inside UnGroup
    } cases[] = {
        {"its last row hidden", 3, {}},
        {"its first row hidden", 2, {}},
        {"its last row hidden, two second levels", 3, {3, 2}},
    };
    for (const auto& k : cases)
        for (const bool summary : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (summary ? ", summary rows" : ""));
            auto g = gridOf({{"p", "q", "r", "s", "t"}, {"a", "b", "a", "b", "a"}, {"x", "x", "y", "y", "x"},
                             {"1", "1", "2", "3", "3"}, {"u", "v", "w", "x", "y"}});
            g->SortSettings.AutoSortForGrouping = false;
            g->Grouping.Summary = summary;
            g->Grouping.MergeHeader = true;
            g->MergeCells(1, 2, 3, 2);
            g->HideRow(k.hide);
            const auto stored = storedCells(*g);
            const auto merged = blocks(*g);
            g->Group(3);
            for (const int sub : k.subs)
                g->SubGroup(sub);
            g->UnGroup();
            EXPECT_EQ(storedCells(*g), stored);
            EXPECT_EQ(blocks(*g), merged);
            g->UnHideRowsAll();
            EXPECT_EQ(g->CellSpan(1, 2), QPoint(2, 1));
        }
}

// Random grids with blocks and hidden rows, grouped with one or two second levels, one of which
// may be taken down first: ungrouping gives back every cell, stored and shown, and every block.
TEST(Grouping, RandomBlocksWithHiddenRowsAndTwoLevelsUngroupBackWhole)
{
    std::mt19937 rng(4242);
    const QStringList values{"a", "b", "c", "", "1"};
    for (int round = 0; round < 300; ++round) {
        const int cols = 6 + int(rng() % 2);
        const int rows = 4 + int(rng() % 10);
        auto g = std::make_unique<TExtStringGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetFixedRows(1);
        g->SortSettings.AutoSortForGrouping = false;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, r == 0 ? QStringLiteral("h%1").arg(c) : values[int(rng() % values.size())]);
        g->Grouping.Summary = rng() % 2;
        g->Grouping.MergeHeader = rng() % 2;
        g->Grouping.MergeSummary = rng() % 2;
        std::string log = "rows " + std::to_string(rows) + " cols " + std::to_string(cols)
                          + (g->Grouping.Summary ? " summary" : "") + (g->Grouping.MergeHeader ? " merge-header" : "")
                          + (g->Grouping.MergeSummary ? " merge-summary" : "");
        if (rng() % 2) {
            g->SetFixedFooters(1);
            log += "; footer row";
        }
        if (rng() % 3 == 0) {
            g->SetFixedRightCols(1);
            log += "; fixed right";
        }
        for (int k = 0; k < 3; ++k) {
            const int c = 1 + int(rng() % (cols - 2)), r = 1 + int(rng() % (g->RowCount() - 2));
            const int sx = 1 + int(rng() % 3), sy = 1 + int(rng() % 3);
            bool free = c + sx <= g->ColCount() && r + sy <= g->RowCount() && (sx > 1 || sy > 1);
            for (int x = c; x < c + sx && free; ++x)
                for (int y = r; y < r + sy && free; ++y)
                    free = !g->IsMergedCell(x, y);
            if (free) {
                g->MergeCells(c, r, sx, sy);
                log += "; merge " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(sx) + "x"
                       + std::to_string(sy);
            }
        }
        const int hide = int(rng() % 3);
        for (int k = 0; k < hide; ++k) {
            const int r = 1 + int(rng() % (g->RowCount() - 1));
            if (r < g->FirstFooterRow()) {
                g->HideRow(r);
                log += "; hide " + std::to_string(r);
            }
        }
        const int by = 1 + int(rng() % (cols - 1));
        const int sub1 = 1 + int(rng() % (cols - 3));
        const int sub2 = 1 + int(rng() % (cols - 3));
        const int order = int(rng() % 3);
        const auto cells = allCells(*g);
        const auto stored = storedCells(*g);
        const auto merged = blocks(*g);
        g->Group(by);
        log += "; group " + std::to_string(by);
        g->SubGroup(sub1);
        log += "; subgroup " + std::to_string(sub1);
        if (sub2 != sub1) {
            g->SubGroup(sub2);
            log += "; subgroup " + std::to_string(sub2);
        }
        if (order == 1) {
            g->SubUnGroup(sub1);
            log += "; subungroup " + std::to_string(sub1);
        } else if (order == 2 && sub2 != sub1) {
            g->SubUnGroup(sub2);
            log += "; subungroup " + std::to_string(sub2);
        }
        g->UnGroup();
        ASSERT_EQ(allCells(*g), cells) << "round " << round << ": " << log;
        ASSERT_EQ(storedCells(*g), stored) << "round " << round << ": " << log;
        ASSERT_EQ(blocks(*g), merged) << "round " << round << ": " << log;
    }
}
