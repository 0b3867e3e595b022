/*
 * Writes grid cells to a binary component stream and reads them back into a grid. A save writes
 * one header record (counts, column widths, row heights, FullGrid, ID). Then, for each cell of the
 * rectangle, row by row, it writes a cell record. When the cell has properties, a property record
 * follows, and when HasGraphic is set, a graphic record and for some cell types a picture record.
 * A load reads these records in exactly that order, so writer and reader must agree on which
 * records follow which flags. Once all cells are in, the load recounts nodes and names the merged
 * blocks anew.
 */
#include "controls/grid/io/CellStream.h"

#include "controls/grid/base/BlockText.h"
#include "controls/grid/io/ComponentStream.h"
#include "controls/grid/io/EnumNames.h"
#include "controls/grid/io/FileAccess.h"
#include "controls/grid/io/TextCellFile.h"
#include "platform/core/StringList.h"
#include "platform/draw/Graphics.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"

#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <cmath>

namespace controls::grid::io {

namespace {

// Class names of the records; each reader throws EReadError when a record's class differs. The
// cell record's class is also written and compared as a literal in SaveRectToBinStream and
// readCell, so those must stay equal to kCell.
const QString kHeader = QStringLiteral("TGridPropIO");
const QString kCell = QStringLiteral("TGridCellIO");
const QString kProp = QStringLiteral("TGridCellPropIO");
const QString kGraphic = QStringLiteral("TGridGraphicIO");
const QString kBmp = QStringLiteral("TGridBMPIO");
const QString kIcon = QStringLiteral("TGridIconIO");
const QString kPic = QStringLiteral("TGridPicIO");
const QString kFilePic = QStringLiteral("TGridFilePicIO");
const QString kStrings = QStringLiteral("TGridSLIO");

// Encodes the image in the given format into memory through a QBuffer; the bytes are whatever
// QImage::save wrote into the buffer.
QByteArray imageBytes(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Comma-separated decimals, e.g. {64, 24} gives "64,24"; an empty vector gives an empty string,
// which splitInts accepts only for n == 0.
QString joinInts(const std::vector<int>& v)
{
    QStringList parts;
    parts.reserve(qsizetype(v.size()));
    for (int x : v)
        parts << QString::number(x);
    return parts.join(u',');
}

// Exactly n non-negative numbers, else nothing.
std::optional<std::vector<int>> splitInts(const QString& text, int n)
{
    // n == 0 is handled apart because splitting empty text still gives one empty part. Examples: n
    // = 2 and "64,24" gives {64, 24}; "64,-1" or "64" gives nothing; n = 1 and "" fails the number
    // parse and gives nothing.
    std::vector<int> out;
    if (n == 0)
        return text.isEmpty() ? std::optional(out) : std::nullopt;
    const QStringList parts = text.split(u',');
    if (parts.size() != n)
        return std::nullopt;
    out.reserve(size_t(n));
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        // Each value must lie in 0..kMaxCellExtent; one bad part rejects the whole list.
        if (!ok || v < 0 || v > kMaxCellExtent)
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

// Which kinds carry a picture record after their graphic record.
bool HasPictureRecord(TCellType t)
{
    // writePicture writes a record exactly for these seven types, and the loader reads one after
    // the graphic record exactly when this returns true, so this list and writePicture's cases
    // must match.
    switch (t) {
    case ctBitmap:
    case ctBitButton:
    case ctIcon:
    case ctRadio:
    case ctImages:
    case ctPicture:
    case ctFilePicture:
        return true;
    default:
        return false;
    }
}

// A stream lays out shown rows and columns one after the other: a cell's merge is written in
// them, so that a block whose rows or columns are hidden comes back over its shown cells.
struct TStreamMerge {
    // The defaults describe an unmerged cell: its own base, spans -1.
    bool isBase = true;
    int spanX = -1;
    int spanY = -1;
};

TStreamMerge streamMerge(const TExtStringGridPaint& grid, int realCol, int row)
{
    TGridRect block;
    if (!grid.ShownBlock(realCol, row, block))
        return {};
    const int c = grid.DisplColIndex(realCol);
    if (c == block.Left && row == block.Top)
        return {true, block.Right - block.Left, block.Bottom - block.Top};
    return {false, c - block.Left, row - block.Top};
}

// Each value is named with the "CellProperties." prefix. Enumerations are written as identifiers
// through the name tables, so a load maps them back by name, not by number. The control is written
// only when the cell has one, by its object name. HasGraphic tells the reader whether a graphic
// record comes next.
void writeProperties(TComponentWriter& w, const TCellProperties& p, const TStreamMerge& merge, bool hasGraphic)
{
    w.BeginObject(kProp);
    const QString n = QStringLiteral("CellProperties.");
    w.Boolean(n + "IsBaseCell", merge.isBase);
    w.Integer(n + "CellSpanX", merge.spanX);
    w.Integer(n + "CellSpanY", merge.spanY);
    w.Ident(n + "Alignment", NameOf(kAlignmentNames, int(p.Alignment())));
    w.Integer(n + "BorderColor", qint64(p.BorderColor));
    w.Integer(n + "BorderWidth", p.BorderWidth);
    w.Integer(n + "BrushColor", qint64(p.BrushColor()));
    w.Integer(n + "BrushColorTo", qint64(p.BrushColorTo()));
    w.Ident(n + "BrushStyle", NameOf(kBrushStyleNames, int(p.BrushStyle)));
    w.Integer(n + "FontColor", qint64(p.FontColor));
    w.Text(n + "FontName", p.FontName);
    w.Integer(n + "FontSize", p.FontSize);
    w.Set(n + "FontStyle", SetNames(kFontStyleNames, p.FontStyle));
    w.Ident(n + "Editor", NameOf(kEditorNames, int(p.Editor)));
    w.Ident(n + "GradientDirection", NameOf(kGradientNames, int(p.GradientDirection)));
    w.Boolean(n + "ReadOnly", p.ReadOnly);
    w.Ident(n + "VAlignment", NameOf(kVAlignmentNames, int(p.VAlignment())));
    w.Boolean(n + "WordWrap", p.WordWrap());
    w.Integer(n + "NodeLevel", p.NodeLevel);
    if (p.Control)
        w.Text(n + "Control", p.Control->objectName());
    w.Boolean(QStringLiteral("HasGraphic"), hasGraphic);
    w.EndObject();
}

// CellCreated is written but never read back; the loader sets it itself. Both colours are left out
// when they are clNone, and readGraphic defaults absent colours to clNone, so a round trip keeps
// them.
void writeGraphic(TComponentWriter& w, const TCellGraphic& g)
{
    w.BeginObject(kGraphic);
    const QString n = QStringLiteral("CellGraphic.");
    w.Ident(n + "CellType", NameOf(kCellTypeNames, int(g.CellType)));
    w.Ident(n + "CellVAlign", NameOf(kCellVAlignNames, int(g.CellVAlign)));
    w.Ident(n + "CellHAlign", NameOf(kCellHAlignNames, int(g.CellHAlign)));
    w.Integer(n + "CellIndex", g.CellIndex);
    w.Boolean(n + "CellTransparent", g.CellTransparent);
    w.Boolean(n + "CellCreated", g.CellCreated);
    w.Boolean(n + "CellBoolean", g.CellBoolean);
    w.Ident(n + "CellCheckBoxState", NameOf(kCheckBoxStateNames, int(g.CellCheckBoxState)));
    w.Integer(n + "CellAngle", g.CellAngle);
    w.Float(n + "CellValue", g.CellValue);
    w.Integer(n + "CellErrFrom", g.CellErrFrom);
    w.Integer(n + "CellErrLen", g.CellErrLen);
    w.Text(n + "CellText", g.CellText);
    // The colours some kinds keep beside their object (progress bars, shapes, ratings).
    if (g.ColorBitmap != platform::clNone)
        w.Integer(n + "ColorBitmap", qint64(g.ColorBitmap));
    if (g.ColorIcon != platform::clNone)
        w.Integer(n + "ColorIcon", qint64(g.ColorIcon));
    w.EndObject();
}

// Writes one record for each type HasPictureRecord names. A missing or empty object gives empty
// data or an empty name, never a missing record, so the reader stays aligned.
void writePicture(TComponentWriter& w, const TCellGraphic& g)
{
    switch (g.CellType) {
    case ctBitmap:
    case ctBitButton: {
        w.BeginObject(kBmp);
        QByteArray data;
        if (g.Bitmap && !g.Bitmap->isEmpty()) {
            const QByteArray bmp = imageBytes(g.Bitmap->toDrawable(), "BMP");
            const quint32 n = quint32(bmp.size());
            // Four length bytes, least significant first: a 1000-byte BMP is prefixed with 232, 3,
            // 0, 0. attachPicture decodes the same order and checks the length against the rest of
            // the data.
            for (int i = 0; i < 4; ++i)
                data.append(char(n >> (8 * i)));
            data.append(bmp);
        }
        w.Binary(QStringLiteral("Bitmap.Data"), data);
        w.EndObject();
        break;
    }
    case ctIcon:
        w.BeginObject(kIcon);
        w.Binary(QStringLiteral("Icon.Data"),
                 g.Icon && !g.Icon->isEmpty() ? imageBytes(g.Icon->image(), "PNG") : QByteArray());
        w.EndObject();
        break;
    case ctPicture: {
        w.BeginObject(kPic);
        QByteArray data;
        if (g.Picture && !g.Picture->isEmpty()) {
            const QByteArray png = imageBytes(g.Picture->bitmap().toDrawable(), "PNG");
            // The first byte is the length of the name after it (nine characters). attachPicture
            // skips 1 + that byte before loading the PNG.
            data.append(char(9)).append("TPngImage").append(png);
        }
        w.Binary(QStringLiteral("Picture.Data"), data);
        w.EndObject();
        break;
    }
    case ctFilePicture:
        w.BeginObject(kFilePic);
        w.Text(QStringLiteral("Picture.Filename"), g.FilePicture ? g.FilePicture->Filename() : QString());
        w.EndObject();
        break;
    case ctRadio:
    case ctImages: {
        w.BeginObject(kStrings);
        QStringList lines;
        // A radio cell writes one line per item; an images cell writes one line of its indexes
        // joined by commas.
        if (g.CellType == ctRadio) {
            if (const platform::TStringList* items = g.Strings())
                for (int i = 0; i < items->Count(); ++i)
                    lines << items->Strings(i);
        } else if (const TIntList* list = g.IntList()) {
            QStringList idx;
            for (int i = 0; i < list->Count(); ++i)
                idx << QString::number(list->GetInteger(i));
            lines << idx.join(u',');
        }
        w.StringList(QStringLiteral("Strings.Strings"), lines);
        w.EndObject();
        break;
    }
    default:
        break;
    }
}

} // namespace

// XOR-folds the grid's address into 32 bits. With 32-bit pointers the upper half is zero and the
// ID is the address itself. It depends only on the address, so it identifies the grid only within
// the running process.
qint64 GridStreamID(const TExtStringGrid& grid)
{
    const auto v = quintptr(&grid);
    return qint64(quint32(v ^ (quint64(v) >> 32)));
}

// r counts shown columns and rows. The reserve guesses 64 bytes per cell: a 10 by 20 rectangle
// reserves 12800 more bytes. With copy, the text of cells that repeat their block's text is left
// out.
void SaveRectToBinStream(TExtStringGridPaint& grid, const TGridRect& r, QByteArray& out, bool copy)
{
    TComponentWriter w(out);
    out.reserve(out.size() + qsizetype(r.Right - r.Left + 1) * (r.Bottom - r.Top + 1) * 64);
    TGridPropIO h;
    h.ColCount = r.Right - r.Left + 1;
    h.RowCount = r.Bottom - r.Top + 1;
    // The whole save range: with SaveFixedCells the whole grid, else the part between the fixed
    // rows and columns at either end (footers and fixed right columns too).
    h.FullGrid = h.RowCount == grid.SaveRowCount() && h.ColCount == grid.SaveEndCol() - grid.SaveStartCol() + 1;
    std::vector<int> widths, heights;
    for (int c = r.Left; c <= r.Right; ++c)
        widths.push_back(grid.colWidths(c));
    for (int row = r.Top; row <= r.Bottom; ++row)
        heights.push_back(grid.rowHeights(row));
    w.BeginObject(kHeader);
    w.Integer(QStringLiteral("ColCount"), h.ColCount);
    w.Integer(QStringLiteral("RowCount"), h.RowCount);
    w.Text(QStringLiteral("ColWidths"), joinInts(widths));
    w.Text(QStringLiteral("RowHeights"), joinInts(heights));
    w.Boolean(QStringLiteral("FullGrid"), h.FullGrid);
    w.Integer(QStringLiteral("ID"), GridStreamID(grid));
    w.EndObject();

    // Listeners get a start with the first row, one notification per row, and a done with -1.
    grid.ExportNotification(esExportStart, r.Top);
    int lastProgress = -1;
    // A grid whose cells carry no properties needs no lookup of them per cell.
    const bool anyProperties = grid.cellStore().objectCount() > 0;
    for (int row = r.Top; row <= r.Bottom; ++row) {
        grid.ExportNotification(esExportNextRow, row);
        for (int c = r.Left; c <= r.Right; ++c) {
            // The rectangle counts shown columns (a selection, the save range); the record keeps
            // that place, the cell is read from the real column behind it.
            const int rc = grid.RealColIndex(c);
            // A null p writes HasProp false, and no further record follows for that cell.
            const TCellProperties* p = anyProperties ? grid.GetGridObject(rc, row) : nullptr;
            w.BeginObject(QLatin1String("TGridCellIO"));
            w.Integer(QLatin1String("Col"), c);
            w.Integer(QLatin1String("Row"), row);
            // The cell's own text (of a merged cell, its base cell's), not what the display-text
            // hooks show for it: a load stores it back as the cell's text. A cell without
            // properties is its own base cell (one lookup instead of three).
            w.Text(QLatin1String("Cell"), copy && p && RepeatsBlockText(grid, rc, row, r) ? QString()
                                          : p ? grid.StoredCellEx(rc, row)
                                              : grid.GetGridCell(rc, row));
            w.Boolean(QLatin1String("HasProp"), p != nullptr);
            w.EndObject();
            if (!p)
                continue;
            const TCellType type = grid.GetCellType(rc, row);
            TCellGraphic* g = grid.GetCellGraphic(rc, row);
            // For every picture type but ctImages, a graphic is written only once its object is
            // created (CellCreated). Otherwise HasGraphic is false and neither the graphic record
            // nor the picture record is written.
            bool hasGraphic = type != ctEmpty && g;
            if (hasGraphic && HasPictureRecord(type) && type != ctImages && type != ctRadio)
                hasGraphic = g->CellCreated;
            if (hasGraphic && type == ctRadio)
                hasGraphic = g->CellCreated;
            writeProperties(w, *p, streamMerge(grid, rc, row), hasGraphic);
            if (hasGraphic) {
                writeGraphic(w, *g);
                writePicture(w, *g);
            }
        }
        // The fraction of rows done: a 0..10 rectangle reports 0.5 after row 5; a one-row
        // rectangle divides by 1.
        ReportProgress(grid, lastProgress, double(row) / std::max(1, r.Bottom - r.Top));
    }
    grid.ExportNotification(esExportDone, -1);
}

QByteArray SaveToBinStream(TExtStringGridPaint& grid)
{
    QByteArray out;
    // Saves the save range as one rectangle, with the default copy flag.
    SaveRectToBinStream(grid, TGridRect{grid.SaveStartCol(), grid.SaveStartRow(), grid.SaveEndCol(), grid.SaveEndRow()},
                        out);
    return out;
}

void SaveToBinFile(TExtStringGridPaint& grid, const QString& fileName)
{
    WriteFileOrThrow(fileName, SaveToBinStream(grid));
}

namespace {

TGridPropIO headerOf(const TStreamObject& o)
{
    // A missing count reads as 0. Counts are clamped to -1..INT32_MAX, so any negative one, e.g.
    // -7, becomes -1 and is rejected below. A missing ID reads as 0.
    if (o.ClassName != kHeader)
        throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kHeader));
    TGridPropIO h;
    h.ColCount = int(std::clamp<int64_t>(ValueInt(o.Find(QStringLiteral("ColCount")), 0), -1, INT32_MAX));
    h.RowCount = int(std::clamp<int64_t>(ValueInt(o.Find(QStringLiteral("RowCount")), 0), -1, INT32_MAX));
    h.ColWidths = ValueText(o.Find(QStringLiteral("ColWidths")));
    h.RowHeights = ValueText(o.Find(QStringLiteral("RowHeights")));
    h.FullGrid = ValueBool(o.Find(QStringLiteral("FullGrid")), false);
    h.ID = ValueInt(o.Find(QStringLiteral("ID")), 0);
    if (h.ColCount < 0 || h.RowCount < 0)
        throw EReadError(QStringLiteral("Invalid stream format: negative cell counts"));
    return h;
}

struct CellRecord {
    int Col = 0;
    int Row = 0;
    QString Cell;
    bool HasProp = false;
};

// Builds the whole object; the loader uses it only to peek at the first cell of a full grid.
// Coordinates outside 0..INT32_MAX/2 are rejected, so the sums of a coordinate and a count checked
// later stay within 64-bit checks.
CellRecord cellOf(const TStreamObject& o)
{
    if (o.ClassName != kCell)
        throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kCell));
    CellRecord c;
    const int64_t col = ValueInt(o.Find(QStringLiteral("Col")), 0);
    const int64_t row = ValueInt(o.Find(QStringLiteral("Row")), 0);
    if (col < 0 || row < 0 || col > INT32_MAX / 2 || row > INT32_MAX / 2)
        throw EReadError(QStringLiteral("Invalid stream format: cell coordinates out of range"));
    c.Col = int(col);
    c.Row = int(row);
    c.Cell = ValueText(o.Find(QStringLiteral("Cell")));
    c.HasProp = ValueBool(o.Find(QStringLiteral("HasProp")), false);
    return c;
}

// The cell record without building the object (read once per cell).
CellRecord readCell(TComponentReader& reader)
{
    // A Col or Row that is not an integer reads as 0, and a Cell that is not text reads as empty.
    // HasProp is true only for a boolean tag with a non-zero value; anything else is false. The
    // checks match cellOf.
    int64_t col = 0, row = 0;
    CellRecord c;
    const QByteArrayView cls = reader.ReadObjectVisit([&](QByteArrayView name, const TStreamValue& v) {
        if (name == "Col")
            col = v.IsInteger() ? v.Int : 0;
        else if (name == "Row")
            row = v.IsInteger() ? v.Int : 0;
        else if (name == "Cell")
            c.Cell = v.IsText() ? v.Text : QString();
        else if (name == "HasProp")
            c.HasProp = (v.Tag == vaTrue || v.Tag == vaFalse) && v.Int != 0;
    });
    if (cls != "TGridCellIO")
        throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kCell));
    if (col < 0 || row < 0 || col > INT32_MAX / 2 || row > INT32_MAX / 2)
        throw EReadError(QStringLiteral("Invalid stream format: cell coordinates out of range"));
    c.Col = int(col);
    c.Row = int(row);
    return c;
}

template <size_t N>
int identOf(const TStreamObject& o, const QString& name, const TNames<N>& names, int current)
{
    const TStreamValue* v = o.Find(name);
    if (!v)
        return current;
    const int i = v->Tag == vaIdent ? IndexOfName(names, v->Text) : -1;
    if (i < 0)
        throw EReadError(QStringLiteral("Invalid property value of %1").arg(name));
    return i;
}

Color colorOf(const TStreamObject& o, const QString& name, Color current)
{
    // An absent value keeps current; a stored integer is cut to its low 32 bits.
    return Color(quint32(ValueInt(o.Find(name), qint64(current))));
}

int intOf(const TStreamObject& o, const QString& name, int current)
{
    // Absent values keep current; stored 64-bit values are clamped to the int range.
    return int(std::clamp<int64_t>(ValueInt(o.Find(name), current), INT32_MIN, INT32_MAX));
}

// Reads a property record into the properties of the target cell (real column tc); returns
// HasGraphic.
bool applyProperties(TExtStringGridPaint& grid, const TStreamObject& o, int tc, int tr)
{
    if (o.ClassName != kProp)
        throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kProp));
    TCellProperties* p = grid.GetCellProperties(tc, tr);
    const QString n = QStringLiteral("CellProperties.");
    // A merge only within the grid: a member must lie right of / below its base cell, a base
    // cell's block must end inside the grid. Anything else loads as an unmerged cell. The stream
    // counts shown columns and rows, the grid keeps store columns and real rows.
    const bool isBase = ValueBool(o.Find(n + "IsBaseCell"), p->IsBaseCell);
    const int sx = intOf(o, n + "CellSpanX", p->CellSpanX);
    const int sy = intOf(o, n + "CellSpanY", p->CellSpanY);
    const int dc = grid.DisplColIndex(tc);
    bool mergeOk;
    // Example for a base: sx = 2 and sy = 1 at shown column 3, row 4, in a grid of 6 columns and
    // 10 rows, pass (3 + 2 < 6, 4 + 1 < 10). A member needs a non-zero offset no larger than its
    // own position. Offsets 0, 0 would make it its own base, so they fail.
    if (isBase)
        mergeOk = (sx == -1 && sy == -1)
                  || (sx >= 0 && sy >= 0 && qint64(dc) + sx < grid.ColCount() && qint64(tr) + sy < grid.RowCount());
    else
        mergeOk = sx >= 0 && sy >= 0 && sx <= dc && sy <= tr && (sx > 0 || sy > 0);
    // The cell's merge is the stream's now: it is named anew once the load is done.
    p->BlockId = 0;
    p->IsBaseCell = mergeOk ? isBase : true;
    p->CellSpanX = -1;
    p->CellSpanY = -1;
    if (mergeOk && sx >= 0) {
        const int rr = grid.RealRowIndex(tr);
        // Shown spans become real ones. If real column 4 is hidden and shown column 4 is real
        // column 5, a base at real column 3 with sx = 1 gets RealColIndex(4) - 3 = 2. The stored
        // block then spans the hidden column too.
        p->CellSpanX = isBase ? grid.RealColIndex(dc + sx) - tc : tc - grid.RealColIndex(dc - sx);
        p->CellSpanY = isBase ? grid.RealRowIndex(tr + sy) - rr : rr - grid.RealRowIndex(tr - sy);
    }
    p->SetAlignment(platform::Alignment(identOf(o, n + "Alignment", kAlignmentNames, int(p->Alignment()))));
    p->BorderColor = colorOf(o, n + "BorderColor", p->BorderColor);
    p->BorderWidth = intOf(o, n + "BorderWidth", p->BorderWidth);
    p->SetBrushColor(colorOf(o, n + "BrushColor", p->BrushColor()));
    p->SetBrushColorTo(colorOf(o, n + "BrushColorTo", p->BrushColorTo()));
    p->BrushStyle = platform::BrushStyle(identOf(o, n + "BrushStyle", kBrushStyleNames, int(p->BrushStyle)));
    p->FontColor = colorOf(o, n + "FontColor", p->FontColor);
    if (const TStreamValue* v = o.Find(n + "FontName"))
        p->FontName = ValueText(v);
    p->FontSize = intOf(o, n + "FontSize", p->FontSize);
    if (const TStreamValue* v = o.Find(n + "FontStyle"))
        p->FontStyle = v->Tag == vaSet ? SetBits(kFontStyleNames, v->Set) : p->FontStyle;
    p->Editor = TEditorType(identOf(o, n + "Editor", kEditorNames, int(p->Editor)));
    p->GradientDirection =
        TCellGradientDirection(identOf(o, n + "GradientDirection", kGradientNames, int(p->GradientDirection)));
    p->ReadOnly = ValueBool(o.Find(n + "ReadOnly"), p->ReadOnly);
    p->SetVAlignment(TVAlignment(identOf(o, n + "VAlignment", kVAlignmentNames, int(p->VAlignment()))));
    p->SetWordWrap(ValueBool(o.Find(n + "WordWrap"), p->WordWrap()));
    p->NodeLevel = intOf(o, n + "NodeLevel", p->NodeLevel);
    // The properties record which cell they belong to: the target, not the stream's place.
    p->OwnerCol = tc;
    p->OwnerRow = tr;
    if (const TStreamValue* v = o.Find(n + "Control")) {
        // The name is taken only from the controls already standing in this grid's cells, and
        // only when the control stands in no other cell: a stream never pulls an outside
        // widget into a cell nor puts one widget in two cells. Otherwise the cell has none.
        QWidget* control = grid.FindCellControl(ValueText(v));
        if (control && grid.CellControlPlacedElsewhere(control, tc, tr))
            control = nullptr;
        if (control != p->Control.data())
            grid.SetCellControls(tc, tr, control);
    }
    // The caller reads a graphic record only when this is true; an absent flag reads as false.
    return ValueBool(o.Find(QStringLiteral("HasGraphic")), false);
}

// Unlike applyProperties, every absent value falls back to a fixed default, not the current one.
// The loader reuses one record for all cells, so a missing value does not carry over from the
// previous cell. CellCreated and the object pointers are not read here.
void readGraphic(const TStreamObject& o, TCellGraphic& g)
{
    if (o.ClassName != kGraphic)
        throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kGraphic));
    const QString n = QStringLiteral("CellGraphic.");
    g.CellType = TCellType(identOf(o, n + "CellType", kCellTypeNames, int(ctNone)));
    g.CellVAlign = TCellVAlign(identOf(o, n + "CellVAlign", kCellVAlignNames, int(vaTop)));
    g.CellHAlign = TCellHAlign(identOf(o, n + "CellHAlign", kCellHAlignNames, int(haLeft)));
    g.CellIndex = intOf(o, n + "CellIndex", 0);
    g.CellTransparent = ValueBool(o.Find(n + "CellTransparent"), false);
    g.CellBoolean = ValueBool(o.Find(n + "CellBoolean"), false);
    g.CellCheckBoxState = TCheckBoxState(identOf(o, n + "CellCheckBoxState", kCheckBoxStateNames, 0));
    g.CellAngle = intOf(o, n + "CellAngle", 0);
    if (const TStreamValue* v = o.Find(n + "CellValue"))
        g.CellValue = v->Tag == vaExtended ? v->Float : 0;
    g.CellErrFrom = intOf(o, n + "CellErrFrom", 0);
    g.CellErrLen = intOf(o, n + "CellErrLen", 0);
    g.CellText = ValueText(o.Find(n + "CellText"));
    g.ColorBitmap = colorOf(o, n + "ColorBitmap", platform::clNone);
    g.ColorIcon = colorOf(o, n + "ColorIcon", platform::clNone);
}

// Empty data gives a null image without an error; a decoding failure becomes EReadError.
QImage decodeImage(const QByteArray& data)
{
    if (data.isEmpty())
        return QImage();
    try {
        return platform::ReadImageData(data);
    } catch (const std::exception&) {
        throw EReadError(QStringLiteral("Invalid stream format: damaged picture"));
    }
}

// Attaches the picture record's object to a new graphic of the cell.
void attachPicture(TExtStringGridPaint& grid, TCellGraphic& g, const TStreamObject& o, int tc, int tr)
{
    auto expect = [&](const QString& cls) {
        if (o.ClassName != cls)
            throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(cls));
    };
    switch (g.CellType) {
    case ctBitmap:
    case ctBitButton: {
        expect(kBmp);
        QByteArray data = o.Find(QStringLiteral("Bitmap.Data")) ? o.Find(QStringLiteral("Bitmap.Data"))->Bytes
                                                                  : QByteArray();
        // Checked example: 1004 bytes with a prefix of 1000 pass and the first four bytes are
        // dropped. A prefix of 999, or fewer than four bytes, throws. Empty data makes a bitmap
        // from a null image.
        if (!data.isEmpty()) {
            if (data.size() < 4)
                throw EReadError(QStringLiteral("Invalid stream format: damaged bitmap"));
            const quint32 n = quint32(uint8_t(data[0])) | quint32(uint8_t(data[1])) << 8
                              | quint32(uint8_t(data[2])) << 16 | quint32(uint8_t(data[3])) << 24;
            if (n != quint32(data.size() - 4))
                throw EReadError(QStringLiteral("Invalid stream format: damaged bitmap"));
            data = data.mid(4);
        }
        g.Bitmap = new platform::Bitmap(platform::Bitmap::fromImage(decodeImage(data), platform::PixelFormat::pf24bit));
        g.CellCreated = true;
        break;
    }
    case ctIcon: {
        expect(kIcon);
        const TStreamValue* v = o.Find(QStringLiteral("Icon.Data"));
        auto* icon = new platform::Icon;
        g.Icon = icon;
        g.CellCreated = true;
        icon->setImage(decodeImage(v ? v->Bytes : QByteArray()));
        break;
    }
    case ctPicture: {
        expect(kPic);
        const TStreamValue* v = o.Find(QStringLiteral("Picture.Data"));
        auto* picture = new platform::Picture;
        g.Picture = picture;
        g.CellCreated = true;
        const QByteArray data = v ? v->Bytes : QByteArray();
        if (!data.isEmpty()) {
            // The first byte is the name length n, and the picture data starts after it: with n =
            // 9 the first ten bytes are skipped. An n past the end throws.
            const int n = uint8_t(data[0]);
            if (1 + n > data.size())
                throw EReadError(QStringLiteral("Invalid stream format: damaged picture"));
            try {
                picture->LoadFromData(data.mid(1 + n));
            } catch (const std::exception&) {
                throw EReadError(QStringLiteral("Invalid stream format: damaged picture"));
            }
        }
        break;
    }
    case ctFilePicture: {
        expect(kFilePic);
        auto* fp = new TFilePicture;
        g.FilePicture = fp;
        g.CellCreated = true;
        try {
            fp->SetFilename(ValueText(o.Find(QStringLiteral("Picture.Filename"))));
        } catch (const std::exception&) {
            // The file is not here (the stream came from elsewhere): the name stays.
        }
        break;
    }
    case ctRadio:
    case ctImages: {
        expect(kStrings);
        QStringList lines;
        if (const TStreamValue* v = o.Find(QStringLiteral("Strings.Strings")))
            for (const TStreamValue& line : v->List)
                lines << line.Text;
        if (g.CellType == ctRadio) {
            auto* items = new platform::TStringList;
            items->AddStrings(lines);
            g.Object = items;
            g.CellCreated = true;
        } else {
            // Only the first line holds the indexes. CellBoolean picks the first argument of
            // SetMultiImage (0 when set, else 1). The callback repaints through DisplColIndex
            // because the graphic knows the real column. Parts that do not parse as integers are
            // skipped.
            QString comma = lines.value(0);
            g.SetMultiImage(tc, tr, g.CellBoolean ? 0 : 1, g.CellHAlign, g.CellVAlign,
                            [&grid](TIntList*, int col, int row) { grid.RepaintCell(grid.DisplColIndex(col), row); });
            if (TIntList* list = g.IntList())
                for (const QString& s : comma.split(u',', Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const int idx = s.trimmed().toInt(&ok);
                    if (ok)
                        list->Add(idx);
                }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// Reads only the header and moves pos past it, so a caller can check the counts before loading
// from the same position.
TGridPropIO ReadBinHeader(const QByteArray& data, qsizetype& pos)
{
    TComponentReader reader(data, pos);
    const TGridPropIO h = headerOf(reader.ReadObject());
    pos = reader.Position();
    return h;
}

// The stream's first cell lands at point, and each other cell at the same offset from it. Example:
// first cell (2,3), point (5,5): cell (4,3) goes to (7,5). Cells outside the grid, or refused by
// accept, are still read so the reader stays on record boundaries, then dropped.
void LoadAtPointFromBinStream(TExtStringGridPaint& grid, QPoint point, const QByteArray& data, qsizetype pos,
                              const std::function<bool(int col, int row)>& accept, bool wholeGrid)
{
    TComponentReader reader(data, pos);
    const TGridPropIO h = headerOf(reader.ReadObject());
    QPoint origin(-1, -1);
    if (h.FullGrid && wholeGrid) {
        // Everything is checked before the grid is cleared: the size lists and the first cell.
        const auto widths = splitInts(h.ColWidths, h.ColCount);
        const auto heights = splitInts(h.RowHeights, h.RowCount);
        if (!widths || !heights)
            throw EReadError(QStringLiteral("Invalid stream format: the column widths or row heights do not match"));
        if (h.ColCount < 1 || h.RowCount < 1)
            throw EReadError(QStringLiteral("Invalid stream format: a full grid without cells"));
        // A second reader at the same position, so the main loop still starts with the first cell
        // record.
        TComponentReader peek(data, reader.Position());
        const CellRecord first = cellOf(peek.ReadObject());
        origin = QPoint(first.Col, first.Row);
        if (qint64(origin.x()) + h.ColCount > INT32_MAX / 2 || qint64(origin.y()) + h.RowCount > INT32_MAX / 2)
            throw EReadError(QStringLiteral("Invalid stream format: cell coordinates out of range"));
        // From here the grid is changed; every check that can reject the stream has already run.
        grid.Clear();
        // A stream without the fixed cells leaves the footer rows and fixed right columns out:
        // they stay after its cells.
        SetLoadedRowCount(grid, origin.y() + h.RowCount);
        SetLoadedColCount(grid, origin.x() + h.ColCount);
        for (int i = 0; i < h.ColCount; ++i)
            grid.setColWidths(origin.x() + i, (*widths)[size_t(i)]);
        for (int i = 0; i < h.RowCount; ++i)
            grid.setRowHeights(origin.y() + i, (*heights)[size_t(i)]);
        // Cells keep their stream coordinates. A stream whose first cell is (1,1) with 3 columns
        // makes 4 columns, sizes columns 1..3 and fills them.
        point = QPoint(0, 0);
        origin = QPoint(0, 0);
    }
    int lastRow = -1;
    int lastProgress = -1;
    TCellGraphic record;
    // With HideLastRow off, cells without properties take the plain SetGridCell path.
    const bool plainTarget = !grid.HideLastRow();
    // While no cell of the grid carries properties (a cleared grid, until the stream gives a
    // cell some), a cell is written without looking for them.
    bool anyProperties = grid.cellStore().objectCount() > 0;
    bool nodes = false; // node graphics came in: the grid counts its nodes anew at the end
    // The loop ends when fewer than two bytes remain.
    while (reader.Position() < data.size() - 1) {
        const CellRecord cell = readCell(reader);
        if (origin.x() < 0)
            origin = QPoint(cell.Col, cell.Row);
        // Computed in 64 bits, so that a large stream coordinate plus an offset cannot overflow
        // before the range check.
        const qint64 tc64 = qint64(cell.Col) + point.x() - origin.x();
        const qint64 tr64 = qint64(cell.Row) + point.y() - origin.y();
        const int tc = int(tc64), tr = int(tr64);
        const bool inside = tc64 >= 0 && tr64 >= 0 && tc64 < grid.ColCount() && tr64 < grid.RowCount()
                            && (!accept || accept(tc, tr));
        // The stream places cells on shown columns; each is stored in the real column behind.
        const int rc = inside ? grid.RealColIndex(tc) : tc;
        if (inside) {
            if (plainTarget && (!anyProperties || !grid.GetGridObject(rc, tr)))
                grid.SetGridCell(rc, tr, cell.Cell); // what SetCellEx does for a cell without properties
            else
                grid.SetCellEx(rc, tr, cell.Cell);
        }
        if (inside && tr != lastRow) {
            lastRow = tr;
            // Reports once per target row, as a fraction of the grid's row count.
            ReportProgress(grid, lastProgress, double(tr) / std::max(1, grid.RowCount()));
        }
        if (!cell.HasProp)
            continue;
        // Read even for a dropped cell, to consume its record. For such a cell only the class and
        // HasGraphic are checked.
        const TStreamObject propObject = reader.ReadObject();
        bool hasGraphic = false;
        if (inside) {
            hasGraphic = applyProperties(grid, propObject, rc, tr);
            anyProperties = true; // this cell's, and a merge's across its block
        } else {
            if (propObject.ClassName != kProp)
                throw EReadError(QStringLiteral("Invalid stream format: %1 expected").arg(kProp));
            hasGraphic = ValueBool(propObject.Find(QStringLiteral("HasGraphic")), false);
        }
        if (!hasGraphic)
            continue;
        // The graphic and picture records are consumed for every cell that announced them,
        // including cells that are then skipped.
        readGraphic(reader.ReadObject(), record);
        const TCellType type = record.CellType;
        TStreamObject pictureObject;
        if (HasPictureRecord(type))
            pictureObject = reader.ReadObject();
        // Objects of another process (interfaced cells) do not travel.
        if (!inside || type == ctInterface || type == ctEmpty)
            continue;
        // The object fields and CellCreated are reset after Assign. The graphic holds no object
        // until attachPicture creates one from this cell's own picture record.
        TCellGraphic* g = grid.CreateCellGraphic(rc, tr);
        g->Assign(&record);
        // Only a node graphic in real column 0 triggers the recount at the end.
        nodes = nodes || (rc == 0 && type == ctNode);
        g->CellCreated = false;
        g->Bitmap = nullptr;
        g->Picture = nullptr;
        g->FilePicture = nullptr;
        g->Icon = nullptr;
        g->Object = nullptr;
        // Balloon texts of check boxes and radio buttons are not in the stream.
        if ((type == ctCheckBox || type == ctDataCheckBox || type == ctRadioButton) && g->CellAngle == 1)
            g->CellAngle = 0;
        if (HasPictureRecord(type))
            attachPicture(grid, *g, pictureObject, rc, tr);
        // Repaints by shown column, the place the stream gave the cell.
        grid.RepaintCell(tc, tr);
    }
    // Node counts and block names are rebuilt once, after all cells. applyProperties cleared each
    // loaded cell's BlockId for this.
    if (nodes)
        grid.RecountNodes();
    grid.NameBlocks();
}

void LoadFromBinStream(TExtStringGridPaint& grid, const QByteArray& data)
{
    // The whole load is one structure change. Header rows are taken back before it, and the cells
    // are read from the stream's start into (0,0), with the default accept and wholeGrid.
    const TBaseGrid::TStructureScope load(grid, TStructureKind::Load);
    TakeBackHeaderRows(grid);
    LoadAtPointFromBinStream(grid, QPoint(0, 0), data, 0);
    grid.RepaintCol(0);
}

void LoadFromBinFile(TExtStringGridPaint& grid, const QString& fileName)
{
    LoadFromBinStream(grid, ReadFileOrThrow(fileName));
}

// Copies every cell of source into target through a stream; a grid assigned to itself is left
// unchanged.
void AssignCellsByStream(TExtStringGridPaint& target, TExtStringGridPaint& source)
{
    if (&target == &source)
        return;
    const bool fixed = source.SaveFixedCells;
    // Forced on so that the source's rectangle, the whole grid, counts as its full save range and
    // FullGrid is written true.
    source.SaveFixedCells = true;
    QByteArray data;
    SaveRectToBinStream(source, TGridRect{0, 0, source.ColCount() - 1, source.RowCount() - 1}, data);
    source.SaveFixedCells = fixed;
    // The stream holds the whole grid, fixed rows and columns too: the target takes it as such,
    // whatever it saves itself, and adds no footer rows or fixed right columns of its own.
    const auto restore = qScopeGuard([&target, fixed = target.SaveFixedCells] { target.SaveFixedCells = fixed; });
    target.SaveFixedCells = true;
    LoadFromBinStream(target, data);
}

} // namespace controls::grid::io
