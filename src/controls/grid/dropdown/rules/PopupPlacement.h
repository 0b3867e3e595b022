#pragma once
// Where a drop-down's popup opens. The side: dpDown below the edit, dpUp above it, dpAuto below
// when the edit's top plus the popup's height stays above the bottom of the primary screen
// (a height, so a screen stacked below the primary one always opens upwards), else above.
// Below, the popup overlaps the edit's bottom pixel row; above, its bottom edge lies on the
// edit's top edge. Then one correction only, against the work area of the monitor nearest to
// the edit: a popup whose left edge lies inside the work area but whose right edge passes it is
// moved left to end at the work area's right edge (not done for a work area that starts left of
// 0). Nothing is moved vertically: a popup that does not fit below or above sticks out.
#include "controls/grid/dropdown/rules/DropDownTypes.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace controls::grid::dropdown {

// anchor: the edit's top-left corner on the screen; screenHeight: the primary screen's height.
bool PopupOpensBelow(QPoint anchor, int popupHeight, TDropPosition position, int screenHeight);
// The popup's top-left corner on its side of the edit.
QPoint PopupOnSide(QPoint anchor, int editHeight, int popupHeight, bool below);
// The popup's left edge after the work-area correction.
int KeepRightEdgeInWorkArea(int left, int popupWidth, const QRect& workArea);
// The three together.
QPoint PlacePopup(QPoint anchor, int editHeight, QSize popup, TDropPosition position, int screenHeight,
                  const QRect& workArea);
// The work area of the monitor nearest to p: the one holding it, else the one with the
// shortest distance; an empty rectangle without monitors.
QRect NearestWorkArea(QPoint p, const QList<QRect>& monitors, const QList<QRect>& workAreas);

} // namespace controls::grid::dropdown
