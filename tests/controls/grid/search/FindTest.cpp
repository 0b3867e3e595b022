// Search and replace on the string grid: the walking orders, ranges and restrictions, the
// cell test's options, hidden rows and columns, the walk's notifications, Replace and the
// incremental look-up in the sort column.
#include "controls/grid/core/ExtStringGrid.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace controls::grid;

namespace {

using Hits = std::vector<QPoint>;

// FindFirst and FindNext until the end of the range; then one more FindNext, which must
// start over at the first hit.
Hits AllHits(TExtStringGrid& g, const QString& s, TFindParams params)
{
    Hits hits;
    for (QPoint p = g.FindFirst(s, params); p.x() >= 0; p = g.FindNext())
        hits.push_back(p);
    EXPECT_EQ(g.SearchCell, QPoint(-1, -1));
    if (!hits.empty()) {
        EXPECT_EQ(g.FindNext(), hits.front()) << "FindNext after the end starts over";
    }
    return hits;
}

// 5 x 5 cells, one fixed row and column; "x" in five data cells.
void FillCross(TExtStringGrid& g)
{
    g.SetColCount(5);
    g.SetRowCount(5);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    for (QPoint p : {QPoint(2, 1), QPoint(4, 1), QPoint(1, 3), QPoint(3, 3), QPoint(2, 4)})
        g.SetCells(p.x(), p.y(), QStringLiteral("x%1%2").arg(p.x()).arg(p.y()));
}

std::string Show(const Hits& hits)
{
    std::string s;
    for (QPoint p : hits)
        s += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
    return s;
}

} // namespace

TEST(FindTest, TwoByTwoGridWithoutFixedCellsInBothOrders)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetCells(0, 0, "a1");
    g.SetCells(1, 0, "b1");
    g.SetCells(0, 1, "a2");
    g.SetCells(1, 1, "b2");
    EXPECT_EQ(Show(AllHits(g, "b", {})), "(1,0)(1,1)");
    EXPECT_EQ(Show(AllHits(g, "b", {fnDirectionLeftRight})), "(1,0)(1,1)");
    EXPECT_EQ(Show(AllHits(g, "1", {fnDirectionLeftRight})), "(0,0)(1,0)");
    EXPECT_EQ(Show(AllHits(g, "1", {})), "(0,0)(1,0)");
    EXPECT_EQ(Show(AllHits(g, "a", {fnBackward})), "(0,1)(0,0)");
}

TEST(FindTest, WalkingOrdersAndRanges)
{
    struct Case {
        const char* name;
        TFindParams params;
        std::function<void(TExtStringGrid&)> setup;
        const char* hits;
    };
    const auto none = [](TExtStringGrid&) {};
    const Case cases[] = {
        {"column by column", {}, none, "(1,3)(2,1)(2,4)(3,3)(4,1)"},
        {"row by row", {fnDirectionLeftRight}, none, "(2,1)(4,1)(1,3)(3,3)(2,4)"},
        {"column by column backward", {fnBackward}, none, "(4,1)(3,3)(2,4)(2,1)(1,3)"},
        {"row by row backward", {fnDirectionLeftRight, fnBackward}, none, "(2,4)(3,3)(1,3)(4,1)(2,1)"},
        {"selection", {fnSelectedCells, fnDirectionLeftRight},
         [](TExtStringGrid& g) { g.SelectCells(2, 1, 3, 3); }, "(2,1)(3,3)"},
        {"selection backward", {fnSelectedCells, fnBackward},
         [](TExtStringGrid& g) { g.SelectCells(2, 1, 3, 3); }, "(3,3)(2,1)"},
        {"current row", {fnFindInCurrentRow},
         [](TExtStringGrid& g) {
             g.SetRow(3);
             g.SetCol(2);
         },
         "(1,3)(3,3)"},
        {"current column walking row by row", {fnFindInCurrentCol, fnDirectionLeftRight},
         [](TExtStringGrid& g) { g.SetCol(2); }, "(2,1)(2,4)"},
        {"current column backward", {fnFindInCurrentCol, fnBackward}, [](TExtStringGrid& g) { g.SetCol(2); },
         "(2,4)(2,1)"},
        {"preset column", {fnFindInPresetCol}, [](TExtStringGrid& g) { g.FindCol = 4; }, "(4,1)"},
        {"preset row walking column by column", {fnFindInPresetRow}, [](TExtStringGrid& g) { g.FindRow = 3; },
         "(1,3)(3,3)"},
        {"a footer row and a fixed right column are left out", {fnDirectionLeftRight},
         [](TExtStringGrid& g) {
             g.SetFixedFooters(1);
             g.SetFixedRightCols(1);
         },
         "(2,1)(1,3)(3,3)"},
        {"fixed cells included", {fnIncludeFixed, fnDirectionLeftRight},
         [](TExtStringGrid& g) {
             g.SetCells(3, 0, "x30");
             g.SetCells(0, 2, "x02");
         },
         "(3,0)(2,1)(4,1)(0,2)(1,3)(3,3)(2,4)"},
        {"fixed cells not included", {fnDirectionLeftRight},
         [](TExtStringGrid& g) {
             g.SetCells(3, 0, "x30");
             g.SetCells(0, 2, "x02");
         },
         "(2,1)(4,1)(1,3)(3,3)(2,4)"},
        {"an ignored column", {fnDirectionLeftRight}, [](TExtStringGrid& g) { g.IgnoreColumns().Add(2); },
         "(4,1)(1,3)(3,3)"},
        {"an ignored column backward", {fnBackward}, [](TExtStringGrid& g) { g.IgnoreColumns().Add(2); },
         "(4,1)(3,3)(1,3)"},
        {"a hidden row is skipped", {fnDirectionLeftRight}, [](TExtStringGrid& g) { g.HideRow(3); },
         "(2,1)(4,1)(2,3)"},
        {"hidden rows included, by real row", {fnDirectionLeftRight, fnIncludeHiddenRows},
         [](TExtStringGrid& g) { g.HideRow(3); }, "(2,1)(4,1)(1,3)(3,3)(2,4)"},
        {"a hidden column is skipped, hits by display column", {fnDirectionLeftRight},
         [](TExtStringGrid& g) { g.HideColumn(2); }, "(3,1)(1,3)(2,3)"},
        {"hidden columns included, by real column", {fnDirectionLeftRight, fnIncludeHiddenColumns},
         [](TExtStringGrid& g) { g.HideColumn(2); }, "(2,1)(4,1)(1,3)(3,3)(2,4)"},
        {"hidden columns included, a hidden fixed right column left out", {fnDirectionLeftRight, fnIncludeHiddenColumns},
         [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.HideColumn(2);
             g.HideColumn(4);
         },
         "(2,1)(1,3)(3,3)(2,4)"},
        {"hidden columns included, backward, a hidden fixed right column left out",
         {fnIncludeHiddenColumns, fnBackward},
         [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.HideColumn(4);
         },
         "(3,3)(2,4)(2,1)(1,3)"},
        {"hidden rows included, the data begins after a fixed row shown past a hidden one",
         {fnDirectionLeftRight, fnIncludeHiddenRows}, [](TExtStringGrid& g) { g.HideRow(0); },
         "(1,3)(3,3)(2,4)"},
        {"hidden columns included, the data begins after a fixed column shown past a hidden one",
         {fnDirectionLeftRight, fnIncludeHiddenColumns}, [](TExtStringGrid& g) { g.HideColumn(0); },
         "(2,1)(4,1)(3,3)(2,4)"},
        {"hidden rows included, a hidden footer row left out", {fnDirectionLeftRight, fnIncludeHiddenRows},
         [](TExtStringGrid& g) {
             g.SetFixedFooters(1);
             g.HideRow(4);
         },
         "(2,1)(4,1)(1,3)(3,3)"},
    };
    for (const Case& c : cases) {
        TExtStringGrid g;
        FillCross(g);
        c.setup(g);
        EXPECT_EQ(Show(AllHits(g, "X", c.params)), c.hits) << c.name;
    }
}

TEST(FindTest, FindStartsAfterTheStartCellAndRestartsOutsideTheRange)
{
    TExtStringGrid g;
    FillCross(g);
    const TFindParams rows{fnDirectionLeftRight};
    EXPECT_EQ(g.Find(QPoint(2, 1), "x", rows), QPoint(4, 1));
    EXPECT_EQ(g.Find(QPoint(4, 1), "x", rows), QPoint(1, 3)) << "the last column steps to the next row";
    EXPECT_EQ(g.Find(QPoint(0, 3), "x", rows), QPoint(1, 3)) << "a start left of the range begins its row";
    EXPECT_EQ(g.Find(QPoint(2, 4), "x", rows), QPoint(-1, -1)) << "no wrap-around";
    EXPECT_EQ(g.Find(QPoint(1, 40), "x", rows), QPoint(2, 1)) << "a row outside the range starts over";
    EXPECT_EQ(g.Find(QPoint(1, 40), "x", {fnDirectionLeftRight, fnBackward}), QPoint(2, 4));
    EXPECT_EQ(g.Find(QPoint(3, 3), "x", {fnDirectionLeftRight, fnBackward}), QPoint(1, 3));
}

TEST(FindTest, CellTestOptions)
{
    struct Case {
        const char* text;
        const char* search;
        TFindParams params;
        bool found;
    };
    const Case cases[] = {
        {"ab", "b", {}, true},
        {"ab", "b", {fnMatchStart}, false},
        {"ab", "a", {fnMatchStart}, true},
        {"ab", "a", {fnMatchFull}, false},
        {"ab", "AB", {fnMatchFull}, true},
        {"ab", "AB", {fnMatchFull, fnMatchCase}, false},
        {"xabcx", "ABC", {}, true},
        {"xabcx", "ABC", {fnMatchCase}, false},
        {"xABCx", "ABC", {fnMatchCase}, true},
        {"\u00e9t\u00e9", "\u00c9T\u00c9", {}, true},
        {"<b>bo</b>ld", "bold", {}, false},
        {"<b>bo</b>ld", "bold", {fnIgnoreHTMLTags}, true},
        {"", "\"\"", {}, true},
        {"a", "\"\"", {}, false},
        {"abc", "", {}, false},
    };
    for (const Case& c : cases) {
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(2);
        g.SetFixedRows(0);
        g.SetFixedCols(0);
        g.SetCells(1, 0, "zzz");
        g.SetCells(0, 1, "zzz");
        g.SetCells(1, 1, "zzz");
        g.SetCells(0, 0, QString::fromUtf8(c.text));
        const QPoint hit = g.FindFirst(QString::fromUtf8(c.search), c.params);
        EXPECT_EQ(hit == QPoint(0, 0), c.found) << c.text << " / " << c.search;
    }
}

TEST(FindTest, TwoQuotesFindTheFirstEmptyCell)
{
    TExtStringGrid g;
    FillCross(g);
    g.SetCells(3, 2, "");
    g.SetCells(2, 3, "");
    EXPECT_EQ(g.FindFirst("\"\"", {fnDirectionLeftRight}), QPoint(3, 2));
    EXPECT_EQ(g.FindFirst("\"\"", {}), QPoint(2, 3));
}

TEST(FindTest, TheWalkReportsItsCellsAndItsEnd)
{
    struct Recorder : TExtStringGrid {
        std::vector<std::pair<TGridExportState, int>> calls;
        void ExportNotification(TGridExportState state, int row) override { calls.emplace_back(state, row); }
    };
    Recorder g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetCells(2, 3, "bottom right");
    g.SetCells(1, 1, "top left");
    // Backwards from (-1, -1) the bottom-right cell is examined first.
    EXPECT_EQ(g.Find(QPoint(-1, -1), "o", {fnBackward, fnDirectionLeftRight}), QPoint(2, 3));
    ASSERT_EQ(g.calls.size(), 3u);
    EXPECT_EQ(g.calls[0], std::make_pair(esExportStart, -1));
    EXPECT_EQ(g.calls[1], std::make_pair(esExportNewRow, 3));
    EXPECT_EQ(g.calls[2], std::make_pair(esExportFail, -1));
    g.calls.clear();
    EXPECT_EQ(g.FindWide(QPoint(-1, -1), "nowhere", {}), QPoint(-1, -1));
    ASSERT_EQ(g.calls.size(), 2u + 2u * 3u);
    EXPECT_EQ(g.calls.back(), std::make_pair(esExportDone, -1));
}

TEST(FindTest, AutoGotoMovesTheCurrentCell)
{
    TExtStringGrid g;
    FillCross(g);
    g.FindFirst("x", {fnAutoGoto, fnDirectionLeftRight});
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(2, 1));
    g.FindNext();
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(4, 1));
    // A hit found among hidden rows: the row is shown, so the current row is its display row.
    g.HideRow(2);
    g.FindFirst("x13", {fnAutoGoto, fnIncludeHiddenRows});
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(1, 2));
    // A hit in a hidden row is reported but not gone to.
    g.UnHideRowsAll();
    g.SetCells(1, 2, "hidden x");
    g.HideRow(2);
    g.SetRow(1);
    EXPECT_EQ(g.FindFirst("hidden", {fnAutoGoto, fnIncludeHiddenRows}), QPoint(1, 2));
    EXPECT_EQ(g.Row(), 1) << "the current row stays where it was";
    // With disjunct row selection the row is selected.
    TExtStringGrid d;
    FillCross(d);
    d.MouseActions.SetDisjunctRowSelect(true);
    d.FindFirst("x33", {fnAutoGoto});
    EXPECT_EQ(d.Row(), 3);
    EXPECT_TRUE(d.RowSelect(3));
}

TEST(FindTest, ReplaceRewritesEveryHit)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetCells(1, 1, "Axb");
    g.SetCells(2, 2, "xx");
    g.SetCells(3, 3, "Cx");
    g.SetCells(0, 1, "x"); // fixed: not searched
    EXPECT_EQ(g.Replace("x", "y", {}), 3);
    EXPECT_EQ(g.Cells(1, 1), "Ayb");
    EXPECT_EQ(g.Cells(2, 2), "yy");
    EXPECT_EQ(g.Cells(3, 3), "Cy");
    EXPECT_EQ(g.Cells(0, 1), "x");
    // Without case every case of the text goes; the search after each hit keeps a replacement
    // that holds the text from being replaced again.
    g.SetCells(1, 2, "X and x");
    EXPECT_EQ(g.Replace("X", "xx", {}), 1);
    EXPECT_EQ(g.Cells(1, 2), "xx and xx");
    EXPECT_EQ(g.Replace("", "z", {}), 0);
}

TEST(FindTest, ReplaceHonoursMatchCase)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.SetCells(1, 1, "x");
    g.SetCells(1, 2, "X");
    g.SetCells(1, 3, "aXx");
    EXPECT_EQ(g.Replace("x", "y", {fnMatchCase}), 2);
    EXPECT_EQ(g.Cells(1, 1), "y");
    EXPECT_EQ(g.Cells(1, 2), "X");
    EXPECT_EQ(g.Cells(1, 3), "aXy");
}

TEST(FindTest, ReplaceWritesTheCellItFoundBesideHiddenColumnsAndRows)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetCells(1, 1, "keep");
    g.SetCells(2, 1, "x");
    g.SetCells(3, 2, "x hidden");
    g.HideColumn(1);
    g.HideRow(2);
    g.ShowModified.Enabled = true;
    EXPECT_EQ(g.Replace("x", "y", {}), 1);
    EXPECT_EQ(g.Cells(2, 1), "y") << "real column 2, shown as column 1";
    EXPECT_EQ(g.Cells(1, 1), "keep");
    EXPECT_TRUE(g.RowModified(1));
    EXPECT_EQ(g.Replace("x", "y", {fnIncludeHiddenRows}), 1);
    EXPECT_EQ(g.AllCells(3, 2), "y hidden");
    EXPECT_TRUE(g.RowModified(2));
    g.UnHideRowsAll();
    g.UnHideColumnsAll();
    EXPECT_EQ(g.Cells(3, 2), "y hidden");
    EXPECT_EQ(g.Cells(1, 1), "keep");
}

// With tags ignored a hit lies in the text between the tags: Replace rewrites that text and
// leaves the tags (names, attributes) as they are. A hit across tags is rewritten too: the new
// text stands where the hit began, the tags it ran across after it.
TEST(FindTest, ReplaceWithTagsIgnoredLeavesTheTags)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    g.SetCells(1, 1, "<b>bold</b> b");
    g.SetCells(1, 2, "<font color=\"blue\">Blue</font>");
    g.SetCells(1, 3, "a<i>b</i>c");
    g.SetCells(1, 4, "<b>only a tag</b>");
    EXPECT_EQ(g.Replace("b", "p", {fnIgnoreHTMLTags}), 3);
    EXPECT_EQ(g.Cells(1, 1), "<b>pold</b> p");
    EXPECT_EQ(g.Cells(1, 2), "<font color=\"blue\">plue</font>");
    EXPECT_EQ(g.Cells(1, 3), "a<i>p</i>c");
    EXPECT_EQ(g.Cells(1, 4), "<b>only a tag</b>");
    g.ShowModified.Enabled = true;
    g.SetCells(1, 2, "Pa<b>ris</b>");
    EXPECT_EQ(g.Replace("ap", "x", {fnIgnoreHTMLTags}), 1);
    EXPECT_EQ(g.Cells(1, 3), "x<i></i>c");
    EXPECT_EQ(g.Replace("paris", "Rome", {fnIgnoreHTMLTags}), 1);
    EXPECT_EQ(g.Cells(1, 2), "Rome<b></b>");
    EXPECT_TRUE(g.RowModified(2));
    EXPECT_TRUE(g.RowModified(3));
    // Hits inside and across tags in one cell, and a line break read in a hit.
    g.SetCells(1, 1, "<font color=\"red\">ab</font>c ab<BR>c a<u>b<i>c</i></u>");
    EXPECT_EQ(g.Replace("abc", "Z", {fnIgnoreHTMLTags}), 1);
    EXPECT_EQ(g.Cells(1, 1), "<font color=\"red\">Z</font> ab<BR>c Z<u><i></i></u>");
    EXPECT_EQ(g.Replace("b\r\nc", "-", {fnIgnoreHTMLTags}), 1);
    EXPECT_EQ(g.Cells(1, 1), "<font color=\"red\">Z</font> a- Z<u><i></i></u>");
    g.ShowModified.Enabled = false;
    // Without the option the tags are text like any other.
    g.SetCells(1, 1, QString());
    g.SetCells(1, 3, "a<i>p</i>c");
    EXPECT_EQ(g.Replace("i>", "u>", {}), 1);
    EXPECT_EQ(g.Cells(1, 3), "a<u>p</u>c");
}

// Replace finds a hit in the text as shown, display hooks and all, and rewrites the cell's own
// text: what a hook adds to it is never written into the cell, in a shown row or a hidden one.
TEST(FindTest, ReplaceRewritesTheCellsOwnTextNotWhatTheDisplayAddsToIt)
{
    const struct {
        const char* name;
        TFindParams params;
        bool hideRow;
    } cases[] = {
        {"shown row", {}, false},
        {"shown row, searched with the hidden rows", {fnIncludeHiddenRows}, false},
        {"hidden row, searched with the hidden rows", {fnIncludeHiddenRows}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(5);
        g.SetCells(1, 3, "12 apples");
        g.OnGetDisplText = [](TBaseGrid*, int, int, QString& value) {
            if (!value.isEmpty())
                value += QStringLiteral(" kg");
        };
        if (k.hideRow)
            g.HideRow(3);
        ASSERT_EQ(g.AllCells(1, 3), "12 apples kg");
        EXPECT_EQ(g.Replace("apples", "pears", k.params), 1);
        EXPECT_EQ(g.AllGridCells(1, 3), "12 pears");
        // A hit only in what the display adds leaves the cell as it is.
        EXPECT_EQ(g.Replace("kg", "lb", k.params), 1);
        EXPECT_EQ(g.AllGridCells(1, 3), "12 pears");
    }
}

// A line break tag is read as the line break it stands for: a hit running across it is found,
// and Replace rewrites it, the tag with it, and counts the cell. Other tags stay where they are.
TEST(FindTest, ReplaceWithTagsIgnoredRunsAcrossALineBreak)
{
    struct Case {
        const char* cell;
        const char* from;
        const char* to;
        const char* after;
    };
    const Case cases[] = {
        {"one<BR>two", "e\r\nt", "-", "on-wo"},
        {"one<br>two<hr>six", "\r\n", " ", "one two six"},
        {"<b>one</b><HR>two", "\r\ntw", "x", "<b>one</b>xo"},
        {"a<BR>b<BR>a<BR>b", "a\r\nb", "c", "c<BR>c"},
        // The second hit begins in the tag the first one took.
        {"<BR>a<BR>a<BR>", "\na\r", "x", "xx"},
        {"a<BR>b", "A\r\nB", "z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(2);
        g.SetCells(1, 1, c.cell);
        EXPECT_EQ(g.FindFirst(c.from, {fnIgnoreHTMLTags}), QPoint(1, 1));
        EXPECT_EQ(g.Replace(c.from, c.to, {fnIgnoreHTMLTags}), 1);
        EXPECT_EQ(g.Cells(1, 1), c.after);
    }
}

// Replace rewrites what the search found in the cell and nothing the search would not find:
// letters compared as the cell test compares them without the case, the text read with the
// tags ignored as the search reads it (a "<" with no ">" after it is text, also when a line break
// tag follows it). Afterwards the search finds the text no more.
TEST(FindTest, ReplaceRewritesWhatTheSearchFoundAndNothingElse)
{
    struct Case {
        const char* name;
        QString cell, from, to;
        TFindParams params;
        QString after;
    };
    const QString dotlessI = QStringLiteral("\u0131");
    const QString kelvin = QStringLiteral("\u212A");
    const Case cases[] = {
        {"a dotless i is an i", dotlessI + "n", "IN", "on", {}, "on"},
        {"a dotless i between tags", "<b>" + dotlessI + "</b>", "i", "x", {fnIgnoreHTMLTags}, "<b>x</b>"},
        {"a Kelvin sign is no k", "k" + kelvin, "k", "x", {}, "x" + kelvin},
        {"a Kelvin sign between tags", "<i>k</i>" + kelvin, "K", "x", {fnIgnoreHTMLTags}, "<i>x</i>" + kelvin},
        {"a < before a line break tag is text", "x<i<BR>y", "i", "u", {fnIgnoreHTMLTags}, "x<u<BR>y"},
        {"an unclosed < is text", "a<b c", "<b", "-", {fnIgnoreHTMLTags}, "a- c"},
        {"an entity is read as written", "Tom &amp; Jerry", "&amp;", "and", {fnIgnoreHTMLTags}, "Tom and Jerry"},
        {"hits at the start and the end, replaced by nothing", "<i>ab</i>cAB", "ab", "", {fnIgnoreHTMLTags},
         "<i></i>c"},
        {"hits at the start and the end, no tags", "abcab", "AB", "", {}, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(2);
        g.SetCells(1, 1, c.cell);
        ASSERT_EQ(g.FindFirst(c.from, c.params), QPoint(1, 1));
        EXPECT_EQ(g.Replace(c.from, c.to, c.params), 1);
        EXPECT_EQ(g.Cells(1, 1), c.after);
        EXPECT_EQ(g.FindFirst(c.from, c.params), QPoint(-1, -1));
    }
}

// Rows and columns put in, taken out, moved or hidden between two searches: FindNext goes on
// after the cell it found last, wherever that cell now stands. When its row or column went, it
// goes on with the cells the walk had not reached, from where the cell stood.
TEST(FindTest, FindNextGoesOnAfterTheLastHitWhereverItNowStands)
{
    struct Case {
        const char* name;
        TFindParams params;
        std::function<void(TExtStringGrid&)> change;
        const char* rest; // the hits after the change, by text
    };
    const TFindParams byColumn{}, byRow{fnDirectionLeftRight}, back{fnBackward};
    const Case cases[] = {
        {"nothing", byColumn, [](TExtStringGrid&) {}, "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"a row put in above", byColumn, [](TExtStringGrid& g) { g.InsertRows(1, 1); },
         "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"a row above taken out", byColumn, [](TExtStringGrid& g) { g.RemoveRows(1, 1); }, "a3 a4 b2 b3 b4 c2 c3 c4"},
        {"its row taken out", byColumn, [](TExtStringGrid& g) { g.RemoveRows(2, 1); }, "a3 a4 b1 b3 b4 c1 c3 c4"},
        {"its column taken out", byColumn, [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, "b1 b2 b3 b4 c1 c2 c3 c4"},
        {"a column put in before it", byColumn, [](TExtStringGrid& g) { g.InsertCols(1, 1); },
         "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"its row moved to the end", byColumn, [](TExtStringGrid& g) { g.MoveRow(2, 4); }, "b1 b3 b4 b2 c1 c3 c4 c2"},
        {"its column moved to the end", byColumn, [](TExtStringGrid& g) { g.MoveColumn(1, 3); }, "a3 a4"},
        {"a row above hidden", byColumn, [](TExtStringGrid& g) { g.HideRow(1); }, "a3 a4 b2 b3 b4 c2 c3 c4"},
        {"its row hidden", byColumn, [](TExtStringGrid& g) { g.HideRow(2); }, "a3 a4 b1 b3 b4 c1 c3 c4"},
        {"its row hidden and shown again", byColumn,
         [](TExtStringGrid& g) {
             g.HideRow(2);
             g.UnHideRow(2);
         },
         "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"a row above hidden, hidden rows searched", {fnIncludeHiddenRows}, [](TExtStringGrid& g) { g.HideRow(1); },
         "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"row by row, its row taken out", byRow, [](TExtStringGrid& g) { g.RemoveRows(1, 1); },
         "a2 b2 c2 a3 b3 c3 a4 b4 c4"},
        {"row by row, its column taken out", byRow, [](TExtStringGrid& g) { g.RemoveCols(2, 1); },
         "c1 a2 c2 a3 c3 a4 c4"},
        {"row by row, a row put in above", byRow, [](TExtStringGrid& g) { g.InsertRows(1, 1); },
         "c1 a2 b2 c2 a3 b3 c3 a4 b4 c4"},
        {"backwards, its row taken out", back, [](TExtStringGrid& g) { g.RemoveRows(3, 1); },
         "c2 c1 b4 b2 b1 a4 a2 a1"},
        {"backwards, its column taken out", back, [](TExtStringGrid& g) { g.RemoveCols(3, 1); },
         "b4 b3 b2 b1 a4 a3 a2 a1"},
        {"backwards, a row put in below", back, [](TExtStringGrid& g) { g.InsertRows(4, 1); },
         "c2 c1 b4 b3 b2 b1 a4 a3 a2 a1"},
        {"its column hidden", byColumn, [](TExtStringGrid& g) { g.HideColumn(1); }, "b1 b2 b3 b4 c1 c2 c3 c4"},
        {"a column after it hidden", byColumn, [](TExtStringGrid& g) { g.HideColumn(2); }, "a3 a4 c1 c2 c3 c4"},
        {"its column hidden, hidden columns searched", {fnIncludeHiddenColumns},
         [](TExtStringGrid& g) { g.HideColumn(1); }, "a3 a4 b1 b2 b3 b4 c1 c2 c3 c4"},
        {"sorted backwards", byColumn,
         [](TExtStringGrid& g) {
             g.SortSettings.Column = 1;
             g.SortSettings.Direction = sdDescending;
             g.QSort();
         },
         "a1 b4 b3 b2 b1 c4 c3 c2 c1"},
        {"a footer row set", byColumn, [](TExtStringGrid& g) { g.SetFixedFooters(1); }, "a3 b1 b2 b3 c1 c2 c3"},
        {"a fixed right column set", byColumn, [](TExtStringGrid& g) { g.SetFixedRightCols(1); }, "a3 a4 b1 b2 b3 b4"},
        {"its row in a node contracted", byColumn,
         [](TExtStringGrid& g) {
             g.AddNode(1, 3);
             g.ContractNode(1);
         },
         "a4 b1 b4 c1 c4"},
        {"its row in a node contracted, row by row", byRow,
         [](TExtStringGrid& g) {
             g.AddNode(1, 3);
             g.ContractNode(1);
         },
         "c1 a4 b4 c4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(5);
        for (int col = 1; col < 4; ++col)
            for (int row = 1; row < 5; ++row)
                g.SetCells(col, row, QStringLiteral("#%1%2").arg(QChar(u'a' + col - 1)).arg(row));
        auto text = [&](QPoint p) {
            const int col = c.params.Has(fnIncludeHiddenColumns) ? p.x() : g.RealColIndex(p.x());
            return (c.params.Has(fnIncludeHiddenRows) ? g.AllCells(col, p.y()) : g.Cells(col, p.y())).mid(1);
        };
        g.FindFirst("#", c.params);
        g.FindNext();
        c.change(g);
        QStringList rest;
        for (QPoint p = g.FindNext(); p.x() >= 0; p = g.FindNext())
            rest << text(p);
        EXPECT_EQ(rest.join(u' '), c.rest);
    }
}

// A program that goes on from SearchCell with the hidden columns searched where its first search
// left them out, or the other way round: the walk goes on after the hit, its column taken in the
// numbering of the new search (a hidden one standing between the shown columns around it).
TEST(FindTest, FindFromSearchCellWithTheOtherColumnNumberingGoesOnAfterTheHit)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> hide;
        TFindParams first;
        const char* hit; // the first search's hits up to this one
        TFindParams then;
        const char* rest; // the hits of the search from SearchCell on, by text
        std::function<void(TExtStringGrid&)> change = [](TExtStringGrid&) {}; // after the hit
    };
    const TFindParams cols{fnIncludeHiddenColumns}, both{fnIncludeHiddenColumns, fnIncludeHiddenRows};
    const auto hideA = [](TExtStringGrid& g) { g.HideColumn(1); };
    const auto hideB = [](TExtStringGrid& g) { g.HideColumn(2); };
    const Case cases[] = {
        {"real to shown", hideA, cols, "c2", {}, "c3 d1 d2 d3"},
        {"shown to real", hideA, {}, "c2", cols, "c3 d1 d2 d3"},
        {"row by row, real to shown", hideA, {fnDirectionLeftRight, fnIncludeHiddenColumns}, "b2",
         {fnDirectionLeftRight}, "c2 d2 b3 c3 d3"},
        {"row by row, shown to real", hideA, {fnDirectionLeftRight}, "b2", {fnDirectionLeftRight, fnIncludeHiddenColumns},
         "c2 d2 a3 b3 c3 d3"},
        {"backwards, real to shown", hideA, {fnBackward, fnIncludeHiddenColumns}, "c2", {fnBackward}, "c1 b3 b2 b1"},
        {"a hit in a hidden column", hideB, cols, "b2", {}, "c1 c2 c3 d1 d2 d3"},
        {"a hit in a hidden column, backwards", hideB, {fnBackward, fnIncludeHiddenColumns}, "b2", {fnBackward},
         "a3 a2 a1"},
        {"a hit in a hidden column, row by row", hideB, {fnDirectionLeftRight, fnIncludeHiddenColumns}, "b2",
         {fnDirectionLeftRight}, "c2 d2 a3 c3 d3"},
        {"a hit in a hidden column, row by row backwards", hideB,
         {fnDirectionLeftRight, fnBackward, fnIncludeHiddenColumns}, "b2", {fnDirectionLeftRight, fnBackward},
         "a2 d1 c1 a1"},
        {"hidden rows and columns to shown ones",
         [](TExtStringGrid& g) {
             g.HideColumn(1);
             g.HideRow(1);
         },
         both, "c2", {}, "c3 d2 d3"},
        {"a hit in a hidden row and column, row by row",
         [](TExtStringGrid& g) {
             g.HideColumn(2);
             g.HideRow(2);
         },
         {fnDirectionLeftRight, fnIncludeHiddenColumns, fnIncludeHiddenRows}, "b2", {fnDirectionLeftRight}, "a3 c3 d3"},
        {"its column taken out", hideA, cols, "b2", {}, "c1 c2 c3 d1 d2 d3",
         [](TExtStringGrid& g) { g.RemoveCols(2, 1); }},
        {"its column taken out, a hidden one at its place", hideB, cols, "a2", {}, "c1 c2 c3 d1 d2 d3",
         [](TExtStringGrid& g) { g.RemoveCols(1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(5);
        g.SetRowCount(4);
        for (int col = 1; col < 5; ++col)
            for (int row = 1; row < 4; ++row)
                g.SetCells(col, row, QStringLiteral("#%1%2").arg(QChar(u'a' + col - 1)).arg(row));
        c.hide(g);
        auto text = [&](QPoint p, TFindParams params) {
            const int col = params.Has(fnIncludeHiddenColumns) ? p.x() : g.RealColIndex(p.x());
            return (params.Has(fnIncludeHiddenRows) ? g.AllCells(col, p.y()) : g.Cells(col, p.y())).mid(1);
        };
        QPoint p = g.FindFirst("#", c.first);
        while (p.x() >= 0 && text(p, c.first) != QLatin1String(c.hit))
            p = g.FindNext();
        ASSERT_GE(p.x(), 0);
        c.change(g);
        QStringList rest;
        for (p = g.Find(g.SearchCell, "#", c.then); p.x() >= 0; p = g.FindNext())
            rest << text(p, c.then);
        EXPECT_EQ(rest.join(u' '), c.rest);
    }
}

// The same for rows: a search through the hidden rows from the hit of one that left them out goes
// on after the hit's real row.
TEST(FindTest, FindFromSearchCellThroughTheHiddenRowsGoesOnAfterTheHit)
{
    struct Case {
        const char* name;
        TFindParams first;
        TFindParams then;
        const char* rest;
    };
    const Case cases[] = {
        {"column by column", {}, {fnIncludeHiddenRows}, "b3 c1 c2 c3"},
        {"row by row", {fnDirectionLeftRight}, {fnDirectionLeftRight, fnIncludeHiddenRows}, "c2 a3 b3 c3"},
        {"backwards", {fnBackward}, {fnBackward, fnIncludeHiddenRows}, "b1 a3 a2 a1"},
        {"hidden columns too", {}, {fnIncludeHiddenRows, fnIncludeHiddenColumns}, "b3 c1 c2 c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        for (int col = 1; col < 4; ++col)
            for (int row = 1; row < 4; ++row)
                g.SetCells(col, row, QStringLiteral("#%1%2").arg(QChar(u'a' + col - 1)).arg(row));
        g.HideRow(1);
        auto text = [&](QPoint p, TFindParams params) {
            const int col = params.Has(fnIncludeHiddenColumns) ? p.x() : g.RealColIndex(p.x());
            return (params.Has(fnIncludeHiddenRows) ? g.AllCells(col, p.y()) : g.Cells(col, p.y())).mid(1);
        };
        QPoint p = g.FindFirst("#", c.first);
        while (p.x() >= 0 && text(p, c.first) != QLatin1String("b2"))
            p = g.FindNext();
        ASSERT_GE(p.x(), 0);
        QStringList rest;
        for (p = g.Find(g.SearchCell, "#", c.then); p.x() >= 0; p = g.FindNext())
            rest << text(p, c.then);
        EXPECT_EQ(rest.join(u' '), c.rest);
    }
}

// The hit's row or column hidden or taken out after a search that left the hidden ones out, and a
// search through them from SearchCell: it goes on right after the hit's own row or column (hidden
// now, or where it stood), so that the hidden cells the first walk had not reached are searched.
TEST(FindTest, FindThroughTheHiddenOnesAfterTheHitsRowOrColumnWasHiddenOrTakenOut)
{
    struct Case {
        const char* name;
        TFindParams first;
        const char* hit;
        std::function<void(TExtStringGrid&)> change;
        TFindParams then;
        const char* rest;
    };
    const TFindParams rows{fnIncludeHiddenRows}, cols{fnIncludeHiddenColumns};
    const TFindParams byRow{fnDirectionLeftRight}, rowsByRow{fnDirectionLeftRight, fnIncludeHiddenRows};
    const TFindParams rowsBack{fnIncludeHiddenRows, fnBackward}, colsBack{fnIncludeHiddenColumns, fnBackward};
    const TFindParams rowsByRowBack{fnDirectionLeftRight, fnIncludeHiddenRows, fnBackward};
    const TFindParams colsByRow{fnDirectionLeftRight, fnIncludeHiddenColumns};
    const Case cases[] = {
        {"its row hidden", {}, "a2", [](TExtStringGrid& g) { g.HideRow(2); }, rows,
         "a3 a4 a5 b1 b2 b3 b4 b5 c1 c2 c3 c4 c5"},
        {"its row and the next hidden", {}, "a2", [](TExtStringGrid& g) { g.HideRows(2, 3); }, rows,
         "a3 a4 a5 b1 b2 b3 b4 b5 c1 c2 c3 c4 c5"},
        {"its row hidden, row by row", byRow, "a2", [](TExtStringGrid& g) { g.HideRow(2); }, rowsByRow,
         "b2 c2 a3 b3 c3 a4 b4 c4 a5 b5 c5"},
        {"its row taken out, a hidden one at its place", {}, "a2",
         [](TExtStringGrid& g) {
             g.HideRow(3);
             g.RemoveRows(2, 1);
         },
         rows, "a3 a4 a5 b1 b3 b4 b5 c1 c3 c4 c5"},
        {"the same row by row", byRow, "a2",
         [](TExtStringGrid& g) {
             g.HideRow(3);
             g.RemoveRows(2, 1);
         },
         rowsByRow, "a3 b3 c3 a4 b4 c4 a5 b5 c5"},
        {"its column hidden", {}, "a2", [](TExtStringGrid& g) { g.HideColumn(1); }, cols,
         "a3 a4 a5 b1 b2 b3 b4 b5 c1 c2 c3 c4 c5"},
        {"its column taken out, a hidden one at its place", {}, "b2",
         [](TExtStringGrid& g) {
             g.HideColumn(3);
             g.RemoveCols(2, 1);
         },
         cols, "c1 c2 c3 c4 c5"},
        {"its row hidden, backwards", {}, "b3", [](TExtStringGrid& g) { g.HideRow(3); }, rowsBack,
         "b2 b1 a5 a4 a3 a2 a1"},
        {"its row hidden, backwards row by row", byRow, "b3", [](TExtStringGrid& g) { g.HideRow(3); }, rowsByRowBack,
         "a3 c2 b2 a2 c1 b1 a1"},
        {"its column hidden, backwards", {}, "b3", [](TExtStringGrid& g) { g.HideColumn(2); }, colsBack,
         "b2 b1 a5 a4 a3 a2 a1"},
        {"the last row, taken out, a hidden one before it", {}, "a5",
         [](TExtStringGrid& g) {
             g.HideRow(4);
             g.RemoveRows(4, 1); // shown row 4 is the last
         },
         rows, "b1 b2 b3 b4 c1 c2 c3 c4"},
        {"the last row taken out, backwards", {}, "b5",
         [](TExtStringGrid& g) {
             g.HideRow(4);
             g.RemoveRows(4, 1); // shown row 4 is the last
         },
         rowsBack, "b4 b3 b2 b1 a4 a3 a2 a1"},
        {"the last column taken out, a hidden one before it", {}, "c2",
         [](TExtStringGrid& g) {
             g.HideColumn(2);
             g.RemoveCols(3, 1);
         },
         cols, ""},
        {"the last column taken out, backwards", {}, "c2",
         [](TExtStringGrid& g) {
             g.HideColumn(2);
             g.RemoveCols(3, 1);
         },
         colsBack, "b5 b4 b3 b2 b1 a5 a4 a3 a2 a1"},
        {"its column taken out, row by row", byRow, "b2",
         [](TExtStringGrid& g) {
             g.HideColumn(3);
             g.RemoveCols(2, 1);
         },
         colsByRow, "c2 a3 c3 a4 c4 a5 c5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(6);
        for (int col = 1; col < 4; ++col)
            for (int row = 1; row < 6; ++row)
                g.SetCells(col, row, QStringLiteral("#%1%2").arg(QChar(u'a' + col - 1)).arg(row));
        auto text = [&](QPoint p, TFindParams params) {
            const int col = params.Has(fnIncludeHiddenColumns) ? p.x() : g.RealColIndex(p.x());
            return (params.Has(fnIncludeHiddenRows) ? g.AllCells(col, p.y()) : g.Cells(col, p.y())).mid(1);
        };
        QPoint p = g.FindFirst("#", c.first);
        while (p.x() >= 0 && text(p, c.first) != QLatin1String(c.hit))
            p = g.FindNext();
        ASSERT_GE(p.x(), 0);
        c.change(g);
        QStringList rest;
        for (p = g.Find(g.SearchCell, "#", c.then); p.x() >= 0; p = g.FindNext())
            rest << text(p, c.then);
        EXPECT_EQ(rest.join(u' '), c.rest);
    }
}

// A search with the other hidden-row or hidden-column options that finds nothing, between the hit
// and the search that goes on from SearchCell: the walk goes on after the hit all the same.
TEST(FindTest, ASearchThatFindsNothingLeavesSearchCellNamingTheHit)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> hide;
        TFindParams first, then;
        const char* rest;
    };
    const Case cases[] = {
        {"hidden columns, then without", [](TExtStringGrid& g) { g.HideColumn(1); }, {fnIncludeHiddenColumns}, {},
         "b1 b2 b3 c1 c2 c3"},
        {"hidden rows, then without", [](TExtStringGrid& g) { g.HideRow(1); }, {fnIncludeHiddenRows, fnDirectionLeftRight},
         {fnDirectionLeftRight}, "a2 b2 c2 a3 b3 c3"},
        {"shown rows, then with the hidden ones", [](TExtStringGrid& g) { g.HideRow(1); }, {fnDirectionLeftRight},
         {fnDirectionLeftRight, fnIncludeHiddenRows}, "c2 a3 b3 c3"},
        {"shown columns, then with the hidden ones", [](TExtStringGrid& g) { g.HideColumn(1); }, {},
         {fnIncludeHiddenColumns}, "b3 c1 c2 c3"},
        {"hidden rows, then without, a footer row", [](TExtStringGrid& g) { g.HideRow(1); g.SetFixedFooters(1); },
         {fnIncludeHiddenRows, fnDirectionLeftRight}, {fnDirectionLeftRight}, "a2 b2 c2"},
        {"hidden columns, then without, backwards", [](TExtStringGrid& g) { g.HideColumn(2); },
         {fnIncludeHiddenColumns}, {fnBackward}, "a1"},
        {"shown rows, then with the hidden ones, a hidden last row", [](TExtStringGrid& g) { g.HideRow(3); },
         {}, {fnIncludeHiddenRows}, "a3 b1 b2 b3 c1 c2 c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(4);
        for (int col = 1; col < 4; ++col)
            for (int row = 1; row < 4; ++row)
                g.SetCells(col, row, QStringLiteral("#%1%2").arg(QChar(u'a' + col - 1)).arg(row));
        c.hide(g);
        auto text = [&](QPoint p, TFindParams params) {
            const int col = params.Has(fnIncludeHiddenColumns) ? p.x() : g.RealColIndex(p.x());
            return (params.Has(fnIncludeHiddenRows) ? g.AllCells(col, p.y()) : g.Cells(col, p.y())).mid(1);
        };
        // Two hits, then a search that finds nothing.
        g.FindFirst("#", c.first);
        const QPoint hit = g.FindNext();
        ASSERT_GE(hit.x(), 0);
        const QString hitText = text(hit, c.first);
        EXPECT_EQ(g.Find(QPoint(-1, -1), "nothing", c.then), QPoint(-1, -1));
        QStringList rest;
        for (QPoint p = g.Find(g.SearchCell, "#", c.then); p.x() >= 0; p = g.FindNext())
            rest << text(p, c.then);
        EXPECT_EQ(rest.join(u' '), c.rest) << "after " << hitText.toStdString();
    }
}

TEST(FindTest, IncrementalSearchInTheSortColumn)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetCells(1, 1, "Paris");
    g.SetCells(1, 2, "<b>Rome</b>");
    g.SetCells(2, 1, "Oslo");
    g.SetCells(2, 3, "Bern");
    EXPECT_EQ(g.Search("RO"), 2);
    EXPECT_EQ(g.Search("PA"), 1);
    EXPECT_EQ(g.Search("X"), -1);
    g.SortSettings.Show = true;
    g.SortSettings.Column = 2;
    EXPECT_EQ(g.Search("BE"), 3);
    g.SortSettings.Column = -1;
    EXPECT_EQ(g.Search("BE"), -1);
    g.SortSettings.IndexShow = true;
    EXPECT_EQ(g.Search("PA"), 1) << "an empty index list searches the first data column";
    g.SortIndexes.AddIndex(2, true);
    EXPECT_EQ(g.Search("OS"), 1);
    g.SetRowCount(1);
    EXPECT_EQ(g.Search("PA"), -1);
}

// A letter whose capital is two letters ("ß") is no "s" for a search that ignores the case: the
// cell test, Replace and the incremental look-up agree on the hits, and each hit lies where the
// cell's own text holds the searched one.
TEST(FindTest, ALetterWithATwoLetterCapitalIsNoOtherLetter)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    g.SetCells(1, 1, QStringLiteral("Fuß"));
    g.SetCells(1, 2, QStringLiteral("ßa"));
    g.SetCells(1, 3, QStringLiteral("Maße und Masse"));
    g.SetCells(1, 4, QStringLiteral("straße"));
    const struct {
        QString text;
        Hits hits;
    } cases[] = {
        {QStringLiteral("s"), {QPoint(1, 3), QPoint(1, 4)}},
        {QStringLiteral("ss"), {QPoint(1, 3)}},
        {QStringLiteral("ß"), {QPoint(1, 1), QPoint(1, 2), QPoint(1, 3), QPoint(1, 4)}},
        {QStringLiteral("USS"), {}},
        {QStringLiteral("SSE U"), {}},
        {QStringLiteral("fuß"), {QPoint(1, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AllHits(g, c.text, {}), c.hits);
    }
    EXPECT_EQ(g.Search(QStringLiteral("S")), 4) << "the first row that begins with an s";
    EXPECT_EQ(g.Search(QStringLiteral("ß")), 2);
    // Replace rewrites each hit the walk finds, and counts it.
    EXPECT_EQ(g.Replace(QStringLiteral("S"), QStringLiteral("z"), {}), 2);
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("Fuß"));
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("Maße und Mazze"));
    EXPECT_EQ(g.Cells(1, 4), QStringLiteral("ztraße"));
}

// A node of span 0 holds the rows up to the next node row: a hit among them, while it is
// contracted, expands it and goes there as for any node.
TEST(FindTest, AHitInAContractedNodeOfSpanZeroExpandsIt)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    g.SetCells(1, 4, "valve 7");
    g.AddNode(1, 0);
    g.AddNode(7, 2);
    g.ContractNode(1);
    ASSERT_TRUE(g.IsHiddenRow(4));
    EXPECT_EQ(g.FindFirst("valve", {fnAutoGoto, fnIncludeHiddenRows}), QPoint(1, 4));
    EXPECT_FALSE(g.GetNodeState(1));
    EXPECT_FALSE(g.IsHiddenRow(4));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(1, 4));
}

TEST(FindTest, FilterExpressionsAndContractedNodes)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(10);
    g.SetCells(1, 2, "pump 150");
    g.SetCells(2, 3, "150");
    g.SetCells(1, 4, "valve 7");
    g.SetCells(2, 5, "70");
    EXPECT_EQ(Show(AllHits(g, "v*7", {fnMatchRegular, fnDirectionLeftRight})), "(1,4)");
    g.FindCol = 2;
    EXPECT_EQ(Show(AllHits(g, ">100", {fnMatchRegular, fnFindInPresetCol})), "(2,3)") << "numbers compare as numbers";
    EXPECT_EQ(Show(AllHits(g, "p*|v*", {fnMatchRegular, fnDirectionLeftRight})), "(1,2)(1,4)");
    EXPECT_EQ(Show(AllHits(g, "V*", {fnMatchRegular, fnMatchCase})), "");
    // A hit in a row of a contracted node expands the node and goes there.
    g.AddNode(1, 5);
    g.ContractNode(1);
    ASSERT_TRUE(g.IsHiddenRow(4));
    EXPECT_EQ(g.FindFirst("valve", {fnAutoGoto}), QPoint(-1, -1)) << "hidden rows are not searched";
    EXPECT_EQ(g.FindFirst("valve", {fnAutoGoto, fnIncludeHiddenRows}), QPoint(1, 4));
    EXPECT_FALSE(g.GetNodeState(1));
    EXPECT_FALSE(g.IsHiddenRow(4));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(1, 4));
}

// A merged block shows its text in every cell it covers; a search meets it once, at the first of
// its cells within the range that the walk meets, and Replace rewrites it once.
TEST(FindTest, AMergedBlockIsFoundAndReplacedOnce)
{
    struct Case {
        const char* name;
        QPoint base;
        int spanX, spanY;
        std::function<void(TExtStringGrid&)> setup;
        TFindParams params;
        const char* hits;
    };
    const std::vector<Case> cases = {
        {"three columns, row by row", {1, 1}, 3, 1, {}, {fnDirectionLeftRight}, "(1,1)(4,3)"},
        {"three columns, column by column", {1, 1}, 3, 1, {}, {}, "(1,1)(4,3)"},
        {"three rows, column by column", {1, 1}, 1, 3, {}, {}, "(1,1)(4,3)"},
        {"two by two, backwards", {1, 1}, 2, 2, {}, {fnBackward}, "(4,3)(2,2)"},
        {"backwards, hidden columns searched: the block's last real column", {1, 1}, 3, 1,
         [](TExtStringGrid& g) { g.HideColumn(3); }, {fnBackward, fnIncludeHiddenColumns}, "(4,3)(3,1)"},
        {"base column hidden: its first shown cell", {1, 1}, 3, 1, [](TExtStringGrid& g) { g.HideColumn(1); },
         {fnDirectionLeftRight}, "(1,1)(3,3)"},
        {"hidden columns searched: the base's real column", {1, 1}, 3, 1, [](TExtStringGrid& g) { g.HideColumn(2); },
         {fnDirectionLeftRight, fnIncludeHiddenColumns}, "(1,1)(4,3)"},
        {"base row hidden: its first shown row", {1, 1}, 1, 3, [](TExtStringGrid& g) { g.HideRow(1); }, {},
         "(1,1)(4,2)"},
        {"backwards, hidden rows searched, last row hidden: the block's last shown row", {1, 1}, 2, 2,
         [](TExtStringGrid& g) { g.HideRow(2); }, {fnBackward, fnDirectionLeftRight, fnIncludeHiddenRows},
         "(4,3)(2,1)"},
        {"backwards column by column, hidden rows searched, last row hidden", {1, 1}, 2, 2,
         [](TExtStringGrid& g) { g.HideRow(2); }, {fnBackward, fnIncludeHiddenRows}, "(4,3)(2,1)"},
        {"backwards, hidden rows searched, base row hidden: the block's last shown row only", {1, 1}, 1, 3,
         [](TExtStringGrid& g) { g.HideRow(1); }, {fnBackward, fnIncludeHiddenRows}, "(4,3)(1,3)"},
        {"hidden rows searched, base row hidden: the base as kept", {1, 1}, 1, 3,
         [](TExtStringGrid& g) { g.HideRow(1); }, {fnIncludeHiddenRows}, "(1,1)(4,3)"},
        {"backwards row by row, hidden rows searched, a middle row hidden", {1, 1}, 2, 3,
         [](TExtStringGrid& g) { g.HideRow(2); }, {fnBackward, fnDirectionLeftRight, fnIncludeHiddenRows}, "(4,3)(2,3)"},
        {"range starting inside the block", {1, 1}, 1, 3,
         [](TExtStringGrid& g) {
             g.FindRow = 2;
         },
         {fnFindInPresetRow, fnDirectionLeftRight}, "(1,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(5);
        g.SetCells(c.base.x(), c.base.y(), "x");
        g.SetCells(4, 3, "x");
        g.MergeCells(c.base.x(), c.base.y(), c.spanX, c.spanY);
        if (c.setup)
            c.setup(g);
        EXPECT_EQ(Show(AllHits(g, "x", c.params)), c.hits);
        EXPECT_EQ(g.Replace("x", "xy", c.params), int(std::count(c.hits, c.hits + strlen(c.hits), '(')));
        EXPECT_EQ(g.AllCells(c.base.x(), c.base.y()), "xy") << "the block's text rewritten once";
    }
}

// A hit in a hidden column, found with the hidden columns searched, shows only where it lies in a
// merged block with a column shown: the current cell goes to the block there. A block whose every
// column is hidden shows nowhere, and the current cell goes no further than the hit's row (or
// stays, the hit's row being hidden too).
TEST(FindTest, AutoGotoToAHitInAHiddenColumnGoesToTheBlockWhereItShows)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> hide;
        TFindParams params;
        QPoint current; // shown column and row after the first hit
    };
    const TFindParams cols{fnAutoGoto, fnDirectionLeftRight, fnIncludeHiddenColumns};
    const TFindParams both{fnAutoGoto, fnDirectionLeftRight, fnIncludeHiddenColumns, fnIncludeHiddenRows};
    const std::vector<Case> cases = {
        {"base column hidden", [](TExtStringGrid& g) { g.HideColumn(1); }, cols, {1, 2}},
        {"base column and base row hidden", [](TExtStringGrid& g) { g.HideColumn(1); g.HideRow(2); }, both, {1, 2}},
        {"every column of the block hidden", [](TExtStringGrid& g) { g.HideColumns(1, 2); }, cols, {3, 2}},
        {"every column of the block and its base row hidden", [](TExtStringGrid& g) { g.HideColumns(1, 2); g.HideRow(2); },
         both, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(5);
        g.MergeCells(1, 2, 2, 2); // real columns 1 and 2, real rows 2 and 3
        g.SetCells(1, 2, "Paris block");
        g.SetCells(4, 4, "Paris after");
        c.hide(g);
        g.SetCol(3);
        g.SetRow(1);
        EXPECT_EQ(g.FindFirst("paris", c.params), QPoint(1, 2));
        EXPECT_EQ(QPoint(g.Col(), g.Row()), c.current);
        // The block is met once: the next hit is the one after it.
        EXPECT_EQ(g.FindNext(), QPoint(4, 4));
        EXPECT_EQ(g.FindNext(), QPoint(-1, -1));
    }
}

// With hidden rows searched, a cell of a merged block in a hidden row other than its base is
// covered by the block: whatever it keeps of its own (a text from before the merge, or none)
// is never a hit, and the block is met where its text shows, also when the range cuts it.
TEST(FindTest, AHiddenRowCellCoveredByAMergedBlockIsNoHit)
{
    struct Case {
        const char* name;
        const char* search;
        TFindParams params;
        std::function<void(TExtStringGrid&)> setup;
        const char* hits;
    };
    const std::vector<Case> cases = {
        {"a text kept from before the merge, row by row", "old", {fnDirectionLeftRight, fnIncludeHiddenRows}, {}, ""},
        {"a text kept from before the merge, backwards", "old", {fnBackward, fnIncludeHiddenRows}, {}, ""},
        {"the block's text, row by row", "x", {fnDirectionLeftRight, fnIncludeHiddenRows}, {}, "(1,1)(4,4)"},
        {"the block's text, backwards column by column", "x", {fnBackward, fnIncludeHiddenRows}, {}, "(4,4)(2,3)"},
        {"an empty cell: none inside the block", "\"\"", {fnIncludeHiddenRows},
         [](TExtStringGrid& g) {
             // Every cell outside the block holds a text; inside it, hidden (1, 2) keeps none.
             for (int c = 1; c < 6; ++c)
                 for (int r = 1; r < 6; ++r)
                     if ((c > 2 || r > 3) && g.AllCells(c, r).isEmpty())
                         g.SetAllCells(c, r, "filled");
         },
         ""},
        {"the range cut to a member column, the base row hidden too: the first shown row", "x",
         {fnDirectionLeftRight, fnIncludeHiddenRows, fnFindInPresetCol},
         [](TExtStringGrid& g) {
             g.HideRow(1);
             g.FindCol = 2;
         },
         "(2,3)"},
        {"the same backwards: the last shown row", "x", {fnBackward, fnIncludeHiddenRows, fnFindInPresetCol},
         [](TExtStringGrid& g) {
             g.HideRow(1);
             g.FindCol = 2;
         },
         "(2,3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(6);
        g.SetCells(1, 1, "x");
        g.SetCells(2, 2, "old");
        g.SetCells(4, 4, "x");
        // Columns 1 and 2 of rows 1 to 3; row 2 hidden.
        g.MergeCells(1, 1, 2, 3);
        g.HideRow(2);
        if (c.setup)
            c.setup(g);
        const Hits hits = AllHits(g, c.search, c.params);
        EXPECT_EQ(Show(hits), c.hits);
        for (QPoint p : hits)
            EXPECT_FALSE(g.IsHiddenRow(p.y()) && p != QPoint(1, 1)) << "a hit on a covered cell of a hidden row";
        if (QString(c.search) != "\"\"") {
            EXPECT_EQ(g.Replace(c.search, "new", c.params), int(hits.size()));
            EXPECT_EQ(g.AllGridCells(2, 2), "old") << "the covered cell keeps its own text";
        }
    }
}
