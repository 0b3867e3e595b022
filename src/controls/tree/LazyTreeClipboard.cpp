// Cut, copy and paste through the clipboard, the rendering of the tree's own format and the
// insertion of transferred nodes (layouts in LazyTreeTransfer.h).
#include "controls/tree/LazyTree.h"
#include "platform/exchange/NamedFormats.h"

#include <QMimeData>

#include <algorithm>
#include <optional>

namespace controls {

void TBaseLazyTree::GetNativeClipboardFormats(TFormatEtcArray& Formats)
{
    TClipboardFormatList::EnumerateFormats(metaObject(), Formats, FClipboardFormats.get());
    DoGetUserClipboardFormats(Formats);
}

QByteArray TBaseLazyTree::NodeRecords(const TNodeArray& Nodes)
{
    // A save handler may delete a node still to be written: it is left out. One that deletes the
    // tree ends the writing.
    TFreedNodes freed(this);
    QByteArray records;
    for (PLazyNode n : Nodes) {
        if (!freed.Tree)
            break;
        if (std::find(freed.Nodes.begin(), freed.Nodes.end(), n) == freed.Nodes.end())
            WriteRecords(records, n, false);
    }
    return records;
}

// --- marks --------------------------------------------------------------------------------------

void TBaseLazyTree::MarkCutCopyNodes()
{
    if (FSelectionCount == 0)
        return;
    for (PLazyNode n : GetSortedSelection(false))
        if (!n->States.contains(vsDisabled))
            n->States += vsCutOrCopy;
}

void TBaseLazyTree::CancelCutOrCopy()
{
    if (FStates.contains(tsCutPending) || FStates.contains(tsCopyPending)) {
        for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
            n->States -= vsCutOrCopy;
        Invalidate();
    }
    DoStateChange({}, {tsCutPending, tsCopyPending});
}

void TBaseLazyTree::ClipboardDataReleased()
{
    const TNodeWatch alive(this, nullptr);
    FClipboardDataGoing = true;
    try {
        CancelCutOrCopy();
    } catch (...) {
        if (alive.Tree)
            FClipboardDataGoing = false;
        throw;
    }
    if (alive.Tree)
        FClipboardDataGoing = false;
}

void TBaseLazyTree::FinishCutOrCopy()
{
    if (!FStates.contains(tsCutPending))
        return;
    const TNodeArray marked = GetSortedCutCopySet(true);
    // The state and removal handlers may delete marked nodes still to go, or the tree: those
    // nodes are passed over, and the cut ends with the tree.
    const TNodeWatch alive(this, nullptr);
    if (!BeginUpdateAlive())
        return;
    try {
        TFreedNodes freed(this);
        for (auto it = marked.rbegin(); it != marked.rend() && freed.Tree; ++it)
            if (std::find(freed.Nodes.begin(), freed.Nodes.end(), *it) == freed.Nodes.end())
                DeleteNode(*it);
    } catch (...) {
        if (alive.Tree)
            EndUpdate();
        throw;
    }
    if (!alive.Tree)
        return;
    EndUpdate();
    if (alive.Tree)
        DoStateChange({}, {tsCutPending});
}

// --- clipboard operations -----------------------------------------------------------------------

void TBaseLazyTree::CopyToClipboard()
{
    if (FSelectionCount == 0)
        return;
    auto object = std::make_shared<TLTDataObject>(this, true);
    if (!platform::setClipboardMimeData(object->CreateMimeData()))
        return;
    // Placing the data released what the clipboard held before (and with it an earlier cut
    // or copy of any tree).
    MarkCutCopyNodes();
    if (DoStateChange({tsCopyPending}))
        Invalidate();
}

void TBaseLazyTree::CutToClipboard()
{
    if (FSelectionCount == 0 || FOptions->MiscOptions().contains(toReadOnly))
        return;
    auto object = std::make_shared<TLTDataObject>(this, true);
    if (!platform::setClipboardMimeData(object->CreateMimeData()))
        return;
    MarkCutCopyNodes();
    if (DoStateChange({tsCutPending}, {tsCopyPending}))
        Invalidate();
}

void TBaseLazyTree::FlushClipboard()
{
    // Data the clipboard is destroying already is not read again.
    if ((!FStates.contains(tsCutPending) && !FStates.contains(tsCopyPending)) || FClipboardDataGoing)
        return;
    // The state handler may delete the tree as the flush begins or the cut ends.
    const TNodeWatch alive(this, nullptr);
    if (!DoStateChange({tsClipboardFlushing}))
        return;
    try {
        platform::flushClipboard();
        if (alive.Tree)
            CancelCutOrCopy();
    } catch (...) {
        if (alive.Tree)
            DoStateChange({}, {tsClipboardFlushing});
        throw;
    }
    if (alive.Tree)
        DoStateChange({}, {tsClipboardFlushing});
}

bool TBaseLazyTree::PasteFromClipboard()
{
    if (FOptions->MiscOptions().contains(toReadOnly))
        return false;
    const QMimeData* data = platform::clipboardMimeData();
    if (!data)
        throw ELazyTreeError(QStringLiteral("Clipboard operation failed."), 2007);
    TBaseLazyTree* source = GetTreeFromDataObject(data);
    const bool optimized = source && source->FStates.contains(tsCutPending);
    // The handlers of the paste may delete this tree or the source: a tree gone is not touched
    // again, and this one gone has pasted nothing the caller could see.
    const TNodeWatch self(this, nullptr);
    std::optional<TNodeWatch> from;
    if (source)
        from.emplace(source, nullptr);
    const bool result = ProcessOLEData(source, data, FFocusedNode, FDefaultPasteMode, optimized);
    // A paste that did not happen leaves the cut where it was.
    if (source && result && from->Tree) {
        if (source != this)
            source->FinishCutOrCopy();
        else if (self.Tree)
            DoStateChange({}, {tsCutPending});
    }
    return result && self.Tree;
}

TBaseLazyTree* TBaseLazyTree::GetTreeFromDataObject(const QMimeData* DataObject) const
{
    if (!DataObject)
        return nullptr;
    const std::optional<QByteArray> block = platform::formatBlock(DataObject, ClipboardFormatName(CF_LTREFERENCE()));
    return block ? ResolveTreeReference(*block) : nullptr;
}

// --- rendering ----------------------------------------------------------------------------------

HRESULT TBaseLazyTree::RenderOLEData(const TFormatEtc& FormatEtcIn, TStgMedium& Medium, bool ForClipboard)
{
    Medium = TStgMedium{};
    if (FormatEtcIn.cfFormat == CF_LAZYTREE() && (FormatEtcIn.tymed & (TYMED_ISTREAM | TYMED_HGLOBAL)) != 0) {
        TNodeArray nodes;
        if (ForClipboard)
            nodes = GetSortedCutCopySet(true);
        else if (FStates.contains(tsOLEDragging))
            nodes = FDragSelection;
        else
            nodes = GetSortedSelection(true);
        // A save handler that deletes the tree leaves part of the nodes written: nothing is given.
        const TNodeWatch alive(this, nullptr);
        const QByteArray records = NodeRecords(nodes);
        if (!alive.Tree)
            return E_FAIL;
        if (FormatEtcIn.tymed & TYMED_ISTREAM) {
            Medium.tymed = TYMED_ISTREAM;
            Medium.data = records;
            return S_OK;
        }
        if (records.isEmpty())
            return E_FAIL;
        Medium.tymed = TYMED_HGLOBAL;
        Medium.data = MakeTreeDataBlock(records);
        return S_OK;
    }
    return DoRenderOLEData(FormatEtcIn, Medium, ForClipboard);
}

HRESULT TBaseLazyTree::DoRenderOLEData(const TFormatEtc& FormatEtcIn, TStgMedium& Medium, bool ForClipboard)
{
    HRESULT result = E_FAIL;
    if (OnRenderOLEData)
        OnRenderOLEData(this, FormatEtcIn, Medium, ForClipboard, result);
    return result;
}

// --- receiving nodes ----------------------------------------------------------------------------

bool TBaseLazyTree::ProcessOLEData(TBaseLazyTree* Source, const QMimeData* DataObject, PLazyNode TargetNode,
                                   TLTNodeAttachMode Mode, bool Optimized)
{
    const QString dataFormat = ClipboardFormatName(CF_LAZYTREE());
    if (!DataObject || !DataObject->hasFormat(platform::mimeTypeOfFormat(dataFormat)))
        return false;
    // A read-only tree takes nothing; saying so keeps a cut source from deleting its nodes.
    if (FOptions->MiscOptions().contains(toReadOnly))
        return false;
    bool result = false;
    if (Optimized && !IsLiveTree(Source))
        Optimized = false;
    // The handlers of either tree may delete either tree at any step: the one gone is not
    // touched again, and nothing more is inserted into this one once it went. A source deleted
    // takes what it put on the clipboard with it, DataObject among it: the nodes to copy are
    // read before any handler runs.
    const TNodeWatch alive(this, nullptr);
    std::optional<QByteArray> records;
    if (!Optimized) {
        const std::optional<QByteArray> block = platform::formatBlock(DataObject, dataFormat);
        records = block ? ReadTreeDataPayload(*block) : std::nullopt;
        if (!alive.Tree)
            return false;
    }
    std::optional<TNodeWatch> from;
    if (Source) {
        from.emplace(Source, nullptr);
        if (!Source->BeginUpdateAlive())
            return false;
    }
    const auto endSource = [&from, Source] {
        if (from && from->Tree)
            Source->EndUpdate();
    };
    if (!alive.Tree || !BeginUpdateAlive()) {
        endSource();
        return false;
    }
    try {
        PLazyNode target = TargetNode ? TargetNode : FRoot;
        if (target == FRoot) {
            if (Mode == amInsertBefore)
                Mode = amAddChildFirst;
            else if (Mode == amInsertAfter)
                Mode = amAddChildLast;
        }
        if (Optimized && !from->Tree) {
            // The source went with the nodes to move before any moved.
        } else if (Optimized) {
            TNodeArray nodes = Source->FStates.contains(tsOLEDragging) ? Source->FDragSelection
                                                                       : Source->GetSortedCutCopySet(true);
            if (!(Mode == amInsertBefore || Mode == amAddChildLast))
                std::reverse(nodes.begin(), nodes.end());
            // The handlers of a move may delete the target or nodes still to move: those are
            // passed over, and nothing more is moved once the target went, though the cut of the
            // nodes left still ends.
            const TNodeWatch into(this, target);
            TFreedNodes freed(Source);
            for (PLazyNode node : nodes) {
                if (!freed.Tree)
                    break;
                if (std::find(freed.Nodes.begin(), freed.Nodes.end(), node) != freed.Nodes.end())
                    continue;
                // The cut ends for every listed node: a node moved needs no mark, and one that
                // stays (an ancestor of the target, or refused) must not be deleted afterwards.
                for (PLazyNode run = node; run; run = Source->GetNextNoInit(run)) {
                    if (run != node && !Source->HasAsParent(run, node))
                        break;
                    run->States -= vsCutOrCopy;
                }
                if (!into.Node || node == target || (target != FRoot && HasAsParent(target, node)))
                    continue;
                if (target == FRoot)
                    Source->MoveTo(node, this, Mode, false);
                else
                    Source->MoveTo(node, target, Mode, false);
            }
            result = true;
        } else {
            if (records) {
                const TChangeReason reason = Source == this ? crNodeCopied : crNodeAdded;
                PLazyNode last = InsertRecords(*records, this, target, Mode, true);
                if (alive.Tree && InvalidateCache())
                    StructureChange(last, reason);
                result = true;
            }
        }
    } catch (...) {
        if (alive.Tree)
            EndUpdate();
        endSource();
        throw;
    }
    if (alive.Tree)
        EndUpdate();
    endSource();
    return result;
}

} // namespace controls
