#pragma once
// The user's edits of a drop-down's edit as its history keeps them, for the kinds that finish a
// key's edit when the key is released.
#include <functional>

namespace controls::grid::dropdown {

class TExtCustomDropDown;

// The release of the user's key writes the rest of the key's edit (a completion taking its
// item's own letter case): a part of the key's step, which Ctrl+Z takes back whole.
void FinishKeyEdit(TExtCustomDropDown& box, const std::function<void()>& write);
// True while Ctrl+Z takes a step of the box's history back: the text it leads back to stands as
// the user had it, not completed anew.
bool TakingBack(const TExtCustomDropDown& box);

} // namespace controls::grid::dropdown
