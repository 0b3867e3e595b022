// A new top-left cell or a new size of the string grid.
#include "controls/grid/input/GridInput.h"

namespace controls::grid {

using namespace platform;

void TExtStringGridInput::InitOrigColSizes() {}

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
}

} // namespace controls::grid
