// The option writers and their immediate effects on the tree.
#include "controls/tree/LazyTreeOptions.h"
#include "controls/tree/LazyTree.h"
#include "platform/draw/StyleEngine.h"
#include "platform/draw/Theme.h"

#include <QHash>

namespace controls {

TCustomLazyTreeOptions::TCustomLazyTreeOptions(TBaseLazyTree* owner)
    : FOwner(owner)
{
}

// Computes which options turn on and off, stores the new set, then brings the tree in line: it
// rebuilds the position cache, corrects the visible count and heights for filtered nodes, resets
// the theme states and button images, and repaints. A false result from any tree call ends the
// method without further work on the tree.
void TCustomLazyTreeOptions::SetPaintOptions(TLTPaintOptions value)
{
    if (value == FPaintOptions)
        return;
    // The two set differences give the changes. For example, old {toShowRoot, toHotTrack} and new
    // {toHotTrack, toShowButtons} give toBeSet {toShowButtons} and toBeCleared {toShowRoot}.
    TLTPaintOptions toBeSet = value - FPaintOptions;
    const TLTPaintOptions toBeCleared = FPaintOptions - value;
    // Turning on toFixedIndent also turns on toShowRoot, both in the stored value and in the
    // changes handled below.
    if (toBeSet.contains(toFixedIndent)) {
        value += toShowRoot;
        toBeSet += toShowRoot;
    }
    TBaseLazyTree* tree = FOwner;
    // The position cache's worker reads the paint options (the order of children and the
    // filtered nodes): it lets go of the tree before they change and builds again afterwards.
    const bool hadCache = tree && tree->RootNode() &&
                          !(tree->TreeStates() * TLazyTreeStates{tsUseCache, tsValidating, tsValidationNeeded}).empty();
    // The tree's state handler may delete the tree, and these options with it, at any step.
    if (tree && tree->RootNode() && !tree->InterruptValidation())
        return;
    // The value is stored before the tree checks, so a tree without a root still keeps it for
    // later.
    FPaintOptions = value;
    if (!tree || !tree->RootNode())
        return;
    // A cache that was in use is invalidated. It is built again at once only when no update is
    // pending; inside an update it stays invalid.
    if (hadCache && (!tree->InvalidateCache() || (tree->UpdateCount() == 0 && !tree->ValidateCache())))
        return;
    // alive is checked after calls that may delete the tree, so that no member of the tree is
    // touched afterwards.
    const TBaseLazyTree::TNodeWatch alive(tree, nullptr);
    const bool loading = tree->IsLoading();
    // This is true only when toShowFilteredNodes flipped, in either direction.
    const bool filteredChanged = toBeSet.contains(toShowFilteredNodes) || toBeCleared.contains(toShowFilteredNodes);
    if (!loading && filteredChanged) {
        const bool showNow = toBeSet.contains(toShowFilteredNodes);
        const bool bracket = tree->HandleAllocated();
        if ((bracket && !tree->BeginUpdateAlive()) || !tree->InterruptValidation())
            return;
        // Every node is walked without being initialised; only the nodes marked vsFiltered change
        // what is shown.
        for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n)) {
            if (!n->States.contains(vsFiltered))
                continue;
            // Each fully visible filtered node moves the visible count by one, up when shown and
            // down when hidden.
            if (tree->FullyVisible(n)) {
                if (showNow)
                    ++tree->FVisibleCount;
                else
                    --tree->FVisibleCount;
            }
            // The node's height is added to or removed from the total. For example, a hidden node
            // of height 18 propagates -18.
            tree->PropagateTotalHeight(n, showNow ? int64_t(n->NodeHeight) : -int64_t(n->NodeHeight), true);
            // Its parent's button shows or goes with the children it shows.
            if (n->Parent != tree->RootNode())
                tree->DetermineHiddenChildrenFlag(n->Parent);
        }
        if (bracket)
            tree->EndUpdate();
        // EndUpdate may have deleted the tree, so stop if alive no longer holds it.
        if (!alive.Tree)
            return;
        // A filtered node being edited that is no longer shown takes its edit with it.
        tree->EndEditOfHiddenNode();
        if (!alive.Tree)
            return;
    }
    // Everything below only affects painting, so a tree without a handle needs nothing more.
    if (!tree->HandleAllocated())
        return;
    // Under a custom style the button images are made again on every change of the options.
    if (!loading && (toBeSet.contains(toThemeAware) || toBeCleared.contains(toThemeAware) ||
                     toBeSet.contains(toUseExplorerTheme) || toBeCleared.contains(toUseExplorerTheme) ||
                     platform::ActiveStyle())) {
        // The theme state is entered only when toThemeAware is set and the platform theme is
        // active. With toThemeAware but no active theme, tsUseThemes is left.
        const bool themes = value.contains(toThemeAware) && platform::IsThemeActive();
        if (!tree->DoStateChange(themes ? TLazyTreeStates{tsUseThemes} : TLazyTreeStates{},
                                 themes ? TLazyTreeStates{} : TLazyTreeStates{tsUseThemes}))
            return;
        // This reads tsUseThemes just after it was set above, so the explorer theme can never be
        // on without themes, and the order of the two changes matters.
        const bool explorer = value.contains(toUseExplorerTheme) && tree->TreeStates().contains(tsUseThemes);
        if (!tree->DoStateChange(explorer ? TLazyTreeStates{tsUseExplorerTheme} : TLazyTreeStates{},
                                 explorer ? TLazyTreeStates{} : TLazyTreeStates{tsUseExplorerTheme}))
            return;
        // The button and line images are rebuilt for the new theme states, then the frame is
        // redrawn.
        tree->BuildButtonAndLineBitmaps(true, false);
        tree->RedrawFrame();
    }
    // toChildrenAbove changes where nodes sit, so the cached positions are dropped and, outside an
    // update, rebuilt before the repaint.
    if (toBeSet.contains(toChildrenAbove) || toBeCleared.contains(toChildrenAbove)) {
        if (!tree->InvalidateCache())
            return;
        if (tree->UpdateCount() == 0) {
            if (!tree->ValidateCache())
                return;
            tree->Invalidate();
        }
    }
    tree->Invalidate();
    // The root's and the levels' indent, the check boxes and images may have moved the text.
    tree->UpdateEditBounds();
}

// The value is only stored; no tree state depends on it here.
void TCustomLazyTreeOptions::SetAnimationOptions(TLTAnimationOptions value) { FAnimationOptions = value; }

// Of the auto options, only a change of toAutoSpanColumns repaints, and only for a loaded tree
// with a handle.
void TCustomLazyTreeOptions::SetAutoOptions(TLTAutoOptions value)
{
    const bool spanChanged = value.contains(toAutoSpanColumns) != FAutoOptions.contains(toAutoSpanColumns);
    FAutoOptions = value;
    if (spanChanged && FOwner && !FOwner->IsLoading() && FOwner->HandleAllocated())
        FOwner->Invalidate();
}

void TCustomLazyTreeOptions::SetSelectionOptions(TLTSelectionOptions value)
{
    const TLTSelectionOptions toBeSet = value - FSelectionOptions;
    const TLTSelectionOptions toBeCleared = FSelectionOptions - value;
    // The value is stored before the tree checks, so it is kept even while the tree has no root.
    FSelectionOptions = value;
    TBaseLazyTree* tree = FOwner;
    if (!tree || !tree->RootNode())
        return;
    // Toggling multi-select either way, or turning on a level or sibling constraint, clears the
    // selection; clearing a constraint keeps it.
    if (toBeSet.contains(toMultiSelect) || toBeCleared.contains(toMultiSelect) || toBeSet.contains(toLevelSelectConstraint) ||
        toBeSet.contains(toSiblingSelectConstraint))
        tree->ClearSelection();
    // When extended focus is dropped while a column other than 0 has focus, focus goes back to the
    // main column and the tree repaints.
    if (toBeCleared.contains(toExtendedFocus) && tree->FocusedColumn() > 0 && tree->HandleAllocated()) {
        tree->FFocusedColumn = tree->Header().MainColumn();
        tree->Invalidate();
    }
    // Without extended focus the focused column is always the main column, even when this option
    // did not change.
    if (!value.contains(toExtendedFocus))
        tree->FFocusedColumn = tree->Header().MainColumn();
}

void TCustomLazyTreeOptions::SetMiscOptions(TLTMiscOptions value)
{
    if (value == FMiscOptions)
        return;
    const TLTMiscOptions toBeSet = value - FMiscOptions;
    const TLTMiscOptions toBeCleared = FMiscOptions - value;
    FMiscOptions = value;
    TBaseLazyTree* tree = FOwner;
    // The value is always stored, but its effects need a tree with a root and a handle that is not
    // loading.
    if (!tree || !tree->RootNode() || tree->IsLoading() || !tree->HandleAllocated())
        return;
    // Toggling check support in either direction invalidates the tree and updates the edit bounds.
    if (toBeSet.contains(toCheckSupport) || toBeCleared.contains(toCheckSupport)) {
        tree->Invalidate();
        // The check boxes come or go before the text: an open editor goes with the text.
        tree->UpdateEditBounds();
    }
    if (toBeSet.contains(toAcceptOLEDrop) || toBeCleared.contains(toAcceptOLEDrop))
        tree->viewport()->setAcceptDrops(value.contains(toAcceptOLEDrop));
    // Only turning on variable node height reinitialises every node; turning it off changes
    // nothing here.
    if (toBeSet.contains(toVariableNodeHeight)) {
        // The state and initialisation handlers may delete the tree, and these options with it.
        const TBaseLazyTree::TNodeWatch alive(tree, nullptr);
        if (!tree->BeginUpdateAlive())
            return;
        // If reinitialising throws, the update bracket is still closed when the tree survives, and
        // then the exception is passed on.
        try {
            tree->ReinitNode(nullptr, true);
        } catch (...) {
            if (alive.Tree)
                tree->EndUpdate();
            throw;
        }
        if (alive.Tree)
            tree->EndUpdate();
    }
}

// Copies go through the target's setters, so the target's tree gets the same side effects as a
// direct assignment. Targets of another type go to the base class.
void TCustomLazyTreeOptions::AssignTo(platform::TPersistent* dest) const
{
    if (auto* options = dynamic_cast<TCustomLazyTreeOptions*>(dest)) {
        options->SetPaintOptions(FPaintOptions);
        options->SetAnimationOptions(FAnimationOptions);
        options->SetAutoOptions(FAutoOptions);
        options->SetSelectionOptions(FSelectionOptions);
        options->SetMiscOptions(FMiscOptions);
        return;
    }
    TPersistent::AssignTo(dest);
}

// Maps a single list of legacy names onto the five option sets.
void TCustomLazyTreeOptions::ReadLegacyOptions(const QStringList& names)
{
    enum Set { Paint, Animation, Auto, Selection, Misc };
    struct Legacy {
        Set set;
        int bit;
    };
    // The table is built once; any name not in it is skipped.
    static const QHash<QString, Legacy> table = {
        {QStringLiteral("voAcceptOLEDrop"), {Misc, toAcceptOLEDrop}},
        {QStringLiteral("voAnimatedToggle"), {Animation, toAnimatedToggle}},
        {QStringLiteral("voAutoDropExpand"), {Auto, toAutoDropExpand}},
        {QStringLiteral("voAutoExpand"), {Auto, toAutoExpand}},
        {QStringLiteral("voAutoScroll"), {Auto, toAutoScroll}},
        {QStringLiteral("voAutoSort"), {Auto, toAutoSort}},
        {QStringLiteral("voAutoSpanColumns"), {Auto, toAutoSpanColumns}},
        {QStringLiteral("voAutoTristateTracking"), {Auto, toAutoTristateTracking}},
        {QStringLiteral("voCheckSupport"), {Misc, toCheckSupport}},
        {QStringLiteral("voDisableDrawSelection"), {Selection, toDisableDrawSelection}},
        {QStringLiteral("voEditable"), {Misc, toEditable}},
        {QStringLiteral("voExtendedFocus"), {Selection, toExtendedFocus}},
        {QStringLiteral("voFullRowSelect"), {Selection, toFullRowSelect}},
        {QStringLiteral("voGridExtensions"), {Misc, toGridExtensions}},
        {QStringLiteral("voHideFocusRect"), {Paint, toHideFocusRect}},
        {QStringLiteral("voHideSelection"), {Paint, toHideSelection}},
        {QStringLiteral("voHotTrack"), {Paint, toHotTrack}},
        {QStringLiteral("voInitOnSave"), {Misc, toInitOnSave}},
        {QStringLiteral("voLevelSelectConstraint"), {Selection, toLevelSelectConstraint}},
        {QStringLiteral("voMiddleClickSelect"), {Selection, toMiddleClickSelect}},
        {QStringLiteral("voMultiSelect"), {Selection, toMultiSelect}},
        {QStringLiteral("voRightClickSelect"), {Selection, toRightClickSelect}},
        {QStringLiteral("voPopupMode"), {Paint, toPopupMode}},
        {QStringLiteral("voShowBackground"), {Paint, toShowBackground}},
        {QStringLiteral("voShowButtons"), {Paint, toShowButtons}},
        {QStringLiteral("voShowDropmark"), {Paint, toShowDropmark}},
        {QStringLiteral("voShowHorzGridLines"), {Paint, toShowHorzGridLines}},
        {QStringLiteral("voShowRoot"), {Paint, toShowRoot}},
        {QStringLiteral("voShowTreeLines"), {Paint, toShowTreeLines}},
        {QStringLiteral("voShowVertGridLines"), {Paint, toShowVertGridLines}},
        {QStringLiteral("voSiblingSelectConstraint"), {Selection, toSiblingSelectConstraint}},
        {QStringLiteral("voToggleOnDblClick"), {Misc, toToggleOnDblClick}},
    };
    // All five sets are emptied first, so every option not named in the list ends up off.
    SetPaintOptions({});
    SetAnimationOptions({});
    SetAutoOptions({});
    SetSelectionOptions({});
    SetMiscOptions({});
    for (const QString& name : names) {
        // Names are trimmed but matched case-sensitively. A name given twice only adds the same
        // option again.
        const auto it = table.find(name.trimmed());
        if (it == table.end())
            continue;
        switch (it->set) {
        case Paint:
            // Each name adds one option through its setter, so each runs that setter's side
            // effects. For example, "voShowRoot" gives SetPaintOptions(FPaintOptions +
            // toShowRoot).
            SetPaintOptions(FPaintOptions + TLTPaintOption(it->bit));
            break;
        case Animation:
            SetAnimationOptions(FAnimationOptions + TLTAnimationOption(it->bit));
            break;
        case Auto:
            SetAutoOptions(FAutoOptions + TLTAutoOption(it->bit));
            break;
        case Selection:
            SetSelectionOptions(FSelectionOptions + TLTSelectionOption(it->bit));
            break;
        case Misc:
            SetMiscOptions(FMiscOptions + TLTMiscOption(it->bit));
            break;
        }
    }
}

} // namespace controls
