// Clipboard formats, the data object and cut, copy and paste through the real clipboard of the
// offscreen platform: within one tree and between two, the marks and pending states, a paste
// that fails, refused moves and copies, flushing, and payloads from outside that are refused.
#include "TextTreeSupport.h"

#include "controls/tree/LazyDrawTree.h"
#include "controls/tree/LazyTreeTransfer.h"
#include "platform/exchange/NamedFormats.h"
#include "platform/ui/Action.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QtEndian>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

const QString kDataMime = QStringLiteral("application/x-varnetor-tree-nodes");
const QString kReferenceMime = QStringLiteral("application/x-varnetor-tree-reference");

// A tree with A(A1,A2),B,C that offers every format its class knows.
struct ClipTree : TextTree {
    ClipTree()
    {
        PLazyNode a = add(nullptr, {QStringLiteral("A")});
        add(a, {QStringLiteral("A1")});
        add(a, {QStringLiteral("A2")});
        add(nullptr, {QStringLiteral("B")});
        add(nullptr, {QStringLiteral("C")});
        QStringList all;
        TClipboardFormatList::EnumerateFormats(tree->metaObject(), all);
        tree->ClipboardFormats().Assign(all);
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
    }
    void select(std::initializer_list<const char*> names)
    {
        tree->ClearSelection();
        for (const char* n : names)
            tree->AddToSelection(find(QString::fromLatin1(n)));
    }
    QString marked()
    {
        QStringList out;
        for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
            if (n->States.contains(vsCutOrCopy))
                out << texts(n).value(0);
        return out.join(QLatin1Char(','));
    }
};

void clearClipboard() { QGuiApplication::clipboard()->clear(); }

TFormatEtc formatOf(uint16_t id)
{
    TFormatEtc f;
    f.cfFormat = id;
    return f;
}

} // namespace

TEST(ClipboardFormats, RegistryOrderLookupsAndTheTreesList)
{
    QStringList names;
    TClipboardFormatList::EnumerateFormats(&TLazyStringTree::staticMetaObject, names);
    EXPECT_EQ(names, (QStringList{"Lazy Tree Data", "HTML Format", "Rich Text Format Without Objects", "Rich Text Format",
                                  "CSV", "Unicode text", "Plain text"}));
    QStringList base;
    TClipboardFormatList::EnumerateFormats(&TLazyDrawTree::staticMetaObject, base);
    EXPECT_EQ(base, QStringList{"Lazy Tree Data"});
    uint16_t id = 0;
    EXPECT_EQ(TClipboardFormatList::FindFormat(QStringLiteral("html format"), id), &TCustomLazyStringTree::staticMetaObject);
    EXPECT_EQ(id, CF_HTML());
    QString description;
    EXPECT_EQ(TClipboardFormatList::FindFormat(CF_TEXT, description), &TCustomLazyStringTree::staticMetaObject);
    EXPECT_EQ(description, QStringLiteral("Plain text"));
    // "Lazy Tree Reference" has an id but is not in the list.
    EXPECT_NE(CF_LTREFERENCE(), 0);
    EXPECT_EQ(TClipboardFormatList::FindFormat(QStringLiteral("Lazy Tree Reference")), nullptr);

    std::unique_ptr<TLazyDrawTree> draw(TBaseLazyTree::create<TLazyDrawTree>());
    EXPECT_EQ(draw->ClipboardFormats().Add(QStringLiteral("HTML Format")), -1);
    EXPECT_EQ(draw->ClipboardFormats().Add(QStringLiteral("Lazy Tree Data")), 0);
    EXPECT_EQ(draw->ClipboardFormats().Add(QStringLiteral("No Such Format")), -1);
    EXPECT_EQ(draw->ClipboardFormats().Count(), 1);
    TFormatEtcArray offered;
    draw->GetNativeClipboardFormats(offered);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].cfFormat, CF_LAZYTREE());
}

// A tree's list of formats given its own names keeps them; another tree's names replace them.
TEST(ClipboardFormats, AListGivenItsOwnNamesKeepsThem)
{
    std::unique_ptr<TLazyStringTree> tree(TBaseLazyTree::create<TLazyStringTree>());
    TClipboardFormats& formats = tree->ClipboardFormats();
    formats.Assign({QStringLiteral("CSV"), QStringLiteral("Plain text")});
    const QStringList before = formats.Names();
    ASSERT_EQ(before.size(), 2);
    formats.Assign(formats.Names());
    EXPECT_EQ(formats.Names(), before);
    std::unique_ptr<TLazyStringTree> other(TBaseLazyTree::create<TLazyStringTree>());
    other->ClipboardFormats().Assign({QStringLiteral("HTML Format")});
    formats.Assign(other->ClipboardFormats().Names());
    EXPECT_EQ(formats.Names(), QStringList{"HTML Format"});
}

TEST(ClipboardFormats, AnEmptyListOffersOnlyWhatTheOwnerAdds)
{
    TextTree t;
    t.add(nullptr, {QStringLiteral("A")});
    t->AddToSelection(t.find(QStringLiteral("A")));
    const uint16_t mine = RegisterClipboardFormat(QStringLiteral("Meter List"));
    t->OnGetUserClipboardFormats = [&](TBaseLazyTree*, TFormatEtcArray& formats) { formats.push_back(formatOf(mine)); };
    t->OnRenderOLEData = [&](TBaseLazyTree*, const TFormatEtc& in, TStgMedium& medium, bool, HRESULT& result) {
        if (in.cfFormat == mine) {
            medium.tymed = TYMED_HGLOBAL;
            medium.data = "meters";
            result = S_OK;
        }
    };
    t->CopyToClipboard();
    const QMimeData* data = platform::clipboardMimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasFormat(kDataMime));
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(data->data(QStringLiteral("application/x-qt-windows-mime;value=\"Meter List\"")), QByteArray("meters"));
    EXPECT_TRUE(t->TreeStates().contains(tsCopyPending));
    clearClipboard();
    EXPECT_FALSE(t->TreeStates().contains(tsCopyPending));
}

TEST(ClipboardFormats, DataObjectAnswersQueriesAndEnumeratesItsFormats)
{
    ClipTree t;
    auto object = std::make_shared<TLTDataObject>(t.tree.get(), false);
    ASSERT_EQ(object->Formats().size(), 7u);
    EXPECT_EQ(object->QueryGetData(formatOf(CF_HTML())), S_OK);
    TFormatEtc wrong = formatOf(CF_HTML());
    wrong.tymed = TYMED_FILE;
    EXPECT_EQ(object->QueryGetData(wrong), DV_E_TYMED);
    wrong = formatOf(CF_HTML());
    wrong.dwAspect = 4;
    EXPECT_EQ(object->QueryGetData(wrong), DV_E_DVASPECT);
    wrong = formatOf(CF_HTML());
    wrong.lindex = 0;
    EXPECT_EQ(object->QueryGetData(wrong), DV_E_LINDEX);
    EXPECT_EQ(object->QueryGetData(formatOf(RegisterClipboardFormat(QStringLiteral("Unknown")))), DV_E_FORMATETC);
    TFormatEtc any;
    EXPECT_EQ(object->GetCanonicalFormatEtc(any, any), DATA_S_SAMEFORMATETC);

    std::unique_ptr<TEnumFormatEtc> enumerator;
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, enumerator), OLE_S_USEREG);
    EXPECT_EQ(enumerator, nullptr);
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, enumerator), S_OK);
    EXPECT_EQ(enumerator->Skip(5), S_OK);
    TFormatEtcArray got;
    uint32_t fetched = 0;
    EXPECT_EQ(enumerator->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[1].cfFormat, CF_TEXT);
    EXPECT_EQ(enumerator->Skip(1), S_FALSE);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    std::unique_ptr<TEnumFormatEtc> clone;
    EXPECT_EQ(enumerator->Clone(clone), S_OK);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_LAZYTREE());

    // With nothing selected there is no payload; a medium handed in is served as stored.
    TStgMedium medium;
    EXPECT_EQ(object->GetData(formatOf(CF_LAZYTREE()), medium), E_FAIL);
    EXPECT_EQ(object->SetData(formatOf(CF_LAZYTREE()), TStgMedium{TYMED_HGLOBAL, "stored"}), S_OK);
    EXPECT_EQ(object->GetData(formatOf(CF_LAZYTREE()), medium), S_OK);
    EXPECT_EQ(medium.data, QByteArray("stored"));
    EXPECT_EQ(object->GetDataHere(any, medium), E_NOTIMPL);
    // The reference names the tree of this process.
    ASSERT_EQ(object->GetData(formatOf(CF_LTREFERENCE()), medium), S_OK);
    EXPECT_EQ(ResolveTreeReference(medium.data), t.tree.get());
}

TEST(ClipboardFormats, ReferencesOnlyNameLiveTreesOfThisProcess)
{
    QByteArray reference;
    {
        ClipTree t;
        reference = MakeTreeReference(t.tree.get());
        EXPECT_EQ(ResolveTreeReference(reference), t.tree.get());
        QByteArray foreign = reference;
        qToLittleEndian<uint32_t>(qFromLittleEndian<uint32_t>(foreign.constData()) + 1, foreign.data());
        EXPECT_EQ(ResolveTreeReference(foreign), nullptr);
        EXPECT_EQ(ResolveTreeReference(reference.left(11)), nullptr);
    }
    EXPECT_EQ(ResolveTreeReference(reference), nullptr);
}

TEST(Clipboard, CopyAndPasteBetweenTwoTreesCarriesTheTextsAndKeepsTheSource)
{
    ClipTree a;
    ClipTree b;
    a.select({"A", "A1", "C"}); // A1 travels inside A
    a->CopyToClipboard();
    EXPECT_EQ(a.marked(), QStringLiteral("A,A1,C"));
    EXPECT_TRUE(a->TreeStates().contains(tsCopyPending));
    const QMimeData* data = platform::clipboardMimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("A\r\n\tA1\r\nC\r\n"));
    EXPECT_TRUE(data->hasFormat(kReferenceMime));

    QStringList copied;
    b->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode n) { copied << b.texts(n).value(0); };
    b->SetFocusedNode(b.find(QStringLiteral("B")));
    b->SetDefaultPasteMode(amInsertAfter);
    EXPECT_TRUE(b->PasteFromClipboard());
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),B,A(A1,A2),C,C"));
    EXPECT_EQ(copied, (QStringList{"A", "C"}));
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B,C"));
    EXPECT_TRUE(a->TreeStates().contains(tsCopyPending));

    // Copying again while a cut is pending: the old object goes, its marks and states with it.
    a.select({"B"});
    a->CutToClipboard();
    EXPECT_EQ(a.marked(), QStringLiteral("B"));
    EXPECT_TRUE(a->TreeStates().contains(tsCutPending));
    a.select({"C"});
    a->CopyToClipboard();
    EXPECT_EQ(a.marked(), QStringLiteral("C"));
    EXPECT_FALSE(a->TreeStates().contains(tsCutPending));
    EXPECT_TRUE(a->TreeStates().contains(tsCopyPending));
    clearClipboard();
    EXPECT_EQ(a.marked(), QString());
}

// The count of nodes marked for a cut or copy follows the marks: a node inside a marked one is
// marked and counted too; the marks and the count go with the clipboard's contents.
TEST(Clipboard, TheCutCopyCountFollowsTheMarks)
{
    ClipTree a;
    EXPECT_EQ(a->CutCopyCount(), 0u);
    a.select({"A", "A1", "C"});
    a->CopyToClipboard();
    EXPECT_EQ(a->CutCopyCount(), 3u);
    a.select({"B"});
    a->CutToClipboard();
    EXPECT_EQ(a->CutCopyCount(), 1u);
    clearClipboard();
    EXPECT_EQ(a->CutCopyCount(), 0u);
}

TEST(Clipboard, CutAndPasteInOneTreeMovesTheNodes)
{
    ClipTree t;
    PLazyNode c = t.find(QStringLiteral("C"));
    t.select({"C"});
    t->CutToClipboard();
    int copies = 0;
    t->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode, PLazyNode, bool&) { ++copies; };
    t->SetFocusedNode(t.find(QStringLiteral("A")));
    t->SetDefaultPasteMode(amAddChildFirst);
    EXPECT_TRUE(t->PasteFromClipboard());
    EXPECT_EQ(t.shape(), QStringLiteral("A(C,A1,A2),B"));
    EXPECT_EQ(t.find(QStringLiteral("C")), c);
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(t->TreeStates().contains(tsCutPending));
    EXPECT_EQ(t.marked(), QString());
}

TEST(Clipboard, CutInOneTreePastedInAnotherRemovesOnlyWhatMoved)
{
    ClipTree a;
    ClipTree b;
    a.select({"A", "C"});
    a->CutToClipboard();
    // A's move is refused: A stays in its tree, only C moves.
    a->OnNodeMoving = [&](TBaseLazyTree*, PLazyNode n, PLazyNode, bool& allowed) { allowed = a.texts(n).value(0) != "A"; };
    int copies = 0;
    b->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode, PLazyNode, bool&) { ++copies; };
    b->SetFocusedNode(nullptr);
    b->SetDefaultPasteMode(amAddChildLast);
    EXPECT_TRUE(b->PasteFromClipboard());
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),B,C,C"));
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B"));
    EXPECT_FALSE(a->TreeStates().contains(tsCutPending));
    EXPECT_EQ(a.marked(), QString());
}

// A cut of B and C pasted as children of A, where the handler told of B moved deletes the target
// or C, still to move: nothing freed is read, nothing more is moved once the target went, and no
// node left keeps its cut mark.
TEST(Clipboard, CutAndPasteWhoseMovedHandlerDeletesTheTargetOrANodeStillToMove)
{
    const struct {
        const char* what;
        bool otherTree;
        const char* victim; // in the target's tree for A, else in the source
        const char* source; // the source tree afterwards
        const char* target; // the other tree afterwards
    } rows[] = {
        {"the target goes, in one tree", false, "A", "C", ""},
        {"a node still to move goes, in one tree", false, "C", "A(A1,A2,B)", ""},
        {"the target goes, in another tree", true, "A", "A(A1,A2),C", "B,C"},
        {"a node still to move goes, in another tree", true, "C", "A(A1,A2)", "A(A1,A2,B),B,C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ClipTree a;
        ClipTree b;
        ClipTree& into = r.otherTree ? b : a;
        a.select({"B", "C"});
        a->CutToClipboard();
        bool deleted = false;
        a->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode) {
            if (deleted)
                return;
            deleted = true;
            ClipTree& in = QLatin1String(r.victim) == QLatin1String("A") ? into : a;
            in->DeleteNode(in.find(QString::fromLatin1(r.victim)));
        };
        into->SetFocusedNode(into.find(QStringLiteral("A")));
        into->SetDefaultPasteMode(amAddChildLast);
        EXPECT_TRUE(into->PasteFromClipboard());
        EXPECT_TRUE(deleted);
        EXPECT_EQ(a.shape(), QLatin1String(r.source));
        if (r.otherTree) {
            EXPECT_EQ(b.shape(), QLatin1String(r.target));
        }
        EXPECT_EQ(a.marked(), QString());
        EXPECT_FALSE(a->TreeStates().contains(tsCutPending));
    }
}

TEST(Clipboard, CutThenFailedPasteChangesNothing)
{
    ClipTree a;
    ClipTree b;
    a.select({"B"});
    a->CutToClipboard();
    b->TreeOptions().SetMiscOptions(b->TreeOptions().MiscOptions() + toReadOnly);
    EXPECT_FALSE(b->PasteFromClipboard());
    // A tree that refuses the data by itself says so too.
    b->TreeOptions().SetMiscOptions(b->TreeOptions().MiscOptions() - toReadOnly);
    EXPECT_FALSE(b->ProcessOLEData(a.tree.get(), nullptr, nullptr, amAddChildLast, true));
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),B,C"));
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B,C"));
    EXPECT_TRUE(a->TreeStates().contains(tsCutPending));
    EXPECT_EQ(a.marked(), QStringLiteral("B"));
}

TEST(Clipboard, DisabledNodesAreNotMarkedAndReadOnlyTreesDoNotCut)
{
    ClipTree t;
    t->SetDisabled(t.find(QStringLiteral("B")), true);
    t.select({"A", "B"});
    t->CopyToClipboard();
    EXPECT_EQ(t.marked(), QStringLiteral("A"));
    clearClipboard();
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toReadOnly);
    t->CutToClipboard();
    EXPECT_FALSE(t->TreeStates().contains(tsCutPending));
    EXPECT_EQ(t.marked(), QString());
}

TEST(Clipboard, FlushLeavesPlainCopiesWithoutTheReference)
{
    ClipTree t;
    t.select({"B"});
    t->CopyToClipboard();
    t->FlushClipboard();
    EXPECT_FALSE(t->TreeStates().contains(tsCopyPending));
    EXPECT_EQ(t.marked(), QString());
    const QMimeData* data = platform::clipboardMimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(dynamic_cast<const platform::LazyMimeData*>(data), nullptr);
    EXPECT_FALSE(data->hasFormat(kReferenceMime));
    EXPECT_EQ(data->text(), QStringLiteral("B\r\n"));
    EXPECT_TRUE(data->hasFormat(kDataMime));
    // Pasted from the flushed copy, the nodes are copies (the tree is not known any more).
    ClipTree other;
    EXPECT_TRUE(other->PasteFromClipboard());
    EXPECT_EQ(other.shape(), QStringLiteral("A(A1,A2),B,C,B"));
    // A tree destroyed while its data is on the clipboard leaves the plain copies there.
    {
        ClipTree gone;
        gone.select({"C"});
        gone->CopyToClipboard();
    }
    EXPECT_EQ(platform::clipboardMimeData()->text(), QStringLiteral("C\r\n"));
    clearClipboard();
}

TEST(Clipboard, CopiedNodesKeepTheirOrderAndARefusedCopyIsRemoved)
{
    ClipTree a;
    ClipTree b;
    a.select({"A", "B", "C"});
    a->CopyToClipboard();
    b->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode n, PLazyNode, bool& allowed) { allowed = b.texts(n).value(0) != "B"; };
    b->SetFocusedNode(b.find(QStringLiteral("A1")));
    b->SetDefaultPasteMode(amAddChildFirst);
    EXPECT_TRUE(b->PasteFromClipboard());
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1(A(A1,A2),C),A2),B,C"));
    clearClipboard();
}

TEST(Clipboard, MalformedNodeDataFromOutsideIsRefusedWhole)
{
    ClipTree source;
    source.select({"A", "C"});
    auto object = std::make_shared<TLTDataObject>(source.tree.get(), false);
    TStgMedium medium;
    ASSERT_EQ(object->GetData(formatOf(CF_LAZYTREE()), medium), S_OK);
    const QByteArray good = medium.data;
    ASSERT_TRUE(ReadTreeDataPayload(good).has_value());

    QByteArray longer = good;
    qToLittleEndian<uint32_t>(uint32_t(good.size()), longer.data()); // claims 4 bytes beyond the block
    QByteArray cut = good;
    cut.chop(3);
    qToLittleEndian<uint32_t>(uint32_t(cut.size() - 4), cut.data()); // consistent length, record cut short
    QByteArray empty(4, '\0');
    for (const QByteArray& bad : {longer, cut, empty, QByteArray("\x01\x00", 2)}) {
        EXPECT_FALSE(ReadTreeDataPayload(bad).has_value());
        ClipTree target;
        QMimeData data;
        data.setData(kDataMime, bad);
        EXPECT_FALSE(target->ProcessOLEData(nullptr, &data, nullptr, amAddChildLast, false));
        EXPECT_EQ(target.shape(), QStringLiteral("A(A1,A2),B,C"));
    }
    ClipTree target;
    QMimeData data;
    data.setData(kDataMime, good);
    EXPECT_TRUE(target->ProcessOLEData(nullptr, &data, nullptr, amAddChildLast, false));
    EXPECT_EQ(target.shape(), QStringLiteral("A(A1,A2),B,C,A(A1,A2),C"));
}

TEST(Clipboard, ClearingATreeTakesItsPendingNodesOffTheClipboard)
{
    struct Row {
        const char* name;
        bool cut;
        bool otherTextSince;
    };
    for (const Row& r : {Row{"a pending copy", false, false}, Row{"a pending cut", true, false},
                         Row{"another program's text since", false, true}}) {
        SCOPED_TRACE(r.name);
        clearClipboard();
        ClipTree t;
        t.select({"A"});
        if (r.cut)
            t->CutToClipboard();
        else
            t->CopyToClipboard();
        ASSERT_TRUE(platform::clipboardMimeData()->hasFormat(kDataMime));
        if (r.otherTextSince)
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        t->Clear();
        const QMimeData* data = platform::clipboardMimeData();
        EXPECT_FALSE(data && data->hasFormat(kDataMime));
        EXPECT_EQ(t->GetTreeFromDataObject(data), nullptr);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), r.otherTextSince ? QStringLiteral("kept") : QString());
        EXPECT_FALSE(t->TreeStates().contains(tsCopyPending));
        EXPECT_FALSE(t->TreeStates().contains(tsCutPending));
    }
    clearClipboard();
}
// A new cut or copy replaces what the clipboard held: the marks and the pending state of the
// earlier one go, in the same tree and in another, and only the new selection is marked.
TEST(Clipboard, ANewCutOrCopyEndsTheOneItReplaces)
{
    ClipTree a;
    ClipTree b;
    a.select({"A", "B"});
    a->CutToClipboard();
    EXPECT_EQ(a.marked(), QStringLiteral("A,B"));
    a.select({"C"});
    a->CopyToClipboard();
    EXPECT_EQ(a.marked(), QStringLiteral("C"));
    EXPECT_TRUE(a->TreeStates().contains(tsCopyPending));
    EXPECT_FALSE(a->TreeStates().contains(tsCutPending));
    b.select({"B"});
    b->CutToClipboard();
    EXPECT_EQ(a.marked(), QString());
    EXPECT_FALSE(a->TreeStates().contains(tsCopyPending));
    EXPECT_EQ(b.marked(), QStringLiteral("B"));
    // Only the last cut is carried out: B moves from b to a, a keeps all its nodes.
    a->SetFocusedNode(nullptr);
    EXPECT_TRUE(a->PasteFromClipboard());
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B,C,B"));
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),C"));
}

// A cut pasted inside one of the cut nodes moves the others there and leaves that ancestor of
// the target where it is, unmarked and not deleted.
TEST(Clipboard, ACutPastedIntoItsOwnNodeMovesOnlyTheOthers)
{
    ClipTree t;
    t.select({"A", "B"});
    t->CutToClipboard();
    t->SetFocusedNode(t.find(QStringLiteral("A1")));
    t->SetDefaultPasteMode(amInsertAfter);
    EXPECT_TRUE(t->PasteFromClipboard());
    EXPECT_EQ(t.shape(), QStringLiteral("A(A1,B,A2),C"));
    EXPECT_EQ(t.marked(), QString());
    EXPECT_FALSE(t->TreeStates().contains(tsCutPending));
}

// The edit actions of a menu on a tree with A(A1,A2),B,C, B selected and focused, and a copy
// of C on the clipboard: each does its step on the selection, and a read-only tree neither cuts,
// pastes nor deletes (and says the action was not handled).
TEST(EditActions, EachStandardEditActsOnTheSelectionAndReadOnlyRefusesTheChanges)
{
    using Kind = platform::EditActionKind;
    struct Case {
        const char* name;
        Kind kind;
        bool readOnly;
        bool handled;
        const char* shape;
        uint32_t selected;
        const char* marked; // nodes marked for the cut or copy on the clipboard
        bool cutPending;
    };
    const Case cases[] = {
        {"select all", Kind::SelectAll, false, true, "A(A1,A2),B,C", 5, "C", false},
        {"select all, read-only", Kind::SelectAll, true, true, "A(A1,A2),B,C", 5, "C", false},
        {"copy", Kind::Copy, false, true, "A(A1,A2),B,C", 1, "B", false},
        {"copy, read-only", Kind::Copy, true, true, "A(A1,A2),B,C", 1, "B", false},
        {"cut", Kind::Cut, false, true, "A(A1,A2),B,C", 1, "B", true},
        {"cut, read-only", Kind::Cut, true, false, "A(A1,A2),B,C", 1, "C", false},
        {"paste", Kind::Paste, false, true, "A(A1,A2),B,C,C", 1, "C", false},
        {"paste, read-only", Kind::Paste, true, false, "A(A1,A2),B,C", 1, "C", false},
        {"delete", Kind::Delete, false, true, "A(A1,A2),C", 0, "C", false},
        {"delete, read-only", Kind::Delete, true, false, "A(A1,A2),B,C", 1, "C", false},
        {"no edit step", Kind::None, false, false, "A(A1,A2),B,C", 1, "C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipTree t;
        t.select({"C"});
        t->CopyToClipboard();
        t.select({"B"});
        t->SetFocusedNode(t.find(QStringLiteral("B")));
        t->SetDefaultPasteMode(amInsertAfter);
        if (c.readOnly)
            t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toReadOnly);

        platform::Action action(c.kind);
        EXPECT_EQ(t->ExecuteAction(action), c.handled);
        EXPECT_EQ(t.shape(), QString::fromLatin1(c.shape));
        EXPECT_EQ(t->SelectedCount(), c.selected);
        EXPECT_EQ(t.marked(), QString::fromLatin1(c.marked));
        EXPECT_EQ(t->TreeStates().contains(tsCutPending), c.cutPending);
        EXPECT_EQ(t->GetTreeFromDataObject(platform::clipboardMimeData()), t.tree.get());
        clearClipboard();
    }
}

// An action that does its work on the tree by itself runs instead of the tree's own step; one
// that declines the tree leaves the step to it.
TEST(EditActions, AnActionThatHandlesTheTreeItselfComesFirst)
{
    struct OwnDelete : platform::Action {
        explicit OwnDelete(bool takes) : Action(platform::EditActionKind::Delete), takes(takes) {}
        bool handlesTarget(QWidget* target) const override { return takes && qobject_cast<TBaseLazyTree*>(target); }
        void executeTarget(QWidget*) override { ++runs; }
        bool takes;
        int runs = 0;
    };
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the action takes the tree" : "the action declines the tree");
        ClipTree t;
        t.select({"B"});
        OwnDelete action(takes);
        EXPECT_TRUE(t->ExecuteAction(action));
        EXPECT_EQ(action.runs, takes ? 1 : 0);
        EXPECT_EQ(t.shape(), QString::fromLatin1(takes ? "A(A1,A2),B,C" : "A(A1,A2),C"));
    }
}

// The nodes' own format rendered for the clipboard, where the save handler of one node deletes
// another copied node not written yet: the records hold the nodes left, and paste as they are.
TEST(Clipboard, ANodeASaveHandlerDeletesBeforeItIsWrittenIsLeftOut)
{
    ClipTree source;
    source.select({"A", "C"});
    bool deleted = false;
    const auto carry = source->OnSaveNode;
    source->OnSaveNode = [&](TBaseLazyTree* sender, PLazyNode node, QIODevice& s) {
        carry(sender, node, s);
        if (!deleted && source.texts(node).value(0) == QLatin1String("A")) {
            deleted = true;
            source->DeleteNode(source.find(QStringLiteral("C")));
        }
    };
    auto object = std::make_shared<TLTDataObject>(source.tree.get(), false);
    TStgMedium medium;
    ASSERT_EQ(object->GetData(formatOf(CF_LAZYTREE()), medium), S_OK);
    source->OnSaveNode = carry;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(source.shape(), QStringLiteral("A(A1,A2),B"));
    ClipTree target;
    QMimeData data;
    data.setData(kDataMime, medium.data);
    EXPECT_TRUE(target->ProcessOLEData(nullptr, &data, nullptr, amAddChildLast, false));
    EXPECT_EQ(target.shape(), QStringLiteral("A(A1,A2),B,C,A(A1,A2)"));
}

// A cut of B and C pasted as children of A, where the handler told of B moved deletes the tree
// the nodes come from or the one they go to (a window that closes once it has what it wanted):
// the paste ends there, neither freed tree is read, and the tree left keeps no cut mark.
TEST(Clipboard, CutAndPasteWhoseMovedHandlerDeletesATreeEndsThePaste)
{
    const struct {
        const char* what;
        bool otherTree;
        bool deleteSource;
        const char* left; // the shape of the tree left
    } rows[] = {
        {"in one tree", false, true, nullptr},
        {"into another tree, the source goes", true, true, "A(A1,A2,B),B,C"},
        {"into another tree, the target goes", true, false, "A(A1,A2),C"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ClipTree a;
        ClipTree b;
        ClipTree& into = r.otherTree ? b : a;
        ClipTree& victim = r.deleteSource ? a : b;
        a.select({"B", "C"});
        a->CutToClipboard();
        bool deleted = false;
        a->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode) {
            if (deleted)
                return;
            deleted = true;
            delete victim.tree.release();
        };
        into->SetFocusedNode(into.find(QStringLiteral("A")));
        into->SetDefaultPasteMode(amAddChildLast);
        const QPointer<TBaseLazyTree> target = into.tree.get();
        const bool pasted = into->PasteFromClipboard();
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(victim.tree == nullptr);
        if (!r.left)
            continue;
        ClipTree& left = r.deleteSource ? b : a;
        EXPECT_EQ(pasted, !target.isNull());
        EXPECT_EQ(left.shape(), QLatin1String(r.left));
        EXPECT_EQ(left.marked(), QString());
        EXPECT_FALSE(left->TreeStates().contains(tsCutPending));
        EXPECT_EQ(left->TreeStates() * TLazyTreeStates{tsUpdating}, TLazyTreeStates{});
    }
}

// Every change of a tree's states goes to its state handler, and a program's handler may delete
// the tree there (a window that closes when its tree is emptied, or when a paste ends). A handler
// that deletes the tree the program called, or the other tree of a paste, a drop or a copy, at
// any one of those changes ends the call there: nothing of a freed tree is read or written.
TEST(Clipboard, AStateHandlerThatDeletesEitherTreeAtAnyStateChangeEndsTheCall)
{
    using Call = std::function<void(ClipTree& a, ClipTree& b)>;
    // What the clipboard holds of a tree is read on the tree's behalf: a freed tree's must not
    // stay there for the next row.
    const auto cut = [](ClipTree& t, std::initializer_list<const char*> names) {
        t.select(names);
        t->CutToClipboard();
    };
    const auto copy = [](ClipTree& t, std::initializer_list<const char*> names) {
        t.select(names);
        t->CopyToClipboard();
    };
    const auto data = [](ClipTree& t) {
        t.select({"B", "C"});
        auto object = std::make_shared<TLTDataObject>(t.tree.get(), false);
        TStgMedium medium;
        (void)object->GetData(formatOf(CF_LAZYTREE()), medium);
        auto mime = std::make_unique<QMimeData>();
        mime->setData(kDataMime, medium.data);
        return mime;
    };
    std::unique_ptr<QMimeData> received;
    const struct {
        const char* what;
        Call prepare; // before the handler is set
        Call call;
    } rows[] = {
        {"the selection deleted", [](ClipTree& a, ClipTree&) { a.select({"A1", "B", "C"}); },
         [](ClipTree& a, ClipTree&) { a->DeleteSelectedNodes(); }},
        {"a cut pasted in its tree", [&](ClipTree& a, ClipTree&) { cut(a, {"B", "C"}); },
         [](ClipTree& a, ClipTree&) {
             a->SetFocusedNode(a.find(QStringLiteral("A")));
             a->SetDefaultPasteMode(amAddChildLast);
             a->PasteFromClipboard();
         }},
        {"a copy pasted in its tree", [&](ClipTree& a, ClipTree&) { copy(a, {"B", "C"}); },
         [](ClipTree& a, ClipTree&) {
             a->SetFocusedNode(a.find(QStringLiteral("A")));
             a->SetDefaultPasteMode(amAddChildLast);
             a->PasteFromClipboard();
         }},
        {"a cut pasted in another tree", [&](ClipTree&, ClipTree& b) { cut(b, {"B", "C"}); },
         [](ClipTree& a, ClipTree&) {
             a->SetFocusedNode(a.find(QStringLiteral("A")));
             a->SetDefaultPasteMode(amInsertAfter);
             a->PasteFromClipboard();
         }},
        {"a copy pasted in another tree", [&](ClipTree&, ClipTree& b) { copy(b, {"A", "C"}); },
         [](ClipTree& a, ClipTree&) {
             a->SetFocusedNode(a.find(QStringLiteral("B")));
             a->SetDefaultPasteMode(amAddChildFirst);
             a->PasteFromClipboard();
         }},
        {"nodes of another tree received", [&](ClipTree&, ClipTree& b) { received = data(b); },
         [&](ClipTree& a, ClipTree& b) {
             a->ProcessOLEData(b.tree.get(), received.get(), a.find(QStringLiteral("A")), amAddChildLast, false);
         }},
        {"a node copied to another tree", nullptr,
         [](ClipTree& a, ClipTree& b) { b->CopyTo(b.find(QStringLiteral("A")), a.tree.get(), amAddChildLast, false); }},
        {"a node moved to another tree", nullptr,
         [](ClipTree& a, ClipTree& b) { b->MoveTo(b.find(QStringLiteral("A")), a.tree.get(), amAddChildLast, false); }},
        {"a tree with a cut cleared", [&](ClipTree& a, ClipTree&) { cut(a, {"B"}); },
         [](ClipTree& a, ClipTree&) { a->Clear(); }},
        {"a cut flushed", [&](ClipTree& a, ClipTree&) { cut(a, {"B"}); },
         [](ClipTree& a, ClipTree&) { a->FlushClipboard(); }},
        {"a node expanded", nullptr, [](ClipTree& a, ClipTree&) { a->ToggleNode(a.find(QStringLiteral("A"))); }},
        {"a node collapsed", [](ClipTree& a, ClipTree&) { a->ToggleNode(a.find(QStringLiteral("A"))); },
         [](ClipTree& a, ClipTree&) { a->ToggleNode(a.find(QStringLiteral("A"))); }},
        {"a node moved in its tree", nullptr,
         [](ClipTree& a, ClipTree&) { a->MoveTo(a.find(QStringLiteral("A1")), a.find(QStringLiteral("C")), amAddChildLast, false); }},
        {"children moved in their tree", nullptr,
         [](ClipTree& a, ClipTree&) { a->MoveTo(a.find(QStringLiteral("A")), a.find(QStringLiteral("B")), amAddChildLast, true); }},
        {"a node hidden, filtered and its height set", nullptr,
         [](ClipTree& a, ClipTree&) {
             a->SetNodeHeight(a.find(QStringLiteral("B")), 40);
             if (a.tree)
                 a->SetVisible(a.find(QStringLiteral("B")), false);
             if (a.tree)
                 a->SetFiltered(a.find(QStringLiteral("C")), true);
         }},
        {"a subtree walked", nullptr,
         [](ClipTree& a, ClipTree&) {
             a->IterateSubtree(nullptr, [](TBaseLazyTree*, PLazyNode, void*, bool&) {}, nullptr);
         }},
    };
    for (const auto& r : rows) {
        for (const bool other : {false, true}) {
            // Deletes at the first change, then the second, ... until the call is through
            // before the deletion comes.
            for (int at = 1;; ++at) {
                SCOPED_TRACE(testing::Message() << r.what << (other ? ", the other tree" : ", the tree called")
                                                << " deleted at change " << at);
                clearClipboard();
                ClipTree a;
                ClipTree b;
                if (r.prepare)
                    r.prepare(a, b);
                ClipTree& victim = other ? b : a;
                int changes = 0;
                bool deleted = false;
                const auto handler = [&](TBaseLazyTree*, TLazyTreeStates, TLazyTreeStates) {
                    if (++changes != at || deleted)
                        return;
                    deleted = true;
                    delete victim.tree.release();
                };
                a->OnStateChange = handler;
                b->OnStateChange = handler;
                const QPointer<QWidget> view = victim->viewport();
                r.call(a, b);
                QApplication::processEvents();
                if (a.tree)
                    a->OnStateChange = nullptr;
                if (b.tree)
                    b->OnStateChange = nullptr;
                clearClipboard();
                if (!deleted)
                    break;
                EXPECT_TRUE(view.isNull());
                for (ClipTree* left : {&a, &b})
                    if (left->tree)
                        left->tree->viewport()->repaint();
            }
        }
    }
}

// Rendering the tree's nodes or its texts, where a save handler or the render handler deletes
// the tree (a window that closes as it is copied from): nothing is given, and the freed tree is
// not read for the nodes after or for the texts.
TEST(Clipboard, ARenderWhoseHandlerDeletesTheTreeGivesNothing)
{
    for (const bool nodes : {true, false}) {
        SCOPED_TRACE(nodes ? "nodes, save handler" : "texts, render handler");
        ClipTree source;
        source.select({"A", "C"});
        bool deleted = false;
        const auto deleteTree = [&] {
            if (deleted)
                return;
            deleted = true;
            delete source.tree.release();
        };
        const auto carry = source->OnSaveNode;
        if (nodes) {
            source->OnSaveNode = [&, carry](TBaseLazyTree* sender, PLazyNode node, QIODevice& s) {
                carry(sender, node, s);
                deleteTree();
            };
        } else {
            source->OnRenderOLEData = [&](TBaseLazyTree*, const TFormatEtc&, TStgMedium&, bool, HRESULT&) { deleteTree(); };
        }
        auto object = std::make_shared<TLTDataObject>(source.tree.get(), false);
        TStgMedium medium;
        EXPECT_NE(object->GetData(formatOf(nodes ? CF_LAZYTREE() : CF_UNICODETEXT), medium), S_OK);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(medium.data.isEmpty());
    }
}

// A node that is deleted with its parent leaves the links before its own children go. A
// removal handler may move one of those children elsewhere in the tree meanwhile, and a state
// handler may delete the tree as that child starts to move: every node then goes once, the
// moved child with it and no node twice.
TEST(Clipboard, ATreeDeletedAsAChildOfANodeOnItsWayOutIsMovedFreesEveryNodeOnce)
{
    TextTree t;
    t->TreeOptions().SetSelectionOptions({toMultiSelect});
    PLazyNode x = t.add(nullptr, {QStringLiteral("X")});
    PLazyNode a = t.add(x, {QStringLiteral("A")});
    PLazyNode a1 = t.add(a, {QStringLiteral("A1")});
    t.add(a1, {QStringLiteral("A1a")});
    PLazyNode b = t.add(nullptr, {QStringLiteral("B")});
    t->FullExpand(nullptr);
    t->AddToSelection(a);
    std::map<QString, int> freed;
    const auto freeText = t->OnFreeNode;
    t->OnFreeNode = [&](TBaseLazyTree* sender, PLazyNode node) {
        ++freed[t.texts(node).value(0)];
        freeText(sender, node);
    };
    bool moving = false;
    bool deleted = false;
    t->OnRemoveFromSelection = [&](TBaseLazyTree* sender, PLazyNode node) {
        if (node != a || moving)
            return;
        moving = true;
        sender->MoveTo(a1, b, amAddChildLast, false);
    };
    t->OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates) {
        if (!moving || deleted || !enter.contains(tsUpdateHiddenChildrenNeeded))
            return;
        deleted = true;
        delete t.tree.release();
    };
    const QPointer<QWidget> view = t->viewport();
    t->DeleteNode(x);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(view.isNull());
    const std::map<QString, int> once{{QStringLiteral("A"), 1}, {QStringLiteral("A1"), 1}, {QStringLiteral("A1a"), 1},
                                      {QStringLiteral("B"), 1}, {QStringLiteral("X"), 1}};
    EXPECT_EQ(freed, once);
}
