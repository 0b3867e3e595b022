/*
 * Wraps QTextEdit as a rich-text control whose document has no margin of its own. It loads RTF or
 * plain text without recording the load as an undoable step, and it writes RTF and CRLF plain text
 * back out. It lays out and paints its text at a given width or scale through a temporary wrap
 * setting. It hides the selection with the palette when asked, and it maps a formatting rectangle
 * onto viewport margins. Cursor and selection signals pass through selectionMoved, which calls
 * OnSelectionChange once for each real change of position or anchor.
 */
#include "platform/richedit/RichEdit.h"

#include "platform/richedit/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace platform {

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // The text is laid out in the formatting rectangle itself, without a margin of its own.
    document()->setDocumentMargin(0);
    // The control starts unmodified with empty undo history, so nothing set up above can be
    // undone.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    // Both signals can fire for one change; selectionMoved drops the repeat by comparing position
    // and anchor.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { selectionMoved(); });
    applySelectionPalette();
}

void TRichEdit::LoadFromText(const QString& text)
{
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    // Undo is off while the text is replaced, so the load is not recorded as an undoable edit; the
    // earlier setting comes back afterwards.
    doc->setUndoRedoEnabled(false);
    if (text.isEmpty()) {
        doc->clear();
    } else if (IsRtfText(text)) {
        RtfToDocument(text, *doc);
    } else {
        // LoadPlainText restores undo, the margin, the caret and the modified flag itself, so this
        // branch returns early.
        LoadPlainText(text);
        return;
    }
    // The margin is forced back to zero because clearing or RTF loading may have changed it.
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(undo);
    moveCursor(QTextCursor::Start);
    doc->setModified(false);
}

void TRichEdit::LoadPlainText(const QString& text)
{
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QString plain = text;
    // CRLF must be replaced before lone CR, or "\r\n" would become two line breaks: "a\r\nb\rc"
    // becomes "a\nb\nc".
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    doc->setPlainText(plain);
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(undo);
    moveCursor(QTextCursor::Start);
    doc->setModified(false);
}

QFont TRichEdit::SelAttributes() const
{
    QTextCursor c = textCursor();
    // The caret at the start reads the format before it: that of the first character instead.
    if (!c.hasSelection() && c.atBlockStart() && !c.atBlockEnd())
        c.movePosition(QTextCursor::NextCharacter);
    // Resolving against the document's default font fills in every property the character format
    // leaves unset.
    return c.charFormat().font().resolve(document()->defaultFont());
}

void TRichEdit::SetAllTextColor(Color color)
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(toQColor(color));
    // A merge changes only the foreground, so bold, size and the other character formats stay as
    // they were.
    c.mergeCharFormat(f);
}

namespace {

// The resolution the document's layout measures fonts in.
double layoutDpi(const QTextDocument& doc)
{
    if (const QPaintDevice* d = doc.documentLayout()->paintDevice())
        return d->logicalDpiY();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchY();
    return 96;
}

} // namespace

namespace {

// Lays the control's text out at a width (or on unbroken lines) while it lives, through the
// control's own wrap setting: a width given to its document directly would be taken back by the
// control as soon as the layout reports a new size.
class LayoutWidth {
public:
    LayoutWidth(QTextEdit& edit, int width, bool wrap)
        : m_edit(edit), m_mode(edit.lineWrapMode()), m_width(edit.lineWrapColumnOrWidth())
    {
        if (wrap) {
            // The width is at least 1, so a zero or negative width never turns into a zero wrap
            // width.
            m_edit.setLineWrapColumnOrWidth(std::max(1, width));
            m_edit.setLineWrapMode(QTextEdit::FixedPixelWidth);
        } else {
            m_edit.setLineWrapMode(QTextEdit::NoWrap);
        }
    }
    ~LayoutWidth()
    {
        m_edit.setLineWrapColumnOrWidth(m_width);
        m_edit.setLineWrapMode(m_mode);
    }
    LayoutWidth(const LayoutWidth&) = delete;
    LayoutWidth& operator=(const LayoutWidth&) = delete;

private:
    QTextEdit& m_edit;
    QTextEdit::LineWrapMode m_mode;
    int m_width;
};

} // namespace

double TRichEdit::LayoutDpi() const { return layoutDpi(*document()); }

void TRichEdit::FormatRange(Canvas& canvas, const Rect& target, Color autoColor, double zoom)
{
    if (target.isEmpty() || !(zoom > 0))
        return;
    QTextDocument* doc = document();
    const QPaintDevice* device = canvas.painter().device();
    // The layout is measured at the layout's dpi and painted at the device's. For a 300 dpi
    // printer, a 96 dpi layout and zoom 1, the scale is 3.125, so a 3125-pixel target is laid out
    // 1000 wide. The condition !(zoom > 0) also rejects NaN.
    const double scale = (device && device->logicalDpiY() > 0 ? device->logicalDpiY() / layoutDpi(*doc) : 1.0) * zoom;
    LayoutWidth width(*this, int(target.width() / scale), true);
    canvas.drawTextDocument(*doc, target, scale, autoColor);
}

QSize TRichEdit::LayoutSize(int width, bool wordWrap)
{
    QTextDocument* doc = document();
    LayoutWidth layout(*this, width, wordWrap);
    const QSizeF size = doc->size();
    // With wrapping, the width is that of the widest laid-out line, capped at the requested width;
    // without wrapping, it is the unbroken document width. Both sizes are rounded up to whole
    // pixels.
    const qreal widest = wordWrap ? std::min<qreal>(doc->idealWidth(), std::max(1, width)) : size.width();
    return QSize(int(std::ceil(widest)), int(std::ceil(size.height())));
}

QString TRichEdit::SaveToRtf() const { return DocumentToRtf(*document()); }

QString TRichEdit::PlainText() const
{
    QString out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin())
            out += QStringLiteral("\r\n");
        // Blocks are joined by CRLF, and a line separator inside a block (a soft break) becomes a
        // CRLF as well.
        out += b.text().replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    }
    return out;
}

// An empty text clears the document and leaves it unmodified, with the caret at the start.
void TRichEdit::Clear() { LoadFromText(QString()); }

bool TRichEdit::Modified() const { return document()->isModified(); }
void TRichEdit::SetModified(bool on) { document()->setModified(on); }

void TRichEdit::SetBorderless(bool on) { setFrameShape(on ? QFrame::NoFrame : QFrame::StyledPanel); }
bool TRichEdit::Borderless() const { return frameShape() == QFrame::NoFrame; }

void TRichEdit::SetHideSelection(bool on)
{
    m_hideSelection = on;
    applySelectionPalette();
}

void TRichEdit::applySelectionPalette()
{
    // The selection is drawn in the colours of the colour group the control is in; an
    // unfocused control shows it in those of the inactive group.
    QPalette p = palette();
    // A hidden selection still shows while the control has focus.
    const bool shown = !m_hideSelection || hasFocus();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette::ColorGroup from = QPalette::Active;
        // When shown, both the Active and Inactive groups take the default palette's active
        // highlight, so an unfocused control looks selected like a focused one. When hidden, the
        // highlight equals the base colour and the selected text keeps the normal text colour, so
        // the selection cannot be seen.
        p.setColor(group, QPalette::Highlight, shown ? QPalette().color(from, QPalette::Highlight) : p.color(group, QPalette::Base));
        p.setColor(group, QPalette::HighlightedText,
                   shown ? QPalette().color(from, QPalette::HighlightedText) : p.color(group, QPalette::Text));
    }
    setPalette(p);
}

void TRichEdit::SetFormattingRect(const QRect& rect)
{
    m_formattingRect = rect;
    m_hasFormattingRect = true;
    applyFormattingRect();
}

void TRichEdit::applyFormattingRect()
{
    if (!m_hasFormattingRect)
        return;
    const QRect client = contentsRect();
    const QRect& r = m_formattingRect;
    // The margins are the gaps around the rectangle inside the client area: a 200×100 client with
    // a rectangle at (10, 5) of size 150×80 gives margins 10, 5, 40 and 15. A rectangle reaching
    // past the edge gives a margin of 0.
    setViewportMargins(std::max(0, r.left()), std::max(0, r.top()), std::max(0, client.width() - (r.left() + r.width())),
                       std::max(0, client.height() - (r.top() + r.height())));
}

QRect TRichEdit::FormattingRect() const
{
    if (m_hasFormattingRect)
        return m_formattingRect;
    // With no formatting rectangle set, the whole contents area at the origin is used.
    return QRect(QPoint(0, 0), contentsRect().size());
}

void TRichEdit::SetColor(Color color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(color));
    setPalette(p);
    // A hidden selection takes its colour from Base, so the selection palette is rebuilt after
    // Base changes.
    applySelectionPalette();
}

void TRichEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    // Focus decides whether a hidden selection shows, so the palette is rebuilt on every focus
    // change.
    applySelectionPalette();
}

void TRichEdit::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    applySelectionPalette();
}

void TRichEdit::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    // The right and bottom margins depend on the client size, so they are worked out again after
    // each resize.
    applyFormattingRect();
}

void TRichEdit::selectionMoved()
{
    const QTextCursor c = textCursor();
    if (c.position() == m_lastPosition && c.anchor() == m_lastAnchor)
        return;
    m_lastPosition = c.position();
    m_lastAnchor = c.anchor();
    if (OnSelectionChange)
        OnSelectionChange(this);
}

} // namespace platform
