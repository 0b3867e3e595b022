#pragma once
// The user's edits of a drop-down's edit as its history keeps them, for the kinds that finish a
// key's edit when the key is released.
#include <functional>

namespace controls::grid::dropdown {

class TExtCustomDropDown;

// The release of the user's key writes the rest of the key's edit (a completion taking its
// item's own letter case): a part of the key's step, which Ctrl+Z takes back whole.
void FinishKeyEdit(TExtCustomDropDown& box, const std::function<void()>& write);

} // namespace controls::grid::dropdown
