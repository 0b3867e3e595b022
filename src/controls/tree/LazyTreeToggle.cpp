// Expanding and collapsing: ToggleNode with its events, totals and optional animation, the
// bulk FullExpand/FullCollapse, the setters that open a node's ancestors, and the animation
// driver.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeAnimation.h"
#include "platform/process/Clock.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace controls {

namespace {

// Round to the nearest integer, halves to the even neighbour.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

} // namespace

void TBaseLazyTree::SetAnimationDuration(uint32_t value)
{
    FAnimationDuration = value;
    if (value != 0)
        FOptions->AnimationOptionsField() += toAnimatedToggle;
    else
        FOptions->AnimationOptionsField() -= toAnimatedToggle;
}

void TBaseLazyTree::Animate(uint32_t Steps, uint32_t Duration, const std::function<bool(int Step, int StepSize)>& Callback)
{
    if (FStates.contains(tsInAnimation) || Duration == 0)
        return;
    if (!DoStateChange({tsInAnimation}))
        return;
    // A step may delete the tree: the animation ends with it.
    const TNodeWatch alive(this, nullptr);
    try {
        platform::Clock& clock = platform::clock();
        int stepSize = std::max(1, roundHalfEven(double(Steps) / double(Duration)));
        int64_t remainingSteps = int64_t(Steps) / stepSize;
        int64_t remainingTime = Duration;
        int nextStep = 0;
        while (remainingSteps > 0 && remainingTime > 0 && !QCoreApplication::closingDown()) {
            const uint64_t start = clock.tickMs();
            const uint64_t target = start + uint64_t(remainingTime / remainingSteps);
            if (!Callback(nextStep, stepSize) || !alive.Tree)
                break;
            for (uint64_t now = clock.tickMs(); now < target; now = clock.tickMs())
                clock.sleepMs(int(target - now));
            const int64_t elapsed = int64_t(clock.tickMs() - start);
            if (elapsed > remainingTime) {
                remainingTime = 0;
                remainingSteps = 0;
            } else {
                remainingTime -= elapsed;
                --remainingSteps;
            }
            while (remainingSteps > 0 && remainingTime / remainingSteps == 0) {
                ++stepSize;
                remainingSteps = remainingTime / stepSize;
            }
            nextStep = int(int64_t(Steps) - remainingSteps);
        }
        if (!QCoreApplication::closingDown() && alive.Tree)
            Callback(0, 0);
    } catch (...) {
        if (alive.Tree)
            DoStateChange({}, {tsInAnimation, tsCancelHintAnimation});
        throw;
    }
    if (alive.Tree)
        DoStateChange({}, {tsInAnimation, tsCancelHintAnimation});
}

bool TBaseLazyTree::ToggleAnimationStep(int /*Step*/, int StepSize)
{
    TToggleAnimation* a = FToggleAnimation.get();
    if (!a || StepSize <= 0)
        return true;
    if (a->Mode1 != TToggleAnimation::None)
        a->Shift1 += a->Mode1 == TToggleAnimation::ScrollDown ? StepSize : -StepSize;
    int step2 = 0;
    if (a->Mode1 == TToggleAnimation::None) {
        step2 = StepSize;
    } else if (a->Mode2 != TToggleAnimation::None && a->ScaleFactor > 0) {
        step2 = roundHalfEven((StepSize + a->MissedSteps) * a->ScaleFactor);
        a->MissedSteps = StepSize * a->ScaleFactor + a->MissedSteps - step2;
    }
    if (a->Mode2 != TToggleAnimation::None)
        a->Shift2 += a->Mode2 == TToggleAnimation::ScrollDown ? step2 : -step2;
    ++a->Steps;
    if (FHandleAllocated)
        viewport()->repaint();
    return true;
}

void TBaseLazyTree::RunToggleAnimation(TToggleAnimation& animation, int distance1, int distance2)
{
    using A = TToggleAnimation;
    if (animation.Mode1 != A::None && animation.Mode2 != A::None && distance2 > distance1) {
        std::swap(animation.R1, animation.R2);
        std::swap(animation.Mode1, animation.Mode2);
        std::swap(distance1, distance2);
    }
    if (animation.Mode1 != A::None && animation.Mode2 != A::None && distance1 > 0)
        animation.ScaleFactor = double(distance2) / double(distance1);
    animation.MissedSteps = 0;
    const int steps = animation.Mode1 == A::None ? distance2 : distance1;
    if (steps <= 0)
        return;
    // The picture before the change: the animation slides parts of it.
    if (FHandleAllocated && isVisible())
        animation.Snapshot = viewport()->grab().toImage();
    animation.Background = FColors->BackGroundColor();
    FToggleAnimation = std::make_unique<TToggleAnimation>(animation);
    // A state handler may delete the tree while it animates: nothing of it is left to reset.
    const TNodeWatch alive(this, nullptr);
    try {
        Animate(uint32_t(steps), FAnimationDuration, [this](int step, int size) { return ToggleAnimationStep(step, size); });
    } catch (...) {
        if (alive.Tree) {
            FLastToggleAnimation = *FToggleAnimation;
            FToggleAnimation.reset();
        }
        throw;
    }
    if (!alive.Tree)
        return;
    FLastToggleAnimation = *FToggleAnimation;
    FToggleAnimation.reset();
}

void TBaseLazyTree::ToggleNode(PLazyNode Node)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    if (Node->States.contains(vsDeleting) || Node->States.contains(vsToggling))
        return;
    using A = TToggleAnimation;
    const bool wasToggling = FStates.contains(tsToggling);
    // The state and expansion handlers may delete the node (or a parent of it, or clear the
    // tree): the toggle ends there, the deletion has updated the tree already.
    const TNodeWatch toggled(this, Node);
    if (!DoStateChange({tsToggling}))
        return;
    if (!toggled.Node) {
        if (!wasToggling)
            DoStateChange({}, {tsToggling});
        return;
    }
    Node->States += vsToggling;
    auto restore = [&]() {
        // A watch the tree let go of: a handler deleted the tree itself.
        if (!toggled.Tree)
            return;
        if (toggled.Node)
            Node->States -= vsToggling;
        if (!wasToggling)
            DoStateChange({}, {tsToggling});
    };
    try {
        const TLTPaintOptions paint = FOptions->PaintOptions();
        const TLTAnimationOptions animationOptions = FOptions->AnimationOptions();
        const TLTAutoOptions autoOptions = FOptions->AutoOptions();
        const bool above = paint.contains(toChildrenAbove);
        const bool advanced = animationOptions.contains(toAdvancedAnimatedToggle);
        const bool autoScroll = autoOptions.contains(toAutoScrollOnExpand);
        bool changed = false;
        bool expandedNow = false;
        int64_t heightDelta = 0;
        bool fit = false, fitRange = false, fitAbove = false, rowInside = false;
        const int CH = ClientHeight();
        const int RY = int(FRangeY);
        const int OY = FOffsetY;

        if (Node->States.contains(vsExpanded)) {
            if (DoCollapsing(Node)) {
                if (!toggled.Node) {
                    restore();
                    return;
                }
                changed = true;
                const int own = IsEffectivelyFiltered(Node) ? 0 : Node->NodeHeight;
                heightDelta = int64_t(own) - int64_t(Node->TotalHeight);
                if (FUpdateCount == 0 && animationOptions.contains(toAnimatedToggle) && !FStates.contains(tsCollapsing) &&
                    FHandleAllocated) {
                    CancelHint();
                    const platform::Rect row = GetDisplayRect(Node, NoColumn, false);
                    const int T = row.top;
                    const int B = row.bottom;
                    const int HD = int(heightDelta);
                    A a;
                    a.R1 = platform::Rect{0, T, ClientWidth(), B};
                    int D1 = 0;
                    bool run = true;
                    if (!above) {
                        if (advanced && OY != 0 && CH < RY && CH > RY + OY + HD) {
                            a.Mode1 = A::ScrollDown;
                            a.R1 = platform::Rect{0, 0, ClientWidth(), std::min(B, CH)};
                            D1 = std::min(CH - RY - OY - HD, -OY);
                        } else {
                            a.Mode1 = A::ScrollUp;
                            a.R1 = platform::Rect{0, B, ClientWidth(), CH};
                            D1 = std::min(-HD, CH - B + 1);
                        }
                    } else if (T < CH) {
                        if (!advanced || -HD + OY <= 0) {
                            a.Mode1 = A::ScrollDown;
                            a.R1 = platform::Rect{0, 0, ClientWidth(), T};
                            D1 = std::min(-HD, T + 1);
                        } else {
                            a.Mode1 = A::ScrollUp;
                            a.R1 = platform::Rect{0, std::max(0, T + HD), ClientWidth(), CH};
                            D1 = OY - HD;
                        }
                    } else {
                        run = false;
                    }
                    if (run && a.R1.top < CH)
                        RunToggleAnimation(a, D1, 0);
                    // A state handler of the animation may delete the node or the tree.
                    if (!toggled.Node) {
                        restore();
                        return;
                    }
                }
                // The state handler may delete the node or the tree as the cache's build stops.
                if (!InterruptValidation() || !toggled.Node) {
                    restore();
                    return;
                }
                PropagateTotalHeight(Node, own, false);
                if (FullyVisible(Node))
                    FVisibleCount -= CountVisibleChildren(Node);
                Node->States -= vsExpanded;
                DoCollapsed(Node);
                if (!toggled.Node) {
                    restore();
                    return;
                }
                EndEditOfHiddenNode();
                if (autoOptions.contains(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
                    DeleteChildren(Node, false);
                    Node->States += vsHasChildren;
                }
            }
        } else if (DoExpanding(Node)) {
            if (toggled.Node && !Node->States.contains(vsInitialized))
                InitNode(Node);
            if (toggled.Node && Node->States.contains(vsHasChildren) && Node->ChildCount == 0)
                InitChildren(Node);
            if (!toggled.Node) {
                restore();
                return;
            }
            changed = true;
            // A node that may have toggled itself in its own initialisation stays as it is.
            if (Node->ChildCount > 0 && !Node->States.contains(vsExpanded)) {
                // The measuring handler may delete the child it measures, others or the node
                // itself: a freed node ends the toggle; the walk goes on from the next child
                // left (a child measured already is not asked again) and the height added is
                // that of the children left.
                for (PLazyNode c = Node->FirstChild; c;) {
                    if (!c->States.contains(vsVisible) || c->States.contains(vsHeightMeasured)) {
                        c = c->NextSibling;
                        continue;
                    }
                    const TNodeWatch measured(this, c);
                    const TNodeWatch next(this, c->NextSibling);
                    MeasureItemHeight(nullptr, c);
                    if (!toggled.Node) {
                        restore();
                        return;
                    }
                    c = measured.Node ? c->NextSibling : next.Node ? next.Node : Node->FirstChild;
                }
                for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling)
                    if (c->States.contains(vsVisible))
                        heightDelta += c->TotalHeight;
                platform::Rect row;
                const int HD = int(heightDelta);
                const int NH = Node->NodeHeight;
                if (FUpdateCount == 0 || above) {
                    row = FHandleAllocated ? GetDisplayRect(Node, NoColumn, false) : platform::Rect{};
                    fit = NH + HD <= CH;
                    if (!above) {
                        fitRange = fit;
                    } else {
                        fitRange = fit && RY >= CH;
                        fitAbove = row.top - HD >= 0;
                        rowInside = row.bottom <= CH;
                    }
                }
                const int T = row.top;
                const int B = row.bottom;
                if (FUpdateCount == 0 && FHandleAllocated && T < CH && !FStates.contains(tsExpanding) &&
                    !FStates.contains(tsPainting) && animationOptions.contains(toAnimatedToggle)) {
                    CancelHint();
                    const bool fitBelow = B + HD <= CH;
                    const int W = ClientWidth();
                    A a;
                    int D1 = 0;
                    int D2 = 0;
                    if (!above) {
                        if (!(fitRange && fitBelow) && autoScroll && advanced && T > 0) {
                            a.R1 = platform::Rect{0, 0, W, B + 1};
                            a.Mode1 = A::ScrollUp;
                            a.R2 = platform::Rect{0, B + 1, W, CH};
                            a.Mode2 = A::ScrollDown;
                            D1 = std::min(HD - (CH - B - 1), T + 1);
                            D2 = CH - B - 1;
                        } else {
                            a.Mode1 = A::ScrollDown;
                            a.R1 = platform::Rect{0, B, W, CH};
                            D1 = std::min(CH - B, HD);
                        }
                    } else if (advanced && (!fitRange || (autoScroll && !(rowInside && fitAbove)))) {
                        a.Mode1 = A::ScrollDown;
                        a.R1 = platform::Rect{0, T, W, CH};
                        a.Mode2 = A::ScrollUp;
                        a.R2 = platform::Rect{0, 0, W, T};
                        if (autoScroll) {
                            if (fit && rowInside && CH < RY + HD) {
                                D1 = T <= HD ? std::abs(T - HD) : CH - RY;
                            } else if (CH >= RY + HD) {
                                a.Mode2 = A::None;
                                D1 = HD;
                            } else {
                                D1 = CH - T - NH;
                            }
                            if (a.Mode2 != A::None) {
                                if (D1 > 0) {
                                    D2 = std::min(HD - D1, T);
                                } else {
                                    a.Mode1 = A::None;
                                    D2 = std::min(CH, HD);
                                }
                            }
                        } else {
                            const int E = std::max(0, RY + HD - CH);
                            D1 = HD - OY - E;
                            if (RY + HD - CH <= 0)
                                a.Mode2 = A::None;
                            else
                                D2 = std::min(RY + HD - CH, T);
                        }
                    } else {
                        a.Mode1 = A::ScrollUp;
                        a.R1 = platform::Rect{0, 0, W, T};
                        D1 = std::min(T, HD);
                    }
                    if (a.R1.top <= CH)
                        RunToggleAnimation(a, D1, D2);
                    // A state handler of the animation may delete the node or the tree.
                    if (!toggled.Node) {
                        restore();
                        return;
                    }
                }
                // Children left unsorted while the node was collapsed are put in order now.
                AutoSort(Node, false);
                if (!toggled.Node || !InterruptValidation() || !toggled.Node) {
                    restore();
                    return;
                }
                Node->States += vsExpanded;
                PropagateTotalHeight(Node, heightDelta, true);
                if (FullyVisible(Node))
                    FVisibleCount += CountVisibleChildren(Node);
                expandedNow = true;
                DoExpanded(Node);
                if (!toggled.Node) {
                    restore();
                    return;
                }
            }
        }

        if (changed) {
            if (!InvalidateCache() || !toggled.Node) {
                restore();
                return;
            }
            if (FUpdateCount > 0) {
                // The width of the rows on screen is measured when the bracket closes
                // (EndUpdate updates the scroll bars); a bulk expansion would otherwise
                // measure it once per node.
                UpdateVerticalRange();
            } else if (!FHandleAllocated) {
                if (!ValidateCache())
                    return;
                UpdateVerticalRange();
            } else {
                if (!ValidateCache() || !toggled.Node) {
                    restore();
                    return;
                }
                if (Node->ChildCount == 0) {
                    InvalidateNode(Node);
                } else {
                    UpdateRanges();
                    UpdateScrollBars(true);
                    if (FStates.contains(tsExpanding) || FStates.contains(tsPainting)) {
                        InvalidateToBottom(Node);
                    } else if (expandedNow && above) {
                        if ((fitRange && fitAbove && rowInside) || !autoScroll) {
                            SetOffsetY(FOffsetY - int(heightDelta));
                        } else if (fit && rowInside) {
                            if (PLazyNode first = GetFirstVisible(Node, true, false))
                                SetOffsetY(FOffsetY - GetDisplayRect(first, NoColumn, false).top);
                        } else {
                            SetBottomNode(Node);
                        }
                        Invalidate();
                    } else if (expandedNow && autoScroll) {
                        if (fitRange) {
                            if (ScrollIntoView(GetLastVisible(Node, true, false), false, false))
                                Invalidate();
                            else
                                InvalidateToBottom(Node);
                        } else {
                            SetTopNode(Node);
                            Invalidate();
                        }
                    } else {
                        if (above)
                            SetOffsetY(FOffsetY - int(heightDelta));
                        Invalidate();
                    }
                }
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TBaseLazyTree::DoExpanded(PLazyNode Node)
{
    // The handler may delete the tree itself: nothing of it is touched then.
    const QPointer<TBaseLazyTree> alive(this);
    if (OnExpanded)
        OnExpanded(this, Node);
    if (alive)
        NotifyAccessibility(QAccessible::StateChanged);
}

void TBaseLazyTree::DoCollapsed(PLazyNode Node)
{
    // The handlers may delete the tree itself: nothing of it is touched then.
    const QPointer<TBaseLazyTree> alive(this);
    if (OnCollapsed)
        OnCollapsed(this, Node);
    if (!alive)
        return;
    NotifyAccessibility(QAccessible::StateChanged);
    if (!FOptions->SelectionOptions().contains(toAlwaysSelectNode))
        return;
    PLazyNode first = GetFirstSelected();
    if (first && !FullyVisible(first)) {
        PLazyNode parent = GetVisibleParent(first, false);
        SetSelected(first, false);
        if (alive && parent && parent != FRoot)
            SetSelected(parent, true);
        if (alive && FSelectionCount == 0)
            EnsureNodeSelected();
    }
}

void TBaseLazyTree::FullExpand(PLazyNode Node)
{
    if (FRoot->TotalCount < 2)
        return;
    // The state and expansion handlers may delete nodes: the walk goes on from the last node it
    // passed that is still there, and stops after the subtree it was given as they left it. A
    // watch the tree let go of tells that they deleted the tree: the expansion ends there.
    const bool subtree = Node != nullptr;
    const TNodeWatch given(this, Node);
    if (!DoStateChange({tsExpanding}))
        return;
    try {
        StartOperation(okExpand);
    } catch (...) {
        if (given.Tree)
            DoStateChange({}, {tsExpanding});
        throw;
    }
    BeginUpdate();
    if (!given.Tree)
        return;
    try {
        auto after = [this](PLazyNode start) {
            PLazyNode next = nullptr;
            for (PLazyNode n = start; n && n != FRoot && !next; n = n->Parent)
                next = n->NextSibling;
            return next;
        };
        // They may also move nodes, or add them, where the walk has passed already: each walk
        // is followed by another over the subtree as they left it, until one finds no node
        // that was not asked yet. Each node is asked once, a leaf that stays closed included.
        std::unordered_set<PLazyNode> asked;
        TFreedNodes freed(this);
        size_t told = 0;
        bool askedMore = true;
        while (askedMore && !OperationCanceled()) {
            askedMore = false;
            if (subtree && !given.Node)
                break;
            Node = subtree ? given.Node : FRoot->FirstChild;
            TNodeWatch stop(this, subtree ? after(Node) : nullptr);
            TNodeWatch current(this, Node);
            // The start's initialisation handler may delete it: a subtree is gone then, and the
            // whole tree is walked from the node that is first after it.
            while (Node && !Node->States.contains(vsInitialized) && !InitNode(Node)) {
                if (!freed.Tree)
                    return;
                Node = subtree ? nullptr : FRoot->FirstChild;
            }
            current.Node = Node;
            TNodeWatch passed(this, nullptr);
            while (Node && Node != stop.Node && !OperationCanceled()) {
                current.Node = Node;
                const bool hadStop = stop.Node != nullptr;
                for (; told < freed.Nodes.size(); ++told)
                    asked.erase(freed.Nodes[told]);
                if (!Node->States.contains(vsExpanded) && !asked.count(Node)) {
                    // A handler may have moved the node in hand, or the subtree's head, away: the
                    // walk has left the subtree then, and the next walk from its head finds
                    // what is left in it, even when this one asked nothing (an initialisation
                    // handler moved the node the walk came to).
                    if (subtree && Node != given.Node && !HasAsParent(Node, given.Node)) {
                        askedMore = true;
                        break;
                    }
                    asked.insert(Node);
                    askedMore = true;
                    ToggleNode(Node);
                    // A log the tree let go of: a handler deleted the tree itself.
                    if (!freed.Tree)
                        return;
                }
                if (hadStop && !stop.Node) {
                    // The end of the subtree went: it is found again from the subtree's head.
                    if (!given.Node)
                        break;
                    stop.Node = after(given.Node);
                }
                if (current.Node) {
                    passed.Node = current.Node;
                    Node = GetNext(current.Node);
                } else if (passed.Node) {
                    Node = GetNext(passed.Node);
                } else {
                    // Every node the walk passed went: it starts again at the head of what is
                    // left, whose expanded nodes it passes by.
                    Node = subtree ? given.Node : FRoot->FirstChild;
                }
                // The step to the next node initialises it: its handler may delete the tree.
                if (!freed.Tree)
                    return;
            }
        }
    } catch (...) {
        if (given.Tree) {
            EndOperation(okExpand);
            EndUpdate();
        }
        if (given.Tree)
            DoStateChange({}, {tsExpanding});
        throw;
    }
    EndOperation(okExpand);
    EndUpdate();
    if (given.Tree)
        DoStateChange({}, {tsExpanding});
}

namespace {

// Lists the expanded nodes below `node` from the last to the first in document order (each
// node after everything that follows it), or, with children above their parents, each node
// before its children: the order they collapse in. A leaf is looked at too: one whose children
// were deleted with its button kept, or read so from a stream, is still expanded.
template <typename Take>
void collapseBelow(PLazyNode node, bool childrenAbove, const Take& take)
{
    for (PLazyNode c = node->LastChild; c; c = c->PrevSibling) {
        const bool collapsible = c->States.contains(vsExpanded) && c->States.contains(vsHasChildren);
        if (childrenAbove) {
            if (collapsible)
                take(c);
            if (c->FirstChild)
                collapseBelow(c, true, take);
        } else {
            if (c->FirstChild)
                collapseBelow(c, false, take);
            if (collapsible)
                take(c);
        }
    }
}

} // namespace

void TBaseLazyTree::FullCollapse(PLazyNode Node)
{
    if (FRoot->TotalCount < 2)
        return;
    if (Node == FRoot)
        Node = nullptr;
    // The state handlers may delete the node given, or the tree: see below.
    const TNodeWatch given(this, Node);
    if (!DoStateChange({tsCollapsing}))
        return;
    BeginUpdate();
    if (!given.Tree)
        return;
    try {
        // Bottom up, so that every collapse happens under an open parent. The nodes are listed
        // first: the collapse handlers may delete nodes (their own, a parent, a sibling still to
        // come, the whole tree), and those freed meanwhile are passed by, never read. They may
        // also add expanded nodes, or expand nodes not asked yet: the nodes are listed again
        // until no expanded node is left that was not asked. Each node is asked once, so one
        // whose collapse a handler refuses stays open.
        auto collapsible = [](PLazyNode n) {
            return n->States.contains(vsExpanded) && n->States.contains(vsHasChildren);
        };
        std::unordered_set<PLazyNode> asked;
        TFreedNodes freed(this);
        size_t told = 0;
        for (;;) {
            if (Node && !given.Node)
                break;
            std::vector<PLazyNode> order;
            auto take = [&order, &asked](PLazyNode n) {
                if (!asked.count(n))
                    order.push_back(n);
            };
            collapseBelow(Node ? Node : FRoot, ChildrenAboveOrder(true), take);
            if (Node && collapsible(Node))
                take(Node);
            if (order.empty())
                break;
            std::unordered_set<PLazyNode> gone;
            for (PLazyNode n : order) {
                for (; told < freed.Nodes.size(); ++told) {
                    gone.insert(freed.Nodes[told]);
                    asked.erase(freed.Nodes[told]);
                }
                // A node a handler moved out of the subtree is left as it is.
                if (!gone.count(n) && collapsible(n) && (!Node || n == Node || HasAsParent(n, Node))) {
                    asked.insert(n);
                    ToggleNode(n);
                    // A log the tree let go of: a handler deleted the tree itself.
                    if (!freed.Tree)
                        return;
                }
            }
            for (; told < freed.Nodes.size(); ++told)
                asked.erase(freed.Nodes[told]);
        }
    } catch (...) {
        if (given.Tree)
            EndUpdate();
        if (given.Tree)
            DoStateChange({}, {tsCollapsing});
        throw;
    }
    EndUpdate();
    if (given.Tree)
        DoStateChange({}, {tsCollapsing});
}

void TBaseLazyTree::SetFullyVisible(PLazyNode Node, bool Value)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter");
    SetVisible(Node, Value);
    if (!Value)
        return;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent) {
        if (!p->States.contains(vsExpanded))
            ToggleNode(p);
        if (!p->States.contains(vsVisible))
            SetVisible(p, true);
    }
}

void TBaseLazyTree::SetVisiblePath(PLazyNode Node, bool Value)
{
    LtAssert(Node && Node != FRoot, "Invalid parameters.");
    if (!Value)
        return;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded))
            ToggleNode(p);
}

PLazyNode TBaseLazyTree::TopNode() { return GetNodeAt(0, 0); }

void TBaseLazyTree::SetTopNode(PLazyNode Node)
{
    if (!Node || Node == FRoot)
        return;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded))
            ToggleNode(p);
    const platform::Rect r = GetDisplayRect(Node, NoColumn, false, true);
    SetOffsetY(FOffsetY - r.top);
}

PLazyNode TBaseLazyTree::BottomNode() { return GetNodeAt(0, ClientHeight() - 1); }

void TBaseLazyTree::SetBottomNode(PLazyNode Node)
{
    if (!Node || Node == FRoot)
        return;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded))
            ToggleNode(p);
    const platform::Rect r = GetDisplayRect(Node, NoColumn, false, true);
    SetOffsetY(FOffsetY - r.bottom + ClientHeight());
}

} // namespace controls
