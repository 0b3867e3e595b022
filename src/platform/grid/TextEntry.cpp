#include "platform/grid/TextEntry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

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
    if (m_plain)
        m_plain->viewport()->installEventFilter(this);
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

void TextEntryRoutes::paste(QObject* watched, QPoint at, const QString& text)
{
    placeCaret(watched, at);
    if (m_filter.paste)
        m_filter.paste(text);
}

bool TextEntryRoutes::eventFilter(QObject* watched, QEvent* e)
{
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
    case QEvent::InputMethod: {
        if (m_sending)
            return false; // one of ours, for the widget
        auto* im = static_cast<QInputMethodEvent*>(e);
        const QString commit = im->commitString();
        const QString preedit = im->preeditString();
        const QList<QInputMethodEvent::Attribute> attributes = im->attributes();
        QPointer<QWidget> edit = m_edit;
        // The composition is the widget's to show, but the widget would take the selected text
        // away as it starts or ends one: the selection goes first, the text stays.
        if (m_composing || !preedit.isEmpty())
            collapseSelection();
        // The composition ends, the committed characters are typed, then a new composition
        // shows where the input method began one.
        QInputMethodEvent end;
        send(watched, &end);
        m_composing = false;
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
    default: break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace platform
