#include "PrintCheck.h"

#include "controls/grid/print/GridPrint.h"
#include "platform/core/DateTime.h"
#include "platform/draw/Graphics.h"

#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace print_check {

using namespace controls::grid;

// --- recording -----------------------------------------------------------------------------------

namespace {

// The contours of a path that draw something (a glyph may end in an empty one, which the next
// glyph's first takes over).
int contours(const QPainterPath& path)
{
    int n = 0;
    for (int i = 0; i + 1 < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo() && !path.elementAt(i + 1).isMoveTo();
    return n;
}

// One contour of a glyph outline: its points and their element types.
struct Contour {
    std::vector<QPointF> points;
    std::vector<int> types;
};

std::vector<Contour> contoursOfPath(const QPainterPath& path)
{
    std::vector<Contour> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || out.empty())
            out.emplace_back();
        out.back().points.emplace_back(e.x, e.y);
        out.back().types.push_back(int(e.type));
    }
    // A glyph may end in an empty contour, which draws nothing.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Contour& c) { return c.points.size() < 2; }), out.end());
    return out;
}

// A device that keeps the outlines of the glyphs drawn on it, as they reach a paint engine that
// draws no text of its own: how the glyphs of a run look on the recording device.
class OutlineEngine : public QPaintEngine {
public:
    OutlineEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath& path) override { outline.addPath(path); }
    Type type() const override { return QPaintEngine::User; }
    QPainterPath outline;
};

class OutlineDevice : public QPaintDevice {
public:
    explicit OutlineDevice(int dpi) : m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    OutlineEngine& engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            return int(100000 * 25.4 / m_dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_dpi;
    mutable OutlineEngine m_engine;
};

// The outline of each character a cell or page item may print, drawn as a run draws it (its
// font, the painter's scale and turn, the device's resolution), its origin at the run's.
struct GlyphShape {
    QChar ch;
    std::vector<Contour> contours;
};

const std::vector<GlyphShape>& glyphShapes(const QFont& font, const QTransform& turn, int dpi)
{
    static std::map<QString, std::vector<GlyphShape>> cache;
    const QString key = QStringLiteral("%1|%2|%3 %4 %5 %6|%7")
                            .arg(font.key())
                            .arg(font.pixelSize())
                            .arg(turn.m11())
                            .arg(turn.m12())
                            .arg(turn.m21())
                            .arg(turn.m22())
                            .arg(dpi);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::vector<GlyphShape> shapes;
    QString alphabet;
    for (char16_t ch = 33; ch < 127; ++ch)
        alphabet += QChar(ch);
    alphabet += QStringLiteral("\u00A7\u00B6\u00A9\u00AE\u20AC\u2030\u2122\u2026");
    OutlineDevice device(dpi);
    QPainter p(&device);
    p.setTransform(turn);
    p.setFont(font);
    for (const QChar ch : alphabet) {
        device.engine().outline = QPainterPath();
        p.drawText(QPointF(0, 0), QString(ch));
        GlyphShape shape{ch, contoursOfPath(device.engine().outline)};
        if (!shape.contours.empty())
            shapes.push_back(std::move(shape));
    }
    p.end();
    // The glyph of more contours first: a glyph may begin with the contours of another ("i"
    // with those of a dot).
    std::stable_sort(shapes.begin(), shapes.end(), [](const GlyphShape& a, const GlyphShape& b) { return a.contours.size() > b.contours.size(); });
    return cache.emplace(key, std::move(shapes)).first->second;
}

// Whether the contours from `at` on are the glyph's, moved to where they stand; the shift
// that takes them there.
bool matches(const std::vector<Contour>& run, size_t at, const GlyphShape& glyph, double tolerance, QPointF& shift)
{
    if (at + glyph.contours.size() > run.size())
        return false;
    shift = run[at].points.front() - glyph.contours.front().points.front();
    for (size_t k = 0; k < glyph.contours.size(); ++k) {
        const Contour& a = run[at + k];
        const Contour& b = glyph.contours[k];
        if (a.points.size() != b.points.size() || a.types != b.types)
            return false;
        for (size_t i = 0; i < a.points.size(); ++i) {
            const QPointF d = a.points[i] - b.points[i] - shift;
            if (std::abs(d.x()) > tolerance || std::abs(d.y()) > tolerance)
                return false;
        }
    }
    return true;
}

// The characters of a run read back from its glyph outlines (in the painter's units, the
// baseline horizontal), recognising each glyph by its shape and all of them on one baseline,
// which the first glyph sets; empty when the run does not read as characters.
QString readGlyphs(const QPainterPath& path, const std::vector<GlyphShape>& shapes, double tolerance)
{
    const std::vector<Contour> run = contoursOfPath(path);
    if (run.empty())
        return QString();
    QPointF shift;
    for (const GlyphShape& first : shapes) {
        if (!matches(run, 0, first, tolerance, shift))
            continue;
        const double baseline = shift.y();
        QString text(first.ch);
        size_t at = first.contours.size();
        while (at < run.size()) {
            const GlyphShape* found = nullptr;
            for (const GlyphShape& g : shapes)
                if (matches(run, at, g, tolerance, shift) && std::abs(shift.y() - baseline) <= tolerance) {
                    found = &g;
                    break;
                }
            if (!found)
                break;
            text += found->ch;
            at += found->contours.size();
        }
        if (at == run.size())
            return text;
    }
    return QString();
}

} // namespace

RecordingEngine::RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

void RecordingEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    pictures.push_back(PagePicture{page, painter()->combinedTransform().mapRect(r), pm.toImage().copy(sr.toRect())});
}

void RecordingEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    pictures.push_back(PagePicture{page, painter()->combinedTransform().mapRect(r), image.copy(sr.toRect())});
}

void RecordingEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    TextRun run;
    run.page = page;
    run.text = item.text();
    QPainter* painter = this->painter();
    if (painter->hasClipping()) {
        run.clipped = true;
        run.clip = painter->combinedTransform().mapRect(painter->clipBoundingRect());
    }
    // The base class fills the glyphs' outlines, which come to drawPath.
    m_run = &run;
    m_glyphs = QPainterPath();
    QPaintEngine::drawTextItem(p, item);
    m_run = nullptr;
    // Where the painter does not hand the characters over, they are read from the glyphs, in
    // the font at the size the device gives it.
    if (run.text.isEmpty() && !m_glyphs.isEmpty()) {
        QTransform turn = painter->combinedTransform();
        turn.setMatrix(turn.m11(), turn.m12(), 0, turn.m21(), turn.m22(), 0, 0, 0, 1);
        const int dpi = paintDevice() ? paintDevice()->logicalDpiY() : 96;
        const std::vector<GlyphShape>& shapes = glyphShapes(painter->font(), turn, dpi);
        // The outline comes in the painter's units.
        run.text = readGlyphs(m_glyphs, shapes, std::max(0.02, m_glyphs.boundingRect().height() * 0.008));
        run.read = !run.text.isEmpty();
    }
    if (run.contours > 0)
        texts.push_back(run);
}

void RecordingEngine::drawPath(const QPainterPath& path)
{
    if (!m_run)
        return;
    m_glyphs.addPath(path);
    const QPainterPath mapped = painter()->combinedTransform().map(path);
    m_run->ink |= mapped.boundingRect();
    m_run->contours += contours(path);
}

RecordingDevice::RecordingDevice(QSizeF paper, int dpi)
    : m_dpi(dpi)
    , m_width(int(std::lround(paper.width() * dpi / 254.0)))
    , m_height(int(std::lround(paper.height() * dpi / 254.0)))
{
}

RecordingDevice::~RecordingDevice() = default;

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        return int(m_width * 25.4 / m_dpi);
    case PdmHeightMM:
        return int(m_height * 25.4 / m_dpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

RecordingSurface::RecordingSurface(QSizeF paper, int dpi) : m_paper(paper), m_device(paper, dpi)
{
    m_painter.begin(&m_device);
    setUp();
}

RecordingSurface::~RecordingSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

void RecordingSurface::setUp()
{
    const double dotsPerUnit = Resolution() / 254.0;
    m_painter.resetTransform();
    m_painter.setClipping(false);
    m_painter.scale(dotsPerUnit, dotsPerUnit);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

bool RecordingSurface::NewPage()
{
    ++engine().page;
    setUp();
    return true;
}

QSizeF RecordingSurface::devicePage() const
{
    return QSizeF(m_paper.width() * dpi() / 254.0, m_paper.height() * dpi() / 254.0);
}

// --- the grid of a case --------------------------------------------------------------------------

namespace {

QFont font(int pt)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(std::max(1, pt));
    return f;
}

// The text a cell shows, without markup, in its lines.
QStringList shownLines(const QString& raw, bool multiLine)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString text = raw;
    text.remove(tags);
    QStringList lines = text.split(breaks);
    if (!multiLine)
        lines = lines.mid(0, 1);
    return lines;
}

bool isFixedCell(const PrintCase& c, int col, int row)
{
    return col < c.fixedCols || row < c.fixedRows;
}

// The point size a cell prints in.
int cellPt(const PrintCase& c, int col, int row)
{
    if (size_t(col) < c.columnPt.size() && c.columnPt[size_t(col)] > 0)
        return c.columnPt[size_t(col)];
    if (isFixedCell(c, col, row))
        return c.fixedPt;
    return c.useDisplayFont ? c.gridPt : c.printPt;
}

QString cellText(const PrintCase& c, int col, int row)
{
    const size_t i = size_t(row) * size_t(c.cols) + size_t(col);
    return i < c.cells.size() ? c.cells[i] : QString();
}

// The text a cell (real column and row) shows: a merged range's everywhere in the range.
QString shownText(const PrintCase& c, int col, int row)
{
    for (const MergeSpec& m : c.merges)
        if (col >= m.col && col < m.col + m.spanX && row >= m.row && row < m.row + m.spanY)
            return cellText(c, m.col, m.row);
    return cellText(c, col, row);
}

// The pictures of the cases: an image list of one 16-pixel image, a bitmap of 24 by 20.
platform::TImageList& caseImages()
{
    static platform::TImageList images = [] {
        platform::TImageList list(16, 16);
        list.Add(platform::Bitmap(16, 16, platform::clRed));
        return list;
    }();
    return images;
}

platform::Bitmap& caseBitmap()
{
    static platform::Bitmap bitmap(24, 20, platform::clRed);
    return bitmap;
}

} // namespace

std::unique_ptr<TExtStringGridInput> buildGrid(const PrintCase& c)
{
    auto g = std::make_unique<TExtStringGridInput>();
    g->SetColCount(c.cols);
    g->SetRowCount(c.rows);
    g->SetFixedRows(c.fixedRows);
    g->SetFixedCols(c.fixedCols);
    g->SetFixedFooters(c.fixedFooters);
    g->SetFixedRightCols(c.fixedRightCols);
    g->setFont(font(c.gridPt));
    g->SetFixedFont(font(c.fixedPt));
    TPrintSettings& s = g->PrintSettings;
    s.Font = font(c.printPt);
    s.FixedFont = font(c.fixedPt);
    s.HeaderFont = font(c.headerPt);
    s.FooterFont = font(c.footerPt);
    s.UseDisplayFont = c.useDisplayFont;
    s.FitToPage = c.fit;
    s.LeftSize = c.leftSize;
    s.RightSize = c.rightSize;
    s.HeaderSize = c.headerSize;
    s.FooterSize = c.footerSize;
    s.TitleSpacing = c.titleSpacing;
    s.RowSpacing = c.rowSpacing;
    s.ColumnSpacing = c.columnSpacing;
    s.Centered = c.centered;
    s.Time = c.time;
    s.Date = c.date;
    s.PageNr = c.pageNr;
    s.Title = c.title;
    s.TitleText = c.titleText;
    for (const QString& l : c.titleLines)
        s.TitleLines.Add(l);
    s.PagePrefix = c.pagePrefix;
    s.NoAutoSize = c.noAutoSize;
    s.RepeatFixedRows = c.repeatRows;
    s.RepeatFixedCols = c.repeatCols;
    s.PrintGraphics = !c.graphics.empty();
    s.FixedCellsAlways = c.fixedCellsAlways;
    g->Multilinecells = c.multiLine;
    g->SetWordWrap(c.wordWrap);
    if (c.rightToLeft)
        g->setLayoutDirection(Qt::RightToLeft);

    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.cols; ++col)
            g->SetCells(col, r, cellText(c, col, r));
    const std::vector<int> columnPt = c.columnPt;
    g->OnGetCellPrintColor = [columnPt](TExtStringGrid*, int, int col, TGridDrawState, platform::Brush&,
                                        platform::Font& f) {
        if (size_t(col) < columnPt.size() && columnPt[size_t(col)] > 0)
            f.font.setPointSize(columnPt[size_t(col)]);
    };
    const std::vector<platform::Alignment> align = c.align;
    const TVAlignment vAlign = c.vAlign;
    g->OnGetAlignment = [align, vAlign](TExtStringGrid*, int, int col, platform::Alignment& h, TVAlignment& v) {
        if (size_t(col) < align.size())
            h = align[size_t(col)];
        v = vAlign;
    };

    // On screen the columns are wide enough for their texts (for their longest word, when the
    // texts wrap) in the font they print in and in the font the screen shows them in.
    if (c.noAutoSize) {
        const double unit = 254.0 / (g->logicalDpiX() > 0 ? g->logicalDpiX() : 96);
        for (int col = 0; col < c.cols; ++col) {
            double widest = 0;
            for (int r = 0; r < c.rows; ++r) {
                const int pt = std::max(cellPt(c, col, r), isFixedCell(c, col, r) ? c.fixedPt : c.gridPt);
                QFont f = font(pt);
                f.setPixelSize(std::max(1, int(pt * 254.0 / 72.0)));
                const QFontMetricsF fm(f);
                double text = fm.horizontalAdvance(QStringLiteral("gh"));
                for (const QString& line : shownLines(cellText(c, col, r), c.multiLine || c.wordWrap)) {
                    if (c.wordWrap)
                        for (const QString& w : line.split(u' '))
                            text = std::max(text, fm.horizontalAdvance(w));
                    else
                        text = std::max(text, fm.horizontalAdvance(line));
                }
                // A printed node glyph (2 mm, 2 screen pixels in from the edge and from the
                // text) stands before the text.
                if (!c.graphics.empty() && col == 0 && r == c.nodeRow)
                    text += 20 + 4 * unit;
                // With the margins the text keeps on both sides.
                widest = std::max(widest, text + fm.horizontalAdvance(u'g') + 20);
            }
            // No wider than the paper takes (the texts keep well inside it in the print font).
            widest = std::min(widest, 0.9 * (c.paper.width() - c.leftSize - c.rightSize));
            const int given = size_t(col) < c.screenWidths.size() ? c.screenWidths[size_t(col)] : 0;
            g->setColWidths(col, given > 0 ? given : int(std::ceil(widest / unit)) + 2);
        }
    }

    for (const MergeSpec& m : c.merges)
        g->MergeCells(m.col, m.row, m.spanX, m.spanY);
    g->SetGridImages(&caseImages());
    for (const GraphicSpec& gr : c.graphics) {
        switch (gr.kind) {
        case GraphicSpec::Pie:
            g->AddProgressPie(gr.col, gr.row, platform::clRed, gr.value);
            break;
        case GraphicSpec::Bar:
            g->SetCells(gr.col, gr.row, QString::number(gr.value));
            g->AddProgress(gr.col, gr.row, platform::clRed, platform::clWhite);
            break;
        case GraphicSpec::Bitmap:
            g->AddBitmap(gr.col, gr.row, &caseBitmap(), false, gr.hAlign, gr.vAlign);
            break;
        case GraphicSpec::Image:
            g->AddImageIdx(gr.col, gr.row, 0, gr.hAlign, gr.vAlign);
            break;
        case GraphicSpec::Check:
            g->AddCheckBox(gr.col, gr.row, gr.value >= 50, false);
            break;
        }
    }
    if (c.nodeRow >= 0) {
        g->AddNode(c.nodeRow, c.nodeSpan);
        if (c.nodeContracted)
            g->ContractNode(c.nodeRow);
    }
    // Hidden last: the other indexes are real ones.
    for (int col : c.hiddenCols)
        g->HideColumn(col);
    std::vector<int> rows = c.hiddenRows;
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        g->HideRow(r);
    if (c.range == PrintRange::SelectedRows) {
        g->MouseActions.SetDisjunctRowSelect(true);
        for (int r : c.selectedRows)
            g->SetRowSelect(r, true);
    }
    if (c.range == PrintRange::Selection)
        g->SetSelection(c.rect);
    return g;
}

int contoursOf(const QString& text)
{
    static QHash<QChar, int> perChar;
    int n = 0;
    for (const QChar ch : text) {
        if (ch.isSpace())
            continue;
        auto it = perChar.find(ch);
        if (it == perChar.end()) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(100);
            QPainterPath p;
            p.addText(0, 0, f, QString(ch));
            it = perChar.insert(ch, contours(p));
        }
        n += *it;
    }
    return n;
}

// --- the check -----------------------------------------------------------------------------------

namespace {

// The patterns the checks match, made once: compiling one costs more than a whole small print.
const QRegularExpression& blanks()
{
    static const QRegularExpression re(QStringLiteral("\\s"));
    return re;
}

const QRegularExpression& tagStart()
{
    static const QRegularExpression re(QStringLiteral("<[a-zA-Z/]"));
    return re;
}

const QRegularExpression& clockTime()
{
    static const QRegularExpression re(QStringLiteral("\\d\\d:\\d\\d"));
    return re;
}

QString show(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
}

bool inside(const QRectF& inner, const QRectF& outer, double tolerance)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
           && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

struct DrawnCell {
    int page;
    int col; // real
    int row; // display
    QRectF rect; // the part of it the page shows
    int contours = 0;
    QStringList runs;
    std::vector<const TextRun*> textRuns;
    QRectF whole;        // all of it, where it would stand on the page
    bool sliced = false; // a part of a row taller than a page: the page shows only rect of it
};

// The text of runs as a reader reads it: line by line from the top (runs whose ink shares
// the middle of a line stand on it), each line from the left; without blanks, which the
// printed runs may or may not carry.
QString readText(std::vector<const TextRun*> runs)
{
    std::sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->ink.center().y() < b->ink.center().y(); });
    std::vector<std::vector<const TextRun*>> lines;
    for (const TextRun* r : runs) {
        if (!lines.empty()) {
            const TextRun* first = lines.back().front();
            if (r->ink.center().y() >= first->ink.top() && r->ink.center().y() <= first->ink.bottom()) {
                lines.back().push_back(r);
                continue;
            }
        }
        lines.push_back({r});
    }
    QString text;
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(), [](const TextRun* a, const TextRun* b) { return a->ink.left() < b->ink.left(); });
        for (const TextRun* r : line)
            text += r->text;
    }
    text.remove(blanks());
    return text;
}

// How much of a pie's inside is filled (red), or -1 when the picture shows no pie.
double pieFill(const QImage& image)
{
    const int w = image.width(), h = image.height();
    if (w < 4 || h < 4)
        return -1;
    int filled = 0, inside = 0;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rx = w / 2.0 - 2, ry = h / 2.0 - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy > 0.8)
                continue;
            const QRgb p = image.pixel(x, y);
            if (qRed(p) == 0x80 && qGreen(p) == 0x80 && qBlue(p) == 0x80)
                continue; // the outline and the hand
            ++inside;
            filled += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
    return inside > 0 ? double(filled) / inside : -1;
}

// The rows of a bar picture that hold its text's ink (black on white, cyan on red), away from
// the frame.
QRect barTextInk(const QImage& image)
{
    QRect ink;
    const int w = image.width(), h = image.height();
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x) {
            const QRgb p = image.pixel(x, y);
            const bool black = qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
            const bool cyan = qRed(p) < 60 && qGreen(p) > 200 && qBlue(p) > 200;
            if (black || cyan)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

} // namespace

CheckResult checkPrint(const PrintCase& c, QStringList* log)
{
    using controls::grid::print::TGridPrinter;
    CheckResult result;
    QStringList& faults = result.faults;
    auto g = buildGrid(c);
    TGridPrinter printer(*g);
    if (!c.pageNumText.isEmpty())
        printer.OnPrintGetPageNum = [&](int page, int, QString& text) { text = c.pageNumText.arg(page); };
    RecordingSurface surface(c.paper, c.dpi);
    RecordingEngine& engine = surface.engine();
    // The columns each page was laid out with (a page that holds only parts of merged ranges
    // the column pages split shows no other sign of the column page it is on).
    std::map<int, std::pair<int, int>> pageColumns;
    printer.OnPrintPageDone = [&](QPainter*, int, int, int, int, int) {
        pageColumns[engine.page] = {printer.PrintColStart, printer.PrintColEnd};
    };
    std::vector<DrawnCell> drawn;
    double fontScale = 1.0; // the fit to the page the cells are drawn with
    g->OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas& canvas, int col, int row, TGridDrawState,
                              const platform::Rect& r, bool) {
        fontScale = printer.FontScaleFactor;
        // A row taller than a page prints in parts, each page showing the part of it between
        // its header and its footer: the clip then cuts the cell at its top or bottom.
        const QRectF whole(r.left, r.top, r.width(), r.height());
        const platform::Rect clip = canvas.clipRect();
        QRectF part = whole;
        part.setTop(std::max(whole.top(), double(clip.top)));
        part.setBottom(std::min(whole.bottom(), double(clip.bottom)));
        const bool sliced = part.top() > whole.top() + 0.5 || part.bottom() < whole.bottom() - 0.5;
        drawn.push_back(DrawnCell{engine.page, col, row, sliced ? part : whole, 0, {}, {}, whole, sliced});
    };
    const TGridRect all{0, 0, g->ColCount() - 1, g->RowCount() - 1};
    const QString timeBefore = platform::FormatDateTime(QStringLiteral("hh:nn"), platform::Now());
    const QString dateBefore = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (c.preview) {
        // Every page of the preview.
        printer.PageFrom = 1;
        printer.PageTo = INT_MAX;
        switch (c.range) {
        case PrintRange::All:
            result.pages = printer.PrintPreview(surface);
            break;
        case PrintRange::Rect:
            result.pages = printer.PrintPreviewRect(surface, c.rect);
            break;
        case PrintRange::Selection:
        case PrintRange::SelectedRows:
            result.pages = printer.PrintPreviewSelectedRows(surface);
            break;
        }
    } else {
        switch (c.range) {
        case PrintRange::All:
            result.pages = printer.Print(surface);
            break;
        case PrintRange::Rect:
            result.pages = printer.PrintRect(surface, c.rect);
            break;
        case PrintRange::Selection:
        case PrintRange::SelectedRows:
            result.pages = printer.PrintSelectedRows(surface);
            break;
        }
    }
    if (engine.page != result.pages && result.pages > 0)
        faults << QStringLiteral("the job counts %1 pages and draws %2").arg(result.pages).arg(engine.page);
    (void)timeBefore;
    result.texts = int(engine.texts.size());
    result.cells = int(drawn.size());
    const QSizeF page = surface.devicePage();
    const QRectF paper(0, 0, page.width(), page.height());

    if (log) {
        for (const DrawnCell& d : drawn)
            *log << QStringLiteral("page %1 cell %2,%3 %4").arg(d.page).arg(d.col).arg(d.row).arg(show(d.rect));
        for (const TextRun& t : engine.texts)
            *log << QStringLiteral("page %1 text \"%2\" %3 contours %4").arg(t.page).arg(t.text, show(t.ink)).arg(t.contours);
        for (const PagePicture& p : engine.pictures)
            *log << QStringLiteral("page %1 picture %2").arg(p.page).arg(show(p.target));
    }

    // Each printed cell once per page (a range reaching into a row printed in parts has a part
    // in the slice of it the page shows, besides the part above or below it; a cell merged with
    // none has one slice on a page).
    std::map<std::tuple<int, int, int>, size_t> byPageCell;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const DrawnCell& d = drawn[i];
        const auto [at, fresh] = byPageCell.emplace(std::make_tuple(d.page, d.col, d.row), i);
        const bool inRange = g->CellSpan(d.col, d.row) != QPoint(0, 0) || g->IsMergedCell(d.col, d.row);
        if (!fresh && !(inRange && (d.sliced || drawn[at->second].sliced)))
            faults << QStringLiteral("cell %1,%2 drawn twice on page %3").arg(d.col).arg(d.row).arg(d.page);
    }
    // Each printed cell on one page of the job: only repeated fixed rows and columns, and the
    // parts of a merged range that page breaks split, print on several.
    std::map<std::pair<int, int>, std::set<int>> pagesOf;
    for (const DrawnCell& d : drawn)
        pagesOf[{d.col, d.row}].insert(d.page);
    for (const auto& [cell, pages] : pagesOf) {
        if (pages.size() < 2)
            continue;
        const auto [col, row] = cell;
        const bool repeated = (c.repeatRows && row < g->FixedRows()) || (c.repeatCols && g->DisplColIndex(col) < g->FixedCols());
        const bool merged = g->IsXMergedCell(col, row) || g->IsYMergedCell(col, row) || g->CellSpan(col, row) != QPoint(0, 0);
        const bool sliced = std::any_of(drawn.begin(), drawn.end(), [&, col = col, row = row](const DrawnCell& d) {
            return d.col == col && d.row == row && d.sliced;
        });
        if (!repeated && !merged && !sliced)
            faults << QStringLiteral("cell %1,%2 printed on %3 pages").arg(col).arg(row).arg(pages.size());
    }
    // No printed cell left blank: beside every cell of a row, each column its page prints has a
    // cell drawn there (a merged range's part, where the range covers it). The columns are told
    // by the cells merged across none.
    {
        auto oneColumn = [&](const DrawnCell& d) {
            return g->CellSpan(d.col, d.row).x() == 0 && !g->IsXMergedCell(d.col, d.row);
        };
        auto plain = [&](const DrawnCell& d) {
            return oneColumn(d) && g->CellSpan(d.col, d.row).y() == 0 && !g->IsYMergedCell(d.col, d.row);
        };
        std::map<std::pair<int, int>, QRectF> columnOn; // page, real column: its extent there
        for (const DrawnCell& d : drawn)
            if (oneColumn(d)) {
                QRectF& x = columnOn[{d.page, d.col}];
                x = x.isNull() ? d.rect : x.united(d.rect);
            }
        std::set<std::tuple<int, int, int>> reported;
        for (const DrawnCell& d : drawn) {
            if (!plain(d) || d.rect.height() < 2)
                continue;
            const double y = d.rect.center().y();
            for (const auto& [at, extent] : columnOn) {
                if (at.first != d.page || extent.width() < 2)
                    continue;
                const QPointF point(extent.center().x(), y);
                const bool covered = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnCell& o) {
                    return o.page == d.page && o.rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(point);
                });
                if (!covered && reported.insert({d.page, at.second, d.row}).second)
                    faults << QStringLiteral("page %1: no cell printed in column %2 beside cell %3,%4 %5")
                                  .arg(d.page)
                                  .arg(at.second)
                                  .arg(d.col)
                                  .arg(d.row)
                                  .arg(show(d.rect));
            }
        }
    }
    // No cell over another (a merged range over its own cells only).
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const DrawnCell& a = drawn[i];
            const DrawnCell& b = drawn[j];
            const QRectF both = a.rect & b.rect;
            if (a.page == b.page && both.width() > 1.5 && both.height() > 1.5)
                faults << QStringLiteral("page %1: cells %2,%3 %4 and %5,%6 %7 overlap")
                              .arg(a.page)
                              .arg(a.col)
                              .arg(a.row)
                              .arg(show(a.rect))
                              .arg(b.col)
                              .arg(b.row)
                              .arg(show(b.rect));
        }

    // The part of a merged range that is all a page holds of it, where the rest cannot go with
    // it: a range taller than the room a page leaves, split by the page break, and the part in
    // the repeated fixed columns on a column page without the range's other columns. Such a
    // part cuts its text at its own edges (and shows it from its start).
    auto cutPart = [&](const DrawnCell& d) {
        if (d.sliced)
            return true;
        const QPoint span = g->CellSpan(d.col, d.row);
        if (span == QPoint(0, 0))
            return false;
        // (Repeated fixed rows show their ranges whole on every page, unless a row of them is
        // taller than a page: then they give way and the range goes on page after page.)
        auto inParts = [&] {
            return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnCell& o) { return o.sliced && o.col == d.col && o.row == d.row; });
        };
        if (span.y() > 0 && pagesOf[{d.col, d.row}].size() > 1 && (!(c.repeatRows && d.row < g->FixedRows()) || inParts()))
            return true;
        // (The columns it shows: a hidden column inside it takes none.)
        const int base = g->DisplColIndex(d.col);
        TGridRect shown{base, d.row, base + span.x(), d.row};
        g->ShownBlock(d.col, d.row, shown);
        const int right = shown.Right;
        if (!c.repeatCols || base >= g->FixedCols() || right < g->FixedCols())
            return false;
        for (const DrawnCell& o : drawn) {
            const int oc = g->DisplColIndex(o.col);
            if (o.page == d.page && oc >= g->FixedCols() && oc <= right)
                return false;
        }
        return true;
    };
    // The part of a merged range across columns on a column page that does not hold all of its
    // shown columns: the range's text prints on every column page in the part the page holds,
    // which a text wider than that part (not wrapped there) cannot keep to.
    auto columnPart = [&](const DrawnCell& d) {
        const QPoint span = g->CellSpan(d.col, d.row);
        if (span.x() <= 0)
            return false;
        const int base = g->DisplColIndex(d.col);
        TGridRect shown{base, d.row, base + span.x(), d.row};
        g->ShownBlock(d.col, d.row, shown);
        for (int col = shown.Left; col <= shown.Right; ++col) {
            bool onPage = col == base;
            for (const DrawnCell& o : drawn)
                onPage = onPage || (o.page == d.page && g->DisplColIndex(o.col) == col);
            if (!onPage)
                return true;
        }
        return false;
    };
    // What shows of a text: the part of its ink inside its clip.
    auto shownInk = [](const TextRun& t) { return t.clipped ? t.ink & t.clip : t.ink; };

    // Every text: on the paper, whole, inside its cell.
    std::map<int, int> pageItemContours;
    for (const TextRun& t : engine.texts) {
        const QString what = QStringLiteral("page %1 text%2 %3").arg(t.page).arg(t.text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(t.text), show(t.ink));
        const QRectF ink = shownInk(t);
        if (ink.isEmpty())
            continue; // wholly outside its clip: not on paper
        if (!inside(ink, paper, 0.5))
            faults << QStringLiteral("%1 leaves the paper %2").arg(what, show(paper));
        // A text cut by its cell belongs to the cell it is cut by, however little of it shows.
        const QPointF at = t.clipped ? t.clip.center() : ink.center();
        DrawnCell* owner = nullptr;
        for (DrawnCell& d : drawn)
            if (d.page == t.page && d.rect.contains(at))
                owner = &d;
        const bool cut = owner && cutPart(*owner);
        // (A slanted or large letter may reach a hair past its box: a few hundredths of its
        // height.) A part cut by the page holds its text within its own edges.
        // (A range's part on a column page cuts a line wider than the part at its left and
        // right edges, and there only.)
        const double hair = std::max(1.0, t.ink.height() * 0.03);
        const bool atPartEdges = owner && t.clipped && columnPart(*owner) && inside(owner->rect, t.clip, 1.5)
                                 && t.ink.width() > t.clip.width() && t.ink.top() >= t.clip.top() - hair
                                 && t.ink.bottom() <= t.clip.bottom() + hair;
        if (t.clipped && !cut && !atPartEdges && !inside(t.ink, t.clip, std::max(1.0, t.ink.height() * 0.03)))
            faults << QStringLiteral("%1 is cut by its clip %2").arg(what, show(t.clip));
        if (cut && !t.clipped)
            faults << QStringLiteral("%1 is not cut at the edges of its part %2").arg(what, show(owner->rect));
        if (owner) {
            owner->contours += t.contours;
            owner->runs << (t.text.isEmpty() ? show(t.ink) : t.text);
            owner->textRuns.push_back(&t);
            if (!inside(ink, owner->rect, 1.5))
                faults << QStringLiteral("%1 leaves its cell %2,%3 %4").arg(what).arg(owner->col).arg(owner->row).arg(show(owner->rect));
        } else {
            pageItemContours[t.page] += t.contours;
        }
    }
    // No two texts on top of each other.
    for (size_t i = 0; i < engine.texts.size(); ++i)
        for (size_t j = i + 1; j < engine.texts.size(); ++j) {
            const TextRun& a = engine.texts[i];
            const TextRun& b = engine.texts[j];
            if (a.page != b.page)
                continue;
            const QRectF both = shownInk(a) & shownInk(b);
            if (both.width() > 1.5 && both.height() > 1.5)
                faults << QStringLiteral("page %1: texts %2 %3 and %4 %5 overlap")
                              .arg(a.page)
                              .arg(a.text, show(a.ink), b.text, show(b.ink));
        }

    // Every cell shows its whole text (a part cut by the page what fits in it).
    std::set<std::pair<int, int>> slicedCells;
    for (const DrawnCell& d : drawn) {
        // Word-wrapped text shows all of its lines, as multi-line cells do.
        const QString text = shownText(c, d.col, g->RealRowIndex(d.row));
        const bool allLines = c.multiLine || (c.wordWrap && c.noAutoSize && !text.contains(u'<'));
        // A printed progress graphic shows the cell's value itself: no text beside it.
        const TCellType type = g->GetCellType(d.col, d.row);
        const QString expectedText = shownLines(text, allLines).join(u' ');
        const int expected = type == ctNone || type == ctEmpty ? contoursOf(expectedText)
                             : type == ctProgress || type == ctProgressPie ? 0
                                                                            : -1;
        if (d.sliced || slicedCells.count({d.col, d.row})) {
            // The parts of a row taller than a page go on from one page to the next: together
            // they show all of its text (a line cut by a page's end on both).
            if (!slicedCells.insert({d.col, d.row}).second)
                continue;
            int contours = 0;
            for (const DrawnCell& o : drawn)
                if (o.col == d.col && o.row == d.row)
                    contours += o.contours;
            if (expected > 0 && contours < expected)
                faults << QStringLiteral("cell %1,%2 \"%3\": its parts show %4 of %5 glyph contours").arg(d.col).arg(d.row).arg(text).arg(contours).arg(expected);
            // Read page after page where the runs hand over their characters: a line cut by a
            // page's end shows on both pages, once at the end of the one and once at the start
            // of the next; any other line once. (Counted alone, the glyphs of a line cut in two
            // make up for a line that is missing.) A cell of the repeated fixed columns, or of a
            // range, prints on more than one column page: its parts are counted only.
            std::map<int, std::vector<const TextRun*>> runsOn;
            bool handed = !(c.repeatCols && g->DisplColIndex(d.col) < g->FixedCols()) && g->CellSpan(d.col, d.row) == QPoint(0, 0)
                          && !g->IsMergedCell(d.col, d.row);
            // (A line whose letters reach a hair past the cut, less than the cut's own
            // allowance, shows nothing on the other page.)
            for (const DrawnCell& o : drawn)
                if (o.col == d.col && o.row == d.row)
                    for (const TextRun* t : o.textRuns) {
                        if (shownInk(*t).height() < 0.5)
                            continue;
                        runsOn[o.page].push_back(t);
                        handed = handed && !t->text.isEmpty();
                    }
            if (expected > 0 && handed && !runsOn.empty()) {
                QString read;
                const TextRun* before = nullptr; // the last line of the page before
                for (auto& [page, runs] : runsOn) {
                    std::sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) { return a->ink.center().y() < b->ink.center().y(); });
                    const TextRun* topRun = runs.front();
                    const bool goesOn = before && before->clipped && topRun->clipped && before->text == topRun->text
                                        && before->ink.bottom() > before->clip.bottom() + 0.5
                                        && topRun->ink.top() < topRun->clip.top() - 0.5
                                        && std::count_if(runs.begin(), runs.end(), [&](const TextRun* r) {
                                               return r->ink.center().y() >= topRun->ink.top() && r->ink.center().y() <= topRun->ink.bottom();
                                           }) == 1;
                    std::vector<const TextRun*> rest(runs.begin() + (goesOn ? 1 : 0), runs.end());
                    read += readText(rest);
                    before = runs.back();
                }
                QString want = expectedText;
                want.remove(blanks());
                if (read != want)
                    faults << QStringLiteral("cell %1,%2 \"%3\": its parts read \"%4\"").arg(d.col).arg(d.row).arg(text, read);
            }
            continue;
        }
        if (cutPart(d)) {
            if (expected > 0 && d.contours == 0)
                faults << QStringLiteral("page %1 cell %2,%3 \"%4\": its part shows none of its text").arg(d.page).arg(d.col).arg(d.row).arg(text);
            continue;
        }
        // The characters themselves where the runs hand them over (wrong, reversed or missing
        // letters), else as many glyph contours as they take.
        const bool readable = !d.textRuns.empty() && std::all_of(d.textRuns.begin(), d.textRuns.end(), [](const TextRun* r) { return !r->text.isEmpty(); });
        if (expected >= 0 && readable) {
            const QString read = readText(d.textRuns);
            QString want = expectedText;
            want.remove(blanks());
            if (read != want)
                faults << QStringLiteral("page %1 cell %2,%3 \"%4\" reads \"%5\"").arg(d.page).arg(d.col).arg(d.row).arg(text, read);
        } else if (expected >= 0 && d.contours != expected)
            faults << QStringLiteral("page %1 cell %2,%3 \"%4\" shows %5 of %6 glyph contours (%7)")
                          .arg(d.page)
                          .arg(d.col)
                          .arg(d.row)
                          .arg(text)
                          .arg(d.contours)
                          .arg(expected)
                          .arg(d.runs.join(u' '));
    }

    // Every printed cell on some page. (The grid may have fewer fixed rows than the case asked
    // for, when hidden rows leave it too few rows.)
    auto rowPrinted = [&](int r) {
        switch (c.range) {
        case PrintRange::All:
            return true;
        case PrintRange::Rect:
            return r >= c.rect.Top && r <= c.rect.Bottom;
        case PrintRange::Selection:
            return (r < g->FixedRows() && c.fixedCellsAlways) || (r >= c.rect.Top && r <= c.rect.Bottom);
        case PrintRange::SelectedRows:
            return (r < g->FixedRows() && c.fixedCellsAlways) || g->RowSelect(g->RowSelectIndex(r));
        }
        return true;
    };
    auto colPrinted = [&](int col) {
        switch (c.range) {
        case PrintRange::All:
        case PrintRange::SelectedRows:
            return true;
        case PrintRange::Rect:
            return col >= c.rect.Left && col <= c.rect.Right;
        case PrintRange::Selection:
            return (col < g->FixedCols() && c.fixedCellsAlways) || (col >= c.rect.Left && col <= c.rect.Right);
        }
        return true;
    };
    const TGridRect range = c.range == PrintRange::Rect ? c.rect : all;
    std::set<std::pair<int, int>> seen;
    for (const DrawnCell& d : drawn)
        seen.emplace(d.col, d.row);
    if (result.pages > 0)
        for (int r = range.Top; r <= range.Bottom; ++r)
            for (int col = range.Left; col <= range.Right; ++col) {
                if (!rowPrinted(r) || !colPrinted(col))
                    continue;
                const QPoint base = g->BaseCell(g->RealColIndex(col), r);
                if (!seen.count({base.x(), base.y()}))
                    faults << QStringLiteral("cell %1,%2 (real column %3) is printed on no page").arg(col).arg(r).arg(base.x());
            }

    // The page items.
    QString titleShown;
    if (c.title != ppNone)
        titleShown = !c.titleText.isEmpty() ? c.titleText : shownLines(c.titleLines.join(QStringLiteral("\r\n")), true).join(u' ');
    auto lineOf = [](int pt) {
        QFont f = font(pt);
        f.setPixelSize(std::max(1, int(std::max(1, pt) * 254.0 / 72.0)));
        return QFontMetricsF(f).height();
    };
    // A header or footer gives way on a page it leaves no room on for a line of the page's first
    // row: the cells begin where the header's first line would stand, or end where the footer's
    // last line would.
    const double headerEnd = (c.headerSize + lineOf(c.headerPt)) * surface.dpi() / 254.0;
    const double footerStart = (c.paper.height() - c.footerSize - lineOf(c.footerPt)) * surface.dpi() / 254.0;
    std::map<int, QRectF> cellsOn;
    for (const DrawnCell& d : drawn)
        cellsOn[d.page] |= d.rect;
    auto stands = [&](int page, TPrintPosition pos) {
        const QRectF& box = cellsOn[page];
        return pos == ppNone || (pos <= controls::grid::ppTopCenter ? box.top() >= headerEnd - 1.5 : box.bottom() <= footerStart + 1.5);
    };
    for (const auto& [p, box] : cellsOn) {
        const int titleContours = contoursOf((c.title != ppNone && stands(p, c.title) ? titleShown : QString())
                                             + (c.pageNr != ppNone && stands(p, c.pageNr) ? c.pagePrefix : QString()));
        if (pageItemContours[p] < titleContours)
            faults << QStringLiteral("page %1 shows %2 glyph contours outside the cells, the title and page prefix alone take %3")
                          .arg(p)
                          .arg(pageItemContours[p])
                          .arg(titleContours);
    }

    // What each place of each page shows, and where: the items joined at their place (on the
    // left each in front of those before it, elsewhere behind them), the page number as the job
    // numbers its pages, the left place at the left margin, the right one at the right margin,
    // the centre one in the middle, the top ones above the cells and the bottom ones below.
    {
        const QString dateAfter = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Column pages: the pages of a column page begin further and further down (their first
        // row below the fixed rows); a page that does not begin further down begins the next
        // column page, unless it holds no column the page before did not: a page holding only the
        // rest of merged ranges taller than a page, begun on the page before. (The cells are told
        // by their base cell, which for a part of a merged range may stand on an earlier page or
        // in a row above that the print leaves out: the last row a page names does not tell where
        // it ends, and the first row a page holds is the furthest down of those its topmost cells
        // name.)
        std::map<int, int> firstRowOn, anyRowOn;
        std::map<int, double> firstTopOn;
        std::map<int, std::set<int>> colsOn;
        for (const DrawnCell& d : drawn) {
            anyRowOn[d.page] = std::min(anyRowOn.count(d.page) ? anyRowOn[d.page] : INT_MAX, d.row);
            if (d.row >= c.fixedRows)
                firstTopOn[d.page] = std::min(firstTopOn.count(d.page) ? firstTopOn[d.page] : 1e9, d.rect.top());
            colsOn[d.page].insert(d.col);
        }
        // (A range names the first of its rows the print takes: its base's row may be one the
        // print leaves out, above the rows the page holds.)
        auto rowNamed = [&](const DrawnCell& d) {
            TGridRect block{0, d.row, 0, d.row};
            if (!g->ShownBlock(d.col, d.row, block))
                return d.row;
            int r = d.row;
            while (r < block.Bottom && !rowPrinted(r))
                ++r;
            return r;
        };
        for (const DrawnCell& d : drawn)
            if (d.row >= c.fixedRows && std::abs(d.rect.top() - firstTopOn[d.page]) < 1.5)
                firstRowOn[d.page] = std::max(firstRowOn.count(d.page) ? firstRowOn[d.page] : INT_MIN, rowNamed(d));
        std::map<int, std::pair<int, int>> numberOf; // page: row page, column page
        int colPages = 0;
        {
            // A page that begins with the rest of a row taller than a page goes on from the
            // page before, whatever columns the rows after it bring.
            std::set<int> restOfRow;
            for (const DrawnCell& d : drawn)
                if (d.sliced && d.whole.top() < d.rect.top() - 0.5)
                    restOfRow.insert(d.page);
            int rowPage = 0, before = INT_MAX, pageBefore = -1;
            for (const auto& [p, cols] : colsOn) {
                const int first = firstRowOn.count(p) ? firstRowOn[p] : anyRowOn[p];
                const bool goesOn = pageBefore >= 0 && pageColumns[p] == pageColumns[pageBefore]
                                    && (restOfRow.count(p)
                                        || std::includes(colsOn[pageBefore].begin(), colsOn[pageBefore].end(),
                                                         cols.begin(), cols.end()));
                if (first <= before && !goesOn) {
                    ++colPages;
                    rowPage = 0;
                }
                ++rowPage;
                numberOf[p] = {rowPage, colPages};
                before = first;
                pageBefore = p;
            }
        }
        const bool columnPages = colPages > 1;
        const QString html = c.titleText.isEmpty() && !c.titleLines.isEmpty()
                                     && c.titleLines.join(QString()).contains(tagStart())
                                 ? c.titleLines.join(QStringLiteral("\r\n"))
                                 : QString();
        auto squeeze = [](QString t) {
            t.remove(blanks());
            return t;
        };
        const double tolerance = 10.0 * surface.dpi() / 254.0; // 1 mm
        for (const auto& [p, box] : cellsOn) {
            std::array<QString, 7> items;
            auto add = [&](TPrintPosition pos, const QString& item) {
                if (pos == ppNone || item.isEmpty())
                    return;
                QString& slot = items[pos];
                slot = slot.isEmpty() ? item : pos == ppTopLeft || pos == ppBottomLeft ? item + u' ' + slot : slot + u' ' + item;
            };
            add(c.time, QStringLiteral("\x01"));
            add(c.date, QStringLiteral("\x02"));
            QString number;
            if (!c.pageNumText.isEmpty())
                number = c.pageNumText.arg(p);
            else if (columnPages)
                number = QStringLiteral("%1-%2").arg(numberOf[p].first).arg(numberOf[p].second);
            else if (result.pages > 1)
                number = QStringLiteral("%1/%2").arg(p).arg(result.pages);
            else
                number = QString::number(p);
            add(c.pageNr, (c.pagePrefix + u' ' + number).trimmed());
            add(c.title, !c.titleText.isEmpty() ? c.titleText : html.isEmpty() ? c.titleLines.value(0) : QString());
            // The runs outside the cells, with the time and the date as the markers above.
            std::vector<std::pair<QString, const TextRun*>> outside;
            for (const TextRun& t : engine.texts) {
                if (t.page != p || t.text.isEmpty())
                    continue;
                bool inCell = false;
                for (const DrawnCell& d : drawn)
                    inCell = inCell || (d.page == p && d.rect.contains(t.ink.center()));
                if (inCell)
                    continue;
                QString read = squeeze(t.text);
                read.replace(clockTime(), QStringLiteral("\x01"));
                read.replace(dateBefore, QStringLiteral("\x02"));
                read.replace(dateAfter, QStringLiteral("\x02"));
                outside.emplace_back(read, &t);
            }
            for (int pos = ppTopLeft; pos <= ppBottomCenter; ++pos) {
                const QString want = squeeze(items[size_t(pos)]);
                if (want.isEmpty())
                    continue;
                if (!stands(p, TPrintPosition(pos)))
                    continue;
                // Its first line: the whole text, or, broken at its blanks, a beginning of it.
                const TextRun* found = nullptr;
                int longest = 0;
                for (const auto& [read, run] : outside)
                    if (!read.isEmpty() && want.startsWith(read) && read.size() > longest) {
                        longest = int(read.size());
                        found = run;
                    }
                const QString where = QStringLiteral("page %1 place %2 \"%3\"").arg(p).arg(pos).arg(items[size_t(pos)]).replace(QChar(1), QStringLiteral("hh:nn")).replace(QChar(2), QStringLiteral("date"));
                if (!found) {
                    faults << QStringLiteral("%1 is not printed").arg(where);
                    continue;
                }
                const QRectF& ink = found->ink;
                const bool top = pos <= ppTopCenter;
                if (top ? ink.bottom() > box.top() + 1.5 : ink.top() < box.bottom() - 1.5)
                    faults << QStringLiteral("%1 %2 is not %3 the cells %4").arg(where, show(ink), top ? QStringLiteral("above") : QStringLiteral("below"), show(box));
                const double leftEdge = c.leftSize * surface.dpi() / 254.0;
                const double rightEdge = paper.width() - (c.rightSize + 20) * surface.dpi() / 254.0;
                bool placed = true;
                if (pos == ppTopLeft || pos == ppBottomLeft)
                    placed = std::abs(ink.left() - leftEdge) <= tolerance;
                else if (pos == ppTopRight || pos == ppBottomRight)
                    placed = std::abs(ink.right() - rightEdge) <= tolerance;
                else // in the middle, or moved aside between the margins for the items beside it
                    placed = std::abs(ink.center().x() - paper.width() / 2) <= tolerance
                             || (ink.left() >= leftEdge - tolerance && ink.right() <= rightEdge + tolerance);
                if (!placed)
                    faults << QStringLiteral("%1 stands at %2 on a page %3 wide").arg(where, show(ink)).arg(paper.width(), 0, 'f', 1);
            }
        }
    }

    // The fixed rows head every page that holds data rows. (They give way on a page they leave
    // no room under them for a line of its first row: the fixed rows and that line, or the part
    // of that row the page shows when less, are taller together than the room from the page's
    // first cell to the footer.)
    if (c.repeatRows && g->FixedRows() > 0) {
        // The footer's height: a line of the footer font, the print font's eighth and the
        // footer size; with items at the bottom a line more for each of theirs (the lines of
        // items that meet are not counted: the room is taken as large as it can be).
        auto lineHeight = [](int pt, double scale = 1.0) {
            QFont f = font(pt);
            f.setPixelSize(std::max(1, int(std::max(1, pt) * 254.0 / 72.0 * scale)));
            return int(std::ceil(QFontMetricsF(f).height()));
        };
        const int eighth = lineHeight(c.printPt) / 8, fh = lineHeight(c.footerPt);
        auto bottomItem = [](TPrintPosition pos) { return pos >= controls::grid::ppBottomLeft && pos <= controls::grid::ppBottomCenter; };
        int footerLines = 0;
        if (bottomItem(c.time) || bottomItem(c.date) || bottomItem(c.pageNr) || bottomItem(c.title))
            footerLines = 1 + (bottomItem(c.title) && c.titleText.isEmpty() ? std::max(0, int(c.titleLines.size()) - 1) : 0);
        const int footer = footerLines > 0 ? 2 * eighth + (1 + footerLines) * fh + c.footerSize : eighth + fh + c.footerSize;
        const double cellsEnd = (c.paper.height() - footer) * c.dpi / 254.0;
        std::map<int, std::set<int>> rowsOn;
        std::map<int, double> top;
        std::map<int, double> heightOf;                  // display row: its height, merged with none
        std::map<std::pair<int, int>, double> partOn;   // page, display row: the part it shows
        for (const DrawnCell& d : drawn) {
            rowsOn[d.page].insert(d.row);
            // A range drawn from a row above stands in the fixed rows below it as well (on a
            // column page that holds no other cell of them, nothing else is drawn there).
            if (TGridRect shown; d.row < g->FixedRows() && g->ShownBlock(d.col, d.row, shown))
                for (int r = d.row + 1; r <= shown.Bottom && r < g->FixedRows(); ++r)
                    rowsOn[d.page].insert(r);
            top[d.page] = top.count(d.page) ? std::min(top[d.page], d.rect.top()) : d.rect.top();
            if (g->CellSpan(d.col, d.row) == QPoint(0, 0) && !g->IsYMergedCell(d.col, d.row)) {
                heightOf[d.row] = d.whole.height();
                partOn[{d.page, d.row}] = d.rect.height();
            }
        }
        for (const auto& [p, rows] : rowsOn) {
            if (*rows.rbegin() < g->FixedRows())
                continue;
            double fixedHeight = 0;
            // (A fixed row no page shows: its height without the row's margins, which the
            // printer gives after the job.)
            for (int fr = 0; fr < g->FixedRows(); ++fr)
                fixedHeight += heightOf.count(fr) ? heightOf[fr] : printer.PrintRowHeight(fr) * c.dpi / 254.0;
            // The page's first row: its topmost cell merged with none below the fixed rows.
            double first = 0, firstTop = 1e18;
            int firstRow = -1;
            for (const DrawnCell& d : drawn)
                if (d.page == p && d.row >= g->FixedRows() && partOn.count({p, d.row}) && d.rect.top() < firstTop) {
                    firstTop = d.rect.top();
                    first = partOn[{p, d.row}];
                    firstRow = d.row;
                }
            // (No more than a line of that row is asked for: a row taller than the room under
            // the fixed rows goes on on the next page. The line is one of the print font, also
            // where the cells print in the screen's font, or of the largest font the row's
            // cells on the page print in where that is larger: at least as tall as the font
            // unscaled, and as a line of it steps down, scaled to the page.)
            int pt = c.printPt;
            for (const DrawnCell& d : drawn)
                if (d.page == p && d.row == firstRow)
                    pt = std::max(pt, cellPt(c, d.col, d.row));
            const int th = lineHeight(c.printPt), scaled = lineHeight(pt, fontScale);
            const double line = (eighth + std::max(th, scaled + (scaled + c.rowSpacing) / 8) + 1) * c.dpi / 254.0;
            const double need = std::min(first, line);
            const bool noRoom = top[p] + fixedHeight + need > cellsEnd - 1.5;
            for (int fr = 0; fr < g->FixedRows(); ++fr)
                if (!rows.count(fr) && !noRoom)
                    faults << QStringLiteral("page %1 lacks fixed row %2").arg(p).arg(fr);
        }
    }

    // Repeated, the fixed columns begin every page that holds other columns, before them
    // (right to left: at the right, the page read from its right edge).
    if (c.repeatCols && g->FixedCols() > 0) {
        std::map<int, std::set<int>> colsOn; // display columns
        std::map<int, double> fixedRight, otherLeft;
        const double flip = c.rightToLeft ? -1 : 1;
        for (const DrawnCell& d : drawn) {
            const int dc = g->DisplColIndex(d.col);
            colsOn[d.page].insert(dc);
            const double begin = c.rightToLeft ? -d.rect.right() : d.rect.left();
            const double end = c.rightToLeft ? -d.rect.left() : d.rect.right();
            // (A range from the fixed columns into the others is one cell over both.)
            if (dc + g->CellSpan(d.col, d.row).x() < g->FixedCols())
                fixedRight[d.page] = std::max(fixedRight.count(d.page) ? fixedRight[d.page] : -1e9, end);
            else if (dc >= g->FixedCols())
                otherLeft[d.page] = std::min(otherLeft.count(d.page) ? otherLeft[d.page] : 1e9, begin);
        }
        // (They give way on a page they leave no room beside them for its first column.)
        auto onPaper = [&](int dc) { return size_t(dc) < g->MaxWidths.size() ? g->MaxWidths[size_t(dc)] + c.columnSpacing + 20 : 0; };
        const double room = c.paper.width() - c.rightSize - (c.centered ? 0 : c.leftSize);
        for (const auto& [p, cols] : colsOn) {
            if (*cols.rbegin() < g->FixedCols())
                continue;
            int fixedWidth = 0;
            for (int fc = 0; fc < g->FixedCols(); ++fc)
                fixedWidth += onPaper(fc);
            // The page's first other column: that of a cell merged with none at the left of
            // the others; else one of the columns of the range standing there (a range names its
            // base's column, which may be on the page before), the widest.
            int firstWidth = -1;
            for (const DrawnCell& d : drawn) {
                const int dc = g->DisplColIndex(d.col);
                const double begin = c.rightToLeft ? -d.rect.right() : d.rect.left();
                if (d.page != p || dc < g->FixedCols() || std::abs(begin - otherLeft[p]) > 1.5)
                    continue;
                TGridRect block{dc, d.row, dc, d.row};
                if (!g->ShownBlock(d.col, d.row, block)) {
                    firstWidth = onPaper(dc);
                    break;
                }
                for (int k = std::max(block.Left, g->FixedCols()); k <= block.Right; ++k)
                    firstWidth = std::max(firstWidth, onPaper(k));
            }
            if (firstWidth < 0)
                firstWidth = onPaper(*cols.lower_bound(g->FixedCols()));
            const bool noRoom = fixedWidth + firstWidth > room;
            for (int fc = 0; fc < g->FixedCols(); ++fc)
                if (!cols.count(fc) && !noRoom)
                    faults << QStringLiteral("page %1 lacks fixed column %2").arg(p).arg(fc);
            if (fixedRight.count(p) && otherLeft.count(p) && fixedRight[p] > otherLeft[p] + 1.5)
                faults << QStringLiteral("page %1: the fixed columns end at %2, after the others begin at %3")
                              .arg(p)
                              .arg(fixedRight[p] * flip)
                              .arg(otherLeft[p] * flip);
        }
    }

    // Graphics.
    for (const GraphicSpec& gr : c.graphics) {
        const int displayRow = g->DisplRowIndex(gr.row);
        if (g->RealRowIndex(displayRow) != gr.row || std::count(c.hiddenCols.begin(), c.hiddenCols.end(), gr.col))
            continue; // hidden
        for (const DrawnCell& d : drawn) {
            if (d.col != gr.col || d.row != displayRow)
                continue;
            // (Pictures are told by the whole cell: in a row taller than a page, printed in
            // parts, each page is given what falls on it and shows the part within its clip.)
            const PagePicture* pic = nullptr;
            for (const PagePicture& p : engine.pictures)
                if (p.page == d.page && d.whole.contains(p.target.center()))
                    pic = &p;
            if (!pic) {
                faults << QStringLiteral("page %1: the graphic of cell %2,%3 is not printed").arg(d.page).arg(d.col).arg(d.row);
                continue;
            }
            if (!inside(pic->target, d.whole, 1.5))
                faults << QStringLiteral("page %1: the graphic of cell %2,%3 %4 leaves its cell %5")
                              .arg(d.page)
                              .arg(d.col)
                              .arg(d.row)
                              .arg(show(pic->target), show(d.rect));
            if (gr.kind == GraphicSpec::Bitmap || gr.kind == GraphicSpec::Image) {
                // Its screen size on paper, clear of the cell's text.
                const QSize screen = gr.kind == GraphicSpec::Bitmap ? QSize(caseBitmap().width(), caseBitmap().height()) : QSize(16, 16);
                const double gridDpi = g->logicalDpiX() > 0 ? g->logicalDpiX() : 96.0;
                auto onPaper = [&](int px) { return std::lround(px * 254.0 / gridDpi) * c.dpi / 254.0; };
                if (std::abs(pic->target.width() - onPaper(screen.width())) > 2
                    || std::abs(pic->target.height() - onPaper(screen.height())) > 2)
                    faults << QStringLiteral("page %1: the picture of cell %2,%3 is %4x%5, not %6x%7")
                                  .arg(d.page)
                                  .arg(d.col)
                                  .arg(d.row)
                                  .arg(pic->target.width())
                                  .arg(pic->target.height())
                                  .arg(onPaper(screen.width()))
                                  .arg(onPaper(screen.height()));
                for (const TextRun* t : d.textRuns) {
                    const QRectF both = t->ink & pic->target;
                    if (both.width() > 1.5 && both.height() > 1.5)
                        faults << QStringLiteral("page %1: the text \"%2\" %3 of cell %4,%5 runs over its picture %6")
                                      .arg(d.page)
                                      .arg(t->text, show(t->ink))
                                      .arg(d.col)
                                      .arg(d.row)
                                      .arg(show(pic->target));
                }
            } else if (gr.kind == GraphicSpec::Pie) {
                const double fill = pieFill(pic->image);
                if (std::abs(fill - gr.value / 100.0) > 0.2)
                    faults << QStringLiteral("page %1: the pie of cell %2,%3 at %4% is %5% filled")
                                  .arg(d.page)
                                  .arg(d.col)
                                  .arg(d.row)
                                  .arg(gr.value)
                                  .arg(int(fill * 100));
            } else if (gr.kind == GraphicSpec::Bar) {
                const QRect ink = barTextInk(pic->image);
                const int h = pic->image.height();
                if (ink.isEmpty() || std::abs(ink.center().y() - h / 2) > h / 6)
                    faults << QStringLiteral("page %1: the text of the bar in cell %2,%3 stands at rows %4..%5 of %6")
                                  .arg(d.page)
                                  .arg(d.col)
                                  .arg(d.row)
                                  .arg(ink.top())
                                  .arg(ink.bottom())
                                  .arg(h);
            }
        }
    }
    // Images of the image list in HTML texts: 16 screen pixels, at the output's resolution.
    for (const DrawnCell& d : drawn) {
        if (!shownText(c, d.col, g->RealRowIndex(d.row)).contains(QStringLiteral("<img")))
            continue;
        const double side = 16.0 * c.dpi / 96.0;
        for (const PagePicture& p : engine.pictures)
            if (p.page == d.page && d.whole.contains(p.target.topLeft() + QPointF(1, 1))
                && (std::abs(p.target.width() - side) > 2 || std::abs(p.target.height() - side) > 2 || !inside(p.target, d.whole, 1.5)))
                faults << QStringLiteral("page %1: the image in the HTML of cell %2,%3 prints at %4, %5 pixels wide, in the cell %6")
                              .arg(d.page)
                              .arg(d.col)
                              .arg(d.row)
                              .arg(show(p.target))
                              .arg(side)
                              .arg(show(d.rect));
    }
    faults.removeDuplicates();
    return result;
}

// --- cases from bytes ----------------------------------------------------------------------------

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int byte() { return at < size ? data[at++] : 0; }
    int pick(int n) { return n <= 1 ? 0 : byte() % n; }
    bool flag() { return byte() & 1; }
    bool oneIn(int n) { return pick(n) == 0; }
};

const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "meter", "value", "gateway", "node",
                               "port",  "index", "mode", "read",  "write", "unit",  "scale",   "word",
                               "12",    "3.5",   "north", "to",   "a",     "several", "column",  "grid"};

constexpr int kMoreMarker = 0xA5;

} // namespace

PrintCase caseFromBytes(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    PrintCase c;
    c.cols = 1 + in.pick(7);
    c.rows = 1 + in.pick(16);
    c.fixedRows = in.pick(std::min(3, c.rows));
    c.fixedCols = in.pick(std::min(2, c.cols));
    // A fixed footer row and a fixed right column where the grid has room for them.
    c.fixedFooters = c.rows - c.fixedRows > 2 && in.oneIn(4) ? 1 : 0;
    c.fixedRightCols = c.cols - c.fixedCols > 2 && in.oneIn(4) ? 1 : 0;
    static const QSizeF papers[] = {{2100, 2970}, {1480, 2100}, {2970, 2100}, {1050, 1480}};
    c.paper = papers[in.pick(4)];
    c.printPt = 6 + in.pick(20);
    c.gridPt = 6 + in.pick(20);
    c.fixedPt = 6 + in.pick(14);
    c.headerPt = 6 + in.pick(14);
    c.footerPt = 6 + in.pick(14);
    c.useDisplayFont = in.flag();
    for (int col = 0; col < c.cols; ++col) {
        c.columnPt.push_back(in.oneIn(4) ? 6 + in.pick(22) : 0);
        c.align.push_back(static_cast<platform::Alignment>(in.pick(3)));
    }
    c.vAlign = static_cast<TVAlignment>(in.pick(3));
    c.fit = static_cast<TFitToPage>(in.pick(4));
    c.leftSize = in.pick(4) * 100;
    c.rightSize = in.pick(3) * 100;
    c.headerSize = in.pick(3) * 50;
    c.footerSize = in.pick(3) * 50;
    c.titleSpacing = in.pick(3) * 30;
    c.rowSpacing = in.pick(3) * 10;
    c.columnSpacing = in.pick(3) * 10;
    c.centered = in.flag();
    c.time = static_cast<TPrintPosition>(in.pick(7));
    c.date = static_cast<TPrintPosition>(in.pick(7));
    c.pageNr = static_cast<TPrintPosition>(in.pick(7));
    c.title = static_cast<TPrintPosition>(in.pick(7));
    switch (in.pick(3)) {
    case 0:
        c.titleText = QStringLiteral("Report");
        break;
    case 1:
        for (int i = 0, n = 1 + in.pick(3); i < n; ++i)
            c.titleLines << QStringLiteral("Title%1").arg(i + 1);
        break;
    default:
        c.titleLines << QStringLiteral("<i>Monthly</i> report");
        if (in.flag())
            c.titleLines << QStringLiteral("second <i>line</i>");
        break;
    }
    c.pagePrefix = in.flag() ? QStringLiteral("Page") : QString();
    c.noAutoSize = in.flag();
    c.wordWrap = in.flag();
    c.multiLine = in.flag();
    c.repeatRows = in.flag();
    c.repeatCols = in.flag();

    // Texts: the fixed cells a heading, the others a few words (more when they wrap), some in
    // several lines, some in HTML. A single line stays well inside the narrowest paper at the
    // largest font.
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.cols; ++col) {
            if (isFixedCell(c, col, r)) {
                c.cells.push_back(QStringLiteral("H%1").arg(col));
                continue;
            }
            // A wrapped text of a few lines in its font, a line that leaves room on the page.
            const int pt = cellPt(c, col, r);
            const int kind = in.pick(8);
            const int words = kind == 0 ? 0 : 1 + in.pick(c.wordWrap && c.noAutoSize ? 1 + 60 / pt : 3);
            QFont f = font(pt);
            f.setPixelSize(std::max(1, int(pt * 254.0 / 72.0)));
            const QFontMetricsF fm(f);
            const double room = (c.paper.width() - c.leftSize - c.rightSize) * 0.6;
            QString text, line;
            for (int w = 0; w < words; ++w) {
                const QString word = QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]);
                const bool newLine = kind == 1 && w > 0;
                if (!newLine && w > 0 && fm.horizontalAdvance(line + u' ' + word) > room && !(c.wordWrap && c.noAutoSize))
                    break;
                line = newLine || w == 0 ? word : line + u' ' + word;
                text += (w ? (newLine ? QStringLiteral("\r\n") : QStringLiteral(" ")) : QString())
                        + (kind == 2 && w == 0 ? QStringLiteral("<i>%1</i>").arg(word) : word);
            }
            c.cells.push_back(text);
        }

    for (int r = c.fixedRows; r < c.rows; ++r)
        if (in.oneIn(8))
            c.hiddenRows.push_back(r);
    for (int col = c.fixedCols; col < c.cols; ++col)
        if (in.oneIn(8) && int(c.hiddenCols.size()) + 1 < c.cols - c.fixedCols)
            c.hiddenCols.push_back(col);

    // Up to two merged ranges and two graphics in data cells apart from each other, each
    // holding one word.
    std::set<std::pair<int, int>> taken;
    auto free = [&](int col, int row, int sx, int sy) {
        for (int x = col; x < col + sx; ++x)
            for (int y = row; y < row + sy; ++y)
                if (taken.count({x, y}) || x >= c.cols || y >= c.rows)
                    return false;
        return true;
    };
    auto take = [&](int col, int row, int sx, int sy) {
        for (int x = col; x < col + sx; ++x)
            for (int y = row; y < row + sy; ++y)
                taken.insert({x, y});
    };
    // A node over some data rows (its glyph in the first column), open or closed.
    if (c.rows - c.fixedRows - c.fixedFooters > 2 && in.oneIn(4)) {
        c.nodeRow = c.fixedRows + in.pick(c.rows - c.fixedRows - c.fixedFooters - 1);
        c.nodeSpan = 2 + in.pick(c.rows - c.fixedFooters - c.nodeRow - 1);
        c.nodeContracted = in.flag();
        c.hiddenRows.clear();
    }
    const bool hiding = !c.hiddenRows.empty() || !c.hiddenCols.empty() || c.nodeRow >= 0;
    // A range of up to three by three among the cells; false where it would meet another.
    auto merge = [&] {
        const MergeSpec m{c.fixedCols + in.pick(c.cols - c.fixedCols), c.fixedRows + in.pick(c.rows - c.fixedRows),
                          1 + in.pick(3), 1 + in.pick(3)};
        if ((m.spanX == 1 && m.spanY == 1) || !free(m.col, m.row, m.spanX, m.spanY))
            return false;
        take(m.col, m.row, m.spanX, m.spanY);
        c.merges.push_back(m);
        c.cells[size_t(m.row * c.cols + m.col)] = QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]);
        return true;
    };
    for (int i = 0, n = in.pick(3); i < n && !hiding && c.cols > c.fixedCols && c.rows > c.fixedRows; ++i)
        merge();
    if (c.nodeRow >= 0)
        take(0, c.nodeRow, 1, 1); // the node's glyph
    for (int i = 0, n = in.pick(3); i < n && c.cols > c.fixedCols && c.rows > c.fixedRows; ++i) {
        GraphicSpec gr;
        gr.kind = in.flag() ? GraphicSpec::Bar : GraphicSpec::Pie;
        gr.col = c.fixedCols + in.pick(c.cols - c.fixedCols);
        gr.row = c.fixedRows + in.pick(c.rows - c.fixedRows);
        gr.value = 10 + in.pick(9) * 10;
        if (free(gr.col, gr.row, 1, 1)) {
            take(gr.col, gr.row, 1, 1);
            c.cells[size_t(gr.row * c.cols + gr.col)].clear();
            c.graphics.push_back(gr);
        }
    }

    // What is printed: all, a rectangle, the selection's rows and columns, or chosen rows.
    const int shownRows = c.rows - int(c.hiddenRows.size()) - (c.nodeContracted ? c.nodeSpan - 1 : 0);
    const int shownCols = c.cols - int(c.hiddenCols.size());
    c.range = static_cast<PrintRange>(in.pick(4));
    if (!c.merges.empty() && c.range != PrintRange::All && c.range != PrintRange::SelectedRows)
        c.range = PrintRange::All;
    if (c.range == PrintRange::Rect || c.range == PrintRange::Selection) {
        const int top = in.pick(shownRows), left = in.pick(shownCols);
        c.rect = TGridRect{left, top, left + in.pick(shownCols - left), top + in.pick(shownRows - top)};
    }
    if (c.range == PrintRange::SelectedRows)
        for (int r = 0; r < shownRows; ++r)
            if (in.flag())
                c.selectedRows.push_back(r);
    c.fixedCellsAlways = in.flag();

    // Read last, so that the inputs before them keep their cases: a merged range among hidden
    // rows and columns or under a node, and a page number the application gives.
    if (hiding && in.flag() && c.cols > c.fixedCols && c.rows > c.fixedRows && merge()
        && c.range != PrintRange::SelectedRows)
        c.range = PrintRange::All;
    if (in.flag())
        c.pageNumText = in.flag() ? QStringLiteral("Page %1 of the printed list") : QStringLiteral("%1");
    // Read after all the others, and only after a marker byte that the inputs made before
    // them do not hold there: the output's resolution, the preview instead of the print,
    // pictures beside a cell's text instead of the progress graphics, and images of the image
    // list in HTML texts.
    if (in.byte() != kMoreMarker)
        return c;
    if (in.flag()) {
        static const int dpis[] = {96, 150, 600, 1200};
        c.dpi = dpis[in.pick(4)];
    }
    c.preview = in.flag();
    for (GraphicSpec& gr : c.graphics) {
        if (!in.flag())
            continue;
        static const TCellHAlign hs[] = {haLeft, haRight, haBeforeText, haAfterText};
        static const TCellVAlign vs[] = {vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText};
        gr.kind = static_cast<GraphicSpec::Kind>(GraphicSpec::Bitmap + in.pick(3));
        gr.hAlign = hs[in.pick(4)];
        gr.vAlign = vs[in.pick(5)];
        if (gr.kind != GraphicSpec::Check)
            c.cells[size_t(gr.row * c.cols + gr.col)] = QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]);
    }
    for (int i = 0, n = in.pick(3); i < n; ++i) {
        const int col = c.fixedCols + in.pick(std::max(1, c.cols - c.fixedCols));
        const int row = c.fixedRows + in.pick(std::max(1, c.rows - c.fixedRows));
        if (col < c.cols && row < c.rows && !taken.count({col, row}))
            c.cells[size_t(row * c.cols + col)] = QStringLiteral("<img src=\"idx:0\"> <b>%1</b>").arg(QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]));
    }
    // After a second marker: the grid shown right to left.
    if (in.byte() != kMoreMarker)
        return c;
    c.rightToLeft = in.flag();
    // After a third marker: a range from a fixed column into the others (in a fixed row, a data
    // row or the footer row), and a range over a few rows with more lines than a page holds
    // under its fixed rows, but not its last row alone.
    if (in.byte() != kMoreMarker)
        return c;
    const int lastCol = c.cols - c.fixedRightCols; // the fixed right column not included
    if (c.fixedCols > 0 && lastCol > c.fixedCols && in.flag()) {
        const int col = in.pick(c.fixedCols), row = in.pick(c.rows);
        const MergeSpec m{col, row, c.fixedCols - col + 1 + in.pick(lastCol - c.fixedCols), 1};
        if (!taken.count({col, row}) && free(c.fixedCols, row, m.col + m.spanX - c.fixedCols, 1)) {
            take(m.col, m.row, m.spanX, m.spanY);
            c.merges.push_back(m);
            // Two words where they leave room on the page, as the other texts do.
            QFont f = font(cellPt(c, m.col, m.row));
            f.setPixelSize(std::max(1, int(cellPt(c, m.col, m.row) * 254.0 / 72.0)));
            const QString two = QStringLiteral("%1 %2").arg(QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]),
                                                            QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]));
            const double room = (c.paper.width() - c.leftSize - c.rightSize) * 0.6;
            c.cells[size_t(m.row * c.cols + m.col)] = QFontMetricsF(f).horizontalAdvance(two) > room ? two.section(u' ', 0, 0) : two;
        }
    }
    const int lastRow = c.rows - c.fixedFooters;
    // (Without row spacing: the lines of a cell step down by an eighth of it more than the cell
    // is measured to give them, which many lines add up to more than a row's spacing.)
    if (lastRow - c.fixedRows > 1 && c.cols > c.fixedCols && in.flag() && c.rowSpacing == 0) {
        const int row = c.fixedRows + in.pick(lastRow - c.fixedRows - 1);
        const MergeSpec m{c.fixedCols + in.pick(c.cols - c.fixedCols), row, 1, 2 + in.pick(std::min(3, lastRow - row - 1))};
        if (free(m.col, m.row, m.spanX, m.spanY)) {
            take(m.col, m.row, m.spanX, m.spanY);
            c.merges.push_back(m);
            QFont f = font(cellPt(c, m.col, m.row));
            f.setPixelSize(std::max(1, int(cellPt(c, m.col, m.row) * 254.0 / 72.0)));
            const double lineHeight = QFontMetricsF(f).height() * 1.2;
            const int count = std::max(2, int(c.paper.height() * (0.5 + 0.1 * in.pick(4)) / lineHeight));
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]);
            c.cells[size_t(m.row * c.cols + m.col)] = lines.join(QStringLiteral("\r\n"));
            c.multiLine = true;
        }
    }
    // After a fourth marker: a row taller than a page, made so by a cell (merged with none) of
    // more lines than the page holds, which prints in parts over the pages it takes.
    if (in.byte() == kMoreMarker && lastRow > c.fixedRows && c.cols > c.fixedCols && in.flag() && c.rowSpacing == 0) {
        const int col = c.fixedCols + in.pick(c.cols - c.fixedCols), row = c.fixedRows + in.pick(lastRow - c.fixedRows);
        if (free(col, row, 1, 1)) {
            take(col, row, 1, 1);
            QFont f = font(cellPt(c, col, row));
            f.setPixelSize(std::max(1, int(cellPt(c, col, row) * 254.0 / 72.0)));
            const int count = int(c.paper.height() * (1.5 + in.pick(4)) / QFontMetricsF(f).height());
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << QString::fromLatin1(kWords[in.pick(int(std::size(kWords)))]);
            c.cells[size_t(row * c.cols + col)] = lines.join(QStringLiteral("\r\n"));
            c.multiLine = true;
        }
    }
    if (!c.merges.empty() && c.range != PrintRange::All && c.range != PrintRange::SelectedRows)
        c.range = PrintRange::All;
    return c;
}

} // namespace print_check
