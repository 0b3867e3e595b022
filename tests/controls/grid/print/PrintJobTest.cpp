// The print job as an application follows and steers it: the events of each page, the page
// range on surfaces of many pages and of one, page breaks asked for, and the notification of
// each printed row.
#include "PrintCheck.h"

#include "controls/grid/input/GridInput.h"
#include "controls/grid/print/GridPrint.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace controls::grid;
using controls::grid::print::TGridPrinter;

namespace {

// A grid that keeps the export notifications it gets.
class NotedGrid : public TExtStringGridInput {
public:
    std::vector<std::pair<TGridExportState, int>> noted;
    void ExportNotification(TGridExportState state, int row) override { noted.emplace_back(state, row); }
};

std::unique_ptr<NotedGrid> notedTable(int cols, int rows, const QString& text = QStringLiteral("r%1c%2"))
{
    auto g = std::make_unique<NotedGrid>();
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->SetCells(c, r, r == 0 ? QStringLiteral("Head%1").arg(c) : text.arg(r).arg(c));
    g->PrintSettings.Font.setPointSize(10);
    return g;
}

const QSizeF kSheet(2100, 2970);

void printOnSheets(TGridPrinter& p, NotedGrid&)
{
    print_check::RecordingSurface paper(kSheet);
    p.Print(paper);
}

// The pages each event was raised for.
struct PageEvents {
    std::vector<int> begun, done;
    void follow(TGridPrinter& p)
    {
        p.OnPrintPage = [this](QPainter*, int nr, int, int) { begun.push_back(nr); };
        p.OnPrintPageDone = [this](QPainter*, int, int, int nr, int, int) { done.push_back(nr); };
    }
    void clear() { begun.clear(), done.clear(); }
};

} // namespace

TEST(GridPrintJob, OnlyThePagesOfTheRangeAreDrawnAndEachOnAPageOfItsOwn)
{
    auto g = notedTable(3, 200);
    TGridPrinter printer(*g);
    PageEvents events;
    events.follow(printer);
    ASSERT_GT(printer.CountPages(kSheet, TGridRect{0, 0, 2, 199}), 3);

    // Pages 2 and 3 of a print: begun and done on their two sheets only; the pages before and
    // after them are laid out without the canvas.
    printer.OnPrintStart = [](int, int& from, int& to) {
        from = 2;
        to = 3;
    };
    print_check::RecordingSurface paper(kSheet);
    printer.Print(paper);
    EXPECT_EQ(events.begun, (std::vector<int>{2, 3}));
    EXPECT_EQ(events.done, (std::vector<int>{2, 3}));
    EXPECT_EQ(paper.engine().page, 2);
    printer.OnPrintStart = nullptr;

    // A preview on a picture, which holds one page: the range the print left (2..3), and a
    // page set by SetPreviewPage, show their first page alone, not the others over it.
    QImage image(600, 848, QImage::Format_RGB32);
    QPainter painter(&image);
    for (bool setPage : {false, true}) {
        events.clear();
        if (setPage)
            printer.SetPreviewPage(3);
        platform::PainterSurface picture(painter, QRect(0, 0, 600, 848));
        EXPECT_GT(printer.PrintPreview(picture), 3);
        const std::vector<int> shown{setPage ? 3 : 2};
        EXPECT_EQ(events.begun, shown) << setPage;
        EXPECT_EQ(events.done, shown) << setPage;
    }
}

TEST(GridPrintJob, APageBreakCanBeAskedForBeforeEveryPrintedRow)
{
    // Rows 2, 3, 6 and 9 selected: the application is asked with each row printed next, and a
    // break it asks for before row 6 starts a page with row 6.
    auto g = notedTable(3, 12);
    g->MouseActions.SetDisjunctRowSelect(true);
    for (int r : {2, 3, 6, 9})
        g->SetRowSelect(r, true);
    TGridPrinter printer(*g);
    std::vector<int> asked;
    printer.OnPrintNewPage = [&](int row, bool& newPage) {
        asked.push_back(row);
        newPage = newPage || row == 6;
    };
    int page = 0;
    std::map<int, std::vector<int>> rowsOn; // by page
    printer.OnPrintPage = [&](QPainter*, int nr, int, int) { page = nr; };
    g->OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas&, int col, int row, TGridDrawState,
                              const platform::Rect&, bool) {
        if (col == 0)
            rowsOn[page].push_back(row);
    };
    print_check::RecordingSurface paper(kSheet);
    EXPECT_EQ(printer.PrintSelectedRows(paper), 2);
    // Counted, then printed; the last time with the row after the grid's last.
    EXPECT_EQ(asked, (std::vector<int>{3, 6, 9, 12, 3, 6, 9, 12}));
    EXPECT_EQ(rowsOn[1], (std::vector<int>{2, 3}));
    EXPECT_EQ(rowsOn[2], (std::vector<int>{6, 9}));
}

TEST(GridPrintJob, EveryPrintedRowIsNotifiedOnceBetweenStartAndDone)
{
    struct Case {
        const char* name;
        int cols;
        std::function<void(TGridPrinter&, NotedGrid&)> job;
        std::vector<int> rows; // notified, in order
    };
    const std::vector<int> all{0, 1, 2, 3, 4, 5};
    const std::vector<Case> cases = {
        {"print, its pages counted first", 3, printOnSheets, all},
        {"a print in column pages", 40, printOnSheets, all},
        {"a print without counting", 3,
         [](TGridPrinter& p, NotedGrid& g) {
             p.FastPrint = true;
             printOnSheets(p, g);
         },
         all},
        {"a preview", 3,
         [](TGridPrinter& p, NotedGrid&) {
             QImage image(600, 848, QImage::Format_RGB32);
             QPainter painter(&image);
             platform::PainterSurface picture(painter, QRect(0, 0, 600, 848));
             p.PrintPreview(picture);
         },
         all},
        {"selected rows", 3,
         [](TGridPrinter& p, NotedGrid& g) {
             g.MouseActions.SetDisjunctRowSelect(true);
             g.SetRowSelect(2, true);
             g.SetRowSelect(4, true);
             print_check::RecordingSurface paper(kSheet);
             p.PrintSelectedRows(paper);
         },
         {2, 4}},
    };
    for (const Case& k : cases) {
        auto g = notedTable(k.cols, 6, QStringLiteral("a longer text in row %1 column %2"));
        TGridPrinter printer(*g);
        k.job(printer, *g);
        std::vector<std::pair<TGridExportState, int>> expected{{esExportStart, -1}};
        for (int r : k.rows)
            expected.emplace_back(esExportNewRow, r);
        expected.emplace_back(esExportDone, -1);
        EXPECT_EQ(g->noted, expected) << k.name;
    }
}

TEST(GridPrintJob, AJobLeavesNoStateBehindHoweverItEnds)
{
    auto g = notedTable(3, 200);
    TGridPrinter printer(*g);
    const TGridRect all{0, 0, 2, 199};
    QImage image(600, 848, QImage::Format_RGB32);
    QPainter painter(&image);

    g->Multilinecells = true;
    const int oneLine = printer.PrintRowHeight(1);

    // Counting keeps the page the preview shows.
    printer.SetPreviewPage(3);
    ASSERT_GT(printer.CountPages(kSheet, all), 3);
    EXPECT_EQ(printer.PreviewPage(), 3);
    EXPECT_EQ(printer.PageTo, 3);

    // The heights measured for a job are not kept past it: the last row, given two more lines
    // after a count, is measured anew.
    g->SetCells(0, 199, QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_GT(printer.PrintRowHeight(199), 2 * oneLine);

    // An event that throws leaves the job: the preview's end still runs, the fit's font scale
    // is dropped and the painter keeps the state it had.
    g->PrintSettings.FitToPage = fpCustom;
    printer.OnFitToPage = [](double& scale, bool&) { scale = 2.0; };
    const QSize natural = printer.MeasureCell(1, 1);
    struct Thrown {};
    for (bool inCell : {false, true}) {
        printer.OnPrintPage = nullptr;
        g->OnCustomCellDraw = nullptr;
        if (inCell)
            g->OnCustomCellDraw = [](TExtStringGridPaint*, platform::Canvas&, int, int, TGridDrawState,
                                     const platform::Rect&, bool) { throw Thrown{}; };
        else
            printer.OnPrintPage = [](QPainter*, int, int, int) { throw Thrown{}; };
        g->noted.clear();
        {
            platform::PainterSurface picture(painter, QRect(0, 0, 600, 848));
            EXPECT_THROW(printer.PrintPreview(picture), Thrown) << inCell;
        }
        EXPECT_FALSE(printer.IsPrintPreview) << inCell;
        ASSERT_FALSE(g->noted.empty());
        EXPECT_EQ(g->noted.back(), std::make_pair(esExportDone, -1)) << inCell;
        EXPECT_EQ(printer.FontScaleFactor, 1.0) << inCell;
        EXPECT_EQ(printer.MeasureCell(1, 1), natural) << inCell;
        EXPECT_TRUE(painter.transform().isIdentity()) << inCell;

        g->noted.clear();
        print_check::RecordingSurface paper(kSheet);
        EXPECT_THROW(printer.Print(paper), Thrown) << inCell;
        ASSERT_FALSE(g->noted.empty());
        EXPECT_EQ(g->noted.back(), std::make_pair(esExportDone, -1)) << inCell;
    }
}

TEST(GridPrintJob, ARectangleReachingPastTheGridPrintsTheCellsItHolds)
{
    // A 3 x 5 grid; each rectangle prints (and counts) the cells of the grid it holds, no empty
    // cells past the grid's last row or column, nothing for a rectangle beside the grid.
    struct Case {
        const char* name;
        TGridRect rect;
        TGridRect held; // Left > Right: none
    };
    const Case cases[] = {
        {"past the last row and column", {1, 2, 9, 9}, {1, 2, 2, 4}},
        {"before the first row and column", {-2, -3, 1, 1}, {0, 0, 1, 1}},
        {"around the whole grid", {-1, -1, 3, 5}, {0, 0, 2, 4}},
        {"beside the grid", {5, 1, 9, 3}, {1, 0, 0, 0}},
    };
    using Cells = std::vector<std::pair<int, int>>;
    for (const Case& k : cases) {
        Cells expected;
        for (int r = k.held.Top; r <= k.held.Bottom && k.held.Left <= k.held.Right; ++r)
            for (int c = k.held.Left; c <= k.held.Right; ++c)
                expected.emplace_back(c, r);
        auto g = notedTable(3, 5);
        TGridPrinter printer(*g);
        Cells drawn;
        g->OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas&, int col, int row, TGridDrawState,
                                  const platform::Rect&, bool) { drawn.emplace_back(col, row); };
        const std::vector<std::pair<const char*, std::function<void()>>> jobs = {
            {"print",
             [&] {
                 print_check::RecordingSurface paper(kSheet);
                 printer.PrintRect(paper, k.rect);
             }},
            {"preview",
             [&] {
                 QImage image(600, 848, QImage::Format_RGB32);
                 QPainter painter(&image);
                 platform::PainterSurface picture(painter, QRect(0, 0, 600, 848));
                 printer.PrintPreviewRect(picture, k.rect);
             }},
            {"drawing",
             [&] {
                 QImage image(600, 848, QImage::Format_RGB32);
                 QPainter painter(&image);
                 platform::PainterSurface picture(painter, QRect(0, 0, 600, 848));
                 printer.PrintDrawRect(picture, k.rect);
             }},
        };
        for (const auto& [job, run] : jobs) {
            drawn.clear();
            ASSERT_NO_THROW(run()) << k.name << ", " << job;
            EXPECT_EQ(drawn, expected) << k.name << ", " << job;
        }
        EXPECT_NO_THROW(printer.CountPages(kSheet, k.rect)) << k.name;
    }
}

TEST(GridPrintJob, ColumnsAPrintOfTheSelectionLeavesOutTakeNoRoom)
{
    // A selection of two columns far into a wide grid, its rows and columns printed alone: the
    // columns before and after it take no room on paper, so the job is one page with the cells
    // on it, centred, and fitted to the page it fills the width between the margins.
    struct Case {
        const char* name;
        TFitToPage fit;
        int wideCol; // a selected column with texts wider than the page (0: none)
    };
    const Case cases[] = {
        {"centred", fpNever, 0},
        {"fitted to the page", fpAlways, 0},
        {"the first column wider than the page", fpNever, 250},
        {"the last column wider than the page", fpNever, 251},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = notedTable(300, 5);
        for (int r = 1; k.wideCol && r < 5; ++r)
            g->SetCells(k.wideCol, r, QString(400, QLatin1Char('w')));
        g->SetSelection(TGridRect{250, 1, 251, 3});
        g->PrintSettings.FitToPage = k.fit;
        TGridPrinter printer(*g);
        int page = 0, pagesBegun = 0;
        printer.OnPrintPage = [&](QPainter*, int nr, int, int) {
            page = nr;
            ++pagesBegun;
        };
        std::map<int, std::vector<platform::Rect>> cellsOn; // by page
        g->OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas&, int, int, TGridDrawState,
                                  const platform::Rect& r, bool) { cellsOn[page].push_back(r); };
        print_check::RecordingSurface paper(kSheet);
        const int pages = printer.PrintSelectedRows(paper);
        const int wide = k.wideCol ? 1 : 0; // the wide column on a page of its own
        EXPECT_EQ(pages, 1 + wide);
        EXPECT_EQ(pagesBegun, 1 + wide);
        EXPECT_EQ(int(cellsOn.size()), pages); // no page without cells
        if (wide)
            continue;
        EXPECT_EQ(cellsOn[1].size(), 6u);
        if (cellsOn[1].empty())
            continue;
        int left = INT_MAX, right = INT_MIN;
        for (const platform::Rect& r : cellsOn[1]) {
            left = std::min(left, r.left);
            right = std::max(right, r.right);
        }
        const double pageWidth = paper.devicePage().width();
        if (k.fit == fpNever)
            EXPECT_NEAR((left + right) / 2.0, pageWidth / 2, 3);
        else
            EXPECT_NEAR(right - left, pageWidth, 0.02 * pageWidth);
    }
}
