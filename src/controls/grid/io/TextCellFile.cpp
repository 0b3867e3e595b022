/*
 * Reads and writes the grid's own text format: cell-text coding, a lenient and a strict integer
 * reader, the file and stream save/load pairs, and a strict number parse of one cell. SaveToFile
 * builds every line in memory and writes the file once at the end. LoadFromFileData sizes the grid
 * from the count line, then applies width lines and cell lines in file order. The stream pair uses
 * coordinates relative to the save range and stops at the first line that is not its own, leaving
 * pos there for the caller. Both loads run inside a Load structure scope, take back the header
 * rows first, and end with CellsChanged and CellsLoaded.
 */
#include "controls/grid/io/TextCellFile.h"

#include "controls/grid/io/FileAccess.h"
#include "controls/grid/io/TextCodec.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace controls::grid::io {

namespace {

// The escape unit of the coding: followed by t, b, a or e for a literal TAB, 8, 1 or 2, or by '.'
// as the end mark of a coded text.
constexpr QChar kEsc = QChar(2);

// True when any character would change under coding; any other text is stored as it stands and,
// holding neither 8 nor 2, also passes the decoder untouched.
bool needsCoding(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 13 || u == 10 || u == 0 || u == 9 || u == 8 || u == 1 || u == 2)
            return true;
    }
    return false;
}

QString widthLine(int col, int width)
{
    return QStringLiteral("cw %1,%2").arg(col).arg(width);
}

} // namespace

// Example: "a\r\nb" becomes "a", 9, 8, "b", and the 8 alone marks it as coded; "x\ry" becomes "x",
// 9, "y", "\x02.", because without the mark the reader would keep the 9.
QString EncodeCellText(const QString& text)
{
    if (!needsCoding(text))
        return text;
    QString out;
    out.reserve(text.size() + 4);
    bool marked = false;
    for (QChar c : text) {
        switch (c.unicode()) {
        // CR and NUL leave marked false: their codes 9 and 1 alone do not make the reader decode.
        case 13:
            out += QChar(9);
            break;
        case 10:
            out += QChar(8);
            marked = true;
            break;
        case 0:
            out += QChar(1);
            break;
        case 9:
            out += kEsc + QLatin1Char('t');
            marked = true;
            break;
        case 8:
            out += kEsc + QLatin1Char('b');
            marked = true;
            break;
        case 1:
            out += kEsc + QLatin1Char('a');
            marked = true;
            break;
        case 2:
            out += kEsc + QLatin1Char('e');
            marked = true;
            break;
        default:
            out += c;
        }
    }
    // Only an unmarked coding needs the mark, so an LF text does not grow.
    if (!marked)
        out += kEsc + QLatin1Char('.');
    return out;
}

// Decodes only texts that hold an 8 or a 2; any other text, older CR-only codings among them, is
// returned as read.
QString DecodeCellText(const QString& coded, bool multiLine)
{
    QString out;
    if (!coded.contains(QChar(8)) && !coded.contains(kEsc)) {
        out = coded;
    } else {
        out.reserve(coded.size());
        for (qsizetype i = 0; i < coded.size(); ++i) {
            const char16_t u = coded[i].unicode();
            if (u == 9)
                out += QChar(13);
            else if (u == 8)
                out += QChar(10);
            else if (u == 1)
                out += QChar(0);
            else if (u == 2 && i + 1 < coded.size()) {
                const QChar next = coded[++i];
                if (next == u't')
                    out += QChar(9);
                else if (next == u'b')
                    out += QChar(8);
                else if (next == u'a')
                    out += QChar(1);
                else if (next == u'e')
                    out += QChar(2);
                else if (next != u'.') {
                    out += QChar(2);
                    out += next;
                }
            } else
                out += coded[i];
        }
    }
    // Example: "a\r\nb" with multiLine false gives "a", cut at the first CR.
    if (!multiLine) {
        const qsizetype cr = out.indexOf(QChar(13));
        if (cr >= 0)
            out.truncate(cr);
    }
    return out;
}

// Example: "  -$1F" skips the blanks, takes the sign, reads hex 1F = 31 and returns -31; "12abc"
// returns 12, since a to f count only in base 16.
int LenientStrToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        // Only ASCII digits count, so other Unicode digits end the number.
        const int d = QChar(text[i]).isDigit() && text[i].unicode() < 128 ? text[i].unicode() - '0'
                      : base == 16 && text[i].toLower() >= u'a' && text[i].toLower() <= u'f'
                          ? text[i].toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0)
            break;
        v = v * base + d;
        // Saturating at 2^31 lets "-2147483648" read exactly, while the clamp turns any larger
        // positive value into 2147483647.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            v = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    v = negative ? -v : v;
    return int(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void SaveToFile(TExtStringGridPaint& grid, const QString& fileName, bool unicode)
{
    // The first line counts the file's columns from the save range's first to its last.
    const int firstCol = FirstFileCol(grid);
    const int lastCol = LastFileCol(grid);
    QStringList lines;
    // Columns from the first file column to the last, then the save range's row count.
    lines << QStringLiteral("%1,%2").arg(lastCol + 1 - firstCol).arg(grid.SaveRowCount());
    for (int i = firstCol; i <= lastCol; ++i)
        lines << widthLine(i, grid.AllColWidths(FileColumn(grid, i)));
    grid.ExportNotification(esExportStart, grid.SaveStartRow());
    int last = -1;
    for (int r = grid.SaveStartRow(); r <= grid.SaveEndRow(); ++r) {
        grid.ExportNotification(esExportNextRow, r);
        for (int c = firstCol; c <= lastCol; ++c) {
            QString t;
            grid.SaveCell(FileColumn(grid, c), r, t);
            // Empty cells get no line, so a reader leaves those cells as they were.
            if (!t.isEmpty())
                lines << QStringLiteral("%1,%2,").arg(c).arg(r) + EncodeCellText(t);
        }
        // The max keeps a one-row save range from dividing by zero.
        ReportProgress(grid, last, double(r) / std::max(1, grid.SaveRowCount() - 1));
    }
    grid.ExportNotification(esExportDone, -1);
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes = unicode ? EncodeUtf16WithBom(text) : text.toUtf8();
    WriteFileOrThrow(fileName, bytes);
}

void LoadFromFile(TExtStringGridPaint& grid, const QString& fileName)
{
    LoadFromFileData(grid, ReadFileOrThrow(fileName), fileName);
}

void LoadFromFileData(TExtStringGridPaint& grid, const QByteArray& bytes, const QString& fileName)
{
    const TBaseGrid::TStructureScope load(grid, TStructureKind::Load);
    TakeBackHeaderRows(grid);
    const QStringList lines = platform::splitLines(DecodeGridText(bytes));
    const int a = FirstFileCol(grid);
    // Rows that come before the file's rows: none when fixed cells or rows were saved (the file
    // holds them), else the grid's fixed rows.
    const int b = grid.SaveFixedCells || grid.SaveFixedRows ? 0 : LoadFixedRows(grid);
    const QString corrupt = QStringLiteral("File contains no data or corrupt file ") + fileName;
    // A missing or empty first line keeps the grid's counts, and the check below then only needs
    // the grid to be non-empty.
    if (!lines.isEmpty() && !lines[0].isEmpty()) {
        const qsizetype comma = lines[0].indexOf(u',');
        // Example: a first line "5" with no comma gives 5 columns and 0 rows.
        const int c = LenientStrToInt(comma < 0 ? lines[0] : lines[0].left(comma));
        const int r = comma < 0 ? 0 : LenientStrToInt(lines[0].mid(comma + 1));
        // a + c == 0 means the grid would have no column at all; "0,3" with a = 0 is refused the
        // same way.
        if (c < 0 || r < 0 || c > kMaxFileCols || r > kMaxFileRows || a + c == 0 || b + r == 0)
            throw platform::EExtGridError(corrupt);
        SetLoadedColCount(grid, FileColCount(grid, a + c));
        SetLoadedRowCount(grid, b + r);
    }
    if (grid.ColCount() == 0 || grid.RowCount() == 0)
        throw platform::EExtGridError(corrupt);
    // The file's columns: real ones when hidden cells are saved, else shown ones.
    const int cols = LoadedFileCols(grid);
    int last = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.startsWith(QLatin1String("cw"))) {
            const qsizetype comma = line.indexOf(u',');
            // Skips "cw " and reads up to the comma; a bad number gives 0 or a partial value
            // rather than an error.
            const int index = LenientStrToInt(line.mid(3, comma < 0 ? -1 : comma - 3));
            const int width = comma < 0 ? 0 : LenientStrToInt(line.mid(comma + 1));
            if (index >= 0 && index < cols && width >= 0 && width <= kMaxCellExtent)
                grid.SetAllColWidths(FileColumn(grid, index), width);
            continue;
        }
        // CutToken removes each number from the line, leaving the coded text behind.
        const int x = LenientStrToInt(CutToken(u',', line));
        const int y = LenientStrToInt(CutToken(u',', line));
        // A line past the rows a load fills (a file from elsewhere) leaves the footer rows alone.
        if (x >= 0 && x < cols && y >= 0 && y < LoadedRows(grid))
            grid.LoadCell(FileColumn(grid, x), y, DecodeCellText(line, grid.Multilinecells));
        // Progress follows the line's row even when the cell was rejected.
        ReportProgress(grid, last, double(y) / std::max(1, grid.RowCount() - 1));
    }
    grid.CellsChanged(QRect(0, 0, grid.ColCount(), grid.RowCount()));
    grid.CellsLoaded();
}

void SaveToStream(TExtStringGridPaint& grid, QByteArray& out)
{
    auto put = [&out](const QString& line) {
        // The QString's UTF-16 units go in as stored, each line ended by the units 13 and 10.
        out.append(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
        out.append("\x0D\x00\x0A\x00", 4);
    };
    // The stream holds the shown columns of the save range.
    put(QStringLiteral("%1,%2").arg(grid.SaveEndCol() - grid.SaveStartCol() + 1).arg(grid.SaveRowCount()));
    // Width lines go out for every column of the grid, not just those of the save range.
    for (int i = 0; i < grid.ColCount(); ++i)
        put(widthLine(i, grid.colWidths(i)));
    grid.ExportNotification(esExportStart, grid.SaveStartRow());
    for (int r = grid.SaveStartRow(); r <= grid.SaveEndRow(); ++r) {
        grid.ExportNotification(esExportNextRow, r);
        for (int c = grid.SaveStartCol(); c <= grid.SaveEndCol(); ++c) {
            QString t;
            grid.SaveCell(grid.RealColIndex(c), r, t);
            if (!t.isEmpty())
                put(QStringLiteral("%1,%2,").arg(c - grid.SaveStartCol()).arg(r - grid.SaveStartRow())
                    + EncodeCellText(t));
        }
    }
    grid.ExportNotification(esExportDone, -1);
}

namespace {

// One UTF-16 line from pos: up to the unit 13 (dropped, with the one unit after it) or the end.
QString readLine(const QByteArray& data, qsizetype& pos)
{
    QString line;
    while (pos + 1 < data.size()) {
        // Units are assembled low byte first.
        const char16_t u = char16_t(uint8_t(data[pos]) | uint8_t(data[pos + 1]) << 8);
        pos += 2;
        if (u == 13) {
            // Skips the unit after the 13 (the LF), clamped to the data's end.
            pos = std::min(pos + 2, data.size());
            break;
        }
        line += QChar(u);
    }
    // A trailing odd byte is consumed, so the callers' loops stop.
    if (pos + 1 >= data.size())
        pos = data.size();
    return line;
}

// Unlike LenientStrToInt, a text that is not a whole integer raises EConvertError, which stops the
// stream load at that line.
int strictInt(const QString& s)
{
    const auto v = platform::toInt(s);
    if (!v)
        throw platform::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return *v;
}

} // namespace

void LoadFromStream(TExtStringGridPaint& grid, const QByteArray& data, qsizetype& pos)
{
    const TBaseGrid::TStructureScope load(grid, TStructureKind::Load);
    TakeBackHeaderRows(grid);
    // Taken before the rows change: a grid that gave its header rows up takes them back with them.
    const int startRow = LoadStartRow(grid);
    if (pos + 1 < data.size()) {
        const QString first = readLine(data, pos);
        if (!first.isEmpty()) {
            const qsizetype comma = first.indexOf(u',');
            const int c = strictInt(comma < 0 ? first : first.left(comma));
            const int r = comma < 0 ? 0 : strictInt(first.mid(comma + 1));
            if (c < 0 || r < 0 || c > kMaxFileCols || r > kMaxFileRows)
                throw platform::EConvertError(QStringLiteral("Cell counts out of range: %1").arg(first));
            // The counts are relative, so the save range's first column and the load start row are
            // added.
            SetLoadedColCount(grid, c + grid.SaveStartCol());
            SetLoadedRowCount(grid, r + startRow);
        }
    }
    while (pos + 1 < data.size()) {
        const qsizetype start = pos;
        QString line = readLine(data, pos);
        if (line.startsWith(QLatin1String("cw"))) {
            line.remove(0, 3);
            const qsizetype comma = line.indexOf(u',');
            // With no comma, left(-1) takes the whole rest, and the empty width text then raises.
            const int index = strictInt(line.left(comma));
            const int width = strictInt(comma < 0 ? QString() : line.mid(comma + 1));
            if (index >= 0 && index < grid.ColCount() && width >= 0 && width <= kMaxCellExtent)
                grid.setColWidths(index, width);
            continue;
        }
        const qsizetype c1 = line.indexOf(u',');
        const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(u',', c1 + 1);
        // A line without two commas ends the format; pos goes back so the caller reads that line
        // itself.
        if (c1 < 0 || c2 < 0) {
            pos = start;
            break;
        }
        // 64-bit sums keep a large relative number plus the offset from overflowing before the
        // range check.
        const qint64 x = qint64(strictInt(line.left(c1))) + grid.SaveStartCol();
        const qint64 y = qint64(strictInt(line.mid(c1 + 1, c2 - c1 - 1))) + startRow;
        // The stream counts shown columns whatever SaveHiddenCells says.
        if (x >= 0 && x < LoadedCols(grid) && y >= 0 && y < LoadedRows(grid))
            grid.LoadCell(grid.RealColIndex(int(x)), int(y), DecodeCellText(line.mid(c2 + 1), grid.Multilinecells));
    }
    grid.CellsChanged(QRect(0, 0, grid.ColCount(), grid.RowCount()));
    grid.CellsLoaded();
}

// Validates the whole text before converting, so a partly numeric text raises instead of giving a
// prefix value.
double CellToReal(TExtStringGridPaint& grid, int col, int row)
{
    const QString t = grid.GetCellEx(col, row);
    if (t.isEmpty())
        return 0;
    const QString s = CleanFloatText(t);
    // Val: sign, digits, a point and digits, an exponent; the first character that does not fit
    // is the error position (1-based).
    qsizetype i = 0;
    auto digits = [&]() {
        const qsizetype from = i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        return i > from;
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool any = digits();
    if (i < s.size() && s[i] == u'.') {
        ++i;
        any = digits() || any;
    }
    // An exponent mark needs digits after it (and its sign): without them the text is no
    // number, and the error stands where the digits were due.
    bool exponentDigits = true;
    if (any && i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        exponentDigits = digits();
    }
    // Examples: "12x" stops at index 2 and reports position 3; "1.5e" has no exponent digits and
    // reports position 5; "abc" reports position 1.
    if (!any || !exponentDigits || i < s.size())
        throw platform::EExtGridError(
            QStringLiteral("Error at position: %1 in Cell [%2, %3].").arg(any ? i + 1 : std::max<qsizetype>(1, i + 1)).arg(col).arg(row));
    return s.toDouble();
}

} // namespace controls::grid::io
