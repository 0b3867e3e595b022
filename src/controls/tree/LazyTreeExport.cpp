// Content export of the string tree: HTML, RTF, separated text, the custom event-driven export
// and the clipboard blocks built from them. Every byte of the HTML, RTF and text forms is fixed;
// the tests hold golden files of them.
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeClasses.h"
#include "platform/core/Errors.h"
#include "platform/core/FormatSettings.h"
#include "platform/fs/Files.h"
#include "platform/richedit/Rtf.h"
#include "platform/text/Text.h"

#include <QLocale>
#include <QtEndian>
#include <cmath>

namespace controls {

using platform::Canvas;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "#RRGGBB" of a colour, system colours resolved.
QString htmlColor(platform::Color c)
{
    // colorToRgb resolves system colours first; each channel is then written as two zero-padded
    // hex digits and the whole string is upper-cased, so red 10, green 255, blue 0 gives
    // "#0AFF00".
    const platform::Color rgb = platform::colorToRgb(c);
    return QStringLiteral("#%1%2%3")
        .arg(platform::redOf(rgb), 2, 16, QLatin1Char('0'))
        .arg(platform::greenOf(rgb), 2, 16, QLatin1Char('0'))
        .arg(platform::blueOf(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Text and attribute values of HTML: the markup characters as references.
QString htmlEscaped(const QString& s)
{
    // Only the four characters that can end a text run or a double-quoted attribute are replaced;
    // every other character, including non-ASCII, is copied unchanged, so "a<b" becomes "a&lt;b".
    // The output is never shorter than the input, which makes the input size a safe initial
    // reserve.
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A field of separated text: quoted (inner quotes doubled) when it holds the separator, a
// double quote, CR or LF, so that a reader splits the line where the writer meant.
QString separatedField(const QString& text, const QString& separator)
{
    // The empty-separator guard is needed because QString::contains of an empty string is true for
    // any text, which would quote every field. With separator "," the text say "hi", ok becomes
    // "say ""hi"", ok" including the outer quotes.
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Swaps left and right justification for right-to-left columns; centre and any other value pass
// through unchanged.
platform::Alignment mirrored(platform::Alignment a)
{
    switch (a) {
    case platform::Alignment::taLeftJustify:
        return platform::Alignment::taRightJustify;
    case platform::Alignment::taRightJustify:
        return platform::Alignment::taLeftJustify;
    default:
        return a;
    }
}

// Each result starts with a space so it can be appended directly after other attributes; any value
// other than right or centre is written as left.
QString htmlAlign(platform::Alignment a)
{
    switch (a) {
    case platform::Alignment::taRightJustify:
        return QStringLiteral(" align=right");
    case platform::Alignment::taCenter:
        return QStringLiteral(" align=center");
    default:
        return QStringLiteral(" align=left");
    }
}

// The font size in points: a pixel-sized font converted at the screen's resolution.
int pointSizeOf(const QFont& font, int dpi)
{
    // A positive pixel size means the font was set in pixels and has no reliable point size. It is
    // converted as pixels times 72 over dpi and rounded, so 16 px at 96 dpi gives 12 pt and 13 px
    // gives 9.75, rounded to 10.
    if (font.pixelSize() > 0)
        return int(std::lround(font.pixelSize() * 72.0 / dpi));
    return font.pointSize();
}

// The style text of a font: with a class name a CSS rule, without one an inline style attribute.
QString fontStyleText(const QFont& font, platform::Color color, const QString& className)
{
    // With a class name the result is a rule such as ".header{...}" for the style block; without
    // one it is an attribute, and only then is the family escaped, because it sits inside a
    // double-quoted attribute value. Pixel-sized fonts keep their px size here, unlike the RTF
    // export, which converts to points.
    QString s = className.isEmpty() ? QStringLiteral(" style=\"{") : QLatin1Char('.') + className + QLatin1Char('{');
    const QString family = className.isEmpty() ? htmlEscaped(font.family()) : font.family();
    s += QStringLiteral("font-family: '%1'; ").arg(family);
    if (font.pixelSize() > 0)
        s += QStringLiteral("font-size: %1px; ").arg(font.pixelSize());
    else
        s += QStringLiteral("font-size: %1pt; ").arg(font.pointSize());
    s += QStringLiteral("font-style: %1; ").arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
    s += QStringLiteral("font-weight: %1; ").arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"));
    s += QStringLiteral("text-decoration: %1; ").arg(font.underline() ? QStringLiteral("underline") : QStringLiteral("none"));
    s += QStringLiteral("color: ") + htmlColor(color) + QStringLiteral(";}");
    if (className.isEmpty())
        s += QLatin1Char('"');
    return s;
}

// Keeps the export's operation bracket closed on every way out.
class ExportOperation {
public:
    // StartOperation runs in the constructor and EndOperation in the destructor, so a return or an
    // exception from an event handler still ends the operation. Copying is deleted so that one
    // bracket can never be closed twice.
    explicit ExportOperation(TBaseLazyTree* tree) : m_tree(tree) { m_tree->StartOperation(okExport); }
    ~ExportOperation() { m_tree->EndOperation(okExport); }
    ExportOperation(const ExportOperation&) = delete;
    ExportOperation& operator=(const ExportOperation&) = delete;

private:
    TBaseLazyTree* m_tree;
};

// RTF writing state: font and colour tables by first use, the current font, colour and size.
struct RtfWriter {
    // Gives each distinct font family and colour a table index on first use; the tables are
    // written only after the whole body, since the body decides which entries exist.
    platform::RtfTableWriter tables;
    // The value -1 matches no table index or size, so the first text run always writes its font,
    // colour and size codes.
    int currentFont = -1;
    int currentColor = -1;
    int currentSize = -1;
    // Used to convert pixel-sized fonts to points; ContentToRTF overwrites it with the widget's
    // resolution.
    int dpi = 96;
    // Holds the table rows before the document header is known; ContentToRTF places it after the
    // font and colour tables.
    TBufferedRawByteString body;

    void add(const char* s) { body.Add(QByteArray(s)); }
    void add(const QByteArray& s) { body.Add(s); }

    // Underline, italic and bold are switched on before and off after every run, so they never
    // leak into the next run. Font, colour and size are written only when they differ from the
    // previous run, which keeps repeated cells short.
    void text(const QString& s, const QFont& font, platform::Color color)
    {
        // An empty run writes nothing and leaves the current font, colour and size unchanged.
        if (s.isEmpty())
            return;
        if (font.underline())
            add("\\ul");
        if (font.italic())
            add("\\i");
        if (font.bold())
            add("\\b");
        // A font or colour used for the first time is never the current one.
        const int fontIndex = tables.font(font.family());
        if (fontIndex != currentFont)
            add("\\f" + QByteArray::number(fontIndex));
        currentFont = fontIndex;
        const platform::Color rgb = platform::colorToRgb(color);
        const int colorIndex = tables.color(qRgb(platform::redOf(rgb), platform::greenOf(rgb), platform::blueOf(rgb)));
        if (colorIndex != currentColor)
            add("\\cf" + QByteArray::number(colorIndex));
        currentColor = colorIndex;
        const int size = pointSizeOf(font, dpi);
        if (size != currentSize) {
            // RTF sizes are in half points, so 12 pt is written as \fs24.
            add("\\fs" + QByteArray::number(size * 2));
            currentSize = size;
        }
        // The space ends the last control word so the first character code cannot be read as part
        // of it.
        add(" ");
        QByteArray chars;
        chars.reserve(s.size() * 10);
        for (QChar c : s) {
            if (c.unicode() == 10)
                chars += "{\\par}";
            else if (c.unicode() != 13)
                chars += "\\u" + QByteArray::number(int(int16_t(c.unicode()))) + "\\'3f";
        }
        add(chars);
        if (font.underline())
            add("\\ul0");
        if (font.italic())
            add("\\i0");
        if (font.bold())
            add("\\b0");
    }
};

// Pixels to twips, the nearest integer with halves to even.
int twips(int pixels, int dpi) { return int(std::nearbyint(double(pixels) * 1440.0 / dpi)); }

} // namespace

// --- walking ------------------------------------------------------------------------------------

bool TBaseLazyTree::IsNodeExportable(PLazyNode Node)
{
    // emVisibleDueToExpansion rejects a node only when its direct parent is a real node, not the
    // root, and is not expanded; grandparents are not examined. Modes not listed here export every
    // node.
    switch (FOptions->ExportMode()) {
    case emChecked:
        return Node->CheckState == csCheckedNormal;
    case emUnchecked:
        return Node->CheckState == csUncheckedNormal;
    case emVisibleDueToExpansion:
        return !(Node->Parent && Node->Parent != FRoot && !Node->Parent->States.contains(vsExpanded));
    case emSelected:
        return Node->States.contains(vsSelected);
    default:
        return true;
    }
}

// Opens a walk over the nodes of one text source; NextInTextSource must be called with the same
// source to continue it. The checked source covers only nodes in the csCheckedNormal state.
PLazyNode TCustomLazyStringTree::StartTextSourceWalk(TVSTTextSourceType Source)
{
    switch (Source) {
    case tstInitialized:
        return GetFirstInitialized();
    case tstSelected:
        return GetFirstSelected();
    case tstCutCopySet:
        return GetFirstCutCopy();
    case tstVisible:
        return GetFirstVisible(nullptr, true);
    case tstChecked:
        return GetFirstChecked(csCheckedNormal);
    default:
        return GetFirst();
    }
}

// Counterpart of StartTextSourceWalk: returns the next node of the same source, or null to end the
// loop.
PLazyNode TCustomLazyStringTree::NextInTextSource(TVSTTextSourceType Source, PLazyNode Node)
{
    switch (Source) {
    case tstInitialized:
        return GetNextInitialized(Node);
    case tstSelected:
        return GetNextSelected(Node);
    case tstCutCopySet:
        return GetNextCutCopy(Node);
    case tstVisible:
        return GetNextVisible(Node, true);
    case tstChecked:
        return GetNextChecked(Node, csCheckedNormal);
    default:
        return GetNext(Node);
    }
}

// An empty list when the header does not use columns; the exporters then write a single cell per
// node with NoColumn.
std::vector<TLazyTreeColumn*> TCustomLazyStringTree::ExportColumns() const
{
    return FHeader->UseColumns() ? FHeader->Columns().GetVisibleColumns() : std::vector<TLazyTreeColumn*>{};
}

// Fills the node, column and export type and lets DoGetText supply CellText and StaticText, so a
// handler can give different text to each export format.
TVSTGetCellTextEventArgs TCustomLazyStringTree::ExportTexts(PLazyNode Node, TColumnIndex Column, TLTExportType Type)
{
    TVSTGetCellTextEventArgs args;
    args.Node = Node;
    args.Column = Column;
    args.ExportType = Type;
    DoGetText(args);
    return args;
}

// --- HTML ---------------------------------------------------------------------------------------

QString TCustomLazyStringTree::ContentToHTML(TVSTTextSourceType Source, const QString& Caption)
{
    // The operation bracket is opened first so that both walks below, and their cancellation
    // checks, happen inside it.
    ExportOperation operation(this);
    TBufferedString buffer;
    const QString cssPadding = QStringLiteral("padding-left: %1px; padding-right: %1px;").arg(FMargin);
    const QString indentWidth = QString::number(FIndent);
    // Starts with a space because it follows the bgcolor value directly in the table tag.
    QString tableAttributes = QStringLiteral(" ");
    if (!Caption.isEmpty())
        tableAttributes += QStringLiteral("caption=\"") + htmlEscaped(Caption) + QLatin1Char('"');
    // The border attribute is written as "1" whenever the tree has any border style.
    if (FBorderStyle != bsNone)
        tableAttributes += QStringLiteral(" border=\"%1\" frame=box").arg(0 + 1);

    // Head.
    buffer.Add(QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
    buffer.Add(QStringLiteral("<style type=\"text/css\">"));
    buffer.AddNewLine();
    buffer.Add(fontStyleText(font(), FColors->NodeFontColor(), QStringLiteral("default")));
    buffer.AddNewLine();
    buffer.Add(fontStyleText(FHeader->Font(), FHeader->FontColor(), QStringLiteral("header")));
    buffer.AddNewLine();
    const auto paint = FOptions->PaintOptions();
    const QString borderStyleText = FLineStyle == lsSolid ? QStringLiteral("solid;") : QStringLiteral("dotted;");
    // With horizontal grid lines the indent cells keep their top and bottom lines so rows stay
    // ruled across the indent; otherwise they have no border at all.
    if (paint.contains(toShowHorzGridLines))
        buffer.Add(QStringLiteral(".noborder{ border-bottom:1px; border-left: 0px; border-right: 0px; border-top: 1px;"
                                  "border-style:") +
                   borderStyleText);
    else
        buffer.Add(QStringLiteral(".noborder{border-style: none;"));
    buffer.Add(cssPadding + QLatin1Char('}'));
    buffer.AddNewLine();
    buffer.Add(QStringLiteral(".normalborder {vertical-align: top; "));
    buffer.Add(paint.contains(toShowVertGridLines) ? QStringLiteral("border-right: 1px; border-left: 1px; ")
                                                   : QStringLiteral("border-right: none; border-left:none; "));
    buffer.Add(paint.contains(toShowHorzGridLines) ? QStringLiteral("border-top: 1px; border-bottom: 1px; ")
                                                   : QStringLiteral("border-top:none; border-bottom: none;"));
    buffer.Add(QStringLiteral("border-width: thin; border-style: ") + borderStyleText + cssPadding + QLatin1Char('}'));
    buffer.Add(QStringLiteral("</style>"));
    buffer.AddNewLine();
    buffer.Add(QStringLiteral("<table class=\"default\" style=\"border-collapse: collapse;\" bgcolor=") + htmlColor(FColor) +
               tableAttributes + QStringLiteral(" cellspacing=\"0\">"));
    buffer.AddNewLine();

    // A first pass finds the deepest exportable node so the main column can span the indent cells.
    // With exportable nodes at levels 0 to 2, maxLevel is 2 and the main column header gets
    // colspan 3.
    int maxLevel = 0;
    for (PLazyNode n = StartTextSourceWalk(Source); n && !OperationCanceled(); n = NextInTextSource(Source, n))
        if (IsNodeExportable(n))
            maxLevel = std::max(maxLevel, int(GetNodeLevel(n)));

    const bool useColumns = FHeader->UseColumns();
    const TColumnIndex mainColumn = FHeader->MainColumn();
    const std::vector<TLazyTreeColumn*> columns = ExportColumns();
    // The header row is written only when columns are used, bracketed by the header and per-column
    // events.
    if (useColumns) {
        DoBeforeHeaderExport(etHTML);
        buffer.Add(QStringLiteral("<tr class=\"header\" style=\"") + cssPadding + QStringLiteral("\">"));
        buffer.AddNewLine();
        for (TLazyTreeColumn* column : columns) {
            DoBeforeColumnExport(etHTML, column);
            buffer.Add(QStringLiteral("<th height=\"%1px\"").arg(FHeader->Height()));
            platform::Alignment alignment = column->CaptionAlignment();
            if (column->UseRightToLeftReading()) {
                alignment = mirrored(alignment);
                buffer.Add(QStringLiteral(" dir=\"rtl\""));
            }
            buffer.Add(htmlAlign(alignment));
            if (maxLevel > 0 && column->Index() == mainColumn)
                buffer.Add(QStringLiteral(" colspan=\"%1\"").arg(maxLevel + 1));
            // Header cells always use the button-face colour, not the column colour.
            buffer.Add(QStringLiteral(" bgcolor=") + htmlColor(platform::clBtnFace));
            buffer.Add(QStringLiteral(" width=\"%1px\">").arg(column->Width()));
            if (!column->Text().isEmpty())
                buffer.Add(htmlEscaped(column->Text()));
            buffer.Add(QStringLiteral("</th>"));
            DoAfterColumnExport(etHTML, column);
        }
        buffer.Add(QStringLiteral("</tr>"));
        buffer.AddNewLine();
        DoAfterHeaderExport(etHTML);
    }

    // The measure canvas is shared, so its font is saved here and restored after the walk, keeping
    // the handlers' font changes out of later painting.
    Canvas& canvas = MeasureCanvas();
    const platform::Font saved = canvas.font();
    const bool staticText = StringTreeOptions().StringOptions().contains(toShowStaticText);
    // Nodes rejected by IsNodeExportable or by DoBeforeNodeExport get no row, and
    // DoAfterNodeExport is not raised for them.
    for (PLazyNode node = StartTextSourceWalk(Source); node && !OperationCanceled(); node = NextInTextSource(Source, node)) {
        if (!IsNodeExportable(node) || !DoBeforeNodeExport(etHTML, node))
            continue;
        const int level = int(GetNodeLevel(node));
        const int height = int(NodeHeight(node));
        buffer.Add(QStringLiteral(" <tr class=\"default\">"));
        buffer.AddNewLine();
        const int cellCount = useColumns ? int(columns.size()) : 1;
        for (int i = 0; i < cellCount; ++i) {
            TLazyTreeColumn* column = useColumns ? columns[size_t(i)] : nullptr;
            const TColumnIndex index = column ? column->Index() : NoColumn;
            const TVSTGetCellTextEventArgs args = ExportTexts(node, index, etHTML);
            // The canvas is reset to the tree font before each cell so that any change DoPaintText
            // makes belongs to this cell only; an inline style is written only when the font or
            // colour actually changed.
            platform::Font tree{font(), FColors->NodeFontColor()};
            canvas.font() = tree;
            DoPaintText(node, canvas, index, ttNormal);
            const bool fontChanged = !(canvas.font() == tree);
            // A node at level L gets L filler cells before its main cell. With parent colour, or
            // without columns, only the first filler carries the row height and normal border;
            // otherwise each filler has the indent width and the column colour.
            if (index == mainColumn) {
                for (int l = 0; l < level; ++l) {
                    if (!useColumns || column->Options().contains(coParentColor)) {
                        if (l == 0)
                            buffer.Add(QStringLiteral(" <td height=\"%1px\" class=\"normalborder\">&nbsp;</td>").arg(height));
                        else
                            buffer.Add(QStringLiteral(" <td>&nbsp;</td>"));
                    } else {
                        buffer.Add(QStringLiteral("<td class=\"noborder\" width=\"") + indentWidth +
                                   QStringLiteral("\" height=\"%1px\"").arg(height) + QStringLiteral(" bgcolor=") +
                                   htmlColor(column->Color()) + QStringLiteral(">&nbsp;</td>"));
                    }
                }
            }
            // The height attribute is opened here and its value is closed by the "px\"" added
            // right after.
            if (fontChanged)
                buffer.Add(QStringLiteral(" <td class=\"normalborder\" ") +
                           fontStyleText(canvas.font().font, canvas.font().color, QString()) +
                           QStringLiteral(" height=\"%1").arg(height));
            else
                buffer.Add(QStringLiteral(" <td class=\"normalborder\"  height=\"%1").arg(height));
            buffer.Add(QStringLiteral("px\""));
            platform::Alignment alignment = column ? column->Alignment() : FAlignment;
            if (column ? column->UseRightToLeftReading() : UseRightToLeftReading()) {
                alignment = mirrored(alignment);
                buffer.Add(QStringLiteral(" dir=\"rtl\""));
            }
            buffer.Add(htmlAlign(alignment));
            // The main cell spans the remaining indent so every row has the same cell count: at
            // maxLevel 3 a level-2 node has 2 fillers plus a span of 3 - 2 + 1 = 2, which is 4,
            // equal to the header's colspan of maxLevel + 1.
            if (index == mainColumn && maxLevel > 0 && level < maxLevel)
                buffer.Add(QStringLiteral(" colspan=\"%1\"").arg(maxLevel - level + 1));
            if (useColumns && !column->Options().contains(coParentColor))
                buffer.Add(QStringLiteral(" bgcolor=") + htmlColor(column->Color()));
            buffer.Add(QStringLiteral(">"));
            // Static text follows the cell text after one space, and only when the
            // toShowStaticText option is set.
            buffer.Add(htmlEscaped(args.CellText));
            if (staticText && !args.StaticText.isEmpty())
                buffer.Add(QLatin1Char(' ') + htmlEscaped(args.StaticText));
            buffer.Add(QStringLiteral("</td>"));
        }
        // In HTML the after-node event fires before the row is closed; in RTF it fires after.
        DoAfterNodeExport(etHTML, node);
        buffer.Add(QStringLiteral(" </tr>"));
        buffer.AddNewLine();
    }
    canvas.font() = saved;
    buffer.Add(QStringLiteral("</table>"));
    return buffer.AsString();
}

// --- RTF ----------------------------------------------------------------------------------------

QByteArray TCustomLazyStringTree::ContentToRTF(TVSTTextSourceType Source)
{
    ExportOperation operation(this);
    RtfWriter rtf;
    // Falls back to 96 when the widget reports no positive resolution.
    rtf.dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const bool useColumns = FHeader->UseColumns();
    const TColumnIndex mainColumn = FHeader->MainColumn();
    const std::vector<TLazyTreeColumn*> columns = ExportColumns();
    // The row layout is written once, before the header. The \cellx values are cumulative right
    // edges in twips, so widths 100 and 150 px at 96 dpi give 1500 and 3750; without columns one
    // cell spans the client width.
    rtf.add("\\uc1\\trowd\\trgaph70");
    if (useColumns) {
        int total = 0;
        for (TLazyTreeColumn* column : columns) {
            total += column->Width();
            rtf.add("\\cellx" + QByteArray::number(twips(total, rtf.dpi)));
        }
    } else {
        rtf.add("\\cellx" + QByteArray::number(twips(ClientWidth(), rtf.dpi)));
    }
    // The header passes true and writes \ql for left; body cells write nothing for left, since
    // each \pard already resets the paragraph to the default left alignment.
    auto alignmentCode = [](platform::Alignment a, bool leftCode) -> const char* {
        switch (a) {
        case platform::Alignment::taRightJustify:
            return "\\qr";
        case platform::Alignment::taCenter:
            return "\\qc";
        default:
            return leftCode ? "\\ql" : "";
        }
    };
    if (useColumns) {
        DoBeforeHeaderExport(etRTF);
        rtf.add("\\pard\\intbl");
        for (TLazyTreeColumn* column : columns) {
            DoBeforeColumnExport(etRTF, column);
            platform::Alignment alignment = column->CaptionAlignment();
            if (column->UseRightToLeftReading())
                alignment = mirrored(alignment);
            rtf.add(alignmentCode(alignment, true));
            // The header captions use the header font and colour through the same run writer, so
            // they also add entries to the font and colour tables.
            rtf.text(column->Text(), FHeader->Font(), FHeader->FontColor());
            rtf.add("\\cell");
            DoAfterColumnExport(etRTF, column);
        }
        rtf.add("\\row");
        DoAfterHeaderExport(etRTF);
    }
    Canvas& canvas = MeasureCanvas();
    const platform::Font saved = canvas.font();
    const bool staticText = StringTreeOptions().StringOptions().contains(toShowStaticText);
    for (PLazyNode node = StartTextSourceWalk(Source); node && !OperationCanceled(); node = NextInTextSource(Source, node)) {
        if (!IsNodeExportable(node) || !DoBeforeNodeExport(etRTF, node))
            continue;
        const int level = int(GetNodeLevel(node));
        const int cellCount = useColumns ? int(columns.size()) : 1;
        for (int i = 0; i < cellCount; ++i) {
            TLazyTreeColumn* column = useColumns ? columns[size_t(i)] : nullptr;
            const TColumnIndex index = column ? column->Index() : NoColumn;
            const TVSTGetCellTextEventArgs args = ExportTexts(node, index, etRTF);
            // Each cell is a new paragraph inside the table, with its own alignment.
            rtf.add("\\pard\\intbl");
            platform::Alignment alignment = column ? column->Alignment() : FAlignment;
            if (column ? column->UseRightToLeftReading() : UseRightToLeftReading())
                alignment = mirrored(alignment);
            rtf.add(alignmentCode(alignment, false));
            // Reset before DoPaintText, as in the HTML export, so each cell starts from the tree
            // font and a handler's change applies to this cell only.
            canvas.font() = platform::Font{font(), FColors->NodeFontColor()};
            DoPaintText(node, canvas, index, ttNormal);
            // Indentation in RTF is one tab per level in the main column, so a level-2 node gets
            // "\tab\tab " before its text.
            if (index == mainColumn && level >= 1) {
                QByteArray tabs;
                for (int l = 0; l < level; ++l)
                    tabs += "\\tab";
                rtf.add(tabs + " ");
            }
            rtf.text(args.CellText, canvas.font().font, canvas.font().color);
            if (staticText && !args.StaticText.isEmpty()) {
                // DoPaintText runs again with ttStatic, without resetting the canvas, so the
                // static text starts from the cell text's font and may be restyled by the handler.
                DoPaintText(node, canvas, index, ttStatic);
                rtf.text(QLatin1Char(' ') + args.StaticText, canvas.font().font, canvas.font().color);
            }
            rtf.add("\\cell");
        }
        // Each body row ends with \row and CRLF; the header row has no line break.
        rtf.add("\\row\r\n");
        DoAfterNodeExport(etRTF, node);
    }
    canvas.font() = saved;
    rtf.add("\\pard\\par");

    // The header is built last because the font and colour tables are complete only after the
    // body. The paper is A4 in metric locales and US letter otherwise, both landscape since width
    // exceeds height, with 720-twip (half-inch) margins.
    QByteArray document = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043";
    document += rtf.tables.fontTable().toLatin1() + rtf.tables.colorTable().toLatin1();
    document += QLocale().measurementSystem() == QLocale::MetricSystem ? "\\paperw16840\\paperh11907"
                                                                       : "\\paperw15840\\paperh12240";
    document += "\\margl720\\margr720\\margt720\\margb720";
    document += rtf.body.AsString();
    document += '}';
    return document;
}

// --- separated text -----------------------------------------------------------------------------

QString TCustomLazyStringTree::ContentToText(TVSTTextSourceType Source, const QString& Separator)
{
    ExportOperation operation(this);
    TBufferedString buffer;
    int maxLevel = 0;
    // Unlike the HTML export, this walk and the rows below do not consult IsNodeExportable, so
    // every node of the source counts and is written.
    for (PLazyNode n = StartTextSourceWalk(Source); n && !OperationCanceled(); n = NextInTextSource(Source, n))
        maxLevel = std::max(maxLevel, int(GetNodeLevel(n)));
    // Padding of maxLevel separators placed after the main column caption, matching the padding in
    // the node rows.
    const QString indent = Separator.repeated(maxLevel);
    const bool useColumns = FHeader->UseColumns();
    const TColumnIndex mainColumn = FHeader->MainColumn();
    const std::vector<TLazyTreeColumn*> columns = ExportColumns();
    const bool staticText = StringTreeOptions().StringOptions().contains(toShowStaticText);
    // Fields are separated, not terminated. With columns A (main) and B, maxLevel 2 and a tab
    // separator, the header is A, two tabs of padding, then the separator and B, giving four
    // fields.
    if (useColumns) {
        for (size_t i = 0; i < columns.size(); ++i) {
            buffer.Add(separatedField(columns[i]->Text(), Separator));
            if (i + 1 < columns.size()) {
                if (columns[i]->Index() == mainColumn)
                    buffer.Add(indent);
                buffer.Add(Separator);
            }
        }
        buffer.AddNewLine();
    }
    for (PLazyNode node = StartTextSourceWalk(Source); node && !OperationCanceled(); node = NextInTextSource(Source, node)) {
        const int level = int(GetNodeLevel(node));
        // Without columns each line is level separators followed by the node text, so a level-1
        // node "x" with ";" becomes ";x".
        if (!useColumns) {
            const TVSTGetCellTextEventArgs args = ExportTexts(node, NoColumn, etText);
            buffer.Add(Separator.repeated(level) + separatedField(args.CellText, Separator));
            buffer.AddNewLine();
            continue;
        }
        // The main column is preceded by level separators and followed by maxLevel - level more,
        // so the columns after it line up: at maxLevel 2 a level-1 row is empty, main text, empty,
        // B, four fields like the header.
        for (size_t i = 0; i < columns.size(); ++i) {
            const TColumnIndex index = columns[i]->Index();
            const TVSTGetCellTextEventArgs args = ExportTexts(node, index, etText);
            if (index == mainColumn)
                buffer.Add(Separator.repeated(level));
            QString text = args.CellText;
            if (staticText && !args.StaticText.isEmpty())
                text += QLatin1Char(' ') + args.StaticText;
            buffer.Add(separatedField(text, Separator));
            if (index == mainColumn)
                buffer.Add(Separator.repeated(maxLevel - level));
            if (i + 1 < columns.size())
                buffer.Add(Separator);
        }
        buffer.AddNewLine();
    }
    return buffer.AsString();
}

// --- CSV file -----------------------------------------------------------------------------------

bool TCustomLazyStringTree::SaveToCSVFile(const QString& FileNameWithPath, bool IncludeHeading)
{
    // An empty path returns false without writing anything.
    if (FileNameWithPath.isEmpty())
        return false;
    // Every field is quoted, even without special characters, and an empty text becomes a single
    // space inside the quotes.
    auto quoted = [](QString text) {
        if (text.isEmpty())
            text = QStringLiteral(" ");
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    // Every column of the header in its index order; in a tree with no column the node's own
    // text is the line's one field (and the heading line is empty).
    const TLazyTreeColumns& columns = FHeader->Columns();
    // Every column is listed, hidden ones included, unlike the other exports, which use only
    // visible columns.
    std::vector<TColumnIndex> indexes;
    for (TColumnIndex i = 0; i < columns.Count(); ++i)
        indexes.push_back(i);
    if (indexes.empty())
        indexes.push_back(NoColumn);
    QString text;
    if (IncludeHeading) {
        QStringList captions;
        for (TColumnIndex i : indexes)
            if (i != NoColumn)
                captions << quoted(columns[i]->Text());
        text += captions.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Only the root's direct children are written; deeper nodes do not appear in the file.
    for (PLazyNode n = FRoot->FirstChild; n; n = n->NextSibling) {
        QStringList fields;
        for (TColumnIndex i : indexes)
            fields << quoted(GetText(n, i));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Windows-1252 as spreadsheets expect it; a text with characters beyond that page is
    // written in UTF-8 with its byte-order mark rather than with "?" in their place.
    QByteArray bytes = platform::encodeCp1252(text);
    // The encoding is checked by decoding back: any character the code page cannot hold, such as
    // Ω, makes the round trip differ and switches the file to UTF-8.
    if (platform::decodeCp1252(bytes) != text)
        bytes = QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
    QString error;
    // A write failure raises an exception carrying the error text, so after the path check the
    // method either returns true or throws.
    if (!platform::writeWholeFile(FileNameWithPath, bytes, &error))
        throw platform::Exception(error);
    return true;
}

// --- custom -------------------------------------------------------------------------------------

void TCustomLazyStringTree::ContentToCustom(TVSTTextSourceType Source)
{
    // Unlike HTML and RTF, the result of DoBeforeNodeExport is not used here; every exportable
    // node gets all three node events.
    ExportOperation operation(this);
    DoBeforeTreeExport(etCustom);
    // The header events fire only when columns are used and the header is visible.
    if (FHeader->UseColumns() && FHeader->Options().contains(hoVisible)) {
        DoBeforeHeaderExport(etCustom);
        for (TLazyTreeColumn* column : FHeader->Columns().GetVisibleColumns()) {
            DoBeforeColumnExport(etCustom, column);
            DoColumnExport(etCustom, column);
            DoAfterColumnExport(etCustom, column);
        }
        DoAfterHeaderExport(etCustom);
    }
    for (PLazyNode node = StartTextSourceWalk(Source); node && !OperationCanceled(); node = NextInTextSource(Source, node)) {
        if (!IsNodeExportable(node))
            continue;
        DoBeforeNodeExport(etCustom, node);
        DoNodeExport(etCustom, node);
        DoAfterNodeExport(etCustom, node);
    }
    DoAfterTreeExport(etCustom);
}

// --- clipboard blocks ---------------------------------------------------------------------------

QByteArray TCustomLazyStringTree::WrapInCFHTMLHeader(const QByteArray& Fragment)
{
    // The offsets are byte counts of the fixed text: the five header lines take 97 bytes, the
    // doctype 62 and the html, head and body start with the start marker 110, so the fragment
    // starts at 97 + 62 + 110 = 269. The closing markers add 32, so EndHTML is n + 301. Zero
    // padding to eight digits keeps the header length fixed while those values fit.
    const qsizetype n = Fragment.size();
    auto number = [](qsizetype v) { return QByteArray::number(qlonglong(v)).rightJustified(8, '0'); };
    QByteArray block = "Version:1.0\r\nStartHTML:" + number(97) + "\r\nEndHTML:" + number(n + 301) +
                       "\r\nStartFragment:" + number(269) + "\r\nEndFragment:" + number(n + 269) + "\r\n";
    block += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
    block += "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
             "<!--StartFragment-->";
    block += Fragment;
    block += "<!--EndFragment--></body></html>";
    return block;
}

// Every block ends with a terminating zero. CF_UNICODETEXT is UTF-16 little endian at two bytes
// per unit, so "ab" becomes 6 bytes. CSV uses the locale's list separator. Any other format gives
// an empty block, which RenderOLEData treats as not rendered.
QByteArray TCustomLazyStringTree::ContentToClipboard(uint16_t Format, TVSTTextSourceType Source)
{
    if (Format == CF_TEXT)
        return platform::encodeCp1252(ContentToText(Source, QStringLiteral("\t")) + QChar(0));
    if (Format == CF_UNICODETEXT) {
        const QString text = ContentToText(Source, QStringLiteral("\t")) + QChar(0);
        QByteArray block(text.size() * 2, Qt::Uninitialized);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), block.data());
        return block;
    }
    if (Format == CF_CSV())
        return platform::encodeCp1252(ContentToText(Source, QString(platform::FormatSettings().ListSeparator)) + QChar(0));
    if (Format == CF_RTF() || Format == CF_RTFNOOBJS())
        return ContentToRTF(Source) + QByteArray(1, '\0');
    if (Format == CF_HTML())
        return WrapInCFHTMLHeader(ContentToHTML(Source).toUtf8()) + QByteArray(1, '\0');
    return QByteArray();
}

// The base class is asked first; content is exported only when it did not render the format and
// the tree still exists. A clipboard request exports the cut/copy set, any other request the
// selection.
HRESULT TCustomLazyStringTree::RenderOLEData(const TFormatEtc& FormatEtcIn, TStgMedium& Medium, bool ForClipboard)
{
    // The save and render handlers may delete the tree: there is no text to give then.
    const TNodeWatch alive(this, nullptr);
    HRESULT result = TBaseLazyTree::RenderOLEData(FormatEtcIn, Medium, ForClipboard);
    if (result == S_OK || !alive.Tree)
        return result;
    try {
        const QByteArray block = ContentToClipboard(FormatEtcIn.cfFormat, ForClipboard ? tstCutCopySet : tstSelected);
        // An empty block leaves the base class's result and the medium untouched.
        if (!block.isEmpty()) {
            Medium.tymed = TYMED_HGLOBAL;
            Medium.data = block;
            result = S_OK;
        }
    } catch (...) {
        // On any exception the medium is cleared so no partly filled data is handed out, and the
        // failure is reported as E_FAIL.
        Medium = TStgMedium{};
        return E_FAIL;
    }
    return result;
}

} // namespace controls
