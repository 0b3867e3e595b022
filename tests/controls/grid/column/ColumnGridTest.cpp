#include "ColumnGridFixture.h"

#include "platform/core/Errors.h"

#include <QImage>
#include <cstdlib>

namespace gridtest {
namespace {

TEST_F(ColumnGridTest, RaisingColCountCopiesTheLastColumnsLook)
{
    TGridColumnItem* last = grid->Columns().Items(cReadOnly);
    last->SetAlignment(platform::Alignment::taRightJustify);
    last->SetEditor(edComboList);
    last->ComboItems().Add("x");
    last->SetHeader("Last");
    last->Name = "last";
    last->Tag = 7;
    last->SetColor(platform::clRed);
    last->SetBorders(cbLeft | cbTop);
    ASSERT_EQ(grid->Columns().Count(), 6);
    grid->SetColCount(8);
    ASSERT_EQ(grid->Columns().Count(), 8);
    for (int i : {6, 7}) {
        const TGridColumnItem* item = grid->Columns().Items(i);
        EXPECT_EQ(item->Alignment(), platform::Alignment::taRightJustify);
        EXPECT_EQ(item->Editor(), edComboList);
        EXPECT_EQ(item->Borders(), TCellBorders(cbLeft | cbTop));
        EXPECT_TRUE(item->ReadOnly);
        EXPECT_EQ(item->Header(), "");
        EXPECT_EQ(item->Name, "");
        EXPECT_EQ(item->Tag, 0);
        EXPECT_EQ(item->ComboItems().Count(), 0);
        EXPECT_EQ(item->GetColor(), grid->color()); // the grid's colour, not the column's
    }
    grid->SetColCount(4);
    EXPECT_EQ(grid->Columns().Count(), 4);
}

TEST_F(ColumnGridTest, ItemsAddAndRemoveGridColumns)
{
    grid->Columns().Add();
    EXPECT_EQ(grid->ColCount(), 7);
    grid->Columns().Delete(6);
    EXPECT_EQ(grid->ColCount(), 6);
    // Never below FixedCols + 1 columns through the collection.
    while (grid->Columns().Count() > 1)
        grid->Columns().Delete(grid->Columns().Count() - 1);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_THROW(grid->Columns().Items(5), platform::EListError);
}

TEST_F(ColumnGridTest, CanEditWithoutGoEditingUnlessReadOnlyOrFixed)
{
    ASSERT_FALSE(grid->options().testFlag(platform::goEditing));
    const struct {
        int col, row;
        bool expected;
    } cases[] = {{cText, 1, true},       {cList, 3, true},  {cCheck, 2, true},     {cReadOnly, 1, false},
                 {cNumber, 1, false},    {cText, 0, false}, {cText + 40, 1, false}};
    for (const auto& c : cases) {
        bool canEdit = false; // the column answers whatever comes in
        grid->CheckCanEdit(c.col, c.row, canEdit);
        EXPECT_EQ(canEdit, c.expected) << c.col << "," << c.row;
    }
    grid->Columns().Items(cText)->SetFixed(true);
    bool canEdit = true;
    grid->CheckCanEdit(cText, 1, canEdit);
    EXPECT_FALSE(canEdit);
    grid->SetReadOnly(cList, 2, true);
    canEdit = true;
    grid->CheckCanEdit(cList, 2, canEdit);
    EXPECT_FALSE(canEdit);
    int events = 0;
    grid->OnCanEditCell = [&](TExtStringGrid*, int, int, bool& can) {
        ++events;
        can = true;
    };
    grid->CheckCanEdit(cReadOnly, 1, canEdit);
    EXPECT_TRUE(canEdit); // the event has the last word
    EXPECT_EQ(events, 1);
}

TEST_F(ColumnGridTest, DataCheckBoxCells)
{
    grid->SetCells(cCheck, 1, "Y");
    grid->SetCells(cCheck, 2, "N");
    grid->SetCells(cCheck, 3, "");
    for (int r : {1, 2, 3}) {
        EXPECT_EQ(grid->GetCellType(cCheck, r), ctDataCheckBox);
        ASSERT_NE(grid->GetCellGraphic(cCheck, r), nullptr);
    }
    EXPECT_EQ(grid->GetCellType(cCheck, 0), ctEmpty); // not in the header
    EXPECT_EQ(grid->GetCellType(cText, 1), ctEmpty);
    bool state = false;
    EXPECT_TRUE(grid->GetCheckBoxState(cCheck, 1, state));
    EXPECT_TRUE(state);
    EXPECT_TRUE(grid->GetCheckBoxState(cCheck, 2, state));
    EXPECT_FALSE(state);
    EXPECT_TRUE(grid->GetCheckBoxState(cCheck, 3, state));
    EXPECT_FALSE(state);
    grid->ToggleCellCheck(cCheck, 1, true);
    grid->ToggleCellCheck(cCheck, 2, true);
    grid->ToggleCellCheck(cCheck, 3, true);
    EXPECT_EQ(grid->Cells(cCheck, 1), "N");
    EXPECT_EQ(grid->Cells(cCheck, 2), "Y");
    EXPECT_EQ(grid->Cells(cCheck, 3), "Y");
    // The column's own texts.
    grid->Columns().Items(cCheck)->CheckTrue = "1";
    grid->Columns().Items(cCheck)->CheckFalse = "0";
    grid->ToggleCellCheck(cCheck, 1, true);
    EXPECT_EQ(grid->Cells(cCheck, 1), "1");
}

// The box of a painted check box in a cell, found by its border colour, and whether it is ticked.
struct PaintedBox {
    QRect box;
    bool ticked = false;
};

PaintedBox paintedBox(const QImage& img, const platform::Rect& cell)
{
    const QColor border(28, 81, 128), tick(33, 161, 33);
    PaintedBox found;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == border)
                found.box = found.box.united(QRect(x, y, 1, 1));
            else if (c == tick)
                found.ticked = true;
        }
    return found;
}

TEST_F(ColumnGridTest, CentredDataCheckBoxColumnPaintsItsGlyphsInTheMiddle)
{
    grid->ControlLook.SetControlStyle(csWinXP);
    grid->SetCells(cCheck, 1, "Y");
    grid->SetCells(cCheck, 2, "N");
    const QImage centred = grid->viewport()->grab().toImage();
    for (int r : {1, 2}) {
        const platform::Rect cell = grid->CellRect(cCheck, r);
        const PaintedBox b = paintedBox(centred, cell);
        ASSERT_FALSE(b.box.isEmpty()) << "no check box in row " << r;
        EXPECT_EQ(b.box.width(), 13);
        EXPECT_EQ(b.box.height(), 13);
        EXPECT_LE(std::abs((b.box.left() + b.box.right() + 1) / 2 - (cell.left + cell.right) / 2), 2) << "row " << r;
        EXPECT_EQ(b.ticked, r == 1) << "row " << r;
    }
    // The alignment places it: left-aligned, the box moves to the cell's left edge.
    grid->Columns().Items(cCheck)->SetAlignment(platform::Alignment::taLeftJustify);
    const QImage left = grid->viewport()->grab().toImage();
    const platform::Rect cell = grid->CellRect(cCheck, 1);
    const PaintedBox b = paintedBox(left, cell);
    ASSERT_FALSE(b.box.isEmpty());
    EXPECT_LT(b.box.left() - cell.left, 8);
    EXPECT_TRUE(b.ticked);
}

TEST_F(ColumnGridTest, MovingAColumnMovesItsItem)
{
    grid->Columns().Items(2)->Name = "two";
    grid->Columns().Items(2)->SetHeader("Two");
    grid->Columns().Items(2)->ColumnPopupType = cpAllCellsLClick;
    grid->SetCells(2, 4, "cell");
    int from = -1, to = -1;
    grid->OnAfterColumnMoved = [&](TExtColumnGrid*, int f, int t) {
        from = f;
        to = t;
    };
    grid->MoveColumn(2, 5);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(grid->Columns().Items(5)->Name, "two");
    EXPECT_EQ(grid->Columns().Items(5)->Editor(), edComboList);
    EXPECT_EQ(grid->Columns().Items(5)->ColumnPopupType, cpFixedCellsRClick); // not carried along
    EXPECT_EQ(grid->Cells(5, 4), "cell");
    EXPECT_EQ(grid->Columns().Items(2)->Editor(), edComboEdit);
    EXPECT_EQ(grid->Columns().Count(), 6);
}

// A column moved past a hidden one: the hidden column's item stays at its real index with its
// column, the moved item goes with its cells, and the move back restores the items' order.
TEST_F(ColumnGridTest, AColumnMovedPastAHiddenOneLeavesTheHiddenItemInPlace)
{
    for (int i = 0; i < 6; ++i) {
        grid->Columns().Items(i)->Name = QStringLiteral("n%1").arg(i);
        grid->SetCells(i, 3, QStringLiteral("c%1").arg(i));
    }
    grid->HideColumn(2);
    int from = -1, to = -1;
    grid->OnAfterColumnMoved = [&](TExtColumnGrid*, int f, int t) {
        from = f;
        to = t;
    };
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < 6; ++i)
            n << grid->Columns().Items(i)->Name + QLatin1Char('=') + grid->Cells(i, 3);
        return n.join(u',');
    };
    grid->MoveColumn(1, 3); // shown places: n1 past n2 (hidden) and n3, to n4's place
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 4);
    EXPECT_EQ(names(), QStringLiteral("n0=c0,n3=c3,n2=c2,n4=c4,n1=c1,n5=c5"));
    EXPECT_TRUE(grid->IsHiddenColumn(2));
    grid->MoveColumn(3, 1);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(names(), QStringLiteral("n0=c0,n1=c1,n2=c2,n3=c3,n4=c4,n5=c5"));
    EXPECT_TRUE(grid->IsHiddenColumn(2));
}

// Going back to the designed column order works beside a hidden column: every item returns to
// its place, and the hidden column stays hidden, as the same column.
TEST_F(ColumnGridTest, TheDesignedOrderComesBackBesideAHiddenColumn)
{
    for (int i = 0; i < 6; ++i)
        grid->Columns().Items(i)->Name = QStringLiteral("n%1").arg(i);
    grid->Columns().SetOrganization();
    for (const int hidden : {1, 2}) {
        SCOPED_TRACE(hidden);
        grid->MoveColumn(2, 5); // item n2 to the end
        grid->MoveColumn(4, 1); // then n5 to place 1
        grid->SetCells(5, 3, QStringLiteral("of n2"));
        grid->HideColumn(hidden);
        const QString hiddenName = grid->Columns().Items(hidden)->Name;
        EXPECT_NO_THROW(grid->Columns().ResetOrganization());
        QStringList names;
        for (int i = 0; i < 6; ++i)
            names << grid->Columns().Items(i)->Name;
        EXPECT_EQ(names.join(","), QStringLiteral("n0,n1,n2,n3,n4,n5"));
        EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("of n2"));
        EXPECT_EQ(grid->NumHiddenColumns(), 1);
        EXPECT_TRUE(grid->IsHiddenColumn(grid->ColumnByName(hiddenName)->Index()));
        grid->UnHideColumnsAll();
        grid->SetCells(2, 3, QString());
    }
}

// Scaling the grid scales its own fixed and active-cell fonts and the fonts of every column,
// a hidden one's too, each to the nearest point.
TEST_F(ColumnGridTest, ChangeScaleScalesTheGridsFontsAndEveryColumns)
{
    QFont f = grid->FixedFont();
    f.setPointSize(10);
    grid->SetFixedFont(f);
    f.setPointSize(9);
    grid->SetActiveCellFont(f);
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        platform::Font font = grid->Columns().Items(i)->Font();
        font.font.setPointSize(9);
        grid->Columns().Items(i)->SetFont(font);
        grid->Columns().Items(i)->SetHeaderFont(font);
    }
    grid->HideColumn(cReadOnly);
    grid->ChangeScale(3, 2);
    EXPECT_EQ(grid->FixedFont().pointSize(), 15);
    EXPECT_EQ(grid->ActiveCellFont().pointSize(), 14);
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid->Columns().Items(i)->Font().font.pointSize(), 14); // 13.5 to the nearest
        EXPECT_EQ(grid->Columns().Items(i)->HeaderFont().font.pointSize(), 14);
    }
    // The designer keeps the sizes.
    grid->SetDesigning(true);
    grid->ChangeScale(3, 2);
    EXPECT_EQ(grid->FixedFont().pointSize(), 15);
    EXPECT_EQ(grid->ActiveCellFont().pointSize(), 14);
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid->Columns().Items(i)->Font().font.pointSize(), 14);
        EXPECT_EQ(grid->Columns().Items(i)->HeaderFont().font.pointSize(), 14);
    }
    grid->SetDesigning(false);
}

TEST_F(ColumnGridTest, HeadersAndNames)
{
    grid->Columns().Items(cText)->SetHeader("Name");
    EXPECT_EQ(grid->Cells(cText, 0), "Name");
    EXPECT_EQ(grid->ColumnHeaders().Strings(cText), "Name");
    grid->Columns().Items(3)->Name = "Speed";
    EXPECT_EQ(grid->Columns().Items(3)->GetDisplayName(), "Col 3: Speed");
    EXPECT_EQ(grid->Columns().Items(4)->GetDisplayName(), "Column 4");
    EXPECT_EQ(grid->ColumnByName("Speed"), grid->Columns().Items(3));
    EXPECT_EQ(grid->ColumnByName("speed"), nullptr);
}

TEST_F(ColumnGridTest, ColumnAnswersTheCellQuestions)
{
    TGridColumnItem* item = grid->Columns().Items(cText);
    item->SetColor(platform::clYellow);
    item->SetAlignment(platform::Alignment::taRightJustify);
    item->SetHeaderAlignment(platform::Alignment::taCenter);
    TCellFormat f;
    TGridDrawState state;
    grid->GetVisualProperties(cText, 5, state, false, false, true, f);
    EXPECT_EQ(f.brush.color, platform::clYellow);
    EXPECT_EQ(f.alignment, platform::Alignment::taRightJustify);
    // An application colour in the cell's properties wins over the column's.
    grid->SetColors(cText, 5, platform::clRed);
    grid->GetVisualProperties(cText, 5, state, false, false, true, f);
    EXPECT_EQ(f.brush.color, platform::clRed);
    platform::Alignment h = platform::Alignment::taLeftJustify;
    TVAlignment v = vtaTop;
    grid->GetCellAlignment(cText, 0, h, v);
    EXPECT_EQ(h, platform::Alignment::taCenter);
    // Float format of the column: plain numbers only.
    item->SetFloatFormat("%.1f");
    grid->SetCells(cText, 6, "2.71");
    grid->SetCells(cText, 7, "1E3");
    grid->SetCells(cText, 8, "abc");
    EXPECT_EQ(grid->GetFormattedCell(cText, 6), "2.7");
    EXPECT_EQ(grid->GetFormattedCell(cText, 7), "1E3");
    EXPECT_EQ(grid->GetFormattedCell(cText, 8), "abc");
}

TEST_F(ColumnGridTest, PrintedCellsTakeTheColumnsPrintLook)
{
    TGridColumnItem* item = grid->Columns().Items(cText);
    item->SetColor(platform::clYellow);
    item->PrintColor = platform::clAqua;
    item->PrintFont.font.setPointSize(15);
    item->PrintFont.color = platform::clMaroon;
    item->PrintBorders = cbTop;
    item->PrintBorderPen = platform::Pen{platform::clBlue, 3, platform::PenStyle::Solid};
    TCellFormat screen, paper;
    TGridDrawState state;
    grid->GetVisualProperties(cText, 5, state, false, false, true, screen);
    grid->GetVisualProperties(cText, 5, state, true, false, true, paper);
    EXPECT_EQ(screen.brush.color, platform::clYellow);
    EXPECT_EQ(paper.brush.color, platform::clAqua);
    EXPECT_EQ(paper.font.font.pointSize(), 15);
    EXPECT_EQ(paper.font.color, platform::clMaroon);
    // A cell's own colour still wins, and the application has the last word.
    grid->SetColors(cText, 6, platform::clRed);
    grid->GetVisualProperties(cText, 6, state, true, false, true, paper);
    EXPECT_EQ(paper.brush.color, platform::clRed);
    // The copy of the column's screen font the cell's properties took does not beat the
    // column's print font.
    EXPECT_EQ(paper.font.font.pointSize(), 15);
    EXPECT_EQ(paper.font.color, platform::clMaroon);
    grid->OnGetCellPrintColor = [](TExtStringGrid*, int, int, TGridDrawState, platform::Brush& b, platform::Font&) {
        b.color = platform::clLime;
    };
    grid->GetVisualProperties(cText, 6, state, true, false, true, paper);
    EXPECT_EQ(paper.brush.color, platform::clLime);
    // The printed lines: the column's, unless PrintBorderCustom is off.
    platform::Pen pen;
    TCellBorders borders = cbLeft | cbRight | cbTop | cbBottom;
    grid->GetCellPrintBorder(cText, 5, pen, borders);
    EXPECT_EQ(borders, TCellBorders(cbTop));
    EXPECT_EQ(pen.width, 3);
    item->PrintBorderCustom = false;
    borders = cbLeft;
    grid->GetCellPrintBorder(cText, 5, pen, borders);
    EXPECT_EQ(borders, TCellBorders(cbLeft));
}

// A fixed cell prints in the print settings' fixed font and its colour, whatever its screen
// font's colour is and whether the display font is used.
TEST_F(ColumnGridTest, AFixedCellPrintsInTheColourOfThePrintFixedFont)
{
    grid->FixedFontColor = platform::clRed;
    grid->PrintSettings.FixedFontColor = platform::clNavy;
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "display font" : "print fonts");
        grid->PrintSettings.UseDisplayFont = display;
        for (const QPoint cell : {QPoint(0, 3), QPoint(cText, 0)}) {
            TCellFormat paper;
            TGridDrawState state;
            grid->GetVisualProperties(cell.x(), cell.y(), state, true, false, true, paper);
            EXPECT_EQ(paper.font.color, platform::clNavy) << cell.x() << "," << cell.y();
        }
    }
}

// A choice from a column's own filter list filters by the entry's condition (the text after
// its first "="), as case-sensitive as the column says, and with AutoFilterDisplay shows the
// entry's friendly name in the header.
TEST_F(ColumnGridTest, ColumnFilterListChoosesAConditionByItsName)
{
    const QStringList texts{"5", "150", "abc", "ABC", "250", "7", "Big", "x", "99"};
    for (int r = 1; r < 10; ++r)
        grid->SetCells(cText, r, texts[r - 1]);
    TGridColumnItem* item = grid->Columns().Items(cText);
    item->SetHeader(QStringLiteral("Value"));
    item->Filter().AddStrings(QStringList{"Big=>100 & <1000", "Small=<10", "abc", "Any="});
    auto shown = [&] {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            out << grid->Cells(cText, r);
        return out;
    };
    auto choose = [&](int entry) {
        grid->SetFilterColumn(cText);
        grid->FilterSelect(entry);
        EXPECT_EQ(grid->FilterColumn(), -1);
    };
    struct Case {
        const char* name;
        int entry;
        bool caseSensitive;
        bool display;
        QStringList rows;
        QString header;
    };
    for (const Case& k : {Case{"condition", 0, false, false, {"150", "250"}, "Value"},
                          Case{"other condition", 1, false, true, {"5", "7"}, "Small"},
                          Case{"bare entry, any case", 2, false, true, {"abc", "ABC"}, "abc"},
                          Case{"bare entry, case-sensitive", 2, true, false, {"abc"}, "Value"},
                          Case{"empty condition", 3, false, true, texts, "Any"}}) {
        SCOPED_TRACE(k.name);
        item->SetHeader(QStringLiteral("Value"));
        item->FilterCaseSensitive = k.caseSensitive;
        grid->AutoFilterDisplay = k.display;
        std::vector<std::pair<QString, QString>> events;
        grid->OnFilterSelect = [&](TExtStringGrid*, int col, int index, const QString& name, QString& condition) {
            EXPECT_EQ(col, cText);
            EXPECT_EQ(index, k.entry);
            events.emplace_back(name, condition);
        };
        choose(k.entry);
        EXPECT_EQ(shown(), k.rows);
        EXPECT_EQ(item->Header(), k.header);
        EXPECT_EQ(grid->Cells(cText, 0), k.header);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, item->Filter().Strings(k.entry).section(u'=', 0, 0));
        EXPECT_EQ(grid->Row(), grid->FixedRows());
        grid->OnFilterSelect = nullptr;
        grid->SetFilterActive(false);
        grid->RemoveAllFilters();
        EXPECT_EQ(grid->RowCount(), 10);
    }
    // The event may change the condition; an entry beyond the list only closes the drop-down.
    grid->OnFilterSelect = [](TExtStringGrid*, int, int, const QString&, QString& condition) { condition = "x"; };
    choose(0);
    EXPECT_EQ(shown(), QStringList{"x"});
    grid->OnFilterSelect = nullptr;
    const int rows = grid->RowCount();
    choose(4);
    EXPECT_EQ(grid->RowCount(), rows);
}

} // namespace
} // namespace gridtest

namespace {
using controls::grid::TExtColumnGrid;
// The same grid measuring every cell the full way, for comparison.
class FullMeasureGrid : public TExtColumnGrid {
public:
    using TExtColumnGrid::TExtColumnGrid;
    bool PlainColumnMeasure(int, int) override { return false; }
};

template <typename Grid>
std::vector<int> autoSizedWidths(bool multiline, int footers)
{
    QWidget window;
    auto* g = new Grid(&window);
    g->SetColCount(3);
    g->SetRowCount(12);
    g->SetFixedFooters(footers);
    g->Multilinecells = multiline;
    platform::Font big = g->Columns().Items(1)->Font();
    big.font.setPointSize(14);
    g->Columns().Items(1)->SetFont(big);
    platform::Font bold = g->Columns().Items(1)->HeaderFont();
    bold.font.setBold(true);
    g->Columns().Items(1)->SetHeaderFont(bold);
    const QStringList texts = {"Header wide text", "a", "somewhat longer", "two\r\nlines that are longer", "<B>bold html</B>",
                               "=formula", "{\\rtf1 rich}", "", "x", "last row", "footer text is long"};
    for (int r = 0; r < texts.size(); ++r)
        g->SetCells(1, r, texts[r]);
    g->SetCells(2, 3, QStringLiteral("props"));
    g->SetFontSizes(2, 3, 20);
    g->SetCells(2, 4, QStringLiteral("plain"));
    g->SetFontStyles(1, 2, controls::grid::fsBold);
    std::vector<int> widths;
    for (int c = 0; c < 3; ++c) {
        g->AutoSizeCol(c);
        widths.push_back(g->colWidths(c));
    }
    return widths;
}
} // namespace

TEST(ColumnAutoSize, SharedMetricsGiveTheWidthsOfTheFullMeasure)
{
    for (bool multiline : {false, true})
        for (int footers : {0, 2})
            EXPECT_EQ(autoSizedWidths<TExtColumnGrid>(multiline, footers), autoSizedWidths<FullMeasureGrid>(multiline, footers))
                << "multiline " << multiline << " footers " << footers;
}

// The size limits that apply to a shown column are those of the column it shows: right of a
// hidden column, the neighbouring item's limits do not apply to it.
TEST(ColumnAutoSize, TheLimitsOfTheColumnShownApplyRightOfAHiddenColumn)
{
    QWidget window;
    auto* g = new TExtColumnGrid(&window);
    g->SetColCount(5);
    g->SetRowCount(4);
    g->Columns().Items(3)->AutoMinSize = 150;
    g->Columns().Items(3)->MinSize = 120;
    g->Columns().Items(2)->AutoMaxSize = 30;
    g->Columns().Items(2)->MaxSize = 25;
    g->HideColumn(1); // display column 2 shows item 3
    g->AutoSizeCol(2);
    EXPECT_EQ(g->colWidths(2), 150);
    int width = 60;
    g->UpdateColSize(2, width); // the step after the user sized display column 2
    EXPECT_EQ(width, 120);
}

// Autosizing measures the real column of a display column (hidden columns to its left, cells
// with and without properties alike), keeps room for the header's filter button, and a row
// sized with word wrap takes the lines of its wrapped text.
TEST(ColumnAutoSize, MeasuresTheShownColumnItsFilterButtonAndWrappedLines)
{
    QWidget window;
    auto* g = new TExtColumnGrid(&window);
    g->SetColCount(5);
    g->SetRowCount(4);
    const QString wide = QStringLiteral("a text wide enough to need many pixels");
    g->SetCells(2, 1, QStringLiteral("x"));
    g->SetCells(3, 1, wide);
    g->SetCells(3, 2, QStringLiteral("y"));
    g->SetColors(3, 2, platform::clYellow); // a cell with properties: measured the full way
    g->SetCells(2, 2, wide + wide);
    g->SetColors(2, 2, platform::clYellow);
    // The real column 3, shown at display column 2 behind the hidden column 1.
    g->HideColumn(1);
    g->AutoSizeCol(2);
    const int shown = g->colWidths(2);
    g->UnHideColumn(1);
    g->AutoSizeCol(3);
    EXPECT_EQ(shown, g->colWidths(3));
    g->AutoSizeCol(2);
    EXPECT_LT(shown, g->colWidths(2)); // the wider text of real column 2 was not measured

    // The filter button: 12 pixels more in a column with a filter, on the filter row only.
    g->SetCells(4, 0, QStringLiteral("Header"));
    g->AutoSizeCol(4);
    const int plainWidth = g->colWidths(4);
    g->Columns().Items(4)->Filter().Add(QStringLiteral("Big=>100"));
    g->AutoSizeCol(4);
    EXPECT_EQ(g->colWidths(4), plainWidth); // no automatic filter drop-down
    g->SetFilterDropDownAuto(true);
    g->AutoSizeCol(4);
    EXPECT_EQ(g->colWidths(4), plainWidth + 12);
    g->ColumnSize.Rows = controls::grid::arNormal; // the filter row is not measured
    g->AutoSizeCol(4);
    EXPECT_LT(g->colWidths(4), plainWidth);

    // Word wrap: a long text in a narrow column takes several lines.
    g->setColWidths(1, 60);
    g->SetCells(1, 3, QStringLiteral("alpha beta gamma delta epsilon"));
    const int line = g->GetCellTextSize(1, 3).height();
    g->SetWordWrap(false);
    g->AutoSizeRow(3);
    const int oneLine = g->rowHeights(3);
    g->SetWordWrap(true);
    g->AutoSizeRow(3);
    EXPECT_GE(g->rowHeights(3), oneLine + 2 * line);
}
