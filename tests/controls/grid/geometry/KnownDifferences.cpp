// Today's differences between a grid and the same grid with a change the operation does not
// target. Each entry is one family x change x SaveHiddenCells setting (x grid, where only one
// of the two grids differs). Delete an entry when a fix makes its difference go: the check then
// fails until it is gone, and it fails on any difference not listed here.
#include "Harness.h"

namespace geometry_check {

using C = Change;
using S = Setting;
using G = Grids;

const std::vector<KnownDifference> kKnownDifferences = {
    // Tab and Shift+Tab.
    {"Tab walks", C::HiddenColInBlock, S::Off, G::Both, "Tab from a block adds its real span to a shown column: e2 is skipped"},
    {"Tab walks", C::HiddenColInBlock, S::On, G::Both, "Tab from a block adds its real span to a shown column: e2 is skipped"},
    {"Tab walks", C::HiddenFooterRow, S::Off, G::Both, "a hidden footer row makes the last data row a footer: row 6 is never reached"},
    {"Tab walks", C::HiddenFooterRow, S::On, G::Both, "a hidden footer row makes the last data row a footer: row 6 is never reached"},

    // Enter with AdvanceOnEnter.
    {"Enter walks", C::HiddenColInBlock, S::Off, G::Both, "Enter after a block adds its real span to a shown column: e2 is skipped"},
    {"Enter walks", C::HiddenColInBlock, S::On, G::Both, "Enter after a block adds its real span to a shown column: e2 is skipped"},
    {"Enter walks", C::HiddenFooterRow, S::Off, G::Both, "a hidden footer row makes the last data row a footer: row 6 is never reached"},
    {"Enter walks", C::HiddenFooterRow, S::On, G::Both, "a hidden footer row makes the last data row a footer: row 6 is never reached"},

    // Arrows, Home and End.
    {"Arrow walks", C::StackedBlocks, S::Off, G::Both, "Right out of a block entered on its lower row leaves from its base row: b6, block, e5"},
    {"Arrow walks", C::StackedBlocks, S::On, G::Both, "Right out of a block entered on its lower row leaves from its base row: b6, block, e5"},
    {"Arrow walks", C::HiddenFooterRow, S::Off, G::Both, "a hidden footer row makes the last data row a footer: a click on row 6 is refused"},
    {"Arrow walks", C::HiddenFooterRow, S::On, G::Both, "a hidden footer row makes the last data row a footer: a click on row 6 is refused"},

    // Clears, trims and IsCell.
    {"Clears and trims", C::HiddenFooterRow, S::Off, G::Both, "a hidden footer row makes the last data row a footer: ClearNormalCells keeps row 6"},
    {"Clears and trims", C::HiddenFooterRow, S::On, G::Both, "a hidden footer row makes the last data row a footer: ClearNormalCells keeps row 6"},

    // Selection counts.
    {"Selection counts", C::HiddenFooterRow, S::Off, G::String, "a hidden footer row makes the last data row a footer: SelectedRowCount leaves row 6 out"},
    {"Selection counts", C::HiddenFooterRow, S::On, G::String, "a hidden footer row makes the last data row a footer: SelectedRowCount leaves row 6 out"},

    // Writers.
    {"Exports", C::HiddenColInBlock, S::Off, G::Both, "the HTML writer's COLSPAN counts the block's hidden column: the row gets a place too many"},
    {"Exports", C::HiddenColInBlock, S::On, G::Both, "the HTML writer's COLSPAN counts the block's hidden column, which it does not write"},
    {"Exports", C::HiddenRowInBlock, S::Off, G::Both, "the HTML writer's ROWSPAN counts the block's hidden row: the next row shifts right"},
    {"Exports", C::HiddenRowInBlock, S::On, G::Both, "the HTML writer's ROWSPAN counts the block's hidden row: the next row shifts right"},
};

const std::vector<const char*> kFamilies = {
    "Tab walks", "Enter walks", "Arrow walks", "Clears and trims", "Selection counts", "Exports",
};

} // namespace geometry_check
