#include "controls/grid/core/ExtStringGrid.h"

#include "GridFixture.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QTest>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace controls::grid;

TEST(ExtStringGridTest, DefaultsOfAGridMadeInCode)
{
    TExtStringGrid g;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 10);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.DefaultRowHeight(), 22);
    EXPECT_EQ(g.FixedRowHeight(), 22);
    EXPECT_EQ(g.width(), 400);
    EXPECT_EQ(g.height(), 250);
    EXPECT_EQ(g.CheckTrue, QStringLiteral("Y"));
    EXPECT_EQ(g.CheckFalse, QStringLiteral("N"));
    EXPECT_EQ(g.FloatFormat, QStringLiteral("%.2f"));
    EXPECT_EQ(g.FilterDropDownClear, QStringLiteral("(All)"));
    EXPECT_EQ(g.XMLEncoding, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(g.FixedFont().family(), QStringLiteral("Tahoma"));
    EXPECT_TRUE(g.FixedFont().bold());
    EXPECT_EQ(g.Look(), glXP);
    EXPECT_EQ(g.NumHiddenColumns(), 0);
    for (int c = 0; c < 513; ++c)
        ASSERT_FALSE(g.IsHiddenColumn(c));
    EXPECT_EQ(g.SelectionColor(), 0xEACAB6u);
    EXPECT_EQ(g.ActiveCellColor(), 0x808080u);
    EXPECT_EQ(g.HighlightColor(), platform::clHighlight);
    EXPECT_EQ(g.URLColor(), 0xFF0000u);
    EXPECT_EQ(g.BorderColor(), 0xB99D7Fu);
    EXPECT_TRUE(g.WordWrap());
    EXPECT_TRUE(g.EnableHTML);
    EXPECT_EQ(g.PasswordChar, QChar(u'*'));
    EXPECT_EQ(g.ScrollType(), ssNormal);
    EXPECT_EQ(g.Version(), QStringLiteral("6.2.1.3"));
    // A grid made in code asked for the fixed rows it starts with: a header that a short grid
    // loses comes back when it grows. The other loading-time values stay at 0.
    EXPECT_EQ(g.FixedRowsMin(), 1);
    EXPECT_EQ(g.MinRowHeight, 0);
    g.SetFixedRowAlways(true);
    g.SetRowCount(1);
    EXPECT_EQ(g.fixedRows(), 0);
    EXPECT_EQ(g.FixedRows(), 1);
    g.SetRowCount(5);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.Row(), 1) << "the current cell is back on the first data row";
}

TEST(ExtStringGridTest, SettingsObjectsStartWithTheirDefaults)
{
    TExtStringGrid g;
    EXPECT_EQ(g.PrintSettings.DateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(g.PrintSettings.PageNumSep, QStringLiteral("/"));
    EXPECT_EQ(g.PrintSettings.Borders, pbSingle);
    EXPECT_TRUE(g.PrintSettings.Centered);
    EXPECT_TRUE(g.PrintSettings.UseDisplayFont);
    EXPECT_EQ(g.PrintSettings.Time, ppNone);
    EXPECT_EQ(g.PrintSettings.Title, ppNone);
    EXPECT_EQ(g.HTMLSettings.Width, 100);
    EXPECT_TRUE(g.HTMLSettings.ExportImages);
    EXPECT_EQ(g.CellNode.NodeIndent(), 12);
    EXPECT_EQ(g.CellNode.NodeType(), cnXP);
    EXPECT_EQ(g.ColumnSize.StretchColumn, -1);
    EXPECT_EQ(g.ColumnSize.Location, clRegistry);
    EXPECT_EQ(g.ControlLook.FixedGradientHoverFrom(), 0xFFFFFFu);
    EXPECT_EQ(g.ControlLook.FixedGradientHoverTo(), 0x808080u);
    EXPECT_EQ(g.ControlLook.FixedGradientDownFrom(), 0xC0C0C0u);
    EXPECT_EQ(g.ControlLook.FixedGradientDownTo(), 0x808080u);
    EXPECT_EQ(g.ControlLook.CheckSize(), 15);
    EXPECT_EQ(g.ControlLook.ControlStyle(), csTheme);
    EXPECT_EQ(g.Grouping.HeaderLineColor, 0xFF0000u);
    EXPECT_EQ(g.Grouping.HeaderLineWidth, 2);
    EXPECT_TRUE(g.DragDropSettings.ShowCells && g.DragDropSettings.OleAcceptText);
    EXPECT_EQ(g.Balloon.AutoHideDelay, -1);
    EXPECT_EQ(g.ShowModified.Color(), 0x00FFFFu);
    EXPECT_EQ(g.BackGround.Display(), bdTile);
    EXPECT_EQ(g.BackGround.ColorTo(), platform::clBtnFace);
    EXPECT_EQ(g.DragScrollOptions.Delays.InitialDelay, 1000);
    EXPECT_EQ(g.DragScrollOptions.Delays.RepeatDelay, 250);
    EXPECT_EQ(g.DragScrollOptions.Margins.TopMargin, 50);
    EXPECT_EQ(g.ProgressAppearance.Level1Perc(), 70);
    EXPECT_EQ(g.ProgressAppearance.Steps(), 11);
    EXPECT_EQ(g.ProgressAppearance.CompleteColor(), platform::rgb(255, 0, 0));
    EXPECT_EQ(g.FilterDropDown.Height, 150);
    EXPECT_EQ(g.Navigation.AdvanceDirection(), adLeftRight);
    EXPECT_FALSE(g.SearchFooter.Visible());
}

TEST(ExtStringGridTest, SettingsAssignCopyAndIgnoreLists)
{
    TPrintSettings p1, p2;
    p1.TitleText = QStringLiteral("t");
    p1.TitleLines.Add(QStringLiteral("line"));
    p1.FixedCellsAlways = true;
    p2.Assign(&p1);
    EXPECT_EQ(p2.TitleText, QStringLiteral("t"));
    EXPECT_EQ(p2.TitleLines.Count(), 1);
    EXPECT_FALSE(p2.FixedCellsAlways);
    TColumnSize cs;
    EXPECT_THROW(p2.Assign(&cs), platform::EInvalidCast);

    THTMLSettings h1, h2;
    h1.ExportImages = false;
    h1.XHTML = true;
    h1.ColWidths.Add(5);
    h2.Assign(&h1);
    EXPECT_FALSE(h2.ExportImages);
    EXPECT_TRUE(h2.XHTML);
    EXPECT_EQ(h2.ColWidths.Count(), 0);
    h2.Assign(&cs); // another class: ignored
    EXPECT_TRUE(h2.XHTML);

    TSizeWhileTyping typing, other;
    EXPECT_THROW(typing.Assign(&other), platform::EConvertError);

    TControlLook l1, l2;
    l1.SetFixedGradientFrom(platform::clRed);
    l1.SetFixedGradientTo(platform::clBlue);
    l1.SetFlatButton(true);
    l2.Assign(&l1);
    EXPECT_EQ(l2.FixedGradientFrom(), platform::clRed);
    EXPECT_EQ(l2.FixedGradientTo(), platform::clBlue);
    EXPECT_FALSE(l2.FlatButton());

    TGridProgressAppearance a1, a2;
    int changes = 0;
    a2.OnChange = [&](platform::TObject*) { ++changes; };
    a2.SetSteps(11); // unchanged
    EXPECT_EQ(changes, 0);
    a1.SetSteps(20);
    a1.SetStacked(true);
    a2.Assign(&a1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a2.Steps(), 20);

    TFilterDropDown f1, f2;
    f1.AutoSize = true;
    f1.Height = 300;
    f2.Assign(&f1);
    EXPECT_EQ(f2.Height, 300);
    EXPECT_FALSE(f2.AutoSize);
    TDragScrollDelays delays;
    TDragScrollMargins margins;
    margins.TopMargin = 7;
    delays.Assign(&margins);
    EXPECT_EQ(delays.InitialDelay, 1000);

    TShowModified m;
    int modified = 0;
    m.OnChange = [&](platform::TObject*) { ++modified; };
    m.SetColor(platform::clRed);
    EXPECT_EQ(modified, 1);
}

// The pictures of the filter button come over as pictures set one by one, each told to the
// grid that draws the button; the plain values come over untold.
TEST(ExtStringGridTest, FilterDropDownPicturesAssignedAreTold)
{
    TFilterDropDown from, to;
    from.SetGlyph(platform::Bitmap(8, 8, platform::clRed));
    from.SetGlyphActive(platform::Bitmap(8, 8, platform::clBlue));
    from.Width = 90;
    int told = 0;
    to.OnChange = [&](platform::TObject*) { ++told; };
    to.Assign(&from);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(to.Glyph().pixel(1, 1), platform::clRed);
    EXPECT_EQ(to.GlyphActive().pixel(1, 1), platform::clBlue);
    EXPECT_EQ(to.Width, 90);
}

TEST(ExtStringGridTest, ControlLookGradientsFollowIntoTheGrid)
{
    TExtStringGrid g;
    const Color before = g.VekkoGradientFrom();
    g.ControlLook.SetFixedGradientFrom(platform::clNone);
    EXPECT_EQ(g.VekkoGradientFrom(), before);
    g.ControlLook.SetFixedGradientFrom(platform::clRed);
    EXPECT_EQ(g.VekkoGradientFrom(), platform::clRed);
    g.ControlLook.SetFixedGradientMirrorFrom(platform::clNone);
    EXPECT_EQ(g.VekkoGradientMirrorFrom(), platform::clNone);
}

TEST(ExtStringGridTest, IntegralHeightFitsWholeRows)
{
    TExtStringGrid g;
    g.SetColCount(3); // all columns fit: no horizontal bar
    g.SetIntegralHeight(true);
    g.SetBounds(0, 0, 300, 100);
    EXPECT_EQ(g.height(), 92);
    g.SetIntegralHeight(false);
    g.SetBounds(0, 0, 300, 100);
    EXPECT_EQ(g.height(), 100);
}

// A layout or a parent sizes a grid through resize and setGeometry: the height is fitted to
// whole rows there too, as soon as the resize has been handled, and the grid's resize event
// sees only the fitted height.
TEST(ExtStringGridTest, IntegralHeightFitsResizesFromOutside)
{
    QWidget window;
    window.resize(400, 300);
    auto* g = new TExtStringGrid(&window);
    g->SetColCount(3);
    g->SetIntegralHeight(true);
    window.show();
    std::vector<int> heights;
    g->OnResize = [&](TExtStringGrid* s) { heights.push_back(s->height()); };
    const struct {
        const char* name;
        std::function<void()> size;
        int expected;
    } cases[] = {
        {"resize", [&] { g->resize(300, 100); }, 92},
        {"setGeometry", [&] { g->setGeometry(0, 0, 300, 150); }, 150 + 2 - 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heights.clear();
        c.size();
        QCoreApplication::processEvents();
        EXPECT_EQ(g->height(), c.expected);
        EXPECT_EQ(heights, std::vector<int>{c.expected});
        EXPECT_EQ(g->viewport()->height(), c.expected - 2 * g->frameWidth()) << "the rows' area follows";
    }
    g->OnResize = nullptr;
}

namespace {
class PaintCounter : public TExtStringGrid {
public:
    using TExtStringGrid::TExtStringGrid;
    int paints = 0;

protected:
    void paint() override
    {
        ++paints;
        TExtStringGrid::paint();
    }
};
} // namespace

TEST(ExtStringGridTest, InvalidateSkipsOneRepaintAfterAnEditChange)
{
    QWidget window;
    auto* g = new PaintCounter(&window);
    g->setGeometry(0, 0, 300, 200);
    window.show();
    QApplication::processEvents();
    const int start = g->paints;
    g->SetEditChangeFlag();
    g->invalidate();
    QApplication::processEvents();
    EXPECT_EQ(g->paints, start);
    g->invalidate();
    QApplication::processEvents();
    EXPECT_GT(g->paints, start);
}

TEST(ExtStringGridTest, WritingTheTextOffsetOrTheRowIndicatorRepaints)
{
    const struct {
        const char* what;
        std::function<void(TExtStringGrid&)> write;
    } cases[] = {
        {"XYOffset", [](TExtStringGrid& g) { g.SetXYOffset(QPoint(5, 4)); }},
        {"RowIndicator", [](TExtStringGrid& g) { g.SetRowIndicator(platform::Bitmap(8, 8, platform::clRed)); }},
    };
    QWidget window;
    auto* g = new PaintCounter(&window);
    g->setGeometry(0, 0, 300, 200);
    window.show();
    QApplication::processEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int start = g->paints;
        c.write(*g);
        QApplication::processEvents();
        EXPECT_GT(g->paints, start);
    }
    EXPECT_EQ(g->XYOffset, QPoint(5, 4));
    EXPECT_EQ(g->RowIndicator.width(), 8);
}

TEST(ExtStringGridTest, FixedRowAlwaysKeepsTheHeaderRow)
{
    TExtStringGrid g;
    g.SetFixedRowAlways(true);
    g.SetFixedRows(1);
    g.SetRowCount(1);
    EXPECT_EQ(g.fixedRows(), 0); // the standard grid has no room for it
    EXPECT_EQ(g.FixedRows(), 1);
    bool fixed = false;
    g.IsFixedCell(2, 0, fixed);
    EXPECT_TRUE(fixed);
    g.SetRowCount(5);
    EXPECT_EQ(g.fixedRows(), 1);
    g.SetFixedRows(9); // beyond the rows: as many as can be
    EXPECT_EQ(g.fixedRows(), 4);
}

TEST(ExtStringGridTest, AVisibleFloatingFooterTakesTheNewDefaultRowHeight)
{
    ShownGrid s(4, 20, 300, 250);
    TExtStringGrid& g = *s.grid;
    g.FloatingFooter.SetVisible(true);
    QApplication::processEvents();
    const int viewportBefore = g.viewport()->height();
    ASSERT_EQ(g.FooterPanel()->height(), g.DefaultRowHeight() - 1);

    g.SetDefaultRowHeight(40);
    QApplication::processEvents();
    EXPECT_EQ(g.FloatingFooter.Height, 40);
    EXPECT_EQ(g.FooterPanel()->height(), 39);
    // The rows' area gives the strip its room: nothing of the last rows hides under it.
    EXPECT_EQ(g.viewport()->height(), viewportBefore - (40 - 22));
    EXPECT_EQ(g.FooterPanel()->geometry().top(), g.viewport()->geometry().bottom() + 1);
}

// Settings of a floating footer that is not shown leave the program's footer rows alone: the
// totals row stays a footer, and a sort leaves it last.
TEST(ExtStringGridTest, FooterSettingsLeaveTheProgramsFooterRowsWhileNoFloatingFooterShows)
{
    const std::vector<std::pair<const char*, std::function<void(TExtStringGrid&)>>> changes = {
        {"SetDefaultRowHeight", [](TExtStringGrid& g) { g.SetDefaultRowHeight(30); }},
        {"FloatingFooter.SetHeight", [](TExtStringGrid& g) { g.FloatingFooter.SetHeight(25); }},
        {"FloatingFooter.SetFooterStyle", [](TExtStringGrid& g) { g.FloatingFooter.SetFooterStyle(fsColumnPreview); }},
        {"Assign", [](TExtStringGrid& g) {
             TExtStringGrid other;
             other.SetColCount(2);
             other.SetRowCount(5);
             g.Assign(&other);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(5);
        g.SetFixedFooters(1);
        change(g);
        EXPECT_EQ(g.FixedFooters(), 1);
        const QStringList texts{"head", "30", "10", "20", "sum"};
        for (int r = 0; r < 5; ++r)
            g.SetCells(1, r, texts[r]);
        g.Sort(1, sdAscending);
        EXPECT_EQ(g.Cells(1, 4), QStringLiteral("sum"));
        EXPECT_EQ(g.Cells(1, 1), QStringLiteral("10"));
    }
}

// A grid that grows keeps its footer rows last: the new data rows go before them, the footer's
// texts move with them, and a sum over the data rows counts no old total.
TEST(ExtStringGridTest, AGrownGridKeepsItsFooterRowsLast)
{
    for (const int footers : {1, 2}) {
        SCOPED_TRACE(footers);
        TExtStringGrid g;
        g.SetColCount(2);
        g.SetRowCount(4 + footers);
        g.SetFixedFooters(footers);
        g.SetCells(1, 1, "10");
        g.SetCells(1, 2, "20");
        g.SetCells(1, 3, "30");
        for (int f = 0; f < footers; ++f)
            g.SetCells(1, 4 + f, QStringLiteral("%1").arg(60 + f));
        g.SetRowCount(7 + footers);
        ASSERT_EQ(g.RowCount(), 7 + footers);
        for (int f = 0; f < footers; ++f)
            EXPECT_EQ(g.Cells(1, 7 + f), QStringLiteral("%1").arg(60 + f));
        for (int r = 4; r < 7; ++r)
            EXPECT_EQ(g.Cells(1, r), QString()) << "row " << r;
        EXPECT_EQ(g.ColumnSum(1, 1, 6), 60.0);
    }
}

namespace {

// A 2-column grid with one header row whose column 1 holds `rows` (every real row), the last
// `footers` of them footer rows, and the real rows `hidden` hidden.
void makeFooterGrid(TExtStringGrid& g, const QStringList& rows, int footers, const std::vector<int>& hidden)
{
    g.SetColCount(2);
    g.SetRowCount(int(rows.size()));
    g.SetFixedFooters(footers);
    for (int r = 0; r < rows.size(); ++r)
        g.SetCells(1, r, rows[r]);
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
        g.HideRow(*it);
}

QStringList shownColumn1(const TExtStringGrid& g)
{
    QStringList t;
    for (int r = 0; r < g.RowCount(); ++r)
        t << g.Cells(1, r);
    return t;
}

QStringList allColumn1(const TExtStringGrid& g)
{
    QStringList t;
    for (int r = 0; r < g.AllRowCount(); ++r)
        t << g.AllCells(1, r);
    return t;
}

} // namespace

// A hidden footer row moves down with the shown ones and stays a footer row, hidden; the data
// rows, the last one too, stay where they were.
TEST(ExtStringGridTest, AGrownGridMovesItsHiddenFooterRowsWithTheShownOnes)
{
    struct Case {
        const char* name;
        int hidden;
        QStringList shown;
    };
    const Case cases[] = {
        {"the first footer row hidden", 3, {"H", "D1", "D2", "", "", "F2"}},
        {"the last footer row hidden", 4, {"H", "D1", "D2", "", "", "F1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        makeFooterGrid(g, {"H", "D1", "D2", "F1", "F2"}, 2, {k.hidden});
        g.SetRowCount(6);
        EXPECT_EQ(shownColumn1(g), k.shown);
        EXPECT_EQ(allColumn1(g), (QStringList{"H", "D1", "D2", "", "", "F1", "F2"}));
        EXPECT_TRUE(g.IsHiddenRow(k.hidden + 2));
        EXPECT_EQ(g.Geometry().realRows(GridZone::Trail).first.value(), 5);
    }
}

// A grid set to fewer rows drops its last data rows: the footer rows stay last with their texts,
// and hidden rows, data or footer, stay with the rows they stood among. With fewer rows than the
// header and footer rows ask for, the data rows go first, then the last footer rows.
TEST(ExtStringGridTest, AShrunkGridDropsDataRowsAndKeepsItsFooterRowsLast)
{
    struct Case {
        const char* name;
        QStringList rows;
        int footers;
        std::vector<int> hidden;
        int count;               // the shown row count set
        QStringList shown;       // column 1 of the shown rows afterwards
        QStringList all;         // of every real row afterwards
        int firstFooter;         // the first footer row's real index afterwards
    };
    const QStringList fourData{"H", "D1", "D2", "D3", "D4", "F1"};
    const QStringList twoFooters{"H", "D1", "D2", "D3", "F1", "F2"};
    const Case cases[] = {
        {"one footer row", fourData, 1, {}, 4, {"H", "D1", "D2", "F1"}, {"H", "D1", "D2", "F1"}, 3},
        {"two footer rows", twoFooters, 2, {}, 5, {"H", "D1", "D2", "F1", "F2"}, {"H", "D1", "D2", "F1", "F2"}, 3},
        {"a hidden data row among the dropped ones", fourData, 1, {3}, 3, {"H", "D1", "F1"}, {"H", "D1", "D3", "F1"}, 3},
        {"a hidden data row among the kept ones", fourData, 1, {1}, 4, {"H", "D2", "D3", "F1"},
         {"H", "D1", "D2", "D3", "F1"}, 4},
        {"a hidden footer row", twoFooters, 2, {4}, 3, {"H", "D1", "F2"}, {"H", "D1", "F1", "F2"}, 2},
        {"fewer rows than the header and the footer rows", {"H", "D1", "F1", "F2"}, 2, {}, 2, {"H", "F1"}, {"H", "F1"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        makeFooterGrid(g, k.rows, k.footers, k.hidden);
        g.SetRowCount(k.count);
        EXPECT_EQ(g.RowCount(), k.count);
        EXPECT_EQ(shownColumn1(g), k.shown);
        EXPECT_EQ(allColumn1(g), k.all);
        EXPECT_EQ(g.FixedFooters(), k.footers);
        EXPECT_EQ(g.Geometry().realRows(GridZone::Trail).first.value(), k.firstFooter);
    }
}

// A merged block the lower count cuts keeps the rows left of it; the footer row that moves up
// into its place is no member of it.
TEST(ExtStringGridTest, AShrunkGridCutsAMergedBlockAtItsLastDataRow)
{
    TExtStringGrid g;
    makeFooterGrid(g, {"H", "D1", "D2", "D3", "D4", "F1"}, 1, {});
    g.MergeCells(1, 2, 1, 3); // rows 2-4
    g.SetRowCount(4);
    ASSERT_EQ(shownColumn1(g), (QStringList{"H", "D1", "D2", "F1"}));
    EXPECT_FALSE(g.IsMergedCell(1, 3));
    EXPECT_EQ(g.CellSpan(1, 2), QPoint(0, 0));
}

// A floating footer shown over the last row makes that row the footer; hidden again, the program's
// own footer rows are back.
TEST(ExtStringGridTest, AFloatingFooterHiddenAgainGivesBackTheProgramsFooterRows)
{
    TExtStringGrid g;
    g.SetColCount(2);
    g.SetRowCount(6);
    g.SetFixedFooters(2);
    g.FloatingFooter.SetVisible(true);
    EXPECT_EQ(g.FixedFooters(), 1);
    g.FloatingFooter.SetVisible(false);
    EXPECT_EQ(g.FixedFooters(), 2);
}

TEST(ExtStringGridTest, RowChangedOnceForTwoEqualWrites)
{
    TExtStringGrid g;
    std::vector<std::pair<int, int>> calls;
    g.OnRowChanged = [&](TExtStringGrid*, int oldRow, int newRow) { calls.emplace_back(oldRow, newRow); };
    g.SetRow(3);
    g.SetRow(3);
    g.SetRow(5);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(-1, 3));
    EXPECT_EQ(calls[1], std::make_pair(3, 5));
    g.SetTopRow(g.RowCount()); // out of range: ignored
    EXPECT_LT(g.TopRow(), g.RowCount());
}

TEST(ExtStringGridTest, FixedSizesFollowTheirRules)
{
    TExtStringGrid g;
    g.SetFixedColWidth(g.defaultColWidth()); // equal to the default: nothing
    EXPECT_EQ(g.colWidths(0), 64);
    g.SetFixedColWidth(30);
    EXPECT_EQ(g.colWidths(0), 30);
    EXPECT_EQ(g.colWidths(1), 64);
    g.setRowHeights(5, 40);
    g.SetFixedRowHeight(22); // the default height: every row takes it
    EXPECT_EQ(g.rowHeights(5), 22);
    g.SetFixedRowHeight(30);
    EXPECT_EQ(g.rowHeights(0), 30);
    EXPECT_EQ(g.rowHeights(1), 22);
}

TEST(ExtStringGridTest, AssignCopiesSizesAndCells)
{
    TExtStringGrid a, b;
    a.SetColCount(7);
    a.SetRowCount(12);
    a.setColWidths(3, 99);
    a.SetCells(2, 4, QStringLiteral("x"));
    a.SetColors(2, 4, platform::clRed);
    a.AddCheckBox(3, 5, true, true);
    b.Assign(&a);
    EXPECT_EQ(b.ColCount(), 7);
    EXPECT_EQ(b.RowCount(), 12);
    EXPECT_EQ(b.colWidths(3), 99);
    EXPECT_EQ(b.Cells(2, 4), QStringLiteral("x"));
    EXPECT_EQ(b.Colors(2, 4), platform::clRed);
    EXPECT_EQ(b.GetCellType(3, 5), ctDataCheckBox);
    EXPECT_NE(b.GetCellGraphic(3, 5), a.GetCellGraphic(3, 5)); // its own copy
    platform::TStringList list;
    b.Assign(static_cast<platform::TPersistent*>(&list)); // anything else changes nothing
    EXPECT_EQ(b.ColCount(), 7);
}

TEST(ExtStringGridTest, LooksZoomAndSetters)
{
    TExtStringGrid g;
    g.SetLook(glListView);
    EXPECT_EQ(g.SelectionColor(), platform::clHighlight);
    g.SetLook(glXP);
    EXPECT_EQ(g.SelectionColor(), 0xEACAB6u);
    EXPECT_EQ(g.ControlLook.FixedGradientFrom(), 0xFFFFFFu);
    EXPECT_EQ(g.ControlLook.FixedGradientTo(), platform::clBtnFace);
    g.SetLook(glVista);
    EXPECT_EQ(g.SelectionStyle(), ssVista);
    EXPECT_EQ(TExtStringGrid::LookToString(glWin7), QStringLiteral("glWin7"));
    EXPECT_EQ(TExtStringGrid::LookToCaption(glXP), QStringLiteral("Windows XP"));

    g.setRowHeights(4, 0);
    for (int i = 0; i < 11; ++i)
        g.Zoom(3);
    EXPECT_EQ(g.ZoomFactor(), 9);
    EXPECT_EQ(g.rowHeights(1), 22 + 9);
    EXPECT_EQ(g.rowHeights(4), 0); // hidden by height: stays so

    g.SetSelectionColorMixerFactor(150);
    EXPECT_EQ(g.SelectionColorMixerFactor(), 100);
    g.SetSelectionColorMixerFactor(-5);
    EXPECT_EQ(g.SelectionColorMixerFactor(), 0);
    g.SetVAlignment(vtaBottom);
    EXPECT_EQ(g.VAlignFlags(), 8u);

    g.setOptions(platform::goFixedVertLine);
    g.SetSpreadSheet(false); // switching it off switches nothing on
    EXPECT_FALSE(g.options().testFlag(platform::goEditing));
    EXPECT_FALSE(g.SelectionRectangle());
    g.SetSpreadSheet(true);
    EXPECT_TRUE(g.options().testFlag(platform::goEditing));
    EXPECT_TRUE(g.options().testFlag(platform::goRangeSelect));
    EXPECT_TRUE(g.SelectionResizer());
    EXPECT_TRUE(g.MouseActions.RangeSelectAndEdit);
}

TEST(ExtStringGridTest, ChangeNotifiersFollowTheEvent)
{
    TExtStringGrid g;
    struct Recorder : TGridChangeNotifier {
        std::vector<QRect>* seen;
        explicit Recorder(std::vector<QRect>* s) : seen(s) {}
        void CellsChanged(const QRect& r) override { seen->push_back(r); }
    };
    std::vector<QRect> order;
    g.OnCellsChanged = [&](TExtStringGrid*, const QRect& r) { order.push_back(r.adjusted(1000, 0, 1000, 0)); };
    Recorder rec(&order);
    g.RegisterNotifier(&rec);
    g.RegisterNotifier(&rec);
    g.CellsChanged(QRect(QPoint(1, 1), QPoint(2, 2)));
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1], QRect(QPoint(1, 1), QPoint(2, 2)));
    EXPECT_EQ(order[0].left(), 1001); // the event first
    g.UnRegisterNotifier(&rec);
    g.CellsChanged(QRect());
    EXPECT_EQ(order.size(), 3u);
}

// The value remembered before an edit is the cell's stored text (of its real column), not what
// the display hooks make of it, and the row's modified flag.
TEST(ExtStringGridTest, TheRememberedValueIsTheStoredText)
{
    TExtStringGrid g;
    g.SetCells(1, 2, "one");
    g.SetCells(2, 2, "two");
    g.OnGetDisplText = [](TBaseGrid*, int, int, QString& value) { value = "shown " + value; };
    g.SetRowModified(2, true);
    g.RememberCellValue(1, 2);
    EXPECT_EQ(g.RememberedCell(), QPoint(1, 2));
    EXPECT_EQ(g.RememberedValue(), "one");
    g.HideColumn(1);
    g.RememberCellValue(1, 2);
    EXPECT_EQ(g.RememberedCell(), QPoint(2, 2)) << "the real column of shown column 1";
    EXPECT_EQ(g.RememberedValue(), "two");
}

// A notifier may leave the grid, send another away or bring a new one while it is told of a
// change: the others registered are still told, in their order; one sent away is not told any
// more, and one brought in is told from the next change on.
TEST(ExtStringGridTest, NotifiersThatComeAndGoWhileTheGridTellsThemLeaveTheOthersTold)
{
    struct Notifier : TGridChangeNotifier {
        QString name;
        std::vector<QString>* heard = nullptr;
        std::function<void()> action;
        void CellsChanged(const QRect&) override
        {
            heard->push_back(name);
            if (action)
                action();
        }
    };
    TExtStringGrid g;
    std::vector<QString> heard;
    Notifier a, b, c, d, late;
    for (auto [n, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}, {&d, "d"}, {&late, "late"}}) {
        n->name = QString::fromLatin1(name);
        n->heard = &heard;
    }
    for (Notifier* n : {&a, &b, &c, &d})
        g.RegisterNotifier(n);
    a.action = [&] { g.UnRegisterNotifier(&a); }; // leaves
    b.action = [&] {
        g.UnRegisterNotifier(&c); // sends a later one away
        g.RegisterNotifier(&late);
    };
    g.CellsChanged(QRect(QPoint(1, 1), QPoint(2, 2)));
    EXPECT_EQ(heard, (std::vector<QString>{"a", "b", "d"}));
    heard.clear();
    b.action = nullptr;
    g.CellsChanged(QRect(QPoint(1, 1), QPoint(2, 2)));
    EXPECT_EQ(heard, (std::vector<QString>{"b", "d", "late"}));
}

TEST(ExtStringGridTest, UnitInitialisationRunsOnce)
{
    TExtStringGrid a;
    const TGridUnitState& s = GridUnitState();
    EXPECT_GE(s.InitCount, 1);
    const int msg = s.GridEditDoneMsg;
    TExtStringGrid b;
    EXPECT_EQ(GridUnitState().GridEditDoneMsg, msg);
    EXPECT_NE(s.GridEditDoneMsg, s.GridDTPShiftFocusMsg);
    EXPECT_EQ(s.RegisteredClasses.size(), 28);
    EXPECT_FALSE(s.GridClipboardFormat.isEmpty());
}

TEST(ExtStringGridTest, OwnerFormResizeSizesTheGridOnlyWithSizeWithForm)
{
    ShownGrid s(4, 5, 500, 300); // the window is 540 x 340
    TExtStringGrid& g = *s.grid;

    // Off by default: the form grows, the grid keeps its size.
    s.window->resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(g.size(), QSize(500, 300));

    // On: the grid follows by the form's change since the size it last remembered.
    g.SizeWithForm = true;
    s.window->resize(650, 420);
    QApplication::processEvents();
    EXPECT_EQ(g.size(), QSize(550, 320));
    s.window->resize(600, 380);
    QApplication::processEvents();
    EXPECT_EQ(g.size(), QSize(500, 280));

    // A change that would leave the grid without width leaves it as it is.
    s.window->resize(50, 380);
    QApplication::processEvents();
    EXPECT_EQ(g.size(), QSize(500, 280));

    // The stretched column takes the rest of the new client width.
    g.SizeWithForm = false;
    g.ColumnSize.SetStretch(true);
    s.window->resize(700, 380);
    QApplication::processEvents();
    const int others = g.colWidths(0) + g.colWidths(1) + g.colWidths(2);
    EXPECT_EQ(g.colWidths(3), g.clientWidth() - others - 1);
}

// Stretch copied with the column-size settings acts as when set: a placed grid stretches its
// stretch column at once, the column the copy names. Copied with a whole grid that has more
// columns than the copy had, the stretch waits until the columns and their widths are in.
TEST(ExtStringGridTest, AssignedStretchStretchesTheNamedColumn)
{
    {
        SCOPED_TRACE("the column-size settings alone");
        ShownGrid s(4, 5, 500, 300);
        TExtStringGrid& g = *s.grid;
        TColumnSize size;
        size.StretchColumn = 1;
        size.SetStretch(true);
        g.ColumnSize.Assign(&size);
        EXPECT_TRUE(g.ColumnSize.Stretch());
        EXPECT_EQ(g.ColumnSize.StretchColumn, 1);
        const int others = g.colWidths(0) + g.colWidths(2) + g.colWidths(3);
        EXPECT_EQ(g.colWidths(1), g.clientWidth() - others - 1);
    }
    {
        SCOPED_TRACE("a whole grid with more columns");
        ShownGrid s(3, 5, 600, 300);
        TExtStringGrid& g = *s.grid;
        TExtStringGrid source;
        source.SetColCount(6);
        source.SetRowCount(5);
        for (int c = 0; c < 6; ++c)
            source.setColWidths(c, 40 + c);
        source.ColumnSize.StretchColumn = 4;
        source.ColumnSize.SetStretch(true);
        ASSERT_NO_THROW(g.Assign(&source));
        ASSERT_EQ(g.ColCount(), 6);
        int others = 0;
        for (int c = 0; c < 6; ++c)
            if (c != 4) {
                EXPECT_EQ(g.colWidths(c), 40 + c);
                others += g.colWidths(c);
            }
        EXPECT_EQ(g.colWidths(4), g.clientWidth() - others - 1);
    }
}

// The copy takes the scroll settings as if set on it: an always-visible bar shows at once and
// proportional thumbs are sized at once, not at the next resize or count change.
TEST(ExtStringGridTest, AssignAppliesTheScrollSettingsItCopies)
{
    using platform::TScrollBarKind;
    TExtStringGrid a;
    a.SetColCount(3);
    a.SetRowCount(3);
    a.SetScrollBarAlways(saVert);
    ShownGrid s(3, 3, 400, 250);
    TExtStringGrid& b = *s.grid;
    ASSERT_FALSE(b.scrollBarVisible(TScrollBarKind::sbVertical));
    b.Assign(&a);
    EXPECT_EQ(b.ScrollBarAlways(), saVert);
    EXPECT_TRUE(b.scrollBarVisible(TScrollBarKind::sbVertical));
    EXPECT_FALSE(b.scrollBarEnabled(TScrollBarKind::sbVertical));

    ShownGrid big(4, 10, 233, 128);
    TExtStringGrid& p = *big.grid;
    TExtStringGrid q;
    q.SetColCount(4);
    q.SetRowCount(10);
    q.SetScrollProportional(true);
    for (int c = 1; c < 4; ++c)
        q.setColWidths(c, 110);
    for (int r = 0; r < 10; ++r)
        q.setRowHeights(r, 22);
    q.setColWidths(0, 64);
    p.Assign(&q);
    EXPECT_TRUE(p.ScrollProportional());
    EXPECT_EQ(p.getScrollInfo(TScrollBarKind::sbVertical).nPage, 129);
}

// The floating footer's strip stands beside the rows' area: a repaint of the grid reaches it
// too (its sums follow the cells), but not while the grid is being loaded.
TEST(ExtStringGridTest, RepaintingTheGridRepaintsAVisibleFloatingFooter)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } count;
    ShownGrid s(4, 20, 300, 250);
    TExtStringGrid& g = *s.grid;
    g.FloatingFooter.SetVisible(true);
    QApplication::processEvents();
    ASSERT_TRUE(g.FooterPanel()->isVisible());
    g.FooterPanel()->installEventFilter(&count);
    g.invalidate();
    QApplication::processEvents();
    EXPECT_GT(count.paints, 0);
    count.paints = 0;
    g.BeginLoading();
    g.invalidate();
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
    g.Loaded();
    g.FooterPanel()->removeEventFilter(&count);
}

TEST(ExtStringGridTest, FindParentFormWalksUpToTheFirstWindow)
{
    QWidget form;
    QWidget panel(&form);
    TExtStringGrid* inPanel = new TExtStringGrid(&panel);
    EXPECT_EQ(TExtStringGrid::FindParentForm(inPanel), &form);
    QWidget inner(&panel, Qt::Window);
    TExtStringGrid* inInner = new TExtStringGrid(&inner);
    EXPECT_EQ(TExtStringGrid::FindParentForm(inInner), &inner);
    TExtStringGrid alone;
    EXPECT_EQ(TExtStringGrid::FindParentForm(&alone), nullptr);
    EXPECT_EQ(TExtStringGrid::FindParentForm(nullptr), nullptr);
}

// A grid made taller shows the rows that come into view with the controls standing in them; a
// grid made shorter hides those of the rows that leave the view.
TEST(ExtStringGridTest, ResizingLaysOutTheControlsInCells)
{
    ShownGrid s(4, 30, 300, 120);
    TExtStringGrid& g = *s.grid;
    for (int r = 0; r < 30; ++r)
        g.setRowHeights(r, 22);
    QApplication::processEvents();
    auto* control = new QWidget;
    g.SetCellControls(1, 10, control);
    QApplication::processEvents();
    ASSERT_TRUE(control->isHidden()) << "row 10 is below the view";
    g.resize(300, 400);
    QApplication::processEvents();
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->geometry().top(), g.CellRect(1, 10).top - 1);
    g.resize(300, 120);
    QApplication::processEvents();
    EXPECT_TRUE(control->isHidden());
}

TEST(ExtStringGridTest, AssignCopiesHiddenColumnsHidden)
{
    TExtStringGrid a, b;
    a.SetColCount(6);
    a.SetRowCount(4);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            a.SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    a.setColWidths(2, 77);
    a.setColWidths(5, 33);
    a.HideColumn(4);
    a.HideColumn(2);
    b.SetColCount(8);
    b.HideColumn(1); // the copy's own hidden columns make way for the source's
    b.Assign(&a);
    ASSERT_EQ(b.ColCount(), 4);
    ASSERT_EQ(b.TotalColCount(), 6);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(b.RealColIndex(c), a.RealColIndex(c)) << c;
        EXPECT_EQ(b.colWidths(c), a.colWidths(c)) << c;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(b.Cells(b.RealColIndex(c), r), a.Cells(a.RealColIndex(c), r)) << c << "," << r;
    }
    // Shown again, a hidden column comes back with its text and width.
    b.UnHideColumn(2);
    EXPECT_EQ(b.Cells(2, 1), QStringLiteral("2/1"));
    EXPECT_EQ(b.colWidths(b.DisplColIndex(2)), 77);
}

TEST(ExtStringGridTest, AssignCopiesHiddenRowsHidden)
{
    TExtStringGrid a, b;
    a.SetColCount(2);
    a.SetRowCount(6);
    for (int r = 0; r < 6; ++r)
        a.SetCells(1, r, QStringLiteral("r%1").arg(r));
    a.setRowHeights(2, 41);
    a.HideRow(4);
    a.HideRow(2);
    b.SetColCount(2);
    b.SetRowCount(9);
    b.SetCells(1, 7, QStringLiteral("old"));
    b.HideRow(7); // the copy's own hidden rows make way for the source's
    b.Assign(&a);
    ASSERT_EQ(b.RowCount(), 4);
    ASSERT_EQ(b.TotalRowCount(), 6);
    EXPECT_EQ(b.NumHiddenRows(), 2);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(b.IsHiddenRow(r), r == 2 || r == 4) << r;
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(b.RealRowIndex(r), a.RealRowIndex(r)) << r;
        EXPECT_EQ(b.Cells(1, r), a.Cells(1, r)) << r;
    }
    // Shown again, the hidden rows come back in place with their texts and height; the source
    // keeps its own.
    b.UnHideRowsAll();
    ASSERT_EQ(b.RowCount(), 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(b.Cells(1, r), QStringLiteral("r%1").arg(r)) << r;
    EXPECT_EQ(b.rowHeights(2), 41);
    EXPECT_EQ(a.NumHiddenRows(), 2);
    EXPECT_EQ(a.RowCount(), 4);
}

TEST(ExtStringGridTest, OnColumnSizeVetoesTheColumnItsBorderSizes)
{
    // Right to left a column's sizing border is its left line: the veto is asked about that
    // column, not about the one the mouse stands a few pixels into.
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(dir == Qt::RightToLeft ? "right to left" : "left to right");
        ShownGrid s(5, 6);
        s.grid->setOptions(s.grid->options() | platform::goColSizing);
        s.grid->setLayoutDirection(dir);
        std::vector<int> asked;
        s.grid->OnColumnSize = [&](TExtStringGrid*, int c, bool& allow) {
            asked.push_back(c);
            allow = c != 2;
        };
        QWidget* vp = s.grid->viewport();
        for (const int col : {2, 3}) {
            asked.clear();
            const int before = s.grid->colWidths(col);
            const platform::Rect r = s.grid->CellRect(col, 0);
            const int out = dir == Qt::RightToLeft ? -16 : 16;
            const QPoint border(dir == Qt::RightToLeft ? r.left - 1 : r.right - 1, 5);
            QTest::mouseMove(vp, border);
            QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, border);
            QTest::mouseMove(vp, border + QPoint(out, 0));
            QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, border + QPoint(out, 0));
            ASSERT_FALSE(asked.empty()) << col;
            EXPECT_EQ(asked.front(), col);
            EXPECT_EQ(s.grid->colWidths(col), col == 2 ? before : before + 16) << col;
        }
    }
}

TEST(ExtStringGridTest, ACellsNewPropertiesTakeTheFontOfThePlaceItShowsAt)
{
    // A cell's properties, made when the program first sets one of them, start from the look of
    // the cell as it shows: the header font and no colour in the fixed columns, the grid's font
    // and colour in the data columns, also right of a hidden column beside the fixed right ones.
    for (const int hidden : {-1, 2, 0}) {
        SCOPED_TRACE(testing::Message() << "hidden column " << hidden);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(6);
        g.SetFixedRightCols(1);
        if (hidden >= 0)
            g.HideColumn(hidden);
        for (int c = 0; c < g.TotalColCount(); ++c) {
            if (g.IsHiddenColumn(c))
                continue;
            const int at = g.DisplColIndex(c);
            const bool fixed = at < g.FixedCols() || at >= g.FirstFixedRightCol();
            g.SetFontColors(c, 3, platform::clRed);
            const TCellProperties* p = g.GetGridObject(c, 3);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->FontStyle != 0, fixed) << "column " << c;
            EXPECT_EQ(p->BrushColor() == platform::clNone, fixed) << "column " << c;
        }
    }
}

TEST(ExtStringGridTest, AColumnOrRowHiddenWhileZoomedComesBackAtTheZoomOfTheOthers)
{
    TExtStringGrid g;
    g.SetColCount(5);
    g.SetRowCount(6);
    const int width = g.colWidths(3), height = g.rowHeights(3);
    g.HideColumn(2);
    g.HideRow(2);
    g.Zoom(4);
    g.UnHideColumn(2);
    g.UnHideRow(2);
    EXPECT_EQ(g.colWidths(2), width + 4);
    EXPECT_EQ(g.rowHeights(2), height + 4);
    // Hidden again and zoomed back: every column and row has its first size.
    g.HideColumn(2);
    g.HideRow(2);
    g.Zoom(-4);
    g.UnHideColumn(2);
    g.UnHideRow(2);
    for (int c = 1; c < g.ColCount(); ++c)
        EXPECT_EQ(g.colWidths(c), width) << c;
    for (int r = 1; r < g.RowCount(); ++r)
        EXPECT_EQ(g.rowHeights(r), height) << r;
}

TEST(ExtStringGridTest, NoFixedCellHasSpinButtonsWhateverTheEventSays)
{
    // 7 columns: column 0 fixed, column 6 fixed at the right, column 2 hidden; 8 rows: row 0
    // fixed, row 7 a footer row. Columns are store columns.
    TExtStringGrid g;
    g.SetColCount(7);
    g.SetRowCount(8);
    g.SetFixedRightCols(1);
    g.SetFixedFooters(1);
    g.HideColumn(2);
    g.OnHasSpinEdit = [](TExtStringGrid*, int, int, bool& has) { has = true; };
    const struct {
        const char* name;
        int col, row;
        bool spin;
    } cases[] = {
        {"data cell", 3, 3, true},
        {"last data column", 5, 3, true},
        {"fixed column", 0, 3, false},
        {"header row", 3, 0, false},
        {"footer row", 3, 7, false},
        {"fixed right column", 6, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.HasSpinEdit(c.col, c.row), c.spin) << c.name;
}
