// The string tree: texts from the owner, the default text, the width cache, node heights,
// paths, incremental-search comparison, hints, restoring the selection by text, and the CSV
// file.
#include "TreeTestSupport.h"

#include "controls/tree/LazyStringTree.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

// Nodes whose text is their number in a table of names.
struct TextTree {
    // The tree is built through the factory and owned here, so it is destroyed with the TextTree.
    std::unique_ptr<TLazyStringTree> tree{TBaseLazyTree::create<TLazyStringTree>()};
    QStringList texts;
    // Counts every call of the text handler, whatever the text type, so a test can show that a
    // cached width needs no text query.
    int asked = 0;
    TextTree()
    {
        // The node data is one pointer wide, so the intptr_t index passed to AddChild as user data
        // fits in it and the handler can read it back.
        tree->SetNodeDataSize(sizeof(void*));
        // Only normal text comes from the table; an index outside it leaves the text untouched, so
        // the tree's default text applies.
        tree->OnGetText = [this](TBaseLazyTree*, PLazyNode n, TColumnIndex, TVSTTextType type, QString& text) {
            ++asked;
            if (type != ttNormal)
                return;
            // The third node added carries 2 in its data and is answered with texts[2].
            const auto i = *reinterpret_cast<intptr_t*>(NodeDataAddress(n));
            if (i >= 0 && i < texts.size())
                text = texts[i];
        };
    }
    // The text's index travels as the user data, so the node has its text from the start.
    PLazyNode add(PLazyNode parent, const QString& text)
    {
        texts << text;
        // The index is taken after appending, so the first node carries 0 and each node keeps its
        // own entry even if earlier texts change.
        return tree->AddChild(parent, reinterpret_cast<void*>(intptr_t(texts.size() - 1)));
    }
};

} // namespace

TEST(StringTree, DefaultTextWhenTheHandlerLeavesTheText)
{
    auto tree = std::unique_ptr<TLazyStringTree>(TBaseLazyTree::create<TLazyStringTree>());
    PLazyNode n = tree->AddChild(nullptr);
    // With no handler at all the tree answers its own default text.
    EXPECT_EQ(tree->GetText(n, NoColumn), QStringLiteral("Node"));
    tree->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, QString&) {};
    EXPECT_EQ(tree->GetText(n, NoColumn), QStringLiteral("Node"));
    tree->SetDefaultText(QStringLiteral("(none)"));
    EXPECT_EQ(tree->GetText(n, NoColumn), QStringLiteral("(none)"));
    // The static text has no default and stays empty.
    EXPECT_EQ(tree->GetStaticText(n, NoColumn), QString());
    try {
        tree->GetText(nullptr, NoColumn);
        // Reached only if a null node does not throw.
        FAIL();
    } catch (const ELazyTreeAssertion& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Node must not be nil."));
    }
}

// The texts of a node whose initialisation handler deletes it (asked for before anything else
// initialised it) are none: the text handlers are not asked about the freed node.
TEST(StringTree, ANodeDeletedByItsInitialisationHandlerHasNoText)
{
    enum Asked { Text, StaticText, ImageText };
    // SCOPED_TRACE labels a failing round with 0, 1 or 2.
    for (const Asked asked : {Text, StaticText, ImageText}) {
        SCOPED_TRACE(int(asked));
        TextTree t;
        t.add(nullptr, QStringLiteral("a"));
        PLazyNode b = t.add(nullptr, QStringLiteral("b"));
        // QStringList::value returns an empty string for an index it does not have, so these
        // handlers never read past the table.
        t.tree->OnGetText = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, TVSTTextType, QString& text) {
            text = t.texts.value(int(*reinterpret_cast<intptr_t*>(NodeDataAddress(n))));
        };
        t.tree->OnGetImageText = [&](TBaseLazyTree*, PLazyNode n, TLTImageKind, TColumnIndex, QString& text) {
            text = t.texts.value(int(*reinterpret_cast<intptr_t*>(NodeDataAddress(n))));
        };
        // Asking for b's text is what first initialises b, so this handler deletes b during the
        // query itself.
        t.tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
            if (n == b)
                t.tree->DeleteNode(n);
        };
        // A value no query returns, so a query that never assigns the text fails the empty check
        // below.
        QString text = QStringLiteral("unset");
        if (asked == Text)
            text = t.tree->GetText(b, NoColumn);
        else if (asked == StaticText)
            text = t.tree->GetStaticText(b, NoColumn);
        else
            text = t.tree->GetImageText(b, ikNormal, NoColumn);
        // Cleared before the checks, so nothing after this point runs the handler that captured b.
        t.tree->OnInitNode = nullptr;
        EXPECT_EQ(text, QString());
        // Only a is left after b deleted itself.
        EXPECT_EQ(t.tree->RootNodeCount(), 1u);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(StringTree, TheStringTreeHasItsOwnOptionsAndTheWidthCache)
{
    TextTree t;
    // The cast goes through the base class's accessor to show that it hands back the string tree's
    // own options object.
    EXPECT_TRUE(dynamic_cast<TStringTreeOptions*>(&t.tree->TBaseLazyTree::TreeOptions()));
    EXPECT_EQ(t.tree->TreeOptions().StringOptions(), (TLTStringOptions{toSaveCaptions, toAutoAcceptEditChange}));
    PLazyNode a = t.add(nullptr, QStringLiteral("Alpha"));
    // The cache lives in the node; 0 means the width has not been measured yet.
    int32_t* cache = t.tree->GetTextWidthCache(a);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(*cache, 0) << "measured when first needed";
    t.tree->show();
    const QRect text = [&] {
        const platform::Rect r = t.tree->GetDisplayRect(a, NoColumn, true);
        return r.toQRect();
    }();
    // The width the text is drawn at: the canvas measures what it draws.
    platform::Bitmap surface(1, 1);
    platform::Canvas measure(surface);
    measure.font().font = t.tree->font();
    // Expected width is the drawn text width plus the margin on each side, e.g. text 30 and margin
    // 4 give 38.
    const int expected = measure.textWidth(QStringLiteral("Alpha")) + 2 * t.tree->TextMargin();
    EXPECT_EQ(text.width(), expected);
    EXPECT_EQ(*cache, expected);
    // Reset so the second query below proves the width came from the cache and not from the
    // handler.
    t.asked = 0;
    t.tree->GetDisplayRect(a, NoColumn, true);
    EXPECT_EQ(t.asked, 0) << "the cached width is used";
    t.texts[0] = QStringLiteral("Alphabet");
    // Invalidating the node empties its width cache, so the longer text is measured on the next
    // display query.
    t.tree->InvalidateNode(a);
    EXPECT_EQ(*cache, 0);
    EXPECT_GT(t.tree->GetDisplayRect(a, NoColumn, true).width(), expected);
    const int32_t before = *cache;
    QFont bigger = t.tree->font();
    bigger.setPixelSize(20);
    t.tree->setFont(bigger);
    EXPECT_GT(*cache, before) << "a font change measures again";
    const int wide = t.tree->GetDisplayRect(a, NoColumn, true).width();
    // The margin counts on both sides, so adding 10 widens the text rectangle by 20.
    t.tree->SetTextMargin(t.tree->TextMargin() + 10);
    EXPECT_EQ(t.tree->GetDisplayRect(a, NoColumn, true).width(), wide + 20) << "a new text margin measures again";
    // A null node has no cache to hand out.
    EXPECT_EQ(t.tree->GetTextWidthCache(nullptr), nullptr);
}

TEST(StringTree, PathsAndHeights)
{
    TextTree t;
    PLazyNode a = t.add(nullptr, QStringLiteral("A"));
    PLazyNode b = t.add(a, QStringLiteral("B"));
    PLazyNode c = t.add(b, QStringLiteral("C"));
    // The path lists the texts from the top level down to the node, each followed by the
    // delimiter; a null node or the root gives the delimiter alone.
    EXPECT_EQ(t.tree->Path(a, NoColumn, QLatin1Char('/')), QStringLiteral("A/"));
    EXPECT_EQ(t.tree->Path(c, NoColumn, QLatin1Char('\\')), QStringLiteral("A\\B\\C\\"));
    EXPECT_EQ(t.tree->Path(nullptr, NoColumn, QLatin1Char('/')), QStringLiteral("/"));
    EXPECT_EQ(t.tree->Path(t.tree->RootNode(), NoColumn, QLatin1Char('/')), QStringLiteral("/"));

    const int line = QFontMetrics(t.tree->font()).height();
    // A plain single-line node is exactly one font line high.
    EXPECT_EQ(t.tree->ComputeNodeHeight(nullptr, a, NoColumn), line);
    // The narrow width makes the long text wrap once b is multiline.
    t.tree->resize(120, 200);
    t.tree->show();
    // b carries index 1, so this replaces b's text.
    t.texts[1] = QStringLiteral("a long text that wraps over several lines in a narrow tree");
    t.tree->SetMultiline(b, true);
    EXPECT_GT(t.tree->ComputeNodeHeight(nullptr, b, NoColumn), 2 * line);
}

TEST(StringTree, IncrementalSearchComparesTheStartOfTheText)
{
    TextTree t;
    t.tree->SetIncrementalSearch(isAll);
    // The timeout is long enough that the typed letters fall into one search.
    t.tree->SetIncrementalSearchTimeout(1000);
    for (const char* text : {"apple", "banana", "avocado", "aardvark", "blueberry"})
        t.add(nullptr, QString::fromLatin1(text));
    t.tree->show();
    // Activating the window gives the tree the focus, so the key clicks sent to the focus widget
    // reach it.
    QApplication::setActiveWindow(t.tree.get());
    ASSERT_TRUE(t.tree->hasFocus());
    int beeps = 0;
    // The beep is replaced by a counter, so a failed match can be counted without sound.
    t.tree->MessageBeep = [&] { ++beeps; };
    // Two letters typed quickly: the first node starting with them.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bl"));
    // Both letters must match, so "banana" is passed over for "blueberry".
    EXPECT_EQ(t.tree->GetText(t.tree->FocusedNode(), NoColumn), QStringLiteral("blueberry"));
    EXPECT_EQ(t.tree->SearchBuffer(), QStringLiteral("bl"));
    // No match beeps and keeps the buffer.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(t.tree->SearchBuffer(), QStringLiteral("bl"));
    // Backspace searches back for the shortened text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(t.tree->SearchBuffer(), QStringLiteral("b"));
    // With the buffer shortened to "b", the search lands on "banana", the earlier of the two nodes
    // starting with b.
    EXPECT_EQ(t.tree->GetText(t.tree->FocusedNode(), NoColumn), QStringLiteral("banana"));
}

TEST(StringTree, HintsAndTooltips)
{
    TextTree t;
    PLazyNode a = t.add(nullptr, QStringLiteral("Meter 12"));
    // Starts at a non-default style to show that a tooltip without a hint handler resets it to
    // hlbDefault.
    TLTHintLineBreakStyle style = hlbForceMultiLine;
    EXPECT_EQ(t.tree->DoGetNodeTooltip(a, NoColumn, style), QStringLiteral("Meter 12"));
    EXPECT_EQ(style, hlbDefault);
    // The handler sets both the hint and its line-break style; the tooltip then uses the hint
    // instead of the node text.
    t.tree->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTHintLineBreakStyle& s, QString& hint) {
        hint = QStringLiteral("hint");
        s = hlbForceSingleLine;
    };
    EXPECT_EQ(t.tree->DoGetNodeHint(a, NoColumn, style), QStringLiteral("hint"));
    EXPECT_EQ(style, hlbForceSingleLine);
    EXPECT_EQ(t.tree->DoGetNodeTooltip(a, NoColumn, style), QStringLiteral("hint"));
}

TEST(StringTree, RestoreSelectionByText)
{
    TextTree t;
    // With toRestoreSelection the tree remembers the texts of selected nodes and selects new nodes
    // that carry one of them.
    t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRestoreSelection});
    PLazyNode a = t.add(nullptr, QStringLiteral("Meter A"));
    PLazyNode b = t.add(nullptr, QStringLiteral("Meter B"));
    t.add(nullptr, QStringLiteral("Meter C"));
    t.tree->SetSelected(a, true);
    t.tree->SetSelected(b, true);
    // Clearing the tree keeps the remembered texts; nodes added again with them are selected.
    t.tree->Clear();
    EXPECT_EQ(t.tree->SelectedCount(), 0u);
    // Lower case still matches the remembered "Meter A".
    PLazyNode again = t.add(nullptr, QStringLiteral("meter a"));
    EXPECT_TRUE(again->States.contains(vsSelected)) << "texts compare case-insensitively";
    PLazyNode other = t.add(nullptr, QStringLiteral("Meter C"));
    EXPECT_FALSE(other->States.contains(vsSelected));
    PLazyNode bAgain = t.add(nullptr, QStringLiteral("Meter B"));
    EXPECT_TRUE(bAgain->States.contains(vsSelected));
    EXPECT_EQ(t.tree->SelectedCount(), 2u);
    // Unselecting forgets the text.
    t.tree->SetSelected(bAgain, false);
    t.tree->DeleteNode(bAgain);
    EXPECT_FALSE(t.add(nullptr, QStringLiteral("Meter B"))->States.contains(vsSelected));
    EXPECT_EQ(checkInvariants(*t.tree), QString());
}

TEST(StringTree, CsvFileWritesEachTopLevelText)
{
    testing_support::TempDir dir;
    TextTree t;
    PLazyNode a = t.add(nullptr, QStringLiteral("Meter \"12\""));
    t.add(a, QStringLiteral("child not written"));
    // The empty text comes out as a quoted space in the expected bytes below.
    t.add(nullptr, QStringLiteral(""));
    t.add(nullptr, QStringLiteral("Zähler"));
    // An empty file name fails with false; a folder that does not exist throws instead.
    EXPECT_FALSE(t.tree->SaveToCSVFile(QString(), true));
    const QString path = dir.path() + QStringLiteral("/tree.csv");
    ASSERT_TRUE(t.tree->SaveToCSVFile(path, true));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each top-level text is quoted with inner quotes doubled and ends in CRLF; with true the file
    // opens with an empty line, and Zähler is written as the single byte 0xE4.
    EXPECT_EQ(f.readAll(), QByteArray("\r\n\"Meter \"\"12\"\"\"\r\n\" \"\r\n\"Z\xE4hler\"\r\n"));
    f.close();
    ASSERT_TRUE(t.tree->SaveToCSVFile(path, false));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With false the file starts straight at the first text.
    EXPECT_TRUE(f.readAll().startsWith("\"Meter"));
    EXPECT_THROW(t.tree->SaveToCSVFile(dir.path() + QStringLiteral("/no/such/folder/x.csv"), false), platform::Exception);
}

TEST(StringTree, PaintsTheOwnersTextButNotTheDefault)
{
    TextTree t;
    t.tree->resize(220, 100);
    PLazyNode a = t.add(nullptr, QStringLiteral("WWWW"));
    t.tree->show();
    // Counts the dark pixels (gray below 100) inside r in a fresh grab of the viewport.
    auto inkIn = [&](const QRect& r) {
        const QImage img = t.tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    ++ink;
        return ink;
    };
    const QRect textArea(26, 0, 80, 18);
    EXPECT_GT(inkIn(textArea), 10);
    // A handler that leaves the text paints nothing, though GetText answers "Node".
    t.tree->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, QString&) {};
    // Invalidating the node repaints it with the new handler.
    t.tree->InvalidateNode(a);
    EXPECT_EQ(inkIn(textArea), 0);
    // GetText still falls back to the default, while painting uses only what the handler gives.
    EXPECT_EQ(t.tree->GetText(a, NoColumn), QStringLiteral("Node"));
}

TEST(StringTree, ItemQueriesOfThePlatformTreeControl)
{
    TextTree t;
    PLazyNode a = t.add(nullptr, QStringLiteral("Alpha"));
    PLazyNode a1 = t.add(a, QStringLiteral("Alpha one"));
    PLazyNode b = t.add(nullptr, QStringLiteral("Beta"));
    t.tree->resize(200, 40);
    t.tree->show();
    // GetNextItem answers the platform tree control's TVGN queries in terms of lazy nodes.
    EXPECT_EQ(t.tree->GetNextItem(TVGN_ROOT, nullptr), a);
    EXPECT_EQ(t.tree->GetNextItem(TVGN_NEXT, a), b);
    EXPECT_EQ(t.tree->GetNextItem(TVGN_PARENT, a), nullptr) << "a top-level node has none";
    EXPECT_EQ(t.tree->GetNextItem(TVGN_PARENT, a1), a);
    EXPECT_EQ(t.tree->GetNextItem(TVGN_CHILD, a), a1);
    // a is collapsed, so the next visible node is b, not a's child.
    EXPECT_EQ(t.tree->GetNextItem(TVGN_NEXTVISIBLE, a), b);
    EXPECT_EQ(t.tree->GetNextItem(TVGN_NEXT, nullptr), nullptr);
    // The focused node even when it is scrolled out of view.
    for (int i = 0; i < 10; ++i)
        t.add(nullptr, QStringLiteral("more %1").arg(i));
    PLazyNode last = t.tree->RootNode()->LastChild;
    t.tree->SetFocusedNode(last);
    // Scrolling back to the top puts the focused last node out of the 40-pixel-high view.
    t.tree->SetOffsetY(0);
    EXPECT_EQ(t.tree->GetNextItem(TVGN_CARET, nullptr), last);

    // Filled with marker values to show that a failed query leaves the rectangle as it was.
    platform::Rect r{1, 2, 3, 4};
    EXPECT_FALSE(t.tree->GetItemRect(a1, false, r)) << "inside a collapsed parent";
    EXPECT_EQ(r, (platform::Rect{1, 2, 3, 4}));
    EXPECT_TRUE(t.tree->GetItemRect(b, false, r));
    // a1 is hidden, so b is the second visible row and starts 18 pixels down, one row below a.
    EXPECT_EQ(r.top, 18);

    TLTItemInfo info;
    info.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_CHILDREN | TVIF_STATE;
    info.hItem = a;
    // Room for 4 characters including the terminator, so 3 are copied: "Alp".
    info.cchTextMax = 4;
    EXPECT_TRUE(t.tree->GetItem(info));
    EXPECT_EQ(info.pszText, QStringLiteral("Alp")) << "at most cchTextMax - 1 characters";
    EXPECT_EQ(info.cChildren, 1);
    EXPECT_EQ(info.stateMask, 0xFF2Fu);
    EXPECT_EQ(info.state & (TVIS_FOCUSED | TVIS_EXPANDED), 0u);
    info.mask = TVIF_TEXT;
    // Without TVIF_HANDLE the item cannot be found and the query fails.
    EXPECT_FALSE(t.tree->GetItem(info)) << "without TVIF_HANDLE";
}

// The widths measured over the nodes shown, where the initialisation handler of the second node
// deletes the first, the node the walk stands on: the walk goes on over the nodes left, and the
// width is the one measured again once every node is initialised, where the walk ended at the
// first node and the width came out too small for the long text further down.
TEST(StringTree, WidthsMeasuredOverTheNodesGoOnWhenAnInitialisationHandlerDeletesTheNodeLeft)
{
    for (const bool columnWidth : {false, true}) {
        SCOPED_TRACE(columnWidth ? "the column's width" : "the range to the right");
        // A raw pointer, deleted by hand at the end of each round.
        auto* tree = TBaseLazyTree::create<TLazyStringTree>();
        tree->resize(400, 300);
        // GetFirstNoInit and GetLastNoInit fetch nodes without initialising them, so OnInitNode
        // has not yet run for any of them.
        tree->SetRootNodeCount(4);
        PLazyNode first = tree->GetFirstNoInit();
        PLazyNode second = first->NextSibling;
        PLazyNode longest = tree->GetLastNoInit();
        // Only the last node has the long text, so a walk that stops early measures too small a
        // width.
        static_cast<TLazyStringTree*>(tree)->OnGetCellText = [&](TBaseLazyTree*, TVSTGetCellTextEventArgs& e) {
            e.CellText = e.Node == longest ? QStringLiteral("a much longer text than the others") : QStringLiteral("a");
        };
        // The flag makes the deletion happen only once, even if second is initialised again.
        bool deleted = false;
        tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
            if (n == second && !deleted) {
                deleted = true;
                tree->DeleteNode(first);
            }
        };
        const auto measure = [&]() { return columnWidth ? tree->GetMaxColumnWidth(NoColumn) : tree->GetMaxRightExtend(); };
        // The first measurement initialises the nodes as it walks; the second runs with every node
        // initialised, so equal results show the first walk went on past the deleted node.
        const int measured = measure();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(measured, measure());
        EXPECT_EQ(checkInvariants(*tree), QString());
        delete tree;
    }
}
