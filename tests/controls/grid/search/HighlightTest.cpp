// Highlighting and marking inside cell texts, and cell checking through a checker component.
#include "controls/grid/core/ExtStringGrid.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

// A grid of cols x rows cells that all hold the text.
void fill(TExtStringGrid& g, int cols, int rows, const QString& text)
{
    g.SetColCount(cols);
    g.SetRowCount(rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            g.SetCells(c, r, text);
}

} // namespace

TEST(HighlightTest, TextOperations)
{
    EXPECT_EQ(TExtStringGrid::HilightText(false, "Paris Rome", "rome"), "Paris <hi>Rome</hi>");
    EXPECT_EQ(TExtStringGrid::HilightText(true, "Paris Rome", "rome"), "Paris Rome");
    EXPECT_EQ(TExtStringGrid::MarkText(false, "a b a", "A"), "<e>a</e> b <e>a</e>");
    EXPECT_EQ(TExtStringGrid::UnHilightText("Paris <HI>Rome</hi>"), "Paris Rome");
    EXPECT_EQ(TExtStringGrid::UnMarkText("<e>a</e> b"), "a b");
}

TEST(HighlightTest, AColumnComesBackAsItWas)
{
    // Texts with markup characters and entities, a search text found inside an entity's
    // name, and cells without the text, which stay untouched.
    const QStringList texts{"x<y",         "a & b",    "say \"yes\"", "a &lt; b", "R&amp;D",
                            "no match", "<b>bold</b>", "amp amp",  "y&y",        ""};
    for (const QString& search : {QStringLiteral("y"), QStringLiteral("amp"), QStringLiteral("<"),
                                  QStringLiteral("&"), QStringLiteral("\"yes\"")}) {
        TExtStringGrid g;
        g.SetColCount(3);
        g.SetRowCount(int(texts.size()) + 1);
        g.SetCells(1, 0, "header y amp");
        for (int i = 0; i < texts.size(); ++i)
            g.SetCells(1, i + 1, texts[i]);
        g.HilightInCol(false, false, 1, search);
        EXPECT_EQ(g.Cells(1, 0), "header y amp") << "the header is not a data cell";
        for (int i = 0; i < texts.size(); ++i) {
            if (!texts[i].contains(search, Qt::CaseInsensitive)) {
                EXPECT_EQ(g.Cells(1, i + 1), texts[i]) << "untouched without an occurrence";
            } else {
                EXPECT_TRUE(g.Cells(1, i + 1).contains("<hi>")) << texts[i].toStdString();
            }
        }
        g.UnHilightInCol(false, 1);
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(g.Cells(1, i + 1), texts[i]) << "search " << search.toStdString();
    }
}

TEST(HighlightTest, TaggedTextsAreEscapedForTheRenderer)
{
    TExtStringGrid g;
    g.SetCells(1, 1, "x<y");
    g.HilightInCell(false, 1, 1, "y");
    EXPECT_EQ(g.Cells(1, 1), "x&lt;<hi>y</hi>");
    // Tagging twice nests; one untag removes every level.
    g.HilightInCell(false, 1, 1, "y");
    g.UnHilightInCell(1, 1);
    EXPECT_EQ(g.Cells(1, 1), "x<y");
    // A highlight and a mark live side by side.
    g.SetCells(2, 2, "error here");
    g.MarkInCell(true, 2, 2, "error");
    g.HilightInCell(true, 2, 2, "here");
    g.UnHilightInCell(2, 2);
    EXPECT_EQ(g.Cells(2, 2), "<e>error</e> here");
    g.UnMarkInCell(2, 2);
    EXPECT_EQ(g.Cells(2, 2), "error here");
}

TEST(HighlightTest, GridRowAndFixedRanges)
{
    TExtStringGrid g;
    fill(g, 4, 4, "ab");
    g.MarkInGrid(false, false, "a");
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g.Cells(c, r), c == 0 || r == 0 ? "ab" : "<e>a</e>b") << c << "," << r;
    g.UnMarkInGrid(false);
    g.HilightInRow(true, false, 2, "b");
    EXPECT_EQ(g.Cells(0, 2), "a<hi>b</hi>");
    EXPECT_EQ(g.Cells(3, 2), "a<hi>b</hi>");
    EXPECT_EQ(g.Cells(3, 1), "ab");
    g.UnHilightInRow(true, 2);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g.Cells(c, r), "ab");
    // The whole grid, hidden columns included, is cleaned.
    g.HilightInGrid(false, false, "a");
    g.HideColumn(2);
    g.UnHilightInGrid(false);
    g.UnHideColumnsAll();
    EXPECT_EQ(g.Cells(2, 2), "ab");
    EXPECT_EQ(g.Cells(3, 3), "ab");
}

// Rows hidden between tagging and untagging (by a filter, a contracted node, the program) are
// cleaned as well: shown again, they hold their texts as they were, without tags or entities.
TEST(HighlightTest, RowsHiddenSinceTheTaggingComeBackClean)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> tag, untag;
    } ranges[] = {
        {"highlight of the grid", [](TExtStringGrid& g) { g.HilightInGrid(false, false, "a"); },
         [](TExtStringGrid& g) { g.UnHilightInGrid(false); }},
        {"highlight of a column", [](TExtStringGrid& g) { g.HilightInCol(false, false, 2, "a"); },
         [](TExtStringGrid& g) { g.UnHilightInCol(false, 2); }},
        {"highlight of the grid with the fixed cells", [](TExtStringGrid& g) { g.HilightInGrid(true, false, "a"); },
         [](TExtStringGrid& g) { g.UnHilightInGrid(true); }},
        {"mark of the grid", [](TExtStringGrid& g) { g.MarkInGrid(false, false, "a"); },
         [](TExtStringGrid& g) { g.UnMarkInGrid(false); }},
        {"mark of a column", [](TExtStringGrid& g) { g.MarkInCol(false, false, 2, "a"); },
         [](TExtStringGrid& g) { g.UnMarkInCol(false, 2); }},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.name);
        TExtStringGrid g;
        fill(g, 4, 7, "a & b");
        g.SetFixedFooters(1);
        range.tag(g);
        g.HideRow(2);
        g.HideRows(4, 5);
        range.untag(g);
        g.UnHideRowsAll();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 7; ++r)
                EXPECT_EQ(g.Cells(c, r), "a & b") << c << "," << r;
    }
}

// Beside a hidden column the row and grid ranges take the shown cells: the last shown column is
// tagged, and the hidden one only where the whole grid is tagged.
TEST(HighlightTest, RowAndGridTagsTakeTheShownColumns)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> tag;
        int row;          // a row that must be tagged
        bool hiddenTagged;
    } cases[] = {
        {"HilightInRow", [](TExtStringGrid& g) { g.HilightInRow(false, false, 1, "b"); }, 1, false},
        {"HilightInRow fixed", [](TExtStringGrid& g) { g.HilightInRow(true, false, 0, "b"); }, 0, false},
        {"MarkInRow", [](TExtStringGrid& g) { g.MarkInRow(false, false, 1, "b"); }, 1, false},
        {"MarkInGrid", [](TExtStringGrid& g) { g.MarkInGrid(false, false, "b"); }, 2, false},
        {"HilightInGrid fixed", [](TExtStringGrid& g) { g.HilightInGrid(true, false, "b"); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtStringGrid g;
        fill(g, 5, 3, "ab");
        g.HideColumn(2);
        c.tag(g);
        EXPECT_NE(g.Cells(4, c.row), "ab") << "the last shown column";
        EXPECT_NE(g.Cells(3, c.row), "ab");
        EXPECT_EQ(g.Cells(2, c.row) != "ab", c.hiddenTagged) << "the hidden column";
    }
}

namespace {

struct Checker : TExtStringGridCheck {
    std::vector<QPoint> offered;
    int starts = 0, stops = 0;
    QString Correct(int col, int row, const QString& text) override
    {
        offered.emplace_back(col, row);
        return text == "teh" ? QStringLiteral("the") : text;
    }
    QString MarkError(int, int, const QString& text) override
    {
        return text == "teh" ? QStringLiteral("<e>teh</e>") : text;
    }
    void StartCheck() override { ++starts; }
    void StopCheck() override { ++stops; }
};

} // namespace

TEST(HighlightTest, CheckCellsOffersEveryCell)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    EXPECT_TRUE(g.CheckCells(1, 1, 2, 2)) << "without a checker";
    g.SetCells(1, 1, "ok");
    g.SetCells(2, 1, "teh");
    g.SetCells(1, 2, "fine");
    g.SetCells(2, 2, "good");
    Checker checker;
    checker.UseCorrect = true;
    g.CellChecker = &checker;
    EXPECT_FALSE(g.CheckCells(1, 1, 2, 2));
    EXPECT_EQ(checker.offered, (std::vector<QPoint>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_EQ(checker.starts, 1);
    EXPECT_EQ(checker.stops, 1);
    EXPECT_EQ(g.Cells(2, 1), "the");
    EXPECT_TRUE(g.CheckRow(false, 1)) << "corrected already";
    // Both switches: the marked text is kept; marks of an earlier check do not count as a change.
    g.SetCells(2, 1, "teh");
    checker.UseMarkError = true;
    EXPECT_FALSE(g.CheckCell(2, 1));
    EXPECT_EQ(g.Cells(2, 1), "<e>teh</e>");
    checker.UseCorrect = false;
    EXPECT_FALSE(g.CheckCell(2, 1));
    checker.UseMarkError = false;
    EXPECT_TRUE(g.CheckCell(2, 1));
    EXPECT_EQ(g.Cells(2, 1), "teh") << "the old mark goes";
    EXPECT_TRUE(g.CheckCells(2, 2, 1, 1)) << "an empty range";
}

// A display-text hook's additions are shown, never stored: tagging, untagging and checking
// work on the stored texts, so every cell comes back as it was stored, however often.
TEST(HighlightTest, ADisplayHooksAdditionsNeverReachTheStoredTexts)
{
    TExtStringGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetCells(1, 1, "5");
    g.SetCells(1, 2, "15 & 2");
    g.SetCells(2, 1, "teh");
    g.OnGetDisplText = [](TBaseGrid*, int, int, QString& v) { v += " kg"; };
    const std::vector<std::pair<const char*, std::function<void()>>> rounds = {
        {"column", [&] { g.HilightInCol(false, false, 1, "5"); }},
        {"cell", [&] { g.HilightInCell(false, 1, 2, "5"); }},
        {"grid", [&] { g.MarkInGrid(false, false, "5"); }},
        {"untag", [&] {
             g.UnHilightInGrid(false);
             g.UnMarkInGrid(false);
         }},
    };
    for (const auto& [name, act] : rounds) {
        act();
        act();
    }
    EXPECT_EQ(g.GridCells(1, 1), "5");
    EXPECT_EQ(g.GridCells(1, 2), "15 & 2");
    g.HilightInCol(false, false, 1, "5");
    EXPECT_EQ(g.GridCells(1, 1), "<hi>5</hi>");
    EXPECT_EQ(g.Cells(1, 1), "<hi>5</hi> kg");
    g.UnHilightInCell(1, 1);
    EXPECT_EQ(g.GridCells(1, 1), "5");
    g.UnHilightInCol(false, 1);
    EXPECT_EQ(g.GridCells(1, 2), "15 & 2");

    Checker checker;
    checker.UseCorrect = true;
    g.CellChecker = &checker;
    EXPECT_FALSE(g.CheckCol(false, 2));
    EXPECT_EQ(g.GridCells(2, 1), "the");
    EXPECT_TRUE(g.CheckRow(false, 2));
    EXPECT_EQ(g.GridCells(1, 2), "15 & 2");
    g.CellChecker = nullptr;
}

// Beside a hidden column a row's and the grid's checks take the shown cells: the last shown
// column is checked, the hidden one is not.
TEST(HighlightTest, RowAndGridChecksTakeTheShownColumns)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(3);
    g.HideColumn(2);
    Checker checker;
    checker.UseCorrect = true;
    g.CellChecker = &checker;
    g.CheckRow(false, 1);
    EXPECT_EQ(checker.offered, (std::vector<QPoint>{{1, 1}, {3, 1}, {4, 1}}));
    checker.offered.clear();
    g.CheckGrid(false);
    EXPECT_EQ(checker.offered, (std::vector<QPoint>{{1, 1}, {3, 1}, {4, 1}, {1, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(checker.starts, 2);
    EXPECT_EQ(checker.stops, 2);
}

TEST(HighlightTest, CheckingWithGotoCellVisitsAndReturns)
{
    TExtStringGrid g;
    g.SetColCount(4);
    g.SetRowCount(5);
    std::vector<QPoint> current;
    struct Visiting : Checker {
        TExtStringGrid* grid = nullptr;
        std::vector<QPoint>* seen = nullptr;
        QString Correct(int col, int row, const QString& text) override
        {
            seen->emplace_back(grid->Col(), grid->Row());
            return Checker::Correct(col, row, text);
        }
    } visiting;
    visiting.GotoCell = true;
    visiting.UseCorrect = true;
    visiting.grid = &g;
    visiting.seen = &current;
    g.CellChecker = &visiting;
    g.SetCol(1);
    g.SetRow(1);
    EXPECT_TRUE(g.CheckCol(false, 3));
    EXPECT_EQ(current, (std::vector<QPoint>{{3, 1}, {3, 2}, {3, 3}, {3, 4}}));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(1, 1));
    EXPECT_TRUE(g.CheckGrid(true));
    EXPECT_EQ(visiting.offered.size(), 4u + 20u);

    // A hidden column's cell cannot be shown: the current cell stays where it is for it,
    // rather than showing the column beside it as the one checked.
    g.HideColumn(2);
    current.clear();
    EXPECT_TRUE(g.CheckCells(1, 1, 3, 1));
    EXPECT_EQ(current, (std::vector<QPoint>{{1, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(1, 1));
}
