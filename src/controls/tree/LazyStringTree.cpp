/*
 * Gives a lazily initialised tree text. Node captions and static texts come from event handlers,
 * and the tree measures, caches, paints and streams them, and uses them for hints, incremental
 * search and restoring a selection. Each node has a 32-bit main-column width cache in the internal
 * data area reserved by the constructor, and zero there means "measure again". Font, margin,
 * main-column and node changes clear it. Handlers may delete the node or the tree, so calls into
 * them are bracketed by a TNodeWatch whose Node and Tree members are checked before either is
 * touched again.
 */
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/core/Errors.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <cstring>

namespace controls {

using platform::Canvas;
using platform::Rect;

// --- options ------------------------------------------------------------------------------------

void TCustomStringTreeOptions::SetStringOptions(TLTStringOptions value)
{
    // Only a change of toShowStaticText asks for a repaint, since it alone changes what is drawn
    // here; no repaint is asked for while loading or before the window handle exists.
    const bool staticChanged = value.contains(toShowStaticText) != FStringOptions.contains(toShowStaticText);
    FStringOptions = value;
    if (staticChanged && Owner() && !Owner()->IsLoading() && Owner()->HandleAllocated())
        Owner()->Invalidate();
}

void TCustomStringTreeOptions::AssignTo(platform::TPersistent* dest) const
{
    // A string-options target receives the string flags and then the base part; a plain
    // base-options target receives only the base part.
    if (auto* other = dynamic_cast<TCustomStringTreeOptions*>(dest))
        other->SetStringOptions(FStringOptions);
    TCustomLazyTreeOptions::AssignTo(dest);
}

// --- construction -------------------------------------------------------------------------------

namespace {
// Factories handed to the base constructor, so that it creates the options class matching the tree
// class rather than the base options.
std::unique_ptr<TCustomLazyTreeOptions> makeCustomStringOptions(TBaseLazyTree* owner)
{
    return std::make_unique<TCustomStringTreeOptions>(owner);
}
std::unique_ptr<TCustomLazyTreeOptions> makeStringOptions(TBaseLazyTree* owner)
{
    return std::make_unique<TStringTreeOptions>(owner);
}
} // namespace

TCustomLazyStringTree::TCustomLazyStringTree(QWidget* parent)
    : TCustomLazyStringTree(parent, &makeCustomStringOptions)
{
}

TCustomLazyStringTree::TCustomLazyStringTree(QWidget* parent, OptionsFactory makeOptions)
    : TBaseLazyTree(parent, makeOptions)
{
    FDefaultText = QStringLiteral("Node");
    // The width cache lives in every node's own memory.
    FInternalDataOffset = AllocateInternalDataArea(sizeof(int32_t));
    // Text height and ellipsis width are taken here and again on each font change; painting and
    // GetTextInfo read these stored values instead of measuring each time.
    UpdateFontMetrics();
}

TCustomLazyStringTree::~TCustomLazyStringTree()
{
    // The editor and the text formats need the string tree: both end while it still stands.
    CancelEditNode();
    FlushClipboard();
    FPreviouslySelected.reset();
}

TLazyStringTree::TLazyStringTree(QWidget* parent)
    : TCustomLazyStringTree(parent, &makeStringOptions)
{
}

void TCustomLazyStringTree::SetDefaultText(const QString& value)
{
    if (value == FDefaultText)
        return;
    FDefaultText = value;
    if (!IsLoading())
        Invalidate();
}

// --- measuring helpers --------------------------------------------------------------------------

void TCustomLazyStringTree::UpdateFontMetrics()
{
    const QFontMetrics fm(font());
    FTextHeight = fm.height();
    FEllipsisWidth = fm.horizontalAdvance(QStringLiteral("..."));
}

void TCustomLazyStringTree::changeEvent(QEvent* event)
{
    // The widths in the old font go before the tree measures anything in the new one.
    if (event->type() == QEvent::FontChange) {
        UpdateFontMetrics();
        ClearWidthCaches();
    }
    TBaseLazyTree::changeEvent(event);
}

void TCustomLazyStringTree::SetTextMargin(int value)
{
    // The cached widths hold the old margin: they go before the range is taken with the new one.
    if (value != TextMargin())
        ClearWidthCaches();
    TBaseLazyTree::SetTextMargin(value);
}

int32_t* TCustomLazyStringTree::GetTextWidthCache(PLazyNode Node)
{
    // Zero means no area was reserved. Callers other than DoGetNodeWidth dereference the result
    // directly, so they need a non-null node and a reserved area.
    if (!Node || FInternalDataOffset == 0)
        return nullptr;
    return reinterpret_cast<int32_t*>(InternalData(Node, FInternalDataOffset));
}

void TCustomLazyStringTree::ClearWidthCaches()
{
    // Walks every node without initialising it, so clearing caches never runs the initialisation
    // handlers.
    for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
        *GetTextWidthCache(n) = 0;
}

// --- texts --------------------------------------------------------------------------------------

void TCustomLazyStringTree::DoGetText(TVSTGetCellTextEventArgs& Args)
{
    // A node its initialisation handler deleted has no text.
    if (!Args.Node->States.contains(vsInitialized) && !InitNode(Args.Node)) {
        // Both texts are emptied, so a caller that pre-filled CellText with the default text gets
        // nothing back for this node.
        Args.CellText.clear();
        Args.StaticText.clear();
        return;
    }
    // A cell-text handler takes precedence and fills both texts at once. Otherwise the per-type
    // handler runs twice, once for the normal text and once for the static text; with neither
    // handler, CellText keeps what the caller put there.
    if (OnGetCellText) {
        OnGetCellText(this, Args);
        return;
    }
    if (OnGetText) {
        OnGetText(this, Args.Node, Args.Column, ttNormal, Args.CellText);
        OnGetText(this, Args.Node, Args.Column, ttStatic, Args.StaticText);
    }
}

QString TCustomLazyStringTree::GetText(PLazyNode Node, TColumnIndex Column)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    TVSTGetCellTextEventArgs args;
    args.Node = Node;
    args.Column = Column;
    // Pre-filled with the default text, so a tree without text handlers shows FDefaultText in
    // every cell.
    args.CellText = FDefaultText;
    DoGetText(args);
    return args.CellText;
}

void TCustomLazyStringTree::WriteChunks(TLazyTreeStreamWriter& Stream, PLazyNode Node)
{
    // A save handler may delete the node: it has no caption to write then.
    const TNodeWatch written(this, Node);
    TBaseLazyTree::WriteChunks(Stream, Node);
    // Captions are written only for initialised non-root nodes while toSaveCaptions is on.
    if (!written.Node || !StringTreeOptions().StringOptions().contains(toSaveCaptions) || Node == FRoot ||
        !Node->States.contains(vsInitialized))
        return;
    const QString text = GetText(Node, FHeader->MainColumn());
    if (text.isEmpty())
        return;
    // Chunk layout: the type, then the byte length (two bytes per UTF-16 unit, so 5 characters
    // give 10), then the raw UTF-16 text.
    Stream.WriteInt32(CaptionChunk);
    Stream.WriteInt32(int32_t(text.size() * 2));
    Stream.WriteUtf16(text);
}

bool TCustomLazyStringTree::ReadChunk(TLazyTreeStreamReader& Stream, int Version, PLazyNode Node, int ChunkType,
                                      int ChunkSize)
{
    // Other chunks go to the base reader. A caption chunk counts as handled even when it is empty
    // or unreadable; a read caption goes through SetText, so OnNewText receives it.
    if (ChunkType != CaptionChunk)
        return TBaseLazyTree::ReadChunk(Stream, Version, Node, ChunkType, ChunkSize);
    if (ChunkSize > 0) {
        QString text;
        if (Stream.ReadUtf16(ChunkSize / 2, text))
            SetText(Node, FHeader->MainColumn(), text);
    }
    return true;
}

QString TCustomLazyStringTree::GetStaticText(PLazyNode Node, TColumnIndex Column)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    // No default text is put in, because static text exists only when a handler supplies it.
    TVSTGetCellTextEventArgs args;
    args.Node = Node;
    args.Column = Column;
    DoGetText(args);
    return args.StaticText;
}

QString TCustomLazyStringTree::GetImageText(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    // A node that cannot be initialised has no image text; otherwise the image-text hook fills an
    // empty string.
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return QString();
    QString text;
    DoGetImageText(Node, Kind, Column, text);
    return text;
}

void TCustomLazyStringTree::DoNewText(PLazyNode Node, TColumnIndex Column, const QString& Text)
{
    // The handler may delete the tree itself (a window that closes once a name is given).
    const QPointer<TCustomLazyStringTree> alive(this);
    if (OnNewText)
        OnNewText(this, Node, Column, Text);
    // The scroll bar is refreshed only outside an update block and only while the tree survives
    // the handler, since the new text may change the widest node.
    if (alive && FUpdateCount == 0)
        UpdateHorizontalScrollBar(true);
}

void TCustomLazyStringTree::SetText(PLazyNode Node, TColumnIndex Column, const QString& Value)
{
    // The handler may delete the node, or the tree itself: what is gone is not painted again.
    const TNodeWatch told(this, Node);
    DoNewText(Node, Column, Value);
    if (told.Node)
        InvalidateNode(Node);
}

void TCustomLazyStringTree::DoPaintText(PLazyNode Node, Canvas& Canvas, TColumnIndex Column, TVSTTextType TextType)
{
    if (OnPaintText)
        OnPaintText(this, Canvas, Node, Column, TextType);
}

QString TCustomLazyStringTree::DoShortenString(Canvas& Canvas, PLazyNode Node, TColumnIndex Column, const QString& S,
                                               int Width, int EllipsisWidth)
{
    QString result;
    bool done = false;
    if (OnShortenString)
        OnShortenString(this, Canvas, Node, Column, S, Width, result, done);
    // A handler takes over shortening by setting done; otherwise the text is cut to Width by the
    // shared ellipsis routine.
    if (!done)
        result = ShortenTextWithEllipsis(Canvas, S, Width, EllipsisWidth);
    return result;
}

void TCustomLazyStringTree::DoTextDrawing(TLTPaintInfo& PaintInfo, const QString& Text, Rect CellRect, unsigned DrawFormat)
{
    bool defaultDraw = true;
    if (OnDrawText)
        OnDrawText(this, *PaintInfo.Canvas, PaintInfo.Node, PaintInfo.Column, Text, CellRect, defaultDraw);
    // A handler may draw the text itself and clear defaultDraw to stop the canvas drawing it a
    // second time.
    if (defaultDraw)
        PaintInfo.Canvas->drawText(Text, CellRect, DrawFormat);
}

QSize TCustomLazyStringTree::DoTextMeasuring(Canvas& Canvas, PLazyNode Node, TColumnIndex Column, const QString& Text)
{
    // Single-line size is the plain text extent. For multiline nodes a calculating draw wraps the
    // text into a box as wide as that extent and of unlimited height (the largest int), with the
    // given alignment and reading order, and the width is taken from the result. The height stays
    // the single-line extent, and the measure hooks may then change either value.
    QSize size = Canvas.textExtent(Text);
    if (Node->States.contains(vsMultiline)) {
        Rect r{0, 0, size.width(), 2147483647};
        unsigned flags = platform::DT_CALCRECT | platform::DT_WORDBREAK | platform::DT_NOPREFIX | platform::DT_EDITCONTROL |
                         platform::DT_END_ELLIPSIS;
        if (FAlignment == platform::Alignment::taRightJustify)
            flags |= platform::DT_RIGHT;
        else if (FAlignment == platform::Alignment::taCenter)
            flags |= platform::DT_CENTER;
        if (UseRightToLeftReading())
            flags |= platform::DT_RTLREADING;
        Canvas.drawText(Text, r, flags);
        size.setWidth(r.right - r.left);
    }
    int width = size.width();
    int height = size.height();
    DoMeasureTextWidth(Canvas, Node, Column, Text, width);
    DoMeasureTextHeight(Canvas, Node, Column, Text, height);
    return QSize(width, height);
}

int TCustomLazyStringTree::CalculateTextWidth(Canvas& Canvas, PLazyNode Node, const QString& Text, TColumnIndex Column)
{
    // Both margins count even for empty text: with a margin of 4, an empty caption measures 8 and
    // a 50-pixel caption 58.
    int result = 2 * FTextMargin;
    if (!Text.isEmpty()) {
        // The tree font is set before the paint handler runs, so a font chosen for an earlier node
        // does not carry over.
        Canvas.font().font = font();
        // The paint handler may delete the node or the tree: there is nothing to measure then.
        const TNodeWatch measured(this, Node);
        DoPaintText(Node, Canvas, Column, ttNormal);
        if (measured.Node)
            result += DoTextMeasuring(Canvas, Node, Column, Text).width();
    }
    return result;
}

int TCustomLazyStringTree::CalculateStaticTextWidth(Canvas& Canvas, PLazyNode Node, const QString& Text,
                                                    TColumnIndex Column)
{
    // Static text takes no width where it is never painted, that is in centred cells and multiline
    // nodes (as in DoPaintNode). Elsewhere it adds its own width plus one margin for the gap
    // before it.
    if (Text.isEmpty() || FAlignment == platform::Alignment::taCenter || Node->States.contains(vsMultiline))
        return 0;
    const TNodeWatch measured(this, Node);
    DoPaintText(Node, Canvas, Column, ttStatic);
    if (!measured.Node)
        return 0;
    return DoTextMeasuring(Canvas, Node, Column, Text).width() + FTextMargin;
}

int TCustomLazyStringTree::DoGetNodeWidth(PLazyNode Node, TColumnIndex Column, Canvas* Canvas)
{
    // A multiline node in a real column fills that whole column, so its width comes from the
    // column bounds without measuring any text.
    if (Column >= 0 && Node->States.contains(vsMultiline)) {
        int left = 0;
        int right = 0;
        FHeader->GetColumnBounds(Column, left, right);
        return right - left;
    }
    platform::Canvas& canvas = Canvas ? *Canvas : MeasureCanvas();
    // Only main-column widths are cached, because the cache holds one value per node; other
    // columns are measured on every call.
    const bool cached = Column == FHeader->MainColumn();
    if (cached) {
        const int32_t* cache = GetTextWidthCache(Node);
        // Without a reserved area there is no cache to read, and the node is reported as zero
        // wide.
        if (!cache)
            return 0;
        if (*cache != 0)
            return *cache;
    }
    // The text and paint handlers may delete the node or the tree (whose measuring canvas this
    // may be): a node gone has no width, and nothing of it is written.
    const TNodeWatch measured(this, Node);
    // The canvas font is saved before the handlers change it. It is restored only if the tree
    // survived, since the canvas may belong to the tree.
    const platform::Font saved = canvas.font();
    const QString text = GetText(Node, Column);
    const int width = measured.Node ? CalculateTextWidth(canvas, Node, text, Column) : 0;
    if (!measured.Tree)
        return 0;
    canvas.font() = saved;
    if (!measured.Node)
        return 0;
    if (int32_t* cache = cached ? GetTextWidthCache(Node) : nullptr)
        *cache = width;
    return width;
}

int TCustomLazyStringTree::DoGetNodeExtraWidth(PLazyNode Node, TColumnIndex Column, Canvas* Canvas)
{
    // A plain base-options object has no static-text flag, and then there is no extra width.
    auto* options = dynamic_cast<TCustomStringTreeOptions*>(FOptions.get());
    if (!options || !options->StringOptions().contains(toShowStaticText))
        return 0;
    platform::Canvas& canvas = Canvas ? *Canvas : MeasureCanvas();
    return CalculateStaticTextWidth(canvas, Node, GetStaticText(Node, Column), Column);
}

int TCustomLazyStringTree::ComputeNodeHeight(Canvas* Canvas, PLazyNode Node, TColumnIndex Column, QString S)
{
    platform::Canvas& canvas = Canvas ? *Canvas : MeasureCanvas();
    // An empty S means "use the node's own text", so an explicitly empty string cannot be measured
    // through this parameter.
    if (S.isEmpty())
        S = GetText(Node, Column);
    unsigned flags = platform::DT_CALCRECT;
    if (Node->States.contains(vsMultiline))
        flags |= platform::DT_EDITCONTROL | platform::DT_NOPREFIX | platform::DT_WORDBREAK;
    else
        flags |= platform::DT_NOPREFIX | platform::DT_VCENTER | platform::DT_SINGLELINE;
    if (UseRightToLeftReading())
        flags |= platform::DT_RIGHT | platform::DT_RTLREADING;
    // Without a column the text may use the whole client width. In a column it starts after the
    // text margin and the node margin and ends one text margin before the column's width. In the
    // main column the indent is added once per line-image entry, or once in all with
    // toFixedIndent: with indent 18 and three entries the left edge moves 54 further.
    Rect r{0, 0, ClientWidth(), 0};
    if (Column >= 0) {
        int left = 0;
        int right = 0;
        FHeader->GetColumnBounds(Column, left, right);
        r.right = (right - left) - FTextMargin;
        r.left = FTextMargin + FMargin;
        if (Column == FHeader->MainColumn()) {
            TLineImage image;
            DetermineLineImageAndSelectLevel(Node, image);
            const int entries = FOptions->PaintOptions().contains(toFixedIndent) ? 1 : int(image.size());
            r.left += int(FIndent) * entries;
        }
    }
    TLTPaintInfo info;
    info.Node = Node;
    info.Column = Column;
    info.CellRect = r;
    TColumnIndex next = InvalidColumn;
    // The rectangle is widened as painting widens it (column spanning), so the wrap width matches
    // what is drawn.
    AdjustPaintCellRect(info, next);
    r = info.CellRect;
    // Bottom is collapsed onto top so that the calculating draw alone sets the height returned.
    r.bottom = r.top;
    canvas.drawText(S, r, flags);
    return r.height();
}

void TCustomLazyStringTree::GetTextInfo(PLazyNode Node, TColumnIndex Column, QFont& AFont, Rect& R, QString& Text)
{
    // Outputs are reset first, so every out-parameter is defined whatever follows.
    R = Rect{};
    Text.clear();
    AFont = font();
    Canvas& canvas = MeasureCanvas();
    canvas.font().font = AFont;
    const QFont before = canvas.font().font;
    DoPaintText(Node, canvas, Column, ttNormal);
    int textHeight = FTextHeight;
    // If the paint handler switched fonts, that font and its own height replace the tree font and
    // the stored FTextHeight.
    if (!(canvas.font().font == before)) {
        AFont = canvas.font().font;
        textHeight = QFontMetrics(AFont).height();
    }
    Text = GetText(Node, Column);
    R = GetDisplayRect(Node, Column, true, !Node->States.contains(vsMultiline));
    // With horizontal grid lines the bottom pixel row belongs to the line, not to the text.
    if (FOptions->PaintOptions().contains(toShowHorzGridLines))
        --R.bottom;
    // The rectangle is fitted symmetrically to the text height: a 24-pixel rectangle and 16-pixel
    // text give delta -4, so the top moves down 4 and the bottom up 4.
    const int delta = (textHeight - R.height()) / 2;
    R.top -= delta;
    R.bottom += delta;
}

QString TCustomLazyStringTree::Path(PLazyNode Node, TColumnIndex Column, QChar Delimiter)
{
    // A null node or the root gives the delimiter alone. Otherwise each node below the root adds
    // its text and a delimiter, built upwards: B under A with "/" yields "A/B/", with no leading
    // delimiter.
    QString result = Delimiter;
    if (!Node || Node == FRoot)
        return result;
    result.clear();
    for (PLazyNode n = Node; n != FRoot; n = n->Parent)
        result.prepend(GetText(n, Column) + Delimiter);
    return result;
}

int TCustomLazyStringTree::DoIncrementalSearch(PLazyNode Node, const QString& Text)
{
    // A handler decides the match when one is set. Otherwise a case-sensitive prefix test on the
    // focused column returns 0 for a hit and 1 for a miss.
    if (OnIncrementalSearch)
        return TBaseLazyTree::DoIncrementalSearch(Node, Text);
    return GetText(Node, FFocusedColumn).startsWith(Text, Qt::CaseSensitive) ? 0 : 1;
}

QString TCustomLazyStringTree::DoGetNodeHint(PLazyNode Node, TColumnIndex Column, TLTHintLineBreakStyle& LineBreakStyle)
{
    // The widget tooltip is the starting hint, and the hint hook may replace it.
    QString hint = toolTip();
    LineBreakStyle = hlbDefault;
    DoGetHint(Node, Column, LineBreakStyle, hint);
    return hint;
}

QString TCustomLazyStringTree::DoGetNodeTooltip(PLazyNode Node, TColumnIndex Column, TLTHintLineBreakStyle& LineBreakStyle)
{
    QString hint = toolTip();
    LineBreakStyle = hlbDefault;
    // Without a hint handler the tooltip shows the node's text in that column instead of the
    // widget tooltip.
    if (OnGetHint)
        OnGetHint(this, Node, Column, LineBreakStyle, hint);
    else
        hint = GetText(Node, Column);
    return hint;
}

// --- painting -----------------------------------------------------------------------------------

void TCustomLazyStringTree::DoPaintNode(TLTPaintInfo& PaintInfo)
{
    TVSTGetCellTextEventArgs args;
    args.Node = PaintInfo.Node;
    args.Column = PaintInfo.Column;
    // The text and paint handlers may delete the node or the tree: the cell ends there.
    const TNodeWatch painted(this, PaintInfo.Node);
    DoGetText(args);
    if (painted.Node && !args.CellText.isEmpty())
        PaintNormalText(PaintInfo, args.CellText);
    if (!painted.Node)
        return;
    auto* options = dynamic_cast<TCustomStringTreeOptions*>(FOptions.get());
    // Static text is painted under the same conditions CalculateStaticTextWidth measures it: not
    // centred, not multiline, the option on and the text non-empty.
    if (FAlignment != platform::Alignment::taCenter && !PaintInfo.Node->States.contains(vsMultiline) && options &&
        options->StringOptions().contains(toShowStaticText) && !args.StaticText.isEmpty())
        PaintStaticText(PaintInfo, args.StaticText);
}

namespace {
// Maps a cell alignment to its drawing flag; left alignment gives DT_LEFT.
unsigned alignmentFlag(platform::Alignment a)
{
    switch (a) {
    case platform::Alignment::taRightJustify:
        return platform::DT_RIGHT;
    case platform::Alignment::taCenter:
        return platform::DT_CENTER;
    case platform::Alignment::taLeftJustify:
        break;
    }
    return platform::DT_LEFT;
}
} // namespace

void TCustomLazyStringTree::PaintNormalText(TLTPaintInfo& PaintInfo, QString Text)
{
    Canvas& canvas = *PaintInfo.Canvas;
    PLazyNode node = PaintInfo.Node;
    const auto paint = FOptions->PaintOptions();
    const auto sel = FOptions->SelectionOptions();
    const bool enabled = isEnabled();
    const bool explorer = FStates.contains(tsUseExplorerTheme);
    canvas.font().font = font();
    // Colours are applied in order, each overriding the one before: base or disabled colour, then
    // hot tracking (not with the explorer theme), then selection text. The disabled colour is
    // applied again after the paint handler, so it beats the handler's choice.
    canvas.font().color = enabled ? FColors->NodeFontColor() : FColors->DisabledColor();
    if (paint.contains(toHotTrack) && node == FCurrentHotNode && !explorer) {
        canvas.font().font.setUnderline(true);
        canvas.font().color = FColors->HotColor();
    }
    if (PaintInfo.PaintOptions.contains(poDrawSelection) &&
        (PaintInfo.Column == FFocusedColumn || sel.contains(toFullRowSelect))) {
        bool selectionText;
        // On the drop target the text shows as selected while dropping onto the node or when the
        // node is selected, whatever the focus; any other node must be selected and the tree
        // focused or in popup mode.
        if (node == FDropTargetNode)
            selectionText = FLastDropMode == dmOnNode || node->States.contains(vsSelected);
        else
            selectionText = node->States.contains(vsSelected) && (Focused() || paint.contains(toPopupMode));
        if (selectionText && !explorer)
            canvas.font().color = FColors->SelectionTextColor();
    }
    Rect r = PaintInfo.ContentRect;
    r.left += FTextMargin;
    r.right -= FTextMargin;
    unsigned format;
    const TNodeWatch painted(this, node);
    if (node->States.contains(vsMultiline)) {
        DoPaintText(node, canvas, PaintInfo.Column, ttNormal);
        if (!painted.Node)
            return;
        // The height is measured in the handler's font. When it is less than the rectangle, both
        // edges shrink by half the difference, which centres the text vertically.
        const int h = ComputeNodeHeight(&canvas, node, PaintInfo.Column);
        if (!painted.Node)
            return;
        if (node->States.contains(vsDisabled) || !enabled)
            canvas.font().color = FColors->DisabledColor();
        format = platform::DT_NOPREFIX | platform::DT_WORDBREAK | platform::DT_END_ELLIPSIS | platform::DT_EDITCONTROL |
                 alignmentFlag(PaintInfo.Alignment);
        if (PaintInfo.BidiMode != bdLeftToRight)
            format |= platform::DT_RTLREADING;
        if (h < r.height()) {
            const int d = (r.height() - h) / 2;
            r.top += d;
            r.bottom -= d;
        }
    } else {
        int ellipsis = FEllipsisWidth;
        const QFont before = canvas.font().font;
        DoPaintText(node, canvas, PaintInfo.Column, ttNormal);
        if (!painted.Node)
            return;
        if (!(canvas.font().font == before)) {
            // The handler changed the font: this paint measures in it.
            ellipsis = 0;
            // NodeWidth is remeasured in the new font, so the overflow test below and
            // PaintStaticText, which reads the same PaintInfo, use the width actually drawn.
            PaintInfo.NodeWidth = canvas.textWidth(Text) + 2 * FTextMargin;
        }
        if (node->States.contains(vsDisabled) || !enabled)
            canvas.font().color = FColors->DisabledColor();
        format = platform::DT_NOPREFIX | platform::DT_VCENTER | platform::DT_SINGLELINE;
        if (PaintInfo.BidiMode != bdLeftToRight)
            format |= platform::DT_RTLREADING;
        // Text is shortened only in real columns and only when its width without margins exceeds
        // the text rectangle. Shortened text is laid out left, or right when right-aligned;
        // centring is not used for it.
        if (PaintInfo.Column >= 0 && PaintInfo.NodeWidth - 2 * FTextMargin > r.width()) {
            Text = DoShortenString(canvas, node, PaintInfo.Column, Text, r.width(), ellipsis);
            if (!painted.Node)
                return;
            format |= PaintInfo.Alignment == platform::Alignment::taRightJustify ? platform::DT_RIGHT : platform::DT_LEFT;
        } else {
            format |= alignmentFlag(PaintInfo.Alignment);
        }
    }
    // Transparent mode leaves the cell background behind the text visible.
    canvas.setBkMode(platform::BkMode::Transparent);
    DoTextDrawing(PaintInfo, Text, r, format);
}

void TCustomLazyStringTree::PaintStaticText(TLTPaintInfo& PaintInfo, const QString& Text)
{
    Canvas& canvas = *PaintInfo.Canvas;
    PLazyNode node = PaintInfo.Node;
    const auto paint = FOptions->PaintOptions();
    canvas.font().font = font();
    canvas.font().color = FColors->NodeFontColor();
    if (FOptions->SelectionOptions().contains(toFullRowSelect)) {
        if (node == FDropTargetNode) {
            if (FLastDropMode == dmOnNode || node->States.contains(vsSelected))
                canvas.font().color = FColors->SelectionTextColor();
        } else if (node->States.contains(vsSelected) && (Focused() || paint.contains(toPopupMode))) {
            canvas.font().color = FColors->SelectionTextColor();
        }
    }
    const TNodeWatch painted(this, node);
    DoPaintText(node, canvas, PaintInfo.Column, ttStatic);
    if (!painted.Node)
        return;
    if (node->States.contains(vsDisabled) || !isEnabled())
        canvas.font().color = FColors->DisabledColor();
    // The static text stands beside the text where the cell shows that: before a text on the
    // right, after a text on the left or in the middle (never across the cell from it, or over
    // a centred text).
    Rect r = PaintInfo.ContentRect;
    unsigned format = platform::DT_NOPREFIX | platform::DT_VCENTER | platform::DT_SINGLELINE;
    switch (PaintInfo.Alignment) {
    case platform::Alignment::taRightJustify:
        // Right alignment: the static text ends one margin left of the normal text. With NodeWidth
        // 60 and margin 4, the right edge moves in by 64.
        r.right -= PaintInfo.NodeWidth + FTextMargin;
        format |= platform::DT_RIGHT;
        break;
    case platform::Alignment::taCenter:
        r.left += (r.width() + PaintInfo.NodeWidth) / 2 + FTextMargin;
        break;
    case platform::Alignment::taLeftJustify:
        r.left += PaintInfo.NodeWidth + FTextMargin;
        break;
    }
    canvas.setBkMode(platform::BkMode::Transparent);
    canvas.drawText(Text, r, format);
}

void TCustomLazyStringTree::AdjustPaintCellRect(TLTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty)
{
    // Spanning applies only with toAutoSpanColumns, columns in use and left-to-right painting;
    // otherwise the base class decides the cell and the next column.
    if (!FOptions->AutoOptions().contains(toAutoSpanColumns) || !FHeader->UseColumns() ||
        PaintInfo.BidiMode != bdLeftToRight) {
        TBaseLazyTree::AdjustPaintCellRect(PaintInfo, NextNonEmpty);
        return;
    }
    // The cell grows over the empty left-to-right cells that follow; the first cell that is
    // not taken in is the next one to paint.
    const TLazyTreeColumns& columns = FHeader->Columns();
    NextNonEmpty = columns.GetNextVisibleColumn(PaintInfo.Column);
    while (NextNonEmpty != InvalidColumn && ColumnIsEmpty(PaintInfo.Node, NextNonEmpty) &&
           columns.Items(NextNonEmpty)->BiDiMode() == bdLeftToRight) {
        // Each absorbed column adds its width: a 100-wide cell followed by two empty 50-wide
        // columns becomes 200 wide, and the column after them is the next one to paint.
        PaintInfo.CellRect.right += columns.Items(NextNonEmpty)->Width();
        NextNonEmpty = columns.GetNextVisibleColumn(NextNonEmpty);
    }
}

bool TCustomLazyStringTree::ColumnIsEmpty(PLazyNode Node, TColumnIndex Column)
{
    // A column with text is never empty; one without text is judged by the base rule.
    if (!GetText(Node, Column).isEmpty())
        return false;
    return TBaseLazyTree::ColumnIsEmpty(Node, Column);
}

// --- structure hooks ----------------------------------------------------------------------------

Rect TCustomLazyStringTree::InvalidateNode(PLazyNode Node)
{
    // Besides the repaint, the node's cached width and measured-height flag are dropped, so the
    // next layout measures it again. The root is left alone.
    const Rect r = TBaseLazyTree::InvalidateNode(Node);
    if (Node && Node != FRoot) {
        *GetTextWidthCache(Node) = 0;
        Node->States -= vsHeightMeasured;
    }
    return r;
}

void TCustomLazyStringTree::ReinitNode(PLazyNode Node, bool Recursive)
{
    // The initialisation handler may delete the node: there is no width to forget then.
    const TNodeWatch reinitialised(this, Node);
    TBaseLazyTree::ReinitNode(Node, Recursive);
    if (reinitialised.Node && Node != FRoot)
        *GetTextWidthCache(Node) = 0;
}

void TCustomLazyStringTree::SetChildCount(PLazyNode Node, uint32_t NewChildCount)
{
    // A new child count clears only this node's own cached width, not its children's.
    TBaseLazyTree::SetChildCount(Node, NewChildCount);
    if (Node && Node != FRoot)
        *GetTextWidthCache(Node) = 0;
}

void TCustomLazyStringTree::MainColumnChanged()
{
    TBaseLazyTree::MainColumnChanged();
    // The caches hold main-column widths, so a new main column makes every one of them stale.
    ClearWidthCaches();
}

QString TCustomLazyStringTree::TextForSelection(PLazyNode Node)
{
    // The selection-restore key is the normal text of column 0 from the per-type handler only;
    // without OnGetText the key is empty.
    QString text;
    if (OnGetText)
        OnGetText(this, Node, 0, ttNormal, text);
    return text;
}

void TCustomLazyStringTree::AddToSelection(PLazyNode Node)
{
    // The selection, focus and change handlers may delete the node.
    const TNodeWatch added(this, Node);
    TBaseLazyTree::AddToSelection(Node);
    if (!added.Node)
        return;
    // A selected node's text is remembered only when restoring selection is on, a text handler
    // exists and the list is not locked. When this is the only selected node (count 1), the old
    // list is discarded first, so a new selection replaces the old one.
    if (Node->States.contains(vsSelected) && !FStates.contains(tsPreviouslySelectedLocked) &&
        FOptions->SelectionOptions().contains(toRestoreSelection) && OnGetText) {
        if (!FPreviouslySelected)
            FPreviouslySelected = std::make_unique<std::set<QString, CaseInsensitiveLess>>();
        if (FSelectionCount == 1)
            FPreviouslySelected->clear();
        FPreviouslySelected->insert(TextForSelection(Node));
    }
    UpdateNextNodeToSelect(Node);
}

void TCustomLazyStringTree::RemoveFromSelection(PLazyNode Node)
{
    // The removal and change handlers may delete the node: its text is taken beforehand, so
    // that a node taken out of the selection and deleted is not selected again by its text.
    const TNodeWatch removed(this, Node);
    // Texts are computed only when a list exists, so trees that never remember selections skip the
    // handler call.
    const bool listed = FPreviouslySelected != nullptr;
    const QString text = listed ? TextForSelection(Node) : QString();
    TBaseLazyTree::RemoveFromSelection(Node);
    // A watch the tree let go of tells that a handler deleted the tree itself.
    if (!removed.Tree || !FPreviouslySelected || (removed.Node && Node->States.contains(vsSelected)))
        return;
    // While other nodes stay selected, only this node's text leaves the list; once none remain,
    // the whole list is cleared.
    if (FSelectionCount > 0) {
        if (listed)
            FPreviouslySelected->erase(text);
    } else {
        FPreviouslySelected->clear();
    }
}

PLazyNode TCustomLazyStringTree::AddChild(PLazyNode Parent, void* UserData)
{
    PLazyNode result = TBaseLazyTree::AddChild(Parent, UserData);
    // A new child whose text matches a remembered one is selected again. The lock stops
    // AddToSelection from recording the text meanwhile, and it is lifted both on success and when
    // an exception passes through.
    if (result && FPreviouslySelected && !FPreviouslySelected->empty() &&
        FPreviouslySelected->count(TextForSelection(result)) > 0) {
        // The state and selection handlers may delete the node or the tree: the caller is given
        // no node then.
        const TNodeWatch added(this, result);
        if (!DoStateChange({tsPreviouslySelectedLocked}))
            return nullptr;
        try {
            if (added.Node)
                SetSelected(result, true);
        } catch (...) {
            if (added.Tree)
                DoStateChange({}, {tsPreviouslySelectedLocked});
            throw;
        }
        if (!added.Tree || !DoStateChange({}, {tsPreviouslySelectedLocked}))
            return nullptr;
        // Outside an update block the first selected node is scrolled into view after the
        // reselection.
        if (FSelectionCount > 0 && FUpdateCount == 0)
            ScrollIntoView(GetFirstSelected(), true, false);
        return added.Node;
    }
    return result;
}

} // namespace controls
