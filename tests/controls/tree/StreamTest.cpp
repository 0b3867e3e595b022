// The tree stream: the bytes the writer puts down, the golden streams of tests/data/tree read
// and written back byte for byte, user and caption chunks, and the refusal of every truncated
// or inflated stream with the tree left as it was.
#include "TreeTestSupport.h"
#include "controls/tree/LazyStringTree.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>

using namespace controls;
using namespace treetest;
using testing_support::dataFile;
using testing_support::hexBytes;
using testing_support::toHex;

namespace {

// A string tree whose nodes keep their caption in their user data, given by OnGetText and
// taken back by OnNewText.
class CaptionTree {
public:
    CaptionTree()
        : tree(TBaseLazyTree::create<TLazyStringTree>())
    {
        tree->SetNodeDataSize(int(sizeof(QString)));
        tree->OnFreeNode = [](TBaseLazyTree*, PLazyNode node) { textOf(node).~QString(); };
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType, QString& text) {
            text = textOf(node);
        };
        tree->OnNewText = [](TBaseLazyTree* sender, PLazyNode node, TColumnIndex, const QString& text) {
            *static_cast<QString*>(sender->GetNodeData(node)) = text;
        };
    }
    ~CaptionTree() { delete tree; }
    static QString& textOf(PLazyNode node) { return *reinterpret_cast<QString*>(NodeDataAddress(node)); }
    PLazyNode add(PLazyNode parent, const QString& text)
    {
        PLazyNode n = tree->AddChild(parent);
        *static_cast<QString*>(tree->GetNodeData(n)) = text;
        return n;
    }
    // "Meters(Meter 1[x](Volume,Energy)),Other": captions in document order, children in
    // brackets, [x] for a checked node and * for a selected one.
    QString shape(PLazyNode parent = nullptr)
    {
        QStringList parts;
        for (PLazyNode n = (parent ? parent : tree->RootNode())->FirstChild; n; n = n->NextSibling) {
            QString s = textOf(n);
            if (n->CheckState == csCheckedNormal)
                s += QStringLiteral("[x]");
            if (n->States.contains(vsSelected))
                s += QLatin1Char('*');
            if (n->FirstChild)
                s += QLatin1Char('(') + shape(n) + QLatin1Char(')');
            parts << s;
        }
        return parts.join(QLatin1Char(','));
    }
    TLazyStringTree* tree;
};

// The three-level tree of tests/data/tree/three_levels_captions.tree.
void buildThreeLevels(CaptionTree& t)
{
    PLazyNode meters = t.add(nullptr, QStringLiteral("Meters"));
    PLazyNode meter = t.add(meters, QStringLiteral("Meter 1"));
    t.add(meter, QStringLiteral("Volume"));
    t.add(meter, QStringLiteral("Energy"));
    t.add(nullptr, QStringLiteral("Other"));
    t.tree->SetCheckType(meter, ctCheckBox);
    t.tree->SetCheckState(meter, csCheckedNormal);
    t.tree->SetExpanded(meters, true);
    t.tree->SetExpanded(meter, true);
}

QByteArray saved(TBaseLazyTree& tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    tree.SaveToStream(buffer);
    return buffer.data();
}

// Loads the bytes; the help context of the error, 0 when they loaded.
int load(TBaseLazyTree& tree, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        tree.LoadFromStream(buffer);
    } catch (const ELazyTreeError& e) {
        return e.HelpContext();
    }
    return 0;
}

// The offsets of the ChildCount fields of every base chunk in a version-2 stream, found by
// walking the chunks as the layout describes them.
void childCountOffsets(const QByteArray& s, qsizetype pos, qsizetype end, std::vector<qsizetype>& out)
{
    auto i32 = [&](qsizetype at) { return qFromLittleEndian<int32_t>(s.constData() + at); };
    while (pos < end) {
        const qsizetype nodeEnd = pos + 8 + i32(pos + 4);
        qsizetype p = pos + 8;
        while (p < nodeEnd) {
            const int32_t type = i32(p);
            const int32_t size = i32(p + 4);
            if (type == 2) {
                out.push_back(p + 8);
                childCountOffsets(s, p + 8 + 19, p + 8 + size, out);
            }
            p += 8 + size;
        }
        pos = nodeEnd;
    }
}

} // namespace

TEST(TreeStream, EmptyTreeAndOneUninitialisedNodeGiveTheBytesOfTheLayout)
{
    NamedTree t;
    EXPECT_EQ(toHex(saved(*t)), QStringLiteral("45 20 56 00 54 00 02 00 20 00 46 20 00 00 00 00"));

    auto* plain = TBaseLazyTree::create<TBaseLazyTree>();
    plain->TreeOptions().SetMiscOptions(plain->TreeOptions().MiscOptions() - toInitOnSave);
    plain->SetRootNodeCount(1);
    EXPECT_EQ(toHex(saved(*plain)), QStringLiteral("45 20 56 00 54 00 02 00 20 00 46 20 01 00 00 00 "
                                                   "01 00 00 00 1B 00 00 00 02 00 00 00 13 00 00 00 "
                                                   "00 00 00 00 12 00 00 00 80 00 00 00 32 00 00 00 00 00 00"));
    delete plain;
}

TEST(TreeStream, UserChunksCarryWhatTheHandlersWriteAndReadOnlyTheirOwnBytes)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() - toInitOnSave);
    tree->SetRootNodeCount(2);
    // A handler that writes nothing leaves no user chunk.
    tree->OnSaveNode = [](TBaseLazyTree*, PLazyNode, QIODevice&) {};
    const QByteArray bare = saved(*tree);
    EXPECT_EQ(bare.size(), 16 + 2 * 35);
    tree->OnSaveNode = [](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
        s.write(node->Index == 0 ? QByteArray("\x0A\x0B\x0C\x0D", 4) : QByteArray("\x01\x02\x03\x04", 4));
    };
    const QByteArray withUser = saved(*tree);
    EXPECT_EQ(toHex(withUser.mid(16, 47)), QStringLiteral("01 00 00 00 27 00 00 00 02 00 00 00 13 00 00 00 "
                                                          "00 00 00 00 12 00 00 00 80 00 00 00 32 00 00 00 00 00 00 "
                                                          "04 00 00 00 04 00 00 00 0A 0B 0C 0D"));
    // A reader that takes only part of its chunk, and one that asks for more than it holds,
    // leave the next chunks and nodes alone.
    QByteArrayList seen;
    auto* other = TBaseLazyTree::create<TBaseLazyTree>();
    other->OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
        seen << (node == other->RootNode()->FirstChild ? s.read(2) : s.read(100));
    };
    EXPECT_EQ(load(*other, withUser), 0);
    EXPECT_EQ(other->RootNodeCount(), 2u);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QByteArray("\x0A\x0B", 2));
    EXPECT_EQ(seen[1], QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(checkInvariants(*other), QString());
    delete other;
    delete tree;
}

TEST(TreeStream, GoldenThreeLevelTreeIsWrittenByteForByteAndReadBackEqual)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    CaptionTree built;
    buildThreeLevels(built);
    EXPECT_EQ(toHex(saved(*built.tree)), toHex(golden));

    CaptionTree read;
    std::vector<PLazyNode> copied;
    read.tree->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode node) { copied.push_back(node); };
    ASSERT_EQ(load(*read.tree, golden), 0);
    EXPECT_EQ(read.shape(), QStringLiteral("Meters(Meter 1[x](Volume,Energy)),Other"));
    EXPECT_EQ(copied, std::vector<PLazyNode>{nullptr});
    PLazyNode meter = read.tree->RootNode()->FirstChild->FirstChild;
    EXPECT_EQ(meter->CheckType, ctCheckBox);
    EXPECT_TRUE(meter->States.contains(vsExpanded));
    EXPECT_TRUE(meter->States.contains(vsInitialized));
    EXPECT_EQ(read.tree->VisibleCount(), 5u);
    EXPECT_EQ(checkInvariants(*read.tree), QString());
    EXPECT_EQ(toHex(saved(*read.tree)), toHex(golden));
}

TEST(TreeStream, VersionOneStreamIsReadToItsEnd)
{
    NamedTree t;
    t->TreeOptions().SetSelectionOptions(t->TreeOptions().SelectionOptions() + toMultiSelect);
    ASSERT_EQ(load(*t, dataFile(QStringLiteral("tree/version1.tree"))), 0);
    ASSERT_EQ(t->RootNodeCount(), 2u);
    PLazyNode a = t->RootNode()->FirstChild;
    PLazyNode a1 = a->FirstChild;
    PLazyNode b = a->NextSibling;
    ASSERT_NE(a1, nullptr);
    EXPECT_TRUE(a->States.contains(vsExpanded));
    EXPECT_TRUE(a->States.contains(vsVisible));
    EXPECT_FALSE(a->States.contains(vsSelected));
    // Bit 7 of a version-1 record is the selection; every node is visible.
    EXPECT_TRUE(a1->States.contains(vsSelected));
    EXPECT_TRUE(a1->States.contains(vsVisible));
    EXPECT_EQ(t->SelectedCount(), 1u);
    EXPECT_EQ(b->NodeHeight, 25);
    EXPECT_EQ(t->VisibleCount(), 3u);
    EXPECT_EQ(checkInvariants(*t), QString());
    // Without multi-selection nothing read is selected.
    NamedTree single;
    ASSERT_EQ(load(*single, dataFile(QStringLiteral("tree/version1.tree"))), 0);
    EXPECT_EQ(single->SelectedCount(), 0u);
    EXPECT_FALSE(single->RootNode()->FirstChild->FirstChild->States.contains(vsSelected));
}

TEST(TreeStream, BadHeadersAreRefusedWithTheirErrors)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    struct Case {
        const char* name;
        QByteArray bytes;
        int error;
    };
    QByteArray version3 = golden;
    version3[6] = 3;
    QByteArray magic = golden;
    magic[0] = 0x44;
    QByteArray lastMagic = golden;
    lastMagic[11] = 0x21;
    QByteArray spaceChanged = golden; // value 4 is not checked
    spaceChanged[8] = 0x7F;
    const Case cases[] = {
        {"version 3", version3, 2003},        {"first value", magic, 2002},
        {"last value", lastMagic, 2002},      {"11 bytes", golden.left(11), 2004},
        {"no count", golden.left(14), 2004},  {"value 4 is free", spaceChanged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptionTree t;
        EXPECT_EQ(load(*t.tree, c.bytes), c.error);
    }
    try {
        CaptionTree t;
        QBuffer buffer;
        buffer.setData(version3);
        buffer.open(QIODevice::ReadOnly);
        t.tree->LoadFromStream(buffer);
        FAIL() << "no error";
    } catch (const ELazyTreeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to load tree structure, the version is unknown."));
    }
}

TEST(TreeStream, EveryTruncationAndEveryInflatedCountIsRefusedAndTheTreeStaysAsItWas)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    CaptionTree t;
    PLazyNode keep = t.add(nullptr, QStringLiteral("Keep"));
    t.add(keep, QStringLiteral("Child"));
    t.tree->SetExpanded(keep, true);
    const QString before = t.shape();
    auto unchanged = [&] {
        EXPECT_EQ(t.shape(), before);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    };
    for (qsizetype size = 0; size < golden.size(); ++size) {
        SCOPED_TRACE(size);
        const int error = load(*t.tree, golden.left(size));
        EXPECT_TRUE(error == 2004 || error == 2005 || error == 2006) << error;
        unchanged();
    }
    std::vector<qsizetype> counts{12};
    childCountOffsets(golden, 16, golden.size(), counts);
    ASSERT_EQ(counts.size(), 6u);
    for (qsizetype at : counts)
        for (uint32_t add : {1u, 2u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            SCOPED_TRACE(QStringLiteral("count at %1 + %2").arg(at).arg(add).toStdString());
            QByteArray inflated = golden;
            const uint64_t raised = uint64_t(qFromLittleEndian<uint32_t>(golden.constData() + at)) + add;
            const uint32_t value = uint32_t(std::min<uint64_t>(raised, 0xFFFFFFFFu));
            qToLittleEndian(value, inflated.data() + at);
            const int error = load(*t.tree, inflated);
            EXPECT_TRUE(error == 2005 || error == 2006) << error;
            unchanged();
        }
}

TEST(TreeStream, ADamagedCheckTypeOrStateIsReadAsTheFirstOfItsKind)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    std::vector<qsizetype> counts;
    childCountOffsets(golden, 16, golden.size(), counts);
    ASSERT_EQ(counts.size(), 5u);
    // "Meter 1", the second base chunk: child count, height and states (4 bytes each), align,
    // check state, check type.
    const qsizetype state = counts[1] + 13;
    const qsizetype type = counts[1] + 14;
    ASSERT_EQ(golden[state], char(csCheckedNormal));
    ASSERT_EQ(golden[type], char(ctCheckBox));
    struct Case {
        const char* what;
        qsizetype at;
        uint8_t value;
        TCheckType type;
        TCheckState state;
    } cases[] = {
        {"check type one past the last", type, 5, ctNone, csCheckedNormal},
        {"check type 255", type, 0xFF, ctNone, csCheckedNormal},
        {"the last check type", type, 4, ctButton, csCheckedNormal},
        {"check state one past the last", state, 9, ctCheckBox, csUncheckedNormal},
        {"check state 255", state, 0xFF, ctCheckBox, csUncheckedNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = golden;
        damaged[c.at] = char(c.value);
        CaptionTree t;
        ASSERT_EQ(load(*t.tree, damaged), 0);
        PLazyNode meter = t.tree->RootNode()->FirstChild->FirstChild;
        EXPECT_EQ(meter->CheckType, c.type);
        EXPECT_EQ(meter->CheckState, c.state);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        // What is written back is what was taken.
        QByteArray expected = golden;
        expected[type] = char(c.type);
        expected[state] = char(c.state);
        EXPECT_EQ(toHex(saved(*t.tree)), toHex(expected));
    }
}

// A node holds its height in 16 bits: a taller height in a stream is read as the tallest a node
// can be, as the height setter takes it, never as its low bits; and that is what is written back.
TEST(TreeStream, AHeightAboveWhatANodeHoldsIsReadAsTheTallest)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    std::vector<qsizetype> counts;
    childCountOffsets(golden, 16, golden.size(), counts);
    ASSERT_EQ(counts.size(), 5u);
    // "Volume", the third base chunk: its height follows its child count.
    const qsizetype at = counts[2] + 4;
    for (const uint32_t height : {65535u, 65536u, 70000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(height);
        QByteArray crafted = golden;
        qToLittleEndian(height, crafted.data() + at);
        CaptionTree t;
        ASSERT_EQ(load(*t.tree, crafted), 0);
        PLazyNode volume = t.tree->RootNode()->FirstChild->FirstChild->FirstChild;
        ASSERT_EQ(CaptionTree::textOf(volume), QStringLiteral("Volume"));
        EXPECT_EQ(volume->NodeHeight, 65535);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        const QByteArray back = saved(*t.tree);
        ASSERT_EQ(back.size(), golden.size());
        EXPECT_EQ(qFromLittleEndian<uint32_t>(back.constData() + at), 65535u);
    }
}

// A stream may mark a node expanded that has no children (its button kept for children made on
// demand): a full collapse closes it too, also where it is one of a group of leaves.
TEST(TreeStream, AFullCollapseClosesALeafReadAsExpanded)
{
    const QByteArray golden = dataFile(QStringLiteral("tree/three_levels_captions.tree"));
    std::vector<qsizetype> counts;
    childCountOffsets(golden, 16, golden.size(), counts);
    ASSERT_EQ(counts.size(), 5u);
    // The states follow the child count and the height; "Volume" (third) and "Other" (fifth)
    // are leaves, "Volume" among the leaves of "Meter 1".
    const uint32_t expandedWithButton = (1u << vsExpanded) | (1u << vsHasChildren);
    for (const int leaf : {2, 4}) {
        SCOPED_TRACE(leaf);
        QByteArray crafted = golden;
        const qsizetype at = counts[size_t(leaf)] + 8;
        qToLittleEndian(qFromLittleEndian<uint32_t>(crafted.constData() + at) | expandedWithButton, crafted.data() + at);
        CaptionTree t;
        ASSERT_EQ(load(*t.tree, crafted), 0);
        QStringList expanded;
        for (PLazyNode n = t.tree->GetFirstNoInit(); n; n = t.tree->GetNextNoInit(n))
            if (n->States.contains(vsExpanded))
                expanded << CaptionTree::textOf(n);
        ASSERT_EQ(expanded.size(), 3) << expanded.join(QLatin1Char(',')).toStdString();
        t.tree->FullCollapse();
        expanded.clear();
        for (PLazyNode n = t.tree->GetFirstNoInit(); n; n = t.tree->GetNextNoInit(n))
            if (n->States.contains(vsExpanded))
                expanded << CaptionTree::textOf(n);
        EXPECT_EQ(expanded, QStringList());
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(TreeStream, ANodeNeverInitialisedKeepsItsChildrenInTheStream)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() - toInitOnSave);
    tree->SetRootNodeCount(1);
    PLazyNode top = tree->RootNode()->FirstChild;
    ASSERT_FALSE(top->States.contains(vsInitialized));
    tree->SetChildCount(top, 3);
    tree->SetChildCount(top->FirstChild, 2);
    const QByteArray bytes = saved(*tree);
    auto* other = TBaseLazyTree::create<TBaseLazyTree>();
    other->TreeOptions().SetMiscOptions(other->TreeOptions().MiscOptions() - toInitOnSave);
    ASSERT_EQ(load(*other, bytes), 0);
    EXPECT_EQ(other->RootNode()->TotalCount, 7u);
    EXPECT_EQ(other->RootNode()->FirstChild->ChildCount, 3u);
    EXPECT_EQ(checkInvariants(*other), QString());
    EXPECT_EQ(saved(*other), bytes);
    delete other;
    delete tree;
}

TEST(TreeStream, RecordsNestedTooDeeplyAreRefused)
{
    auto chain = [](int depth) {
        // One record per level, each the only child of the one before.
        QByteArray records;
        for (int level = depth - 1; level >= 0; --level) {
            QByteArray base;
            QDataStream s(&base, QIODevice::WriteOnly);
            s.setByteOrder(QDataStream::LittleEndian);
            s << quint32(level == depth - 1 ? 0 : 1) << quint32(18) << quint32(0x81) << quint8(50) << quint8(0)
              << quint8(0) << quint32(0);
            base += records;
            QByteArray node;
            QDataStream n(&node, QIODevice::WriteOnly);
            n.setByteOrder(QDataStream::LittleEndian);
            n << qint32(1) << qint32(base.size() + 8) << qint32(2) << qint32(base.size());
            records = node + base;
        }
        return hexBytes("45 20 56 00 54 00 02 00 20 00 46 20 01 00 00 00") + records;
    };
    NamedTree t;
    EXPECT_EQ(load(*t, chain(MaxTreeStreamDepth)), 0);
    EXPECT_EQ(t->RootNode()->TotalCount, uint32_t(MaxTreeStreamDepth) + 1);
    EXPECT_EQ(load(*t, chain(MaxTreeStreamDepth + 1)), 2006);
    EXPECT_EQ(t->RootNode()->TotalCount, uint32_t(MaxTreeStreamDepth) + 1);
}

TEST(TreeStream, AddFromStreamAppendsUnderTheTargetAndOnLoadTreeReadsWhatFollows)
{
    CaptionTree source;
    buildThreeLevels(source);
    source.tree->OnSaveTree = [](TBaseLazyTree*, QIODevice& s) { s.write("tail"); };
    const QByteArray bytes = saved(*source.tree);

    CaptionTree target;
    PLazyNode host = target.add(nullptr, QStringLiteral("Host"));
    target.add(host, QStringLiteral("First"));
    std::vector<PLazyNode> completed;
    target.tree->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode node) { completed.push_back(node); };
    QByteArray tail;
    target.tree->OnLoadTree = [&](TBaseLazyTree*, QIODevice& s) { tail = s.readAll(); };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    target.tree->AddFromStream(buffer, host);
    EXPECT_EQ(target.shape(), QStringLiteral("Host(First,Meters(Meter 1[x](Volume,Energy)),Other)"));
    EXPECT_EQ(completed, std::vector<PLazyNode>{host});
    EXPECT_TRUE(tail.isEmpty()); // OnLoadTree belongs to LoadFromStream
    EXPECT_EQ(checkInvariants(*target.tree), QString());

    buffer.seek(0);
    target.tree->LoadFromStream(buffer);
    EXPECT_EQ(tail, QByteArray("tail"));
    EXPECT_EQ(target.shape(), QStringLiteral("Meters(Meter 1[x](Volume,Energy)),Other"));
}

TEST(TreeStream, FilesAreWrittenWholeAndAFailedLoadKeepsTheTree)
{
    testing_support::TempDir dir;
    CaptionTree source;
    buildThreeLevels(source);
    const QString path = dir.file(QStringLiteral("meters.tree"));
    source.tree->SaveToFile(path);
    EXPECT_EQ(dir.read(QStringLiteral("meters.tree")), dataFile(QStringLiteral("tree/three_levels_captions.tree")));

    CaptionTree read;
    read.add(nullptr, QStringLiteral("Before"));
    EXPECT_THROW(read.tree->LoadFromFile(dir.file(QStringLiteral("missing.tree"))), ELazyTreeError);
    EXPECT_EQ(read.shape(), QStringLiteral("Before"));
    read.tree->LoadFromFile(path);
    EXPECT_EQ(read.shape(), QStringLiteral("Meters(Meter 1[x](Volume,Energy)),Other"));
    // A read-only tree loads nothing.
    read.tree->TreeOptions().SetMiscOptions(read.tree->TreeOptions().MiscOptions() + toReadOnly);
    EXPECT_EQ(load(*read.tree, hexBytes("45 20 56 00 54 00 02 00 20 00 46 20 00 00 00 00")), 0);
    EXPECT_EQ(read.tree->RootNodeCount(), 2u);
    read.tree->TreeOptions().SetMiscOptions(read.tree->TreeOptions().MiscOptions() - toReadOnly);
}

// The hidden root stands for the top level, as nil does: saving from it writes the tree's nodes,
// not the root as one more node holding them, and never hands the root to OnSaveNode.
TEST(TreeStream, SavingFromTheRootSavesTheWholeTree)
{
    CaptionTree t;
    buildThreeLevels(t);
    std::vector<PLazyNode> asked;
    t.tree->OnSaveNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice&) { asked.push_back(node); };
    const QByteArray whole = saved(*t.tree);
    asked.clear();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    t.tree->SaveToStream(buffer, t.tree->RootNode());
    EXPECT_EQ(toHex(buffer.data()), toHex(whole));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), t.tree->RootNode()), 0);

    CaptionTree read;
    ASSERT_EQ(load(*read.tree, buffer.data()), 0);
    EXPECT_EQ(read.shape(), QStringLiteral("Meters(Meter 1[x](Volume,Energy)),Other"));
}

// Hidden, filtered, closed and open nodes read back with the totals, the count of shown rows and
// the hidden-children marks of a tree built so, at the top level and under another node.
TEST(TreeStream, HiddenFilteredAndClosedNodesReadBackWithTheirTotals)
{
    CaptionTree source;
    buildThreeLevels(source);
    PLazyNode meters = source.tree->RootNode()->FirstChild;
    PLazyNode meter = meters->FirstChild;
    source.tree->SetVisible(meter->FirstChild, false);
    source.tree->SetFiltered(meter->LastChild, true);
    PLazyNode other = meters->NextSibling;
    source.add(other, QStringLiteral("Inside"));
    source.tree->SetExpanded(other, false);
    ASSERT_EQ(checkInvariants(*source.tree), QString());
    const QByteArray bytes = saved(*source.tree);

    CaptionTree read;
    ASSERT_EQ(load(*read.tree, bytes), 0);
    EXPECT_EQ(read.tree->VisibleCount(), source.tree->VisibleCount());
    EXPECT_EQ(read.tree->RootNode()->TotalHeight, source.tree->RootNode()->TotalHeight);
    EXPECT_EQ(checkInvariants(*read.tree), QString());

    CaptionTree added;
    PLazyNode host = added.add(nullptr, QStringLiteral("Host"));
    added.add(host, QStringLiteral("First"));
    added.tree->SetExpanded(host, true);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    added.tree->AddFromStream(buffer, host);
    EXPECT_EQ(added.tree->VisibleCount(), source.tree->VisibleCount() + 2);
    EXPECT_EQ(checkInvariants(*added.tree), QString());
}

// Selected nodes read back join the selection of a tree that selects several nodes, at the top
// level and under another node, and come back unselected in a tree that selects one.
TEST(TreeStream, SelectedNodesJoinTheSelectionOnlyOfATreeThatSelectsSeveral)
{
    CaptionTree source;
    buildThreeLevels(source);
    source.tree->TreeOptions().SetSelectionOptions(source.tree->TreeOptions().SelectionOptions() + toMultiSelect);
    PLazyNode meters = source.tree->RootNode()->FirstChild;
    source.tree->AddToSelection(meters->FirstChild->FirstChild);
    source.tree->AddToSelection(meters->NextSibling);
    ASSERT_EQ(source.tree->SelectedCount(), 2u);
    const QByteArray bytes = saved(*source.tree);

    CaptionTree multi;
    multi.tree->TreeOptions().SetSelectionOptions(multi.tree->TreeOptions().SelectionOptions() + toMultiSelect);
    ASSERT_EQ(load(*multi.tree, bytes), 0);
    EXPECT_EQ(multi.shape(), QStringLiteral("Meters(Meter 1[x](Volume*,Energy)),Other*"));
    EXPECT_EQ(multi.tree->SelectedCount(), 2u);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    multi.tree->AddFromStream(buffer, multi.tree->RootNode()->LastChild);
    EXPECT_EQ(multi.tree->SelectedCount(), 4u);
    EXPECT_EQ(checkInvariants(*multi.tree), QString());
    int n = 0;
    for (PLazyNode s = multi.tree->GetFirstSelected(); s; s = multi.tree->GetNextSelected(s))
        ++n;
    EXPECT_EQ(n, 4);

    CaptionTree single;
    ASSERT_EQ(load(*single.tree, bytes), 0);
    EXPECT_EQ(single.shape(), QStringLiteral("Meters(Meter 1[x](Volume,Energy)),Other"));
    EXPECT_EQ(single.tree->SelectedCount(), 0u);
}

// Saving with initialisation on save, where the initialisation handler of the second top node
// (which has two children) deletes a node: the stream holds the nodes the handler left, in a
// count that agrees with its records, and loads into a tree like the one left. Saving one node
// that the handler deletes writes no node. No freed node is read.
TEST(TreeStream, InitialisationOnSaveWritesTheNodesItsHandlerLeaves)
{
    enum Victim { Itself, NextSibling, PreviousSibling, ParentOfTheFirstChild, Everything };
    const struct {
        const char* what;
        Victim victim;
        uint32_t top;   // top nodes left
        uint32_t total; // nodes left, the hidden root included
    } rows[] = {
        {"the node itself", Itself, 2, 3},
        {"its next sibling", NextSibling, 2, 5},
        {"its previous sibling", PreviousSibling, 2, 5},
        {"the parent, by its first child", ParentOfTheFirstChild, 2, 3},
        {"every node", Everything, 0, 1},
    };
    for (const auto& r : rows) {
        for (const bool one : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(r.what), one ? QStringLiteral(", saving it alone") : QString()).toStdString());
            auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
            ASSERT_TRUE(tree->TreeOptions().MiscOptions().contains(toInitOnSave));
            tree->SetRootNodeCount(3);
            PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
            tree->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 2; };
            bool deleted = false;
            tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
                if (n == second)
                    states += ivsHasChildren;
                const bool byChild = r.victim == ParentOfTheFirstChild;
                if (deleted || n != (byChild ? second->FirstChild : second))
                    return;
                deleted = true;
                switch (r.victim) {
                case Itself: tree->DeleteNode(n); break;
                case NextSibling: tree->DeleteNode(n->NextSibling); break;
                case PreviousSibling: tree->DeleteNode(n->PrevSibling); break;
                case ParentOfTheFirstChild: tree->DeleteNode(n->Parent); break;
                case Everything: tree->Clear(); break;
                }
            };
            const QByteArray bytes = tree->SaveToBytes(one ? second : nullptr);
            tree->OnInitNode = nullptr;
            tree->OnInitChildren = nullptr;
            EXPECT_TRUE(deleted);
            EXPECT_EQ(checkInvariants(*tree), QString());
            auto* other = TBaseLazyTree::create<TBaseLazyTree>();
            ASSERT_EQ(load(*other, bytes), 0);
            EXPECT_EQ(checkInvariants(*other), QString());
            if (one) {
                const bool gone = r.victim == Itself || r.victim == ParentOfTheFirstChild || r.victim == Everything;
                EXPECT_EQ(other->RootNodeCount(), gone ? 0u : 1u);
                EXPECT_EQ(other->RootNode()->TotalCount, gone ? 1u : 4u);
            } else {
                EXPECT_EQ(other->RootNodeCount(), r.top);
                EXPECT_EQ(other->RootNode()->TotalCount, r.total);
                EXPECT_EQ(tree->RootNode()->TotalCount, r.total);
            }
            delete other;
            delete tree;
        }
    }
}

// Saving with initialisation on save, where each initialisation handler run puts a new node
// (not initialised) before the one initialised, up to a limit: the nodes the handlers leave are
// written in a count that agrees with the records, whichever of them were initialised when, and
// load into a tree with as many nodes. Saved alone, the node is written once.
TEST(TreeStream, InitialisationOnSaveCountsTheNodesItsHandlersAddBeforeTheOnesInitialised)
{
    for (const int additions : {1, 2, 5}) {
        for (const bool one : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 additions%2").arg(additions).arg(one ? QStringLiteral(", one node") : QString()).toStdString());
            auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
            ASSERT_TRUE(tree->TreeOptions().MiscOptions().contains(toInitOnSave));
            tree->SetRootNodeCount(1);
            PLazyNode saved = tree->RootNode()->FirstChild;
            if (one) {
                // The new nodes go in below the node saved, before its first child.
                tree->AddChild(saved);
            }
            int added = 0;
            tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
                if (added >= additions || (one && n == saved))
                    return;
                ++added;
                tree->InsertNode(n, amInsertBefore);
            };
            const QByteArray bytes = tree->SaveToBytes(one ? saved : nullptr);
            tree->OnInitNode = nullptr;
            EXPECT_GE(added, 1);
            auto* other = TBaseLazyTree::create<TBaseLazyTree>();
            ASSERT_EQ(load(*other, bytes), 0);
            EXPECT_EQ(checkInvariants(*other), QString());
            if (one) {
                EXPECT_EQ(other->RootNodeCount(), 1u);
                EXPECT_EQ(other->RootNode()->TotalCount, saved->TotalCount + 1);
            } else {
                EXPECT_EQ(other->RootNodeCount(), tree->RootNodeCount());
                EXPECT_EQ(other->RootNode()->TotalCount, tree->RootNode()->TotalCount);
            }
            delete other;
            delete tree;
        }
    }
}

// A save handler that changes the tree while it is written: it deletes the node written, a node
// written already, one not written yet or the parent being written, or adds nodes before or
// after written ones. Every count in the stream is the number of records that follow it, no
// freed node is read, and the stream loads back as the nodes were when each was written.
TEST(TreeStream, ASaveHandlerThatChangesTheTreeLeavesCountsThatAgreeWithTheRecords)
{
    enum Action { DeleteItself, DeleteA2, DeleteParent, DeleteA, DeleteB, AddBefore, AddChildOfA, AddTopFirst };
    const struct {
        const char* what;
        const char* trigger; // the node whose save handler changes the tree
        Action action;
        bool aAlone;          // saves A alone, else the whole tree
        const char* loaded;   // the names read back, in document order ("" is a node without one)
        const char* left;     // the names left in the tree
    } rows[] = {
        {"A1 deletes itself", "A1", DeleteItself, false, "A,A1,A2,B,C", "A,A2,B,C"},
        {"C, the last node, deletes itself", "C", DeleteItself, false, "A,A1,A2,B,C", "A,A1,A2,B"},
        {"A1 deletes a sibling not written yet", "A1", DeleteA2, false, "A,A1,B,C", "A,A1,B,C"},
        {"A1 deletes the parent being written", "A1", DeleteParent, false, ",A1,B,C", "B,C"},
        {"A1 deletes the node saved alone", "A1", DeleteParent, true, ",A1", "B,C"},
        {"B deletes a top node written already", "B", DeleteA, false, "A,A1,A2,B,C", "B,C"},
        {"A deletes a top node not written yet", "A", DeleteB, false, "A,A1,A2,C", "A,A1,A2,C"},
        {"A2 adds a node before a written one", "A2", AddBefore, false, "A,A1,A2,B,C", "A,new,A1,A2,B,C"},
        {"A1 adds a sibling after the ones to write", "A1", AddChildOfA, false, "A,A1,A2,B,C", "A,A1,A2,new,B,C"},
        {"B adds a top node before the first", "B", AddTopFirst, false, "A,A1,A2,B,C", "new,A,A1,A2,B,C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        for (const char* path : {"A", "A/A1", "A/A2", "B", "C"})
            t.add(QString::fromLatin1(path));
        bool changed = false;
        t->OnSaveNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
            s.write(t.nameOf(node).toUtf8());
            if (changed || t.nameOf(node) != QLatin1String(r.trigger))
                return;
            changed = true;
            switch (r.action) {
            case DeleteItself: t->DeleteNode(node); break;
            case DeleteA2: t->DeleteNode(t.find(QStringLiteral("A2"))); break;
            case DeleteParent: t->DeleteNode(node->Parent); break;
            case DeleteA: t->DeleteNode(t.find(QStringLiteral("A"))); break;
            case DeleteB: t->DeleteNode(t.find(QStringLiteral("B"))); break;
            case AddBefore: t.name(t->InsertNode(t.find(QStringLiteral("A1")), amInsertBefore), QStringLiteral("new")); break;
            case AddChildOfA: t.add(t.find(QStringLiteral("A")), QStringLiteral("new")); break;
            case AddTopFirst: t.name(t->InsertNode(t.find(QStringLiteral("A")), amInsertBefore), QStringLiteral("new")); break;
            }
        };
        const QByteArray bytes = t->SaveToBytes(r.aAlone ? t.find(QStringLiteral("A")) : nullptr);
        t->OnSaveNode = nullptr;
        EXPECT_TRUE(changed);
        EXPECT_EQ(t.names(), QLatin1String(r.left));
        EXPECT_EQ(checkInvariants(*t), QString());

        NamedTree other;
        other->OnLoadNode = [&other](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
            other.name(node, QString::fromUtf8(s.readAll()));
        };
        ASSERT_EQ(load(*other, bytes), 0);
        EXPECT_EQ(other.names(), QLatin1String(r.loaded));
        EXPECT_EQ(checkInvariants(*other), QString());
        // Nothing follows the records the count announces.
        const TTreeStreamCheck check = CheckTreeStream(bytes.constData(), bytes.size());
        EXPECT_EQ(check.Error, 0);
        EXPECT_EQ(check.RecordsEnd, bytes.size());
    }
}

// A load handler that deletes nodes: the node being read, a node above it, a node read already
// or the node the records are added to; or adds one under a node not counted yet. The records
// after a deleted node are still read where they start, none is read into a freed node, and the
// counts agree with the tree left.
TEST(TreeStream, ALoadHandlerThatDeletesNodesLeavesTheRestReadAndCountsThatAgree)
{
    enum Action { DeleteItself, DeleteParent, DeleteGrandparent, DeleteA, DeleteA1, DeleteTarget, ClearTree, AddToA };
    const struct {
        const char* what;
        const char* trigger; // the node whose load handler deletes
        Action action;
        bool added;       // added under Host in a tree that has Host and Keep, else loaded
        const char* left; // the names left in the tree, in document order
    } rows[] = {
        {"B, a top node, deletes itself", "B", DeleteItself, false, "A,A1,A2,C"},
        {"C, the last record, deletes itself", "C", DeleteItself, false, "A,A1,A2,B,B1,B11"},
        {"A1 deletes itself", "A1", DeleteItself, false, "A,A2,B,B1,B11,C"},
        {"B11 deletes itself, the last of its parent's", "B11", DeleteItself, false, "A,A1,A2,B,B1,C"},
        {"A1 deletes its parent", "A1", DeleteParent, false, "B,B1,B11,C"},
        {"B11 deletes its parent", "B11", DeleteParent, false, "A,A1,A2,B,C"},
        {"B11 deletes the top node above its parent", "B11", DeleteGrandparent, false, "A,A1,A2,C"},
        {"A2 deletes A1, a sibling read already", "A2", DeleteA1, false, "A,A2,B,B1,B11,C"},
        {"B deletes A, a top node read already", "B", DeleteA, false, "B,B1,B11,C"},
        {"B1 deletes A, a top node read already", "B1", DeleteA, false, "B,B1,B11,C"},
        {"A1 clears the tree", "A1", ClearTree, false, "B,B1,B11,C"},
        {"A1 deletes the node added to", "A1", DeleteTarget, true, "Keep"},
        {"B deletes the node added to", "B", DeleteTarget, true, "Keep"},
        {"B deletes itself while added", "B", DeleteItself, true, "Host,A,A1,A2,C,Keep"},
        {"B11 deletes its parent while added", "B11", DeleteParent, true, "Host,A,A1,A2,B,C,Keep"},
        {"A1 adds to A", "A1", AddToA, false, "A,A1,new,A2,B,B1,B11,C"},
    };
    NamedTree source;
    for (const char* path : {"A", "A/A1", "A/A2", "B", "B/B1", "B1/B11", "C"})
        source.add(QString::fromLatin1(path));
    source->FullExpand();
    source->OnSaveNode = [&source](TBaseLazyTree*, PLazyNode node, QIODevice& s) { s.write(source.nameOf(node).toUtf8()); };
    const QByteArray bytes = source->SaveToBytes(nullptr);

    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        PLazyNode host = nullptr;
        if (r.added) {
            host = t.add(nullptr, QStringLiteral("Host"));
            t.add(nullptr, QStringLiteral("Keep"));
            t->SetExpanded(host, true);
        }
        bool deleted = false;
        t->OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
            t.name(node, QString::fromUtf8(s.readAll()));
            if (deleted || t.nameOf(node) != QLatin1String(r.trigger))
                return;
            deleted = true;
            switch (r.action) {
            case DeleteItself: t->DeleteNode(node); break;
            case DeleteParent: t->DeleteNode(node->Parent); break;
            case DeleteGrandparent: t->DeleteNode(node->Parent->Parent); break;
            case DeleteA: t->DeleteNode(t.find(QStringLiteral("A"))); break;
            case DeleteA1: t->DeleteNode(t.find(QStringLiteral("A1"))); break;
            case DeleteTarget: t->DeleteNode(host); break;
            case ClearTree: t->Clear(); break;
            case AddToA: t.add(node->Parent, QStringLiteral("new")); break;
            }
        };
        if (r.added) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            t->AddFromStream(buffer, host);
        } else {
            ASSERT_EQ(load(*t, bytes), 0);
        }
        t->OnLoadNode = nullptr;
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.names(), QLatin1String(r.left));
        EXPECT_EQ(checkInvariants(*t), QString());
        // The tree goes on working with the counts it was left.
        t->FullCollapse();
        t->FullExpand();
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// A string tree's save handler that deletes the node written: its caption is not asked for.
TEST(TreeStream, AStringTreeNodeItsSaveHandlerDeletesHasNoCaptionChunk)
{
    CaptionTree t;
    PLazyNode meter = t.add(nullptr, QStringLiteral("Meter"));
    t.add(meter, QStringLiteral("Volume"));
    t.add(nullptr, QStringLiteral("Other"));
    t.tree->OnSaveNode = [&t](TBaseLazyTree*, PLazyNode node, QIODevice&) {
        if (CaptionTree::textOf(node) == QLatin1String("Volume"))
            t.tree->DeleteNode(node);
    };
    const QByteArray bytes = saved(*t.tree);
    t.tree->OnSaveNode = nullptr;
    EXPECT_EQ(t.shape(), QStringLiteral("Meter,Other"));
    CaptionTree other;
    ASSERT_EQ(load(*other.tree, bytes), 0);
    EXPECT_EQ(other.shape(), QStringLiteral("Meter(),Other"));
}

// A save or load handler that saves other nodes, or copies them, while it is asked: the device it
// was handed stays its own, and the nodes after it still carry their data.
TEST(TreeStream, ASaveOrLoadHandlerThatWritesOtherRecordsKeepsItsOwnDevice)
{
    enum Nested { SaveOther, CopyOther };
    for (const bool whileLoading : {false, true}) {
        for (const Nested nested : {SaveOther, CopyOther}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(whileLoading ? "loading" : "saving", nested == SaveOther ? "a save" : "a copy").toStdString());
            NamedTree t;
            for (const char* path : {"A", "A/A1", "B", "C"})
                t.add(QString::fromLatin1(path));
            NamedTree other;
            NamedTree& asked = whileLoading ? other : t;
            bool nestedDone = false;
            // B's handler writes or reads other records first, then its own data.
            auto nest = [&](const QString& name) {
                if (nestedDone || name != QLatin1String("B"))
                    return;
                nestedDone = true;
                PLazyNode a = asked.find(QStringLiteral("A"));
                if (nested == SaveOther)
                    EXPECT_FALSE(asked->SaveToBytes(a).isEmpty());
                else
                    asked->CopyTo(a, asked->RootNode(), amAddChildLast, false);
            };
            t->OnSaveNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
                if (!whileLoading)
                    nest(t.nameOf(node));
                s.write(t.nameOf(node).toUtf8());
            };
            other->OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
                const QString name = QString::fromUtf8(s.peek(16));
                if (whileLoading)
                    nest(name);
                other.name(node, QString::fromUtf8(s.readAll()));
            };
            // The copies carry the names through the handlers as well.
            t->OnLoadNode = other->OnLoadNode;
            other->OnSaveNode = t->OnSaveNode;
            const QByteArray bytes = t->SaveToBytes();
            ASSERT_EQ(load(*other, bytes), 0);
            EXPECT_TRUE(nestedDone);
            const bool copied = nested == CopyOther;
            EXPECT_EQ(t.names(), QLatin1String(!whileLoading && copied ? "A,A1,B,C,A,A1" : "A,A1,B,C"));
            // A copy made while loading comes before the nodes still to be read.
            EXPECT_EQ(other.names(), QLatin1String(whileLoading && copied ? "A,A1,B,A,A1,C" : "A,A1,B,C"));
            EXPECT_EQ(checkInvariants(*other), QString());
        }
    }
}

// A device that cannot seek, as a pipe or a socket: a save into it with initialisation on save,
// whose handler adds top nodes, writes the count where a load from such a device reads it, and
// OnLoadTree still gets what OnSaveTree appended.
TEST(TreeStream, ADeviceThatCannotSeekTakesTheCountWhereALoadFromOneReadsIt)
{
    class Pipe : public QIODevice {
    public:
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override { return bytes.size() - at + QIODevice::bytesAvailable(); }
        QByteArray bytes;
        qsizetype at = 0;

    protected:
        qint64 readData(char* out, qint64 max) override
        {
            const qint64 n = std::min<qint64>(max, bytes.size() - at);
            std::memcpy(out, bytes.constData() + at, size_t(n));
            at += n;
            return n;
        }
        qint64 writeData(const char* in, qint64 length) override
        {
            bytes.append(in, length);
            return length;
        }
    };
    CaptionTree source;
    buildThreeLevels(source);
    ASSERT_TRUE(source.tree->TreeOptions().MiscOptions().contains(toInitOnSave));
    // The first top node asked about puts a new one before it.
    bool added = false;
    source.tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
        if (added || n->Parent != source.tree->RootNode())
            return;
        added = true;
        source.add(nullptr, QString()); // made last, then put first
        source.tree->MoveTo(source.tree->RootNode()->LastChild, n, amInsertBefore, false);
        CaptionTree::textOf(n->PrevSibling) = QStringLiteral("New");
    };
    source.tree->RootNode()->FirstChild->States -= vsInitialized;
    source.tree->OnSaveTree = [](TBaseLazyTree*, QIODevice& s) { s.write("tail"); };
    Pipe out;
    out.open(QIODevice::WriteOnly);
    source.tree->SaveToStream(out);
    source.tree->OnInitNode = nullptr;
    EXPECT_TRUE(added);

    CaptionTree target;
    QByteArray tail;
    target.tree->OnLoadTree = [&](TBaseLazyTree*, QIODevice& s) { tail = s.readAll(); };
    Pipe in;
    in.bytes = out.bytes;
    in.open(QIODevice::ReadOnly);
    target.tree->LoadFromStream(in);
    // The node put first was never initialised: it has no caption in the stream.
    EXPECT_EQ(target.shape(), QStringLiteral(",Meters(Meter 1[x](Volume,Energy)),Other"));
    EXPECT_EQ(tail, QByteArray("tail"));
    EXPECT_EQ(checkInvariants(*target.tree), QString());
}


// A load handler that changes the nodes of a subtree not counted yet (the node read, its parent,
// a top node) or deletes the tree, and the handlers a load calls afterwards (a node joining the
// selection, the nodes copied, what follows the records) deleting the tree. The tree's totals
// agree with what it holds, and a tree deleted is not touched again.
TEST(TreeStream, ALoadHandlerThatChangesNodesNotCountedYetOrDeletesTheTreeLeavesCountsThatAgree)
{
    enum Handler { Load, Added, Copied, LoadTree };
    enum Action { Height, CollapseSelf, CollapseParent, HideSelf, HideParent, FilterSelf, DeleteTree };
    const struct {
        const char* what;
        Handler handler;
        const char* trigger; // the node whose handler acts; "" for the handlers of no node
        Action action;
    } rows[] = {
        {"A1 sets its height", Load, "A1", Height},
        {"C, a top node, sets its height", Load, "C", Height},
        {"A collapses itself", Load, "A", CollapseSelf},
        {"A1 collapses its parent", Load, "A1", CollapseParent},
        {"B11 hides itself", Load, "B11", HideSelf},
        {"B11 hides its parent", Load, "B11", HideParent},
        {"A1 filters itself", Load, "A1", FilterSelf},
        {"A1 deletes the tree", Load, "A1", DeleteTree},
        {"A deletes the tree", Load, "A", DeleteTree},
        {"C, the last record, deletes the tree", Load, "C", DeleteTree},
        {"B joining the selection deletes the tree", Added, "B", DeleteTree},
        {"the copied handler deletes the tree", Copied, "", DeleteTree},
        {"the handler of what follows deletes the tree", LoadTree, "", DeleteTree},
    };
    NamedTree source;
    for (const char* path : {"A", "A/A1", "A/A2", "B", "B/B1", "B1/B11", "C"})
        source.add(QString::fromLatin1(path));
    source->FullExpand();
    source->TreeOptions().SetSelectionOptions({toMultiSelect});
    source->AddToSelection(source.find(QStringLiteral("B")));
    source->OnSaveNode = [&source](TBaseLazyTree*, PLazyNode node, QIODevice& s) { s.write(source.nameOf(node).toUtf8()); };
    const QByteArray bytes = source->SaveToBytes(nullptr) + QByteArray("tail");

    for (const auto& r : rows) {
        for (const bool added : {false, true}) {
            // What follows the records is read by a load only.
            if (added && r.handler == LoadTree)
                continue;
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(r.what), added ? "added" : "loaded").toStdString());
            NamedTree t;
            t->TreeOptions().SetSelectionOptions({toMultiSelect});
            PLazyNode host = nullptr;
            if (added) {
                host = t.add(nullptr, QStringLiteral("Host"));
                t.add(nullptr, QStringLiteral("Keep"));
                t->SetExpanded(host, true);
            }
            bool done = false;
            auto act = [&](Handler h, PLazyNode node) {
                if (done || h != r.handler || (node && t.nameOf(node) != QLatin1String(r.trigger)))
                    return;
                done = true;
                switch (r.action) {
                case Height: t->SetNodeHeight(node, 50); break;
                case CollapseSelf: t->SetExpanded(node, false); break;
                case CollapseParent: t->SetExpanded(node->Parent, false); break;
                case HideSelf: t->SetVisible(node, false); break;
                case HideParent: t->SetVisible(node->Parent, false); break;
                case FilterSelf: t->SetFiltered(node, true); break;
                case DeleteTree:
                    delete t.tree;
                    t.tree = nullptr;
                    break;
                }
            };
            t->OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
                t.name(node, QString::fromUtf8(s.readAll()));
                act(Load, node);
            };
            t->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode node) { act(Added, node); };
            t->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode) { act(Copied, nullptr); };
            t->OnLoadTree = [&](TBaseLazyTree*, QIODevice&) { act(LoadTree, nullptr); };
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            if (added)
                t->AddFromStream(buffer, host);
            else
                t->LoadFromStream(buffer);
            EXPECT_TRUE(done);
            if (!t.tree)
                continue;
            t->OnLoadNode = nullptr;
            t->OnAddToSelection = nullptr;
            EXPECT_EQ(t.names(), QLatin1String(added ? "Host,A,A1,A2,B,B1,B11,C,Keep" : "A,A1,A2,B,B1,B11,C"));
            EXPECT_EQ(checkInvariants(*t), QString());
            t->FullCollapse();
            t->FullExpand();
            EXPECT_EQ(checkInvariants(*t), QString());
        }
    }
}

// A save or load handler whose nested save ends with the tree deleted (a window that closes while
// it is saved): the handler still reads or writes the device it was handed until it returns,
// and the outer save or load ends there.
TEST(TreeStream, AHandlerWhoseNestedSaveDeletesTheTreeKeepsItsOwnDevice)
{
    for (const bool whileLoading : {false, true}) {
        SCOPED_TRACE(whileLoading ? "loading" : "saving");
        NamedTree t;
        for (const char* path : {"A", "B"})
            t.add(QString::fromLatin1(path));
        NamedTree other;
        NamedTree& asked = whileLoading ? other : t;
        bool nesting = false;
        bool deleted = false;
        // B's handler saves A, whose handler deletes the tree; then B goes on with its device.
        const auto nest = [&](PLazyNode node) {
            if (nesting || asked.nameOf(node) != QLatin1String("B"))
                return;
            nesting = true;
            EXPECT_TRUE(asked->SaveToBytes(asked.find(QStringLiteral("A"))).isEmpty());
        };
        const auto deleteAtA = [&](TBaseLazyTree* sender, PLazyNode node) {
            if (!nesting || deleted || asked.nameOf(node) != QLatin1String("A"))
                return false;
            deleted = true;
            asked.tree = nullptr;
            delete sender;
            return true;
        };
        t->OnSaveNode = [&](TBaseLazyTree* sender, PLazyNode node, QIODevice& s) {
            if (whileLoading)
                return (void)s.write(t.nameOf(node).toUtf8());
            if (deleteAtA(sender, node))
                return;
            s.write("<");
            nest(node);
            s.write(">");
        };
        other->OnSaveNode = [&](TBaseLazyTree* sender, PLazyNode node, QIODevice&) { deleteAtA(sender, node); };
        other->OnLoadNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
            other.name(node, QString::fromUtf8(s.read(1)));
            nest(node);
            s.readAll();
        };
        if (whileLoading) {
            const QByteArray bytes = t->SaveToBytes();
            EXPECT_EQ(load(*other, bytes), 0);
        } else {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            t->SaveToStream(out);
            EXPECT_EQ(out.size(), 0);
        }
        EXPECT_TRUE(deleted);
        EXPECT_EQ(asked.tree, nullptr);
    }
}
