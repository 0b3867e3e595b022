#pragma once
// What a printed grid must hold, checked on the pages as drawn.
//
// A recording surface takes every page a print draws: for each text run the outline of its
// glyphs on the page (in device pixels), the clip it was drawn under and the number of glyph
// contours it holds (which tells which characters were drawn without knowing them), and every
// picture put on the page. A print case describes a grid and its print settings; checkPrint
// builds the grid, prints it on the recording surface and lists every broken rule:
//   - every text lies inside the paper and is not cut by its clip;
//   - a cell's text lies inside the cell, and every printed cell shows all of its text once;
//   - no two texts overlap;
//   - the page items (time, date, page number, title lines, an HTML title) are on every page;
//   - with RepeatFixedRows every page that holds data rows begins with the fixed rows;
//   - printed progress pies are filled and a progress bar's text stands inside its bar;
//   - the texts read as the cells hold them (where the runs hand over their characters);
//   - a cell prints on one page of the job (repeated fixed cells and split merged ranges aside);
//   - each page's header and footer places show their items, the page number as the job
//     numbers the page, at their edges of the paper, above or below the cells;
//   - with RepeatFixedCols every page that holds other columns begins with the fixed columns
//     (at its right edge for a right-to-left grid);
//   - pictures (cell graphics, images in HTML) print at their size on paper, inside their cell
//     and clear of its text.
// The table test and the print layout fuzz harness share it.
#include "controls/grid/input/GridInput.h"
#include "platform/print/Print.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>
#include <vector>

namespace print_check {

using controls::grid::TFitToPage;
using controls::grid::TGridRect;
using controls::grid::TPrintPosition;
using controls::grid::TVAlignment;

struct TextRun {
    int page = 0;
    QRectF ink;        // the glyphs' outline on the page, device pixels
    QRectF clip;       // the clip in force (device pixels), when clipped
    bool clipped = false;
    int contours = 0;  // glyph contours drawn
    QString text;      // the characters: handed over by the painter, or read from the glyphs
    bool read = false; // read from the glyphs' outlines (without blanks)
};

struct PagePicture {
    int page = 0;
    QRectF target; // device pixels
    QImage image;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine();
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    int page = 1;
    std::vector<TextRun> texts;
    std::vector<PagePicture> pictures;

private:
    TextRun* m_run = nullptr; // the run whose outline is being drawn
    QPainterPath m_glyphs;    // its outline as the base class hands it over
};

// A page of any size and resolution (300 dpi unless told) that records instead of drawing.
class RecordingDevice : public QPaintDevice {
public:
    static constexpr int kDpi = 300;
    explicit RecordingDevice(QSizeF paper, int dpi = kDpi); // 0.1 mm
    ~RecordingDevice() override;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& engine() const { return m_engine; }
    int dpi() const { return m_dpi; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_dpi;
    int m_width, m_height;
    mutable RecordingEngine m_engine;
};

class RecordingSurface : public platform::PrintSurface {
public:
    explicit RecordingSurface(QSizeF paper, int dpi = RecordingDevice::kDpi);
    ~RecordingSurface() override;
    QSizeF PageSize() const override { return m_paper; }
    QPainter& Painter() override { return m_painter; }
    bool NewPage() override;
    double Resolution() const override { return m_device.dpi(); }
    int dpi() const { return m_device.dpi(); }
    RecordingEngine& engine() { return m_device.engine(); }
    QSizeF devicePage() const; // the page in device pixels

private:
    void setUp();
    QSizeF m_paper;
    RecordingDevice m_device;
    QPainter m_painter;
};

enum class PrintRange { All, Rect, Selection, SelectedRows };

struct MergeSpec {
    int col = 0, row = 0, spanX = 0, spanY = 0;
};

struct GraphicSpec {
    // A progress pie or bar; a bitmap or an image of the grid's image list beside, above or
    // below the cell's text; a check box.
    enum Kind { Pie, Bar, Bitmap, Image, Check } kind = Pie;
    int col = 0, row = 0, value = 50;
    controls::grid::TCellHAlign hAlign = controls::grid::haLeft;
    controls::grid::TCellVAlign vAlign = controls::grid::vaTop;
};

struct PrintCase {
    int cols = 4, rows = 6, fixedRows = 1, fixedCols = 0;
    int fixedFooters = 0, fixedRightCols = 0;
    int nodeRow = -1, nodeSpan = 0; // a node (grouped rows) at a real row, contracted or not
    bool nodeContracted = false;
    std::vector<QString> cells; // row by row, cols x rows; missing ones are empty
    QSizeF paper{2100, 2970};   // 0.1 mm
    int printPt = 10, gridPt = 10, fixedPt = 10, headerPt = 10, footerPt = 10;
    bool useDisplayFont = false;
    std::vector<int> columnPt; // per column: a print font size of its own (0: none)
    std::vector<platform::Alignment> align; // per column
    TVAlignment vAlign = controls::grid::vtaTop;
    TFitToPage fit = controls::grid::fpNever;
    int leftSize = 0, rightSize = 0, headerSize = 0, footerSize = 0, titleSpacing = 0, rowSpacing = 0,
        columnSpacing = 0;
    bool centered = true;
    TPrintPosition time = controls::grid::ppNone, date = controls::grid::ppNone, pageNr = controls::grid::ppNone,
                   title = controls::grid::ppNone;
    QString titleText;
    QStringList titleLines; // HTML when they hold tags
    QString pagePrefix;
    QString pageNumText; // the page number text OnPrintGetPageNum gives ("%1": the page), when set
    bool noAutoSize = false; // columns as wide as on screen (made wide enough for their texts)
    std::vector<int> screenWidths; // per column, screen pixels: instead of wide enough (0: wide enough)
    bool wordWrap = false;
    bool multiLine = false;
    bool repeatRows = false, repeatCols = false;
    std::vector<int> hiddenRows, hiddenCols; // real indexes
    std::vector<MergeSpec> merges;
    std::vector<GraphicSpec> graphics; // printed with PrintGraphics
    PrintRange range = PrintRange::All;
    TGridRect rect{0, 0, 0, 0};    // Rect and Selection (display indexes after hiding)
    std::vector<int> selectedRows; // SelectedRows: the rows flagged (disjunct selection)
    bool fixedCellsAlways = false;
    int dpi = RecordingDevice::kDpi; // of the page printed on
    bool preview = false;            // drawn by the preview (every page) instead of printed
    bool rightToLeft = false;        // the grid shown right to left: its columns print mirrored
};

// The grid of a case (texts, fonts, alignments, hidden rows and columns, merged cells,
// graphics, selection) with its print settings.
std::unique_ptr<controls::grid::TExtStringGridInput> buildGrid(const PrintCase& c);

struct CheckResult {
    QStringList faults;
    int pages = 0;
    int texts = 0;
    int cells = 0;
};

// Prints the case on the recording surface and checks every rule; with a log, every printed
// cell and text run is listed there too (to look into a fault).
CheckResult checkPrint(const PrintCase& c, QStringList* log = nullptr);

// The glyph contours of a text in the fonts the checks use (DejaVu Sans, any size).
int contoursOf(const QString& text);

// A case decoded from bytes (the fuzz harness's input); every byte string gives a case.
PrintCase caseFromBytes(const uint8_t* data, size_t size);

} // namespace print_check
