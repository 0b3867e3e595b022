#include "controls/grid/dropdown/grid/GridExtGridEditor.h"
#include "controls/grid/dropdown/rules/LookupLogic.h"

namespace controls::grid {

TGridExtGridDropDown::TGridExtGridDropDown(TExtStringGridEdit* grid) : TGridDropDownEditor(grid, TDropDownEditorRules{})
{
}

void TGridExtGridDropDown::FillFromCell(const QString& editText, int realCol, int row)
{
    GetGrid()->SetFixedRowAlways(true);
    OwnerGrid()->GetEditorProp(realCol, row);
    BeginUpdate();
    EndUpdate();
    if (UseItems) {
        // The item the cell names; the look-up (the first item that begins with the text) only
        // when none reads as the cell does: it would choose "Berlin Mitte" for "Berlin".
        QString full;
        int index = 0;
        if (!editText.isEmpty()) {
            index = dropdown::IndexOfIgnoringCase(LookupItems(), editText);
            if (index < 0 || index >= Items().Count()) // the look-up texts outlive the items
                LookupItem(editText, full, index);
        }
        SetItemIndex(index);
    }
    SetText(editText);
}

} // namespace controls::grid
