// The text part of a cell: where the error underline and the fill of a rich text stand, in
// either reading order.
#include "controls/grid/paint/GridPaint.h"

#include "platform/draw/Canvas.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;
using namespace platform;

namespace {

class CellTextDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(420, 260);
        grid = new TExtStringGridPaint(&window);
        grid->setGeometry(0, 0, 400, 240);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        grid->SetSelection(TGridRect{4, 5, 4, 5});
    }
    void TearDown() override { grid->setLayoutDirection(Qt::LeftToRight); }
    // A red 8x8 row indicator in a 60 pixel wide column 0, the cursor on (2,2).
    void showRowIndicatorOnRow2()
    {
        grid->setColWidths(0, 60);
        Bitmap indicator(8, 8, rgb(255, 0, 0));
        indicator.setPixel(0, 7, clWhite); // the transparent colour
        grid->SetRowIndicator(indicator);
        grid->SetRow(2);
        grid->SetCol(2);
    }

    QImage grab()
    {
        window.show();
        return grid->viewport()->grab().toImage();
    }
    // The canvas calls of one paint of the grid.
    QStringList paintCalls()
    {
        window.show();
        CanvasCallLog log;
        grid->viewport()->grab();
        return log.calls();
    }

    QWidget window;
    TExtStringGridPaint* grid = nullptr;
};

// The box of the pixels inside r that pass `is` ({r.right, r.bottom, r.left - 1, r.top - 1}
// when none does).
template <class Pred> Rect PixelBox(const QImage& img, const Rect& r, Pred is)
{
    Rect box{r.right, r.bottom, r.left - 1, r.top - 1};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (is(img.pixelColor(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

Rect LoggedRect(const QString& call, const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^(\\S+) (-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)"));
    const auto m = re.match(call);
    if (!m.hasMatch() || m.captured(1) != name)
        return Rect{0, 0, -1, -1};
    return Rect{m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()};
}

} // namespace

// The red zigzag of a marked range stands under the range's characters wherever the text is
// drawn: right-aligned, centred, in the middle of a tall row, and right to left (where a
// left-aligned text stands at the cell's right).
TEST_F(CellTextDrawingTest, TheErrorUnderlineStandsUnderItsCharacters)
{
    grid->setColWidths(2, 220);
    grid->SetCells(2, 2, QStringLiteral("Pressure"));
    grid->AddMarker(2, 2, 0, 3); // "Pre"
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        Alignment align;
        TVAlignment valign;
        int rowHeight;
        bool wrap;
    } cases[] = {
        {"left", Qt::LeftToRight, Alignment::taLeftJustify, vtaTop, 22, true},
        {"right", Qt::LeftToRight, Alignment::taRightJustify, vtaTop, 22, true},
        {"centred", Qt::LeftToRight, Alignment::taCenter, vtaTop, 22, true},
        {"middle of a tall row", Qt::LeftToRight, Alignment::taLeftJustify, vtaCenter, 60, false},
        {"bottom of a tall row", Qt::LeftToRight, Alignment::taRightJustify, vtaBottom, 60, false},
        {"wrapped in a tall row", Qt::LeftToRight, Alignment::taLeftJustify, vtaCenter, 60, true},
        {"right to left", Qt::RightToLeft, Alignment::taLeftJustify, vtaTop, 22, true},
        {"right to left, right-aligned", Qt::RightToLeft, Alignment::taRightJustify, vtaTop, 22, true},
        {"right to left, centred one line", Qt::RightToLeft, Alignment::taCenter, vtaCenter, 60, false},
    };
    const auto ink = [](const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; };
    const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setLayoutDirection(k.direction);
        grid->SetAlignments(2, 2, k.align);
        grid->SetVAlignment(k.valign);
        grid->setRowHeights(2, k.rowHeight);
        grid->SetWordWraps(2, 2, k.wrap);
        const QImage img = grab();
        const Rect cell = grid->CellRect(2, 2);
        const Rect text = PixelBox(img, cell, ink);
        const Rect zigzag = PixelBox(img, cell, red);
        ASSERT_LE(text.left, text.right);
        ASSERT_LE(zigzag.left, zigzag.right);
        // Under the first three letters: from the text's start to short of its middle.
        EXPECT_GE(zigzag.left, text.left - 4);
        EXPECT_LE(zigzag.left, text.left + 4);
        EXPECT_LT(zigzag.right, (text.left + text.right) / 2 + 4);
        // Just below the letters' line.
        EXPECT_GE(zigzag.top, text.bottom - 4);
        EXPECT_LE(zigzag.top, text.bottom + 6);
    }
}

// Right to left a rich text cell is filled where its text stands: the mirror image of its place
// left to right, the room of a picture before the text on the other side.
TEST_F(CellTextDrawingTest, RightToLeftARichCellIsFilledWhereItsTextStands)
{
    grid->setColWidths(2, 200);
    Bitmap pic(20, 10, rgb(0, 200, 0));
    grid->AddBitmap(2, 2, &pic, false, haBeforeText, vaTop);
    grid->SetCells(2, 2, QStringLiteral("{\\rtf1\\ansi Boiler}"));
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const QStringList calls = paintCalls();
        const Rect cell = grid->CellRect(2, 2);
        Rect document{0, 0, -1, -1};
        for (const QString& c : calls)
            if (const Rect r = LoggedRect(c, QStringLiteral("drawTextDocument")); !r.isEmpty() && cell.contains(r.left, r.top))
                document = r;
        ASSERT_FALSE(document.isEmpty());
        bool covered = false;
        for (const QString& c : calls) {
            const Rect r = LoggedRect(c, QStringLiteral("fillRect"));
            if (!r.isEmpty() && r != cell && cell.contains(r.left, r.top))
                covered = covered
                          || (r.left <= document.left && r.right >= document.right && r.top <= document.top
                              && r.bottom >= document.bottom);
        }
        EXPECT_TRUE(covered);
    }
}

// A cell's own border lines are the mirror image right to left: a left border stands at the
// cell's right, so a frame drawn around a block of cells stays around it.
TEST_F(CellTextDrawingTest, RightToLeftACellsBordersAreTheMirrorImage)
{
    grid->SetGridLineColor(rgb(200, 200, 200));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // Cells (1, 2) .. (2, 2) framed at their outer sides: red on the left, blue on the right.
    grid->OnGetCellBorder = [](TExtStringGrid*, int row, int col, Pen& pen, TCellBorders& borders) {
        if (row != 2 || (col != 1 && col != 2))
            return;
        borders = col == 1 ? cbLeft : cbRight;
        pen.color = col == 1 ? rgb(255, 0, 0) : rgb(0, 0, 255);
    };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        const Rect first = grid->CellRect(1, 2), second = grid->CellRect(2, 2);
        const Rect redBox = PixelBox(img, first.inflated(1, 1), [&](const QColor& c) { return c.rgb() == red; });
        const Rect blueBox = PixelBox(img, second.inflated(1, 1), [&](const QColor& c) { return c.rgb() == blue; });
        ASSERT_LE(redBox.left, redBox.right);
        ASSERT_LE(blueBox.left, blueBox.right);
        // One pixel column each, at the block's outer edges.
        EXPECT_EQ(redBox.left, redBox.right);
        EXPECT_EQ(blueBox.left, blueBox.right);
        if (rtl) {
            EXPECT_GE(redBox.left, first.right - 2);
            EXPECT_LE(blueBox.left, second.left + 1);
        } else {
            EXPECT_LE(redBox.left, first.left + 1);
            EXPECT_GE(blueBox.left, second.right - 2);
        }
    }
    grid->OnGetCellBorder = nullptr;
}

// The current row's indicator stands at the start of its cell: at the right, right to left.
TEST_F(CellTextDrawingTest, RightToLeftTheRowIndicatorStandsAtItsCellsRight)
{
    showRowIndicatorOnRow2();
    grid->SetCells(0, 2, QStringLiteral("Wg"));
    const QRgb red = qRgb(255, 0, 0);
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        const Rect cell = grid->CellRect(0, 2);
        const Rect glyph = PixelBox(img, cell, [&](const QColor& c) { return c.rgb() == red; });
        ASSERT_EQ(glyph.right - glyph.left, 7);
        const auto ink = [](const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; };
        const Rect text = PixelBox(img, cell, ink);
        ASSERT_LE(text.left, text.right);
        if (rtl) {
            EXPECT_GE(glyph.right, cell.right - 4);
            EXPECT_LT(text.right, glyph.left) << "the text beside it, on its left";
        } else {
            EXPECT_LE(glyph.left, cell.left + 3);
            EXPECT_GT(text.left, glyph.right) << "the text beside it, on its right";
        }
    }
}

// The fixed cell that shows the row indicator keeps its edges where every other row's fixed cell
// has them, in either reading order: only the glyph and the text beside it move.
TEST_F(CellTextDrawingTest, TheRowIndicatorsCellKeepsItsFixedEdges)
{
    showRowIndicatorOnRow2();
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        const Rect current = grid->CellRect(0, 2), other = grid->CellRect(0, 3);
        ASSERT_EQ(current.height(), other.height());
        // The cell's first 2 pixels from its start side, where the edges stand and no glyph.
        for (int i = 0; i < 2; ++i) {
            const int xc = rtl ? current.right - 1 - i : current.left + i;
            const int xo = rtl ? other.right - 1 - i : other.left + i;
            for (int y = 0; y < current.height(); ++y)
                ASSERT_EQ(img.pixel(xc, current.top + y), img.pixel(xo, other.top + y))
                    << "column " << i << " from the start, line " << y;
        }
    }
}

// Right to left a comment's corner mark stands at the cell's top left, and a row of images runs
// from the graphic's right end (its first image rightmost), as rating stars do.
TEST_F(CellTextDrawingTest, RightToLeftTheCommentMarkAndARowOfImagesAreTheMirrorImage)
{
    grid->setColWidths(2, 120);
    grid->AddColorComment(3, 2, QStringLiteral("note"), rgb(0, 160, 0));
    TImageList images(8, 8);
    images.Add(Bitmap(8, 8, rgb(255, 0, 0)));
    images.Add(Bitmap(8, 8, rgb(0, 0, 255)));
    grid->SetGridImages(&images);
    grid->AddMultiImage(2, 2, 0, haLeft, vaTop);
    grid->GetCellGraphic(2, 2)->IntList()->Add(0);
    grid->GetCellGraphic(2, 2)->IntList()->Add(1);
    const auto is = [](QRgb c) { return [c](const QColor& p) { return p.rgb() == c; }; };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        const Rect commented = grid->CellRect(3, 2);
        const Rect mark = PixelBox(img, commented, is(qRgb(0, 160, 0)));
        ASSERT_LE(mark.left, mark.right);
        const int mid = (commented.left + commented.right) / 2;
        EXPECT_TRUE(rtl ? mark.right < mid : mark.left > mid) << mark.left << ".." << mark.right;
        EXPECT_LT(mark.bottom, commented.top + 8);

        const Rect cell = grid->CellRect(2, 2);
        const Rect first = PixelBox(img, cell, is(qRgb(255, 0, 0)));
        const Rect second = PixelBox(img, cell, is(qRgb(0, 0, 255)));
        ASSERT_LE(first.left, first.right);
        ASSERT_LE(second.left, second.right);
        if (rtl) {
            EXPECT_GE(first.right, cell.right - 4) << "the first image at the cell's start";
            EXPECT_EQ(second.right + 1, first.left);
        } else {
            EXPECT_LE(first.left, cell.left + 3);
            EXPECT_EQ(first.right + 1, second.left);
        }
    }
    grid->SetGridImages(nullptr);
}

// A node's button lies on the selection's colour where its row is picked in a disjunct row
// selection of a row-selecting grid, as the rest of the row does: no patch of the cell's own
// colour around it.
TEST_F(CellTextDrawingTest, ANodeButtonInAPickedRowLiesOnTheSelectionColour)
{
    grid->SetFixedCols(0);
    grid->setColWidths(0, 80);
    grid->AddNode(1, 3);
    grid->CellNode.SetNodeType(cnLeaf);
    grid->SetSelectionColor(rgb(0, 200, 0));
    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->setOptions(grid->options() | goRowSelect);
    const QRgb own = qRgb(255, 255, 255), selection = qRgb(0, 200, 0);
    ASSERT_EQ(grid->GetGridObject(0, 1)->BrushColor(), clWindow);
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "not picked");
        grid->SetRowSelect(1, picked);
        const QImage img = grab();
        const Rect c = grid->CellRect(0, 1);
        // The button's 16 pixels at the node's indent.
        const Rect button{c.left, c.top, c.left + 24, c.bottom};
        const auto count = [&](QRgb colour) {
            int n = 0;
            for (int y = button.top; y < button.bottom; ++y)
                for (int x = button.left; x < button.right; ++x)
                    n += img.pixel(x, y) == colour;
            return n;
        };
        if (picked) {
            EXPECT_EQ(count(own), 0);
            EXPECT_GT(count(selection), 100);
        } else {
            EXPECT_EQ(count(selection), 0);
        }
    }
}

// The zoom is added to a cell's font once: the rows a disjunct row selection leaves unpicked
// show their text as large as without that selection.
TEST_F(CellTextDrawingTest, ADisjunctRowSelectionLeavesTheZoomOfItsUnpickedRows)
{
    grid->setColWidths(2, 150);
    grid->setRowHeights(2, 60);
    grid->SetCells(2, 2, QStringLiteral("Wg"));
    grid->Zoom(6);
    const auto inkBox = [&] {
        const QImage img = grab();
        return PixelBox(img, grid->CellRect(2, 2), [](const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; });
    };
    const Rect plain = inkBox();
    grid->MouseActions.SetDisjunctRowSelect(true);
    grid->SetRowSelect(4, true);
    const Rect unpicked = inkBox();
    ASSERT_LE(plain.left, plain.right);
    EXPECT_EQ(unpicked.right - unpicked.left, plain.right - plain.left);
    EXPECT_EQ(unpicked.bottom - unpicked.top, plain.bottom - plain.top);
}
// A zoom adds its points to the texts' fonts, which the program gives in pixels: the text
// grows on the screen and in the size the grid measures for it, and shrinks back.
TEST_F(CellTextDrawingTest, AZoomGrowsTheTextsOnTheScreenAndInTheirMeasure)
{
    grid->setColWidths(2, 150);
    grid->setRowHeights(2, 60);
    grid->SetCells(2, 2, QStringLiteral("Wg"));
    ASSERT_LT(grid->GridFont().font.pointSize(), 1) << "a font given in pixels, as the program's are";
    const auto inkBox = [&] {
        const QImage img = grab();
        return PixelBox(img, grid->CellRect(2, 2), [](const QColor& c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; });
    };
    const Rect plain = inkBox();
    const QSize plainSize = grid->GetCellTextSize(2, 2, false);
    ASSERT_LE(plain.left, plain.right);
    grid->Zoom(6);
    const Rect zoomed = inkBox();
    const QSize zoomedSize = grid->GetCellTextSize(2, 2, false);
    EXPECT_GT(zoomed.bottom - zoomed.top, plain.bottom - plain.top + 3);
    EXPECT_GT(zoomed.right - zoomed.left, plain.right - plain.left + 3);
    EXPECT_GT(zoomedSize.height(), plainSize.height() + 3);
    EXPECT_GT(zoomedSize.width(), plainSize.width() + 3);
    grid->Zoom(-6);
    const Rect back = inkBox();
    EXPECT_EQ(back.bottom - back.top, plain.bottom - plain.top);
    EXPECT_EQ(grid->GetCellTextSize(2, 2, false), plainSize);
}

// Right to left a progress bar fills from its right end, in the plain and the styled look.
TEST_F(CellTextDrawingTest, RightToLeftAProgressBarFillsFromItsRightEnd)
{
    grid->setColWidths(2, 150);
    grid->setRowHeights(2, 30);
    grid->setRowHeights(3, 30);
    grid->AddProgress(2, 2, rgb(255, 0, 0), rgb(255, 255, 255));
    grid->SetCells(2, 2, QStringLiteral("30"));
    grid->ProgressAppearance.SetShowGradient(false);
    grid->ProgressAppearance.SetShowPercentage(false);
    grid->ProgressAppearance.SetLevel0Color(rgb(0, 0, 255));
    grid->AddExtProgress(2, 3, 0, 100);
    grid->SetInts(2, 3, 30);
    const struct {
        const char* name;
        int row;
        QRgb done;
    } bars[] = {{"plain", 2, qRgb(255, 0, 0)}, {"styled", 3, qRgb(0, 0, 255)}};
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        grid->setLayoutDirection(d);
        const bool rtl = d == Qt::RightToLeft;
        const QImage img = grab();
        for (const auto& b : bars) {
            SCOPED_TRACE(testing::Message() << b.name << (rtl ? ", right to left" : ", left to right"));
            const Rect cell = grid->CellRect(2, b.row);
            const Rect done = PixelBox(img, cell, [&](const QColor& c) { return c.rgb() == b.done; });
            ASSERT_LE(done.left, done.right);
            // About a third of the bar, at the reading order's start.
            EXPECT_LT(done.right - done.left, cell.width() / 2);
            if (rtl)
                EXPECT_GE(done.right, cell.right - 8);
            else
                EXPECT_LE(done.left, cell.left + 8);
        }
    }
}

// Beside a hidden column the data column before the fixed right one lays its text out as every
// data cell does: not moved in by the grid lines as a fixed cell is.
TEST_F(CellTextDrawingTest, TheLastDataColumnBesideAHiddenColumnIsNoFixedCell)
{
    grid->SetColCount(6);
    grid->SetGridLineWidth(4);
    grid->SetFixedRightCols(1);
    for (int c = 1; c < 6; ++c) {
        grid->setColWidths(c, 60);
        grid->SetCells(c, 2, QStringLiteral("W%1").arg(c));
    }
    const auto textOffsets = [&] {
        std::map<QString, int> offsets; // text -> its rect's left from its cell's left
        window.show();
        CanvasCallLog log;
        grid->viewport()->grab();
        static const QRegularExpression re(QStringLiteral("^drawText \"(W\\d)\" (-?\\d+),(-?\\d+)"));
        for (const QString& c : log.calls())
            if (const auto m = re.match(c); m.hasMatch()) {
                const int real = m.captured(1).mid(1).toInt();
                offsets[m.captured(1)] = m.captured(2).toInt() - grid->CellRect(grid->DisplColIndex(real), 2).left;
            }
        return offsets;
    };
    const auto before = textOffsets();
    ASSERT_EQ(before.count(QStringLiteral("W4")), 1u);
    grid->HideColumn(1);
    const auto after = textOffsets();
    ASSERT_EQ(after.count(QStringLiteral("W4")), 1u);
    EXPECT_EQ(after.at(QStringLiteral("W4")), before.at(QStringLiteral("W4"))) << "the last data column";
    EXPECT_EQ(after.at(QStringLiteral("W4")), after.at(QStringLiteral("W2")));
    EXPECT_EQ(after.at(QStringLiteral("W5")), before.at(QStringLiteral("W5"))) << "the fixed right column";
}
