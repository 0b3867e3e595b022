// Check boxes, tri-state boxes, radio buttons and buttons of the nodes: states, the click
// transition and the propagation between parents and children.
#include "controls/tree/LazyTree.h"
#include "platform/ui/BusyCursor.h"

#include <QAccessible>
#include <QPointer>

namespace controls {

bool IsDisabledState(TCheckState s) { return s == csUncheckedDisabled || s == csCheckedDisabled || s == csMixedDisabled; }

bool IsCheckedState(TCheckState s) { return s == csCheckedNormal || s == csCheckedPressed || s == csCheckedDisabled; }

TCheckState PressedState(TCheckState s)
{
    switch (s) {
    case csUncheckedNormal:
    case csUncheckedPressed:
        return csUncheckedPressed;
    case csCheckedNormal:
    case csCheckedPressed:
        return csCheckedPressed;
    case csMixedNormal:
    case csMixedPressed:
        return csMixedPressed;
    default:
        return s;
    }
}

TCheckState UnpressedState(TCheckState s)
{
    switch (s) {
    case csUncheckedNormal:
    case csUncheckedPressed:
        return csUncheckedNormal;
    case csCheckedNormal:
    case csCheckedPressed:
        return csCheckedNormal;
    case csMixedNormal:
    case csMixedPressed:
        return csMixedNormal;
    default:
        return s;
    }
}

TCheckState EnabledState(TCheckState s)
{
    switch (s) {
    case csUncheckedDisabled:
        return csUncheckedNormal;
    case csCheckedDisabled:
        return csCheckedNormal;
    case csMixedDisabled:
        return csMixedNormal;
    default:
        return s;
    }
}

TCheckState ToggledState(TCheckState s)
{
    switch (s) {
    case csUncheckedNormal:
        return csCheckedNormal;
    case csUncheckedPressed:
        return csCheckedPressed;
    case csCheckedNormal:
        return csUncheckedNormal;
    case csCheckedPressed:
        return csUncheckedPressed;
    case csMixedNormal:
        return csCheckedNormal;
    case csMixedPressed:
        return csCheckedPressed;
    default:
        return s;
    }
}

namespace {
bool isBox(TCheckType t) { return t == ctTriStateCheckBox || t == ctCheckBox; }
} // namespace

TCheckState TBaseLazyTree::DetermineNextCheckState(TCheckType CheckType, TCheckState CheckState)
{
    switch (CheckType) {
    case ctTriStateCheckBox:
    case ctCheckBox:
        return ToggledState(CheckState);
    case ctRadioButton:
        return csCheckedNormal;
    case ctButton:
        return csUncheckedNormal;
    case ctNone:
        break;
    }
    return csMixedNormal;
}

bool TBaseLazyTree::DoChecking(PLazyNode Node, TCheckState& NewCheckState)
{
    if (FOptions->MiscOptions().contains(toReadOnly))
        return false;
    bool allowed = true;
    if (OnChecking)
        OnChecking(this, Node, NewCheckState, allowed);
    return allowed;
}

void TBaseLazyTree::DoCheckClick(PLazyNode Node, TCheckState NewCheckState)
{
    // The handlers told of the propagation may delete the node: nobody is told it was checked.
    const TNodeWatch checked(this, Node);
    if (ApplyCheckState(Node, NewCheckState) && checked.Node)
        DoChecked(Node);
}

void TBaseLazyTree::DoChecked(PLazyNode Node)
{
    // The handler may delete the tree itself: nothing of it is touched then.
    const QPointer<TBaseLazyTree> alive(this);
    if (OnChecked)
        OnChecked(this, Node);
    if (alive)
        NotifyAccessibility(QAccessible::StateChanged);
}

void TBaseLazyTree::SetCheckState(PLazyNode Node, TCheckState Value)
{
    if (Node->CheckState == Value || Node->States.contains(vsDisabled))
        return;
    const TNodeWatch checking(this, Node);
    if (DoChecking(Node, Value) && checking.Node)
        DoCheckClick(Node, Value);
}

bool TBaseLazyTree::CheckParentCheckState(PLazyNode Node, TCheckState NewCheckState)
{
    PLazyNode parent = Node->Parent;
    int boxCount = 0;
    int checkedCount = 0;
    bool mixed = false;
    for (PLazyNode c = parent->FirstChild; c; c = c->NextSibling) {
        if (!isBox(c->CheckType))
            continue;
        const TCheckState s = c == Node ? NewCheckState : c->CheckState;
        ++boxCount;
        if (IsCheckedState(s))
            ++checkedCount;
        if (s == csMixedNormal)
            mixed = true;
    }
    TCheckState state;
    if (checkedCount == 0 && !mixed)
        state = csUncheckedNormal;
    else if (checkedCount < boxCount)
        state = csMixedNormal;
    else
        state = csCheckedNormal;
    // The checking handler may delete the parent: there is nothing left to check then.
    const TNodeWatch checking(this, parent);
    const bool allowed = DoChecking(parent, state);
    if (allowed && checking.Node)
        DoCheckClick(parent, state);
    return allowed;
}

bool TBaseLazyTree::ApplyCheckState(PLazyNode Node, TCheckState Value)
{
    if (Node->States.contains(vsChecking))
        return false;
    Node->States += vsChecking;
    bool entered = false;
    bool result = true;
    // The initialisation handler and the handlers of the nodes the check spreads to may delete
    // the node, its children or its parent: a freed node takes no state and ends the spreading.
    const TNodeWatch applying(this, Node);
    // A handler that deleted the tree itself leaves nothing to count down or clear.
    const auto leave = [&]() {
        if (!applying.Tree)
            return;
        if (entered && --FCheckPropagationCount == 0)
            DoStateChange({}, {tsCheckPropagation});
        if (applying.Node)
            Node->States -= vsChecking;
    };
    try {
        if (!Node->States.contains(vsInitialized)) {
            InitNode(Node);
            if (!applying.Node)
                return false;
        } else if (Node->CheckState == Value) {
            Node->States -= vsChecking;
            return false;
        }
        if (FCheckPropagationCount == 0)
            DoStateChange({tsCheckPropagation});
        // The state handler may delete the tree, or the node (whose check then spreads nowhere).
        if (!applying.Tree)
            return false;
        ++FCheckPropagationCount;
        entered = true;
        if (!applying.Node) {
            leave();
            return false;
        }

        const bool tracking = FOptions->AutoOptions().contains(toAutoTristateTracking);
        if (Node->CheckType == ctTriStateCheckBox && tracking && (Value == csCheckedNormal || Value == csUncheckedNormal) &&
            Node->FirstChild) {
            for (PLazyNode c = Node->FirstChild; c;) {
                if (!isBox(c->CheckType) || IsDisabledState(c->CheckState)) {
                    c = c->NextSibling;
                    continue;
                }
                const TNodeWatch child(this, c);
                const TNodeWatch next(this, c->NextSibling);
                SetCheckState(c, Value);
                if (!applying.Node) {
                    leave();
                    return false;
                }
                // A child deleted with its next sibling: the children left are walked again,
                // the ones checked already are passed over.
                c = child.Node ? c->NextSibling : next.Node ? next.Node : Node->FirstChild;
            }
            int checked = 0;
            int unchecked = 0;
            int mixed = 0;
            for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling) {
                if (!isBox(c->CheckType))
                    continue;
                const TCheckState s = c->CheckState;
                if (Value == csCheckedNormal) {
                    if (s == csCheckedNormal)
                        ++checked;
                    else if (s == csMixedNormal)
                        ++mixed;
                    else if (s == csUncheckedNormal)
                        ++unchecked;
                } else {
                    if (s == csUncheckedNormal || s == csUncheckedDisabled)
                        ++unchecked;
                    else if (s == csCheckedNormal || s == csCheckedDisabled)
                        ++checked;
                    else if (s == csMixedNormal)
                        ++mixed;
                }
            }
            if (Value == csCheckedNormal) {
                if (mixed > 0 || (checked > 0 && unchecked > 0))
                    Value = csMixedNormal;
            } else {
                if (mixed > 0)
                    Value = csMixedNormal;
                else if (checked > 0)
                    Value = unchecked > 0 ? csMixedNormal : csCheckedNormal;
            }
        } else if (Node->CheckType == ctRadioButton && Value == csCheckedNormal) {
            for (PLazyNode c = Node->Parent->FirstChild; c; c = c->NextSibling)
                if (c != Node && c->CheckType == ctRadioButton)
                    c->CheckState = csUncheckedNormal;
            Invalidate();
        }

        Node->CheckState = Value;

        PLazyNode parent = Node->Parent;
        if (parent != FRoot && !parent->States.contains(vsInitialized)) {
            InitNode(parent);
            if (!applying.Node) {
                leave();
                return false;
            }
        }
        if (tracking && !parent->States.contains(vsChecking) && !parent->States.contains(vsDisabled) &&
            isBox(Node->CheckType) && parent != FRoot && parent->CheckType == ctTriStateCheckBox)
            result = CheckParentCheckState(Node, Value);
        if (!applying.Node) {
            leave();
            return false;
        }

        InvalidateNode(Node);
    } catch (...) {
        leave();
        throw;
    }
    leave();
    return result;
}

void TBaseLazyTree::SetCheckType(PLazyNode Node, TCheckType Value)
{
    if (Node->CheckType == Value || FOptions->MiscOptions().contains(toReadOnly))
        return;
    Node->CheckType = Value;
    if (Value != ctTriStateCheckBox && (Node->CheckState == csMixedNormal || Node->CheckState == csMixedPressed))
        Node->CheckState = csUncheckedNormal;
    if (FOptions->AutoOptions().contains(toAutoTristateTracking) && isBox(Value) && Node->Parent != FRoot) {
        // The initialisation and checking handlers may delete the node: there is nothing left to
        // check or paint then.
        const TNodeWatch typed(this, Node);
        PLazyNode parent = Node->Parent;
        if (!parent->States.contains(vsInitialized))
            InitNode(parent);
        if (!typed.Node)
            return;
        if (parent->CheckType == ctTriStateCheckBox) {
            if (parent->CheckState == csUncheckedNormal || parent->CheckState == csUncheckedDisabled)
                SetCheckState(Node, csUncheckedNormal);
            else if (parent->CheckState == csCheckedNormal || parent->CheckState == csCheckedDisabled)
                SetCheckState(Node, csCheckedNormal);
        }
        if (!typed.Node)
            return;
    }
    InvalidateNode(Node);
}

uint32_t TBaseLazyTree::CheckedCount()
{
    uint32_t count = 0;
    for (PLazyNode n = GetFirstChecked(csCheckedNormal); n; n = GetNextChecked(n, csCheckedNormal))
        ++count;
    return count;
}

void TBaseLazyTree::SetCheckStateForAll(TCheckState aCheckState, bool pSelectedOnly, bool pExcludeDisabled)
{
    const platform::BusyCursor busy;
    BeginUpdate();
    try {
        // A checking handler, or the initialisation handler of the node the walk goes to, may
        // delete the node the walk stands on: the walk goes on after the last node it passed
        // that is still there, and starts again from the first node only when none is, passing
        // over the ones that carry the state already. Nodes the handlers add before the walk's
        // place are not walked again, so handlers that delete and add on every call do not keep
        // it going.
        const auto first = [&]() { return pSelectedOnly ? GetFirstSelected() : GetFirst(); };
        TFreedNodes freed(this);
        PLazyNode passed = nullptr;
        size_t seen = 0;
        // Whether a handler freed the node since the log held `since` entries.
        const auto isFreed = [&](PLazyNode node, size_t since) {
            return std::find(freed.Nodes.begin() + ptrdiff_t(since), freed.Nodes.end(), node) != freed.Nodes.end();
        };
        PLazyNode n = first();
        while (n) {
            const size_t checking = freed.Nodes.size();
            if (!(pExcludeDisabled && IsDisabledState(n->CheckState)))
                SetCheckState(n, aCheckState);
            // A handler that deleted the tree itself ends the walk, with nothing left to update.
            if (!freed.Tree)
                return;
            if (checking == freed.Nodes.size() || !isFreed(n, checking))
                passed = n;
            else if (passed && isFreed(passed, seen))
                passed = nullptr;
            seen = freed.Nodes.size();
            for (;;) {
                n = passed ? (pSelectedOnly ? GetNextSelected(passed) : GetNext(passed)) : first();
                if (n || !passed || seen == freed.Nodes.size())
                    break;
                if (isFreed(passed, seen))
                    passed = nullptr;
                seen = freed.Nodes.size();
                if (passed)
                    break;
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseLazyTree::ClearChecked()
{
    // A checking handler may delete the node it is asked about: the walk starts again from the
    // first node, passing over the ones cleared already.
    for (PLazyNode n = GetFirstNoInit(); n;) {
        const TNodeWatch cleared(this, n);
        if (n->CheckState != csUncheckedNormal)
            SetCheckState(n, csUncheckedNormal);
        if (!cleared.Tree)
            return;
        n = cleared.Node ? GetNextNoInit(n) : GetFirstNoInit();
    }
}

} // namespace controls
