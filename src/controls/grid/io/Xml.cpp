#include "controls/grid/io/Xml.h"

#include "controls/grid/base/BlockText.h"
#include "controls/grid/io/FileAccess.h"
#include "platform/core/Errors.h"
#include "platform/fs/Files.h"
#include "platform/xml/XmlDom.h"

#include <QRegularExpression>
#include <QStringEncoder>

namespace controls::grid::io {

namespace {

bool isXmlName(const QString& s)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return name.match(s).hasMatch() && !s.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// XML 1.0 has no place for these characters, not even as references.
bool xmlChar(char32_t c)
{
    return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

QString escapeText(const QString& t)
{
    QString r;
    r.reserve(t.size() + 8);
    const bool allBlank = !t.isEmpty() && t.trimmed().isEmpty();
    bool first = true;
    for (char32_t c : t.toUcs4()) {
        // A character XML cannot hold (a control character, U+FFFE, U+FFFF, half a surrogate
        // pair) becomes U+FFFD: the document stays well-formed and the reader sees where one was.
        if (!xmlChar(c))
            c = 0xFFFD;
        if (first && allBlank) {
            // A text of blanks only: its first blank as a reference, so parsers keep the text.
            r += QStringLiteral("&#%1;").arg(uint(c));
            first = false;
            continue;
        }
        first = false;
        switch (c) {
        case U'&':
            r += QLatin1String("$amp;");
            break;
        case U'>':
            r += QLatin1String("&gt;");
            break;
        case U'<':
            r += QLatin1String("&lt;");
            break;
        case U'"':
            r += QLatin1String("&quot;");
            break;
        case U'\r':
            r += QLatin1String("&#13;");
            break;
        default:
            r += QChar::fromUcs4(c); // (QString::fromUcs4 would take a U+FEFF for a byte-order mark)
        }
    }
    return r;
}

// The document in its declared encoding; characters outside an 8-bit one as references.
QByteArray encodeDocument(const QString& text, const QString& encoding)
{
    const QString e = encoding.trimmed().toUpper();
    if (e == QLatin1String("ISO-8859-1") || e == QLatin1String("LATIN1") || e == QLatin1String("US-ASCII")) {
        const uint limit = e == QLatin1String("US-ASCII") ? 0x7F : 0xFF;
        QByteArray out;
        out.reserve(text.size());
        for (char32_t c : text.toUcs4()) {
            if (c <= limit)
                out.append(char(c));
            else
                out.append(QStringLiteral("&#%1;").arg(uint(c)).toLatin1());
        }
        return out;
    }
    if (e == QLatin1String("UTF-16")) {
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    return text.toUtf8();
}

QString declaredEncoding(const QString& encoding)
{
    const QString e = encoding.trimmed().toUpper();
    if (e == QLatin1String("ISO-8859-1") || e == QLatin1String("LATIN1") || e == QLatin1String("US-ASCII")
        || e == QLatin1String("UTF-16") || e == QLatin1String("UTF-8"))
        return encoding.trimmed();
    return QStringLiteral("UTF-8");
}

// Whether a cell (real column, shown row) of a merged block only repeats the block's text
// where every real column of the save range is written.
bool repeatsBlockTextOfReal(TExtStringGridPaint& g, int col, int row)
{
    TGridRect shown;
    if (!g.ShownBlock(col, row, shown))
        return false;
    const std::optional<GridBlock> b = g.Geometry().block(StoreCell{RealCol(col), ShownRow(row)});
    const int firstCol = std::max(b ? b->base.col.value() : col, FirstFileCol(g));
    return col != firstCol || row != std::max(shown.Top, g.SaveStartRow());
}

} // namespace

QByteArray SaveToXMLBytes(TExtStringGridPaint& g, const QString& listDescr, const QString& recordDescr,
                          const QStringList* fieldDescr, bool exportEmptyCells)
{
    if (!isXmlName(listDescr) || !isXmlName(recordDescr))
        throw platform::EExtGridError(QStringLiteral("Invalid XML element name"));
    const QString encoding = declaredEncoding(g.XMLEncoding);
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>\r\n").arg(encoding);
    out += QStringLiteral("<%1>\r\n").arg(listDescr);
    g.ExportNotification(esExportStart, g.SaveStartRow());
    const int firstCol = FirstFileCol(g);
    const int lastCol = LastFileCol(g);
    const TGridRect shownRange{g.SaveStartCol(), g.SaveStartRow(), g.SaveEndCol(), g.SaveEndRow()};
    int last = -1;
    for (int r = g.SaveStartRow(); r <= g.SaveEndRow(); ++r) {
        g.ExportNotification(esExportNextRow, r);
        out += QStringLiteral("<%1>\r\n").arg(recordDescr);
        for (int b = firstCol; b <= lastCol; ++b) {
            const int rc = FileColumn(g, b);
            // A cell a merged block covers has no text of its own: it is written as an empty
            // cell, so that the fields after it keep their columns when the record is read back.
            // The block's text goes to the first cell of it the writer writes: its first column
            // in the range (a hidden one too when hidden cells are written) and its first row
            // the range shows, also where its base row is hidden.
            const bool covered = g.SaveHiddenCells ? repeatsBlockTextOfReal(g, rc, r) : RepeatsBlockText(g, rc, r, shownRange);
            QString t;
            if (!covered)
                g.SaveCell(rc, r, t);
            if (t.isEmpty() && !exportEmptyCells)
                continue;
            if (t.isEmpty() && g.QuoteEmptyCells)
                t = QStringLiteral("\"\"");
            const int pos = b - firstCol;
            QString name = fieldDescr && pos < fieldDescr->size() ? fieldDescr->at(pos) : QString();
            if (!isXmlName(name))
                name = QStringLiteral("FIELD%1").arg(pos);
            out += QStringLiteral("<%1>%2</%1>\r\n").arg(name, escapeText(t));
        }
        out += QStringLiteral("</%1>\r\n").arg(recordDescr);
        if (g.OnFileProgress) {
            const int p = int(std::lround(double(r) / std::max(1, g.SaveEndRow() - g.SaveStartRow()) * 100));
            if (p != last) {
                last = p;
                g.OnFileProgress(&g, p);
            }
        }
    }
    out += QStringLiteral("</%1>\r\n").arg(listDescr);
    g.ExportNotification(esExportDone, -1);
    return encodeDocument(out, encoding);
}

void SaveToXML(TExtStringGridPaint& g, const QString& fileName, const QString& listDescr, const QString& recordDescr,
               const QStringList* fieldDescr, bool exportEmptyCells)
{
    const QByteArray bytes = SaveToXMLBytes(g, listDescr, recordDescr, fieldDescr, exportEmptyCells);
    if (!platform::writeWholeFile(fileName, bytes))
        throw platform::EExtGridError(QStringLiteral("Cannot Create file ") + fileName);
}

namespace {

// The texts of `n` and of the elements below it, in document order. Walked without recursion
// and into one string: a file may nest elements deeper than the stack, and a text is copied once
// however deep it stands.
QString textContent(const platform::XmlNode& n)
{
    if (n.kind() == platform::XmlNodeKind::Text)
        return n.text();
    QString t;
    platform::XmlNode c = n.firstChild();
    while (c) {
        const platform::XmlNodeKind kind = c.kind();
        if (kind == platform::XmlNodeKind::Text)
            t += c.text();
        if (kind == platform::XmlNodeKind::Element && c.firstChild()) {
            c = c.firstChild();
            continue;
        }
        while (!(c == n) && !c.nextSibling())
            c = c.parent();
        if (c == n)
            break;
        c = c.nextSibling();
    }
    return t;
}

QString unescape(QString t)
{
    return t.replace(QLatin1String("$amp;"), QLatin1String("&"));
}

struct Reader {
    TExtStringGridPaint& g;
    bool levelToRow;
    bool loadFieldDescr;
    int sc, sr;
    int co = 0, ro = 0, mc, mr, lv = 1;
    int depth = 0;
    // A walk that only finds the cells the read takes (mc, mr), the grid left as it is.
    bool counting = false;

    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxCells = 1 << 24;

    // Columns as the writer counts them (real ones with SaveHiddenCells, else shown ones).
    int cols() const { return LoadedFileCols(g); }

    void grow(int c, int r)
    {
        if (c >= cols())
            SetLoadedColCount(g, FileColCount(g, c + 1));
        if (r >= LoadedRows(g))
            SetLoadedRowCount(g, r + 1);
    }

    bool fits(int c, int r) const { return c >= 0 && r >= 0 && qint64(c + 1) * (r + 1) <= kMaxCells; }

    void header(int c, const QString& name)
    {
        if ((g.SaveFixedCells || g.SaveFixedRows) && g.Cells(FileColumn(g, c), 0).isEmpty())
            g.LoadCell(FileColumn(g, c), 0, name);
    }

    void node(const platform::XmlNode& n)
    {
        if (++depth > kMaxDepth) {
            --depth;
            return;
        }
        bool advanced = false;
        if (n.isElement() && n.firstAttribute()) {
            for (platform::XmlAttribute a = n.firstAttribute(); a; a = a.next()) {
                const int c = sc + co, r = sr + ro;
                if (fits(c, r)) {
                    if (!counting) {
                        grow(c, r);
                        header(c, a.name());
                        g.LoadCell(FileColumn(g, c), r, unescape(a.value()));
                    }
                    mc = std::max(mc, c);
                    mr = std::max(mr, r);
                }
                ++co;
            }
            if (levelToRow) {
                ++ro;
                co = lv;
                advanced = true;
            }
        }
        const platform::XmlNode first = n.firstChild();
        if (first && first.nextSibling()) {
            if (levelToRow && !advanced) {
                ++ro;
                co = 0;
            }
            ++lv;
            for (platform::XmlNode c = first; c; c = c.nextSibling())
                if (c.kind() == platform::XmlNodeKind::Element || c.kind() == platform::XmlNodeKind::Text)
                    node(c);
        } else if (!first) {
            const int c = sc + co, r = sr + ro;
            if (!counting && c < cols() && r < LoadedRows(g) && c >= 0 && r >= 0)
                g.LoadCell(FileColumn(g, c), r,
                           n.kind() == platform::XmlNodeKind::Text ? unescape(n.text()) : QString());
            ++co;
        } else {
            const int c = sc + co, r = sr + ro;
            if (fits(c, r)) {
                if (!counting) {
                    grow(c, r);
                    if (loadFieldDescr)
                        header(c, n.name());
                    QString t = unescape(textContent(n));
                    if (g.QuoteEmptyCells && t == QLatin1String("\"\""))
                        t.clear();
                    g.LoadCell(FileColumn(g, c), r, t);
                }
                mc = std::max(mc, c);
                mr = std::max(mr, r);
            }
            ++co;
        }
        --depth;
    }
};

} // namespace

void LoadFromXMLData(TExtStringGridPaint& g, const QByteArray& bytes, bool levelToRow, bool loadFieldDescr)
{
    platform::XmlDocument doc;
    QString error;
    if (!doc.loadBytes(bytes, &error)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("offset (\\d+)")).match(error);
        const qsizetype offset = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        const int line = 1 + int(bytes.left(offset).count('\n'));
        throw platform::Exception(QStringLiteral("XMLDOM Parsing error %1 on line %2").arg(error).arg(line));
    }
    const TBaseGrid::TStructureScope load(g, TStructureKind::Load);
    TakeBackHeaderRows(g);
    Reader rd{g, levelToRow, loadFieldDescr, FirstFileCol(g),
              (g.SaveFixedCells || g.SaveFixedRows) && !loadFieldDescr ? 0 : LoadFixedRows(g), 0, 0, 0, 0, 1, 0};
    rd.mc = rd.sc;
    rd.mr = rd.sr;
    const platform::XmlNode root = doc.rootElement();
    const auto walk = [&root, levelToRow](Reader& reader) {
        int index = 0;
        for (platform::XmlNode child = root ? root.firstChild() : platform::XmlNode(); child; child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            reader.co = 0;
            reader.lv = 1;
            if (levelToRow && index == 0 && !child.firstAttribute())
                reader.ro = -1;
            reader.node(child);
            if (!levelToRow)
                ++reader.ro;
            ++index;
        }
    };
    // Where the save range holds the footer rows, the records fill the grid's rows as they stand,
    // the footer rows among them. The grid takes its count before the first record: rows added one
    // by one would move the footer rows' texts down, a record just read with them, for the next
    // record to write over; rows cut after the read would be the last records, before the footer
    // rows, the file's footer record with them, the grid's old footer texts staying. One record a
    // row, the count is that of the records; by levels, a walk that writes nothing finds it.
    if ((g.SaveFixedCells || g.SaveFixedRows) && g.FixedFooters() > 0 && !g.FloatingFooter.Visible) {
        int rows = 0;
        if (levelToRow) {
            Reader count = rd;
            count.counting = true;
            walk(count);
            rows = count.mr + 1;
        } else {
            int records = 0;
            for (platform::XmlNode child = root ? root.firstChild() : platform::XmlNode(); child; child = child.nextSibling())
                records += child.isElement() ? 1 : 0;
            if (records > 0 && rd.fits(rd.sc, rd.sr + records - 1))
                rows = rd.sr + records;
        }
        if (rows > 0 && rows != g.RowCount())
            SetLoadedRowCount(g, rows);
    }
    walk(rd);
    SetLoadedColCount(g, FileColCount(g, rd.mc + 1));
    SetLoadedRowCount(g, rd.mr + 1);
    g.CellsLoaded();
}

void LoadFromXML(TExtStringGridPaint& g, const QString& fileName, bool levelToRow, bool loadFieldDescr)
{
    const auto bytes = platform::readWholeFile(fileName);
    if (!bytes)
        throw platform::Exception(QStringLiteral("XML file not found"));
    LoadFromXMLData(g, *bytes, levelToRow, loadFieldDescr);
}

} // namespace controls::grid::io
