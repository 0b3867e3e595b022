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
};

const std::vector<const char*> kFamilies = {
    "Tab walks", "Enter walks", "Arrow walks", "Clears and trims", "Selection counts", "Exports",
    "Search and replace", "Highlight", "Highlight, hidden between", "Growth", "Moves, hidden and shown",
    "Copy and cut", "Paste", "Cell objects", "Splits and merges", "Save range", "More exports", "Round trips",
    "Footer strip", "Link hits",
};

} // namespace geometry_check
