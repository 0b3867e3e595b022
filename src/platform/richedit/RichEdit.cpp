#include "platform/richedit/RichEdit.h"

#include "platform/richedit/Rtf.h"

#include <QFocusEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace platform {

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // The text is laid out in the formatting rectangle itself, without a margin of its own.
    document()->setDocumentMargin(0);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { selectionMoved(); });
    applySelectionPalette();
}

void TRichEdit::LoadFromText(const QString& text)
{
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    if (text.isEmpty()) {
        doc->clear();
    } else if (IsRtfText(text)) {
        RtfToDocument(text, *doc);
    } else {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        doc->setPlainText(plain);
    }
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(undo);
    moveCursor(QTextCursor::Start);
    doc->setModified(false);
}

QString TRichEdit::SaveToRtf() const { return DocumentToRtf(*document()); }

QString TRichEdit::PlainText() const
{
    QString out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin())
            out += QStringLiteral("\r\n");
        out += b.text().replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    }
    return out;
}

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
    const bool shown = !m_hideSelection || hasFocus();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QPalette::ColorGroup from = QPalette::Active;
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
    setViewportMargins(std::max(0, r.left()), std::max(0, r.top()), std::max(0, client.width() - (r.left() + r.width())),
                       std::max(0, client.height() - (r.top() + r.height())));
}

QRect TRichEdit::FormattingRect() const
{
    if (m_hasFormattingRect)
        return m_formattingRect;
    return QRect(QPoint(0, 0), contentsRect().size());
}

void TRichEdit::SetColor(Color color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(color));
    setPalette(p);
    applySelectionPalette();
}

void TRichEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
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
