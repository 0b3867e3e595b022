// Row and column operations on grids with hidden rows: display rows must be mapped to real rows
// wherever a state is kept by real row (check boxes, modified and enabled flags, persistent
// row selection, cell controls), and hidden rows must take part in column changes.
#include "controls/grid/core/ExtStringGrid.h"

#include "RowIdentity.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <set>

using namespace controls::grid;
using rowid::cellId;

namespace {

enum class HideKind { Range, Filter, Node };

const char* kindName(HideKind k)
{
    switch (k) {
    case HideKind::Range:
        return "range";
    case HideKind::Filter:
        return "filter";
    default:
        return "node";
    }
}

// Hides real rows 3 and 4 of a fresh grid the given way.
void hideThreeAndFour(TExtStringGrid& g, HideKind kind)
{
    switch (kind) {
    case HideKind::Range:
        g.HideRows(3, 4);
        break;
    case HideKind::Filter:
        g.HideRowList({3, 4});
        break;
    case HideKind::Node:
        g.AddNode(2, 3); // node row 2 with rows 3 and 4
        g.ContractNode(2);
        break;
    }
    ASSERT_TRUE(g.IsHiddenRow(3) && g.IsHiddenRow(4));
}

std::vector<int> allBut(int count, const std::set<int>& gone)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (!gone.count(i))
            out.push_back(i);
    return out;
}

} // namespace

TEST(HiddenRowsTest, RemoveCheckedRowsAsksEachShownRowItsOwnCheckBox)
{
    // Rows 1..9 have a check box in column 1, checked on rows 5, 6 and 8; rows 3 and 4 are
    // hidden. Only shown rows go, each by its own box.
    auto isChecked = [](int r) { return r == 5 || r == 6 || r == 8; };
    for (HideKind kind : {HideKind::Range, HideKind::Filter, HideKind::Node})
        for (bool data : {false, true})
            for (bool removeChecked : {true, false}) {
                SCOPED_TRACE(testing::Message() << kindName(kind) << (data ? " data" : " graphic") << " check box, remove "
                                                << (removeChecked ? "checked" : "unchecked"));
                TExtStringGrid g;
                g.SetColCount(3);
                g.SetRowCount(10);
                rowid::label(g);
                for (int r = 1; r < 10; ++r) {
                    g.AddCheckBox(1, r, isChecked(r), data);
                    if (data)
                        g.SetCells(1, r, isChecked(r) ? g.CheckTrue : g.CheckFalse);
                }
                hideThreeAndFour(g, kind);
                g.RemoveCheckedRows(1, removeChecked);
                rowid::showEverything(g);
                std::set<int> gone;
                for (int r = 1; r < 10; ++r)
                    if (r != 3 && r != 4 && isChecked(r) == removeChecked)
                        gone.insert(r);
                std::vector<int> ids;
                for (int r = 0; r < g.TotalRowCount(); ++r)
                    ids.push_back(g.AllGridCells(0, r).mid(1).section(u'c', 0, 0).toInt());
                EXPECT_EQ(ids, allBut(10, gone));
            }
}

TEST(HiddenRowsTest, UnselectedRowsAreTheOnesWithoutTheirFlagAlsoWhenPersistent)
{
    // Real rows 5 and 7 are selected; rows 3 and 4 are hidden. Removing or hiding the
    // unselected rows leaves the selected ones (and the hidden ones) in place.
    for (bool persistent : {false, true})
        for (bool remove : {true, false}) {
            SCOPED_TRACE(testing::Message() << (persistent ? "persistent" : "plain") << (remove ? " remove" : " hide"));
            TExtStringGrid g;
            g.SetColCount(3);
            g.SetRowCount(10);
            rowid::label(g);
            g.MouseActions.SetDisjunctRowSelect(true);
            g.MouseActions.RowSelectPersistent = persistent;
            g.HideRows(3, 4);
            for (int real : {5, 7})
                g.SetRowSelect(persistent ? real : g.DisplRowIndex(real), true);
            if (remove)
                g.RemoveUnSelectedRows();
            else
                g.HideUnSelectedRows();
            std::vector<QString> shown;
            for (int r = 0; r < g.RowCount(); ++r)
                shown.push_back(g.Cells(0, r));
            EXPECT_EQ(shown, (std::vector<QString>{cellId(0, 0), cellId(5, 0), cellId(7, 0)}));
            rowid::showEverything(g);
            if (remove) {
                EXPECT_EQ(rowid::rowsInRealOrder(g), (std::vector<int>{0, 3, 4, 5, 7}));
            } else {
                EXPECT_EQ(g.TotalRowCount(), 10);
            }
            EXPECT_EQ(rowid::checkRowsUnderHeaders(g), "");
            if (remove && persistent) {
                // The shown data rows that remain are the selection now; hidden rows keep theirs.
                for (int r = 1; r < g.TotalRowCount(); ++r) {
                    const int id = rowid::rowOf(g, r);
                    EXPECT_EQ(g.RowSelect(r), id == 5 || id == 7) << "row " << id;
                }
            }
        }
}

TEST(HiddenRowsTest, ColumnChangesReachHiddenRows)
{
    // Each operation runs with rows hidden in each way; once every row is shown again, each
    // row's cells stand under the headers they belong to.
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
    };
    const std::vector<Case> cases = {
        {"SwapColumns", [](TExtStringGrid& g) { g.SwapColumns(1, 3); }},
        {"MoveColumn", [](TExtStringGrid& g) { g.MoveColumn(1, 3); }},
        {"InsertCols", [](TExtStringGrid& g) { g.InsertCols(1, 2); }},
        {"RemoveCols", [](TExtStringGrid& g) { g.RemoveCols(1, 2); }},
        {"MergeCols", [](TExtStringGrid& g) { g.MergeCols(1, 2, QStringLiteral("+")); }},
        {"AddColumn", [](TExtStringGrid& g) { g.AddColumn(); }},
        {"RemoveSelectedCols",
         [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{2, 1, 3, 2});
             g.RemoveSelectedCols();
         }},
        {"RemoveUnSelectedCols",
         [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{2, 1, 3, 2});
             g.RemoveUnSelectedCols();
         }},
        {"RemoveSelectedCols disjunct",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctColSelect(true);
             g.SetColSelect(1, true);
             g.SetColSelect(3, true);
             g.RemoveSelectedCols();
         }},
        {"RemoveUnSelectedCols disjunct",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctColSelect(true);
             g.SetColSelect(2, true);
             g.RemoveUnSelectedCols();
         }},
    };
    for (const Case& c : cases)
        for (HideKind kind : {HideKind::Range, HideKind::Filter, HideKind::Node}) {
            SCOPED_TRACE(testing::Message() << c.name << " with rows hidden by " << kindName(kind));
            TExtStringGrid g;
            g.SetColCount(5);
            g.SetRowCount(8);
            g.SetFixedRows(0); // the header row takes part in a join
            rowid::label(g);
            const int props = g.CellPropsAlive();
            g.SetAlignments(2, 3, platform::Alignment::taRightJustify); // a property object in a hidden row
            hideThreeAndFour(g, kind);
            c.run(g);
            EXPECT_EQ(rowid::checkRowsUnderHeaders(g), "") << "while hidden";
            rowid::showEverything(g);
            EXPECT_EQ(rowid::checkRowsUnderHeaders(g), "") << "shown again";
            EXPECT_EQ(rowid::rowsInRealOrder(g), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
            g.Clear();
            if (kind != HideKind::Node) {
                EXPECT_EQ(g.CellPropsAlive(), props); // nothing leaked, nothing freed twice
            }
        }
}

TEST(HiddenRowsTest, RowFlagsStayWithTheirRowsWhenRowsAreHidden)
{
    // Modified and enabled flags and a persistent selection are kept by real row: rows that
    // move, leave or come in around hidden rows take their flags along.
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
    };
    const std::vector<Case> cases = {
        {"InsertRows", [](TExtStringGrid& g) { g.InsertRows(3, 2); }},
        {"RemoveRows", [](TExtStringGrid& g) { g.RemoveRows(2, 1); }},
        {"FreeAndDeleteRows", [](TExtStringGrid& g) { g.FreeAndDeleteRows(2, 2); }},
        {"MoveRows down", [](TExtStringGrid& g) { g.MoveRows(1, 6, 2); }},
        {"MoveRows up", [](TExtStringGrid& g) { g.MoveRows(5, 1, 2); }},
        {"MoveRow", [](TExtStringGrid& g) { g.MoveRow(1, 5); }},
        {"SwapRows", [](TExtStringGrid& g) { g.SwapRows(1, 5); }},
        {"Sort", [](TExtStringGrid& g) { g.Sort(1, sdDescending); }},
        {"RemoveDuplicates", [](TExtStringGrid& g) {
             g.SetCells(2, 4, g.Cells(2, 1));
             g.RemoveDuplicates(2, true);
         }},
        {"filter shown again", [](TExtStringGrid& g) {
             g.HideRowList({1, 2});
             g.UnHideRowList();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(10);
        rowid::label(g);
        g.ShowModified.Enabled = true;
        g.MouseActions.SetDisjunctRowSelect(true);
        g.MouseActions.RowSelectPersistent = true;
        g.HideRows(3, 4);
        // Row identities 2, 5 and 7 carry the flags (each kind on its own rows).
        g.SetRowModified(5, true);
        g.SetRowModified(7, true);
        g.SetRowEnabled(2, false);
        g.SetRowEnabled(7, false);
        g.SetRowSelect(5, true);
        g.SetRowSelect(6, true);
        c.run(g);
        std::set<int> alive;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            alive.insert(rowid::rowOf(g, r));
        for (int r = 0; r < g.TotalRowCount(); ++r) {
            const int id = rowid::rowOf(g, r);
            EXPECT_EQ(g.RowModified(r), id == 5 || id == 7) << "real row " << r << " is row " << id;
            EXPECT_EQ(g.RowEnabled(r), id != 2 && id != 7) << "real row " << r << " is row " << id;
            EXPECT_EQ(g.RowSelect(r), id == 5 || id == 6) << "real row " << r << " is row " << id;
        }
        std::multiset<int> listed;
        for (int i = 0; i < g.SelectedRowCount(); ++i)
            listed.insert(rowid::rowOf(g, g.SelectedRow(i)));
        std::multiset<int> expected;
        for (int id : {5, 6})
            if (alive.count(id))
                expected.insert(id);
        EXPECT_EQ(listed, expected);
    }
}

TEST(HiddenRowsTest, PlainRowSelectionFollowsDisplayRowsThroughMovesAndRemovals)
{
    // Without persistence the flags belong to display rows: a moved row takes its flag along,
    // a removed row takes it away.
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    rowid::label(g);
    g.MouseActions.SetDisjunctRowSelect(true);
    g.HideRows(3, 4);
    g.SetRowSelect(g.DisplRowIndex(6), true);
    g.SetRowSelect(g.DisplRowIndex(8), true);
    g.MoveRow(g.DisplRowIndex(6), 1);
    g.SwapRows(g.DisplRowIndex(8), 2);
    g.FreeAndDeleteRows(3, 1);
    for (int d = 0; d < g.RowCount(); ++d) {
        const int id = rowid::rowOf(g, g.RealRowIndex(d));
        EXPECT_EQ(g.RowSelect(d), id == 6 || id == 8) << "display row " << d << " is row " << id;
    }
}

TEST(HiddenRowsTest, CellControlsMoveWithTheirRowsPastHiddenRows)
{
    // A cell control sits on a real row; moving or swapping display rows while rows above are
    // hidden must carry it along: showing its row again shows it.
    for (int op = 0; op < 2; ++op) {
        SCOPED_TRACE(op == 0 ? "MoveRow" : "SwapRows");
        QWidget host;
        auto* g = new TExtStringGrid(&host);
        g->SetColCount(3);
        g->SetRowCount(10);
        rowid::label(*g);
        auto* a = new QWidget(g);
        auto* b = new QWidget(g);
        g->SetCellControls(2, 5, a);
        g->SetCellControls(2, 7, b);
        g->HideRows(1, 2);
        // Display rows 3 and 5 are rows 5 and 7.
        if (op == 0)
            g->MoveRow(3, 6);
        else
            g->SwapRows(3, 5);
        const int realA = [&] {
            for (int r = 0; r < g->TotalRowCount(); ++r)
                if (rowid::rowOf(*g, r) == 5)
                    return r;
            return -1;
        }();
        EXPECT_EQ(g->CellControls(2, g->DisplRowIndex(realA)), a);
        a->hide();
        b->hide();
        g->HideRow(realA);
        g->UnHideRow(realA);
        EXPECT_FALSE(a->isHidden()) << "the control of the row shown again";
        EXPECT_TRUE(b->isHidden()) << "another row's control";
        // Taking the control away finds its entry.
        g->SetCellControls(2, g->DisplRowIndex(realA), nullptr);
        EXPECT_EQ(g->NumCellControls(), 1);
    }
}

TEST(HiddenRowsTest, RowCheckBoxesAndRowFlagsAskTheRightRow)
{
    // The row check box of column 0 shows the row's selection flag, kept by display row or by
    // real row; with rows hidden the two differ.
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "plain");
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(10);
        g.MouseActions.SetHotmailRowSelect(true);
        g.MouseActions.RowSelectPersistent = persistent;
        g.HideRows(2, 3);
        const int real = 6, shown = g.DisplRowIndex(real);
        g.SetRowSelect(g.RowSelectIndex(shown), true);
        bool state = false;
        EXPECT_TRUE(g.GetCheckBoxState(0, real, state));
        EXPECT_TRUE(state);
        EXPECT_TRUE(g.GetCheckBoxState(0, shown, state));
        EXPECT_FALSE(state) << "real row " << shown << " is another row";
        EXPECT_TRUE(g.GetCellGraphic(0, shown)->CellBoolean);
        EXPECT_FALSE(g.GetCellGraphic(0, real)->CellBoolean);
        // Unchecking through the display row and through the real row.
        g.SetCellCheckState(0, shown, false);
        EXPECT_FALSE(g.RowSelect(g.RowSelectIndex(shown)));
        g.SetCheckBoxState(0, real, true);
        EXPECT_TRUE(g.RowSelect(g.RowSelectIndex(shown)));
        g.ToggleCellCheck(0, shown, false);
        EXPECT_FALSE(g.RowSelect(g.RowSelectIndex(shown)));
        // Setting the current row selects that row.
        g.SetRow(shown);
        EXPECT_TRUE(g.RowSelect(g.RowSelectIndex(shown)));
    }
}

TEST(HiddenRowsTest, CheckBoxesOfRowsWithoutOneReadAsNone)
{
    // With rows hidden, a real row without a check box does not borrow the one of the display
    // row of the same number.
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    g.AddCheckBox(1, 4, true, true); // a data check box: its state is the cell's text
    g.HideRows(1, 2);
    bool state = false;
    TCheckBoxState tri = cbUnchecked;
    EXPECT_FALSE(g.GetCheckBoxState(1, 2, state)); // display row 2 has the box, real row 2 none
    EXPECT_FALSE(g.GetCheckBoxState(1, 2, tri));
    EXPECT_TRUE(g.GetCheckBoxState(1, 4, state));
    EXPECT_TRUE(state);
}

TEST(HiddenRowsTest, DisablingTheCurrentRowByItsRealIndexMovesTheCurrentRow)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    g.HideRows(1, 2);
    const int real = 5, shown = g.DisplRowIndex(real);
    g.SetRow(shown);
    g.SetRowEnabled(real, false);
    EXPECT_NE(g.Row(), shown);
    EXPECT_TRUE(g.RowEnabled(g.RealRowIndex(g.Row())));
    // Disabling another row whose real index equals the current display row moves nothing.
    g.SetRow(3);
    g.SetRowEnabled(3, false); // real row 3: hidden? no, shown at display row 1
    EXPECT_EQ(g.Row(), 3);
}

TEST(HiddenRowsTest, SearchingTheSelectionWithHiddenRowsSearchesItsRows)
{
    // The selection covers display rows 2..4 (real rows 3, 4 and 6); searched with the hidden
    // rows it also covers real row 5 between them, and nothing outside.
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    rowid::label(g);
    g.HideRows(1, 1);
    g.HideRows(5, 5);
    g.SetSelection(TGridRect{1, 2, 2, 4});
    const TFindParams params{fnSelectedCells, fnIncludeHiddenRows};
    EXPECT_EQ(g.FindFirst(cellId(3, 1), params), QPoint(1, 3));
    EXPECT_EQ(g.FindFirst(cellId(5, 2), params), QPoint(2, 5));
    EXPECT_EQ(g.FindFirst(cellId(6, 1), params), QPoint(1, 6));
    for (int outside : {1, 2, 7, 8})
        EXPECT_EQ(g.FindFirst(cellId(outside, 1), params), QPoint(-1, -1)) << outside;
}

TEST(HiddenRowsTest, SelectedColumnsAreRemovedByTheirRealIndexesPastAHiddenColumn)
{
    // Six columns, real column 1 hidden: display columns 1..4 are real columns 2..5. The
    // selection and the column flags are in display columns; the hidden column stays.
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
        std::vector<int> left; // real columns left, by their header's column identity
    };
    const std::vector<Case> cases = {
        {"RemoveSelectedCols", [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{2, 1, 3, 2});
             g.RemoveSelectedCols();
         }, {0, 1, 2, 5}},
        {"RemoveUnSelectedCols", [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{2, 1, 3, 2});
             g.RemoveUnSelectedCols();
         }, {0, 1, 3, 4}},
        {"RemoveSelectedCols disjunct", [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctColSelect(true);
             g.SetColSelect(1, true);
             g.SetColSelect(3, true);
             g.RemoveSelectedCols();
         }, {0, 1, 3, 5}},
        {"RemoveUnSelectedCols disjunct", [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctColSelect(true);
             g.SetColSelect(2, true);
             g.RemoveUnSelectedCols();
         }, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(5);
        rowid::label(g);
        g.HideColumn(1);
        c.run(g);
        std::vector<int> left;
        for (int col = 0; col < g.TotalColCount(); ++col)
            left.push_back(g.AllGridCells(col, 0).mid(3).toInt());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(g.IsHiddenColumn(1));
        EXPECT_EQ(rowid::checkRowsUnderHeaders(g), "");
    }
}
