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
    {"Arrow walks", C::StackedBlocks, S::Off, G::Both, "Right out of a block entered on its lower row leaves from its base row: b6, block, d5"},
    {"Arrow walks", C::StackedBlocks, S::On, G::Both, "Right out of a block entered on its lower row leaves from its base row: b6, block, d5"},
    {"Arrow walks", C::HiddenFooterRow, S::Off, G::Both, "a hidden footer row makes the last data row a footer: a click on row 6 is refused"},
    {"Arrow walks", C::HiddenFooterRow, S::On, G::Both, "a hidden footer row makes the last data row a footer: a click on row 6 is refused"},

    // Paste.
    {"Paste", C::HiddenFooterRow, S::Off, G::Both,
     "a hidden footer row makes the last data row a footer: a paste into e6 is refused"},
    {"Paste", C::HiddenFooterRow, S::On, G::Both,
     "a hidden footer row makes the last data row a footer: a paste into e6 is refused"},

    // Save range.
    {"Save range", C::HiddenCol, S::On, G::Both,
     "SaveColCount leaves out the hidden column the writers write with SaveHiddenCells on"},
    {"Save range", C::HiddenColInBlock, S::On, G::Both,
     "SaveColCount leaves out the hidden column the writers write with SaveHiddenCells on"},
    {"Save range", C::HiddenColBeforeFixedRight, S::On, G::Both,
     "SaveColCount leaves out the hidden column the writers write with SaveHiddenCells on"},
    {"Save range", C::HiddenFixedRightCol, S::On, G::Both,
     "SaveColCount leaves out the hidden fixed right column the writers write: a text cell file loses a column"},

    // Search and replace.
    {"Search and replace", C::HiddenFooterRow, S::Off, G::Both,
     "a hidden footer row makes the last data row a footer: the search never reaches row 6"},
    {"Search and replace", C::HiddenFooterRow, S::On, G::Both,
     "a hidden footer row makes the last data row a footer: the search never reaches row 6"},

    // Highlight.
    {"Highlight", C::HiddenFooterRow, S::Off, G::Both,
     "a hidden footer row makes the last data row a footer: row 6 is not highlighted"},
    {"Highlight", C::HiddenFooterRow, S::On, G::Both,
     "a hidden footer row makes the last data row a footer: row 6 is not highlighted"},

    // Highlight, hidden between.
    {"Highlight, hidden between", C::HiddenFooterRow, S::Off, G::Both,
     "a hidden footer row makes row 6 a footer, so the removal leaves its <hi> tags"},
    {"Highlight, hidden between", C::HiddenFooterRow, S::On, G::Both,
     "a hidden footer row makes row 6 a footer, so the removal leaves its <hi> tags"},

    // Growth.
    {"Growth", C::HiddenCol, S::Off, G::Both,
     "AddColumn passes the shown count as a real index: the new column lands before e"},
    {"Growth", C::HiddenCol, S::On, G::Both,
     "AddColumn passes the shown count as a real index: the new column lands before e"},
    {"Growth", C::FixedRightCol, S::Off, G::Both,
     "AddColumn and AdvanceInsert add their column after the fixed right column"},
    {"Growth", C::FixedRightCol, S::On, G::Both,
     "AddColumn and AdvanceInsert add their column after the fixed right column"},
    {"Growth", C::FooterRow, S::Off, G::Both,
     "AddRow adds its row after the footer row"},
    {"Growth", C::FooterRow, S::On, G::Both,
     "AddRow adds its row after the footer row"},
    {"Growth", C::HiddenColInBlock, S::Off, G::Both,
     "AddColumn passes the shown count as a real index: the new column lands before e"},
    {"Growth", C::HiddenColInBlock, S::On, G::Both,
     "AddColumn passes the shown count as a real index: the new column lands before e"},
    {"Growth", C::HiddenColBeforeFixedRight, S::Off, G::Both,
     "AddColumn adds after the fixed right column in G, before it beside the hidden column"},
    {"Growth", C::HiddenColBeforeFixedRight, S::On, G::Both,
     "AddColumn adds after the fixed right column in G, before it beside the hidden column"},
    {"Growth", C::HiddenFixedRightCol, S::Off, G::Both,
     "AdvanceInsert down the columns adds columns after the hidden fixed right column"},
    {"Growth", C::HiddenFixedRightCol, S::On, G::Both,
     "AdvanceInsert down the columns adds columns after the hidden fixed right column"},
    {"Growth", C::HiddenFooterRow, S::Off, G::Both,
     "AddRow adds its row after the hidden footer row"},
    {"Growth", C::HiddenFooterRow, S::On, G::Both,
     "AddRow adds its row after the hidden footer row"},

    // Moves, hidden and shown.
    {"Moves, hidden and shown", C::HiddenCol, S::Off, G::Both,
     "a hidden column keeps its real index while MoveColumn moves b past it and back: x ends before b"},
    {"Moves, hidden and shown", C::HiddenCol, S::On, G::Both,
     "a hidden column keeps its real index while MoveColumn moves b past it and back: x ends before b"},
    {"Moves, hidden and shown", C::HiddenColInBlock, S::Off, G::Both,
     "a hidden column keeps its real index while MoveColumn moves b past it and back: x ends before b"},
    {"Moves, hidden and shown", C::HiddenColInBlock, S::On, G::Both,
     "a hidden column keeps its real index while MoveColumn moves b past it and back: x ends before b"},

    // Round trips.
    {"Round trips", C::HiddenFooterRow, S::Off, G::Both,
     "a hidden footer row makes the last data row a footer: the CSV reader leaves row 6"},
    {"Round trips", C::HiddenFooterRow, S::On, G::Both,
     "a hidden footer row makes the last data row a footer: the CSV reader leaves row 6"},

    // Footer strip.
    {"Footer strip", C::HiddenFooterRow, S::Off, G::String,
     "with the last real row hidden the strip paints the last shown data row as the footer"},
    {"Footer strip", C::HiddenFooterRow, S::On, G::String,
     "with the last real row hidden the strip paints the last shown data row as the footer"},
};

const std::vector<const char*> kFamilies = {
    "Tab walks", "Enter walks", "Arrow walks", "Clears and trims", "Selection counts", "Exports",
    "Search and replace", "Highlight", "Highlight, hidden between", "Growth", "Moves, hidden and shown",
    "Copy and cut", "Paste", "Cell objects", "Splits and merges", "Save range", "More exports", "Round trips",
    "Footer strip",
};

} // namespace geometry_check
