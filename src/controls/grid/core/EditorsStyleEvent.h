#pragma once
// A look that sets the style of the grid's drop-down editors tells the grid through this event,
// sent to the grid itself: the editors belong to the layers built on the cell store, and the one
// that keeps them passes the style on to those it has made (outside design mode).
#include "controls/grid/style/ExtStyle.h"

#include <QEvent>

namespace controls::grid {

class TEditorsStyleEvent : public QEvent {
public:
    explicit TEditorsStyleEvent(TVekkoStyle style) : QEvent(EventType()), m_style(style) {}
    static QEvent::Type EventType();
    TVekkoStyle Style() const { return m_style; }

private:
    TVekkoStyle m_style;
};

} // namespace controls::grid
