// In-place editing: the tree's editing protocol and the string tree's editor.
#include "controls/tree/LazyTreeEdit.h"
#include "controls/tree/LazyStringTree.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QThread>

namespace controls {

using platform::Rect;

namespace {

platform::Alignment mirroredAlignment(platform::Alignment a)
{
    if (a == platform::Alignment::taLeftJustify)
        return platform::Alignment::taRightJustify;
    if (a == platform::Alignment::taRightJustify)
        return platform::Alignment::taLeftJustify;
    return a;
}

// The window boundary of the editor: an error raised while the text is applied is shown, and
// the editor stays as it is.
template <typename F>
void guarded(F&& f)
{
    try {
        f();
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
    }
}

} // namespace

// --- the tree's protocol ------------------------------------------------------------------------

bool TBaseLazyTree::CanEdit(PLazyNode Node, TColumnIndex Column)
{
    const auto misc = FOptions->MiscOptions();
    bool allowed = misc.contains(toEditable) && isEnabled() && !misc.contains(toReadOnly) &&
                   (Column < 0 || (FHeader->IsValidColumn(Column) &&
                                   FHeader->Columns()[Column]->Options().contains(coEditable)));
    return DoCanEdit(Node, Column, allowed);
}

bool TBaseLazyTree::DoCanEdit(PLazyNode Node, TColumnIndex Column, bool Allowed)
{
    if (OnEditing)
        OnEditing(this, Node, Column, Allowed);
    return Allowed;
}

ILTEditLinkPtr TBaseLazyTree::DoCreateEditor(PLazyNode Node, TColumnIndex Column)
{
    ILTEditLinkPtr link;
    if (OnCreateEditor)
        OnCreateEditor(this, Node, Column, link);
    return link;
}

bool TBaseLazyTree::EditNode(PLazyNode Node, TColumnIndex Column)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    LtAssert(Column >= NoColumn && Column < FHeader->Columns().Count(),
             "Column must be a valid column index (-1 if no header is shown).");
    if (FStates.contains(tsEditing) || FOptions->MiscOptions().contains(toReadOnly))
        return FStates.contains(tsEditing);
    SetFocusedNode(Node);
    if (FFocusedNode != Node)
        return false;
    // The handler may delete the node or move the focus: the edit is for the node asked about.
    const TNodeWatch asked(this, Node);
    if (!CanEdit(Node, Column) || !asked.Node || FFocusedNode != Node)
        return false;
    FEditColumn = Column;
    if (!Node->States.contains(vsInitialized))
        InitNode(Node);
    DoEdit();
    return FStates.contains(tsEditing);
}

bool TBaseLazyTree::EndEditNode()
{
    if (FStates.contains(tsEditing) || FStates.contains(tsEditPending))
        return DoEndEdit();
    return true;
}

bool TBaseLazyTree::CancelEditNode()
{
    if (!FHandleAllocated)
        return true;
    if (FStates.contains(tsEditing) || FStates.contains(tsEditPending))
        return DoCancelEdit();
    return true;
}

void TBaseLazyTree::DoEdit()
{
    // The hint's and the state handlers may delete the tree: no edit opens then.
    const TNodeWatch alive(this, nullptr);
    HideHint();
    if (!alive.Tree)
        return;
    StopTimer(4);
    StopTimer(2);
    if (!DoStateChange({}, {tsEditPending}))
        return;
    // A node inside a closed node is opened up below; one hidden or filtered out, itself or by
    // an ancestor, has no row for an editor to lie over.
    bool canBeShown = FFocusedNode && !IsEffectivelyFiltered(FFocusedNode);
    for (PLazyNode n = FFocusedNode; canBeShown && n != FRoot; n = n->Parent)
        canBeShown = n->States.contains(vsVisible);
    // Nor has a hidden column a cell: its editor would lie over the next column's.
    if (canBeShown && FEditColumn >= 0)
        canBeShown = FHeader->IsValidColumn(FEditColumn) &&
                     FHeader->Columns()[FEditColumn]->Options().contains(coVisible);
    if (canBeShown && !FFocusedNode->States.contains(vsDisabled) && !FOptions->MiscOptions().contains(toReadOnly) &&
        !FEditLink) {
        // The handler may delete the node or move the focus: its editor is for no other node.
        PLazyNode node = FFocusedNode;
        const TNodeWatch asked(this, node);
        FEditLink = DoCreateEditor(node, FEditColumn);
        // A watch the tree let go of tells that the handler deleted the tree itself.
        if (!asked.Tree)
            return;
        if (!asked.Node || FFocusedNode != node)
            FEditLink.reset();
    }
    if (FEditLink) {
        // A state handler that deletes the node to edit leaves the editor nothing to lie over.
        const TNodeWatch edited(this, FFocusedNode);
        if (!DoStateChange({tsEditing}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsDrawSelecting,
                                         tsMouseCheckPending, tsOLEDragging, tsOLEDragPending, tsScrolling,
                                         tsScrollPending}))
            return;
        if (!edited.Node) {
            if (DoStateChange({}, {tsEditing}))
                FEditLink.reset();
            return;
        }
        // Sideways the cell being edited comes into view: the program may edit another column
        // than the focused one, whose editor would open outside the client.
        const bool center = FOptions->SelectionOptions().contains(toCenterScrollIntoView);
        const bool sideways = !FOptions->AutoOptions().contains(toDisableAutoscrollOnEdit);
        ScrollIntoView(FFocusedNode, center, false);
        if (sideways)
            ScrollIntoView(FHeader->IsValidColumn(FEditColumn) ? FEditColumn : FFocusedColumn, center);
        // The link is kept for the whole call: a refusing editor must not vanish under it.
        ILTEditLinkPtr link = FEditLink;
        if (link->PrepareEdit(this, FFocusedNode, FEditColumn)) {
            UpdateEditBounds();
            InvalidateNode(FFocusedNode);
            if (!link->BeginEdit() && !DoStateChange({}, {tsEditing}))
                return;
        } else if (!DoStateChange({}, {tsEditing})) {
            return;
        }
        if (!FStates.contains(tsEditing))
            FEditLink.reset();
    }
}

bool TBaseLazyTree::DoEndEdit()
{
    StopTimer(2);
    bool result = false;
    // The text's and the end's handlers may delete the tree itself (a window that closes when
    // an edit ends): the edit has ended then, and nothing of the tree is touched afterwards.
    const QPointer<TBaseLazyTree> alive(this);
    if (FStates.contains(tsEditing) && FEditLink) {
        ILTEditLinkPtr link = FEditLink;
        try {
            result = link->EndEdit();
        } catch (...) {
            if (alive)
                DoStateChange({}, {tsEditPending});
            throw;
        }
        if (!alive)
            return result;
        if (result) {
            if (!DoStateChange({}, {tsEditing}))
                return result;
            FEditLink.reset();
            DoEdited(FFocusedNode, FEditColumn);
            if (!alive)
                return result;
        }
    }
    DoStateChange({}, {tsEditPending});
    return result;
}

bool TBaseLazyTree::DoCancelEdit()
{
    StopTimer(2);
    // The handlers may delete the tree itself (a window that closes when an edit is dropped):
    // the edit is dropped then, and nothing of the tree is touched afterwards.
    const QPointer<TBaseLazyTree> alive(this);
    if (!DoStateChange({}, {tsEditPending}))
        return true;
    bool result = false;
    if (FStates.contains(tsEditing) && FEditLink) {
        ILTEditLinkPtr link = FEditLink;
        result = link->CancelEdit();
    }
    if (result && alive) {
        if (!DoStateChange({}, {tsEditing}))
            return result;
        DoEditCancelled(FEditColumn);
        if (alive && !FDestroying)
            FEditLink.reset();
    }
    return result;
}

void TBaseLazyTree::EndEditOfHiddenNode()
{
    if (!FStates.contains(tsEditing) || !FFocusedNode)
        return;
    if (FullyVisible(FFocusedNode) && !IsEffectivelyFiltered(FFocusedNode))
        return;
    // The program closed, hid or filtered away the row being edited: the edit ends keeping its
    // text, as when the focus leaves the node, and the keys go back to the tree.
    QWidget* focus = QApplication::focusWidget();
    const bool editorHadFocus = focus && focus != this && isAncestorOf(focus);
    if (!DoEndEdit())
        DoCancelEdit();
    if (editorHadFocus && !FStates.contains(tsEditing) && isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TBaseLazyTree::UpdateEditBounds()
{
    if (!FStates.contains(tsEditing) || !FFocusedNode || !FEditLink ||
        (FEditColumn >= 0 && FEditColumn >= FHeader->Columns().Count()) || QThread::currentThread() != thread())
        return;
    const bool multiline = FFocusedNode->States.contains(vsMultiline);
    Rect r = GetDisplayRect(FFocusedNode, FEditColumn, true, !multiline);
    if (FOptions->MiscOptions().contains(toGridExtensions)) {
        platform::Alignment alignment;
        bool rtl;
        CellLayout(FEditColumn, alignment, rtl);
        if (rtl)
            alignment = mirroredAlignment(alignment);
        int left = 0;
        int right = 0;
        FHeader->GetColumnBounds(FEditColumn, left, right);
        if (alignment == platform::Alignment::taLeftJustify)
            r.right = right;
        else
            r.left = left;
    }
    if (FOptions->PaintOptions().contains(toShowHorzGridLines))
        --r.bottom;
    // The editor takes its row's height as it is now: one that kept a height its row had
    // before (a row set lower, a multi-line text measured anew) would lie over the rows below.
    // The string editor grows again to its font's line by itself where that is taller.
    FEditLink->SetBounds(r);
}

// --- the string tree's editor -------------------------------------------------------------------

ILTEditLinkPtr TCustomLazyStringTree::DoCreateEditor(PLazyNode Node, TColumnIndex Column)
{
    ILTEditLinkPtr link = TBaseLazyTree::DoCreateEditor(Node, Column);
    if (!link)
        link = std::make_shared<TStringEditLink>();
    return link;
}

TStringEditLink::TStringEditLink() { SetEdit(new TLTEdit(this)); }

TStringEditLink::~TStringEditLink()
{
    if (FEdit) {
        FEdit->CutLink();
        FEdit->Release();
    }
}

void TStringEditLink::SetEdit(TLTEdit* Value)
{
    if (FEdit == Value)
        return;
    if (FEdit) {
        FEdit->CutLink();
        FEdit->Release();
    }
    FEdit = Value;
    if (FEdit) {
        FEdit->setVisible(false);
        FEdit->setFrameShape(QFrame::Box);
    }
}

bool TStringEditLink::PrepareEdit(TBaseLazyTree* Tree, PLazyNode Node, TColumnIndex Column)
{
    auto* tree = qobject_cast<TCustomLazyStringTree*>(Tree);
    if (!tree)
        return false;
    if (!FEdit)
        SetEdit(new TLTEdit(this));
    FTree = tree;
    FNode = Node;
    FColumn = Column;
    QFont font;
    QString text;
    tree->GetTextInfo(Node, Column, font, FTextBounds, text);
    FEdit->setFont(font);
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Text, platform::toQColor(platform::clWindowText));
    FEdit->setPalette(palette);
    // The editor lives in the tree's window: a tree never shown gets it now, so that the edit
    // can be cancelled and ends while the tree still stands.
    tree->HandleNeeded();
    FEdit->setParent(tree->viewport());
    FEdit->SetMultiline(Node->States.contains(vsMultiline));
    FEdit->setFrameShape(tree->TreeStates().contains(tsUseThemes) ? QFrame::StyledPanel : QFrame::Box);
    FEdit->setPlainText(text);
    FEdit->document()->setModified(false);
    ReadTextDirection();
    return true;
}

void TStringEditLink::ReadTextDirection()
{
    if (!FTree || !FEdit)
        return;
    // A column that went meanwhile leaves the direction as it was.
    if (FColumn >= 0 && FColumn >= FTree->Header().Columns().Count())
        return;
    TBiDiMode bidi = FTree->BiDiMode();
    FAlignment = FTree->Alignment();
    if (FColumn >= 0) {
        TLazyTreeColumn* column = FTree->Header().Columns()[FColumn];
        bidi = column->BiDiMode();
        FAlignment = column->Alignment();
    }
    if (bidi != bdLeftToRight)
        FAlignment = mirroredAlignment(FAlignment);
    const Qt::LayoutDirection direction = bidi != bdLeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    if (FEdit->layoutDirection() != direction)
        FEdit->setLayoutDirection(direction);
}

bool TStringEditLink::BeginEdit()
{
    if (!FStopping && FEdit) {
        FEdit->SetRefLink(shared_from_this());
        FEdit->show();
        FEdit->selectAll();
        FEdit->setFocus(Qt::OtherFocusReason);
        FEdit->FitSizeToText();
    }
    return !FStopping;
}

bool TStringEditLink::EndEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    try {
        if (FEdit && FEdit->Modified() && FTree)
            FTree->SetText(FNode, FColumn, FEdit->Text());
    } catch (...) {
        FStopping = false;
        throw;
    }
    // The tree's state changes are complete before the control hides (hiding moves the focus).
    std::shared_ptr<TStringEditLink> keep = shared_from_this();
    if (FEdit) {
        HideEdit();
        FEdit->CutLink();
    }
    return true;
}

bool TStringEditLink::CancelEdit()
{
    if (FStopping)
        return false;
    FStopping = true;
    std::shared_ptr<TStringEditLink> keep = shared_from_this();
    if (FEdit)
        HideEdit();
    if (FTree)
        FTree->CancelEditNode();
    if (FEdit)
        FEdit->CutLink();
    return true;
}

void TStringEditLink::HideEdit()
{
    // The keys the editor had go back to its tree, however the edit ended (the program ended or
    // cancelled it, sorted, moved a column, cleared the tree): not to a control no one sees.
    if (FEdit->hasFocus() && FTree && !FTree->IsDestroying() && FTree->isVisible())
        FTree->setFocus(Qt::OtherFocusReason);
    FEdit->hide();
}

Rect TStringEditLink::GetBounds() { return FEdit ? Rect::fromQRect(FEdit->geometry()) : Rect{}; }

void TStringEditLink::ProcessMessage(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (!FEdit)
        return;
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(FEdit.data(), &press);
}

void TStringEditLink::SetBounds(Rect R)
{
    if (FStopping || !FEdit || !FTree)
        return;
    // The program may change the text's alignment or reading direction while the edit is open:
    // the editor grows the way the text goes now.
    ReadTextDirection();
    if (R.left < 0)
        R.left = 0;
    if (R.width() < 30) {
        // A right-aligned editor grows to the left, but not past the tree's left edge: a cell
        // that ends nearer to it than that gets the rest on its right.
        if (FAlignment == platform::Alignment::taRightJustify && R.right >= 30)
            R.left = R.right - 30;
        else
            R.right = R.left + 30;
    }
    R.right = std::min(R.right, FTree->ClientWidth());
    // A cell that starts nearer to the tree's right edge than that reaches to the left for the
    // rest, as one at the left edge reaches to the right.
    if (R.width() < 30)
        R.left = std::max(0, R.right - 30);
    // The border follows the tree's look, which the program or the platform may switch while
    // the editor is open.
    const QFrame::Shape frame = FTree->TreeStates().contains(tsUseThemes) ? QFrame::StyledPanel : QFrame::Box;
    if (FEdit->frameShape() != frame)
        FEdit->setFrameShape(frame);
    FEdit->setGeometry(R.toQRect());
    // The formatting rectangle: the text sits where the tree paints it.
    const bool multiline = FNode && FNode->States.contains(vsMultiline);
    int d = multiline ? 0 : 2;
    if (FTree->TreeStates().contains(tsUseThemes))
        d += 1;
    Rect format{0, 0, R.width(), R.height()};
    format = format.inflated(d - FTree->TextMargin(), d);
    if (!multiline)
        format = format.offset(0, FTextBounds.top - R.top);
    format.top = std::max(format.top, -1);
    format.left = std::max(format.left, -1);
    FEdit->SetFormatRect(format);
    // Placed anew by the tree while open (its cell moved or changed): as wide as what has been
    // typed, not as the cell's old text.
    if (!FFitting && FEdit->isVisible())
        FEdit->FitSizeToText();
}

void TStringEditLink::SetFittedBounds(Rect R)
{
    FFitting = true;
    SetBounds(R);
    FFitting = false;
}

// --- the edit control ---------------------------------------------------------------------------

TLTEdit::TLTEdit(TStringEditLink* Link)
    : FLink(Link)
{
    setVisible(false);
    // No size of its own until it is laid over a cell: the tree gives it the cell's and keeps
    // only what typing adds (a control made without a parent would start as a window's 640 x 480).
    resize(0, 0);
    setWordWrapMode(QTextOption::NoWrap);
    document()->setDocumentMargin(0);
    setTabChangesFocus(false);
    SetMultiline(false);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FMultiline)
            FitSizeToText();
    });
}

TLTEdit::~TLTEdit()
{
    // Destroyed while it still edits: the text is applied or dropped as on leaving it.
    if (FLink && !FLink->Stopping() && FLink->Tree()) {
        TCustomLazyStringTree* tree = FLink->Tree();
        auto* options = dynamic_cast<TCustomStringTreeOptions*>(&tree->TreeOptions());
        if (options && options->StringOptions().contains(toAutoAcceptEditChange) && Modified() && !tree->IsDestroying())
            guarded([&] { tree->SetText(FLink->Node(), FLink->Column(), Text()); });
    }
    CutLink();
}

bool TLTEdit::Modified() const { return document()->isModified(); }

void TLTEdit::CutLink()
{
    FLink = nullptr;
    // Letting go may destroy the link, which releases this control (later, never now).
    ILTEditLinkPtr last = std::move(FRefLink);
    FRefLink.reset();
}

void TLTEdit::Release()
{
    if (!parentWidget())
        delete this;
    else
        deleteLater();
}

void TLTEdit::SetMultiline(bool Multiline)
{
    FMultiline = Multiline;
    setLineWrapMode(Multiline ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setWordWrapMode(Multiline ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Multiline ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TLTEdit::SetFormatRect(const Rect& R)
{
    FFormatRect = R;
    const QRect client = contentsRect();
    const int left = std::max(0, R.left);
    const int top = std::max(0, R.top);
    const int right = std::max(0, client.width() - R.right);
    const int bottom = std::max(0, client.height() - R.bottom);
    setViewportMargins(left, top, right, bottom);
}

void TLTEdit::FitSizeToText()
{
    if (FMultiline || !FLink || !FLink->Tree())
        return;
    TCustomLazyStringTree* tree = FLink->Tree();
    if (tree->TreeOptions().MiscOptions().contains(toGridExtensions))
        return;
    setUpdatesEnabled(false);
    const QFontMetrics fm(font());
    // "yG" covers the ascent and descent of the line and leaves room for the next character.
    const int width = fm.horizontalAdvance(Text() + QStringLiteral("yG")) + 2 * tree->TextMargin();
    const int height = fm.height() + 2 * tree->TextMargin();
    Rect r = Rect::fromQRect(geometry());
    if (r.height() < height)
        r.bottom = r.top + height;
    if (width < r.width())
        tree->Invalidate();
    FLink->ReadTextDirection();
    if (FLink->Alignment() == platform::Alignment::taRightJustify)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    FLink->SetFittedBounds(r);
    setUpdatesEnabled(true);
}

bool TLTEdit::HandleKey(QKeyEvent* e)
{
    // The handlers of the ended, dropped or next edit may delete the tree itself, and this
    // control with it: the key is then taken, and neither is touched afterwards.
    const QPointer<TCustomLazyStringTree> tree(FLink ? FLink->Tree() : nullptr);
    if (!tree)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Tab with Shift held: still the editor's own key
        if (tree->IsEditing()) {
            PLazyNode node = FLink->Node();
            tree->InvalidateNode(node);
            PLazyNode next = tree->GetNextVisible(node, true);
            // The handlers of the ended edit may delete nodes: Tab goes on from the edited node
            // in the tree as they leave it, never to a freed node.
            const TCustomLazyStringTree::TNodeWatch edited(tree, node);
            const TCustomLazyStringTree::TNodeWatch going(tree, next);
            if (tree->EndEditNode() && tree) {
                if (next && !going.Node)
                    next = edited.Node ? tree->GetNextVisible(edited.Node, true) : nullptr;
                tree->SetFocusedNode(next);
                if (!tree)
                    return true;
                // The handler may delete the node or move the focus: the edit is for the node
                // asked about, still focused.
                PLazyNode focused = tree->FocusedNode();
                if (focused && tree->CanEdit(focused, tree->FocusedColumn()) && tree && tree->FocusedNode() == focused) {
                    tree->SetEditColumn(tree->FocusedColumn());
                    tree->DoEdit();
                }
                // No new edit (no node after it, one that may not be edited, a disabled one, an
                // editor that refused): the keys go back to the tree, not to this hidden control.
                if (tree && !tree->IsEditing())
                    tree->setFocus(Qt::OtherFocusReason);
            }
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!FMultiline || (mods & Qt::ControlModifier)) {
            tree->InvalidateNode(FLink->Node());
            if (tree->DoEndEdit() && tree)
                tree->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    case Qt::Key_Escape:
        tree->DoCancelEdit();
        if (tree)
            tree->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!FMultiline) {
            QKeyEvent turned(e->type(), e->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right, e->modifiers());
            QPlainTextEdit::keyPressEvent(&turned);
            return true;
        }
        return false;
    case Qt::Key_A:
        if (mods == Qt::ControlModifier && tree->IsEditing()) {
            selectAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TLTEdit::OwnsKey(const QKeyEvent* e) const
{
    TCustomLazyStringTree* tree = FLink ? FLink->Tree() : nullptr;
    if (!tree)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return !FMultiline || (mods & Qt::ControlModifier);
    case Qt::Key_Up:
    case Qt::Key_Down: return !FMultiline;
    case Qt::Key_A: return mods == Qt::ControlModifier && tree->IsEditing();
    default: return false;
    }
}

bool TLTEdit::event(QEvent* e)
{
    // The keys that end, drop or move the edit belong to the editor while it is open, not to a
    // shortcut of the window (a cancel action on Escape, an accept action on Ctrl+Enter).
    if (e->type() == QEvent::ShortcutOverride && OwnsKey(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void TLTEdit::keyPressEvent(QKeyEvent* e)
{
    // A key whose handling raised an error was the editor's own: it does not type.
    bool handled = true;
    QPointer<TLTEdit> self(this);
    guarded([&] { handled = HandleKey(e); });
    if (!self)
        return;
    if (handled)
        e->accept();
    else
        QPlainTextEdit::keyPressEvent(e);
}

void TLTEdit::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    // Another window coming up (a message box, a menu) is not leaving the editor.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    if (!FLink || FLink->Stopping() || !FLink->Tree())
        return;
    TCustomLazyStringTree* tree = FLink->Tree();
    // A press on the editor's own tree takes the focus before the tree sees the press, which
    // then ends the edit keeping its text, as every click into the tree does.
    if (e->reason() == Qt::MouseFocusReason && QApplication::focusWidget() == tree)
        return;
    auto* options = dynamic_cast<TCustomStringTreeOptions*>(&tree->TreeOptions());
    guarded([&] {
        if (options && options->StringOptions().contains(toAutoAcceptEditChange))
            tree->DoEndEdit();
        else
            tree->DoCancelEdit();
    });
}

} // namespace controls
