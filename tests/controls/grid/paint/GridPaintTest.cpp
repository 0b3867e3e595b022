#include "controls/grid/paint/GridPaint.h"

#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/core/GridFixture.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;
using namespace platform;

namespace {

class PaintGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(420, 260);
        grid = new TExtStringGridPaint(&window);
        grid->setGeometry(0, 0, 400, 240);
        grid->SetColCount(5);
        grid->SetRowCount(6);
    }

    TCellFormat props(int col, int row, TGridDrawState state = TGridDrawState(), bool select = true)
    {
        TCellFormat f;
        grid->GetVisualProperties(col, row, state, false, select, true, f);
        lastState = state;
        return f;
    }

    QImage grab()
    {
        window.show();
        return grid->viewport()->grab().toImage();
    }

    // The focused grid shown and painted once: its focus rectangle calls, and the one expected
    // inside a cell's lines (one pixel smaller at the right and bottom).
    QStringList paintedFocusRects()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        EXPECT_TRUE(grid->hasFocus());
        CanvasCallLog log;
        grid->viewport()->grab();
        QStringList calls;
        for (const QString& c : log.calls())
            if (c.startsWith("drawFocusRect"))
                calls << c;
        return calls;
    }
    static QString focusRectIn(const Rect& r)
    {
        return QStringLiteral("drawFocusRect %1,%2,%3,%4").arg(r.left + 1).arg(r.top + 1).arg(r.right - 2).arg(r.bottom - 2);
    }

    QWidget window;
    TExtStringGridPaint* grid = nullptr;
    TGridDrawState lastState;
};

TEST_F(PaintGridTest, VisualPropertiesBandsOwnColourAndFixedCells)
{
    grid->Bands.SetActive(true);
    grid->Bands.SetPrimaryColor(clYellow);
    grid->Bands.SetSecondaryColor(clAqua);
    grid->SetSelection(TGridRect{4, 5, 4, 5});
    EXPECT_EQ(props(1, 1).brush.color, clYellow);
    EXPECT_EQ(props(1, 2).brush.color, clAqua);
    EXPECT_EQ(props(1, 3).brush.color, clYellow);
    // A cell with its own colour keeps it in a banded grid.
    grid->SetColors(2, 2, clRed);
    EXPECT_EQ(props(2, 2).brush.color, clRed);

    // A fixed cell without own colour takes the look's gradient (glXP by default).
    const TCellFormat fixed = props(1, 0);
    EXPECT_TRUE(lastState.testFlag(gdFixed));
    EXPECT_EQ(fixed.brush.color, grid->VekkoGradientFrom());
    EXPECT_EQ(fixed.colorTo, grid->VekkoGradientTo());
    // A fixed cell with its own colour keeps it and its own gradient end.
    grid->SetColors(0, 3, clLime);
    EXPECT_EQ(props(0, 3).brush.color, clLime);
    grid->SetLook(glClassic);
    EXPECT_EQ(props(1, 0).brush.color, grid->fixedColor());
    EXPECT_EQ(props(1, 0).colorTo, clNone);
}

TEST_F(PaintGridTest, VisualPropertiesSelectionMixerAndDisabledFont)
{
    grid->SetSelectionColor(clBlack);
    grid->SetSelectionColorMixer(true);
    grid->SetSelectionColorMixerFactor(50);
    grid->SetColors(2, 2, clWhite);
    grid->SetSelection(TGridRect{1, 1, 3, 3});
    // A white cell under a black selection, mixed half and half.
    EXPECT_EQ(props(2, 2).brush.color, Color(0x808080));
    EXPECT_TRUE(lastState.testFlag(gdSelected));
    // A cell of the grid's own colour takes the selection colour unmixed.
    EXPECT_EQ(props(1, 1).brush.color, clBlack);
    // Outside the selection nothing changes; without Select no selection colour either.
    EXPECT_EQ(props(4, 4).brush.color, grid->color());
    EXPECT_EQ(props(2, 2, TGridDrawState(), false).brush.color, clWhite);
    // A selected cell never has a gradient.
    grid->SetGradients(2, 2, GradientHorizontal);
    EXPECT_EQ(props(2, 2, gdSelected).gradient, GradientVertical);

    EXPECT_NE(props(4, 4).font.color, grid->DisabledFontColor);
    grid->setEnabled(false);
    EXPECT_EQ(props(4, 4).font.color, grid->DisabledFontColor);
    grid->UseDisabledFont = false;
    EXPECT_NE(props(4, 4).font.color, grid->DisabledFontColor);
}

// Paper shows no selection of any kind: the picked cells of a disjunct cell selection and the
// lightened selected rows of a disjunct row selection print in their own colours.
TEST_F(PaintGridTest, PrintedCellsShowNoDisjunctSelection)
{
    auto printed = [&](int col, int row) {
        TGridDrawState state;
        TCellFormat f;
        grid->GetVisualProperties(col, row, state, true, false, true, f);
        return std::pair{f.brush.color, state.testFlag(gdSelected)};
    };
    grid->SetSelectionColor(clBlack);
    grid->MouseActions.SetDisjunctCellSelect(true);
    grid->SetSelectedCells(2, 2, true);
    EXPECT_EQ(props(2, 2, TGridDrawState(), false).brush.color, clBlack) << "the screen shows the picked cell";
    EXPECT_EQ(printed(2, 2), std::pair(grid->color(), false));
    grid->MouseActions.SetDisjunctCellSelect(false);

    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->SetSelectionColorTo(clNone);
    grid->SetRow(5);
    grid->SetRowSelect(2, true);
    ASSERT_TRUE(grid->IsSelected(1, 2));
    EXPECT_NE(props(1, 2, TGridDrawState(), false).brush.color, grid->color()) << "the screen lightens it";
    EXPECT_EQ(printed(1, 2), std::pair(grid->color(), false));
}

// The focus frame stays around the current cell whatever moves: the form, the grid inside it,
// a panel around the grid, or a size that shifts the cell; a hidden frame stays where it was.
TEST_F(PaintGridTest, TheFocusFrameFollowsItsCellWhenAnyWidgetAroundItMoves)
{
    QWidget panel(&window);
    panel.setGeometry(5, 5, 410, 250);
    grid->setParent(&panel);
    grid->setGeometry(0, 0, 400, 240);
    window.show();
    grid->SetCol(2);
    grid->SetRow(3);
    auto frameAround = [this]() {
        const Rect r = grid->CellRect(grid->col(), grid->row());
        return QRect(grid->viewport()->mapToGlobal(QPoint(r.left, r.top)) - QPoint(4, 4),
                     QSize(r.width() + 9, r.height() + 9));
    };
    grid->ShowFocusWindow(grid->CellRect(2, 3));
    TGridFocusWindow* frame = grid->FocusWindow();
    ASSERT_TRUE(frame && frame->isVisible());
    EXPECT_EQ(frame->geometry(), frameAround());

    grid->move(grid->pos() + QPoint(12, 7));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), frameAround()) << "the grid moved in its form";
    panel.move(panel.pos() + QPoint(3, 9));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), frameAround()) << "a panel around the grid moved";
    window.move(window.pos() + QPoint(20, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), frameAround()) << "the form moved";
    grid->setColWidths(0, grid->colWidths(0) + 15);
    grid->resize(grid->width() - 1, grid->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), frameAround()) << "a size that shifts the cell";

    grid->HideFocusWindow();
    const QRect hidden = frame->geometry();
    grid->move(grid->pos() + QPoint(4, 4));
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), hidden);
}

TEST_F(PaintGridTest, AlignmentWithAutoNumAlign)
{
    grid->AutoNumAlign = true;
    const struct {
        const char* text;
        Alignment expected;
    } cases[] = {{"12", Alignment::taRightJustify},  {"1.5", Alignment::taRightJustify},
                 {"1E3", Alignment::taRightJustify}, {" 7 ", Alignment::taRightJustify},
                 {"word", Alignment::taLeftJustify}, {"", Alignment::taLeftJustify}};
    for (const auto& c : cases) {
        grid->SetCells(1, 1, QString::fromUtf8(c.text));
        Alignment h = Alignment::taLeftJustify;
        TVAlignment v = vtaTop;
        grid->ResolveCellAlignment(1, 1, h, v);
        EXPECT_EQ(h, c.expected) << c.text;
    }
    // Own alignment of a cell counts, except for a formula.
    grid->SetCells(2, 1, "abc");
    grid->SetAlignments(2, 1, Alignment::taCenter);
    Alignment h = Alignment::taLeftJustify;
    TVAlignment v = vtaTop;
    grid->ResolveCellAlignment(2, 1, h, v);
    EXPECT_EQ(h, Alignment::taCenter);
    grid->SetCells(2, 1, "=abc");
    grid->ResolveCellAlignment(2, 1, h, v);
    EXPECT_EQ(h, Alignment::taLeftJustify);
    // Without AutoNumAlign a number keeps the default alignment.
    grid->AutoNumAlign = false;
    grid->SetCells(1, 1, "12");
    grid->ResolveCellAlignment(1, 1, h, v);
    EXPECT_EQ(h, Alignment::taLeftJustify);
}

TEST_F(PaintGridTest, SelectedUnfocusedCellInTheHighlightColour)
{
    grid->SetSelectionColor(clNone);
    grid->SetSelection(TGridRect{2, 2, 3, 2}); // current cell (3, 2), cell (2, 2) selected
    const QImage img = grab();
    const Rect r = grid->CellRect(2, 2);
    EXPECT_EQ(fromQColor(img.pixelColor(r.left + 5, r.top + 5)), colorToRgb(clHighlight));
    const Rect plain = grid->CellRect(1, 4);
    EXPECT_EQ(fromQColor(img.pixelColor(plain.left + 5, plain.top + 5)), colorToRgb(clWindow));
}

TEST_F(PaintGridTest, FocusRectangleOnAMergedBaseCell)
{
    grid->MergeCells(1, 1, 2, 2);
    grid->SetSelection(TGridRect{1, 1, 1, 1});
    EXPECT_EQ(paintedFocusRects(), QStringList{focusRectIn(grid->CellRect(1, 1))});
}

// Right of a hidden column the focus rectangle stands on the current cell and the selection
// rectangle on the merged block selected, whatever merges the neighbouring store columns hold.
TEST_F(PaintGridTest, FocusAndSelectionRectanglesBesideAHiddenColumn)
{
    grid->SetColCount(7);
    grid->HideColumn(1);
    // Real columns 2..3 show as display columns 1..2, real 4..5 as 3..4.
    grid->MergeCells(2, 1, 2, 1);
    grid->MergeCells(4, 1, 2, 1);
    grid->SetSelection(TGridRect{3, 1, 3, 1});
    EXPECT_EQ(paintedFocusRects(), QStringList{focusRectIn(grid->CellRect(3, 1))});

    grid->SetSelectionRectangle(true);
    grid->SelectionRectangleColor = rgb(255, 0, 255);
    grid->SetSelection(TGridRect{3, 1, 4, 1});
    const QImage img = grab();
    auto marked = [&](const Rect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += img.pixel(x, y) == qRgb(255, 0, 255);
        return n;
    };
    const Rect selected = grid->CellRect(3, 1), other = grid->CellRect(1, 1);
    EXPECT_GT(marked(Rect{selected.left, selected.top + 3, selected.left + 3, selected.bottom - 3}), 0) << "left edge";
    EXPECT_GT(marked(Rect{selected.right - 3, selected.top + 3, selected.right, selected.bottom - 3}), 0)
        << "right edge";
    EXPECT_EQ(marked(Rect{other.left + 3, other.top + 3, other.right - 3, other.bottom - 3}), 0);
}

TEST_F(PaintGridTest, ClassicHeaderEdgesAndXPHeaderLines)
{
    // glXP with goFixedHorzLine: a line in half of FixedColor along the bottom, white on top.
    const QImage img = grab();
    const Rect h = grid->CellRect(2, 0);
    const Color half = rgb(redOf(colorToRgb(clBtnFace)) / 2, greenOf(colorToRgb(clBtnFace)) / 2,
                           blueOf(colorToRgb(clBtnFace)) / 2);
    EXPECT_EQ(fromQColor(img.pixelColor(h.left + 10, h.bottom - 2)), half);
    EXPECT_EQ(fromQColor(img.pixelColor(h.left + 10, h.top + 1)), clWhite);
}

// The dark pixels of a rectangle of the grab: where text was drawn.
int InkIn(const QImage& img, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += qGray(img.pixel(x, y)) < 110 ? 1 : 0;
    return n;
}

// Wrapped text in a cell one line high: a header a few pixels too narrow for "On CMD" shows both
// words on its one line (a little smaller) instead of "On" alone; a cell two lines high still
// wraps.
TEST_F(PaintGridTest, WrappedTextInACellOneLineHighKeepsItsWords)
{
    grid->SetWordWrap(true);
    grid->SetCells(2, 0, QStringLiteral("On CMD"));
    const QFontMetrics metrics(grid->font());
    const int wide = metrics.horizontalAdvance(QStringLiteral("On CMD"));
    const int onWidth = metrics.horizontalAdvance(QStringLiteral("On "));
    grid->setColWidths(2, wide + 2 * grid->XYOffset.x() + 1 - 3);
    ASSERT_LT(grid->rowHeights(0), 2 * metrics.height());
    QImage img = grab();
    Rect h = grid->CellRect(2, 0);
    EXPECT_GT(InkIn(img, h.left + 3 + onWidth, h.top + 1, h.right - 1, h.bottom - 1), 10)
        << "only the first word of the header was drawn";

    grid->setRowHeights(0, 3 * metrics.height());
    img = grab();
    h = grid->CellRect(2, 0);
    const int firstLine = h.top + grid->XYOffset.y() + metrics.height();
    EXPECT_GT(InkIn(img, h.left + 1, firstLine, h.right - 1, firstLine + metrics.height()), 10)
        << "a cell with room for two lines no longer wraps";
}

TEST_F(PaintGridTest, SaveCellCheckTextsAndHtml)
{
    grid->AddCheckBox(1, 1, true, false);
    QString text;
    grid->SaveCell(1, 1, text);
    EXPECT_EQ(text, "Y");
    grid->SetCells(2, 1, "<B>bold</B><BR>x");
    grid->SaveWithHTML = false;
    grid->SaveCell(2, 1, text);
    EXPECT_EQ(text, "bold\r\nx");
    grid->LoadCell(3, 1, "loaded");
    EXPECT_EQ(grid->Cells(3, 1), "loaded");
}

TEST_F(PaintGridTest, AutoDeleteRowClearsTheOnlyDataRow)
{
    grid->SetRowCount(2);
    grid->SetCells(1, 1, "x");
    int deleted = -1;
    grid->OnAutoDeleteRow = [&](TExtStringGrid*, int row) { deleted = row; };
    grid->AutoDeleteRow(1);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(1, 1), "");
    EXPECT_EQ(deleted, 1);
    grid->SetRowCount(4);
    grid->SetCells(1, 2, "keep");
    grid->AutoDeleteRow(1);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(1, 1), "keep");
}

TEST_F(PaintGridTest, GraphicInfoTable)
{
    grid->AddCheckBox(1, 1, false, false);
    TCellGraphicInfo info = grid->GetCellGraphicInfo(1, 1);
    EXPECT_EQ(info.Width, 15);
    EXPECT_TRUE(info.ShowText);
    grid->AddCheckBox(2, 1, false, true);
    info = grid->GetCellGraphicInfo(2, 1);
    EXPECT_EQ(info.Width, 15);
    EXPECT_FALSE(info.ShowText);
    grid->AddRating(3, 1, 5, clYellow, clGray);
    info = grid->GetCellGraphicInfo(3, 1);
    EXPECT_EQ(info.Width, 90);
    EXPECT_EQ(info.Height, 16);
    EXPECT_FALSE(info.ShowText);
    EXPECT_EQ(grid->GetCellGraphicInfo(4, 4).Graphic, nullptr);
}

TEST_F(PaintGridTest, StyledProgressShowsItsPercentageAndNoneForAnEmptyRange)
{
    grid->AddExtProgress(1, 1, 0, 200);
    grid->SetInts(1, 1, 50);
    grid->AddExtProgress(2, 1, 10, 10); // an empty range
    grid->SetInts(2, 1, 30);
    window.show();
    CanvasCallLog log;
    grid->viewport()->grab();
    QStringList texts;
    for (const QString& c : log.calls())
        if (c.startsWith("textOut") && c.endsWith("%\""))
            texts << c.section('"', 1, 1);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"0%", "25%"}));
}

// The pictures of values (progress bars, ratings, range indicators, images picked by the value)
// show 0 for a text that holds no number; the grid paints on.
TEST_F(PaintGridTest, PicturesOfValuesOverTextsThatAreNoNumbers)
{
    TImageList images(16, 16);
    images.Add(Bitmap(16, 16, clRed));
    grid->SetGridImages(&images);
    grid->AddProgress(1, 1, clRed, clWhite);
    grid->AddRating(2, 1, 5, clRed, clWhite);
    grid->AddRangeIndicator(3, 1, 10, clRed, clGreen, true);
    grid->AddExtProgress(4, 1, 0, 200);
    grid->AddDataImage(1, 2, 0, haLeft, vaTop);
    window.show();
    for (const QString& t : {QStringLiteral("abc"), QStringLiteral("1.2.3")}) {
        for (int c = 1; c <= 4; ++c)
            grid->SetCells(c, 1, t);
        grid->SetCells(1, 2, t);
        EXPECT_NO_THROW(grid->viewport()->grab()) << t.toStdString();
    }
    grid->SetGridImages(nullptr);
}

TEST_F(PaintGridTest, CellTextSize)
{
    grid->SetCells(1, 1, "");
    const QSize empty = grid->GetCellTextSize(1, 1);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_GT(empty.height(), 0);
    grid->SetCells(1, 1, "wide text");
    EXPECT_GT(grid->GetCellTextSize(1, 1).width(), 20);
    grid->Multilinecells = true;
    grid->SetCells(1, 2, "a\rb\rc");
    EXPECT_EQ(grid->GetCellTextSize(1, 2).height(), 3 * empty.height());
    EXPECT_EQ(grid->MaxLinesInRow(2), 3);
    grid->Multilinecells = false;
    EXPECT_EQ(grid->MaxLinesInRow(2), 1);
}

} // namespace

namespace {

// A node row shows the number of its rows after its text in column 1, in the grouping's count
// format when one is set.
TEST_F(PaintGridTest, NodeRowsShowTheirGroupCount)
{
    grid->SetRowCount(8);
    grid->SetCells(1, 1, "Group");
    grid->SetCells(2, 1, "x");
    grid->SetCells(1, 2, "row");
    grid->SetCells(1, 5, "Other");
    grid->AddNode(1, 4); // rows 2..4
    grid->AddNode(5, 0); // up to the end: rows 6..7
    EXPECT_EQ(grid->GetCellEx(1, 1), QStringLiteral("Group"));
    grid->Grouping.ShowGroupCount = true;
    struct Case {
        QString format;
        int col, row;
        QString shown;
    };
    for (const Case& k : {Case{"", 1, 1, "Group (3)"}, Case{"", 1, 5, "Other (2)"}, Case{" - %d rows", 1, 1, "Group - 3 rows"},
                          Case{"", 2, 1, "x"}, Case{"", 1, 2, "row"}}) {
        grid->Grouping.GroupCountFormat = k.format;
        EXPECT_EQ(grid->GetCellEx(k.col, k.row), k.shown) << k.format.toStdString() << " " << k.row;
    }
    // A contracted node counts the rows it hides.
    grid->Grouping.GroupCountFormat.clear();
    grid->ContractNode(1);
    EXPECT_EQ(grid->GetCellEx(1, 1), QStringLiteral("Group (3)"));
    // The rows it hides are read by real row as they are: the node row shown where the first of
    // them stood lends them no count (a search through the hidden rows finds none there).
    EXPECT_EQ(grid->AllCells(1, 2), QStringLiteral("row"));
    EXPECT_EQ(grid->AllCells(1, 5), QStringLiteral("Other (2)"));
    EXPECT_EQ(grid->FindFirst(QStringLiteral("(2)"), TFindParams{fnIncludeHiddenRows}), QPoint(1, 5));
    EXPECT_EQ(grid->FindNext(), QPoint(-1, -1));
}

// The count follows the group's value into the first shown column when column 1 is hidden, and
// stays out of the fixed right columns.
TEST_F(PaintGridTest, TheGroupCountStandsInTheFirstShownColumn)
{
    const struct {
        const char* name;
        std::vector<int> hidden;
        int fixedRight;
        int countCol;
    } cases[] = {
        {"nothing hidden", {}, 0, 1},
        {"column 1 hidden", {1}, 0, 2},
        {"columns 1 and 2 hidden", {1, 2}, 0, 3},
        {"column 1 hidden, column 5 fixed right", {1}, 1, 2},
        {"columns 1 .. 3 hidden, column 5 fixed right", {1, 2, 3}, 1, 1},
    };
    for (const auto& k : cases) {
        delete grid;
        SetUp();
        grid->SetColCount(6);
        grid->SetRowCount(6);
        for (int r = 1; r < 6; ++r) {
            grid->SetCells(4, r, r < 3 ? "A" : "B");
            for (int c : {1, 2, 3, 5})
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        }
        grid->SetFixedRightCols(k.fixedRight);
        grid->Grouping.ShowGroupCount = true;
        for (int c : k.hidden)
            grid->HideColumn(c);
        grid->Group(4);
        ASSERT_TRUE(grid->IsNode(1)) << k.name;
        for (int c = 1; c < grid->TotalColCount(); ++c) {
            const QString shown = grid->GetCellEx(c, 1);
            EXPECT_EQ(shown.endsWith(QStringLiteral(" (2)")), c == k.countCol) << k.name << " column " << c;
        }
        EXPECT_EQ(grid->GetCellEx(k.countCol, 1), QStringLiteral("A (2)")) << k.name;
    }
}

// A merged group header shows the group's value with its count across the row, also when the
// column the value stands in is hidden before or after the grouping.
TEST_F(PaintGridTest, AMergedGroupHeaderShowsItsCountWhicheverColumnIsHidden)
{
    for (const int hideWhen : {0, 1, 2}) { // nothing hidden, column 1 hidden before, after
        SCOPED_TRACE(hideWhen);
        delete grid;
        SetUp();
        grid->SetColCount(6);
        grid->SetRowCount(6);
        for (int r = 1; r < 6; ++r) {
            grid->SetCells(4, r, r < 3 ? "A" : "B");
            for (int c : {1, 2, 3, 5})
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        }
        grid->Grouping.ShowGroupCount = true;
        grid->Grouping.MergeHeader = true;
        if (hideWhen == 1)
            grid->HideColumn(1);
        grid->Group(4);
        if (hideWhen == 2)
            grid->HideColumn(1);
        ASSERT_TRUE(grid->IsNode(1));
        for (int c = 1; c < grid->ColCount(); ++c)
            EXPECT_EQ(grid->Cells(grid->RealColIndex(c), 1), QStringLiteral("A (2)")) << "shown column " << c;
    }
}

TEST_F(PaintGridTest, TextSizeAndLineCountWithAHiddenColumn)
{
    grid->Multilinecells = true;
    grid->SetCells(2, 1, "Wg");
    grid->SetCells(3, 1, "Wg");
    grid->SetFontSizes(3, 1, 30);
    grid->HideColumn(1);
    // The font of the real column 3 is measured, not that of the column now shown at index 3.
    EXPECT_GT(grid->GetCellTextSize(3, 1).height(), grid->GetCellTextSize(2, 1).height() + 10);

    // The last visible column counts as much as the others.
    grid->SetCells(4, 2, "a\rb\rc\rd");
    EXPECT_EQ(grid->MaxLinesInRow(2), 4);
    grid->SetCells(2, 2, "a\rb");
    EXPECT_EQ(grid->MaxLinesInRow(2), 4);
    grid->SetCells(4, 2, "");
    EXPECT_EQ(grid->MaxLinesInRow(2), 2);
    // A hidden column's text is no visible line.
    grid->SetCells(1, 2, "1\r2\r3\r4\r5");
    EXPECT_EQ(grid->MaxLinesInRow(2), 2);
}

TEST_F(PaintGridTest, AMergedBlockBesideAHiddenColumnCoversItsShownCells)
{
    grid->HideColumn(1);
    // Real columns 2..4 show as display columns 1..3.
    grid->MergeCells(2, 1, 3, 2);
    grid->CellProperties(2, 1)->SetBrushColor(clRed);
    grid->SetSelection(TGridRect{4, 5, 4, 5});
    const QImage img = grab();
    Rect all = grid->cellRect(1, 1);
    const Rect corner = grid->cellRect(3, 2);
    all.right = corner.right;
    all.bottom = corner.bottom;
    for (const QPoint& member : {QPoint(1, 1), QPoint(3, 2), QPoint(2, 1)})
        EXPECT_EQ(grid->CellRect(member.x(), member.y()), all) << member.x() << "," << member.y();
    EXPECT_EQ(grid->CellSize(2, 2), QPoint(all.width(), all.height()));
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r) {
            const Rect cell = grid->cellRect(c, r);
            EXPECT_EQ(fromQColor(img.pixelColor(cell.left + 3, cell.bottom - 3)), clRed) << c << "," << r;
        }
}

TEST_F(PaintGridTest, ACellBesideAHiddenColumnRepaintsWhereItShows)
{
    grid->HideColumn(1);
    grab();
    QApplication::processEvents();
    QRegion painted;
    ViewportPaints filter(painted);
    grid->viewport()->installEventFilter(&filter);
    // Real column 3 shows as display column 2.
    const QRect shown = grid->CellRect(2, 3).toQRect();
    grid->CellProperties(3, 3)->SetBrushColor(clRed);
    QApplication::processEvents();
    EXPECT_TRUE(painted.contains(shown));
    painted = QRegion();
    grid->SetCells(3, 4, "new");
    QApplication::processEvents();
    EXPECT_TRUE(painted.contains(grid->CellRect(2, 4).toQRect()));
    grid->viewport()->removeEventFilter(&filter);
}

} // namespace

namespace {

// Rich-text cells: the document is painted with its formatting, inside the cell.
const QString kRichHead = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 ");

bool RedPixel(QRgb p) { return qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100; }
bool BluePixel(QRgb p) { return qBlue(p) > 180 && qRed(p) < 100 && qGreen(p) < 100; }

template <class Test>
int CountIn(const QImage& img, const Rect& r, Test test)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += test(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// The columns with ink (dark pixels) in a rectangle of the grab: left and right.
std::pair<int, int> InkColumns(const QImage& img, const Rect& r)
{
    int left = r.right, right = r.left - 1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (qGray(img.pixel(x, y)) < 110) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(PaintGridTest, RichCellShowsItsColoursAndBoldInsideTheCell)
{
    grid->SetWordWrap(false);
    for (int c = 1; c <= 3; ++c)
        grid->setColWidths(c, 110);
    grid->setRowHeights(1, 40);
    grid->SetCells(1, 1, kRichHead + QStringLiteral("{\\cf1 RED} and black\\par}"));
    grid->SetCells(2, 1, kRichHead + QStringLiteral("{\\b MMMMM}\\par}"));
    grid->SetCells(3, 1, kRichHead + QStringLiteral("MMMMM\\par}"));
    // Far too long for its cell: cut at the cell's edge, the next cell stays clean.
    grid->SetCells(1, 2, kRichHead + QStringLiteral("{\\cf1 ") + QString(60, u'W') + QStringLiteral("}\\par}"));
    grid->SetSelection(TGridRect{4, 5, 4, 5});
    const QImage img = grab();

    const Rect red = grid->CellRect(1, 1);
    EXPECT_GT(CountIn(img, red, RedPixel), 10) << "the red run is drawn red";
    const auto [leftInk, rightInk] = InkColumns(img, red.inflated(-1, -1));
    EXPECT_LT(leftInk, rightInk) << "the run without a colour is drawn dark";
    EXPECT_GE(leftInk, red.left + grid->XYOffset.x()) << "inside the text margin";

    const auto bold = InkColumns(img, grid->CellRect(2, 1).inflated(-1, -1));
    const auto regular = InkColumns(img, grid->CellRect(3, 1).inflated(-1, -1));
    EXPECT_GT(bold.second - bold.first, regular.second - regular.first + 3) << "bold is wider";

    EXPECT_GT(CountIn(img, grid->CellRect(1, 2), RedPixel), 10);
    EXPECT_EQ(CountIn(img, grid->CellRect(2, 2), RedPixel), 0) << "clipped to its cell";
}

TEST_F(PaintGridTest, SelectedRichCellTakesTheSelectionTextColourUnlessKept)
{
    grid->setColWidths(1, 110);
    grid->SetCells(1, 1, kRichHead + QStringLiteral("{\\cf1 REDREDRED}\\par}"));
    grid->SetSelectionColor(clWhite);
    grid->SetSelectionTextColor(clBlue);
    grid->SetSelection(TGridRect{1, 1, 2, 2});
    const Rect cell = grid->CellRect(1, 1);
    QImage img = grab();
    EXPECT_EQ(CountIn(img, cell, RedPixel), 0);
    EXPECT_GT(CountIn(img, cell, BluePixel), 10);

    grid->SelectionRTFKeep = true;
    img = grab();
    EXPECT_GT(CountIn(img, cell, RedPixel), 10);
    EXPECT_EQ(CountIn(img, cell, BluePixel), 0);

    // Outside the selection the cell has its own colours whatever the setting.
    grid->SelectionRTFKeep = false;
    grid->SetSelection(TGridRect{3, 3, 3, 3});
    img = grab();
    EXPECT_GT(CountIn(img, cell, RedPixel), 10);
}

TEST_F(PaintGridTest, OnlyRichCellsGoThroughTheRichEditControl)
{
    grid->SetCells(1, 1, QStringLiteral("plain"));
    grid->SetCells(2, 1, QStringLiteral("<B>html</B>"));
    grid->SetCells(3, 1, kRichHead + QStringLiteral("rich\\par}"));
    grid->SetCells(1, 2, QStringLiteral("{ not rich }"));
    window.show();
    CanvasCallLog log;
    grid->viewport()->grab();
    EXPECT_EQ(log.calls().filter(QStringLiteral("drawTextDocument")).size(), 1);
    EXPECT_FALSE(log.calls().filter(QStringLiteral("drawText \"plain\"")).isEmpty());
    EXPECT_TRUE(log.calls().filter(QStringLiteral("rtf1")).isEmpty()) << "the RTF source is never shown";
}

TEST_F(PaintGridTest, RichCellSizeIsTheSizeOfItsDocument)
{
    grid->SetWordWrap(false);
    grid->SetCells(1, 1, kRichHead + QStringLiteral("{\\fs16 small}\\par}"));
    grid->SetCells(1, 2, kRichHead + QStringLiteral("{\\fs48 small}\\par}"));
    grid->SetCells(1, 3, kRichHead + QStringLiteral("one\\par two\\par three\\par}"));
    grid->SetCells(1, 4, QStringLiteral("small"));
    const QSize small = grid->GetCellTextSize(1, 1);
    const QSize big = grid->GetCellTextSize(1, 2);
    EXPECT_GT(small.width(), 10);
    EXPECT_LT(small.width(), grid->GetCellTextSize(1, 4).width() * 2) << "the text, not the RTF source";
    EXPECT_GT(big.width(), small.width() * 2);
    EXPECT_GT(big.height(), small.height() * 2);
    EXPECT_GT(grid->GetCellTextSize(1, 3).height(), small.height() * 2) << "three paragraphs";

    // With word wrap a long paragraph grows down at the column's width.
    grid->SetCells(1, 5, kRichHead + QStringLiteral("many words in one long paragraph that wraps\\par}"));
    const QSize free = grid->GetCellTextSize(1, 5);
    grid->SetWordWrap(true);
    grid->setColWidths(1, 60);
    const QSize wrapped = grid->GetCellTextSize(1, 5);
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_GT(wrapped.height(), free.height());
}

TEST_F(PaintGridTest, SavedRichCellsArePlainTextOrRtfOnOneLine)
{
    grid->SetCells(1, 1, kRichHead + QStringLiteral("{\\b one}\\par\r\ntwo\\par}"));
    QString text;
    grid->SaveCell(1, 1, text);
    EXPECT_EQ(text, QStringLiteral("one\r\ntwo"));
    grid->SaveWithRTF = true;
    grid->SaveCell(1, 1, text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("\\par two")));
}

} // namespace

namespace {

bool TreeLinePixel(QRgb p) { return fromQColor(QColor::fromRgb(p)) == colorToRgb(clGray); }

// The tree lines of an outline join the node's rows: in every child row a connector runs down
// from the top at the node button's line, on to the next row except on the last child.
TEST_F(PaintGridTest, NodeTreeLinesJoinTheChildRows)
{
    grid->SetFixedCols(0);
    grid->AddNode(1, 4); // node row 1, children 2 .. 4
    const QImage img = grab();
    const int x = grid->GetNodeIndent(2) + grid->CellNode.NodeIndent() / 2 - grid->CellNode.NodeIndent() + 2;
    for (int row : {2, 3, 4}) {
        SCOPED_TRACE(row);
        const Rect r = grid->CellRect(0, row);
        EXPECT_TRUE(TreeLinePixel(img.pixel(x, r.top + 2)));
        EXPECT_EQ(TreeLinePixel(img.pixel(x, r.bottom - 3)), row < 4);
    }
    // Rows outside the node have no connector.
    const Rect plain = grid->CellRect(0, 5);
    EXPECT_EQ(CountIn(img, Rect{plain.left, plain.top, plain.right, plain.bottom}, TreeLinePixel), 0);
}

// A header shows the filter button wherever its column offers a filter list, also one that only
// the application's OnGetColumnFilter fills.
TEST_F(PaintGridTest, FilterButtonForAListFromTheApplication)
{
    grid->OnGetColumnFilter = [](TExtStringGrid*, int col, TStringList& list) {
        if (col == 2)
            list.Add(QStringLiteral("Big"));
    };
    const QImage img = grab();
    auto dark = [](QRgb p) { return qGray(p) < 40; };
    const Rect withList = grid->CellRect(2, 0);
    const Rect without = grid->CellRect(3, 0);
    EXPECT_GT(CountIn(img, Rect{withList.right - 16, withList.top, withList.right, withList.bottom}, dark), 10);
    EXPECT_EQ(CountIn(img, Rect{without.right - 16, without.top, without.right, without.bottom}, dark), 0);
}

// With FilterDropDownAuto every data column's header shows the filter button, and a repaint
// learns that without building the column's list of values: only opening the list builds it.
TEST_F(PaintGridTest, FilterButtonsOfTheAutomaticListBuildNoListWhilePainting)
{
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 5; ++c)
            grid->SetCells(c, r, QStringLiteral("v%1").arg(r % 2));
    grid->SetFilterDropDownAuto(true);
    grid->FilterList().Clear();
    const QImage img = grab();
    EXPECT_EQ(grid->FilterList().Count(), 0) << "a repaint built a filter list";
    auto dark = [](QRgb p) { return qGray(p) < 40; };
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const Rect header = grid->CellRect(c, 0);
        const int button = CountIn(img, Rect{header.right - 16, header.top, header.right, header.bottom}, dark);
        if (c == 0)
            EXPECT_EQ(button, 0) << "the fixed column offers no list";
        else
            EXPECT_GT(button, 10);
    }
    ASSERT_TRUE(grid->GetColumnFilter(2));
    EXPECT_EQ(grid->FilterList().ToStringList(),
              QStringList({QStringLiteral("(All)"), QStringLiteral("v0"), QStringLiteral("v1")}));
}

} // namespace

namespace {
// Pixels of one colour inside a cell of a grabbed grid.
int countIn(const QImage& image, const Rect& r, QRgb colour)
{
    return CountIn(image, r, [colour](QRgb p) { return p == colour; });
}
// A glyph of one colour whose bottom-left pixel, white, is the transparent one.
Bitmap filterGlyph(Color c)
{
    Bitmap b(10, 10, c);
    b.setPixel(0, 9, clWhite);
    return b;
}
} // namespace

// A comment's marker takes the comment's own colour, black (colour value 0) included; a plain
// comment takes the look's comment colour.
TEST_F(PaintGridTest, CommentMarkersTakeTheirOwnColourEvenBlack)
{
    grid->AddColorComment(2, 2, QStringLiteral("note"), clBlack);
    grid->AddComment(3, 2, QStringLiteral("note"));
    const QImage img = grab();
    auto corner = [](const Rect& r) { return Rect{r.right - 12, r.top, r.right, r.top + 10}; };
    EXPECT_GT(countIn(img, corner(grid->CellRect(2, 2)), qRgb(0, 0, 0)), 5);
    EXPECT_EQ(countIn(img, corner(grid->CellRect(2, 2)), qRgb(255, 0, 0)), 0);
    EXPECT_GT(countIn(img, corner(grid->CellRect(3, 2)), qRgb(255, 0, 0)), 5);
}

TEST_F(PaintGridTest, SortHeadersShowTheGlyphPicturesTheyAreGiven)
{
    const QRgb up = qRgb(0, 0, 255), down = qRgb(255, 0, 0), indexUp = qRgb(0, 160, 0), indexDown = qRgb(255, 0, 255);
    grid->SortSettings.UpGlyph = Bitmap(8, 8, rgb(0, 0, 255));
    grid->SortSettings.DownGlyph = Bitmap(8, 8, rgb(255, 0, 0));
    grid->SortSettings.IndexUpGlyph = Bitmap(8, 8, rgb(0, 160, 0));
    grid->SortSettings.IndexDownGlyph = Bitmap(8, 8, rgb(255, 0, 255));
    grid->SortSettings.Show = true;
    grid->SortSettings.Column = 2;
    const struct {
        const char* name;
        TSortDirection direction;
        bool index;
        QRgb shown, hidden;
    } cases[] = {
        {"ascending", sdAscending, false, up, down},
        {"descending", sdDescending, false, down, up},
        {"indexed ascending", sdAscending, true, indexDown, up},
        {"indexed descending", sdDescending, true, indexUp, down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SortSettings.Direction = c.direction;
        grid->SortSettings.IndexShow = c.index;
        grid->SortIndexes.Clear();
        if (c.index)
            grid->SortIndexes.AddIndex(2, c.direction == sdAscending);
        const QImage image = grab();
        const Rect header = grid->CellRect(2, 0);
        // The index number is written over the index glyphs.
        EXPECT_GE(countIn(image, header, c.shown), c.index ? 40 : 64);
        EXPECT_EQ(countIn(image, header, c.hidden), 0);
        EXPECT_EQ(countIn(image, grid->CellRect(3, 0), c.shown), 0);
    }
    // Half a pair is no pair: the drawn arrow instead.
    grid->SortSettings.IndexShow = false;
    grid->SortSettings.Direction = sdAscending;
    grid->SortSettings.DownGlyph = Bitmap();
    EXPECT_EQ(countIn(grab(), grid->CellRect(2, 0), up), 0);
}

TEST_F(PaintGridTest, AFilteredColumnShowsTheActiveFilterGlyph)
{
    const QRgb plain = qRgb(0, 0, 255), active = qRgb(255, 0, 0);
    grid->FilterDropDown.SetGlyph(filterGlyph(rgb(0, 0, 255)));
    grid->FilterDropDown.SetGlyphActive(filterGlyph(rgb(255, 0, 0)));
    grid->SetFilterDropDownAuto(true);
    for (int r = 1; r < 6; ++r)
        grid->SetCells(2, r, QString::number(r));
    QImage image = grab();
    // The glyph's white corner is transparent; the header's bottom line covers its last row.
    EXPECT_GE(countIn(image, grid->CellRect(2, 0), plain), 80);
    EXPECT_EQ(countIn(image, grid->CellRect(2, 0), active), 0);

    TFilterData* f = grid->Filter.ColumnFilter(2);
    f->Condition = QStringLiteral("3");
    image = grab();
    EXPECT_GE(countIn(image, grid->CellRect(2, 0), active), 80);
    EXPECT_EQ(countIn(image, grid->CellRect(2, 0), plain), 0);
    EXPECT_GE(countIn(image, grid->CellRect(3, 0), plain), 80) << "the other columns keep the plain one";
}

TEST_F(PaintGridTest, RightToLeftTheCellsAreTheMirrorImage)
{
    grid->SetGridLineColor(rgb(0, 0, 255));
    grid->SetColors(2, 2, rgb(255, 0, 0));
    grid->setColWidths(3, 150);
    grid->SetCells(3, 3, QStringLiteral("Boiler"));
    const QRgb line = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        const Rect r = grid->CellRect(2, 2);
        const int mid = (r.top + r.bottom) / 2;
        // The column's line stands on its far side: right, or left right to left.
        EXPECT_EQ(img.pixel(rtl ? r.left : r.right - 1, mid), line);
        EXPECT_EQ(img.pixel(rtl ? r.right - 1 : r.left, mid), red);
        // A left-aligned text starts at the reading order's side of its cell.
        const Rect t = grid->CellRect(3, 3);
        const auto [inkLeft, inkRight] = InkColumns(img, t.inflated(-2, -2));
        ASSERT_LT(inkLeft, inkRight);
        if (rtl)
            EXPECT_GT(inkLeft, (t.left + t.right) / 2);
        else
            EXPECT_LT(inkRight, (t.left + t.right) / 2);
    }
}

TEST_F(PaintGridTest, RightToLeftAMoveOfTheCurrentCellRepaintsTheWholeGrid)
{
    std::vector<QPoint> painted;
    grid->OnCustomCellDraw = [&](TExtStringGridPaint*, Canvas&, int c, int r, TGridDrawState, const Rect&, bool) {
        painted.emplace_back(c, r);
    };
    const int cells = grid->ColCount() * grid->RowCount();
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        grid->SetCol(1);
        grid->SetRow(1);
        grab();
        QCoreApplication::processEvents();
        painted.clear();
        grid->SetCol(3);
        QCoreApplication::processEvents();
        if (d == Qt::RightToLeft)
            EXPECT_EQ(int(painted.size()), cells);
        else
            EXPECT_LT(int(painted.size()), cells / 2);
    }
    grid->OnCustomCellDraw = nullptr;
}

TEST_F(PaintGridTest, RightToLeftTheFloatingFooterRunsFromTheRightEdge)
{
    grid->FloatingFooter.SetVisible(true);
    auto* panel = static_cast<TFooterPanel*>(grid->FooterPanel());
    ASSERT_NE(panel, nullptr);
    window.show();
    ASSERT_LT(panel->FooterWidth(), panel->width());
    const QColor empty = platform::toQColor(platform::colorToRgb(grid->color()));
    // The columns of pixels that show only the grid's colour: those beyond the footer cells.
    auto blank = [&]() {
        const QImage img = panel->grab().toImage();
        std::pair<int, int> span{img.width(), -1};
        for (int x = 0; x < img.width(); ++x) {
            bool only = true;
            for (int y = 0; y < img.height() && only; ++y)
                only = img.pixelColor(x, y) == empty;
            if (only) {
                span.first = std::min(span.first, x);
                span.second = std::max(span.second, x);
            }
        }
        return span;
    };
    const int w = panel->FooterWidth();
    EXPECT_EQ(blank(), std::make_pair(w, panel->width() - 1));
    grid->setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(blank(), std::make_pair(0, panel->width() - w - 1)) << "the cells from the right edge";
    // Under each column its own cell: column 0 at the right edge right to left.
    EXPECT_EQ(panel->ColumnAt(panel->width() - 3), 0);
    const Rect c2 = grid->CellRect(2, 1);
    EXPECT_EQ(panel->ColumnAt((c2.left + c2.right) / 2), 2);
    EXPECT_EQ(panel->ColumnAt(2), -1);
}

TEST_F(PaintGridTest, WhileDesignedTheHeaderRowShowsTheColumnNumbers)
{
    // Grey ink in the lower right corner of a header cell and of a data cell.
    const QRgb grey = toQColor(clGray).rgb();
    auto ink = [&](int col, int row) {
        const QImage img = grab();
        const Rect c = grid->CellRect(col, row);
        return countIn(img, Rect{c.right - 16, c.top, c.right, c.bottom}, grey);
    };
    const int headerPlain = ink(3, 0);
    const int dataPlain = ink(3, 1);
    struct Case {
        bool designing, numbers;
        bool shown;
    };
    for (const Case k : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "designing " << k.designing << " numbers " << k.numbers);
        grid->SetDesigning(k.designing);
        grid->ShowColNrs = k.numbers;
        if (k.shown)
            EXPECT_GT(ink(3, 0), headerPlain + 3);
        else
            EXPECT_EQ(ink(3, 0), headerPlain);
        EXPECT_EQ(ink(3, 1), dataPlain);
    }
    grid->SetDesigning(false);
}

TEST_F(PaintGridTest, TheColouredBorderStandsInsideOrAtTheEdgeByFitCellsInGrid)
{
    grid->SetBorderColor(clRed);
    window.show();
    const QRgb red = toQColor(clRed).rgb();
    struct Case {
        bool fit;
        bool edgeRed, insideRed;
    };
    for (const Case k : {Case{true, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << "FitCellsInGrid " << k.fit);
        grid->SetFitCellsInGrid(k.fit);
        const QImage img = grid->grab().toImage();
        const int w = img.width(), h = img.height();
        // The middle of each side: at the edge, and one pixel in.
        const QPoint edge[] = {{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}};
        const QPoint inside[] = {{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(img.pixel(edge[i]) == red, k.edgeRed) << i;
            EXPECT_EQ(img.pixel(inside[i]) == red, k.insideRed) << i;
        }
    }
}

// The coloured border belongs to the look: the plain looks and a flat grid have none. A change of
// look or flatness, also through a component style, paints the frame again at once, so the
// border comes or goes without waiting for some other repaint.
TEST_F(PaintGridTest, AChangeOfLookOrFlatnessRepaintsTheColouredBorder)
{
    window.show();
    QCoreApplication::processEvents();
    QRegion painted;
    ViewportPaints frame(painted);
    grid->installEventFilter(&frame);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool border;
    };
    const Case cases[] = {
        {"Standard look", [this] { grid->SetLook(glStandard); }, false},
        {"Windows Vista look", [this] { grid->SetLook(glVista); }, true},
        {"Classic look", [this] { grid->SetLook(glClassic); }, false},
        {"Windows XP look", [this] { grid->SetLook(glXP); }, true},
        {"flat", [this] { grid->SetFlat(true); }, false},
        {"not flat", [this] { grid->SetFlat(false); }, true},
        {"terminal style", [this] { grid->SetComponentStyle(tsTerminal); }, false},
        {"Office 2007 style", [this] { grid->SetComponentStyle(tsOffice2007Luna); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        painted = QRegion();
        k.change();
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted.contains(QRect(0, 0, grid->width(), grid->height())));
        const QImage img = grid->grab().toImage();
        EXPECT_EQ(img.pixel(1, img.height() / 2) == toQColor(grid->BorderColor()).rgb(), k.border);
    }
    grid->removeEventFilter(&frame);
}

TEST_F(PaintGridTest, TheTextOfANodeRowStartsAfterItsButton)
{
    grid->SetFixedCols(0);
    grid->setColWidths(0, 140);
    grid->AddNode(1, 4); // node row 1 (level 1), children 2 .. 4
    grid->AddNode(2, 2); // node row 2 inside it (level 2), child 3
    struct Case {
        int row, level;
    };
    for (const Case k : {Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(k.row);
        ASSERT_EQ(grid->GetGridObject(0, k.row)->NodeLevel, k.level);
        grid->SetCells(0, k.row, QString());
        const QImage without = grab();
        grid->SetCells(0, k.row, QStringLiteral("Wg"));
        const QImage with = grab();
        grid->SetCells(0, k.row, QString());
        // Where the text changed the cell: it begins past the button's room.
        const Rect c = grid->CellRect(0, k.row);
        int first = c.right;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    first = std::min(first, x);
        const int room = k.level * 12 + 4;
        EXPECT_GE(first, c.left + room);
        EXPECT_LT(first, c.left + room + 8);
    }
}

// The colour of the modified rows' mark shows at once, given alone or copied from other settings.
TEST_F(PaintGridTest, TheModifiedRowsMarkTakesANewColourAtOnce)
{
    grid->ShowModified.Enabled = true;
    grid->SetRowModified(2, true);
    grab();
    QCoreApplication::processEvents();
    QRegion painted;
    ViewportPaints filter(painted);
    grid->viewport()->installEventFilter(&filter);
    TShowModified green;
    green.Enabled = true;
    green.SetColor(rgb(0, 200, 0));
    const struct {
        const char* name;
        std::function<void()> give;
    } cases[] = {
        {"set", [&] { grid->ShowModified.SetColor(rgb(0, 0, 200)); }},
        {"copied", [&] { grid->ShowModified.Assign(&green); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        painted = QRegion();
        k.give();
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted.contains(grid->CellRect(0, 2).toQRect()));
    }
    grid->viewport()->removeEventFilter(&filter);
    EXPECT_GT(countIn(grab(), grid->CellRect(0, 2), qRgb(0, 200, 0)), 10);
}

TEST_F(PaintGridTest, RightToLeftTheMarksAtACellsEndStandAtItsLeft)
{
    grid->ShowModified.Enabled = true;
    grid->ShowModified.SetColor(rgb(0, 200, 0));
    grid->SetRowModified(2, true);
    grid->SetSelectionRectangle(true);
    grid->SetSelectionResizer(true);
    grid->SelectionRectangleColor = rgb(255, 0, 255);
    grid->SetSelection(TGridRect{2, 3, 3, 3});
    const struct {
        const char* name;
        QRgb colour;
        int col, row;
        bool atBottom; // the mark fills the cell's bottom corner, else its whole height
    } marks[] = {{"the modified row's mark", qRgb(0, 200, 0), 0, 2, false},
                 {"the selection's handle", qRgb(255, 0, 255), 3, 3, true}};
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        for (const auto& m : marks) {
            SCOPED_TRACE(testing::Message() << m.name << (rtl ? ", right to left" : ", left to right"));
            const Rect r = grid->CellRect(m.col, m.row);
            const int y = m.atBottom ? r.bottom - 3 : (r.top + r.bottom) / 2;
            // Three pixels in from the cell's end (its left right to left), and from its start.
            const int end = rtl ? r.left + 3 : r.right - 4, start = rtl ? r.right - 4 : r.left + 3;
            EXPECT_EQ(img.pixel(end, y), m.colour);
            EXPECT_NE(img.pixel(start, y), m.colour);
        }
    }
}

namespace {
// The first and last pixel columns of one colour inside a rectangle of a grab ({right, left - 1}
// when there is none).
std::pair<int, int> ColumnsOf(const QImage& img, const Rect& r, QRgb colour)
{
    std::pair<int, int> span{r.right, r.left - 1};
    for (int y = std::max(0, r.top); y < std::min(img.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(img.width(), r.right); ++x)
            if (img.pixel(x, y) == colour) {
                span.first = std::min(span.first, x);
                span.second = std::max(span.second, x);
            }
    return span;
}
// A picture whose left half is red and right half blue.
Bitmap halvesPicture(int w, int h)
{
    Bitmap b(w, h, rgb(0, 0, 255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            b.setPixel(x, y, rgb(255, 0, 0));
    return b;
}
} // namespace

TEST_F(PaintGridTest, RightToLeftABitButtonShowsItsGlyphAtItsRightEndAndItsCaptionLeftOfIt)
{
    grid->setColWidths(2, 150);
    grid->setRowHeights(2, 40);
    grid->SetSelection(TGridRect{4, 5, 4, 5});
    Bitmap glyph(12, 12, rgb(255, 0, 0));
    glyph.setPixel(0, 11, clWhite);
    grid->AddBitButton(2, 2, 120, 30, QStringLiteral("Pump"), &glyph, haLeft, vaTop);
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        // The caption's pixels: those a blank caption of the same layout leaves unchanged not.
        grid->GetCellGraphic(2, 2)->CellText = QStringLiteral("    ");
        const QImage blank = grab();
        grid->GetCellGraphic(2, 2)->CellText = QStringLiteral("Pump");
        const QImage img = grab();
        const Rect cell = grid->CellRect(2, 2);
        std::pair<int, int> caption{cell.right, cell.left - 1};
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (img.pixel(x, y) != blank.pixel(x, y)) {
                    caption.first = std::min(caption.first, x);
                    caption.second = std::max(caption.second, x);
                }
        ASSERT_LT(caption.first, caption.second);
        const auto red = ColumnsOf(img, cell, qRgb(255, 0, 0));
        ASSERT_LE(red.first, red.second);
        // The button stands at the cell's start, the glyph at the button's start, 3 pixels in.
        if (rtl) {
            EXPECT_GT(red.second, cell.right - 12);
            EXPECT_LT(caption.second, red.first) << "the caption left of the glyph";
        } else {
            EXPECT_LT(red.first, cell.left + 12);
            EXPECT_GT(caption.first, red.second) << "the caption right of the glyph";
        }
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

// The background gradient fills the room beyond the last column or below the last row. With
// more rows (columns) than the grid shows, the last one is out of view and gives no room: the
// cells keep their own colours, and only the room beside the columns (below the rows) that fit
// takes the gradient. The gradient is for the fixed cells only, so a normal cell shows white.
TEST_F(PaintGridTest, AnEmptyAreaBesideALastRowOrColumnOutOfViewLeavesTheCellsAlone)
{
    grid->BackGround.SetDisplay(bdGradientVert);
    grid->BackGround.SetCells(bcFixed);
    grid->BackGround.SetColor(rgb(255, 0, 0));
    grid->BackGround.SetColorTo(rgb(255, 0, 0));
    const QRgb red = qRgb(255, 0, 0);
    struct Case {
        const char* name;
        int cols, rows;
    };
    for (const Case k : {Case{"rows beyond the bottom", 5, 40}, Case{"columns beyond the side", 20, 6}}) {
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << k.name << (d == Qt::LeftToRight ? ", left to right" : ", right to left"));
            grid->SetColCount(k.cols);
            grid->SetRowCount(k.rows);
            grid->setLayoutDirection(d);
            const QImage img = grab();
            const Rect cell = grid->CellRect(2, 2);
            EXPECT_EQ(img.pixel((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), qRgb(255, 255, 255));
            // The room the fitting axis leaves.
            if (k.rows > k.cols) {
                const Rect last = grid->CellRect(grid->ColCount() - 1, 2);
                const int x = d == Qt::RightToLeft ? last.left - 10 : last.right + 10;
                EXPECT_EQ(img.pixel(x, (cell.top + cell.bottom) / 2), red);
            } else {
                const Rect last = grid->CellRect(2, grid->RowCount() - 1);
                EXPECT_EQ(img.pixel((cell.left + cell.right) / 2, last.bottom + 10), red);
            }
        }
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

TEST_F(PaintGridTest, RightToLeftTheBackgroundIsTheMirrorImageOfItsPlace)
{
    grid->SetSelection(TGridRect{4, 5, 4, 5});
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    grab();
    const int cw = grid->viewport()->width();
    struct Case {
        const char* name;
        TBackGroundDisplay display;
        int left; // of the picture, left to right
    };
    // A fixed picture over column 1, and one in the empty area beyond the last column; a picture
    // tiled from the first normal cell.
    for (const Case k : {Case{"fixed over a cell", bdFixed, 100}, Case{"fixed beyond the columns", bdFixed, cw - 30},
                         Case{"tiled", bdTile, 0}}) {
        grid->BackGround.SetBitmap(halvesPicture(20, 20));
        grid->BackGround.SetDisplay(k.display);
        grid->BackGround.SetLeft(k.left);
        grid->BackGround.SetTop(60);
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << k.name << (d == Qt::LeftToRight ? ", left to right" : ", right to left"));
            grid->setLayoutDirection(d);
            const bool rtl = d == Qt::RightToLeft;
            const QImage img = grab();
            // Where the picture's left (red) and right (blue) halves are seen: right to left at
            // the mirrored place, the picture itself not turned.
            int atRed = 0, atBlue = 0, y = 70;
            if (k.display == bdFixed) {
                atRed = rtl ? cw - k.left - 15 : k.left + 5;
                atBlue = rtl ? cw - k.left - 5 : k.left + 15;
            } else {
                // The tiling starts one pixel before the first normal cell: left to right at its
                // left, right to left at its right.
                const Rect first = grid->CellRect(1, 1);
                y = (first.top + first.bottom) / 2;
                atRed = rtl ? first.right - 14 : first.left + 3;
                atBlue = rtl ? first.right - 3 : first.left + 14;
            }
            EXPECT_EQ(img.pixel(atRed, y), red) << atRed;
            EXPECT_EQ(img.pixel(atBlue, y), blue) << atBlue;
            if (k.display == bdFixed) { // nothing of it at the other reading order's place
                const int other = rtl ? k.left : cw - k.left - 20;
                EXPECT_EQ(countIn(img, Rect{other, 60, other + 20, 80}, red), 0);
            }
        }
    }
    // A horizontal gradient runs from the reading order's start: the empty area beyond the last
    // column is near the end colour in both directions, the first normal column near the start.
    grid->BackGround.SetBitmap(Bitmap());
    grid->BackGround.SetDisplay(bdGradientHorz);
    grid->BackGround.SetColor(rgb(255, 0, 0));
    grid->BackGround.SetColorTo(rgb(0, 0, 255));
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "gradient left to right" : "gradient right to left");
        grid->setLayoutDirection(d);
        const QImage img = grab();
        const int y = 100;
        const QColor beyond = img.pixelColor(d == Qt::RightToLeft ? 3 : cw - 4, y);
        EXPECT_GT(beyond.blue(), beyond.red());
        const Rect first = grid->CellRect(1, 3);
        const QColor start = img.pixelColor((first.left + first.right) / 2, (first.top + first.bottom) / 2);
        EXPECT_GT(start.red(), start.blue());
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

// A tiled picture fills the room beside the columns from the first normal cell, or from the
// client's corner once that cell is scrolled out of view: right to left from the client's right
// corner, so the room shows as much of the picture as left to right, scrolled or not.
TEST_F(PaintGridTest, RightToLeftATiledPictureFillsTheRoomBesideTheColumnsAlsoScrolledDown)
{
    grid->BackGround.SetBitmap(halvesPicture(20, 20));
    grid->BackGround.SetDisplay(bdTile);
    grid->SetRowCount(40);
    for (const int top : {1, 10}) {
        std::pair<int, int> seen[2];
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << "top row " << top << (d == Qt::LeftToRight ? ", left to right" : ", right to left"));
            grid->setLayoutDirection(d);
            grid->SetTopRow(top);
            const QImage img = grab();
            const Rect last = grid->CellRect(grid->ColCount() - 1, grid->topRow());
            const Rect room = d == Qt::RightToLeft ? Rect{0, 0, last.left - 2, img.height()}
                                                   : Rect{last.right + 2, 0, img.width(), img.height()};
            seen[d == Qt::RightToLeft] = {countIn(img, room, qRgb(255, 0, 0)), countIn(img, room, qRgb(0, 0, 255))};
            EXPECT_GT(seen[d == Qt::RightToLeft].first, room.width() * room.height() / 3);
        }
        EXPECT_EQ(seen[1], seen[0]) << "top row " << top;
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

// The csGlyph style draws check boxes and radio buttons with the look's pictures: a picture given
// to the look shows at once in the cells that use it, without waiting for another repaint.
TEST_F(PaintGridTest, AGlyphGivenToTheLookRepaintsTheCellsThatShowIt)
{
    grid->ControlLook.SetControlStyle(csGlyph);
    grid->AddCheckBox(1, 1, true, false);
    grid->AddCheckBox(1, 2, false, false);
    grid->AddRadioButton(1, 3, true);
    grid->AddRadioButton(1, 4, false);
    grid->SetCells(1, 4, QStringLiteral("Pump"));
    grab();
    QCoreApplication::processEvents();
    QRegion painted;
    ViewportPaints filter(painted);
    grid->viewport()->installEventFilter(&filter);
    // Red with a white corner, the colour the drawing takes as transparent.
    Bitmap red(12, 12, clRed);
    red.setPixel(0, 11, clWhite);
    const struct {
        const char* name;
        std::function<void()> give;
        int row;
    } cases[] = {
        {"checked", [&] { grid->ControlLook.SetCheckedGlyph(red); }, 1},
        {"unchecked", [&] { grid->ControlLook.SetUnCheckedGlyph(red); }, 2},
        {"radio on", [&] { grid->ControlLook.SetRadioOnGlyph(red); }, 3},
        {"radio off", [&] { grid->ControlLook.SetRadioOffGlyph(red); }, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        painted = QRegion();
        k.give();
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted.contains(grid->CellRect(1, k.row).toQRect()));
    }
    grid->viewport()->removeEventFilter(&filter);
    const QImage img = grab();
    for (const auto& k : cases) {
        const Rect r = grid->CellRect(1, k.row);
        EXPECT_GT(countIn(img, r, qRgb(255, 0, 0)), 50) << k.name;
    }
}

// The node buttons of the cnGlyph type are the node settings' pictures: a picture given there
// shows at once, and the expand picture also widens the room before the node row's text.
TEST_F(PaintGridTest, ANodeButtonPictureGivenToTheNodeSettingsRepaintsTheNodeRows)
{
    grid->SetFixedCols(0);
    grid->setColWidths(0, 140);
    grid->AddNode(1, 3); // node row 1, children 2 .. 3
    grid->CellNode.SetNodeType(cnGlyph);
    grab();
    QCoreApplication::processEvents();
    QRegion painted;
    ViewportPaints filter(painted);
    grid->viewport()->installEventFilter(&filter);
    // Red or blue with a white top-left corner, the colour node pictures take as transparent.
    auto picture = [](Color c) {
        Bitmap b(14, 10, c);
        b.setPixel(0, 0, clWhite);
        return b;
    };
    const struct {
        const char* name;
        std::function<void()> give;
    } cases[] = {
        {"contract", [&] { grid->CellNode.SetContractGlyph(picture(clBlue)); }},
        {"expand", [&] { grid->CellNode.SetExpandGlyph(picture(clRed)); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        painted = QRegion();
        k.give();
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted.contains(grid->CellRect(0, 1).toQRect()));
    }
    grid->viewport()->removeEventFilter(&filter);
    // The open node shows the expand picture.
    EXPECT_GT(countIn(grab(), grid->CellRect(0, 1), qRgb(255, 0, 0)), 50);
}

// A radio button of its own shows its own state, whatever its cell holds: an empty cell does not
// turn an unchecked one on.
TEST_F(PaintGridTest, AStandAloneRadioButtonShowsItsOwnState)
{
    grid->ControlLook.SetControlStyle(csGlyph);
    // Red on, blue off, each with a white corner, the colour the drawing takes as transparent.
    auto picture = [](Color c) {
        Bitmap b(10, 10, c);
        b.setPixel(0, 9, clWhite);
        return b;
    };
    grid->ControlLook.SetRadioOnGlyph(picture(clRed));
    grid->ControlLook.SetRadioOffGlyph(picture(clBlue));
    const struct {
        bool checked;
        const char* text;
    } cases[] = {{false, ""}, {true, ""}, {false, "Pump"}, {true, "Pump"}};
    int row = 1;
    for (const auto& k : cases) {
        grid->AddRadioButton(1, row, k.checked);
        grid->SetCells(1, row, QString::fromLatin1(k.text));
        ++row;
    }
    const QImage img = grab();
    row = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << (k.checked ? "checked" : "unchecked") << " in a cell with \"" << k.text << "\"");
        const Rect r = grid->CellRect(1, row++);
        EXPECT_EQ(countIn(img, r, qRgb(255, 0, 0)) > 20, k.checked);
        EXPECT_EQ(countIn(img, r, qRgb(0, 0, 255)) > 20, !k.checked);
    }
}

// Printed with the print fonts, a fixed cell takes the print fixed font's colour and a normal
// cell the print font's; with the display font both keep the screen's colours.
TEST_F(PaintGridTest, PrintedFixedCellsTakeThePrintFixedFontsColour)
{
    grid->FixedFontColor = clRed;
    grid->SetFontColor(clGreen);
    grid->PrintSettings.FixedFontColor = clNavy;
    grid->PrintSettings.FontColor = clMaroon;
    const struct {
        bool display;
        int col, row;
        Color colour;
    } cases[] = {{false, 0, 2, clNavy}, {false, 2, 0, clNavy}, {false, 2, 2, clMaroon},
                 {true, 0, 2, clRed},   {true, 2, 0, clRed},   {true, 2, 2, clGreen}};
    for (const auto& k : cases) {
        grid->PrintSettings.UseDisplayFont = k.display;
        TCellFormat f;
        TGridDrawState state;
        grid->GetVisualProperties(k.col, k.row, state, true, false, true, f);
        EXPECT_EQ(f.font.color, k.colour) << (k.display ? "display font, " : "print fonts, ") << k.col << "," << k.row;
    }
}
