// Printed pages checked as drawn (PrintCheck.h): every text once, whole, inside the paper and
// its cell, no two texts overlapping, the fixed rows heading every page when they repeat, and
// graphics filled; for a table of grid configurations, and for the progress painters on paper.
#include "PrintCheck.h"

#include "controls/grid/print/GridPrint.h"
#include "controls/grid/util/ExtDraw.h"
#include "platform/draw/Graphics.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <QRegularExpression>
#include <string>
#include <gtest/gtest.h>

using namespace print_check;
using namespace controls::grid;

namespace {

// A table: a heading row and cells "r<row>c<col>".
PrintCase table(int cols, int rows)
{
    PrintCase c;
    c.cols = cols;
    c.rows = rows;
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col)
            c.cells.push_back(r == 0 ? QStringLiteral("Head%1").arg(col) : QStringLiteral("r%1c%2").arg(r).arg(col));
    return c;
}

void setCell(PrintCase& c, int col, int row, const QString& text)
{
    c.cells[size_t(row * c.cols + col)] = text;
}

struct Row {
    const char* name;
    PrintCase c;
    int pages = 0; // expected, when not 0
};

void expectClean(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        const CheckResult r = checkPrint(row.c);
        EXPECT_GT(r.pages, 0) << row.name;
        if (row.pages) {
            EXPECT_EQ(r.pages, row.pages) << row.name;
        }
        EXPECT_GT(r.cells, 0) << row.name;
        EXPECT_TRUE(r.faults.isEmpty()) << row.name << ":\n" << r.faults.join('\n').toStdString();
    }
}

bool atTopOf(TPrintPosition p)
{
    return p == ppTopLeft || p == ppTopCenter || p == ppTopRight;
}

const QString kWords = QStringLiteral("several words that need more than one line in a narrow column of the grid");

} // namespace

TEST(GridPrintLayout, PageItemsStayOnThePaperAndApartFromEachOther)
{
    std::vector<Row> rows;
    {
        // Title lines after the first of a bottom title go above the footer line, not below the paper.
        Row r{"three bottom title lines", table(3, 4)};
        r.c.title = ppBottomCenter;
        r.c.titleLines = {QStringLiteral("TitleOne"), QStringLiteral("TitleTwo"), QStringLiteral("TitleThree")};
        rows.push_back(r);
        r.name = "three bottom title lines at the right, the first short";
        r.c.title = ppBottomRight;
        r.c.titleLines = {QStringLiteral("T1"), QStringLiteral("TitleTwo is longer"), QStringLiteral("TitleThree")};
        r.c.pageNr = ppBottomLeft;
        rows.push_back(r);
        r.name = "three top title lines at the right, the first short";
        r.c.title = ppTopRight;
        r.c.pageNr = ppTopLeft;
        rows.push_back(r);
    }
    for (TPrintPosition pos : {ppTopLeft, ppBottomLeft}) {
        // An HTML title keeps clear of the page number on its side of the page.
        Row r{pos == ppTopLeft ? "HTML title at the top" : "HTML title at the bottom", table(3, 4)};
        r.c.title = pos;
        r.c.pageNr = pos;
        r.c.pagePrefix = QStringLiteral("PagePfx");
        r.c.titleLines = {QStringLiteral("<i>Monthly</i> report"), QStringLiteral("second <i>line</i>")};
        r.c.headerSize = 40;
        r.c.footerSize = 40;
        rows.push_back(r);
    }
    for (TPrintPosition pos : {ppTopCenter, ppBottomCenter}) {
        // A page number the application makes longer takes the lines it needs between the
        // items beside it, above the cells or below them.
        const bool top = pos == ppTopCenter;
        Row r{top ? "long page number text at the top" : "long page number text at the bottom", table(3, 5)};
        r.c.pageNr = pos;
        r.c.date = top ? ppTopLeft : ppBottomLeft;
        r.c.title = top ? ppTopRight : ppBottomRight;
        r.c.titleText = QStringLiteral("Gateway configuration");
        r.c.pageNumText = QStringLiteral("Page %1 of the printed list of the configured meters");
        r.c.paper = QSizeF(1480, 2100);
        rows.push_back(r);
    }
    {
        // A page number too long to stand beside the time goes below it; the title's two lines
        // in the centre keep clear of it there too.
        Row r{"two centre title lines beside a page number below the time", table(3, 4)};
        r.c.time = ppTopLeft;
        r.c.pageNr = ppTopRight;
        r.c.pagePrefix = QStringLiteral("Page");
        r.c.pageNumText = QStringLiteral("Page %1 of the printed list");
        r.c.title = ppTopCenter;
        r.c.titleLines = {QStringLiteral("Title1"), QStringLiteral("Title2")};
        r.c.paper = QSizeF(1050, 1480);
        r.c.headerPt = 15;
        r.c.leftSize = 100;
        rows.push_back(r);
    }
    expectClean(rows);
}

TEST(GridPrintLayout, ColumnsAndRowsPrintWholeOnEveryPage)
{
    std::vector<Row> rows;
    {
        // A left margin without centring: the column pages make room for it.
        Row r{"left margin, not centred", table(14, 4)};
        for (int col = 0; col < 14; ++col)
            setCell(r.c, col, 1, QStringLiteral("a rather longer cell text %1").arg(col));
        r.c.leftSize = 300;
        r.c.centered = false;
        rows.push_back(r);
    }
    {
        // The selected rows of a print repeat the fixed row on the first page too.
        Row r{"selected rows with repeated fixed rows", table(3, 8)};
        r.c.repeatRows = true;
        r.c.range = PrintRange::SelectedRows;
        r.c.selectedRows = {2, 5};
        rows.push_back(r);
        r.name = "selected rows and columns with repeated fixed rows and columns";
        r.c.fixedCols = 1;
        r.c.repeatCols = true;
        r.c.range = PrintRange::Selection;
        r.c.rect = TGridRect{1, 2, 2, 5};
        rows.push_back(r);
    }
    expectClean(rows);
}

TEST(GridPrintLayout, MergedRangesPrintOverTheirShownCellsOnly)
{
    // A range keeps to the rows and columns it shows, whichever inside it are hidden; the cells
    // beside it print in their own places.
    std::vector<Row> rows;
    {
        Row r{"merged across a hidden column", table(5, 5)};
        setCell(r.c, 1, 1, QStringLiteral("Merged over three columns"));
        r.c.merges = {MergeSpec{1, 1, 3, 1}};
        r.c.hiddenCols = {2};
        rows.push_back(r);
        r.name = "merged from a hidden column";
        r.c.hiddenCols = {1};
        rows.push_back(r);
        r.name = "word-wrapped, merged across a hidden column";
        setCell(r.c, 1, 1, kWords);
        r.c.hiddenCols = {2};
        r.c.noAutoSize = true;
        r.c.wordWrap = true;
        r.c.screenWidths = {0, 60, 300, 60, 0};
        rows.push_back(r);
    }
    {
        // The range's room is found at its first printed cell, not at its base.
        Row r{"merged across columns, its first row not among the selected rows printed", table(5, 5)};
        setCell(r.c, 1, 1, QStringLiteral("Merged over three columns"));
        r.c.merges = {MergeSpec{1, 1, 3, 2}};
        r.c.range = PrintRange::SelectedRows;
        r.c.selectedRows = {2, 3};
        rows.push_back(r);
    }
    {
        Row r{"merged across a hidden row", table(3, 7)};
        setCell(r.c, 1, 2, QStringLiteral("Merged"));
        r.c.merges = {MergeSpec{1, 2, 1, 3}};
        r.c.hiddenRows = {3};
        rows.push_back(r);
        r.name = "merged from rows a contracted node hides";
        r.c = table(3, 8);
        setCell(r.c, 1, 2, QStringLiteral("Merged"));
        r.c.merges = {MergeSpec{1, 2, 1, 3}};
        r.c.nodeRow = 1;
        r.c.nodeSpan = 3;
        r.c.nodeContracted = true;
        rows.push_back(r);
        // Shown on fewer rows than it spans, a range needs more room than its row alone has.
        r.name = "merged from a hidden row, in a larger font";
        r.c = table(2, 6);
        setCell(r.c, 1, 3, QStringLiteral("Tall"));
        r.c.merges = {MergeSpec{1, 3, 1, 2}};
        r.c.hiddenRows = {3};
        r.c.columnPt = {0, 24};
        rows.push_back(r);
        r.name = "merged over two rows, in a larger font";
        r.c.hiddenRows.clear();
        r.c.columnPt = {0, 40};
        setCell(r.c, 1, 3, QStringLiteral("Tall\r\nword"));
        r.c.multiLine = true;
        rows.push_back(r);
        // Wherever the page breaks, the range prints whole on one page.
        r.name = "merged over two rows, on pages a few rows high";
        for (int at = 1; at < 11; ++at) {
            r.c = table(2, 12);
            setCell(r.c, 1, at, QStringLiteral("Tall\r\nword"));
            r.c.merges = {MergeSpec{1, at, 1, 2}};
            r.c.columnPt = {0, 24};
            r.c.multiLine = true;
            r.c.paper = QSizeF(2100, 700);
            rows.push_back(r);
        }
    }
    for (platform::Alignment al : {platform::Alignment::taLeftJustify, platform::Alignment::taCenter,
                                   platform::Alignment::taRightJustify}) {
        // Two columns wider together than a page split the range over two column pages; its text,
        // wider than either column's own cells, prints whole in the part of it each page holds.
        Row r{"merged across columns split over two column pages", table(3, 3)};
        setCell(r.c, 1, 1, QStringLiteral("A range wider than either of its columns alone"));
        setCell(r.c, 1, 2, QStringLiteral("The text of a long cell in column one"));
        setCell(r.c, 2, 2, QStringLiteral("The text of a long cell in column two"));
        r.c.merges = {MergeSpec{1, 1, 2, 1}};
        r.c.align = {al, al, al};
        r.c.printPt = 22;
        rows.push_back(r);
    }
    for (TFitToPage fit : {fpGrow, fpShrink}) {
        // Fitted to the page, a range keeps the room its text takes in the scaled font; alone in
        // its columns, it gets that room partly from their spacing, which does not scale.
        const bool grow = fit == fpGrow;
        auto fitted = [&](const char* name, int rows, int row) {
            Row r{name, table(grow ? 5 : 24, rows)};
            r.c.fixedRows = std::min(1, row);
            setCell(r.c, 1, row, QStringLiteral("index"));
            r.c.merges = {MergeSpec{1, row, 3, 1}};
            r.c.printPt = 25;
            r.c.fit = fit;
            r.c.leftSize = 200;
            return r;
        };
        rows.push_back(fitted(grow ? "merged across columns, grown to the page" : "merged across columns, shrunk to the page",
                              3, 1));
        rows.push_back(fitted(grow ? "merged across columns it is alone in, grown to the page"
                                   : "merged across columns it is alone in, shrunk to the page",
                              1, 0));
    }
    expectClean(rows);
}

TEST(GridPrintLayout, CellTextsPrintWholeInTheirFonts)
{
    std::vector<Row> rows;
    for (platform::Alignment a : {platform::Alignment::taLeftJustify, platform::Alignment::taCenter,
                                  platform::Alignment::taRightJustify}) {
        // Word-wrapped: drawn in the width it is measured in, every line of it.
        Row r{"word wrap in a narrow column", table(2, 3)};
        setCell(r.c, 1, 1, kWords);
        r.c.noAutoSize = true;
        r.c.wordWrap = true;
        r.c.screenWidths = {0, 112};
        r.c.align = {a, a};
        rows.push_back(r);
    }
    for (bool display : {false, true}) {
        // A large font: the widest text of a centred column keeps its outer letters.
        Row r{display ? "large display font, centred" : "large print font, centred", table(3, 3)};
        setCell(r.c, 1, 1, QStringLiteral("Temperature"));
        r.c.printPt = r.c.gridPt = r.c.fixedPt = 28;
        r.c.useDisplayFont = display;
        r.c.align = std::vector<platform::Alignment>(3, platform::Alignment::taCenter);
        rows.push_back(r);
    }
    {
        // The lines of a multi-line cell are stepped by the font they are drawn in.
        Row r{"multi-line cell in a larger column font", table(3, 4)};
        r.c.multiLine = true;
        setCell(r.c, 1, 1, QStringLiteral("first\r\nsecond\r\nthird"));
        r.c.columnPt = {0, 18, 0};
        rows.push_back(r);
        r.name = "multi-line cell, small print font, larger column font";
        r.c.printPt = 7;
        r.c.columnPt = {0, 16, 0};
        rows.push_back(r);
        r.name = "multi-line cell shrunk to the page";
        r.c = table(20, 4);
        r.c.multiLine = true;
        for (int col = 0; col < 20; ++col)
            setCell(r.c, col, 1, QStringLiteral("first line %1\r\nsecond\r\nthird").arg(col));
        r.c.fit = fpShrink;
        rows.push_back(r);
    }
    {
        // A cell that got properties of its own (merged, a node) prints in the print font, not
        // in the screen font its properties copied when they were made: in narrow columns the
        // large screen font would not fit.
        Row r{"merged cell, its screen font larger than the print font", table(3, 4)};
        setCell(r.c, 0, 1, QStringLiteral("merged cell"));
        r.c.merges = {MergeSpec{0, 1, 2, 1}};
        r.c.gridPt = 28;
        r.c.printPt = 8;
        r.c.noAutoSize = true;
        r.c.screenWidths = {70, 70, 70};
        rows.push_back(r);
        r.name = "node cell, its screen font larger than the print font";
        r.c.merges.clear();
        setCell(r.c, 0, 1, QStringLiteral("node cell"));
        r.c.screenWidths = {140, 70, 70};
        r.c.nodeRow = 1;
        r.c.nodeSpan = 2;
        rows.push_back(r);
    }
    {
        // An italic letter at the end of HTML text reaches past its advance, by more than the
        // column spacing when the font is scaled up.
        Row r{"HTML text ending in italics, grown to the page", table(1, 2)};
        r.c.cells = {QStringLiteral("<i>meter</i>"), QStringLiteral("<i>meter</i>")};
        r.c.fit = fpGrow;
        rows.push_back(r);
    }
    expectClean(rows);
}

TEST(GridPrintLayout, ProgressGraphicsAreFilledOnPaper)
{
    PrintCase c = table(3, 4);
    c.graphics = {GraphicSpec{GraphicSpec::Pie, 1, 1, 50}, GraphicSpec{GraphicSpec::Pie, 2, 2, 10},
                  GraphicSpec{GraphicSpec::Bar, 1, 3, 40}};
    setCell(c, 1, 1, QString());
    setCell(c, 2, 2, QString());
    // Shrunk to the page, the bar and its percentage shrink with the texts.
    PrintCase shrunk = table(32, 3);
    shrunk.graphics = {GraphicSpec{GraphicSpec::Bar, 1, 1, 80}};
    shrunk.fit = fpShrink;
    expectClean({Row{"pies and a bar", c}, Row{"a bar shrunk to the page", shrunk}});

    // The painters themselves, on paper: the pie filled from twelve o'clock clockwise, the
    // bar's text centred in the bar.
    for (int percent : {5, 25, 50, 90}) {
        platform::Bitmap pie(40, 40, platform::clWhite);
        {
            platform::Canvas canvas(pie);
            DrawProgressPie(canvas, platform::Rect{0, 0, 40, 40}, platform::clRed, percent, true);
        }
        int right = 0, left = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (pie.image().pixel(x, y) == qRgb(255, 0, 0))
                    (x >= 20 ? right : left) += 1;
        EXPECT_GT(right, 0) << percent;
        EXPECT_EQ(left > 0, percent > 50) << percent;
    }
    platform::Bitmap bar(100, 20, platform::clWhite);
    {
        platform::Canvas canvas(bar);
        canvas.brush().color = platform::clWhite;
        DrawProgressBar(canvas, platform::Rect{0, 0, 100, 20}, platform::clRed, platform::clWhite, platform::clWhite,
                        platform::clBlack, 40, 0, 0, 0, 100, QString(), platform::clNone, true);
    }
    int top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 41; x < 99; ++x)
            if (qGray(bar.image().pixel(x, y)) < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_GT(top, 1);
    EXPECT_LT(bottom, 18);
    EXPECT_LE(std::abs((top + bottom) / 2 - 10), 3);
}

namespace {

// A grid of many kinds of cells: a heading row and column, one-line, several-line and HTML
// texts of several lengths, a range merged over two columns and two rows, a hidden row and a
// hidden column, and a progress pie; printed as it is, or as each configuration changes it.
PrintCase richTable()
{
    PrintCase c = table(7, 14);
    c.fixedCols = 1;
    const QStringList texts = {QStringLiteral("alpha"),
                               QStringLiteral("several words in one cell"),
                               QStringLiteral("first line\r\nsecond line\r\nthird"),
                               QStringLiteral("<i>Gateway</i> node port"),
                               QStringLiteral("12"),
                               QStringLiteral("meter value read")};
    for (int r = 1; r < c.rows; ++r)
        for (int col = 1; col < c.cols; ++col)
            setCell(c, col, r, texts[(r + col) % texts.size()]);
    setCell(c, 2, 4, QStringLiteral("Merged"));
    c.merges = {MergeSpec{2, 4, 2, 2}};
    c.hiddenRows = {7};
    c.hiddenCols = {5};
    setCell(c, 4, 9, QString());
    c.graphics = {GraphicSpec{GraphicSpec::Pie, 4, 9, 30}};
    c.multiLine = true;
    c.align = {platform::Alignment::taLeftJustify,  platform::Alignment::taLeftJustify,
               platform::Alignment::taCenter,      platform::Alignment::taRightJustify,
               platform::Alignment::taCenter,      platform::Alignment::taLeftJustify,
               platform::Alignment::taRightJustify};
    c.pageNr = ppBottomRight;
    c.repeatRows = true;
    return c;
}

} // namespace

TEST(GridPrintLayout, AGridOfManyKindsOfCellsPrintsWholeInEveryConfiguration)
{
    std::vector<Row> rows;
    auto with = [&](const char* name, const std::function<void(PrintCase&)>& change) {
        Row r{name, richTable()};
        change(r.c);
        rows.push_back(r);
    };
    with("as it is", [](PrintCase&) {});
    // Fonts: the print font, the display font, fonts of the columns' own.
    with("large print font", [](PrintCase& c) { c.printPt = 16; });
    with("display font", [](PrintCase& c) {
        c.useDisplayFont = true;
        c.gridPt = 14;
    });
    with("column fonts", [](PrintCase& c) { c.columnPt = {0, 7, 18, 0, 12, 0, 22}; });
    // Every fit to the page, on wide paper and narrow.
    for (TFitToPage fit : {fpGrow, fpShrink, fpAlways})
        for (QSizeF paper : {QSizeF(2970, 2100), QSizeF(1050, 1480)})
            with("fit to page", [&](PrintCase& c) {
                c.fit = fit;
                c.paper = paper;
            });
    // Margins, centred and not.
    for (bool centered : {true, false})
        with("margins", [&](PrintCase& c) {
            c.leftSize = 300;
            c.rightSize = 200;
            c.centered = centered;
            c.paper = QSizeF(1480, 2100);
        });
    // Right to left, centred and between the margins, over column pages that repeat the fixed
    // columns: mirrored, the fixed columns at each page's right.
    for (bool centered : {true, false})
        with("right to left", [&](PrintCase& c) {
            c.rightToLeft = true;
            c.leftSize = 300;
            c.rightSize = 200;
            c.centered = centered;
            c.paper = QSizeF(1050, 1480);
            c.repeatCols = true;
        });
    // Titles of several lines, plain and HTML, at the top and the bottom, among the page
    // number, the date and the time.
    for (TPrintPosition pos : {ppTopLeft, ppTopCenter, ppTopRight, ppBottomLeft, ppBottomCenter, ppBottomRight})
        for (bool html : {false, true})
            with("titles", [&](PrintCase& c) {
                c.title = pos;
                c.titleLines = html ? QStringList{QStringLiteral("<i>Monthly</i> report"), QStringLiteral("of the <i>meters</i>")}
                                    : QStringList{QStringLiteral("Monthly report"), QStringLiteral("of the meters"),
                                                  QStringLiteral("third title line")};
                c.pageNr = pos;
                c.pagePrefix = QStringLiteral("Page");
                c.date = atTopOf(pos) ? ppTopCenter : ppBottomCenter;
                c.time = atTopOf(pos) ? ppTopRight : ppBottomLeft;
                c.headerSize = c.footerSize = 50;
                c.titleSpacing = 40;
                c.paper = QSizeF(1480, 2100);
            });
    // Word wrap in screen widths, and several lines, in each alignment (the columns have all three).
    with("word wrap", [](PrintCase& c) {
        c.noAutoSize = true;
        c.wordWrap = true;
        c.screenWidths = {0, 70, 90, 110, 80, 0, 100};
    });
    with("several lines, centred vertically", [](PrintCase& c) { c.vAlign = vtaCenter; });
    with("several lines, at the bottom", [](PrintCase& c) {
        c.vAlign = vtaBottom;
        c.rowSpacing = 30;
    });
    // Prints of selected rows, and of the selection's rows and columns.
    with("selected rows", [](PrintCase& c) {
        c.range = PrintRange::SelectedRows;
        c.selectedRows = {2, 3, 4, 5, 9, 11};
        c.repeatCols = true;
    });
    with("the selection's rows and columns", [](PrintCase& c) {
        c.merges.clear();
        c.range = PrintRange::Selection;
        c.rect = TGridRect{2, 3, 4, 10};
        c.repeatCols = true;
    });
    with("a rectangle", [](PrintCase& c) {
        c.merges.clear();
        c.range = PrintRange::Rect;
        c.rect = TGridRect{1, 2, 5, 12};
    });
    expectClean(rows);
}

TEST(GridPrintLayout, PicturesResolutionsAndThePreviewPrintWhole)
{
    std::vector<Row> rows;
    {
        // Pictures beside, above and below their cell's text, a check box, and an image of the
        // image list in HTML text: each at its size on paper, in its cell, clear of the text.
        Row r{"pictures in cells", table(4, 6)};
        r.c.graphics = {GraphicSpec{GraphicSpec::Bitmap, 1, 1, 0, haLeft, vaAboveText},
                        GraphicSpec{GraphicSpec::Bitmap, 2, 2, 0, haRight, vaUnderText},
                        GraphicSpec{GraphicSpec::Image, 3, 3, 0, haBeforeText, vaCenter},
                        GraphicSpec{GraphicSpec::Check, 1, 4, 80, haLeft, vaTop}};
        setCell(r.c, 2, 5, QStringLiteral("<img src=\"idx:0\"> <b>meter</b>"));
        rows.push_back(r);
        // The same on a fine surface, and drawn by the preview.
        r.name = "pictures in cells at 600 dpi";
        r.c.dpi = 600;
        rows.push_back(r);
        r.name = "pictures in cells at 96 dpi";
        r.c.dpi = 96;
        rows.push_back(r);
        r.name = "pictures in cells in the preview";
        r.c.dpi = 300;
        r.c.preview = true;
        rows.push_back(r);
    }
    {
        // Pages of rows and column pages with every item at a place, in the preview too: each
        // page numbered as the job numbers it, each row on one page.
        Row r{"rows and column pages with repeated fixed cells", table(12, 90)};
        for (int col = 0; col < 12; ++col)
            setCell(r.c, col, 1, QStringLiteral("a rather long cell text %1").arg(col));
        r.c.fixedCols = 1;
        r.c.repeatRows = r.c.repeatCols = true;
        r.c.pageNr = ppBottomRight;
        r.c.date = ppTopLeft;
        r.c.time = ppBottomLeft;
        r.c.title = ppTopCenter;
        r.c.titleText = QStringLiteral("Meters");
        rows.push_back(r);
        r.name = "rows and column pages with repeated fixed cells, in the preview";
        r.c.preview = true;
        rows.push_back(r);
        r.name = "rows with n/N page numbers at the top right, in the preview";
        r.c = table(3, 120);
        r.c.pageNr = ppTopRight;
        r.c.pagePrefix = QStringLiteral("Page");
        r.c.title = ppBottomCenter;
        r.c.titleLines = {QStringLiteral("First title line"), QStringLiteral("second")};
        r.c.preview = true;
        rows.push_back(r);
    }
    expectClean(rows);
}

// A print of chosen rows where none is chosen puts no row on paper: over columns that need
// several column pages the job counts the one empty page it draws, not a page per column page.
TEST(GridPrintLayout, APrintOfNoRowsCountsThePageItDraws)
{
    PrintCase c = table(7, 5);
    c.paper = QSizeF(1050, 1480);
    for (int col = 0; col < 7; ++col)
        setCell(c, col, 1, QStringLiteral("a rather longer cell text %1").arg(col));
    c.noAutoSize = true; // the columns keep their widths without a printed row
    c.range = PrintRange::SelectedRows;
    for (bool preview : {false, true}) {
        c.preview = preview;
        const CheckResult r = checkPrint(c);
        EXPECT_EQ(r.cells, 0) << preview;
        EXPECT_EQ(r.pages, 1) << preview;
        EXPECT_TRUE(r.faults.isEmpty()) << preview << ":\n" << r.faults.join('\n').toStdString();
    }
    // The same columns with a row chosen take several column pages.
    c.preview = false;
    c.selectedRows = {1};
    const CheckResult r = checkPrint(c);
    EXPECT_GT(r.pages, 1);
    EXPECT_TRUE(r.faults.isEmpty()) << r.faults.join('\n').toStdString();
}

TEST(GridPrintLayout, MergedFixedCellsRepeatedOverAPrintOfPartOfThemHaveTheRoomOfTheirText)
{
    // A heading merged across columns in the fixed rows, a heading merged across the fixed
    // columns, and a cell merged across the fixed rows, repeated over a print of a rectangle
    // that takes only part of them, or none: each prints its text whole in its cell.
    std::vector<Row> rows;
    auto heading = [](QSizeF paper, bool rtl, TGridRect rect) {
        PrintCase c = table(8, 14);
        c.fixedRows = 2;
        c.fixedCols = 1;
        c.paper = paper;
        c.rightToLeft = rtl;
        c.repeatRows = c.repeatCols = true;
        setCell(c, 1, 0, QStringLiteral("Group heading"));
        c.merges = {MergeSpec{1, 0, 4, 1}};
        c.range = PrintRange::Rect;
        c.rect = rect;
        return c;
    };
    rows.push_back({"rectangle from the heading's third column", heading(QSizeF(2100, 2970), false, TGridRect{3, 3, 7, 13})});
    rows.push_back({"right to left", heading(QSizeF(2100, 2970), true, TGridRect{3, 3, 7, 13})});
    rows.push_back({"in column pages", heading(QSizeF(700, 600), false, TGridRect{3, 3, 7, 13})});
    {
        PrintCase c = table(8, 10);
        c.fixedCols = 2;
        c.repeatCols = true;
        setCell(c, 0, 3, QStringLiteral("Row group heading"));
        c.merges = {MergeSpec{0, 3, 2, 1}};
        c.range = PrintRange::Rect;
        c.rect = TGridRect{3, 1, 7, 9};
        rows.push_back({"across the fixed columns", c});
    }
    // Merged across the fixed rows, lines of text more than those rows hold.
    auto corner = [](int col, int spanX, TGridRect rect, bool rtl) {
        PrintCase c = table(6, 10);
        c.fixedRows = 2;
        c.fixedCols = 1;
        c.multiLine = true;
        c.rightToLeft = rtl;
        c.repeatRows = c.repeatCols = true;
        setCell(c, col, 0, QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        c.merges = {MergeSpec{col, 0, spanX, 2}};
        c.range = PrintRange::Rect;
        c.rect = rect;
        return c;
    };
    rows.push_back({"across the fixed rows, in the fixed column", corner(0, 1, TGridRect{1, 3, 5, 9}, false)});
    rows.push_back({"across the fixed rows, print of the rows below them", corner(2, 2, TGridRect{0, 2, 5, 9}, false)});
    rows.push_back({"across the fixed rows, right to left", corner(2, 2, TGridRect{2, 4, 4, 6}, true)});
    expectClean(rows);
}

TEST(GridPrintLayout, RangesOverTheRepeatedFixedColumnsPrintTheirTextOnceOnEveryColumnPage)
{
    // A range merged from the fixed columns into the others, its fixed part repeated on every
    // column page: where its other columns print, it is one cell over both parts with its text
    // once; where they do not, its fixed part shows what of the text fits in it.
    std::vector<Row> rows;
    auto block = [](int fixedCols, int col, int spanX, int row, bool footer, bool rtl) {
        PrintCase c = table(9, 8);
        c.fixedCols = fixedCols;
        c.fixedFooters = footer ? 1 : 0;
        c.repeatCols = true;
        c.rightToLeft = rtl;
        c.paper = QSizeF(800, 1200); // three column pages
        setCell(c, col, row, QStringLiteral("Block over the fixed and the data columns"));
        c.merges = {MergeSpec{col, row, spanX, 1}};
        return c;
    };
    rows.push_back({"one fixed column and two others", block(1, 0, 3, 2, false, false)});
    rows.push_back({"in the footer row", block(1, 0, 3, 7, true, false)});
    rows.push_back({"right to left", block(1, 0, 3, 2, false, true)});
    {
        // (A page wide enough for the two fixed columns and the text.)
        Row r{"from the second of two fixed columns", block(2, 1, 3, 3, false, false)};
        r.c.paper = QSizeF(1100, 1200);
        rows.push_back(r);
    }
    // Its other columns over two column pages: both hold them, and the range prints on each.
    rows.push_back({"over two column pages", block(1, 0, 6, 2, false, false)});
    {
        Row r{"in repeated fixed rows", block(1, 0, 3, 0, false, false)};
        r.c.repeatRows = true;
        r.c.paper = QSizeF(800, 700);
        rows.push_back(r);
    }
    expectClean(rows);
}

TEST(GridPrintLayout, ARangeTallerThanAPageCutsItsTextAtTheEdgesOfEachPart)
{
    // Multi-line ranges taller than the room a page leaves under the repeated fixed rows (their
    // last row grown to hold their lines), each row of them lower than that room: the page
    // breaks split them, and each part keeps its lines within itself, none over the rows below.
    std::vector<Row> rows;
    for (int count : {18, 19}) {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("line %1").arg(i);
        for (int at : {1, 3}) {
            for (int span : {2, 4}) {
                Row r{"tall range", table(3, 14)};
                r.c.multiLine = true;
                r.c.repeatRows = true;
                r.c.paper = QSizeF(2100, 900);
                setCell(r.c, 1, at, lines.join(QStringLiteral("\r\n")));
                r.c.merges = {MergeSpec{1, at, 1, span}};
                rows.push_back(r);
            }
        }
    }
    expectClean(rows);
}

TEST(GridPrintLayout, RangesOverTheRepeatedFixedRowsPrintTheirTextOnceOnEveryPage)
{
    // A range merged from the fixed rows into the rows below them, the fixed rows repeated on
    // every page: where the page's first rows are its rows, it is one cell over both parts with
    // its text once; on the later pages only its fixed part shows, with the whole text.
    std::vector<Row> rows;
    auto block = [](int fixedRows, int row, int spanY) {
        PrintCase c = table(4, 30);
        c.fixedRows = fixedRows;
        c.repeatRows = true;
        setCell(c, 1, row, QStringLiteral("Block over the fixed and the data rows"));
        c.merges = {MergeSpec{1, row, 1, spanY}};
        return c;
    };
    rows.push_back({"one fixed row and two others", block(1, 0, 3)});
    rows.push_back({"from the second of two fixed rows", block(2, 1, 2)});
    {
        Row r{"over a page break", block(1, 0, 12)};
        r.c.paper = QSizeF(2100, 700);
        rows.push_back(r);
    }
    {
        Row r{"right to left, with a hidden row in it", block(1, 0, 4)};
        r.c.rightToLeft = true;
        r.c.hiddenRows = {2};
        rows.push_back(r);
    }
    {
        Row r{"print of the rows below it", block(1, 0, 3)};
        r.c.range = PrintRange::Rect;
        r.c.rect = TGridRect{0, 5, 3, 20};
        rows.push_back(r);
    }
    {
        // Lines more than the fixed rows hold: its fixed part alone, on the later pages, has
        // the room they take.
        Row r{"lines over a page break", block(1, 0, 3)};
        r.c.multiLine = true;
        r.c.paper = QSizeF(2100, 900);
        setCell(r.c, 1, 0, QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive"));
        rows.push_back(r);
        r.name = "lines over a page break, right to left";
        r.c.rightToLeft = true;
        rows.push_back(r);
    }
    {
        // In the fixed corner, into the data rows and columns, with column pages.
        Row r{"from the fixed corner", block(1, 0, 3)};
        r.c.fixedCols = 1;
        r.c.repeatCols = true;
        setCell(r.c, 0, 0, QStringLiteral("Corner block"));
        r.c.merges = {MergeSpec{0, 0, 2, 3}};
        r.c.paper = QSizeF(600, 1200);
        rows.push_back(r);
    }
    expectClean(rows);
}

TEST(GridPrintLayout, ARowTallerThanAPageGoesOnOverTheNextPages)
{
    // A row taller than the room a page has between its header and its footer (many lines in
    // a cell, a long text wrapped in a narrow column, the last row of a range whose text needs
    // more than a page) prints in parts over as many pages as it takes: none of it over the
    // footer or off the paper, and the parts together show all of its text.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString many = lines.join(QStringLiteral("\r\n"));
    auto tall = [&](const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(4, 7);
        c.multiLine = true;
        c.paper = QSizeF(2100, 900);
        c.pageNr = ppBottomCenter;
        c.pagePrefix = QStringLiteral("Page");
        setCell(c, 1, 2, many);
        change(c);
        return c;
    };
    std::vector<Row> rows;
    rows.push_back({"many lines in a cell", tall([](PrintCase&) {})});
    rows.push_back({"under repeated fixed rows and a title", tall([](PrintCase& c) {
                        c.repeatRows = true;
                        c.title = ppTopLeft;
                        c.titleText = QStringLiteral("Monthly report");
                        c.titleSpacing = 40;
                    })});
    rows.push_back({"over the footer row and beside a fixed right column", tall([](PrintCase& c) {
                        c.fixedFooters = 1;
                        c.fixedRightCols = 1;
                    })});
    rows.push_back({"below a hidden row, beside a hidden column", tall([](PrintCase& c) {
                        c.hiddenRows = {1};
                        c.hiddenCols = {2};
                    })});
    rows.push_back({"right to left", tall([](PrintCase& c) { c.rightToLeft = true; })});
    rows.push_back({"in the preview", tall([](PrintCase& c) { c.preview = true; })});
    rows.push_back({"vertically centred", tall([](PrintCase& c) { c.vAlign = vtaCenter; })});
    rows.push_back({"at the bottom, with row spacing", tall([](PrintCase& c) {
                        c.vAlign = vtaBottom;
                        c.rowSpacing = 4;
                    })});
    rows.push_back({"a long text wrapped in a narrow column", tall([&](PrintCase& c) {
                        c.multiLine = false;
                        c.wordWrap = true;
                        c.noAutoSize = true;
                        c.screenWidths = {0, 60, 0, 0};
                        setCell(c, 1, 2, QString(kWords + u' ').repeated(12));
                    })});
    rows.push_back({"the last row of a range whose text needs more than a page", tall([&](PrintCase& c) {
                        setCell(c, 1, 2, QStringLiteral("short"));
                        setCell(c, 1, 3, many);
                        c.merges = {MergeSpec{1, 3, 1, 2}};
                    })});
    rows.push_back({"a range from the tall row on", tall([&](PrintCase& c) { c.merges = {MergeSpec{1, 2, 1, 3}}; })});
    expectClean(rows);
}

TEST(GridPrintLayout, ARowTallerThanAPageBreaksBetweenItsLines)
{
    // Each line of the tall cell prints whole on one page, not half at the end of a page and
    // half at the top of the next, wherever the page's end falls.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line%1").arg(i);
    for (int height = 800; height <= 900; height += 9) {
        PrintCase c = table(3, 5);
        c.multiLine = true;
        c.paper = QSizeF(2100, height);
        c.pageNr = ppBottomCenter;
        setCell(c, 1, 2, lines.join(QStringLiteral("\r\n")));
        auto g = buildGrid(c);
        controls::grid::print::TGridPrinter printer(*g);
        RecordingSurface surface(c.paper);
        ASSERT_GT(printer.Print(surface), 2) << height;
        std::map<QString, int> whole;
        for (const TextRun& t : surface.engine().texts) {
            if (!t.text.startsWith(QStringLiteral("line")))
                continue;
            const QRectF shown = t.clipped ? t.ink & t.clip : t.ink;
            if (shown.isEmpty())
                continue;
            const bool cut = t.clipped && shown.height() < t.ink.height() - 1.0;
            EXPECT_FALSE(cut) << t.text.toStdString() << " is cut on page " << t.page << " of paper " << height;
            if (!cut)
                ++whole[t.text];
        }
        for (const QString& line : lines)
            EXPECT_EQ(whole[line], 1) << line.toStdString() << " on paper " << height;
    }
}

TEST(GridPrintLayout, WrappedHtmlWithScreenWidthsHasTheRoomOfItsLines)
{
    // HTML text wrapped in a column of its screen width, a word nearly as wide as the column:
    // the row holds every line the text takes where it is drawn, on paper and in the preview, at
    // any resolution, left to right and right to left.
    std::vector<Row> rows;
    for (int width = 70; width <= 84; width += 2)
        for (bool rtl : {false, true})
            for (int dpi : {96, 300, 600}) {
                Row r{"wrapped HTML", table(3, 3)};
                r.c.noAutoSize = true;
                r.c.wordWrap = true;
                r.c.dpi = dpi;
                r.c.preview = dpi == 96;
                r.c.rightToLeft = rtl;
                r.c.screenWidths = {0, width, 0};
                setCell(r.c, 1, 1, QStringLiteral("plain <u>underlined</u> and <b>bold</b> words"));
                rows.push_back(r);
            }
    expectClean(rows);
}

TEST(GridPrintLayout, RepeatedFixedColumnsGiveWayOnAPageTheyLeaveNoRoomOn)
{
    // Fixed columns so wide that no other column fits beside them on the paper: the pages print
    // the other columns on the paper instead of the fixed ones alone on every page.
    std::vector<Row> rows;
    auto wide = [](double paperWidth, bool rtl, int fixedCols, TGridRect rect) {
        PrintCase c = table(5, 6);
        c.fixedCols = fixedCols;
        c.repeatCols = true;
        c.rightToLeft = rtl;
        c.paper = QSizeF(paperWidth, 1000);
        setCell(c, 0, 2, QStringLiteral("a fixed text that leaves no room"));
        if (rect.Right > 0) {
            c.range = PrintRange::Rect;
            c.rect = rect;
        }
        return c;
    };
    // A page a little wider than the fixed column: only a sliver of the paper beside it.
    int fixedWidth = 0;
    {
        auto g = buildGrid(wide(2100, false, 1, {}));
        controls::grid::print::TGridPrinter printer(*g);
        printer.CountPages(QSizeF(2100, 1000), TGridRect{0, 0, 4, 5});
        fixedWidth = g->MaxWidths[0] + 20;
    }
    ASSERT_GT(fixedWidth, 200);
    const double sliver = fixedWidth + 40;
    rows.push_back({"a sliver beside one fixed column", wide(sliver, false, 1, {})});
    rows.push_back({"a sliver, right to left", wide(sliver, true, 1, {})});
    rows.push_back({"a sliver, print of the other columns", wide(sliver, false, 1, TGridRect{2, 0, 4, 5})});
    rows.push_back({"two fixed columns", wide(800, false, 2, {})});
    expectClean(rows);
}

TEST(GridPrintLayout, RightToLeftColumnPagesStandOnThePaperWithoutFixedColumnsToRepeat)
{
    // Columns of different widths, one to a page, right to left, centred or from the margins,
    // with fixed columns to repeat but none in the grid: every column page mirrors its own
    // columns, which stay on the paper, whatever the page before held.
    std::vector<Row> rows;
    for (bool centered : {true, false})
        for (bool preview : {false, true}) {
            Row r{"right to left column pages", table(4, 3)};
            r.c.fixedCols = 0;
            r.c.repeatCols = true;
            r.c.rightToLeft = true;
            r.c.centered = centered;
            r.c.preview = preview;
            r.c.paper = QSizeF(1000, 1480);
            setCell(r.c, 0, 1, QStringLiteral("a shorter text"));
            setCell(r.c, 1, 1, QStringLiteral("a long text that takes most of the page, and more"));
            setCell(r.c, 2, 1, QStringLiteral("a shorter text"));
            setCell(r.c, 3, 1, QStringLiteral("another long text that takes the page"));
            rows.push_back(r);
        }
    expectClean(rows);
}

TEST(GridPrintLayout, AnHtmlLineWithAPictureTakesItsWholeCellBeforeItIsCutShort)
{
    // One line of HTML, a picture and a bold word, in a column of its screen width barely wider
    // than they are (as a page scaling the column and the fonts, not the picture, leaves it):
    // the line takes the insets on both sides before the renderer cuts it with an ellipsis, on
    // paper and in the preview, left to right and right to left.
    // (On paper the picture takes a few more of the cell's pixels than in the preview.)
    std::vector<Row> rows;
    for (int dpi : {96, 300})
        for (int width = dpi == 96 ? 66 : 68; width <= 72; ++width)
            for (bool rtl : {false, true}) {
                Row r{"HTML line with a picture", table(3, 3)};
                r.c.noAutoSize = true;
                r.c.dpi = dpi;
                r.c.preview = dpi == 96;
                r.c.rightToLeft = rtl;
                r.c.screenWidths = {0, width, 0};
                setCell(r.c, 1, 1, QStringLiteral("<img src=\"idx:0\"> <b>several</b>"));
                rows.push_back(r);
            }
    expectClean(rows);
}

TEST(GridPrintLayout, ARangeOverARowTallerThanAPagePrintsBesideEveryPartOfIt)
{
    // A range whose rows include a row taller than a page (made so by another cell): beside
    // each slice of that row, and beside the rows after it, the range's cells are printed (its
    // text once where it begins), also where the range comes from the repeated fixed rows.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    auto tall = [&](int tallRow, MergeSpec merge, const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(4, 6);
        c.multiLine = true;
        c.paper = QSizeF(2100, 900);
        c.pageNr = ppBottomCenter;
        setCell(c, 2, tallRow, lines.join(QStringLiteral("\r\n")));
        setCell(c, merge.col, merge.row, QStringLiteral("Block"));
        c.merges = {merge};
        change(c);
        return c;
    };
    auto repeated = [](PrintCase& c) { c.repeatRows = true; };
    std::vector<Row> rows;
    rows.push_back({"from the repeated fixed row into the tall first data row", tall(1, MergeSpec{1, 0, 1, 2}, repeated)});
    rows.push_back({"from the repeated fixed row over the tall row and the next", tall(1, MergeSpec{1, 0, 1, 3}, repeated)});
    rows.push_back({"from the repeated fixed row, right to left", tall(1, MergeSpec{1, 0, 1, 3}, [](PrintCase& c) {
                        c.repeatRows = true;
                        c.rightToLeft = true;
                    })});
    rows.push_back({"from the repeated fixed row, in the preview", tall(1, MergeSpec{1, 0, 1, 2}, [](PrintCase& c) {
                        c.repeatRows = true;
                        c.preview = true;
                    })});
    rows.push_back({"beginning on the tall row", tall(2, MergeSpec{1, 2, 1, 2}, [](PrintCase&) {})});
    rows.push_back({"over the tall row in its middle", tall(2, MergeSpec{1, 1, 1, 3}, [](PrintCase&) {})});
    rows.push_back({"over the tall row, a hidden row after it", tall(2, MergeSpec{1, 1, 1, 4}, [](PrintCase& c) {
                        c.hiddenRows = {3};
                    })});
    // A print of rows that begins inside the range, on the tall row: the rows of the range above
    // the print are on no page, and its text stands on the tall row's first slice.
    auto fromTallRow = [](PrintCase& c) {
        c.range = PrintRange::Rect;
        c.rect = TGridRect{0, 2, 3, 5};
    };
    rows.push_back({"begun above a print that starts on the tall row", tall(2, MergeSpec{1, 1, 1, 3}, fromTallRow)});
    rows.push_back({"begun above a print that starts on the tall row, the fixed row repeated",
                    tall(2, MergeSpec{1, 1, 1, 3}, [&](PrintCase& c) {
                        fromTallRow(c);
                        c.repeatRows = true;
                    })});
    rows.push_back({"begun above a print that starts before the tall row", tall(3, MergeSpec{1, 1, 1, 4}, fromTallRow)});
    rows.push_back({"begun above a print that starts on the tall row, going on past it, right to left in the preview",
                    tall(2, MergeSpec{1, 1, 1, 5}, [&](PrintCase& c) {
                        fromTallRow(c);
                        c.rightToLeft = true;
                        c.preview = true;
                    })});
    rows.push_back({"begun above the selected rows, the tall row the first of them", tall(2, MergeSpec{1, 1, 1, 3}, [](PrintCase& c) {
                        c.range = PrintRange::SelectedRows;
                        c.selectedRows = {2, 3, 4};
                    })});
    // A range from a fixed row nearly as tall as a page, which gives way on every page, into a
    // print that starts on the tall row: the fixed row stands on no page above the range, whose
    // text prints on the tall row's first part.
    QStringList head;
    for (int i = 1; i <= 18; ++i)
        head << QStringLiteral("head %1").arg(i);
    auto underTallHead = [&](PrintCase& c) {
        fromTallRow(c);
        c.repeatRows = true;
        setCell(c, 3, 0, head.join(QStringLiteral("\r\n")));
    };
    rows.push_back({"from a fixed row that gives way, into a print that starts on the tall row",
                    tall(2, MergeSpec{1, 0, 1, 4}, underTallHead)});
    rows.push_back({"from a fixed row that gives way, into a print that starts on the tall row, right to left in the preview",
                    tall(2, MergeSpec{1, 0, 1, 4}, [&](PrintCase& c) {
                        underTallHead(c);
                        c.rightToLeft = true;
                        c.preview = true;
                    })});
    // The same under the conditions that move rows and columns about: the fixed row gives way
    // whatever else the grid shows beside it.
    const std::pair<std::function<void(PrintCase&)>, const char*> around[] = {
        {[](PrintCase& c) {
             c.hiddenRows = {1};
             c.hiddenCols = {0};
             c.rect = TGridRect{0, 1, 2, 4};
         },
         "a hidden row above the print and a hidden column"},
        {[](PrintCase& c) { c.fixedFooters = 1; }, "a footer row"},
        {[](PrintCase& c) { c.fixedRightCols = 1; }, "a fixed right column"},
        {[](PrintCase& c) { c.fit = fpShrink; }, "shrunk to the page"},
        {[](PrintCase& c) {
             c.range = PrintRange::SelectedRows;
             c.selectedRows = {2, 3, 4};
         },
         "the selected rows"}};
    std::deque<std::string> names;
    for (const auto& [change, name] : around)
        rows.push_back({names.emplace_back(std::string("from a fixed row that gives way, into a print that starts on the tall row, ") + name).c_str(),
                        tall(2, MergeSpec{1, 0, 1, 4}, [&](PrintCase& c) {
                            underTallHead(c);
                            change(c);
                        })});
    // From the first of two fixed rows, the second one plain.
    rows.push_back({"from the first of two fixed rows that give way, into a print that starts on the tall row",
                    tall(3, MergeSpec{1, 0, 1, 5}, [&](PrintCase& c) {
                        underTallHead(c);
                        c.fixedRows = 2;
                        c.rect = TGridRect{0, 3, 3, 5};
                        setCell(c, 2, 2, QStringLiteral("second"));
                    })});
    expectClean(rows);
}

TEST(GridPrintLayout, RepeatedFixedRowsGiveWayOnAPageTheyLeaveNoRoomOn)
{
    // Fixed rows nearly as tall as the page, or taller: where they leave no room under them for
    // the page's first row, they give way on that page (on the first page they print as its own
    // rows); no page prints past its footer and every row prints.
    auto tallHead = [](int lines, const std::function<void(PrintCase&)>& change) {
        QStringList head;
        for (int i = 1; i <= lines; ++i)
            head << QStringLiteral("head %1").arg(i);
        PrintCase c = table(3, 8);
        c.multiLine = true;
        c.repeatRows = true;
        c.paper = QSizeF(2100, 900);
        c.pageNr = ppBottomCenter;
        c.pagePrefix = QStringLiteral("Page");
        setCell(c, 1, 0, head.join(QStringLiteral("\r\n")));
        change(c);
        return c;
    };
    auto none = [](PrintCase&) {};
    std::vector<Row> rows;
    rows.push_back({"room for less than a row under them", tallHead(17, none)});
    rows.push_back({"taller than the room a page has", tallHead(18, none)});
    rows.push_back({"far taller than a page", tallHead(30, none)});
    rows.push_back({"right to left", tallHead(18, [](PrintCase& c) { c.rightToLeft = true; })});
    rows.push_back({"in the preview", tallHead(17, [](PrintCase& c) { c.preview = true; })});
    rows.push_back({"over a print of the rows below them", tallHead(18, [](PrintCase& c) {
                        c.range = PrintRange::Rect;
                        c.rect = TGridRect{0, 3, 2, 7};
                    })});
    rows.push_back({"with a footer row and a hidden row", tallHead(17, [](PrintCase& c) {
                        c.fixedFooters = 1;
                        c.hiddenRows = {2};
                    })});
    // Data rows of several lines that a page holds whole only without the fixed rows: the fixed
    // rows leave room for a line of them, so they stay and the row goes on on the next page.
    const std::pair<int, const char*> heads[] = {{13, "thirteen head lines over rows of four lines"},
                                                 {14, "fourteen head lines over rows of four lines"},
                                                 {15, "fifteen head lines over rows of four lines"},
                                                 {16, "sixteen head lines over rows of four lines"}};
    for (const auto& [lines, name] : heads)
        rows.push_back({name, tallHead(lines, [](PrintCase& c) {
                            for (int r = 1; r < c.rows; ++r)
                                setCell(c, 2, r, QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
                        })});
    // Likewise with the fonts scaled to the page, and with the screen's font in the cells: the
    // line asked for under the fixed rows is one of the print font as the cells are drawn.
    const std::pair<std::function<void(PrintCase&)>, const char*> fonts[] = {
        {[](PrintCase& c) { c.fit = fpShrink; }, "shrunk to the page"},
        {[](PrintCase& c) { c.fit = fpGrow; }, "grown to the page"},
        {[](PrintCase& c) { c.fit = fpAlways; }, "fitted to the page"},
        {[](PrintCase& c) { c.useDisplayFont = true; }, "in the screen's font"}};
    std::deque<std::string> names;
    for (const auto& [font, fontName] : fonts)
        for (const auto& [lines, name] : heads) {
            Row r{names.emplace_back(std::string(name) + ", " + fontName).c_str(), tallHead(lines, [&](PrintCase& c) {
                      for (int row = 1; row < c.rows; ++row)
                          setCell(c, 2, row, QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
                      font(c);
                  })};
            rows.push_back(r);
        }
    expectClean(rows);
}

TEST(GridPrintLayout, AProgressBarsRowHoldsItsPercentageInAFontSmallerThanTheScreens)
{
    // The bar draws its percentage in the screen's font; a print font much smaller than that
    // makes rows lower than the text: the row of a bar holds it, its percentage whole in the
    // bar's middle, also grown or shrunk to the page and in the preview.
    std::vector<Row> rows;
    for (int pt : {4, 6})
        for (TFitToPage fit : {fpNever, fpAlways})
            for (bool preview : {false, true}) {
                Row r{"a bar in a small print font", table(5, 6)};
                r.c.printPt = pt;
                r.c.gridPt = pt;
                r.c.fit = fit;
                r.c.preview = preview;
                r.c.dpi = preview ? 96 : 300;
                r.c.graphics = {GraphicSpec{GraphicSpec::Bar, 4, 3, 40}};
                rows.push_back(r);
            }
    expectClean(rows);
}

TEST(GridPrintLayout, RepeatedFixedColumnsAndRowsPrintWholeWhereTheFixedRightColumnsOrFooterRowsReachOverThem)
{
    // Fixed right columns as many as the grid's columns, or more than its others: the fixed
    // columns repeat on every column page with their width and text, merged or not.
    auto wide = [](int fixedRight, bool merged, const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(9, 6);
        c.fixedCols = 1;
        c.fixedRightCols = fixedRight;
        c.repeatCols = true;
        c.paper = QSizeF(800, 1200); // several column pages
        if (merged) {
            setCell(c, 0, 2, QStringLiteral("Block"));
            c.merges = {MergeSpec{0, 2, 1, 2}};
        }
        change(c);
        return c;
    };
    auto none = [](PrintCase&) {};
    std::vector<Row> rows;
    rows.push_back({"as many as the columns", wide(9, false, none)});
    rows.push_back({"more than the columns", wide(12, false, none)});
    rows.push_back({"as many as the columns, a range down the fixed column", wide(9, true, none)});
    rows.push_back({"all but the fixed column's, one of them hidden", wide(8, false, [](PrintCase& c) { c.hiddenCols = {8}; })});
    rows.push_back({"as many as the columns, right to left", wide(9, false, [](PrintCase& c) { c.rightToLeft = true; })});
    // Likewise footer rows as many as the rows under repeated fixed rows.
    {
        PrintCase c = table(3, 30);
        c.fixedFooters = 30;
        c.repeatRows = true;
        c.paper = QSizeF(2100, 700); // several pages
        setCell(c, 1, 0, QStringLiteral("Block"));
        c.merges = {MergeSpec{1, 0, 1, 2}};
        rows.push_back({"footer rows as many as the rows, a range from the fixed row", c});
    }
    expectClean(rows);
}


TEST(GridPrintLayout, AHeaderOrFooterThatLeavesNoRoomForALineGivesWayOnThatPage)
{
    // A header (its margin, items and title) or a footer so tall that the room between them
    // holds no line of a row: the header gives way on such a page, and the footer too where
    // that is not room enough, so that every row prints whole or in parts, its text all on
    // paper; the pages with room keep both.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    auto tallBands = [&](int headerSize, int footerSize, const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(3, 5);
        c.multiLine = true;
        c.paper = QSizeF(2100, 900);
        c.title = ppTopCenter;
        c.titleText = QStringLiteral("Report");
        c.pageNr = ppBottomCenter;
        c.headerSize = headerSize;
        c.footerSize = footerSize;
        setCell(c, 1, 2, lines.join(QStringLiteral("\r\n")));
        change(c);
        return c;
    };
    auto none = [](PrintCase&) {};
    std::vector<Row> rows;
    rows.push_back({"room for less than a line under the header", tallBands(700, 0, none)});
    rows.push_back({"no room under the header", tallBands(850, 0, none)});
    rows.push_back({"no room above the footer", tallBands(0, 820, none)});
    rows.push_back({"neither band leaves room", tallBands(500, 500, none)});
    rows.push_back({"rows of one line only, no room under the header", tallBands(850, 0, [](PrintCase& c) { setCell(c, 1, 2, QStringLiteral("short")); })});
    rows.push_back({"right to left in the preview", tallBands(700, 0, [](PrintCase& c) {
                        c.rightToLeft = true;
                        c.preview = true;
                    })});
    rows.push_back({"over repeated fixed rows, a hidden row and a footer row", tallBands(700, 0, [](PrintCase& c) {
                        c.repeatRows = true;
                        c.hiddenRows = {1};
                        c.fixedFooters = 1;
                    })});
    rows.push_back({"a range over the tall row", tallBands(700, 0, [](PrintCase& c) { c.merges = {MergeSpec{0, 1, 1, 3}}; })});
    expectClean(rows);
}

TEST(GridPrintLayout, AWrappedRangeTheColumnPagesSplitHasTheRoomOfItsLinesInEachPart)
{
    // A range across columns whose text wraps in columns as wide as on screen, split by the
    // column pages: its row holds the lines the text takes in the part each page holds, not
    // only in the whole range's width.
    auto split = [](const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(5, 4);
        c.noAutoSize = true;
        c.wordWrap = true;
        c.screenWidths = {0, 90, 90, 90, 0};
        c.paper = QSizeF(700, 1200); // a column page or two of the range's columns each
        setCell(c, 1, 2, QStringLiteral("several words wrapped"));
        c.merges = {MergeSpec{1, 2, 3, 1}};
        change(c);
        return c;
    };
    std::vector<Row> rows;
    rows.push_back({"split by the column pages", split([](PrintCase&) {})});
    rows.push_back({"beside repeated fixed columns", split([](PrintCase& c) {
                        c.fixedCols = 1;
                        c.repeatCols = true;
                    })});
    rows.push_back({"right to left in the preview", split([](PrintCase& c) {
                        c.rightToLeft = true;
                        c.preview = true;
                    })});
    rows.push_back({"beside a hidden column", split([](PrintCase& c) { c.hiddenCols = {4}; })});
    expectClean(rows);
}

TEST(GridPrintLayout, WrappedHtmlScaledToThePageKeepsAWordTooWideForItsAreaOnALineOfItsOwn)
{
    // Wrapped HTML in columns as wide as on screen, scaled to the page: where the room a cell
    // draws its text in is narrower than a word the text was measured to wrap before, the word
    // still starts a line of its own inside the cell, rather than stand beside the one before
    // it and run past the cell.
    auto grid = [](bool rtl) {
        PrintCase c = table(7, 5);
        c.fixedRows = 2;
        c.fixedCols = 1;
        c.paper = QSizeF(1050, 1480);
        c.printPt = 22;
        c.fixedPt = 9;
        c.columnPt = {0, 20, 0, 0, 0, 0, 0};
        c.align = {platform::Alignment::taRightJustify, platform::Alignment::taRightJustify, platform::Alignment::taLeftJustify,
                   platform::Alignment::taCenter,       platform::Alignment::taLeftJustify,  platform::Alignment::taLeftJustify,
                   platform::Alignment::taCenter};
        c.vAlign = vtaBottom;
        c.fit = fpAlways;
        c.leftSize = 300;
        c.headerSize = 100;
        c.footerSize = 100;
        c.rowSpacing = 10;
        c.centered = false;
        c.noAutoSize = true;
        c.wordWrap = true;
        c.multiLine = true;
        c.repeatCols = true;
        c.dpi = 300;
        c.rightToLeft = rtl;
        c.preview = rtl;
        const char* texts[3][6] = {{"index", "alpha", "", "", "write\r\nmode\r\nmeter", "3.5"},
                                   {"beta", "<i>word</i> gateway", "north", "node gamma node", "", "word"},
                                   {"gateway read gamma", "delta node", "<i>port</i> gamma meter", "<i>word</i> scale",
                                    "beta write value", "read"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 6; ++col)
                setCell(c, col + 1, r + 2, QString::fromLatin1(texts[r][col]));
        c.merges = {MergeSpec{1, 3, 2, 2}};
        return c;
    };
    expectClean({{"left to right", grid(false)}, {"right to left in the preview", grid(true)}});
}

TEST(GridPrintLayout, ARangeTheColumnPagesSplitCutsALineTooWideForItsPartAtThePartsEdges)
{
    // A range across columns whose text does not wrap, split by the column pages: each page
    // prints the text in the part it holds, cut at the part's left and right edges where the
    // line is wider than that part.
    auto split = [](const std::function<void(PrintCase&)>& change) {
        PrintCase c = table(5, 4);
        c.noAutoSize = true;
        c.paper = QSizeF(300, 1200); // a column or two on each column page
        setCell(c, 1, 2, QStringLiteral("several words"));
        c.merges = {MergeSpec{1, 2, 3, 1}};
        change(c);
        return c;
    };
    std::vector<Row> rows;
    rows.push_back({"split by the column pages", split([](PrintCase&) {})});
    rows.push_back({"right to left in the preview", split([](PrintCase& c) {
                        c.rightToLeft = true;
                        c.preview = true;
                        c.dpi = 150;
                    })});
    rows.push_back({"from a fixed column repeated", split([](PrintCase& c) {
                        c.fixedCols = 1;
                        c.repeatCols = true;
                        setCell(c, 0, 2, QStringLiteral("several words"));
                        c.merges = {MergeSpec{0, 2, 4, 1}};
                    })});
    expectClean(rows);
}

TEST(GridPrintLayout, RangesOverRepeatedFixedRowsThatDoNotRepeatWholeAreCheckedAsPrinted)
{
    // Ranges within the fixed rows, which repeat on every page: one taller than a page, so the
    // fixed rows give way and the range goes on page after page like any row printed in parts;
    // one whose text fills the column page it is on, where no other cell of the fixed row below
    // its base is drawn. Both print as they should (the checks do not take them for faults).
    auto fixedRange = [](MergeSpec m, QSizeF paper, const QString& text, bool repeatCols) {
        PrintCase c = table(5, 12);
        c.fixedRows = 2;
        c.fixedCols = 1;
        c.multiLine = true;
        c.repeatRows = true;
        c.repeatCols = repeatCols;
        c.paper = paper;
        c.merges = {m};
        setCell(c, m.col, m.row, text);
        return c;
    };
    QString lines;
    for (int i = 0; i < 14; ++i)
        lines += QStringLiteral("line%1\r\n").arg(i);
    const QString wide = QStringLiteral("onetwothreefour");
    std::vector<Row> rows;
    rows.push_back({"taller than a page", fixedRange(MergeSpec{2, 0, 1, 2}, QSizeF(2000, 600), lines, false)});
    rows.push_back({"taller than a page, in the fixed column repeated",
                    fixedRange(MergeSpec{0, 0, 1, 2}, QSizeF(2000, 600), lines, true)});
    rows.push_back({"filling its column page", fixedRange(MergeSpec{0, 0, 1, 2}, QSizeF(400, 600), wide, false)});
    rows.push_back({"filling its column pages, repeated", fixedRange(MergeSpec{0, 0, 1, 2}, QSizeF(400, 600), wide, true)});
    expectClean(rows);
}

TEST(GridPrintLayout, PagesHoldingOnlyTheColumnPagePartsOfARangeAreNumberedByTheirColumnPage)
{
    // A row of one range across columns, wider than a page: after the first column's page each
    // column page holds nothing but the range's part there, and numbers itself as the next
    // column page of the first row page.
    auto range = [](const std::vector<int>& widths) {
        PrintCase c = table(4, 1);
        c.fixedRows = 0;
        c.noAutoSize = true;
        c.screenWidths = widths;
        c.paper = QSizeF(300, 1200);
        c.pageNr = ppTopLeft;
        setCell(c, 1, 0, QStringLiteral("wide"));
        c.merges = {MergeSpec{1, 0, 3, 1}};
        return c;
    };
    expectClean({{"parts as wide as each other", range({60, 60, 60, 60}), 4},
                 {"parts of their own widths", range({60, 60, 50, 70}), 4}});
}

TEST(GridPrintLayout, ALineOfARowTallerThanAPageReadsOnceWhereItsLettersReachAHairPastTheCut)
{
    // A grid drawn from bytes (as the print layout harness draws them): a row of many lines
    // taller than a page, whose cut between two lines falls a fraction of a device pixel inside
    // the letters of the line above it. That line prints on the page before; the next page
    // shows nothing of it, and the row reads once over its pages.
    const uint8_t bytes[] = {
        0x06, 0x74, 0xe9, 0x6e, 0x06, 0xa3, 0xf3, 0x04, 0x84, 0xa6, 0x16, 0xe4, 0xba, 0xde, 0xb9, 0xfe,
        0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0xf4, 0xf9, 0x9d, 0x71, 0x09,
        0xbd, 0xd8, 0x4a, 0x76, 0x8b, 0x2d, 0x2b, 0x55, 0xd5, 0x3b, 0x90, 0xc3, 0xf6, 0x3d, 0x90, 0x9e,
        0xd4, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65,
        0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x65, 0x93, 0x77, 0x59, 0xf0, 0xb9, 0x7c, 0x93, 0x77,
        0x59, 0xf0, 0xb9, 0x7c, 0x96, 0xc9, 0x95, 0xc6, 0x6e, 0xe8, 0x02, 0xe4, 0x38, 0x94, 0x34, 0xaf,
        0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0x24, 0xaf, 0xaf, 0xaf,
        0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf,
        0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0xaf, 0x51, 0x50, 0x50,
        0x4a, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x5b, 0x57, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x00, 0x04, 0x04, 0x04, 0x01, 0x00, 0x01, 0x2c, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb3, 0x91, 0xd1, 0x47, 0x6f,
        0x1a, 0x77, 0x7a, 0x13, 0x24, 0xe4, 0xeb, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1a, 0xe5, 0x25,
        0x00, 0x00, 0x00, 0x53, 0xcc,
    };
    expectClean({{"cut a hair into a line", caseFromBytes(bytes, sizeof bytes)}});
}

TEST(GridPrintLayout, ARangeOverARowTallerThanAPageGoesOnWithItsTextOnThePagesAfterTheRow)
{
    // A range from the fixed row over a row taller than a page and a row after it, which the
    // page after the tall row's last part takes: that part goes on with the range's text where
    // the parts before left it, so that every line shows on some page.
    PrintCase c = table(3, 6);
    c.repeatRows = true;
    c.multiLine = true;
    c.pageNr = ppTopCenter;
    c.printPt = 20;
    c.headerPt = 20;
    c.fixedPt = 6;
    c.columnPt = {6, 6, 6};
    QString lines;
    for (int i = 0; i < 12; ++i)
        lines += QStringLiteral("L%1\r\n").arg(i);
    setCell(c, 1, 0, lines);
    c.merges = {MergeSpec{1, 0, 1, 4}};
    setCell(c, 0, 2, QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni"));
    c.range = PrintRange::Rect;
    c.rect = TGridRect{0, 1, 2, 5};
    c.paper = QSizeF(2000, 200);
    QStringList log;
    const CheckResult result = checkPrint(c, &log);
    EXPECT_TRUE(result.faults.isEmpty()) << result.faults.join('\n').toStdString();
    // Where the range prints (page, part), and each line's run: shown where its middle stands
    // in a part on its page.
    static const QRegularExpression cellAt(QStringLiteral("^page (\\d+) cell 1,\\d+ \\(([-\\d.]+),([-\\d.]+) ([\\d.]+)x([\\d.]+)\\)"));
    static const QRegularExpression lineAt(QStringLiteral("^page (\\d+) text \"L(\\d+)\" \\(([-\\d.]+),([-\\d.]+) ([\\d.]+)x([\\d.]+)\\)"));
    std::multimap<int, QRectF> parts;
    for (const QString& l : log)
        if (const auto m = cellAt.match(l); m.hasMatch())
            parts.emplace(m.captured(1).toInt(), QRectF(m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble()));
    std::set<int> shown;
    for (const QString& l : log)
        if (const auto m = lineAt.match(l); m.hasMatch()) {
            const QRectF ink(m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble(), m.captured(6).toDouble());
            const auto [from, to] = parts.equal_range(m.captured(1).toInt());
            for (auto it = from; it != to; ++it)
                if (it->second.contains(ink.center()))
                    shown.insert(m.captured(2).toInt());
        }
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(shown.count(i)) << "line L" << i << " shows on no page";
}

TEST(GridPrintLayout, AWrappedWordBesideAPictureInAColumnNarrowerThanItsInsetsStaysInItsCell)
{
    // A picture beside the text leaves the wrapped text a strip narrower than the insets kept
    // clear of the cell's lines: they give way, so that the letters, one to a line, stand in the
    // strip rather than past its edge (where its clip cut them off).
    std::vector<Row> rows;
    std::deque<std::string> names;
    for (const bool rtl : {false, true})
        for (int width = 28; width <= 40; width += 2) {
            names.push_back((rtl ? "right to left, " : "left to right, ") + std::to_string(width) + " px");
            Row r{names.back().c_str(), table(3, 3)};
            r.c.noAutoSize = true;
            r.c.wordWrap = true;
            r.c.rightToLeft = rtl;
            r.c.screenWidths = {0, width, 0};
            r.c.graphics = {GraphicSpec{GraphicSpec::Bitmap, 1, 1, 0, haLeft, vaTop}};
            setCell(r.c, 1, 1, QStringLiteral("several"));
            rows.push_back(r);
        }
    // Found by the print layout harness: a strip about 3.5 device pixels wide, right to left,
    // on a page scaled to fit.
    const uint8_t bytes[] = {
        0xae, 0x39, 0x9a, 0x75, 0x6e, 0x8e, 0x07, 0x3f, 0xdd, 0x9e, 0x6a, 0xad, 0x58, 0x2c, 0x86, 0x56,
        0xdd, 0xb7, 0xf6, 0xc7, 0x41, 0x4d, 0xb5, 0x53, 0x66, 0xc4, 0x39, 0xd0, 0x24, 0x4b, 0xd3, 0xc8,
        0x3f, 0x62, 0xfc, 0x4f, 0xbc, 0x68, 0x9a, 0x83, 0xfd, 0x99, 0xdc, 0x82, 0xa1, 0x69, 0x6b, 0xde,
        0x3f, 0x56, 0x19, 0xf4, 0x29, 0x56, 0xeb, 0x87, 0x18, 0x00, 0x00, 0x00, 0x00, 0x3a, 0xef, 0x1f,
        0x7e, 0x99, 0x56, 0x24, 0x56, 0x5f, 0x3a, 0xc4, 0xc5, 0xb7, 0x9c, 0x24, 0x0f, 0xd0, 0xad, 0x15,
        0x02, 0x95, 0x1d, 0x04, 0x6e, 0x95, 0x3c, 0x2d, 0x31, 0x47, 0x94, 0x14, 0xd4, 0xee, 0x99, 0x56,
        0x24, 0x56, 0x5f, 0x3a, 0xc4, 0xc5, 0xb7, 0x9c, 0x24, 0x0f, 0xd0, 0xad, 0x15, 0x02, 0x95, 0x1d,
        0x04, 0x6e, 0x95, 0x3c, 0x2d, 0x31, 0x47, 0x94, 0x14, 0xd4, 0xee, 0x4e, 0x42, 0x2f, 0x08, 0x92,
        0x16, 0xa6, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x06, 0x6e, 0x6e, 0x8c, 0xe9, 0x07, 0x06,
        0x23, 0xe0, 0x8f, 0x88, 0x8b, 0x29, 0x8f, 0x73, 0x6a, 0x1e, 0x44, 0x46, 0x4d, 0x69, 0x6e, 0x67,
        0x48, 0x51, 0x80, 0x36, 0x59, 0x91, 0xef, 0xdf, 0x7a, 0xc7, 0xa1, 0x44, 0x46, 0x4d, 0x69, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x67, 0x6c, 0x79, 0x70, 0x68, 0x2d,
        0x64, 0x69, 0x63, 0x74, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x26, 0x3e, 0x00, 0x00, 0x00, 0x4d, 0x69, 0x6e, 0x67, 0xc3, 0x9c,
        0x2f, 0x39, 0xa6, 0xed, 0x87, 0xda, 0xa6, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x63, 0x25, 0x80, 0x70, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0x5e, 0xe4, 0xc1,
        0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
        0x6f, 0x74, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5,
    };
    rows.push_back({"harness find", caseFromBytes(bytes, sizeof bytes)});
    expectClean(rows);
}

TEST(GridPrintLayout, TheBandsGiveWayForALineOfTheFixedRowThatHeadsTheFirstPage)
{
    // Rows as high as on screen: the data rows low, the fixed row of a full line. Under the
    // header there is room for a data row but not for a line of the fixed row, nor for the
    // fixed rows repeated over a data row: the fixed rows give way on the first page, where
    // the print takes them as its own rows, so the fixed row heads the page. The header must
    // make room for a line of it, or the line is cut in two by the page break.
    struct Case {
        const char* name;
        int headerSize;
        bool preview, rightToLeft;
        int hiddenRow;
    };
    const Case cases[] = {
        {"room for a low row", 475, false, false, -1},
        {"less room", 480, false, false, -1},
        {"in the preview", 475, true, false, -1},
        {"right to left, a data row hidden", 480, false, true, 2},
    };
    for (const Case& k : cases) {
        PrintCase c = table(3, 6);
        c.repeatRows = true;
        c.paper = QSizeF(2100, 600);
        c.title = ppTopCenter;
        c.titleText = QStringLiteral("Report");
        c.headerSize = k.headerSize;
        c.rightToLeft = k.rightToLeft;
        if (k.hiddenRow >= 0)
            c.hiddenRows = {k.hiddenRow};
        auto g = buildGrid(c);
        g->PrintSettings.NoAutoSizeRow = true;
        g->setRowHeights(0, 30);
        for (int r = 1; r < g->RowCount(); ++r)
            g->setRowHeights(r, 7);
        controls::grid::print::TGridPrinter printer(*g);
        RecordingSurface surface(c.paper);
        int pages = 0;
        if (k.preview) {
            printer.PageFrom = 1;
            printer.PageTo = INT_MAX;
            pages = printer.PrintPreview(surface);
        } else {
            pages = printer.Print(surface);
        }
        ASSERT_GT(pages, 0) << k.name;
        // Each heading is drawn whole where it shows: no page holds a part of it.
        int whole = 0;
        for (const TextRun& t : surface.engine().texts) {
            if (!t.text.startsWith(QStringLiteral("Head")))
                continue;
            const QRectF shown = t.clipped ? t.ink.intersected(t.clip) : t.ink;
            if (shown.isEmpty())
                continue; // drawn outside the part the page shows
            EXPECT_TRUE(shown.height() >= t.ink.height() - 0.5)
                << k.name << ": " << t.text.toStdString() << " on page " << t.page << " cut to " << shown.height()
                << " of " << t.ink.height();
            ++whole;
        }
        EXPECT_GE(whole, 3) << k.name;
    }
}

TEST(GridPrintLayout, ARowInALargerFontThanThePrintFontIsNeverCutThroughItsLine)
{
    // A small print font, and rows whose cells print in a larger font of their own: the fixed
    // row's font, or a column's print font. Under the header there is room for a line of the
    // print font but not for one of the larger font: the room and the cut must be measured in
    // the larger font, or its line is printed as a sliver on each page.
    struct Case {
        const char* name;
        bool repeatRows;
        int fixedPt;
        std::vector<int> columnPt;
        int headerSize;
    };
    const Case cases[] = {
        {"fixed rows in a larger font, repeated", true, 24, {}, 460},
        {"fixed rows in a larger font, not repeated", false, 24, {}, 460},
        {"a column's own larger print font", false, 6, {0, 24, 0}, 460},
    };
    for (const Case& k : cases) {
        PrintCase c = table(3, 6);
        c.printPt = 6;
        c.fixedPt = k.fixedPt;
        c.columnPt = k.columnPt;
        c.repeatRows = k.repeatRows;
        c.paper = QSizeF(2100, 600);
        c.title = ppTopCenter;
        c.titleText = QStringLiteral("Report");
        c.headerSize = k.headerSize;
        auto g = buildGrid(c);
        controls::grid::print::TGridPrinter printer(*g);
        RecordingSurface surface(c.paper);
        ASSERT_GT(printer.Print(surface), 0) << k.name;
        int whole = 0;
        for (const TextRun& t : surface.engine().texts) {
            if (t.text.isEmpty() || t.text == QStringLiteral("Report") || t.text.startsWith(QStringLiteral("Page")))
                continue;
            const QRectF shown = t.clipped ? t.ink.intersected(t.clip) : t.ink;
            if (shown.isEmpty())
                continue;
            EXPECT_TRUE(shown.height() >= t.ink.height() - 0.5)
                << k.name << ": " << t.text.toStdString() << " on page " << t.page << " cut to " << shown.height()
                << " of " << t.ink.height();
            ++whole;
        }
        EXPECT_GE(whole, 3) << k.name;
    }
}

TEST(GridPrintLayout, APrintOfSelectedRowsWhoseFixedRowsGiveWayPrintsOnlyTheSelectedRows)
{
    // The fixed row is not selected. Where the header leaves room for it repeated or not, the
    // first page must go on with the selected rows alone: no row the selection leaves out
    // takes the place of the fixed row that gave way.
    for (int header : {300, 460, 475, 480}) {
        PrintCase c = table(3, 6);
        c.repeatRows = true;
        c.paper = QSizeF(2100, 600);
        c.title = ppTopCenter;
        c.titleText = QStringLiteral("Report");
        c.headerSize = header;
        c.range = PrintRange::SelectedRows;
        c.selectedRows = {3, 4};
        auto g = buildGrid(c);
        g->PrintSettings.NoAutoSizeRow = true;
        g->setRowHeights(0, 30);
        for (int r = 1; r < g->RowCount(); ++r)
            g->setRowHeights(r, 7);
        controls::grid::print::TGridPrinter printer(*g);
        RecordingSurface surface(c.paper);
        ASSERT_GT(printer.PrintSelectedRows(surface), 0) << header;
        QStringList rows;
        for (const TextRun& t : surface.engine().texts)
            if (t.text.startsWith(QLatin1Char('r')) && t.text.contains(QLatin1Char('c')))
                rows << t.text.left(2);
        rows.removeDuplicates();
        rows.sort();
        EXPECT_EQ(rows.join(QLatin1Char(' ')).toStdString(), "r3 r4") << "header " << header;
    }
}
