/*
 * Computes a drop-down popup's screen position from plain geometry. PlacePopup chooses the side,
 * puts the corner there and then shifts it horizontally, and NearestWorkArea supplies the work
 * area that last step needs. No state is kept, so the caller passes the screen height and the
 * monitor lists on each call.
 */
#include "controls/grid/dropdown/rules/PopupPlacement.h"

#include <cstdlib>
#include <limits>

namespace controls::grid::dropdown {

bool PopupOpensBelow(QPoint anchor, int popupHeight, TDropPosition position, int screenHeight)
{
    switch (position) {
    case dpDown:
        return true;
    case dpUp:
        return false;
    default:
        // Strict less-than: a popup that would end exactly at the screen height opens above.
        return anchor.y() + popupHeight < screenHeight;
    }
}

QPoint PopupOnSide(QPoint anchor, int editHeight, int popupHeight, bool below)
{
    // Example: anchor y 100 and edit height 21 put a popup below at y 120.
    return QPoint(anchor.x(), below ? anchor.y() + editHeight - 1 : anchor.y() - popupHeight);
}

int KeepRightEdgeInWorkArea(int left, int popupWidth, const QRect& workArea)
{
    if (workArea.isEmpty() || workArea.left() < 0)
        return left;
    const int workRight = workArea.left() + workArea.width();
    // Example: work area left 0 and width 1920, popup left 1800 and width 200: the right edge 2000
    // passes 1920, so the left edge becomes 1720.
    if (left + popupWidth > workRight && left >= workArea.left() && left < workRight)
        return workRight - popupWidth;
    return left;
}

QPoint PlacePopup(QPoint anchor, int editHeight, QSize popup, TDropPosition position, int screenHeight,
                  const QRect& workArea)
{
    const bool below = PopupOpensBelow(anchor, popup.height(), position, screenHeight);
    const QPoint at = PopupOnSide(anchor, editHeight, popup.height(), below);
    return QPoint(KeepRightEdgeInWorkArea(at.x(), popup.width(), workArea), at.y());
}

QRect NearestWorkArea(QPoint p, const QList<QRect>& monitors, const QList<QRect>& workAreas)
{
    qint64 best = std::numeric_limits<qint64>::max();
    QRect found;
    for (qsizetype i = 0; i < monitors.size() && i < workAreas.size(); ++i) {
        const QRect& m = monitors[i];
        // Each distance is 0 along an axis where p lies within the monitor's span; squared
        // distances in 64 bits need no square root and do not overflow.
        const qint64 dx = p.x() < m.left() ? m.left() - p.x() : p.x() > m.right() ? p.x() - m.right() : 0;
        const qint64 dy = p.y() < m.top() ? m.top() - p.y() : p.y() > m.bottom() ? p.y() - m.bottom() : 0;
        const qint64 distance = dx * dx + dy * dy;
        // Strict less-than keeps the earlier monitor on a tie; the loop runs over the shorter of
        // the two lists.
        if (distance < best) {
            best = distance;
            found = workAreas[i];
        }
    }
    return found;
}

} // namespace controls::grid::dropdown
