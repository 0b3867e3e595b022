#pragma once
// Printing the string grid: the print job and page layout, and the printed cells.
//
// Pages are laid out in 0.1 mm, y growing downwards from the page's top edge. Every printed
// column is as wide as its widest printed cell (or its screen width with NoAutoSize, or
// FixedWidth), plus the column spacing; with FitToPage the widths and the fonts are scaled so
// that the columns fill the page width. Columns that do not fit form further column pages (the
// fixed columns repeated on each with RepeatFixedCols); rows that do not fit go to the next
// page whole (the fixed rows repeated at the top of each with RepeatFixedRows); a row taller
// than the room a page has prints in parts, page after page, each cut at the page's end above
// the footer (between two lines of the print font's text) and the next going on from there. Each page gets the header and footer items of
// PrintSettings (time, date, page number, title: plain lines or, when the title lines hold
// HTML, the formatted block) at their positions and a frame by PrintSettings.Borders. The page
// number is "n/N" with PageNumSep and more than one page, "row page-column page" when there are
// column pages, and n alone when the count is not known (FastPrint).
//
// A printed cell takes its look from the grid's visual properties in print mode (the print
// colours and fonts; a column grid's per column); a password cell prints its password
// characters, as on screen. Plain text is laid out in 0.1 mm: one line
// (URL markup reduced, rotated text turned), several lines, or word-wrapped with NoAutoSize.
// HTML and RTF texts, and what OnCustomCellDraw draws, are drawn in the device's own pixels, so
// that point sizes keep their size on every printer. With PrintGraphics the cell graphics print
// too: bitmaps, icons, image-list images, check boxes and radio buttons, node glyphs, radio
// groups, pictures, progress bars and pies, and graphics drawn by an interface; each is drawn at
// its screen size and stretched to its size on paper.
// A merged range is drawn as one cell over the part of it each page holds, and is given the room
// its text needs (in its last column, in its last row). A range that would be split by a page
// break goes whole to the next page; one that a page cannot hold prints on every page it
// reaches, each part with the range's content, open at the bottom where it goes on on the next
// page.
//
// A grid shown right to left prints its columns as the mirror image of the left-to-right page
// within the room they take (its first column at the right), each cell's content mirrored
// inside it and its text aligned as on screen; the page header and footer keep their places.
// Indents hold the left-to-right edges.
//
// There is no limit on the number of columns (the width and edge lists grow with the grid).
#include "controls/grid/paint/GridPaint.h"
#include "platform/print/Print.h"

#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <array>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

namespace controls::grid::print {

enum class TPrintMode { Preview, Print, CountPrint, CountPreview };

class TGridPrinter {
public:
    explicit TGridPrinter(TExtStringGridPaint& grid);

    // --- entry points ---------------------------------------------------------------------------
    // Counts (unless FastPrint), then prints the rectangle (all cells by default) on the surface;
    // returns the pages.
    int Print(platform::PrintSurface& surface);
    int PrintRect(platform::PrintSurface& surface, const TGridRect& rect);
    int PrintSelection(platform::PrintSurface& surface);
    // All cells of the selected rows (disjunct row selection) or of the selection's rows and
    // columns; PrintSelectedCols is the same operation.
    int PrintSelectedRows(platform::PrintSurface& surface);
    int PrintSelectedCols(platform::PrintSurface& surface) { return PrintSelectedRows(surface); }
    // A PDF file of the grid (or of rect).
    int PrintToPdf(const QString& fileName);
    int PrintRectToPdf(const QString& fileName, const TGridRect& rect);
    // The pages PreviewPage() .. PageTo drawn on a preview surface; returns the page count.
    int PrintPreview(platform::PrintSurface& surface);
    int PrintPreviewRect(platform::PrintSurface& surface, const TGridRect& rect);
    int PrintPreviewSelection(platform::PrintSurface& surface);
    int PrintPreviewSelectedRows(platform::PrintSurface& surface);
    int PrintPreviewSelectedCols(platform::PrintSurface& surface) { return PrintPreviewSelectedRows(surface); }
    // The first page of the grid (or of rect) drawn on any surface, e.g. a picture.
    void PrintDraw(platform::PrintSurface& surface);
    void PrintDrawRect(platform::PrintSurface& surface, const TGridRect& rect);
    // Only counts: the pages a print on paper of this size (0.1 mm) would take.
    int CountPages(QSizeF paper, const TGridRect& rect, bool selectedOnly = false);
    // Shows Qt's print preview of the grid; returns its page count (exec false: only lays out).
    int ShowPreview(QWidget* parent, bool exec = true);
    // The system's print dialog: all pages, the pages of the range the user gives, or the
    // selection; false when cancelled or when nothing was printed (a range past the last page).
    bool PrintWithDialog(QWidget* parent);

    // --- the printed cells -----------------------------------------------------------------------
    // Size of a cell's content on paper (real column), width and height in 0.1 mm.
    QSize MeasureCell(int col, int row);
    int PrintRowHeight(int row);
    // Draws display columns firstCol..lastCol of row with its top at y; returns the row's full height.
    int DrawPrintedRow(int y, int firstCol, int lastCol, int row);

    // --- state ------------------------------------------------------------------------------------
    bool FastPrint = false;
    // The first page of the range; setting it makes the range that one page.
    int PreviewPage() const { return PageFrom; }
    void SetPreviewPage(int page) { PageFrom = PageTo = page; }
    int PageFrom = 1;
    int PageTo = 1;
    int PrintNrOfPages = 0;
    bool IsPrintPreview = false;
    QRect PrintPageRect;
    int PrintPageWidth = 0;
    int PrintColStart = 0;
    int PrintColEnd = 0;
    double FontScaleFactor = 1.0;

    // --- events ---------------------------------------------------------------------------------
    std::function<void(int pages, int& fromPage, int& toPage)> OnPrintStart;
    std::function<void(QPainter* painter, int pageNr, int pageWidth, int pageHeight)> OnPrintPage;
    std::function<void(int row, bool& newPage)> OnPrintNewPage;
    std::function<void(QPainter* painter, int lastRow, int lastRowOffset, int pageNr, int pageWidth, int pageHeight)>
        OnPrintPageDone;
    std::function<void(int pageNr, bool& cancel)> OnPrintCancel;
    std::function<void(int pageNum, int pageColNum, QString& text)> OnPrintGetPageNum;
    std::function<void(double& scale, bool& allow)> OnFitToPage;
    std::function<void(int col, int& width)> OnPrintSetColumnWidth;
    std::function<void(int row, int& height)> OnPrintSetRowHeight;
    // After each measurement of a cell that is not HTML; the size is in 0.1 mm and the canvas
    // carries the cell's font on paper.
    std::function<void(platform::Canvas& canvas, int col, int row, QSize& size, bool printing)> OnCustomCellSize;

    // The text of each page's header and footer items as last drawn (for tests).
    QStringList LastPageTexts;

private:
    int run(platform::PrintSurface* surface, TPrintMode mode, QSizeF paper, bool selectedOnly);
    int printJob(platform::PrintSurface& surface, const TGridRect& rect, bool selectedOnly);
    // Counts the pages at the resolution the job has.
    int countPages(QSizeF paper, const TGridRect& rect, bool selectedOnly);
    int previewJob(platform::PrintSurface& surface, const TGridRect& rect, bool selectedOnly);
    // The part of a rectangle the grid has.
    TGridRect inGrid(const TGridRect& rect) const;
    bool rowPrinted(int row, bool selectedOnly) const;
    bool colPrinted(int col, bool selectedOnly) const;
    // The shown columns and rows the merged range of a cell (real column, shown row) covers,
    // whichever rows and columns inside it are hidden; the cell alone when it is merged with none.
    TGridRect shownRange(int realCol, int row) const;
    // The leading fixed columns and rows (shown ones) the print repeats.
    int leadCols() const;
    int leadRows() const;
    QFont mapped(const QFont& f, double scale) const;
    // The display columns a printed row has: those the print takes, and the fixed columns
    // repeated beside them.
    std::vector<int> rowColumns() const;
    // The height a row needs so that the ranges merged across rows that end on it hold their
    // text: what each range's text needs beyond the printed rows above it in the range (none
    // of the rows of a range counts it otherwise).
    int mergedRowNeed(int row);
    // The HTML title: its lines joined when they hold HTML, else empty; and its height on paper.
    QString htmlTitle() const;
    int htmlTitleHeight(int pageWidth);
    int htmlTitleWidth(int pageWidth) const; // device pixels
    // The lines of the header and footer items at each place (index TPrintPosition), for a page
    // number text.
    std::array<QStringList, 7> pageItems(const QString& number) const;
    // A place's lines in its band: the left edge and width of their block, its first line.
    struct BandBlock {
        double left = 0, width = 0;
        int line = 0, lines = 0;
    };
    // Lays out the header's (top) or the footer's places; returns the band's number of lines.
    int layoutBand(const std::array<QStringList, 7>& items, bool top, std::array<BandBlock, 7>& blocks) const;
    // The lines a band takes on the job's pages.
    int bandLines(bool top, bool columnPages) const;
    // The items of a page's header and footer, its number as OnPrintGetPageNum leaves it.
    std::array<QStringList, 7> pageItemsOf(int rowPageNr, int colPageNr, bool columnPages, int pageCount);
    // Draws them, those of the header and of the footer that stand on the page; the heights are
    // those the page keeps for them.
    void headerFooter(const std::array<QStringList, 7>& items, int headerHeight, int footerHeight, bool header,
                      bool footer);
    void frame(int y1, int y2, int firstCol, int lastCol, bool repeatCols);
    // An x of the left-to-right page where it stands on paper: mirrored within the room the
    // page's columns take when the grid is right to left.
    int paperX(int x) const { return m_rtl ? m_mirrorLeft + m_mirrorRight - x : x; }
    bool drawing() const { return m_painter && (m_mode == TPrintMode::Print || m_mode == TPrintMode::Preview); }
    // Whether a page is drawn: within the page range, and on a surface that took it.
    bool inRange(int pageNr) const
    {
        return pageNr >= PageFrom && pageNr <= PageTo && pageNr <= m_lastPage && userPage(pageNr);
    }
    // Whether the page is one of those the user chose in the print dialog (any without a choice).
    bool userPage(int pageNr) const
    {
        if (m_userPages.empty())
            return true;
        for (const auto& [from, to] : m_userPages)
            if (pageNr >= from && pageNr <= to)
                return true;
        return false;
    }
    // Draws on a canvas in the device's pixels; the paper rectangle (0.1 mm) comes converted.
    QRect toDevice(const QRect& paper) const; // in the output's pixels
    void inDevice(const QRect& paper, const std::function<void(platform::Canvas&, const platform::Rect&)>& draw);
    // Device pixels of the output per screen pixel of the grid.
    double resFactor() const { return m_deviceDpi / m_gridDpi; }
    // Whether a cell's text is printed (not where its graphic shows the value).
    bool printsText(int col, int row);
    // The text a cell prints (a password cell's masked) and its kind (plain, HTML, RTF, formula).
    QString printedText(int col, int row, int& kind);
    // Where word-wrapped text is laid out inside a cell, by its alignment: measured and drawn
    // alike.
    platform::Rect wrapArea(platform::Rect cell, platform::Alignment al) const;
    // The width on paper of a cell (real column) with its spacing: of a merged range's printed
    // columns, whichever of its cells is asked.
    int cellPaperWidth(int realCol, int row) const;
    // The width (device pixels) HTML text of a cell is laid out in: the width it is drawn in
    // with NoAutoSize (a merged range's), else no limit.
    int htmlBox(int realCol, int row) const;
    // The margin one line of text keeps from the cell's edge on its aligned side (each side when
    // centred), given the room its cell has beyond it and the canvas it is drawn on.
    int margin(int spare, platform::Alignment al, const platform::Canvas& canvas) const;
    // A cell's graphic on paper inside r; the text's rectangle shrinks by the room it takes.
    void drawGraphic(platform::Canvas& canvas, int col, int row, const TCellFormat& f, QRect r, QRect& text);

    TExtStringGridPaint& m_grid;
    TGridRect m_rect{0, 0, 0, 0};
    QPainter* m_painter = nullptr;
    TPrintMode m_mode = TPrintMode::CountPrint;
    double m_gridDpi = 96.0;
    double m_deviceDpi = platform::kPrintDpi; // the output's, as a print would have it until a job says
    double m_unit = 1.0; // 0.1 mm per screen pixel (F)
    int m_spacing = 20;
    int m_th = 0, m_p = 0, m_margin = 0, m_hh = 0, m_fh = 0;
    int m_pageWidth = 0, m_pageHeight = 0, m_footer = 0;
    int m_pageNr = 0;
    int m_lastPage = INT_MAX; // the last page the surface took (it refused the next)
    int m_firstCol = 0, m_lastCol = 0;
    bool m_onColumnPage = false; // a column page is laid out: its columns are m_firstCol..m_lastCol
    int m_pageFirstRow = 0; // the first row of the page being laid out (after repeated fixed rows)
    bool m_rowInParts = false; // the row being drawn is taller than a page and printed in parts
    int m_slicedRow = -1;      // the row of the page printed in parts (taller than a page), or -1
    int m_lastSlicedRow = -1;  // the last row of the column page printed in parts, or -1
    bool m_partsUnderFixed = false; // the page the row printed in parts began on repeated the fixed rows
    bool m_repeatCols = false;
    bool m_rtl = false;                         // the grid is shown right to left
    int m_mirrorLeft = 0, m_mirrorRight = 0;    // the room the page's columns are mirrored in
    bool m_jobRepeatsCols = false; // the fixed columns are repeated on every column page
    bool m_jobRepeatsRows = false; // the fixed rows are repeated at the top of every page
    bool m_pageRepeatsRows = false; // the page being laid out begins with the repeated fixed rows
    bool m_selectedOnly = false;
    std::vector<std::pair<int, int>> m_userPages; // the pages chosen in the print dialog
    int m_pagesDrawn = 0;                         // pages the last job drew
    int m_cachedRow = -1, m_cachedHeight = 0, m_lastMeasured = 0;
};

} // namespace controls::grid::print
