// The search bar on a shown grid: its parts and places, searching as the text is typed, the
// next and previous match by buttons and keys, highlighting, closing, the keyboard's Ctrl+F and
// the incremental look-up of typed characters.
#include "controls/grid/input/GridInput.h"

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override { makeGrid(); }
    void makeGrid()
    {
        window.resize(640, 400);
        grid = new TExtStringGridInput(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(5);
        grid->SetRowCount(40);
        for (int r = 1; r < 40; ++r)
            for (int c = 1; c < 5; ++c)
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        grid->SetCells(2, 3, "Paris");
        grid->SetCells(3, 7, "paris and Rome");
        grid->SetCells(1, 30, "Parish");
        grid->SetCells(2, 0, "Paris header");
        grid->SearchFooter.SetFindNextCaption("Find &next");
        grid->SearchFooter.SetFindPrevCaption("Find &previous");
        grid->SearchFooter.SetHighLightCaption("Highlight");
        grid->SearchFooter.SetMatchCaseCaption("Match case");
        grid->SearchFooter.SetHintClose("Close");
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    TSearchPanel* bar() const { return grid->SearchPanel(); }
    void typeInto(QWidget* w, const QString& text)
    {
        QTest::keyClicks(w, text);
        QCoreApplication::processEvents();
    }
    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    QPoint current() const { return QPoint(grid->Col(), grid->Row()); }
    int highlighted() const
    {
        int n = 0;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                n += grid->Cells(c, r).contains("<hi>") ? 1 : 0;
        return n;
    }

    QWidget window;
    TExtStringGridInput* grid = nullptr;
};

} // namespace

TEST_F(SearchPanelTest, TheBarTakesItsRoomBelowTheRowsWhileVisible)
{
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isHidden());
    const int rowsArea = grid->viewport()->height();
    grid->SearchFooter.SetVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(grid->viewport()->height(), rowsArea - 32);
    EXPECT_EQ(bar()->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_EQ(bar()->height(), 32);
    EXPECT_EQ(bar()->width(), grid->viewport()->width());
    // Parts, captions and hints.
    EXPECT_EQ(bar()->Edit()->geometry().topLeft(), QPoint(25, 6));
    EXPECT_EQ(bar()->ForwardButton()->geometry(), QRect(140, 5, 90, 23));
    EXPECT_EQ(bar()->BackwardButton()->geometry(), QRect(235, 5, 90, 23));
    EXPECT_EQ(bar()->ExitButton()->geometry(), QRect(5, 7, 14, 14));
    EXPECT_EQ(bar()->HiliteButton()->geometry(), QRect(330, 5, 90, 23));
    EXPECT_EQ(bar()->MatchCase()->geometry().topLeft(), QPoint(425, 8));
    EXPECT_EQ(bar()->ForwardButton()->Caption(), "Find &next");
    EXPECT_EQ(bar()->MatchCase()->Caption(), "Match case");
    EXPECT_EQ(bar()->ExitButton()->toolTip(), "Close");
    EXPECT_TRUE(bar()->ForwardButton()->toolTip().isEmpty());
    EXPECT_FALSE(bar()->ForwardButton()->isEnabled());
    // Without the highlight button the check box moves left; right-to-left mirrors the parts.
    grid->SearchFooter.SetShowHighLight(false);
    EXPECT_TRUE(bar()->HiliteButton()->isHidden());
    EXPECT_EQ(bar()->MatchCase()->geometry().left(), 330);
    grid->setLayoutDirection(Qt::RightToLeft);
    bar()->PlaceParts();
    EXPECT_EQ(bar()->ForwardButton()->geometry().left(), bar()->width() - 90 - 140);
    grid->setLayoutDirection(Qt::LeftToRight);
    // Scrolled to the end, the last row shows above the bar.
    grid->SetRow(grid->RowCount() - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->LastRowAboveSearchFooter());
    grid->SearchFooter.SetVisible(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(grid->viewport()->height(), rowsArea);
    EXPECT_FALSE(grid->LastRowAboveSearchFooter());
}

TEST_F(SearchPanelTest, TypingSearchesFromTheTopAndColoursTheEdit)
{
    grid->SearchFooter.SetVisible(true);
    std::vector<std::pair<TSearchFooterAction, QPoint>> actions;
    grid->OnSearchFooterAction = [&](TExtStringGridPaint*, const QString&, int col, int row, TSearchFooterAction a) {
        actions.emplace_back(a, QPoint(col, row));
    };
    typeInto(bar()->Edit(), "pari");
    EXPECT_EQ(current(), QPoint(1, 30)) << "column by column: column 1 comes first";
    EXPECT_EQ(bar()->EditColor(), platform::clWindow);
    EXPECT_TRUE(bar()->ForwardButton()->isEnabled());
    EXPECT_TRUE(bar()->BackwardButton()->isEnabled());
    EXPECT_TRUE(bar()->HiliteButton()->isEnabled());
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions.back(), std::make_pair(saFindFirst, QPoint(1, 30)));
    typeInto(bar()->Edit(), "x");
    EXPECT_EQ(bar()->EditColor(), platform::Color(0x0000FF)) << "found nowhere: red";
    bar()->Edit()->clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar()->EditColor(), platform::clWindow);
    EXPECT_FALSE(bar()->ForwardButton()->isEnabled());
    EXPECT_FALSE(bar()->HiliteButton()->isEnabled());
    // The application may take the search over.
    grid->OnSearchEditChange = [](TExtStringGridPaint*, const QString&, bool& defaultSearch) { defaultSearch = false; };
    grid->SetRow(1);
    typeInto(bar()->Edit(), "rome");
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(SearchPanelTest, NextAndPreviousByButtonsAndKeys)
{
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetSearchDirection(sdLeftRight);
    typeInto(bar()->Edit(), "paris");
    EXPECT_EQ(current(), QPoint(2, 3));
    key(bar()->Edit(), Qt::Key_Return);
    EXPECT_EQ(current(), QPoint(3, 7));
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(1, 30));
    key(bar()->Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(current(), QPoint(3, 7)) << "Ctrl+Enter searches backwards";
    bar()->BackwardButton()->Click();
    EXPECT_EQ(current(), QPoint(2, 3));
    // Match case.
    bar()->MatchCase()->SetChecked(true);
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(3, 7));
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(3, 7)) << "'Parish' is no hit for 'paris' with case; nothing moves";
    EXPECT_EQ(grid->SearchCell, QPoint(-1, -1));
    bar()->BackwardButton()->Click();
    EXPECT_EQ(current(), QPoint(3, 7)) << "after the end the search starts over (backwards from the last cell)";
}

TEST_F(SearchPanelTest, NextAndPreviousKeepTheRowsAfterAHitInSightAboveTheFooterRow)
{
    grid->SearchFooter.SetAutoSearch(false);
    grid->SearchFooter.SetVisible(true);
    grid->FloatingFooter.SetVisible(true);
    QCoreApplication::processEvents();
    const int shown = grid->visibleRowCount();
    // Two rows more than are shown beside the footer row: the search's own scroll leaves such a
    // grid where it is, the bar brings the rows after a hit in the last shown row into sight.
    grid->SetRowCount(grid->FixedRows() + shown + 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->visibleRowCount(), shown);
    for (const bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "previous" : "next");
        grid->SetTopRow(1);
        grid->SetRow(1);
        grid->SetCells(2, shown, "needle");
        grid->SearchCell = QPoint(-1, -1);
        bar()->Edit()->setText("needle");
        (backward ? bar()->BackwardButton() : bar()->ForwardButton())->Click();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->Row(), shown);
        EXPECT_GT(grid->TopRow(), 1);
        EXPECT_LE(grid->TopRow(), shown) << "the hit stays shown";
        grid->SetCells(2, shown, QString());
    }
}

TEST_F(SearchPanelTest, WithoutAutoSearchAChangedTextStartsOver)
{
    grid->SearchFooter.SetAutoSearch(false);
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetSearchDirection(sdLeftRight);
    typeInto(bar()->Edit(), "paris");
    EXPECT_EQ(current(), QPoint(1, 1)) << "typing alone does not search";
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(2, 3));
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(3, 7));
    bar()->Edit()->setText("par");
    bar()->ForwardButton()->Click();
    EXPECT_EQ(current(), QPoint(2, 3)) << "a new text begins at the first cell";
}

TEST_F(SearchPanelTest, SearchColumnAndHighlighting)
{
    grid->SearchFooter.SetVisible(true);
    typeInto(bar()->Edit(), "paris");
    EXPECT_EQ(highlighted(), 0);
    bar()->HiliteButton()->SetDown(true);
    bar()->HiliteButton()->Click();
    EXPECT_EQ(highlighted(), 3) << "every data cell holding the text, not the header";
    EXPECT_EQ(grid->Cells(3, 7), "<hi>paris</hi> and Rome");
    bar()->HiliteButton()->SetDown(false);
    bar()->HiliteButton()->Click();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(grid->Cells(3, 7), "paris and Rome");
    // AlwaysHighLight: typing highlights, each change starts afresh.
    grid->SearchFooter.SetAlwaysHighLight(true);
    bar()->Edit()->setText("rome");
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), 1);
    bar()->Edit()->setText("paris");
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), 3);
    // Only column 2.
    grid->SearchFooter.SetSearchColumn(2);
    EXPECT_EQ(highlighted(), 0) << "a settings change clears the highlights of AlwaysHighLight";
    grid->SearchFooter.SetAlwaysHighLight(false);
    bar()->Edit()->setText("pari");
    QCoreApplication::processEvents();
    EXPECT_EQ(current(), QPoint(2, 3));
    bar()->ForwardButton()->Click();
    EXPECT_EQ(grid->SearchCell, QPoint(-1, -1)) << "nothing else in column 2";
    bar()->ForwardButton()->Click();
    EXPECT_EQ(grid->SearchCell, QPoint(2, 3));
}

// Beside a hidden column the search column is the column shown there: its cells are searched and
// highlighted, and the highlights go again.
TEST_F(SearchPanelTest, TheSearchColumnBesideAHiddenColumnHighlightsTheCellsItSearches)
{
    grid->HideColumn(1);
    grid->SearchFooter.SetSearchColumn(2); // shows column 3
    grid->SearchFooter.SetAlwaysHighLight(true);
    grid->SearchFooter.SetVisible(true);
    grid->SetCells(2, 9, "rome");
    typeInto(bar()->Edit(), "rome");
    EXPECT_EQ(current(), QPoint(2, 7)) << "the shown column 2 holds real column 3";
    EXPECT_EQ(grid->Cells(3, 7), "paris and <hi>Rome</hi>");
    EXPECT_EQ(grid->Cells(2, 9), "rome") << "the store column of the same number is not searched";
    bar()->Edit()->clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->Cells(3, 7), "paris and Rome");
}

// Columns put in, taken out, moved or hidden while the search column's cells are highlighted, or
// the hit's row made a header or footer row: the highlights go all the same when the text changes
// or the highlight button is released, and no tag stays in a cell's text.
TEST_F(SearchPanelTest, TheSearchColumnsHighlightsGoAfterColumnsChangedMeanwhile)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> change;
    } changes[] = {
        {"a column before it hidden", [](TExtStringGrid& g) { g.HideColumn(1); }},
        {"a column put in before it", [](TExtStringGrid& g) { g.InsertCols(1, 1); }},
        {"it moved to the end", [](TExtStringGrid& g) { g.MoveColumn(2, 4); }},
        {"a column before it taken out", [](TExtStringGrid& g) { g.RemoveCols(1, 1); }},
        {"it moved into the fixed right column",
         [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.MoveColumn(2, 4);
         }},
        {"it moved into the fixed column",
         [](TExtStringGrid& g) { g.MoveColumn(2, 0); }},
        {"the hit's row taken into the header rows", [](TExtStringGrid& g) { g.SetFixedRows(4); }},
        {"the hit's row moved into the footer row",
         [](TExtStringGrid& g) {
             g.MoveRow(3, 39);
             g.SetFixedFooters(1);
         }},
    };
    const auto tagged = [this] {
        QStringList out;
        for (int r = 0; r < grid->TotalRowCount(); ++r)
            for (int c = 0; c < grid->TotalColCount(); ++c)
                if (grid->AllGridCells(c, r).contains("<hi>"))
                    out << grid->AllGridCells(c, r);
        return out;
    };
    // The whole grid searched: its data columns are highlighted, and a column moved into the
    // fixed or fixed right column takes its highlights along.
    for (const int searchCol : {2, -1}) {
        for (const bool button : {false, true}) {
            for (const auto& c : changes) {
                SCOPED_TRACE(std::string(c.name) + (button ? ", highlight button" : ", always highlight") +
                             (searchCol == -1 ? ", whole grid" : ", search column"));
                delete grid;
                makeGrid();
                grid->SearchFooter.SetSearchColumn(searchCol);
                grid->SearchFooter.SetVisible(true);
                if (!button)
                    grid->SearchFooter.SetAlwaysHighLight(true);
                typeInto(bar()->Edit(), "paris");
                if (button)
                    QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
                if (searchCol == -1)
                    ASSERT_EQ(tagged(), (QStringList{"<hi>Paris</hi>", "<hi>paris</hi> and Rome", "<hi>Paris</hi>h"}));
                else
                    ASSERT_EQ(tagged(), QStringList{"<hi>Paris</hi>"});
                c.change(*grid);
                if (button)
                    QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
                else
                    for (int i = 0; i < 5; ++i)
                        key(bar()->Edit(), Qt::Key_Backspace);
                EXPECT_EQ(tagged(), QStringList());
            }
        }
    }
}

// The highlights of the search column go from wherever columns changed meanwhile left them, but
// a cell outside the search column whose text the program wrote with the highlight tag (its own
// HTML, entities and all, or a tag in the middle of other markup) is no highlight the bar made: it
// keeps its text, the search column's occurrences of other texts too.
TEST_F(SearchPanelTest, TakingTheHighlightsOffLeavesTheProgramsOwnTagsInOtherColumns)
{
    const QStringList own = {
        "a &amp; b <hi>note</hi>",
        "<b>bold</b> and <hi>paris</hi>",
        "<hi>x</hi> <hi>y</hi>",
        "<hi>Paris</hi> and <hi>paris</hi>s <i>Rome</i>",
    };
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "highlight button" : "always highlight");
        delete grid;
        makeGrid();
        grid->SearchFooter.SetSearchColumn(2);
        grid->SearchFooter.SetVisible(true);
        if (!button)
            grid->SearchFooter.SetAlwaysHighLight(true);
        for (int i = 0; i < own.size(); ++i)
            grid->SetCells(4, 10 + i, own[i]);
        typeInto(bar()->Edit(), "paris");
        if (button)
            QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        ASSERT_EQ(grid->Cells(2, 3), "<hi>Paris</hi>");
        // The search column moves past the program's column: its highlight lands in column 4.
        grid->MoveColumn(2, 4);
        ASSERT_EQ(grid->Cells(4, 3), "<hi>Paris</hi>");
        if (button)
            QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        else
            for (int i = 0; i < 5; ++i)
                key(bar()->Edit(), Qt::Key_Backspace);
        EXPECT_EQ(grid->Cells(4, 3), "Paris");
        QStringList kept;
        for (int i = 0; i < own.size(); ++i)
            kept << grid->Cells(3, 10 + i);
        EXPECT_EQ(kept, own);
    }
}

// The highlights the button made go by the text they were made of, whatever was searched for
// before or after: a search never started, another text searched by the bar, or the program's
// own search for another text.
TEST_F(SearchPanelTest, TheButtonsHighlightsGoByTheTextTheyWereMadeOf)
{
    const struct {
        const char* name;
        bool autoSearch;
        std::function<void()> between; // after highlighting, before the column moves
    } cases[] = {
        {"nothing searched", false, [] {}},
        {"the bar searched another text", false,
         [this] {
             bar()->Edit()->setText("rome");
             QTest::mouseClick(bar()->ForwardButton(), Qt::LeftButton);
             QCoreApplication::processEvents();
         }},
        {"the program searched another text", true, [this] { grid->FindFirst("Rome", {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete grid;
        makeGrid();
        grid->SearchFooter.SetAutoSearch(c.autoSearch);
        grid->SearchFooter.SetSearchColumn(2);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        ASSERT_EQ(grid->Cells(2, 3), "<hi>Paris</hi>");
        c.between();
        grid->MoveColumn(2, 4);
        QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        EXPECT_EQ(highlighted(), 0);
        EXPECT_EQ(grid->Cells(4, 3), "Paris");
    }
}

// Once the highlights are off, none of the bar's stays anywhere: a highlight tag the program
// writes afterwards is its own, and the next text typed leaves it as it is.
TEST_F(SearchPanelTest, AProgramsTagWrittenAfterTheHighlightsWentOffStays)
{
    grid->SearchFooter.SetSearchColumn(2);
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetAlwaysHighLight(true);
    typeInto(bar()->Edit(), "p");
    ASSERT_EQ(grid->Cells(2, 3), "<hi>P</hi>aris");
    key(bar()->Edit(), Qt::Key_Backspace);
    ASSERT_EQ(highlighted(), 0);
    grid->SetCells(3, 12, "<hi>P</hi>");
    typeInto(bar()->Edit(), "rome");
    EXPECT_EQ(grid->Cells(3, 12), "<hi>P</hi>");
}

// The highlights also go when the bar closes with its button down, or with every change of its
// settings under AlwaysHighLight: then too the bar forgets their text, and a highlight tag the
// program writes afterwards in another column stays when the user types on.
TEST_F(SearchPanelTest, AProgramsTagWrittenAfterTheBarTookItsHighlightsOffStays)
{
    const struct {
        const char* name;
        bool always;
        std::function<void()> off;
    } cases[] = {
        {"closed by its button", false,
         [this] {
             QTest::mouseClick(bar()->ExitButton(), Qt::LeftButton);
             QCoreApplication::processEvents();
             grid->SearchFooter.SetVisible(true);
         }},
        {"closed by Escape", false,
         [this] {
             key(bar()->Edit(), Qt::Key_Escape);
             grid->SearchFooter.SetVisible(true);
         }},
        {"a setting changed with AlwaysHighLight", true, [this] { grid->SearchFooter.SetHintClose("Close it"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete grid;
        makeGrid();
        grid->SearchFooter.SetSearchColumn(2);
        grid->SearchFooter.SetAlwaysHighLight(c.always);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        if (!c.always)
            QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        ASSERT_EQ(grid->Cells(2, 3), "<hi>Paris</hi>");
        c.off();
        ASSERT_EQ(highlighted(), 0);
        grid->SetCells(3, 12, "<hi>Paris</hi>");
        typeInto(bar()->Edit(), "x");
        EXPECT_EQ(grid->Cells(3, 12), "<hi>Paris</hi>");
    }
}

// The program's own un-highlighting of the whole grid, or of the column the bar highlighted,
// takes the bar's highlights: those changed columns left elsewhere go with them, and the bar
// forgets their text, so that a highlight tag the program writes afterwards stays when the user
// types on. Another column's un-highlighting leaves the bar its highlights to take off itself.
TEST_F(SearchPanelTest, TheProgramsUnhighlightingMakesTheBarForgetItsHighlights)
{
    const struct {
        const char* name;
        int searchCol;
        std::function<void(TExtStringGrid&)> change, off;
        QPoint own; // where the program writes its tag afterwards; (-1, -1): the bar keeps its text
    } cases[] = {
        {"the search column's", 2, [](TExtStringGrid&) {}, [](TExtStringGrid& g) { g.UnHilightInCol(false, 2); },
         QPoint(3, 12)},
        {"the grid's, over the search column", 2, [](TExtStringGrid&) {},
         [](TExtStringGrid& g) { g.UnHilightInGrid(false); }, QPoint(3, 12)},
        {"the grid's, a column moved into the fixed right column meanwhile", -1,
         [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.MoveColumn(2, 4);
         },
         [](TExtStringGrid& g) { g.UnHilightInGrid(false); }, QPoint(4, 12)},
        {"another column's", 2, [](TExtStringGrid& g) { g.MoveColumn(2, 4); },
         [](TExtStringGrid& g) { g.UnHilightInCol(false, 1); }, QPoint(-1, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete grid;
        makeGrid();
        grid->SearchFooter.SetSearchColumn(c.searchCol);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        QTest::mouseClick(bar()->HiliteButton(), Qt::LeftButton);
        ASSERT_GT(highlighted(), 0);
        c.change(*grid);
        c.off(*grid);
        if (c.own.x() < 0) {
            ASSERT_EQ(grid->Cells(4, 3), "<hi>Paris</hi>");
            typeInto(bar()->Edit(), "x");
            EXPECT_EQ(grid->Cells(4, 3), "Paris") << "the bar still takes its own highlights";
            continue;
        }
        EXPECT_EQ(highlighted(), 0);
        grid->SetCells(c.own.x(), c.own.y(), "<hi>Paris</hi>");
        typeInto(bar()->Edit(), "x");
        EXPECT_EQ(grid->Cells(c.own.x(), c.own.y()), "<hi>Paris</hi>");
    }
}

TEST_F(SearchPanelTest, CloseByButtonOrEscapeHidesTheBar)
{
    bool visibleWhenTold = false;
    int closes = 0;
    grid->OnSearchFooterClose = [&](TExtStringGrid* g) {
        ++closes;
        visibleWhenTold = g->SearchFooter.Visible();
    };
    grid->SearchFooter.SetVisible(true);
    // Highlights made with the button go when the bar closes.
    typeInto(bar()->Edit(), "paris");
    bar()->HiliteButton()->SetDown(true);
    bar()->HiliteButton()->Click();
    EXPECT_EQ(highlighted(), 3);
    bar()->ExitButton()->Click();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(visibleWhenTold);
    EXPECT_FALSE(grid->SearchFooter.Visible());
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_EQ(highlighted(), 0);
    grid->SearchFooter.SetVisible(true);
    bar()->Edit()->setFocus();
    key(bar()->Edit(), Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(grid->SearchFooter.Visible());
    EXPECT_TRUE(grid->hasFocus()) << "the grid takes the focus back";
}

TEST_F(SearchPanelTest, CtrlFFocusesTheEditOfAShownBar)
{
    key(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(grid->hasFocus()) << "no bar, nothing happens";
    grid->SearchFooter.SetVisible(true);
    grid->setFocus();
    key(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar()->Edit()->hasFocus());
}

TEST_F(SearchPanelTest, TypedCharactersLookUpTheSortColumn)
{
    grid->SetCells(1, 10, "Oslo");
    grid->SetCells(1, 12, "Ottawa");
    grid->Navigation.AutoGotoWhenSorted = true;
    key(grid, Qt::Key_O);
    EXPECT_EQ(grid->Row(), 10);
    key(grid, Qt::Key_T);
    EXPECT_EQ(grid->Row(), 10) << "without incremental search each key searches alone";
    grid->Navigation.AutoGotoIncremental = true;
    grid->SearchInc.clear();
    key(grid, Qt::Key_O);
    key(grid, Qt::Key_T);
    EXPECT_EQ(grid->Row(), 12);
    EXPECT_EQ(grid->SearchInc, "ot");
    key(grid, Qt::Key_Backspace);
    EXPECT_EQ(grid->SearchInc, "o");
    key(grid, Qt::Key_Q);
    EXPECT_TRUE(grid->SearchInc.isEmpty()) << "no match forgets the text";
}

// Without a sort column the typed characters look up the first data column the user sees: a
// hidden column before it and the footer row stay out of the look-up.
TEST_F(SearchPanelTest, TypedCharactersPassOverAHiddenColumnAndTheFooterRow)
{
    grid->SetCells(1, 10, "Oslo");
    grid->SetCells(2, 12, "Ottawa");
    grid->SetCells(1, 39, "Total");
    grid->SetCells(2, 39, "Total");
    grid->SetFixedFooters(1);
    grid->HideColumn(1);
    grid->Navigation.AutoGotoWhenSorted = true;
    grid->Navigation.AutoGotoIncremental = true;
    ASSERT_EQ(grid->Row(), 1);
    key(grid, Qt::Key_O);
    EXPECT_EQ(grid->Row(), 12) << "Oslo stands in the hidden column";
    key(grid, Qt::Key_Backspace);
    key(grid, Qt::Key_T);
    EXPECT_EQ(grid->Row(), 12) << "Total stands in the footer row";
    EXPECT_TRUE(grid->SearchInc.isEmpty());
}

TEST_F(SearchPanelTest, CaptionLettersWithAltRunTheirButtons)
{
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetSearchDirection(sdLeftRight);
    QCoreApplication::processEvents();
    key(grid, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(current(), QPoint(1, 1)) << "disabled while the edit is empty";
    typeInto(bar()->Edit(), "paris");
    EXPECT_EQ(current(), QPoint(2, 3));
    key(grid, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(current(), QPoint(3, 7));
    key(bar()->Edit(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(current(), QPoint(2, 3));
    grid->SearchFooter.SetShowFindNext(false);
    key(grid, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(current(), QPoint(2, 3)) << "a hidden button has no key";
}

TEST(SearchPanelCreation, TheWindowsCreationAnnouncesTheBar)
{
    QWidget window;
    auto* grid = new TExtStringGridInput(&window);
    int created = 0;
    grid->OnCreatedSearchFooter = [&](TExtStringGrid* g) {
        ++created;
        EXPECT_NE(static_cast<TExtStringGridPaint*>(g)->SearchPanel(), nullptr);
    };
    // Settings made while the grid is loaded reach the bar when the window is made.
    grid->BeginLoading();
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetFindNextCaption("Next");
    grid->Loaded();
    EXPECT_EQ(created, 0);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(grid->SearchPanel()->isVisible());
    EXPECT_EQ(grid->SearchPanel()->ForwardButton()->Caption(), "Next");
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(created, 1);
}

TEST_F(SearchPanelTest, TheBarStaysBelowAFloatingFooter)
{
    const int rowsArea = grid->viewport()->height();
    const int footer = grid->FloatingFooter.Height - 1;
    auto placed = [&]() {
        QCoreApplication::processEvents();
        const QRect vp = grid->viewport()->geometry();
        const bool bar = grid->SearchFooter.Visible(), strip = grid->FloatingFooter.Visible;
        EXPECT_EQ(vp.height(), rowsArea - (bar ? 32 : 0) - (strip ? footer : 0));
        if (strip) {
            EXPECT_EQ(grid->FooterPanel()->geometry().top(), vp.bottom() + 1);
        }
        if (bar) {
            EXPECT_EQ(this->bar()->geometry().top(), vp.bottom() + 1 + (strip ? footer : 0));
        }
    };
    grid->SearchFooter.SetVisible(true);
    placed();
    grid->FloatingFooter.SetVisible(true);
    placed();
    grid->SearchFooter.SetVisible(false);
    placed();
    grid->SearchFooter.SetVisible(true);
    placed();
    grid->FloatingFooter.SetVisible(false);
    placed();
    grid->SearchFooter.SetVisible(false);
    placed();
}

TEST_F(SearchPanelTest, NextAfterAFirstHitFoundAmongHiddenRowsGoesOnFromItsShownRow)
{
    // Typing searches the hidden rows too; the next match goes on from the hit's shown row, so a
    // match right below it is not skipped.
    grid->SetCells(1, 4, "Paris too");
    grid->HideRows(1, 2);
    grid->SearchFooter.SetSearchHiddenRows(true);
    grid->SearchFooter.SetSearchDirection(sdLeftRight);
    grid->SearchFooter.SetVisible(true);
    int reportedRow = -1;
    grid->OnSearchFooterAction = [&](TExtStringGridPaint*, const QString&, int, int row, TSearchFooterAction) { reportedRow = row; };
    typeInto(bar()->Edit(), "paris");
    EXPECT_EQ(current(), QPoint(2, 1)); // real row 3
    EXPECT_EQ(reportedRow, 1);
    // SearchCell names the hit as the search's options do: by real row.
    EXPECT_EQ(grid->SearchCell, QPoint(2, 3));
    key(bar()->Edit(), Qt::Key_Return);
    EXPECT_EQ(current(), QPoint(1, 2)); // real row 4
    key(bar()->Edit(), Qt::Key_Return);
    EXPECT_EQ(current(), QPoint(3, 5)); // real row 7
}

TEST_F(SearchPanelTest, NextAfterAFirstHitAmongHiddenRowsFollowsItWhenRowsChangeMeanwhile)
{
    // The first hit comes from a search through the hidden rows; rows the program puts in, moves
    // or hides above it before the next match is asked for carry the hit along, and the next
    // match is the one right after it.
    const struct {
        const char* name;
        std::function<void(TExtStringGridInput*)> change;
    } cases[] = {
        {"two rows put in above", [](TExtStringGridInput* g) { g->InsertRows(1, 2); }},
        {"the row above moved below", [](TExtStringGridInput* g) { g->MoveRow(1, 10); }},
        {"the row above hidden", [](TExtStringGridInput* g) { g->HideRow(1); }},
    };
    for (const auto& c : cases) {
        delete grid;
        makeGrid();
        grid->SetCells(1, 4, "Paris too");
        grid->HideRow(1); // shown row 1 is real row 2, the hit's row (3) shows as row 2
        grid->SearchFooter.SetSearchHiddenRows(true);
        grid->SearchFooter.SetSearchDirection(sdLeftRight);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        ASSERT_EQ(current(), QPoint(2, 2)) << c.name;
        c.change(grid);
        key(bar()->Edit(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(grid->RealColIndex(grid->Col()), grid->Row()), "Paris too") << c.name;
    }
}

TEST_F(SearchPanelTest, TheProgramsFindNextAfterAFirstHitAmongHiddenRowsGoesOnAfterIt)
{
    // FindNext takes the options of the bar's first search (hidden rows included) and goes on
    // after the hit it found, not after the row that carries the hit's shown number.
    grid->SetCells(1, 4, "Paris too");
    grid->HideRow(1);
    grid->SearchFooter.SetSearchHiddenRows(true);
    grid->SearchFooter.SetSearchDirection(sdLeftRight);
    grid->SearchFooter.SetVisible(true);
    typeInto(bar()->Edit(), "paris");
    ASSERT_EQ(current(), QPoint(2, 2));
    EXPECT_EQ(grid->FindNext(), QPoint(1, 4));
    EXPECT_EQ(grid->Cells(grid->RealColIndex(grid->Col()), grid->Row()), "Paris too");
}

TEST_F(SearchPanelTest, NextAfterAFirstHitInARowThatStaysHiddenGoesOnWhereThatRowStands)
{
    // The first search finds a hit in a hidden row (not under a node, so the row stays hidden);
    // the next match, among the shown rows, is the first one after the place of that row.
    for (const TSearchDirection direction : {sdTopBottom, sdLeftRight}) {
        delete grid;
        makeGrid();
        grid->SetCells(1, 2, "paris x");
        grid->SetCells(1, 3, "paris z"); // shown row 2 once row 2 is hidden
        grid->HideRow(2);
        grid->SearchFooter.SetSearchHiddenRows(true);
        grid->SearchFooter.SetSearchDirection(direction);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        ASSERT_EQ(grid->SearchCell, QPoint(1, 2)) << direction;
        key(bar()->Edit(), Qt::Key_Return);
        EXPECT_EQ(current(), QPoint(1, 2)) << direction;
        EXPECT_EQ(grid->Cells(grid->RealColIndex(grid->Col()), grid->Row()), "paris z") << direction;
    }
}

TEST_F(SearchPanelTest, TheActionButtonsTakeTheLookOfTheControlStyle)
{
    grid->SearchFooter.SetVisible(true);
    const struct {
        const char* name;
        TControlStyle style;
        bool themeAdapt;
        bool flat, xpStyle, adapted;
    } cases[] = {
        {"flat", csFlat, false, true, false, false},
        {"Windows XP", csWinXP, false, false, true, false},
        {"theme", csTheme, false, false, true, false},
        {"classic", csClassic, false, false, false, false},
        {"adapting to the theme", csWinXP, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ControlLook.SetControlStyle(c.style);
        grid->SearchFooter.AutoThemeAdapt = c.themeAdapt;
        grid->UpdateSearchFooter();
        for (TExtGridButton* b : {bar()->ForwardButton(), bar()->BackwardButton(), bar()->HiliteButton()}) {
            EXPECT_EQ(b->Flat(), c.flat);
            EXPECT_EQ(b->AutoXPStyle, c.xpStyle);
            EXPECT_EQ(b->AutoThemeAdapt(), c.adapted);
            if (c.adapted) {
                EXPECT_EQ(b->ColorHot, 0xEED2C1u) << "the look of the system's colour scheme";
            }
        }
    }
}

TEST(SearchPanelCreation, AShownGridLoadedAgainShowsTheBarAsRead)
{
    QWidget window;
    auto* grid = new TExtStringGridInput(&window);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid->SearchPanel()->isVisible());
    grid->BeginLoading();
    grid->SearchFooter.SetVisible(true);
    grid->SearchFooter.SetFindNextCaption("Next");
    grid->Loaded();
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->SearchPanel()->isVisible());
    EXPECT_EQ(grid->SearchPanel()->ForwardButton()->Caption(), "Next");
}

TEST_F(SearchPanelTest, TurningTheGridRightToLeftMirrorsTheShownBarsParts)
{
    grid->SearchFooter.SetVisible(true);
    QCoreApplication::processEvents();
    const int w = bar()->width();
    struct Part {
        const char* name;
        QWidget* widget;
        int left;
    };
    const std::vector<Part> parts = {{"edit", bar()->Edit(), 25},          {"next", bar()->ForwardButton(), 140},
                                     {"previous", bar()->BackwardButton(), 235}, {"close", bar()->ExitButton(), 5},
                                     {"highlight", bar()->HiliteButton(), 330},  {"match case", bar()->MatchCase(), 425}};
    grid->setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();
    for (const Part& p : parts)
        EXPECT_EQ(p.widget->geometry().left(), w - p.widget->width() - p.left) << p.name << " mirrored";
    grid->setLayoutDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    for (const Part& p : parts)
        EXPECT_EQ(p.widget->geometry().left(), p.left) << p.name << " back in place";
}

TEST_F(SearchPanelTest, NextAfterAFirstHitAmongHiddenRowsGoesOnWhereItStoodWhenItsRowOrColumnWent)
{
    // The first hit comes from a search through the hidden rows; its row taken out, or its row or
    // column hidden, before the next match is asked for: the next match is the first cell after
    // the place the hit stood in, the cells that came into that place among them.
    const struct {
        const char* name;
        TSearchDirection direction;
        std::function<void(TExtStringGridInput*)> change;
        const char* next;
    } cases[] = {
        {"column by column, nothing changed", sdTopBottom, [](TExtStringGridInput*) {}, "Paris below"},
        {"column by column, the hit's row taken out", sdTopBottom, [](TExtStringGridInput* g) { g->RemoveRows(3, 1); },
         "Paris below"},
        {"column by column, the hit's row hidden", sdTopBottom, [](TExtStringGridInput* g) { g->HideRow(3); },
         "Paris below"},
        {"column by column, the hit's column hidden", sdTopBottom, [](TExtStringGridInput* g) { g->HideColumn(1); },
         "Paris"},
        {"row by row, nothing changed", sdLeftRight, [](TExtStringGridInput*) {}, "Paris left"},
        {"row by row, the hit's row taken out", sdLeftRight, [](TExtStringGridInput* g) { g->RemoveRows(2, 1); },
         "Paris left"},
        {"row by row, the hit's row hidden", sdLeftRight, [](TExtStringGridInput* g) { g->HideRow(2); }, "Paris left"},
        {"row by row, the hit's column hidden", sdLeftRight, [](TExtStringGridInput* g) { g->HideColumn(2); },
         "Paris left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete grid;
        makeGrid();
        grid->SetCells(1, 4, "Paris left");
        grid->SetCells(1, 5, "Paris below");
        grid->HideRow(1); // the hits' rows show one up
        grid->SearchFooter.SetSearchHiddenRows(true);
        grid->SearchFooter.SetSearchDirection(c.direction);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        // Column by column the first hit is Paris left (real row 4), row by row Paris (real row 3).
        ASSERT_EQ(grid->SearchCell, c.direction == sdTopBottom ? QPoint(1, 4) : QPoint(2, 3));
        c.change(grid);
        key(bar()->Edit(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(grid->RealColIndex(grid->Col()), grid->Row()), c.next);
    }
}

TEST_F(SearchPanelTest, AFirstHitOnAMergedBlocksHiddenBaseGoesToTheBlockAndNextGoesOnAfterIt)
{
    // The block over real rows 2 .. 4 of column 1 shows from real row 3, its base row being
    // hidden: the search through the hidden rows finds it on its base, the current cell goes to
    // the block where it shows, and the next match is the first one after the block.
    const struct {
        TSearchDirection direction;
        const char* next;
    } cases[] = {{sdTopBottom, "Parish"}, {sdLeftRight, "Paris"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        delete grid;
        makeGrid();
        grid->MergeCells(1, 2, 1, 3);
        grid->SetCells(1, 2, "Paris block");
        grid->HideRow(2);
        grid->SearchFooter.SetSearchHiddenRows(true);
        grid->SearchFooter.SetSearchDirection(c.direction);
        grid->SearchFooter.SetVisible(true);
        typeInto(bar()->Edit(), "paris");
        ASSERT_EQ(grid->SearchCell, QPoint(1, 2));
        EXPECT_EQ(current(), QPoint(1, 2)); // real row 3
        EXPECT_EQ(grid->Cells(1, grid->Row()), "Paris block");
        key(bar()->Edit(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(grid->RealColIndex(grid->Col()), grid->Row()), c.next);
    }
}

TEST_F(SearchPanelTest, AFirstHitOnAMergedBlocksHiddenBaseIsReportedWhereTheBlockShows)
{
    // Rows 1 and 2 hidden: the block over real rows 2 and 3 of column 1 shows in shown row 1, and
    // the action names that row, not the hidden base's real row (shown row 2 being real row 4,
    // outside the block). A hit in a row that stays hidden, shown nowhere, keeps its real row.
    const struct {
        const char* name;
        bool merged;
        QPoint current, reported;
    } cases[] = {
        {"merged block", true, {1, 1}, {1, 1}},
        {"plain hidden row", false, {3, 5}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete grid;
        makeGrid();
        if (c.merged)
            grid->MergeCells(1, 2, 1, 2);
        grid->SetCells(1, 2, "Paris hidden");
        grid->HideRows(1, 2);
        grid->SearchFooter.SetSearchHiddenRows(true);
        grid->SearchFooter.SetVisible(true);
        grid->SetCol(3);
        grid->SetRow(5);
        QPoint reported(-1, -1);
        grid->OnSearchFooterAction = [&](TExtStringGridPaint*, const QString&, int col, int row, TSearchFooterAction) {
            reported = QPoint(col, row);
        };
        typeInto(bar()->Edit(), "paris");
        ASSERT_EQ(grid->SearchCell, QPoint(1, 2));
        EXPECT_EQ(current(), c.current);
        EXPECT_EQ(reported, c.reported);
    }
}
