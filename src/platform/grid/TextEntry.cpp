#include "platform/grid/TextEntry.h"

#include "platform/exchange/Exchange.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

namespace platform {

namespace {

SelectionTextSource& selectionSource()
{
    static SelectionTextSource source;
    return source;
}

} // namespace

void setSelectionTextSource(SelectionTextSource source) { selectionSource() = std::move(source); }

std::optional<QString> selectionText()
{
    if (selectionSource())
        return selectionSource()();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

QString PasteSource::text() const { return m_brought ? *m_brought : QGuiApplication::clipboard()->text(); }

void PasteSource::bring(const QString& text, const std::function<void()>& paste)
{
    m_brought = text;
    paste();
    m_brought.reset();
}

TextEntryRoutes::TextEntryRoutes(QWidget* edit, Filter filter)
    : QObject(edit)
    , m_line(qobject_cast<QLineEdit*>(edit))
    , m_plain(qobject_cast<QPlainTextEdit*>(edit))
    , m_edit(edit)
    , m_filter(std::move(filter))
{
    edit->installEventFilter(this);
    if (m_plain) {
        m_viewport = m_plain->viewport();
        m_viewport->installEventFilter(this);
    }
}

void TextEntryRoutes::TakeInputMethodOf(QWidget* owner)
{
    m_imOwner = owner;
    owner->installEventFilter(this);
}

void TextEntryRoutes::placeCaret(QObject* watched, QPoint at)
{
    if (m_line) {
        m_line->setCursorPosition(m_line->cursorPositionAt(at));
    } else if (m_plain) {
        // Mouse events of a plain-text edit arrive at its viewport, whose points it takes.
        const QPoint p = watched == m_plain ? m_plain->viewport()->mapFrom(m_plain, at) : at;
        m_plain->setTextCursor(m_plain->cursorForPosition(p));
    }
}

void TextEntryRoutes::send(QObject* watched, QInputMethodEvent* e)
{
    m_sending = true;
    QCoreApplication::sendEvent(watched, e);
    m_sending = false;
}

void TextEntryRoutes::collapseSelection()
{
    if (m_line && m_line->hasSelectedText()) {
        m_line->setCursorPosition(m_line->cursorPosition());
    } else if (m_plain && m_plain->textCursor().hasSelection()) {
        QTextCursor c = m_plain->textCursor();
        c.clearSelection();
        m_plain->setTextCursor(c);
    }
}

void TextEntryRoutes::selectAround(int start, int length)
{
    if (m_line) {
        const int from = std::clamp(m_line->cursorPosition() + start, 0, int(m_line->text().size()));
        const int to = std::clamp(from + length, from, int(m_line->text().size()));
        m_line->setSelection(from, to - from);
    } else if (m_plain) {
        QTextCursor c = m_plain->textCursor();
        const int end = std::max(0, m_plain->document()->characterCount() - 1);
        const int from = std::clamp(c.position() + start, 0, end);
        c.setPosition(from);
        c.setPosition(std::clamp(from + length, from, end), QTextCursor::KeepAnchor);
        m_plain->setTextCursor(c);
    }
}

bool TextEntryRoutes::dragMouse(QEvent* e)
{
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease)
        return false;
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint at = m->position().toPoint();
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        m_dragStart.reset();
        const QTextCursor selection = m_plain->textCursor();
        // Shift extends the selection instead.
        if (m->button() != Qt::LeftButton || m->modifiers().testFlag(Qt::ShiftModifier) || !selection.hasSelection())
            return false;
        const int pos = m_plain->cursorForPosition(at).position();
        if (pos < selection.selectionStart() || pos >= selection.selectionEnd())
            return false;
        // A press on the selected text: a drag of it may follow, which the edit would start
        // (and end with the text taken away) by itself.
        m_plain->setFocus(Qt::MouseFocusReason);
        m_dragStart = at;
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragStart)
            return false;
        if (m->buttons().testFlag(Qt::LeftButton)
            && (at - *m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragStart.reset();
            dragOut();
        }
        return true;
    case QEvent::MouseButtonRelease: {
        if (!m_dragStart || m->button() != Qt::LeftButton)
            return false;
        // No drag after all: the click puts the caret where it was pressed.
        m_dragStart.reset();
        m_plain->setTextCursor(m_plain->cursorForPosition(at));
        return true;
    }
    default: return false;
    }
}

void TextEntryRoutes::dragOut()
{
    // The cursor follows the text while the drag runs: a drop on the edit itself inserts before
    // or after the selection, which still names the text dragged.
    QTextCursor dragged = m_plain->textCursor();
    if (!dragged.hasSelection())
        return;
    ExchangeData data;
    data.setText(dragged.selection().toPlainText());
    const bool move = m_filter.mayCut && m_filter.mayCut();
    QPointer<QPlainTextEdit> plain = m_plain;
    const DropEffect effect = startDrag(m_plain->viewport(), data, move);
    if (!plain || effect != DropEffect::Move || !move || !dragged.hasSelection())
        return;
    dragged.removeSelectedText();
    plain->setTextCursor(dragged);
}

bool TextEntryRoutes::inputMethod(QObject* watched, QInputMethodEvent* im)
{
    const QString commit = im->commitString();
    const QString preedit = im->preeditString();
    const QList<QInputMethodEvent::Attribute> attributes = im->attributes();
    const int replaceFrom = im->replacementStart();
    const int replaceLength = im->replacementLength();
    QPointer<QWidget> edit = m_edit;
    // The composition is the widget's to show, but the widget would take the selected text
    // away as it starts or ends one: the selection goes first, the text stays.
    if (m_composing || !preedit.isEmpty())
        collapseSelection();
    // The composition ends, the text the input method replaces is selected, and the committed
    // characters are typed over it (none: the text is deleted, as by the Delete key); then a new
    // composition shows where the input method began one.
    QInputMethodEvent end;
    send(watched, &end);
    m_composing = false;
    if (replaceLength > 0 && edit) {
        collapseSelection();
        selectAround(replaceFrom, replaceLength);
        if (commit.isEmpty()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
            if (edit)
                QCoreApplication::sendEvent(watched, &release);
        }
    }
    for (const QChar ch : commit) {
        if (!edit)
            return true;
        if (m_filter.type)
            m_filter.type(ch);
    }
    if (edit && !preedit.isEmpty()) {
        collapseSelection();
        QInputMethodEvent shown(preedit, attributes);
        send(watched, &shown);
        m_composing = true;
    }
    return true;
}

void TextEntryRoutes::paste(QObject* watched, QPoint at, const QString& text)
{
    placeCaret(watched, at);
    if (m_filter.paste)
        m_filter.paste(text);
}

bool TextEntryRoutes::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_imOwner && watched != m_edit) {
        if (e->type() != QEvent::InputMethod || m_sending)
            return false;
        return inputMethod(watched, static_cast<QInputMethodEvent*>(e));
    }
    if (watched == m_viewport && m_viewport && dragMouse(e))
        return true;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        if (d->mimeData() && d->mimeData()->hasText()) {
            d->setDropAction(Qt::CopyAction);
            d->accept();
        } else {
            d->ignore();
        }
        return true;
    }
    case QEvent::DragLeave: return true;
    case QEvent::ContextMenu:
        // No menu of the edit's own: its Paste, Cut and Delete would pass the filter.
        e->accept();
        return true;
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (!d->mimeData() || !d->mimeData()->hasText()) {
            d->ignore();
            return true;
        }
        const QString text = d->mimeData()->text();
        d->setDropAction(Qt::CopyAction);
        d->accept();
        paste(watched, d->position().toPoint(), text);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton;
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::MiddleButton)
            return false;
        const std::optional<QString> text = selectionText();
        if (text && !text->isEmpty() && static_cast<QWidget*>(watched)->rect().contains(m->position().toPoint()))
            paste(watched, m->position().toPoint(), *text);
        return true;
    }
    case QEvent::InputMethod:
        if (m_sending)
            return false; // one of ours, for the widget
        return inputMethod(watched, static_cast<QInputMethodEvent*>(e));
    default: break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace platform
