// Keyboard input: navigation keys that move the focus and extend or replace the selection, the
// numeric-pad expand and collapse keys, the two-phase Space check protocol, and incremental
// search by typing.
//
// Key codes are Qt's (Qt::Key_Down ...): OnKeyAction receives and may change them. The four
// arithmetic characters act the same from the main keyboard and the numeric pad.
#include "controls/tree/LazyTree.h"
#include "platform/ui/Help.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <unordered_set>

namespace controls {

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TBaseLazyTree::DoKeyAction(int& CharCode, TShiftState& Shift)
{
    bool doDefault = true;
    if (OnKeyAction)
        OnKeyAction(this, CharCode, Shift, doDefault);
    return doDefault;
}

int TBaseLazyTree::DoIncrementalSearch(PLazyNode Node, const QString& Text)
{
    int result = 0;
    if (OnIncrementalSearch)
        OnIncrementalSearch(this, Node, Text, result);
    return result;
}

bool TBaseLazyTree::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && FWantTabs) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TBaseLazyTree::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    // A key leaves a shown hint alone: it goes when the pointer leaves it, or when what the key
    // does moves or removes its node (scrolling, toggling, editing and deleting hide it).
    int key = e->key();
    TShiftState shift = ShiftStateOf(e->modifiers());
    if (key == Qt::Key_Escape && !FHeader->States().empty()) {
        TLTHeaderMessage escape;
        escape.Msg = THeaderMessage::KeyDownEscape;
        if (FHeader->HandleMessage(escape))
            return;
    }
    QString text = e->text();
    // The key's handlers may delete the tree itself (a window that closes on a key).
    const QPointer<TBaseLazyTree> alive(this);
    WMKeyDown(key, shift, text);
    if (!alive)
        return;
    if (FStates.contains(tsIncrementalSearchPending)) {
        if (!text.isEmpty())
            HandleIncrementalSearch(text.at(0).unicode());
        if (!alive)
            return;
        DoStateChange({}, {tsIncrementalSearchPending});
    }
}

void TBaseLazyTree::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat())
        return;
    WMKeyUp(e->key());
}

void TBaseLazyTree::WMKeyUp(int Key)
{
    if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
        EnsureNodeFocused();
    if (Key == Qt::Key_Space && FStates.contains(tsKeyCheckPending)) {
        if (!DoStateChange({}, {tsKeyCheckPending}))
            return;
        PLazyNode node = FCheckNode;
        FCheckNode = nullptr;
        if (node) {
            // The check handlers may delete the node: what is gone is not painted again.
            const TNodeWatch released(this, node);
            if (node == FFocusedNode)
                DoCheckClick(node, FPendingCheckState);
            else
                // The focus moved while Space was held: the box goes back to how it was.
                node->CheckState = UnpressedState(node->CheckState);
            if (released.Node)
                InvalidateNode(node);
        }
    }
}

void TBaseLazyTree::WMKeyDown(int CharCode, TShiftState Shift, const QString& Text)
{
    if (!DoKeyAction(CharCode, Shift))
        return;
    if (FStates.contains(tsKeyCheckPending) && CharCode != Qt::Key_Space) {
        if (!DoStateChange({}, {tsKeyCheckPending}))
            return;
        if (PLazyNode node = FCheckNode) {
            node->CheckState = UnpressedState(node->CheckState);
            InvalidateNode(node);
        }
        FCheckNode = nullptr;
    }
    if (isNavigationKey(CharCode) && FRoot->ChildCount > 0)
        NavigationKey(CharCode, Shift);
    else
        CommandKey(CharCode, Shift, Text);
}

void TBaseLazyTree::CommandKey(int CharCode, TShiftState Shift, const QString& Text)
{
    const auto misc = FOptions->MiscOptions();
    const bool searching = FStates.contains(tsIncrementalSearching);
    const QChar typed = Text.isEmpty() ? QChar() : Text.at(0);
    int key = CharCode;
    if (typed == QLatin1Char('*'))
        key = Qt::Key_Asterisk;
    else if (typed == QLatin1Char('+'))
        key = Qt::Key_Plus;
    else if (typed == QLatin1Char('-'))
        key = Qt::Key_Minus;
    else if (typed == QLatin1Char('/'))
        key = Qt::Key_Slash;
    auto ordinary = [&]() {
        const bool alt = Shift.contains(ssAlt);
        const bool ctrl = Shift.contains(ssCtrl);
        if (alt != ctrl)
            return;
        if (Text.isEmpty() || Text.at(0).unicode() < 32) {
            if (CharCode != Qt::Key_Backspace)
                return;
        }
        DoStateChange({tsIncrementalSearchPending});
    };
    switch (key) {
    case Qt::Key_Escape:
        if (FStates.contains(tsDrawSelPending) || FStates.contains(tsDrawSelecting)) {
            if (DoStateChange({}, {tsDrawSelPending, tsDrawSelecting}))
                Invalidate();
        } else if (FStates.contains(tsEditing)) {
            CancelEditNode();
        }
        return;
    case Qt::Key_Space:
        if (misc.contains(toCheckSupport) && FFocusedNode && FFocusedNode->CheckType != ctNone) {
            if (!FStates.contains(tsKeyCheckPending) && !FStates.contains(tsMouseCheckPending) &&
                !FFocusedNode->States.contains(vsDisabled)) {
                PLazyNode node = FFocusedNode;
                TCheckState newState = DetermineNextCheckState(node->CheckType, node->CheckState);
                // The handler may delete the node or move the focus: the press belongs to the
                // node asked about, and to none when that is gone.
                const TNodeWatch asked(this, node);
                if (DoChecking(node, newState) && asked.Node) {
                    if (!DoStateChange({tsKeyCheckPending}))
                        return;
                    // The state handler deleted the node: there is nothing to check.
                    if (!asked.Node) {
                        DoStateChange({}, {tsKeyCheckPending});
                        return;
                    }
                    FCheckNode = node;
                    FPendingCheckState = newState;
                    node->CheckState = PressedState(node->CheckState);
                    InvalidateNode(node);
                }
            }
            return;
        }
        ordinary();
        return;
    case Qt::Key_A:
        if (Shift.contains(ssCtrl)) {
            SelectAll(true);
            return;
        }
        ordinary();
        return;
    case Qt::Key_Menu:
        if (FFocusedNode) {
            const platform::Rect r = GetDisplayRect(FFocusedNode, FFocusedColumn, true);
            // The content as far as its cell shows it: the focused column, or the whole row.
            const int shown = FHeader->UseColumns() && FHeader->IsValidColumn(FFocusedColumn)
                                  ? FHeader->Columns().Items(FFocusedColumn)->Width()
                                  : ClientWidth();
            const int w = std::min(DoGetNodeWidth(FFocusedNode, FFocusedColumn), shown);
            DoPopupMenu(FFocusedNode, FFocusedColumn, QPoint(r.left + w / 2, (r.top + r.bottom) / 2));
        } else {
            DoPopupMenu(nullptr, FFocusedColumn, QPoint(-1, -1));
        }
        return;
    case Qt::Key_Asterisk:
        if (searching)
            break;
        if (FFocusedNode)
            FullExpand(FFocusedNode);
        return;
    case Qt::Key_Plus:
        if (searching)
            break;
        if (Shift.contains(ssCtrl)) {
            if (misc.contains(toReverseFullExpandHotKey) != Shift.contains(ssShift))
                FullExpand();
            else
                FHeader->AutoFitColumns(true, smaUseColumnOption, -1, -1);
        } else if (FFocusedNode && !FFocusedNode->States.contains(vsExpanded)) {
            ToggleNode(FFocusedNode);
        }
        return;
    case Qt::Key_Minus:
        if (searching)
            break;
        if (Shift.contains(ssCtrl)) {
            if (misc.contains(toReverseFullExpandHotKey) != Shift.contains(ssShift))
                FullCollapse();
            else
                FHeader->RestoreColumns();
        } else if (FFocusedNode && FFocusedNode->States.contains(vsExpanded)) {
            ToggleNode(FFocusedNode);
        }
        return;
    case Qt::Key_Slash:
        if (searching)
            break;
        if (FFocusedNode)
            FullCollapse(FFocusedNode);
        return;
    case Qt::Key_F1:
        if (OnGetHelpContext) {
            int helpContext = 0;
            // The handler may delete or move nodes: the walk goes on from where the node asked
            // about sits afterwards, and ends when that node (or a container of it) was deleted.
            for (PLazyNode n = FFocusedNode; n && n != FRoot && helpContext == 0;) {
                const TNodeWatch asked(this, n);
                DoGetHelpContext(n, FFocusedColumn < 0 ? 0 : FFocusedColumn, helpContext);
                n = asked.Node ? asked.Node->Parent : nullptr;
            }
            // No node names a topic: the tree's own, then its containers' up to its window.
            for (const QWidget* w = this; w && helpContext == 0; w = w->isWindow() ? nullptr : w->parentWidget())
                helpContext = platform::helpContext(w);
            FLastHelpContext = helpContext;
            if (helpContext != 0)
                platform::showHelpContext(helpContext);
        }
        return;
    case Qt::Key_F2:
        if (Shift.empty() && FFocusedNode) {
            // The handler may delete the node or move the focus: the edit is for the node asked
            // about, still focused.
            PLazyNode node = FFocusedNode;
            const TNodeWatch asked(this, node);
            if (CanEdit(node, FFocusedColumn) && asked.Node && FFocusedNode == node) {
                FEditColumn = FFocusedColumn;
                DoEdit();
            }
        }
        return;
    default:
        break;
    }
    ordinary();
}

void TBaseLazyTree::NavigationKey(int CharCode, TShiftState Shift)
{
    const auto sel = FOptions->SelectionOptions();
    const auto misc = FOptions->MiscOptions();
    const bool multiSelectOption = sel.contains(toMultiSelect);
    const bool multiSelect = Shift.contains(ssShift) && multiSelectOption && !FStates.contains(tsEditing);
    bool rangeToggle = multiSelect && (CharCode == Qt::Key_PageUp || CharCode == Qt::Key_PageDown ||
                                       CharCode == Qt::Key_End || CharCode == Qt::Key_Home);
    const bool invalidateAfter = rangeToggle || FSelectionCount > 1;
    const bool clearFirst = Shift.empty() || (misc.contains(toGridExtensions) && !Shift.contains(ssShift)) ||
                            !multiSelectOption || CharCode == Qt::Key_Backspace || CharCode == Qt::Key_Tab ||
                            CharCode == Qt::Key_Backtab;
    // The handlers the key runs (focus, selection, the end of an edit) may delete this node: it
    // then reads as none, and a range has no start left. A watch the tree let go of tells that
    // they deleted the tree itself: the key ends there.
    const TNodeWatch lastFocused(this, FFocusedNode ? FFocusedNode
                                                    : (!Shift.empty() ? GetFirstVisible(nullptr, true) : nullptr));
    if (!FRangeAnchor) {
        FRangeAnchor = GetFirstSelected();
        if (!FRangeAnchor)
            FRangeAnchor = GetFirst();
    }
    const int dir = UseRightToLeftReading() ? -1 : 1;
    PLazyNode oldFocused = FFocusedNode;
    bool selectionCleared = false;
    const bool onlyCtrl = Shift == TShiftState(ssCtrl);

    switch (CharCode) {
    case Qt::Key_Backspace:
        if (FStates.contains(tsIncrementalSearching))
            DoStateChange({tsIncrementalSearchPending});
        else if (FFocusedNode && FFocusedNode->Parent != FRoot)
            SetFocusedNode(FFocusedNode->Parent);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (sel.contains(toExtendedFocus) && FHeader->UseColumns())
            TabToColumn(CharCode == Qt::Key_Backtab || Shift.contains(ssShift));
        break;
    case Qt::Key_PageUp:
        if (Shift == TShiftState{ssCtrl, ssShift}) {
            SetOffsetX(FOffsetX + ClientWidth());
        } else if (Shift == TShiftState{ssAlt, ssShift}) {
            PageFocusedColumn(false);
        } else if (Shift.contains(ssCtrl)) {
            SetOffsetY(FOffsetY + ClientHeight());
        } else if (!FFocusedNode) {
            SetFocusedNode(GetFirstVisible(nullptr, true));
        } else {
            // The initialisation and measuring handlers may delete nodes on the way: one gone
            // takes no room, and the page ends on the last node it passed that is still there.
            TNodeWatch n(this, FFocusedNode);
            TNodeWatch below(this, nullptr);
            int sum = 0;
            for (;;) {
                if (!n.Node) {
                    n.Node = below.Node;
                    below.Node = nullptr;
                    if (!n.Node)
                        break;
                }
                PLazyNode p = GetPreviousVisible(n.Node, true);
                const TNodeWatch above(this, p);
                const int height = int(NodeHeight(n.Node));
                if (p && !above.Node)
                    continue;
                if (!p) {
                    if (!n.Node)
                        n.Node = below.Node;
                    break;
                }
                // A node gone takes no room: the page moves on above it.
                if (n.Node && sum + height >= ClientHeight())
                    break;
                if (n.Node)
                    below.Node = n.Node;
                n.Node = p;
                sum += int(NodeHeight(p));
            }
            if (n.Node)
                SetFocusedNode(n.Node);
        }
        break;
    case Qt::Key_PageDown:
        if (Shift == TShiftState{ssCtrl, ssShift}) {
            SetOffsetX(FOffsetX - ClientWidth());
        } else if (Shift == TShiftState{ssAlt, ssShift}) {
            PageFocusedColumn(true);
        } else if (Shift.contains(ssCtrl)) {
            SetOffsetY(FOffsetY - ClientHeight());
        } else if (!FFocusedNode) {
            SetFocusedNode(GetLastVisible(nullptr, true));
        } else {
            // The initialisation and measuring handlers may delete nodes on the way: one gone
            // takes no room, and the page ends on the last node it passed that is still there.
            TNodeWatch n(this, FFocusedNode);
            TNodeWatch c(this, nullptr);
            TNodeWatch passed(this, nullptr);
            int sum = 0;
            for (;;) {
                if (c.Node)
                    passed.Node = c.Node;
                c.Node = n.Node;
                PLazyNode next = GetNextVisible(c.Node, true);
                n.Node = next;
                sum += int(NodeHeight(c.Node));
                if (next && !n.Node && c.Node)
                    n.Node = GetNextVisible(c.Node, true);
                if (!n.Node || sum >= ClientHeight())
                    break;
            }
            if (!c.Node)
                c.Node = passed.Node;
            if (c.Node)
                SetFocusedNode(c.Node);
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool toStart = (CharCode == Qt::Key_Home) == (dir == 1);
        PLazyNode target = toStart ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
        TColumnIndex column = NoColumn;
        if (FHeader->UseColumns()) {
            // The outermost visible column the focused node may take, stepping inwards.
            const TLazyTreeColumns& columns = FHeader->Columns();
            column = toStart ? columns.GetFirstVisibleColumn() : columns.GetLastVisibleColumn();
            // The handler may delete nodes: the key goes to the first (last) node there is after it.
            const TNodeWatch going(this, target);
            while (column >= 0 && !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, column) &&
                   lastFocused.Tree)
                column = toStart ? columns.GetNextVisibleColumn(column) : columns.GetPreviousVisibleColumn(column);
            if (!lastFocused.Tree)
                return;
            if (column < 0)
                break;
            if (!going.Node)
                target = toStart ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
        }
        if (onlyCtrl && !misc.contains(toGridExtensions)) {
            ScrollIntoView(target, sel.contains(toCenterScrollIntoView),
                           !FOptions->AutoOptions().contains(toDisableAutoscrollOnFocus));
            if (CharCode == Qt::Key_Home)
                SetOffsetX(dir == 1 ? 0 : -int(FRangeX));
            else
                SetOffsetX(dir == 1 ? -int(FRangeX) : 0);
        } else {
            if (!(misc.contains(toGridExtensions) && !Shift.contains(ssCtrl)))
                SetFocusedNode(target);
            if (!lastFocused.Tree)
                return;
            if (column >= 0 && misc.contains(toGridExtensions) && !sel.contains(toFullRowSelect))
                SetFocusedColumn(column);
        }
        break;
    }
    case Qt::Key_Left:
        if (Shift.contains(ssCtrl)) {
            SetOffsetX(FOffsetX + dir * FHeader->GetScrollWidth());
        } else if (sel.contains(toExtendedFocus) && misc.contains(toGridExtensions)) {
            const TColumnIndex column = FHeader->GetPreviousVisibleColumn(FFocusedColumn, true);
            if (column >= 0)
                SetFocusedColumn(column);
        } else if (FFocusedNode) {
            if (FFocusedNode->States.contains(vsExpanded) && FFocusedNode->States.contains(vsHasChildren) &&
                Shift.empty()) {
                ToggleNode(FFocusedNode);
            } else if (FFocusedNode->Parent != FRoot) {
                PLazyNode parent = FFocusedNode->Parent;
                // The selection handler may delete the parent (and with it the focused node).
                const TNodeWatch going(this, parent);
                if (multiSelect) {
                    if (FFocusedNode->Index != 0)
                        rangeToggle = true;
                    else if (FRangeAnchor && CompareNodeOrder(parent, FRangeAnchor, true) > 0)
                        RemoveFromSelection(FFocusedNode);
                }
                if (going.Node)
                    SetFocusedNode(parent);
            }
        } else {
            SetFocusedNode(GetFirstVisible(nullptr, true));
        }
        break;
    case Qt::Key_Right:
        if (Shift.contains(ssCtrl)) {
            SetOffsetX(FOffsetX - dir * FHeader->GetScrollWidth());
        } else if (sel.contains(toExtendedFocus) && misc.contains(toGridExtensions)) {
            const TColumnIndex column = FHeader->GetNextVisibleColumn(FFocusedColumn, true);
            if (column >= 0)
                SetFocusedColumn(column);
        } else if (FFocusedNode) {
            if (!FFocusedNode->States.contains(vsExpanded) && FFocusedNode->States.contains(vsHasChildren) &&
                Shift.empty()) {
                ToggleNode(FFocusedNode);
            } else if (PLazyNode child = GetFirstVisibleChild(FFocusedNode)) {
                // The selection handler may delete the child: the focus stays then.
                const TNodeWatch going(this, child);
                if (multiSelect && FRangeAnchor && CompareNodeOrder(child, FRangeAnchor, true) < 0)
                    RemoveFromSelection(FFocusedNode);
                if (going.Node)
                    SetFocusedNode(child);
            }
        } else {
            SetFocusedNode(GetFirstVisible(nullptr, true));
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = CharCode == Qt::Key_Down;
        if (Shift.contains(ssCtrl)) {
            SetOffsetY(FOffsetY + (down ? -1 : 1) * int(FDefaultNodeHeight));
            break;
        }
        auto target = [&] {
            return FFocusedNode ? (down ? GetNextVisible(FFocusedNode, true) : GetPreviousVisible(FFocusedNode, true))
                                : (down ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true));
        };
        PLazyNode n = target();
        if (n && FStates.contains(tsEditing)) {
            // An open edit ends first; while it cannot, the key changes nothing, the selection
            // included. The handlers of the ended edit may delete the node the key goes to: it
            // then goes where it leads in the tree as they left it.
            const TNodeWatch going(this, n);
            if (!DoEndEdit() || !lastFocused.Tree)
                return;
            if (!going.Node)
                n = target();
        }
        if (n) {
            // The selection handler may delete the node the key goes to: it then goes where the
            // key leads in the tree as the handler left it.
            const TNodeWatch going(this, n);
            if (FFocusedNode) {
                PLazyNode last = lastFocused.Node;
                const bool pastAnchor = last && FRangeAnchor &&
                                        (down ? CompareNodeOrder(last, FRangeAnchor, true) < 0
                                              : CompareNodeOrder(last, FRangeAnchor, true) > 0);
                if ((!multiSelect || pastAnchor) && FFocusedNode->States.contains(vsSelected))
                    RemoveFromSelection(FFocusedNode);
            }
            if (!lastFocused.Tree)
                return;
            if (!going.Node)
                n = target();
            if (FFocusedColumn == NoColumn)
                FFocusedColumn = FHeader->MainColumn();
            if (n)
                SetFocusedNode(n);
        } else if (FFocusedNode) {
            InvalidateNode(FFocusedNode);
        }
        break;
    }
    default:
        break;
    }
    if (!lastFocused.Tree)
        return;

    if (clearFirst && (FFocusedNode != oldFocused || FSelectionCount != 1)) {
        ClearSelection();
        if (!lastFocused.Tree)
            return;
        selectionCleared = true;
    }
    if (Shift.empty() && FFocusedNode) {
        FRangeAnchor = FFocusedNode;
        FLastSelectionLevel = int(GetNodeLevel(FFocusedNode));
    }
    if (FFocusedNode) {
        if (rangeToggle && lastFocused.Node)
            ToggleSelection(lastFocused.Node, FFocusedNode);
        if (!lastFocused.Tree)
            return;
        // The selection handlers may have deleted the focused node: nothing is focused then.
        if (FFocusedNode && (FFocusedNode != oldFocused || selectionCleared) &&
            !FFocusedNode->States.contains(vsSelected))
            AddToSelection(FFocusedNode);
        if (!lastFocused.Tree)
            return;
    }
    if (invalidateAfter)
        Invalidate();
}

void TBaseLazyTree::TabToColumn(bool Backwards)
{
    if (!FFocusedNode)
        return;
    const TLazyTreeColumns& columns = FHeader->Columns();
    auto step = [&](TColumnIndex c) {
        return Backwards ? columns.GetPreviousVisibleColumn(c) : columns.GetNextVisibleColumn(c);
    };
    PLazyNode node = FFocusedNode;
    // Without a focused column the walk starts before the first (after the last) column.
    TColumnIndex column = FFocusedColumn;
    if (!columns.IsValidColumn(column)) {
        column = Backwards ? columns.GetLastVisibleColumn() : columns.GetFirstVisibleColumn();
    } else {
        column = step(column);
    }
    for (;;) {
        if (column < 0) {
            // Past the last (first) column: the next (previous) node from its first (last)
            // focusable column.
            node = Backwards ? GetPreviousVisible(node, true) : GetNextVisible(node, true);
            if (!node)
                return;
            column = Backwards ? columns.GetLastVisibleColumn(true) : columns.GetFirstVisibleColumn(true);
            if (column < 0)
                return;
        }
        // The handler may delete the node it is asked about: the walk has nowhere left to go on
        // from, and the focus stays.
        const TNodeWatch asked(this, node);
        const bool allowed = DoFocusChanging(FFocusedNode, node, FFocusedColumn, column);
        if (!asked.Node)
            return;
        if (allowed) {
            SetFocusedNodeAndColumn(node, column);
            return;
        }
        column = step(column);
    }
}

void TBaseLazyTree::PageFocusedColumn(bool Forward)
{
    const TLazyTreeColumns& columns = FHeader->Columns();
    TColumnIndex column = columns.IsValidColumn(FFocusedColumn) ? FFocusedColumn : columns.GetFirstVisibleColumn();
    if (column < 0)
        return;
    // As far as a client width holds, next to the fixed columns; never onto a fixed one.
    int64_t sum = columns.GetVisibleFixedWidth();
    for (;;) {
        const TColumnIndex next =
            Forward ? columns.GetNextVisibleColumn(column) : columns.GetPreviousVisibleColumn(column);
        if (next < 0 || columns.Items(next)->Options().contains(coFixed))
            break;
        const int width = columns.Items(column)->Width();
        if (sum + width >= ClientWidth())
            break;
        sum += width;
        column = next;
    }
    SetFocusedColumn(column);
}

void TBaseLazyTree::HandleIncrementalSearch(int CharCode)
{
    StopTimer(7);
    if (FIncrementalSearch == isNone)
        return;
    if (CharCode == 0) {
        SetWindowTimer(7, FSearchTimeout);
        return;
    }
    if (!DoStateChange({tsIncrementalSearching}))
        return;
    const bool backspace = CharCode == 8;
    if (backspace && FSearchBuffer.isEmpty()) {
        SetWindowTimer(7, FSearchTimeout);
        return;
    }
    const QString character = backspace ? QString() : QString(QChar(char16_t(CharCode)));
    PLazyNode run = nullptr;
    switch (FSearchStart) {
    case ssAlwaysStartOver:
        break;
    case ssFocusedNode:
        run = FFocusedNode;
        break;
    case ssLastHit:
        run = FLastSearchNode;
        break;
    }
    if (run && FIncrementalSearch == isInitializedOnly && !run->States.contains(vsInitialized))
        run = nullptr;
    // The nodes a search of this kind steps over.
    auto searchable = [this](PLazyNode n) {
        return FIncrementalSearch != isVisibleOnly || (FullyVisible(n) && !IsEffectivelyFiltered(n));
    };
    if (run && !searchable(run))
        run = nullptr;
    bool forward = FSearchDirection == sdForward;
    if (backspace)
        forward = !forward;
    bool singleLetter = !backspace && FSearchBuffer.size() == 1 && FSearchBuffer == character;
    if (singleLetter && run) {
        // The handler may delete nodes while it is asked (here and below): the search never
        // goes on from a freed node.
        const TNodeWatch asked(this, run);
        if (DoIncrementalSearch(run, FSearchBuffer + character) == 0)
            singleLetter = false;
        run = asked.Node;
    }
    // The node the search starts from: a walk that comes round to it has looked at every node.
    TNodeWatch stop(this, run);

    auto step = [&](PLazyNode n) -> PLazyNode {
        switch (FIncrementalSearch) {
        case isInitializedOnly:
            return forward ? GetNextNoInit(n) : GetPreviousNoInit(n);
        case isVisibleOnly:
            return forward ? GetNextVisible(n, true) : GetPreviousVisible(n, true);
        default:
            return forward ? GetNext(n) : GetPrevious(n);
        }
    };
    auto first = [&]() -> PLazyNode {
        switch (FIncrementalSearch) {
        case isInitializedOnly:
            return forward ? GetFirstNoInit() : GetLastNoInit();
        case isVisibleOnly:
            return forward ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
        default:
            return forward ? GetFirst() : GetLast();
        }
    };
    const bool findNext = FSearchBuffer.isEmpty() || !run || singleLetter || backspace;
    if (findNext) {
        run = run ? step(run) : nullptr;
        if (!run)
            run = first();
    }
    bool found = false;
    QString searchText;
    if (run) {
        if (singleLetter)
            searchText = FSearchBuffer;
        else if (backspace)
            searchText = FSearchBuffer.left(FSearchBuffer.size() - 1);
        else
            searchText = FSearchBuffer + character;
        if (backspace)
            FSearchBuffer = searchText;
        // Every node is compared once, from the start node round to it again. A handler that
        // keeps taking the start out of sight (and bringing others back) would have the walk
        // go round for ever, so a node compared already is passed over, and a walk that passes
        // over more nodes in a row than were compared goes round compared ones only: it ends.
        // A node a handler moved ahead of the walk is passed over so, and the nodes after it
        // are still compared. The nodes freed are forgotten, so that a new node in a freed
        // node's place is compared.
        TNodeWatch start(this, run);
        std::unordered_set<PLazyNode> compared;
        TFreedNodes freed(this);
        size_t told = 0;
        size_t passedOver = 0;
        for (;;) {
            for (; told < freed.Nodes.size(); ++told)
                compared.erase(freed.Nodes[told]);
            if (compared.count(run) != 0) {
                if (++passedOver > compared.size())
                    break;
                run = step(run);
                if (!run)
                    run = first();
                if (!run || run == start.Node || run == stop.Node)
                    break;
                continue;
            }
            passedOver = 0;
            compared.insert(run);
            const TNodeWatch asked(this, run);
            const int compared = DoIncrementalSearch(run, searchText);
            // The node asked about went: the search ends without a hit.
            if (!asked.Node) {
                run = nullptr;
                break;
            }
            if (compared == 0) {
                found = true;
                break;
            }
            // The start went, or the handler moved it where this walk never comes (out of
            // sight): the walk goes round to where it stands now, or, when that went out of
            // sight too, to the node it comes to next.
            bool restart = false;
            if (!start.Node || !searchable(start.Node)) {
                start.Node = run;
                restart = !searchable(run);
            }
            run = step(run);
            if (!run)
                run = first();
            if (run && restart) {
                start.Node = run;
                continue;
            }
            if (!run || run == start.Node || run == stop.Node)
                break;
        }
    }
    if (found) {
        // The selection and focus handlers may delete the node found: the focus then stays. A
        // watch the tree let go of tells that they deleted the tree itself: the key ends there.
        const TNodeWatch hit(this, run);
        ClearSelection();
        if (!hit.Tree)
            return;
        FSearchBuffer = searchText;
        if (hit.Node) {
            FLastSearchNode = run;
            SetFocusedNode(run);
        }
        if (hit.Node)
            AddToSelection(run);
        if (!hit.Tree)
            return;
    } else if (run && DoIncrementalSearch(run, searchText) != 0) {
        if (MessageBeep)
            MessageBeep();
    }
    SetWindowTimer(7, FSearchTimeout);
}

} // namespace controls
