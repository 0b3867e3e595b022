// Writing and reading the tree stream (layout and guarantees in LazyTreeStream.h).
#include "controls/tree/LazyTreeStream.h"
#include "controls/tree/LazyTree.h"
#include "platform/fs/Files.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <vector>

namespace controls {

namespace {

constexpr uint16_t kHeaderValues[6] = {0x2045, 0x0056, 0x0054, 0, 0x0020, 0x2046};

// States a record never carries: the writer leaves them out, the reader drops them (a stream
// cannot hand over an interface reference or a node half deleted).
const TLazyNodeStates kUnsavedStates{vsChecking, vsCutOrCopy, vsDeleting, vsOnFreeNodeCallRequired, vsHeightMeasured};
const TLazyNodeStates kUnreadStates{vsChecking,    vsCutOrCopy,          vsDeleting,  vsOnFreeNodeCallRequired,
                                    vsHeightMeasured, vsReleaseCallOnUserDataRequired, vsToggling, vsInitializing,
                                    vsAllChildrenHidden};

// The smallest record: node chunk header, base chunk header and body.
qsizetype minimalRecord(int version) { return 16 + (version >= 2 ? BaseBodySize : BaseBodySizeV1); }

} // namespace

void RaiseTreeStreamError(int code)
{
    switch (code) {
    case TreeStreamWrongFormat:
        throw ELazyTreeError(QStringLiteral("Unable to load tree structure, the format is wrong."), code);
    case TreeStreamUnknownVersion:
        throw ELazyTreeError(QStringLiteral("Unable to load tree structure, the version is unknown."), code);
    case TreeStreamNotEnoughData:
        throw ELazyTreeError(QStringLiteral("Unable to load tree structure, not enough data available."), code);
    case TreeStreamMissingAnchor:
        throw ELazyTreeError(QStringLiteral("Stream data corrupt. A node's anchor chunk is missing."), code);
    default:
        throw ELazyTreeError(QStringLiteral("Stream data corrupt. Unexpected data after node's end position."),
                             TreeStreamUnexpectedData);
    }
}

// --- writer and reader --------------------------------------------------------------------------

void TLazyTreeStreamWriter::WriteUInt32(uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_out.append(b, 4);
}

void TLazyTreeStreamWriter::WriteUInt16(uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_out.append(b, 2);
}

void TLazyTreeStreamWriter::WriteUtf16(const QString& text)
{
    const qsizetype at = m_out.size();
    m_out.resize(at + text.size() * 2);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), m_out.data() + at);
}

void TLazyTreeStreamWriter::PatchInt32(qsizetype at, int32_t v) { qToLittleEndian(v, m_out.data() + at); }

void TLazyTreeStreamWriter::WriteHeader(int version)
{
    for (int i = 0; i < 6; ++i)
        WriteUInt16(i == 3 ? uint16_t(version) : kHeaderValues[i]);
}

bool TLazyTreeStreamReader::ReadUInt32(uint32_t& v)
{
    if (Remaining() < 4)
        return false;
    v = qFromLittleEndian<uint32_t>(m_data + m_pos);
    m_pos += 4;
    return true;
}

bool TLazyTreeStreamReader::ReadInt32(int32_t& v)
{
    uint32_t u = 0;
    if (!ReadUInt32(u))
        return false;
    v = int32_t(u);
    return true;
}

bool TLazyTreeStreamReader::ReadUInt16(uint16_t& v)
{
    if (Remaining() < 2)
        return false;
    v = qFromLittleEndian<uint16_t>(m_data + m_pos);
    m_pos += 2;
    return true;
}

bool TLazyTreeStreamReader::ReadByte(uint8_t& v)
{
    if (Remaining() < 1)
        return false;
    v = uint8_t(m_data[m_pos++]);
    return true;
}

bool TLazyTreeStreamReader::ReadUtf16(qsizetype count, QString& text)
{
    if (count < 0 || Remaining() / 2 < count)
        return false;
    text.resize(count);
    qFromLittleEndian<char16_t>(m_data + m_pos, count, reinterpret_cast<char16_t*>(text.data()));
    m_pos += count * 2;
    return true;
}

// --- checking the structure ---------------------------------------------------------------------

namespace {

// One node record ending at most at `limit`; the reader ends after it.
int checkRecord(TLazyTreeStreamReader& r, int version, qsizetype limit, int depth)
{
    if (depth > MaxTreeStreamDepth)
        return TreeStreamUnexpectedData;
    int32_t type = 0;
    int32_t size = 0;
    if (limit - r.Position() < 8 || !r.ReadInt32(type) || !r.ReadInt32(size) || type != NodeChunk || size < 0 ||
        size > limit - r.Position())
        return TreeStreamMissingAnchor;
    const qsizetype end = r.Position() + size;
    const qsizetype body = version >= 2 ? BaseBodySize : BaseBodySizeV1;
    bool haveBase = false;
    while (r.Position() < end) {
        int32_t chunkType = 0;
        int32_t chunkSize = 0;
        if (end - r.Position() < 8)
            return TreeStreamUnexpectedData;
        r.ReadInt32(chunkType);
        r.ReadInt32(chunkSize);
        if (chunkType == BaseChunk) {
            if (haveBase || end - r.Position() < body)
                return TreeStreamUnexpectedData;
            haveBase = true;
            uint32_t childCount = 0;
            r.ReadUInt32(childCount);
            r.Seek(r.Position() + body - 4);
            // Every announced child needs at least a minimal record inside this node.
            if (uint64_t(childCount) * uint64_t(minimalRecord(version)) > uint64_t(end - r.Position()))
                return TreeStreamMissingAnchor;
            for (uint32_t i = 0; i < childCount; ++i)
                if (const int error = checkRecord(r, version, end, depth + 1))
                    return error;
        } else {
            if (chunkSize < 0 || chunkSize > end - r.Position())
                return TreeStreamUnexpectedData;
            r.Seek(r.Position() + chunkSize);
        }
    }
    return r.Position() == end ? 0 : TreeStreamUnexpectedData;
}

} // namespace

int CheckNodeRecords(TLazyTreeStreamReader& reader, int version, uint32_t count, bool toEnd)
{
    if (toEnd) {
        while (reader.Remaining() > 0)
            if (const int error = checkRecord(reader, version, reader.Size(), 1))
                return error;
        return 0;
    }
    if (uint64_t(count) * uint64_t(minimalRecord(version)) > uint64_t(reader.Remaining()))
        return TreeStreamMissingAnchor;
    for (uint32_t i = 0; i < count; ++i)
        if (const int error = checkRecord(reader, version, reader.Size(), 1))
            return error;
    return 0;
}

TTreeStreamCheck CheckTreeStream(const char* data, qsizetype size)
{
    TTreeStreamCheck check;
    TLazyTreeStreamReader r(data, size);
    uint16_t values[6] = {};
    for (uint16_t& v : values)
        if (!r.ReadUInt16(v)) {
            check.Error = TreeStreamNotEnoughData;
            return check;
        }
    if (values[0] != kHeaderValues[0] || values[1] != kHeaderValues[1] || values[2] != kHeaderValues[2] ||
        values[5] != kHeaderValues[5]) {
        check.Error = TreeStreamWrongFormat;
        return check;
    }
    check.Version = values[3];
    if (check.Version > TreeStreamVersion) {
        check.Error = TreeStreamUnknownVersion;
        return check;
    }
    if (check.Version >= 2) {
        if (!r.ReadUInt32(check.Count)) {
            check.Error = TreeStreamNotEnoughData;
            return check;
        }
    }
    check.RecordsStart = r.Position();
    const bool toEnd = check.Version < 2;
    if (const int error = CheckNodeRecords(r, check.Version, check.Count, toEnd)) {
        check.Error = error;
        return check;
    }
    check.RecordsEnd = r.Position();
    return check;
}

// --- writing ------------------------------------------------------------------------------------

void TBaseLazyTree::FinishChunkHeader(TLazyTreeStreamWriter& Stream, qsizetype StartPos, qsizetype EndPos)
{
    Stream.PatchInt32(StartPos + 4, int32_t(EndPos - StartPos - 8));
}

void TBaseLazyTree::WriteNode(TLazyTreeStreamWriter& Stream, PLazyNode Node)
{
    const qsizetype start = Stream.Position();
    Stream.WriteInt32(NodeChunk);
    Stream.WriteInt32(0);
    WriteChunks(Stream, Node);
    FinishChunkHeader(Stream, start, Stream.Position());
}

uint32_t TBaseLazyTree::WriteChildRecords(TLazyTreeStreamWriter& Stream, PLazyNode Parent, std::vector<PLazyNode>* Written)
{
    if (!Parent->FirstChild)
        return 0;
    // The save handlers may delete, add or move nodes, Parent among them: the children written
    // are the ones Parent had when its records were begun that are still there, and still its
    // children, when their turn comes. The count returned is the number of records written, and
    // no node freed meanwhile is read again.
    std::vector<PLazyNode> children;
    children.reserve(Parent->ChildCount);
    for (PLazyNode child = Parent->FirstChild; child; child = child->NextSibling)
        children.push_back(child);
    const TNodeWatch parent(this, Parent);
    TFreedNodes freed(this);
    std::unordered_set<PLazyNode> gone;
    size_t told = 0;
    uint32_t written = 0;
    for (PLazyNode child : children) {
        if (!parent.Node)
            break;
        for (; told < freed.Nodes.size(); ++told)
            gone.insert(freed.Nodes[told]);
        if (!gone.empty() && gone.count(child))
            continue;
        if (child->Parent != Parent)
            continue;
        WriteNode(Stream, child);
        ++written;
        if (Written)
            Written->push_back(child);
    }
    return written;
}

void TBaseLazyTree::WriteChunks(TLazyTreeStreamWriter& Stream, PLazyNode Node)
{
    const qsizetype start = Stream.Position();
    Stream.WriteInt32(BaseChunk);
    Stream.WriteInt32(0);
    Stream.WriteUInt32(Node->ChildCount);
    Stream.WriteUInt32(Node->NodeHeight);
    Stream.WriteUInt32((Node->States.get() - kUnsavedStates).bits());
    Stream.WriteByte(Node->Align);
    Stream.WriteByte(uint8_t(Node->CheckState));
    Stream.WriteByte(uint8_t(Node->CheckType));
    Stream.WriteUInt32(0);
    // Every linked child is written, also below a node that was never initialised: the count
    // in the record is the number of child records that follow, whatever the save handlers of
    // the children delete or add. A child's handler may delete this node too: it has no user
    // chunk then.
    const TNodeWatch written(this, Node);
    const uint32_t children = WriteChildRecords(Stream, Node);
    Stream.PatchInt32(start + 8, int32_t(children));
    FinishChunkHeader(Stream, start, Stream.Position());
    if (!written.Node)
        return;

    // The user chunk, only when the handler wrote something. The handler may delete the tree, also
    // inside a save or load of its own: it keeps its device until it returns.
    const std::shared_ptr<QBuffer> device = FNodeChunkBuffer;
    if (!device)
        return;
    device->seek(0);
    device->buffer().truncate(0);
    DoSaveNode(Node, *device);
    if (!written.Tree)
        return;
    const QByteArray& user = device->buffer();
    if (user.isEmpty())
        return;
    Stream.WriteInt32(UserChunk);
    Stream.WriteInt32(int32_t(user.size()));
    Stream.WriteBytes(user.constData(), user.size());
}

uint32_t TBaseLazyTree::WriteRecords(QByteArray& Out, PLazyNode Node, bool ChildrenOnly, std::vector<PLazyNode>* Written)
{
    // Every node is initialised, and asked for its children, before the first is written: the
    // handlers may delete nodes, and a node deleted so is not written.
    if (FOptions->MiscOptions().contains(toInitOnSave)) {
        const TNodeWatch saved(this, Node);
        if (ChildrenOnly)
            ValidateChildren(Node, true);
        else
            ValidateNode(Node, true);
        if (!saved.Node)
            return 0;
    }
    TLazyTreeStreamWriter writer(Out);
    // A save handler may write or read other records meanwhile: they get a device of their own,
    // and the one this save's handlers write to is theirs again afterwards. One that deletes the
    // tree ends the writing: there is no tree to give an outer save its device back.
    const TNodeWatch alive(this, nullptr);
    std::shared_ptr<QBuffer> outer = std::move(FNodeChunkBuffer);
    FNodeChunkBuffer = std::make_shared<QBuffer>();
    FNodeChunkBuffer->open(QIODevice::ReadWrite);
    uint32_t written = 0;
    try {
        if (ChildrenOnly) {
            written = WriteChildRecords(writer, Node, Written);
        } else {
            WriteNode(writer, Node);
            written = 1;
            if (Written)
                Written->push_back(Node);
        }
    } catch (...) {
        if (alive.Tree)
            FNodeChunkBuffer = std::move(outer);
        throw;
    }
    if (alive.Tree)
        FNodeChunkBuffer = std::move(outer);
    return written;
}

QByteArray TBaseLazyTree::SaveToBytes(PLazyNode Node)
{
    // The hidden root is the top level, as nil is: it is never written as a node of its own.
    if (Node == FRoot)
        Node = nullptr;
    QByteArray bytes;
    TLazyTreeStreamWriter writer(bytes);
    writer.WriteHeader();
    // The count is filled in once the records are written: the initialisation and save handlers
    // may add or delete top nodes, or the node saved, so the nodes counted are the ones written.
    const qsizetype countAt = writer.Position();
    writer.WriteUInt32(0);
    // A save handler that deletes the tree leaves no whole tree to give back: nothing is.
    const TNodeWatch alive(this, nullptr);
    const uint32_t written = Node ? WriteRecords(bytes, Node, false) : WriteRecords(bytes, FRoot, true);
    if (!alive.Tree)
        return {};
    writer.PatchInt32(countAt, int32_t(written));
    return bytes;
}

void TBaseLazyTree::SaveToStream(QIODevice& Stream, PLazyNode Node)
{
    // A save handler that deletes the tree ends the save: nothing is written then.
    const TNodeWatch alive(this, nullptr);
    const QByteArray bytes = SaveToBytes(Node);
    if (!alive.Tree)
        return;
    if (Stream.write(bytes) != bytes.size())
        throw ELazyTreeError(QStringLiteral("Stream write error"));
    DoSaveTree(Stream);
}

void TBaseLazyTree::SaveToFile(const QString& FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // A file whose save a handler ended by deleting the tree keeps what it held.
    const TNodeWatch alive(this, nullptr);
    SaveToStream(buffer, nullptr);
    if (!alive.Tree)
        return;
    QString error;
    if (!platform::writeWholeFile(FileName, buffer.data(), &error))
        throw ELazyTreeError(error);
}

// --- reading ------------------------------------------------------------------------------------

void TBaseLazyTree::LoadFromFile(const QString& FileName)
{
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(FileName, &error);
    if (!bytes)
        throw ELazyTreeError(error);
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TBaseLazyTree::LoadFromStream(QIODevice& Stream) { ReadStream(Stream, nullptr, true); }

void TBaseLazyTree::AddFromStream(QIODevice& Stream, PLazyNode TargetNode)
{
    LtAssert(TargetNode != nullptr, "Node must not be nil.");
    ReadStream(Stream, TargetNode, false);
}

void TBaseLazyTree::RecountAllTotals()
{
    for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n)) {
        n->TotalCount = 1;
        n->TotalHeight = IsEffectivelyFiltered(n) ? 0 : n->NodeHeight;
    }
    FRoot->TotalCount = 1;
    FRoot->TotalHeight = FDefaultNodeHeight;
    RecountTotals(FRoot);
    RecomputeTotalHeights(FRoot);
    FVisibleCount = CountVisibleChildren(FRoot);
    UpdateVerticalRange();
}

void TBaseLazyTree::ReadStream(QIODevice& Stream, PLazyNode TargetNode, bool Replace)
{
    if (FOptions->MiscOptions().contains(toReadOnly))
        return;
    const qint64 start = Stream.pos();
    const QByteArray bytes = Stream.readAll();
    // The whole structure is checked before the tree changes.
    const TTreeStreamCheck check = CheckTreeStream(bytes.constData(), bytes.size());
    if (check.Error) {
        if (!Stream.isSequential())
            Stream.seek(start);
        RaiseTreeStreamError(check.Error);
    }
    // The handlers of the nodes cleared may delete the tree itself.
    const TNodeWatch alive(this, nullptr);
    if (Replace)
        Clear();
    if (!alive.Tree)
        return;
    PLazyNode target = Replace ? FRoot : TargetNode;
    TLazyTreeStreamReader reader(bytes);
    reader.Seek(check.RecordsStart);
    // The load handlers may delete nodes: the one being read, a node above it, one read already,
    // the target itself, or the tree. The records go on into the nodes left. A handler may also
    // add nodes, change heights, or hide, filter, expand or collapse nodes whose subtree is not
    // counted yet: what it adds to the totals above them is added again once the subtree is
    // counted. The counts of the whole tree are therefore taken anew once the records are read.
    const TNodeWatch into(this, target);
    if (!BeginUpdateAlive())
        return;
    // A load handler may write or read other records meanwhile: they get a device of their own.
    std::shared_ptr<QBuffer> outer = std::move(FNodeChunkBuffer);
    bool restored = false;
    try {
        FNodeChunkBuffer = std::make_shared<QBuffer>();
        uint32_t count = check.Version >= 2 ? check.Count : UINT32_MAX;
        while (into.Node && reader.Position() < check.RecordsEnd && count > 0) {
            --count;
            PLazyNode node = MakeNewNode();
            if (!InternalConnectNode(node, target, this, amAddChildLast)) {
                FreeNodeBlock(node);
                break;
            }
            InternalAddFromStream(reader, check.Version, node);
        }
        // A tree its handler deleted is not touched again, nor given an outer load's device back.
        if (!into.Tree)
            return;
        FNodeChunkBuffer = std::move(outer);
        restored = true;
        RecountAllTotals();
        // What follows the records belongs to OnLoadTree. A target a handler deleted is told of
        // no copy.
        const bool copied = into.Node != nullptr;
        if (!Stream.isSequential()) {
            Stream.seek(start + check.RecordsEnd);
            if (copied)
                DoNodeCopied(target == FRoot ? nullptr : target);
            if (Replace && alive.Tree)
                DoLoadTree(Stream);
        } else {
            QBuffer rest;
            rest.setData(bytes.mid(check.RecordsEnd));
            rest.open(QIODevice::ReadOnly);
            if (copied)
                DoNodeCopied(target == FRoot ? nullptr : target);
            if (Replace && alive.Tree)
                DoLoadTree(rest);
        }
    } catch (...) {
        if (!alive.Tree)
            throw;
        if (!restored) {
            FNodeChunkBuffer = std::move(outer);
            RecountAllTotals();
        }
        EndUpdate();
        throw;
    }
    if (alive.Tree)
        EndUpdate();
}

void TBaseLazyTree::InternalAddFromStream(TLazyTreeStreamReader& Stream, int Version, PLazyNode Node)
{
    LtAssert(Node != FRoot, "The root node cannot be loaded from stream.");
    PLazyNode parent = Node->Parent;
    const uint32_t oldHeight = Node->TotalHeight;
    const bool countedBefore = FullyVisible(Node) && !IsEffectivelyFiltered(Node);
    const bool inParentHeight = parent->States.contains(vsExpanded) && Node->States.contains(vsVisible);
    auto settle = [&] {
        // The subtree's totals, and what they change above it.
        RecountTotals(Node);
        PropagateTotalCount(parent, int64_t(Node->TotalCount) - 1, true);
        RecomputeTotalHeights(Node);
        const bool inParentNow = parent->States.contains(vsExpanded) && Node->States.contains(vsVisible);
        PropagateTotalHeight(parent, (inParentNow ? int64_t(Node->TotalHeight) : 0) - (inParentHeight ? int64_t(oldHeight) : 0),
                             true);
        const uint32_t countedNow =
            FullyVisible(Node) ? CountVisibleChildren(Node) + (IsEffectivelyVisible(Node) ? 1 : 0) : 0;
        FVisibleCount = uint32_t(int64_t(FVisibleCount) + countedNow - (countedBefore ? 1 : 0));
        if (parent != FRoot)
            DetermineHiddenChildrenFlag(parent);
    };
    // A node its load handler deleted, or the handler of a node below it, is not counted: the
    // counts are taken anew once the records are read.
    const TNodeWatch loaded(this, Node);
    try {
        ReadNode(Stream, Version, Node);
    } catch (...) {
        if (loaded.Node)
            settle();
        throw;
    }
    if (!loaded.Node)
        return;
    settle();

    // The selection of the nodes read.
    ClearTempCache();
    PLazyNode stop = Node;
    while (stop && stop != FRoot && !stop->NextSibling)
        stop = stop->Parent;
    stop = stop && stop != FRoot ? stop->NextSibling : nullptr;
    const bool multi = FOptions->SelectionOptions().contains(toMultiSelect);
    for (PLazyNode run = Node; run && run != stop; run = GetNextNoInit(run)) {
        if (!run->States.contains(vsSelected))
            continue;
        if (!multi) {
            run->States -= vsSelected;
            continue;
        }
        int index = 0;
        if (!FindNodeInSelection(run, index))
            InternalCacheNode(run);
    }
    if (multi && FTempNodeCount > 0) {
        // AddToSelection keeps the states of the nodes it inserts.
        for (uint32_t i = 0; i < FTempNodeCount; ++i)
            FTempNodeCache[i]->States -= vsSelected;
        AddToSelection(FTempNodeCache, int(FTempNodeCount), true);
        // The handler told of a node added may delete the tree.
        if (!loaded.Tree)
            return;
    }
    ClearTempCache();
}

void TBaseLazyTree::ReadNode(TLazyTreeStreamReader& Stream, int Version, PLazyNode Node)
{
    int32_t type = 0;
    int32_t size = 0;
    if (!Stream.ReadInt32(type) || !Stream.ReadInt32(size) || type != NodeChunk || size < 0 || size > Stream.Remaining())
        RaiseTreeStreamError(TreeStreamMissingAnchor);
    const qsizetype end = Stream.Position() + size;
    // A handler called for a chunk may delete the node: the rest of its record is passed over,
    // and the next record is read where it starts.
    const TNodeWatch read(this, Node);
    while (Stream.Position() < end) {
        int32_t chunkType = 0;
        int32_t chunkSize = 0;
        if (end - Stream.Position() < 8 || !Stream.ReadInt32(chunkType) || !Stream.ReadInt32(chunkSize))
            RaiseTreeStreamError(TreeStreamUnexpectedData);
        if (chunkType == BaseChunk) {
            ReadChunk(Stream, Version, Node, chunkType, chunkSize);
            if (!read.Node) {
                Stream.Seek(end);
                return;
            }
            continue;
        }
        if (chunkSize < 0 || chunkSize > end - Stream.Position())
            RaiseTreeStreamError(TreeStreamUnexpectedData);
        // The handler of a chunk reads inside it; the next chunk starts after it whatever the
        // handler read.
        const qsizetype chunkEnd = Stream.Position() + chunkSize;
        TLazyTreeStreamReader chunk(Stream.Data(), chunkEnd);
        chunk.Seek(Stream.Position());
        ReadChunk(chunk, Version, Node, chunkType, chunkSize);
        Stream.Seek(chunkEnd);
        if (!read.Node) {
            Stream.Seek(end);
            return;
        }
    }
    if (Stream.Position() != end)
        RaiseTreeStreamError(TreeStreamUnexpectedData);
}

bool TBaseLazyTree::ReadChunk(TLazyTreeStreamReader& Stream, int Version, PLazyNode Node, int ChunkType, int ChunkSize)
{
    switch (ChunkType) {
    case BaseChunk: {
        uint32_t childCount = 0;
        uint32_t height = 0;
        uint32_t states = 0;
        uint8_t align = 0;
        uint8_t checkState = 0;
        uint8_t checkType = 0;
        bool ok = Stream.ReadUInt32(childCount) && Stream.ReadUInt32(height);
        if (Version >= 2) {
            uint32_t reserved = 0;
            ok = ok && Stream.ReadUInt32(states) && Stream.ReadByte(align) && Stream.ReadByte(checkState) &&
                 Stream.ReadByte(checkType) && Stream.ReadUInt32(reserved);
        } else {
            uint8_t small = 0;
            ok = ok && Stream.ReadByte(small) && Stream.ReadByte(align) && Stream.ReadByte(checkState) &&
                 Stream.ReadByte(checkType);
            states = small;
            // Bit 7 was the selection; the node is always visible.
            if (small & 0x80)
                states |= TLazyNodeStates::bit(vsSelected);
            states |= TLazyNodeStates::bit(vsVisible);
        }
        if (!ok)
            RaiseTreeStreamError(TreeStreamUnexpectedData);
        // Only children created here are counted; ChildCount grows with each.
        if (Node->FirstChild)
            RaiseTreeStreamError(TreeStreamUnexpectedData);
        TLazyNodeStates read = TLazyNodeStates::fromBits(states) - kUnreadStates;
        if (childCount > 0)
            read += vsHasChildren;
        Node->States = read;
        // A node holds its height in 16 bits: a taller one is the tallest it can be.
        Node->NodeHeight = uint16_t(std::min<uint32_t>(height, std::numeric_limits<uint16_t>::max()));
        Node->TotalHeight = IsEffectivelyFiltered(Node) ? 0 : Node->NodeHeight;
        Node->Align = align;
        Node->CheckState = checkState <= csMixedDisabled ? TCheckState(checkState) : csUncheckedNormal;
        Node->CheckType = checkType <= ctButton ? TCheckType(checkType) : ctNone;
        Node->ChildCount = 0;
        Node->TotalCount = 1;
        // Every announced child needs at least a minimal record in what is left.
        if (uint64_t(childCount) * uint64_t(minimalRecord(Version)) > uint64_t(Stream.Remaining()))
            RaiseTreeStreamError(TreeStreamMissingAnchor);
        if (++FStreamDepth > MaxTreeStreamDepth) {
            --FStreamDepth;
            RaiseTreeStreamError(TreeStreamUnexpectedData);
        }
        // A child's handler may delete this node: no child is added to it then (ReadNode passes
        // over the rest of its record).
        const TNodeWatch parent(this, Node);
        try {
            for (uint32_t i = 0; i < childCount && parent.Node; ++i) {
                PLazyNode child = MakeNewNode();
                child->Parent = Node;
                child->PrevSibling = Node->LastChild;
                child->Index = Node->LastChild ? Node->LastChild->Index + 1 : 0;
                if (Node->LastChild)
                    Node->LastChild->NextSibling = child;
                else
                    Node->FirstChild = child;
                Node->LastChild = child;
                ++Node->ChildCount;
                ReadNode(Stream, Version, child);
            }
        } catch (...) {
            if (parent.Tree)
                --FStreamDepth;
            throw;
        }
        if (!parent.Tree)
            return true;
        --FStreamDepth;
        if (!parent.Node)
            return true;
        // The totals of the subtree are counted once it is read (InternalAddFromStream). A child
        // a handler deleted may have taken the mark of children away with the last child then.
        if (Node->FirstChild) {
            Node->States += vsHasChildren;
            DetermineHiddenChildrenFlag(Node);
        }
        return true;
    }
    case UserChunk: {
        if (ChunkSize <= 0)
            return true;
        // The handler may delete the tree, also inside a save or load of its own: it keeps its
        // device until it returns.
        const std::shared_ptr<QBuffer> device = FNodeChunkBuffer;
        device->close();
        device->setData(Stream.Data() + Stream.Position(), ChunkSize);
        device->open(QIODevice::ReadOnly);
        const TNodeWatch alive(this, nullptr);
        DoLoadNode(Node, *device);
        if (!alive.Tree) {
            Stream.Seek(Stream.Position() + ChunkSize);
            return true;
        }
        const bool readSomething = device->pos() > 0;
        device->close();
        Stream.Seek(Stream.Position() + ChunkSize);
        return readSomething;
    }
    default:
        Stream.Seek(Stream.Position() + ChunkSize);
        return false;
    }
}

void TBaseLazyTree::SkipNode(TLazyTreeStreamReader& Stream)
{
    int32_t type = 0;
    int32_t size = 0;
    if (!Stream.ReadInt32(type) || !Stream.ReadInt32(size) || type != NodeChunk || size < 0 || size > Stream.Remaining())
        RaiseTreeStreamError(TreeStreamMissingAnchor);
    Stream.Seek(Stream.Position() + size);
}

} // namespace controls
