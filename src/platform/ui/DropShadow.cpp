/*
 * Draws a drop shadow for a popup as a separate translucent tool window that ignores input and
 * focus. The constructor hides it and filters the popup's events, which drive it: Show places it
 * Depth pixels down and right and shows it first, Move and Resize re-place it through Follow, and
 * Hide hides it. SetWanted stores the choice both paths read and, where the platform draws
 * shadows, sets the popup's no-shadow flag instead.
 */
#include "platform/ui/DropShadow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>

namespace platform {

DropShadow::DropShadow(QWidget* popup)
    : QWidget(popup, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                         | Qt::NoDropShadowWindowHint),
      m_popup(popup)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
    popup->installEventFilter(this);
}

// Only the "windows" platform plugin counts as drawing popup shadows itself.
bool DropShadow::NativePopupShadows() { return QGuiApplication::platformName() == QLatin1String("windows"); }

void DropShadow::SetWanted(bool on)
{
    m_wanted = on;
    // Only while hidden: changing the flags of a shown window hides it.
    if (!m_popup->isVisible())
        m_popup->setWindowFlag(Qt::NoDropShadowWindowHint, !(on && NativePopupShadows()));
    if (!on)
        hide();
}

void DropShadow::Follow()
{
    const QRect popup = m_popup->geometry();
    if (!m_wanted || NativePopupShadows() || !m_popup->isVisible() || popup.isEmpty()) {
        hide();
        return;
    }
    setGeometry(popup.translated(Depth, Depth));
    if (!isVisible()) {
        show();
        // Appearing after the popup, the shadow would lie over it.
        m_popup->raise();
    }
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup) {
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the popup's window appears: the shadow goes up first, under it.
            if (m_wanted && !NativePopupShadows() && !m_popup->geometry().isEmpty()) {
                setGeometry(m_popup->geometry().translated(Depth, Depth));
                show();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_popup->isVisible())
                Follow();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    // Returning false lets the popup handle each event as well.
    return false;
}

void DropShadow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Rings from the outer edge inwards, each darker: the edge fades out.
    const QRect all = rect();
    for (int ring = 0; ring < Depth; ++ring) {
        // With Depth 4 and InnerAlpha 96 the rings get 24, 48, 72 and 96; Source composition
        // replaces instead of blending, so each pixel keeps the last ring covering it, and the
        // strip beside the popup runs from 96 inside to 24 at the edge.
        const int alpha = InnerAlpha * (ring + 1) / Depth;
        const QRect r = all.adjusted(ring, ring, -ring, -ring);
        // A shadow thinner than twice the ring inset stops early.
        if (r.isEmpty())
            break;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(r, QColor(0, 0, 0, alpha));
    }
}

} // namespace platform
