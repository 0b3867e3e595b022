// The mouse wheel over the string grid.
#include "controls/grid/input/GridInput.h"

#include <QApplication>

#include <cmath>

namespace controls::grid {

using namespace platform;

// Called by wmMouseWheel with the row distance of a step; as shown it leaves handled as given, so
// the wheel events are still reported.
void TExtStringGridInput::WheelScrollDone(int, bool&) {}

void TExtStringGridInput::wmMouseWheel(TWMMouseWheel& msg)
{
    // A fine wheel's small steps add up to whole notches; one step moves as far as the notches
    // it completes, and a step that completes none moves nothing.
    const int notches = TakeWheelNotches(msg.WheelDelta);
    if (notches == 0)
        return;
    const TGridRect s0 = Selection();
    const bool towardsUser = notches < 0;
    const int count = std::abs(notches);
    // A system setting of zero or less falls back to a page of visible rows per notch.
    const int lines = QApplication::wheelScrollLines() > 0 ? QApplication::wheelScrollLines() : visibleRowCount();
    if (msg.Keys.testFlag(ssCtrl) && IntelliZoom) {
        // Notches towards the user give a positive amount: 3 lines and 2 notches give Zoom(6),
        // away Zoom(-6).
        Zoom((towardsUser ? lines : -lines) * count);
        AutoSizeCells(true, 4, 4);
        return;
    }
    // A grid holding only the header row it always keeps has nothing to scroll.
    if (!EnableWheel || (FixedRowAlways() && RowCount() == 1))
        return;
    // For example, WheelIncrement 0, 3 lines and 2 notches give a step of 6 rows.
    const int step = (MouseActions.WheelIncrement > 0 ? MouseActions.WheelIncrement : lines) * count;
    const int lastDataRow = FirstFooterRow() - 1;
    int target = row();
    if (MouseActions.WheelAction() == waMoveSelection) {
        target = towardsUser ? row() + step : row() - step;
    } else {
        if (towardsUser) {
            // Scrolling stops at the last top row that still fills the view: 100 rows, 20 visible,
            // top 78 and step 6 give top 80.
            if (topRow() < RowCount() - visibleRowCount())
                setTopRow(std::min(topRow() + step, RowCount() - visibleRowCount()));
        } else {
            setTopRow(std::max(FixedRows(), topRow() - step));
        }
    }
    // The max keeps the range valid when no data rows lie between the fixed rows and the footer.
    // In scroll mode the target stays the current row.
    target = std::clamp(target, FixedRows(), std::max(FixedRows(), lastDataRow));
    int moved = 0;
    if (target >= 0 && target < RowCount()) {
        const int leftCol0 = leftCol();
        StartUpdate();
        if (MouseActions.DisjunctRowSelect() && MouseActions.WheelAction() == waMoveSelection)
            ClearRowSelect();
        // Measured from the asked target before SetRow, not from where the row ends up.
        moved = target - row();
        if (MouseActions.WheelAction() == waMoveSelection) {
            if (col() >= ColCount() || col() < FixedCols())
                SetCol(std::clamp(col(), FixedCols(), ColCount() - 1));
            SetRow(target);
            if (row() != target) {
                // The cell selection refused or changed the target: half the way that is left,
                // with the view one row up.
                SetRow(row() + int(std::nearbyint((target - row()) / 2.0)));
                if (topRow() > FixedRows())
                    setTopRow(topRow() - 1);
            }
        }
        // Restores the horizontal scroll that moving the row in a row-select grid may have
        // changed.
        if (options().testFlag(goRowSelect) && Navigation.KeepHorizScroll)
            setLeftCol(leftCol0);
        ResetUpdate();
        viewport()->update();
    }
    bool handled = true;
    WheelScrollDone(moved, handled);
    // Result 1 marks the message as handled for the caller.
    if ((MouseActions.WheelIncrement != 0 || MouseActions.DisjunctRowSelect()) && handled) {
        bool h = false;
        const QPoint p(msg.XPos, msg.YPos);
        if (towardsUser && onMouseWheelDown)
            onMouseWheelDown(this, msg.Keys, p, h);
        else if (!towardsUser && onMouseWheelUp)
            onMouseWheelUp(this, msg.Keys, p, h);
        msg.Result = 1;
    }
    // Compared with the selection at the message's start, so a change is reported once per
    // message.
    if (Selection() != s0) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

bool TExtStringGridInput::doMouseWheelDown(TShiftState shift, QPoint mousePos)
{
    // Here the base step never runs, and with no handler assigned the notch counts as unhandled.
    if (MouseActions.WheelAction() == waScroll || !EnableWheel) {
        bool handled = false;
        if (onMouseWheelDown)
            onMouseWheelDown(this, shift, mousePos, handled);
        return handled;
    }
    return WheelBaseStep([&] { return TExtStringGridEdit::doMouseWheelDown(shift, mousePos); });
}

bool TExtStringGridInput::doMouseWheelUp(TShiftState shift, QPoint mousePos)
{
    if (MouseActions.WheelAction() == waScroll || !EnableWheel) {
        bool handled = false;
        if (onMouseWheelUp)
            onMouseWheelUp(this, shift, mousePos, handled);
        return handled;
    }
    // A current cell outside the grid takes the notch without moving.
    if (row() >= RowCount() || col() >= ColCount())
        return true;
    return WheelBaseStep([&] { return TExtStringGridEdit::doMouseWheelUp(shift, mousePos); });
}

bool TExtStringGridInput::WheelBaseStep(const std::function<bool()>& step)
{
    // A notch never opens an editor on the row it reaches.
    const bool directEdit = MouseActions.DirectEdit;
    // Restored on both the normal and the exception path below.
    MouseActions.DirectEdit = false;
    const bool keepLeft = options().testFlag(goRowSelect) && Navigation.KeepHorizScroll;
    bool result = false;
    try {
        if (keepLeft) {
            const int left = leftCol();
            StartUpdate();
            result = step();
            // The step's horizontal scroll is undone inside the update pair, and only one repaint
            // follows.
            setLeftCol(left);
            ResetUpdate();
            viewport()->update();
        } else {
            // An editor that the step hides hands the focus to the grid as it goes.
            result = step();
        }
    } catch (...) {
        // StartUpdate ran only in the keepLeft branch, so only that branch is balanced here.
        if (keepLeft)
            ResetUpdate();
        MouseActions.DirectEdit = directEdit;
        throw;
    }
    MouseActions.DirectEdit = directEdit;
    return result;
}

} // namespace controls::grid
