/*
 * Turns Qt's drag events on one widget into the DropTarget steps and turns their DropEffect back
 * into Qt's accept or ignore. Entering works out whether the data is accepted, its format mask and
 * a copy of the data. Moving reuses the acceptance stored on entering, because Qt's move events
 * carry no data here. Leaving clears the copy. A drop looks at its data again, hands it to the
 * handlers, passes what was taken to reportDropTaken, and gives an effect only when something was
 * taken.
 */
#include "platform/exchange/DropTarget.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace platform {

namespace {
// Read by both accepts and Drop, so with it off RTF is neither accepted nor handed to DropRTF.
bool g_dropRTF = false;

Qt::DropAction toAction(DropEffect e)
{
    return e == DropEffect::Copy ? Qt::CopyAction : e == DropEffect::Move ? Qt::MoveAction : Qt::IgnoreAction;
}
} // namespace

void setDropRTFFlag(bool on) { g_dropRTF = on; }
bool dropRTFFlag() { return g_dropRTF; }

// Describes what the data holds, not what is accepted: text with files gives dfText | dfFile = 3
// whatever the switches are.
DropFormats dropFormatsOf(const ExchangeData& d)
{
    DropFormats f = 0;
    if (d.has(ExchangeFormat::Text))
        f |= dfText;
    if (d.has(ExchangeFormat::Files))
        f |= dfFile;
    if (d.has(ExchangeFormat::GridColumn))
        f |= dfCol;
    if (d.has(ExchangeFormat::Rtf))
        f |= dfRTF;
    if (d.has(ExchangeFormat::Urls))
        f |= dfURL;
    if (d.has(ExchangeFormat::GridCells))
        f |= dfGridCells;
    return f;
}

// With the widget as parent, the target goes away with the widget.
DropTarget::DropTarget(QWidget* widget) : QObject(widget), m_widget(widget)
{
    if (widget) {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }
}

DropTarget::~DropTarget()
{
    // m_widget is a QPointer, so a widget that is already gone is null here and nothing is undone.
    if (m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setAcceptDrops(false);
    }
}

bool DropTarget::accepts(const ExchangeData& d) const
{
    // Grid cells are accepted with no switch; RTF needs both the process switch and AcceptText.
    return (d.has(ExchangeFormat::Text) && AcceptText) || (d.has(ExchangeFormat::Files) && AcceptFiles)
           || (d.has(ExchangeFormat::Rtf) && g_dropRTF && AcceptText)
           || (d.has(ExchangeFormat::GridColumn) && AcceptCols) || (d.has(ExchangeFormat::Urls) && AcceptURLs)
           || d.has(ExchangeFormat::GridCells);
}

DropEffect DropTarget::DragEnter(const ExchangeData& data, bool ctrl, bool moveAllowed, QPoint)
{
    // Called first so that accepts reads the current switches.
    RefreshAccepts();
    m_ok = accepts(data);
    m_formats = dropFormatsOf(data);
    m_data = data;
    DragMouseEnter();
    return m_ok ? dropEffectFromKeys(ctrl, moveAllowed) : DropEffect::None;
}

DropEffect DropTarget::DragOver(bool ctrl, bool moveAllowed, QPoint screen)
{
    // Stored for DragOver, which gets no data of its own.
    DropEffect e = m_ok ? dropEffectFromKeys(ctrl, moveAllowed) : DropEffect::None;
    bool allow = e != DropEffect::None;
    // The handler can only veto: setting allow true while e is None still answers None, and
    // setting it false answers None.
    DragMouseMove(screen, allow, m_formats);
    return allow ? e : DropEffect::None;
}

void DropTarget::DragLeave()
{
    // Keeps Dragged() empty once the drag has left.
    m_data = ExchangeData();
    DragMouseLeave();
}

DropEffect DropTarget::Drop(const ExchangeData& data, bool ctrl, bool moveAllowed, QPoint screen)
{
    // The drop looks at what it is given (a drop may arrive without an enter).
    RefreshAccepts();
    m_ok = accepts(data);
    m_formats = dropFormatsOf(data);
    m_data = ExchangeData();
    DropTaken taken;
    // Whatever else a drop took besides the main content, it was taken whole.
    auto besides = [&taken](const DropTaken& more) {
        if (more.any())
            taken.whole = true;
    };
    if (m_ok) {
        // A column is handled alone, so files or URLs that come with it are not handed on.
        if (data.has(ExchangeFormat::GridColumn) && AcceptCols) {
            taken = DropCol(screen, data.column());
        } else {
            if (data.has(ExchangeFormat::GridCells))
                taken = DropStream(screen, data.bytes(ExchangeFormat::GridCells));
            else if (data.has(ExchangeFormat::Rtf) && g_dropRTF && AcceptText)
                taken = DropRTF(screen, QString::fromUtf8(data.bytes(ExchangeFormat::Rtf)));
            else if (data.has(ExchangeFormat::Text) && AcceptText)
                taken = DropText(screen, data.text());
            if (data.has(ExchangeFormat::Files) && AcceptFiles)
                besides(DropFiles(screen, data.files()));
            if (data.has(ExchangeFormat::Urls) && AcceptURLs)
                besides(DropURL(screen, data.urls().constFirst().toString()));
        }
    }
    // Reported even when nothing was taken, so a source in this process learns that nothing was
    // taken instead of assuming the whole data was.
    reportDropTaken(taken);
    // The effect comes from the keys; the handlers only decide whether there is one.
    return taken.any() ? dropEffectFromKeys(ctrl, moveAllowed) : DropEffect::None;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true for handled drag events keeps them from reaching the widget itself.
    if (watched != m_widget)
        return false;
    // The effect given back to Qt: accepted with its action, or ignored.
    auto answer = [](QDropEvent* e, DropEffect effect) {
        if (effect != DropEffect::None) {
            e->setDropAction(toAction(effect));
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // QDragEnterEvent and QDragMoveEvent derive from QDropEvent, so this cast holds for all
        // three types.
        auto* e = static_cast<QDropEvent*>(event);
        const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
        // A move is possible only when the source offers MoveAction.
        const bool move = e->possibleActions().testFlag(Qt::MoveAction);
        const QPoint screen = m_widget->mapToGlobal(e->position().toPoint());
        if (event->type() == QEvent::DragMove)
            return answer(e, DragOver(ctrl, move, screen));
        // Converted only on entering and on dropping.
        const ExchangeData data = ExchangeData::fromMimeData(e->mimeData());
        return answer(e, event->type() == QEvent::Drop ? Drop(data, ctrl, move, screen)
                                                       : DragEnter(data, ctrl, move, screen));
    }
    case QEvent::DragLeave:
        // A leave event gets no answer; it only clears the stored state.
        DragLeave();
        return true;
    default:
        return false;
    }
}

} // namespace platform
