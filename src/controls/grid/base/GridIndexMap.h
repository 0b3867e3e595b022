#pragma once
// The mappings between real and shown indexes over the ascending real indexes of the hidden
// ones. The geometry answers through them; a conversion of one index calls them directly, as a
// whole geometry made for one index costs more than the answer.
#include <span>

namespace controls::grid::geometry_detail {

// The real index of shown index s: s plus the hidden ones standing at or before it. Past the
// last shown index the count goes on; a negative s is itself.
int realOfShown(std::span<const int> hidden, int s);
// The shown place of real index r: r less the hidden ones before it (a hidden r answers the place
// it would show at).
int shownOfReal(std::span<const int> hidden, int r);

} // namespace controls::grid::geometry_detail
