// A new top-left cell or a new size of the string grid.
#include "controls/grid/input/GridInput.h"

#include <QScopedValueRollback>

namespace controls::grid {

using namespace platform;

namespace {
// Set while a grid hands its scroll to its linked grid, so that a pair linked both ways does
// not hand the partner's clamped position back to the grid that scrolled.
bool g_syncingScroll = false;
} // namespace

void TExtStringGridInput::resized()
{
    if (ColumnSize.Stretch() && (ScrollBarAlways() == saNone || ScrollBarAlways() == saVert)) {
        const int s = ColumnSize.StretchColumn < 0 ? ColCount() - 1 : ColumnSize.StretchColumn;
        if (s >= 0 && s < ColCount()) {
            int others = 0;
            for (int c = 0; c < ColCount(); ++c)
                if (c != s)
                    others += colWidths(c);
            if (others < width())
                StretchColumn(s);
        }
    }
    TExtStringGridEdit::resized();
}

void TExtStringGridInput::topLeftChanged()
{
    TExtStringGridEdit::topLeftChanged();
    if (SelectionRectangle() && Selection().Top != Selection().Bottom)
        invalidate();
    if (BackGround.Display() == bdTile && !BackGround.Bitmap().isEmpty())
        invalidate();
    if ((BackGround.Display() == bdGradientHorz || BackGround.Display() == bdGradientVert) && BackGround.ColorTo() != clNone)
        invalidate();
    if (m_editMode && m_specialEditor)
        HideInplaceEdit();
    UpdateFooter();
    CellControlsUpdate(false);
    // The linked grid scrolls with this one, as far as its own rows and columns reach.
    if (auto* g = SyncGrid.Grid(); g && !g_syncingScroll && (SyncGrid.ScrollVertical || SyncGrid.ScrollHorizontal)) {
        const QScopedValueRollback<bool> syncing(g_syncingScroll, true);
        if (SyncGrid.ScrollVertical)
            g->setTopRow(topRow());
        if (SyncGrid.ScrollHorizontal)
            g->setLeftCol(leftCol());
    }
}

void TExtStringGridInput::wmSize()
{
    // The columns keep the proportions they had to the grid's width when loading ended.
    if (ColumnSize.SynchWithGrid)
        HideInplaceEdit();
    SynchColWidthsWithGrid();
    TExtStringGridEdit::wmSize();
    // The new size gave the bars the plain range; the thumbs show again how much is in view.
    UpdateProportionalVScroll();
    UpdateProportionalHScroll();
}

} // namespace controls::grid
