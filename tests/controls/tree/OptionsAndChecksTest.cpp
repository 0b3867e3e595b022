// Options and their writers, the support classes, the shared check image lists, the control's
// defaults, check states with their propagation, colours and the accessibility registry.
#include "TreeTestSupport.h"

#include "controls/tree/CheckImages.h"
#include "controls/tree/LazyDrawTree.h"
#include "controls/tree/LazyTreeAccessibility.h"
#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/StyleEngine.h"

#include <QAccessible>
#include <QBuffer>
#include <QGuiApplication>
#include <QCursor>
#include <QImage>
#include <QApplication>
#include <QScrollBar>
#include <QAccessibleWidget>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;
using platform::Color;

// Checks the default option sets and that the option writers do more than store a value: a fixed
// indent brings the root back, leaving multi-selection empties the selection, and showing filtered
// nodes gives their rows back to the vertical range.
TEST(TreeOptions, DefaultsAndWriterEffects)
{
    NamedTree t;
    TCustomLazyTreeOptions& o = t->TreeOptions();
    // The raw bit values pin each default set exactly, so adding or dropping any default flag
    // fails here; the paint set is spelled out by name a few lines below.
    EXPECT_EQ(o.PaintOptions().bits(), 7008u);
    EXPECT_EQ(o.AutoOptions().bits(), 1369u);
    EXPECT_EQ(o.MiscOptions().bits(), 16809u);
    EXPECT_TRUE(o.AnimationOptions().empty());
    EXPECT_TRUE(o.SelectionOptions().empty());
    EXPECT_EQ(o.ExportMode(), emAll);
    EXPECT_EQ(o.PaintOptions(), (TLTPaintOptions{toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines, toThemeAware,
                                                 toUseBlendedImages}));

    o.SetPaintOptions({toFixedIndent});
    // The written set held only toFixedIndent, and the writer added toShowRoot to it. Every other
    // default paint flag is gone, because a writer replaces the whole set rather than merging into
    // it.
    EXPECT_EQ(o.PaintOptions(), (TLTPaintOptions{toFixedIndent, toShowRoot})) << "a fixed indent shows the root";

    // Switching multi-selection clears the selection.
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("B"));
    o.SetSelectionOptions({toMultiSelect});
    t->SetSelected(t.find(QStringLiteral("A")), true);
    t->SetSelected(t.find(QStringLiteral("B")), true);
    EXPECT_EQ(t->SelectedCount(), 2u);
    // Writing an empty selection set removes toMultiSelect. The writer then drops both selected
    // nodes, so the count goes from 2 to 0.
    o.SetSelectionOptions({});
    EXPECT_EQ(t->SelectedCount(), 0u);

    // Showing filtered nodes gives them their rows back.
    t->SetFiltered(t.find(QStringLiteral("A")), true);
    // A is filtered and toShowFilteredNodes is off, so only B has a row.
    EXPECT_EQ(t->VisibleCount(), 1u);
    const uint32_t range = t->RangeY();
    // Option sets are values: the plus operator adds one flag, and the new set goes back through
    // the writer, which re-lays the rows.
    o.SetPaintOptions(o.PaintOptions() + toShowFilteredNodes);
    EXPECT_EQ(t->VisibleCount(), 2u);
    // A gets back a row of the default node height of 18 pixels, so the vertical range grows by
    // exactly that one row.
    EXPECT_EQ(t->RangeY(), range + 18);
    // The support's invariant check reports what it finds as text, so an empty string means the
    // tree passed.
    EXPECT_EQ(checkInvariants(*t), QString());
}

// SetTreeOptions passes each set through its writer instead of copying the bits raw, so the side
// effects seen above also happen on the target.
TEST(TreeOptions, AssigningRunsEveryWriter)
{
    NamedTree source;
    NamedTree target;
    target.add(QStringLiteral("A"));
    target->TreeOptions().SetSelectionOptions({toMultiSelect});
    target->SetSelected(target.find(QStringLiteral("A")), true);
    source->TreeOptions().SetPaintOptions({toFixedIndent});
    source->TreeOptions().SetMiscOptions({toCheckSupport});
    // The target had multi-select and one selected node. The source's selection set is empty, so
    // the selection writer runs on the target and clears that selection.
    target->SetTreeOptions(source->TreeOptions());
    EXPECT_EQ(target->TreeOptions().PaintOptions(), (TLTPaintOptions{toFixedIndent, toShowRoot}));
    EXPECT_EQ(target->TreeOptions().MiscOptions(), TLTMiscOptions{toCheckSupport});
    EXPECT_EQ(target->SelectedCount(), 0u) << "the selection writer cleared the selection";
}

// ReadLegacyOptions takes old flag names in one flat list and sorts each into its own set. Any set
// that none of the names belongs to ends up empty.
TEST(TreeOptions, LegacyOptionsReplaceAllSets)
{
    NamedTree t;
    t->TreeOptions().ReadLegacyOptions({QStringLiteral("voMultiSelect"), QStringLiteral("voShowRoot")});
    EXPECT_EQ(t->TreeOptions().PaintOptions(), TLTPaintOptions{toShowRoot});
    EXPECT_EQ(t->TreeOptions().SelectionOptions(), TLTSelectionOptions{toMultiSelect});
    EXPECT_TRUE(t->TreeOptions().AutoOptions().empty());
    EXPECT_TRUE(t->TreeOptions().MiscOptions().empty());
    // A second read again replaces every set, so the paint set from the first read is emptied. The
    // unknown name is skipped and does not stop the known ones from being read.
    t->TreeOptions().ReadLegacyOptions(
        {QStringLiteral("voAnimatedToggle"), QStringLiteral("voToggleOnDblClick"), QStringLiteral("voNoSuchOption")});
    EXPECT_EQ(t->TreeOptions().AnimationOptions(), TLTAnimationOptions{toAnimatedToggle});
    EXPECT_EQ(t->TreeOptions().MiscOptions(), TLTMiscOptions{toToggleOnDblClick});
    EXPECT_TRUE(t->TreeOptions().PaintOptions().empty());
}

// Buffered strings reserve memory in whole steps of 8192 units rather than growing to fit.
TEST(SupportClasses, BufferedStringsGrowInWholeSteps)
{
    TBufferedString s;
    EXPECT_EQ(s.Capacity(), 0);
    // 5000 characters fit in one step, so the capacity jumps from 0 to 8192. Adding an empty
    // string afterwards leaves it there.
    s.Add(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(s.Capacity(), 8192);
    s.Add(QString());
    EXPECT_EQ(s.Capacity(), 8192);
    s.Add(QStringLiteral("yz"));
    s.AddNewLine();
    // AddNewLine appends a carriage return and a line feed, as the expected text shows.
    EXPECT_EQ(s.AsString(), QString(5000, QLatin1Char('x')) + QStringLiteral("yz\r\n"));

    // The byte variant grows the same way: 2 bytes, a CR LF and 4094 more make 4098 bytes, which
    // still fit in one 8192 step.
    TBufferedRawByteString b;
    b.Add(QByteArray("ab"));
    b.AddNewLine();
    b.Add(QByteArray(4094, 'c'));
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.AsString().size(), 4098);
    EXPECT_TRUE(b.AsString().startsWith("ab\r\ncc"));
}

// Each built-in kind yields a shared list of 25 images that is built on the first request and
// handed out again afterwards. ckCustom has no shared list at all.
TEST(CheckImages, TwentyFiveImagesPerKindBuiltOnce)
{
    for (TCheckImageKind kind : {ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP, ckSystemFlat,
                                 ckSystemDefault}) {
        SCOPED_TRACE(int(kind));
        platform::TImageList* list = SharedCheckImages(kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 25);
        EXPECT_EQ(SharedCheckImages(kind), list) << "shared, made once";
        // The two system kinds take their width from kMenuCheckSize. Every other kind is 16 pixels
        // wide.
        const int expected = kind == ckSystemDefault || kind == ckSystemFlat ? kMenuCheckSize : 16;
        EXPECT_EQ(list->Width(), expected);
        // Image 0 is empty; unchecked, checked, mixed and the button differ.
        EXPECT_EQ(list->Image(0).convertToFormat(QImage::Format_ARGB32).pixel(6, 6) >> 24, 0u);
        EXPECT_NE(list->Image(9), list->Image(13));
        EXPECT_NE(list->Image(13), list->Image(17));
        EXPECT_NE(list->Image(9), list->Image(21));
        EXPECT_NE(list->Image(9), list->Image(12)) << "the disabled box looks different";
    }
    EXPECT_EQ(SharedCheckImages(ckCustom), nullptr);
}

TEST(TreeControl, DefaultsOfANewTree)
{
    // create returns a raw pointer with no parent, so the test deletes it itself at the end.
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    EXPECT_NE(tree->RootNode(), nullptr);
    EXPECT_EQ(tree->RootNodeCount(), 0u);
    EXPECT_EQ(tree->NodeDataSize(), -1);
    EXPECT_EQ(tree->DefaultNodeHeight(), 18u);
    EXPECT_EQ(tree->Indent(), 18u);
    EXPECT_EQ(tree->Margin(), 4);
    EXPECT_EQ(tree->TextMargin(), 4);
    EXPECT_EQ(tree->AnimationDuration(), 200u);
    EXPECT_EQ(tree->CheckImageKind(), ckSystemDefault);
    EXPECT_EQ(tree->CheckImages(), SharedCheckImages(ckSystemDefault));
    EXPECT_EQ(tree->IncrementalSearch(), isNone);
    EXPECT_EQ(tree->Header().MainColumn(), NoColumn);
    EXPECT_FALSE(tree->Header().UseColumns());
    EXPECT_TRUE(tree->DoubleBuffered());
    // Turning double buffering off is ignored: the getter still reports true.
    tree->SetDoubleBuffered(false);
    EXPECT_TRUE(tree->DoubleBuffered());

    // A height of zero is refused, and the default height stays at 18.
    tree->SetDefaultNodeHeight(0);
    EXPECT_EQ(tree->DefaultNodeHeight(), 18u);
    // The animation duration drives the toAnimatedToggle flag. Zero removes the flag, and a
    // positive duration such as 150 puts it back.
    tree->SetAnimationDuration(0);
    EXPECT_FALSE(tree->TreeOptions().AnimationOptions().contains(toAnimatedToggle));
    tree->SetAnimationDuration(150);
    EXPECT_TRUE(tree->TreeOptions().AnimationOptions().contains(toAnimatedToggle));

    // The custom list is used only while the kind says so.
    platform::TImageList custom(16, 16);
    // While the kind is ckCustom and no custom list has been given, CheckImages returns null.
    tree->SetCheckImageKind(ckCustom);
    EXPECT_EQ(tree->CheckImages(), nullptr);
    tree->SetCustomCheckImages(&custom);
    EXPECT_EQ(tree->CheckImages(), &custom);
    tree->SetCheckImageKind(ckFlat);
    platform::TImageList other(16, 16);
    // The kind is now ckFlat, so the newly given custom list is stored but not used. CheckImages
    // keeps returning the shared flat list.
    tree->SetCustomCheckImages(&other);
    EXPECT_EQ(tree->CheckImages(), SharedCheckImages(ckFlat));
    delete tree;
}

// A node is at most 65535 pixels tall: a larger default height is taken as that, so that the
// nodes made with it and the tree's range agree with what the nodes hold.
TEST(TreeControl, ADefaultNodeHeightTallerThanANodeCanBeIsTheTallest)
{
    // Pairs the height handed to the setter with the height the getter must report afterwards.
    struct Row {
        uint32_t written;
        uint32_t kept;
    };
    // Any value above 65535, up to the largest 32-bit value, is kept as 65535. Zero is refused, so
    // 18 stays.
    for (const Row& r : {Row{65535, 65535}, Row{65536, 65535}, Row{70000, 65535}, Row{0xFFFFFFFFu, 65535}, Row{0, 18}}) {
        SCOPED_TRACE(r.written);
        NamedTree t;
        t.add(QStringLiteral("a"));
        t.add(QStringLiteral("b"));
        // The tree is shown before the change, so its range has already been worked out when the
        // default height changes.
        t->show();
        t->SetDefaultNodeHeight(r.written);
        EXPECT_EQ(t->DefaultNodeHeight(), r.kept);
        // a and b were made at 18 pixels before the change and keep that height, so the range
        // stays 2 × 18 = 36.
        EXPECT_EQ(t->RangeY(), 36u) << "the nodes there keep their heights";
        PLazyNode c = t.add(QStringLiteral("c"));
        EXPECT_EQ(uint32_t(c->NodeHeight), r.kept);
        EXPECT_EQ(checkInvariants(*t), QString());
        // c is made with the kept default. Writing 70000, for example, gives a range of 36 +
        // 65535.
        EXPECT_EQ(t->RangeY(), 36u + r.kept);
        t->hide();
    }
}

// A node's own height is held to the same 65535 as the default: a taller one, given by the
// program or measured by OnMeasureItem, never wraps round to a short node.
TEST(TreeControl, ANodeHeightTallerThanANodeCanBeIsTheTallest)
{
    struct Row {
        uint32_t written;
        uint32_t kept;
    };
    // Cut to 16 bits, 65554 would read as 18, the default height, so a wrapped value would look
    // like an ordinary node. The kept value must be 65535 instead.
    for (const Row& r : {Row{65535, 65535}, Row{65536, 65535}, Row{65554, 65535}, Row{0xFFFFFFFFu, 65535}, Row{40, 40}}) {
        SCOPED_TRACE(r.written);
        for (bool measured : {false, true}) {
            SCOPED_TRACE(measured);
            NamedTree t;
            t.add(QStringLiteral("a"));
            PLazyNode b = t.add(QStringLiteral("b"));
            if (measured) {
                // The measure handler can only hand back an int, so the written value is capped at
                // the int maximum first. The tree must then clamp that to 65535 as well.
                t->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& h) {
                    if (n == b)
                        h = int(std::min<uint32_t>(r.written, uint32_t(std::numeric_limits<int>::max())));
                };
                // The handler is installed together with toVariableNodeHeight. The NodeHeight call
                // then asks for b's height, and the expectations below show the measured value was
                // applied.
                t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
                t->NodeHeight(b);
            } else {
                t->SetNodeHeight(b, r.written);
            }
            EXPECT_EQ(uint32_t(b->NodeHeight), r.kept);
            // a keeps its 18 pixels, so the range is 18 plus b's kept height, for example 18 +
            // 65535 for any oversized value.
            EXPECT_EQ(t->RangeY(), 18u + r.kept);
            EXPECT_EQ(checkInvariants(*t), QString());
        }
    }
}

TEST(TreeControl, ControlsAlignmentFollowsTheAlignment)
{
    std::unique_ptr<TBaseLazyTree> tree(TBaseLazyTree::create<TBaseLazyTree>());
    // A new tree starts left-justified, and after each SetAlignment the controls alignment reports
    // the same value. The last value switches it back to left.
    EXPECT_EQ(tree->GetControlsAlignment(), platform::Alignment::taLeftJustify);
    for (const auto a : {platform::Alignment::taRightJustify, platform::Alignment::taCenter, platform::Alignment::taLeftJustify}) {
        tree->SetAlignment(a);
        EXPECT_EQ(tree->GetControlsAlignment(), a);
    }
}

// The tree takes the focus only while it and the window that holds it are shown and enabled.
TEST(TreeControl, CanFocusOnlyOnAShownEnabledWindow)
{
    QWidget form;
    form.resize(240, 140);
    // The tree is a child of form, so Qt deletes it together with form.
    TBaseLazyTree* tree = TBaseLazyTree::create<TBaseLazyTree>(&form);
    EXPECT_FALSE(tree->CanFocus()) << "the window was never shown";
    form.show();
    EXPECT_TRUE(tree->CanFocus());

    // Each entry switches one condition: apply(true) makes it hold and apply(false) undoes it.
    // After every undo the tree must be able to take the focus again, so no condition leaves
    // anything behind.
    const std::pair<const char*, std::function<void(bool)>> conditions[] = {
        {"the window is disabled", [&](bool on) { form.setEnabled(!on); }},
        {"the window is hidden", [&](bool on) { form.setVisible(!on); }},
        {"the tree is disabled", [&](bool on) { tree->setEnabled(!on); }},
        {"the tree is hidden", [&](bool on) { tree->setVisible(!on); }},
        {"the tree takes no focus", [&](bool on) { tree->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus); }},
    };
    for (const auto& [name, apply] : conditions) {
        SCOPED_TRACE(name);
        apply(true);
        EXPECT_FALSE(tree->CanFocus());
        apply(false);
        EXPECT_TRUE(tree->CanFocus());
    }
    form.hide();
}

TEST(TreeControl, LoadingDefersTheRootNodes)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    // The tree is made read-only before loading, to show that the deferred root count is still
    // applied.
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toReadOnly);
    tree->BeginLoading();
    // While loading, the count only sets tsNeedRootCountUpdate; no child exists until Loaded runs.
    tree->SetRootNodeCount(3);
    tree->SetNodeDataSize(16);
    EXPECT_EQ(tree->RootNode()->FirstChild, nullptr);
    EXPECT_TRUE(tree->TreeStates().contains(tsNeedRootCountUpdate));
    tree->Loaded();
    EXPECT_EQ(tree->RootNodeCount(), 3u) << "made after loading, also when read-only";
    EXPECT_TRUE(tree->TreeOptions().MiscOptions().contains(toReadOnly));
    EXPECT_EQ(checkInvariants(*tree), QString());
    delete tree;
}

// A tree that has root nodes already when a form is read into it: the count and the node size
// read take effect on the nodes it has, which end as many as read and as large as read.
TEST(TreeControl, LoadingIntoATreeWithNodesKeepsItWhole)
{
    struct Row {
        const char* name;
        int count; // read, or -1 for none
        int dataSize; // read, or -1 for none
        bool readOnly;
        uint32_t nodes;
        int size;
    };
    // A writable tree takes both the count and the size that were read. A read-only tree takes a
    // read count of 0, 1 or 3, but keeps a size of 4 when 64 is read.
    const Row rows[] = {
        {"no nodes read", 0, -1, false, 0, 4},
        {"fewer nodes read", 1, -1, false, 1, 4},
        {"more nodes read", 3, -1, false, 3, 4},
        {"a larger node size read", -1, 64, false, 2, 64},
        {"more nodes and a larger size", 3, 64, false, 3, 64},
        {"a larger size into a read-only tree", -1, 64, true, 2, 4},
        {"more nodes read into a read-only tree", 3, -1, true, 3, 4},
        {"fewer nodes read into a read-only tree", 1, -1, true, 1, 4},
        {"no nodes read into a read-only tree", 0, -1, true, 0, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<TBaseLazyTree> tree(TBaseLazyTree::create<TBaseLazyTree>());
        // Every tree starts with 2 root nodes holding 4-byte data, before it is made read-only and
        // before loading begins.
        tree->SetNodeDataSize(4);
        tree->SetRootNodeCount(2);
        if (r.readOnly)
            tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toReadOnly);
        tree->BeginLoading();
        if (r.count >= 0)
            tree->SetRootNodeCount(uint32_t(r.count));
        if (r.dataSize >= 0)
            tree->SetNodeDataSize(r.dataSize);
        tree->Loaded();
        EXPECT_EQ(checkInvariants(*tree), QString());
        EXPECT_EQ(tree->RootNodeCount(), r.nodes);
        EXPECT_EQ(tree->NodeDataSize(), r.size);
        EXPECT_EQ(tree->TreeOptions().MiscOptions().contains(toReadOnly), r.readOnly);
        // Every node's data area is as large as the tree says.
        for (PLazyNode n = tree->GetFirst(); n; n = tree->GetNext(n))
            std::memset(tree->GetNodeData(n), 0x5a, size_t(tree->NodeDataSize()));
    }
}

// A tree whose window exists takes drops as the options read while loading say, once loaded.
TEST(TreeControl, LoadingTheDropOptionIntoAShownTreeTakesEffect)
{
    // For each case the option starts out opposite to the value that loading will read. The tree
    // is shown so that its viewport's drop flag is live.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        std::unique_ptr<TBaseLazyTree> tree(TBaseLazyTree::create<TBaseLazyTree>());
        TCustomLazyTreeOptions& o = tree->TreeOptions();
        o.SetMiscOptions(accept ? o.MiscOptions() - toAcceptOLEDrop : o.MiscOptions() + toAcceptOLEDrop);
        tree->show();
        // A wrong starting state would make the final check prove nothing, so this one stops the
        // case.
        ASSERT_EQ(tree->viewport()->acceptDrops(), !accept);
        tree->BeginLoading();
        o.SetMiscOptions(accept ? o.MiscOptions() + toAcceptOLEDrop : o.MiscOptions() - toAcceptOLEDrop);
        // Only once Loaded runs must the viewport's acceptDrops follow the option written during
        // loading.
        tree->Loaded();
        EXPECT_EQ(tree->viewport()->acceptDrops(), accept);
    }
}

namespace {
// Counts the paintings of a widget.
struct PaintCounter : QObject {
    int count = 0;
    // Returning false lets every paint event go on to the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
} // namespace

// Settings read from a form into a tree already shown: once loading ends, the tree scrolls and
// shows as one given the same settings directly, not only after its next change.
TEST(TreeControl, SettingsLoadedIntoAShownTreeTakeEffect)
{
    struct Row {
        const char* name;
        std::function<void(TBaseLazyTree&)> set;
    };
    // The values include an indent and a margin of 300, wider than the tree, which need a
    // horizontal scroll range, and narrower ones that do not.
    const Row rows[] = {
        {"an indent wider than the tree", [](TBaseLazyTree& t) { t.SetIndent(300); }},
        {"a narrower indent", [](TBaseLazyTree& t) { t.SetIndent(4); }},
        {"triangle buttons", [](TBaseLazyTree& t) { t.SetButtonStyle(bsTriangle); }},
        {"shaded buttons", [](TBaseLazyTree& t) { t.SetButtonFillMode(fmShaded); }},
        {"solid lines", [](TBaseLazyTree& t) { t.SetLineStyle(lsSolid); }},
        {"a margin wider than the tree", [](TBaseLazyTree& t) { t.SetMargin(300); }},
        {"a narrower margin", [](TBaseLazyTree& t) { t.SetMargin(0); }},
    };
    // Builds two identical trees, with a holding child b and then c. Each is shown and its first
    // paints are run, so any later paint comes from the setting.
    auto make = [](NamedTree& t) {
        t.add(QStringLiteral("a/b"));
        t.add(QStringLiteral("c"));
        t->show();
        QApplication::processEvents();
    };
    // Grabs the viewport as RGB32, so two shown trees can be compared pixel by pixel.
    auto picture = [](TBaseLazyTree& t) { return t.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NamedTree loaded;
        NamedTree direct;
        make(loaded);
        make(direct);
        // The counter goes on only after both trees have settled, so a count above zero means a
        // repaint happened after loading.
        PaintCounter paints;
        loaded->viewport()->installEventFilter(&paints);
        loaded->BeginLoading();
        r.set(*loaded);
        loaded->Loaded();
        QApplication::processEvents();
        EXPECT_GT(paints.count, 0) << "the tree shows the setting";
        loaded->viewport()->removeEventFilter(&paints);
        // The direct tree gets the same setting outside loading. The loaded tree must then match
        // it in range, scroll bar policy, scroll bar maximum and pixels.
        r.set(*direct);
        EXPECT_EQ(loaded->RangeX(), direct->RangeX());
        EXPECT_EQ(loaded->horizontalScrollBarPolicy(), direct->horizontalScrollBarPolicy());
        EXPECT_EQ(loaded->horizontalScrollBar()->maximum(), direct->horizontalScrollBar()->maximum());
        EXPECT_EQ(picture(*loaded), picture(*direct));
        loaded->hide();
        direct->hide();
    }
}

// The margins are part of the width the rows reach: the horizontal range follows a change of
// either at once, and inside an update bracket when it ends.
TEST(TreeControl, TheHorizontalRangeFollowsTheMargins)
{
    std::unique_ptr<TLazyDrawTree> t(TBaseLazyTree::create<TLazyDrawTree>());
    // Each node is 40 pixels wide plus two text margins, so a change of the text margin moves the
    // width twice over.
    t->OnGetNodeWidth = [](TBaseLazyTree* s, platform::Canvas*, PLazyNode, TColumnIndex, int& width) {
        width = 2 * s->TextMargin() + 40;
    };
    t->AddChild(nullptr);
    t->resize(200, 100);
    t->show();
    QApplication::processEvents();
    const int range = int(t->RangeX());
    // The margin rises by 300, and the horizontal range rises by the same 300.
    t->SetMargin(t->Margin() + 300);
    EXPECT_EQ(int(t->RangeX()), range + 300);
    EXPECT_GT(t->horizontalScrollBar()->maximum(), 0) << "the rows now reach past the client area";
    // A text margin 100 larger widens the node by 2 × 100 through the width handler, so the range
    // gains 200 more.
    t->SetTextMargin(t->TextMargin() + 100);
    EXPECT_EQ(int(t->RangeX()), range + 300 + 200);
    // Both changes are undone inside the update bracket. After EndUpdate the range is back where
    // it started.
    t->BeginUpdate();
    t->SetMargin(t->Margin() - 300);
    t->SetTextMargin(t->TextMargin() - 100);
    t->EndUpdate();
    EXPECT_EQ(int(t->RangeX()), range);
    t->hide();
}

TEST(TreeControl, AssignCopiesSettingsAndACountOfFreshNodes)
{
    NamedTree source;
    source.add(QStringLiteral("A"));
    source.add(QStringLiteral("B"));
    source->SetIndent(25);
    // The source sets an animation duration of 0 and a text margin of 9, yet the target ends with
    // 200 and 4. Assign does not copy these two values.
    source->SetAnimationDuration(0);
    source->SetTextMargin(9);
    // A 4 by 3 blue PNG made in memory serves as the background, and its size is checked on the
    // target.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    platform::Picture background;
    background.LoadFromData(png);
    source->SetBackground(background);
    source->SetBiDiMode(bdRightToLeft);
    source->SetShowHint(false);
    source->SetDragMode(dmAutomatic);
    source->SetStyleElements(platform::seFont);
    source->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    source->setMinimumSize(50, 40);
    source->setMaximumSize(500, 400);
    auto* target = TBaseLazyTree::create<TBaseLazyTree>();
    target->Assign(source.tree);
    EXPECT_EQ(target->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(target->minimumSize(), QSize(50, 40));
    EXPECT_EQ(target->maximumSize(), QSize(500, 400));
    EXPECT_EQ(target->StyleElements(), platform::TStyleElements(platform::seFont));
    EXPECT_EQ(target->RootNodeCount(), 2u);
    // Only the count of root nodes is copied. The target's first root node lacks vsInitialized, so
    // none of the source's node content came across.
    EXPECT_FALSE(target->RootNode()->FirstChild->States.contains(vsInitialized));
    EXPECT_EQ(target->Indent(), 25u);
    EXPECT_EQ(target->Background().width(), 4);
    EXPECT_EQ(target->Background().height(), 3);
    EXPECT_EQ(target->BiDiMode(), bdRightToLeft);
    EXPECT_FALSE(target->ShowHint());
    EXPECT_EQ(target->DragMode(), dmAutomatic);
    EXPECT_EQ(target->AnimationDuration(), 200u);
    EXPECT_EQ(target->TextMargin(), 4);
    delete target;
}

// A read-only tree's settings make the copy read-only too, and it still gets the source's count
// of root nodes.
TEST(TreeControl, AssignFromAReadOnlyTreeCopiesTheCountOfNodes)
{
    // The source has three root nodes and the target one, X. In both cases the target ends with
    // three, and toReadOnly is copied along with the settings.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        NamedTree source;
        for (const char* name : {"A", "B", "C"})
            source.add(QString::fromLatin1(name));
        if (readOnly)
            source->TreeOptions().SetMiscOptions(source->TreeOptions().MiscOptions() + toReadOnly);
        NamedTree target;
        target.add(QStringLiteral("X"));
        target->Assign(source.tree);
        EXPECT_EQ(target->RootNodeCount(), 3u);
        EXPECT_EQ(target->TreeOptions().MiscOptions().contains(toReadOnly), readOnly);
        EXPECT_EQ(checkInvariants(*target), QString());
    }
}

// A tree's settings, or its header's, copied onto themselves leave the tree as it was: the
// columns, their widths and the nodes stay.
TEST(TreeControl, CopyingSettingsOntoThemselvesKeepsThem)
{
    struct Row {
        const char* name;
        std::function<void(TBaseLazyTree&)> copy;
    };
    const Row rows[] = {
        {"the tree", [](TBaseLazyTree& t) { t.Assign(&t); }},
        {"the header", [](TBaseLazyTree& t) { t.Header().Assign(&t.Header()); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        t.add(QStringLiteral("A"));
        t.add(QStringLiteral("B"));
        // Two columns of 70 and 50 pixels, with column 1 as the main one, give the self-copy
        // something to lose; each of them is checked afterwards.
        t->Header().Columns().Add()->SetWidth(70);
        t->Header().Columns().Add()->SetWidth(50);
        t->Header().SetMainColumn(1);
        t->SetIndent(25);
        r.copy(*t);
        ASSERT_EQ(t->Header().Columns().Count(), 2);
        EXPECT_EQ(t->Header().Columns().Items(0)->Width(), 70);
        EXPECT_EQ(t->Header().Columns().Items(1)->Width(), 50);
        EXPECT_EQ(t->Header().MainColumn(), 1);
        EXPECT_EQ(t.names(), QStringLiteral("A,B"));
        EXPECT_EQ(t->Indent(), 25u);
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// A read-only tree, or no tree to copy from, refuses the copy with an error and stays as it was.
TEST(TreeControl, AssignThatCannotCopyFailsAndLeavesTheTree)
{
    NamedTree source;
    source.add(QStringLiteral("A"));
    source->SetIndent(25);
    NamedTree target;
    target.add(QStringLiteral("B"));
    target.add(QStringLiteral("C"));
    TLTMiscOptions misc = target->TreeOptions().MiscOptions();
    target->TreeOptions().SetMiscOptions(misc + toReadOnly);
    // The read-only target throws EConvertError and keeps both its nodes and its default indent of
    // 18, not the source's 25.
    EXPECT_THROW(target->Assign(source.tree), platform::EConvertError);
    EXPECT_EQ(target->RootNodeCount(), 2u);
    EXPECT_EQ(target->Indent(), 18u);
    target->TreeOptions().SetMiscOptions(misc);
    // With the old options restored, a null source still throws, and the two nodes stay.
    EXPECT_THROW(target->Assign(nullptr), platform::EConvertError);
    EXPECT_EQ(target->RootNodeCount(), 2u);
}

TEST(TreeColors, DefaultsAndAssign)
{
    NamedTree t;
    const TLTColors& c = t->Colors();
    using platform::clBtnFace;
    using platform::clBtnShadow;
    using platform::clHighlight;
    using platform::clHighlightText;
    using platform::clWindowText;
    // The 17 default colours, listed in index order; each index is compared through
    // TLTColors::Index.
    const Color expected[17] = {clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace, clBtnShadow,
                                clBtnFace,   clBtnFace,   clWindowText, clHighlight, clBtnFace, clHighlight,
                                clHighlight, clHighlight, clBtnShadow,  clHighlightText, clBtnFace};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(c.GetColor(TLTColors::Index(i)), expected[i]) << i;
    EXPECT_EQ(c.BackGroundColor(), platform::clWindow);
    NamedTree other;
    other->Colors().SetColor(TLTColors::TreeLineColorIndex, platform::clRed);
    // Assign copies the colours, so the red tree line colour of the other tree reaches t.
    t->Colors().Assign(&other->Colors());
    EXPECT_EQ(t->Colors().TreeLineColor(), platform::clRed);

    TLTFixedAreaConstraints f;
    int changes = 0;
    f.OnChange = [&](TLTFixedAreaConstraints*) { ++changes; };
    f.SetConstraint(TLTFixedAreaConstraints::MinWidthPercentIndex, 30);
    // A maximum of 20 below the minimum of 30 pulls the minimum down to 20. A minimum of 40 above
    // that maximum then pushes the maximum up to 40. The three writes give exactly three OnChange
    // calls in all.
    f.SetConstraint(TLTFixedAreaConstraints::MaxWidthPercentIndex, 20);
    EXPECT_EQ(f.MinWidthPercent(), 20);
    f.SetConstraint(TLTFixedAreaConstraints::MinWidthPercentIndex, 40);
    EXPECT_EQ(f.MaxWidthPercent(), 40);
    EXPECT_EQ(changes, 3);
}

// --- check states -----------------------------------------------------------------------------

namespace {

// G (tri-state) > P (tri-state) > L1, L2 (check boxes); G also has Q (check box).
struct CheckTree {
    NamedTree t;
    // Records the OnChecking and OnChecked calls in the order they happen.
    QStringList events;
    CheckTree()
    {
        // Check support is switched on before any check type is set.
        t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toCheckSupport);
        // A path such as P/L1 adds L1 under the node named P.
        for (const char* path : {"G", "G/P", "P/L1", "P/L2", "G/Q"})
            t.add(QString::fromLatin1(path));
        for (const char* name : {"G", "P"})
            t->SetCheckType(n(name), ctTriStateCheckBox);
        for (const char* name : {"L1", "L2", "Q"})
            t->SetCheckType(n(name), ctCheckBox);
        // Logs the node and its proposed state as an int. The change is refused when the node's
        // name equals refuse.
        t->OnChecking = [this](TBaseLazyTree*, PLazyNode node, TCheckState& state, bool& allowed) {
            events << QStringLiteral("checking %1=%2").arg(t.nameOf(node)).arg(int(state));
            if (refuse == t.nameOf(node))
                allowed = false;
        };
        t->OnChecked = [this](TBaseLazyTree*, PLazyNode node) { events << QStringLiteral("checked ") + t.nameOf(node); };
    }
    PLazyNode n(const char* name) { return t.find(QString::fromLatin1(name)); }
    TCheckState s(const char* name) { return n(name)->CheckState; }
    // Empty by default, so no node refuses.
    QString refuse;
};

} // namespace

// Pressing and releasing leave disabled states as they are, while EnabledState maps them to the
// normal form. Mixed toggles to checked, disabled states do not toggle, and only checked states
// count as checked.
TEST(CheckStates, DerivedMappings)
{
    struct Row {
        TCheckState s, pressed, unpressed, enabled, toggled;
        bool disabled, checked;
    };
    const Row rows[] = {
        {csUncheckedNormal, csUncheckedPressed, csUncheckedNormal, csUncheckedNormal, csCheckedNormal, false, false},
        {csUncheckedPressed, csUncheckedPressed, csUncheckedNormal, csUncheckedPressed, csCheckedPressed, false, false},
        {csCheckedNormal, csCheckedPressed, csCheckedNormal, csCheckedNormal, csUncheckedNormal, false, true},
        {csCheckedPressed, csCheckedPressed, csCheckedNormal, csCheckedPressed, csUncheckedPressed, false, true},
        {csMixedNormal, csMixedPressed, csMixedNormal, csMixedNormal, csCheckedNormal, false, false},
        {csMixedPressed, csMixedPressed, csMixedNormal, csMixedPressed, csCheckedPressed, false, false},
        {csUncheckedDisabled, csUncheckedDisabled, csUncheckedDisabled, csUncheckedNormal, csUncheckedDisabled, true, false},
        {csCheckedDisabled, csCheckedDisabled, csCheckedDisabled, csCheckedNormal, csCheckedDisabled, true, true},
        {csMixedDisabled, csMixedDisabled, csMixedDisabled, csMixedNormal, csMixedDisabled, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.s));
        EXPECT_EQ(PressedState(r.s), r.pressed);
        EXPECT_EQ(UnpressedState(r.s), r.unpressed);
        EXPECT_EQ(EnabledState(r.s), r.enabled);
        EXPECT_EQ(ToggledState(r.s), r.toggled);
        EXPECT_EQ(IsDisabledState(r.s), r.disabled);
        EXPECT_EQ(IsCheckedState(r.s), r.checked);
    }
}

// Setting L1 asks OnChecking for L1 first and then for P and G upward. OnChecked then runs from G
// back down to L1. The states that follow show that 2 is csCheckedNormal and 4 is csMixedNormal.
TEST(CheckStates, OneClickRunsCheckingBottomUpAndCheckedTopDown)
{
    CheckTree c;
    c.t->SetCheckState(c.n("L1"), csCheckedNormal);
    EXPECT_EQ(c.events, (QStringList{QStringLiteral("checking L1=2"), QStringLiteral("checking P=4"),
                                     QStringLiteral("checking G=4"), QStringLiteral("checked G"),
                                     QStringLiteral("checked P"), QStringLiteral("checked L1")}));
    EXPECT_EQ(c.s("P"), csMixedNormal);
    EXPECT_EQ(c.s("G"), csMixedNormal);
    // tsCheckPropagation is cleared once the propagation has finished.
    EXPECT_FALSE(c.t->TreeStates().contains(tsCheckPropagation));

    // The second child completes P; G stays mixed, so it hears OnChecking but no OnChecked.
    c.events.clear();
    // P becomes checked (2) while G stays mixed (4). G's state does not change, so G is asked but
    // gets no OnChecked.
    c.t->SetCheckState(c.n("L2"), csCheckedNormal);
    EXPECT_EQ(c.s("P"), csCheckedNormal);
    EXPECT_EQ(c.events, (QStringList{QStringLiteral("checking L2=2"), QStringLiteral("checking P=2"),
                                     QStringLiteral("checking G=4"), QStringLiteral("checked P"),
                                     QStringLiteral("checked L2")}));

    // Writing the current value fires nothing.
    c.events.clear();
    c.t->SetCheckState(c.n("L2"), csCheckedNormal);
    EXPECT_TRUE(c.events.isEmpty());
}

TEST(CheckStates, PropagationTable)
{
    struct Row {
        const char* name;
        std::function<void(CheckTree&)> setUp;
        const char* node;
        TCheckState value;
        // expected states of G, P, L1, L2, Q
        TCheckState g, p, l1, l2, q;
    };
    // Rows cover a disabled child, which is not changed but counts when it is checked. Radio and
    // plain children are ignored, disabled or read-only targets refuse writes, and a parent that
    // refuses keeps its state while the clicked child keeps its own.
    const Row rows[] = {
        {"checking a tri-state parent checks its boxes", [](CheckTree&) {}, "P", csCheckedNormal, csMixedNormal,
         csCheckedNormal, csCheckedNormal, csCheckedNormal, csUncheckedNormal},
        {"a disabled unchecked child does not stop the parent",
         [](CheckTree& c) { c.n("L2")->CheckState = csUncheckedDisabled; }, "P", csCheckedNormal, csMixedNormal,
         csCheckedNormal, csCheckedNormal, csUncheckedDisabled, csUncheckedNormal},
        {"a disabled checked child keeps the parent mixed",
         [](CheckTree& c) {
             c.t->SetCheckState(c.n("P"), csCheckedNormal);
             // The field is written directly rather than through SetCheckState, so P stays checked
             // while L2 becomes checked and disabled.
             c.n("L2")->CheckState = csCheckedDisabled;
         },
         "P", csUncheckedNormal, csMixedNormal, csMixedNormal, csUncheckedNormal, csCheckedDisabled, csUncheckedNormal},
        {"checking the grandparent reaches every box", [](CheckTree&) {}, "G", csCheckedNormal, csCheckedNormal,
         csCheckedNormal, csCheckedNormal, csCheckedNormal, csCheckedNormal},
        {"radio and plain children are neither changed nor counted",
         [](CheckTree& c) {
             // With L2 a radio button and Q without a box, L1 is P's only counted box and P is G's
             // only counted child.
             c.t->SetCheckType(c.n("L2"), ctRadioButton);
             c.t->SetCheckType(c.n("Q"), ctNone);
         },
         "G", csCheckedNormal, csCheckedNormal, csCheckedNormal, csCheckedNormal, csUncheckedNormal, csUncheckedNormal},
        {"a disabled node ignores writes", [](CheckTree& c) { c.t->SetDisabled(c.n("L1"), true); }, "L1", csCheckedNormal,
         csUncheckedNormal, csUncheckedNormal, csUncheckedNormal, csUncheckedNormal, csUncheckedNormal},
        {"read-only refuses every change",
         [](CheckTree& c) { c.t->TreeOptions().SetMiscOptions(c.t->TreeOptions().MiscOptions() + toReadOnly); }, "G",
         csCheckedNormal, csUncheckedNormal, csUncheckedNormal, csUncheckedNormal, csUncheckedNormal, csUncheckedNormal},
        {"a refusing parent stops the propagation", [](CheckTree& c) { c.refuse = QStringLiteral("P"); }, "L1",
         csCheckedNormal, csUncheckedNormal, csUncheckedNormal, csCheckedNormal, csUncheckedNormal, csUncheckedNormal},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CheckTree c;
        r.setUp(c);
        // Events from the setup are dropped, so each case starts with an empty log.
        c.events.clear();
        c.t->SetCheckState(c.n(r.node), r.value);
        EXPECT_EQ(c.s("G"), r.g);
        EXPECT_EQ(c.s("P"), r.p);
        EXPECT_EQ(c.s("L1"), r.l1);
        EXPECT_EQ(c.s("L2"), r.l2);
        EXPECT_EQ(c.s("Q"), r.q);
    }
}

TEST(CheckStates, ARefusingAncestorLeavesTheChildWithoutOnChecked)
{
    // G refuses, so P's change to mixed stands but P gets no OnChecked. L1 still gets its own.
    CheckTree c;
    c.refuse = QStringLiteral("G");
    c.t->SetCheckState(c.n("L1"), csCheckedNormal);
    // P changed but G refused: P gets no OnChecked, L1 does.
    EXPECT_EQ(c.s("P"), csMixedNormal);
    EXPECT_EQ(c.s("G"), csUncheckedNormal);
    EXPECT_FALSE(c.events.contains(QStringLiteral("checked P")));
    EXPECT_TRUE(c.events.contains(QStringLiteral("checked L1")));
}

TEST(CheckStates, RadioButtonsAreExclusiveWithoutEvents)
{
    CheckTree c;
    // Checking L2 unchecks its sibling radio button L1 without calling OnChecking or OnChecked for
    // L1.
    for (const char* name : {"L1", "L2"})
        c.t->SetCheckType(c.n(name), ctRadioButton);
    c.t->SetCheckState(c.n("L1"), csCheckedNormal);
    c.events.clear();
    c.t->SetCheckState(c.n("L2"), csCheckedNormal);
    EXPECT_EQ(c.s("L1"), csUncheckedNormal);
    EXPECT_EQ(c.s("L2"), csCheckedNormal);
    EXPECT_EQ(c.events, (QStringList{QStringLiteral("checking L2=2"), QStringLiteral("checked L2")}));
}

TEST(CheckStates, TypesCountsAndBulkOperations)
{
    CheckTree c;
    // P is forced to mixed. Changing its type to a plain check box then resets it to unchecked.
    c.n("P")->CheckState = csMixedNormal;
    c.t->SetCheckType(c.n("P"), ctCheckBox);
    EXPECT_EQ(c.s("P"), csUncheckedNormal) << "only tri-state boxes are mixed";
    // A new check box under a decided tri-state parent takes its state.
    c.t->SetCheckState(c.n("G"), csCheckedNormal);
    PLazyNode extra = c.t.add(QStringLiteral("G/X"));
    c.t->SetCheckType(extra, ctCheckBox);
    EXPECT_EQ(extra->CheckState, csCheckedNormal);

    // L1 is pressed and L2 disabled; these two drop out of the count, which leaves 4.
    c.n("L1")->CheckState = csCheckedPressed;
    c.n("L2")->CheckState = csCheckedDisabled;
    const uint32_t checked = c.t->CheckedCount();
    EXPECT_EQ(checked, 4u) << "G, P, Q, X: pressed and disabled boxes do not count";

    // ClearChecked also resets the disabled L2 to unchecked.
    c.t->ClearChecked();
    EXPECT_EQ(c.t->CheckedCount(), 0u);
    EXPECT_EQ(c.s("L2"), csUncheckedNormal);
    // L2 is put back to checked and disabled, so the next check sees whether the bulk write
    // changed it.
    c.n("L2")->CheckState = csCheckedDisabled;
    c.t->SetCheckStateForAll(csCheckedNormal, false, true);
    EXPECT_EQ(c.s("L2"), csCheckedDisabled) << "disabled states excluded";
}

// Checking every node shows the wait cursor while it walks and takes it away afterwards, also
// when a handler gives up with an exception half-way; the update bracket ends with it.
TEST(CheckStates, SetCheckStateForAllShowsTheWaitCursorWhileItWorks)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a handler throws" : "every node");
        CheckTree c;
        QStringList cursors;
        // Records each node's name with the shape of the override cursor, or -1 when there is
        // none.
        c.t->OnChecked = [&](TBaseLazyTree*, PLazyNode node) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursors << QStringLiteral("%1 %2").arg(c.t.nameOf(node)).arg(cursor ? int(cursor->shape()) : -1);
            // Throwing at P stops the walk part of the way through.
            if (failing && c.t.nameOf(node) == QLatin1String("P"))
                throw std::runtime_error("gave up");
        };
        if (failing)
            EXPECT_THROW(c.t->SetCheckStateForAll(csCheckedNormal, false, false), std::runtime_error);
        else
            c.t->SetCheckStateForAll(csCheckedNormal, false, false);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(cursors.isEmpty());
        for (const QString& seen : cursors)
            EXPECT_TRUE(seen.endsWith(QStringLiteral(" %1").arg(int(Qt::WaitCursor)))) << seen.toStdString();
        // Whether the walk returned or threw, no override cursor is left and the update count is
        // back to 0.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(c.t->UpdateCount(), 0u);
    }
}

// --- accessibility registry -------------------------------------------------------------------

namespace {
// A provider that returns a fixed answer and counts how often it was asked.
class FakeProvider : public ILTAccessibleProvider {
public:
    explicit FakeProvider(QAccessibleInterface* answer) : m_answer(answer) {}
    QAccessibleInterface* CreateIAccessible(TBaseLazyTree*) override
    {
        ++asked;
        return m_answer;
    }
    int asked = 0;

private:
    // The answer is only handed back; the provider does not delete it.
    QAccessibleInterface* m_answer;
};
} // namespace

TEST(Accessibility, ProvidersAnswerForTheTreeAndItsItem)
{
    // The registry is shared through a static accessor, so this test unregisters every provider it
    // adds and ends with a count of 0.
    TLTAccessibilityFactory& f = TLTAccessibilityFactory::GetAccessibilityFactory();
    NamedTree t;
    EXPECT_EQ(f.CreateIAccessible(t.tree), nullptr) << "no provider registered";
    // A pointer value used only for comparison in this test.
    auto* objectA = reinterpret_cast<QAccessibleInterface*>(0x1000);
    auto p0 = std::make_shared<FakeProvider>(objectA);
    auto p1 = std::make_shared<FakeProvider>(nullptr);
    f.RegisterAccessibleProvider(p0);
    // Registering the same shared pointer twice keeps a single entry.
    f.RegisterAccessibleProvider(p0);
    EXPECT_EQ(f.ProviderCount(), 1);
    f.RegisterAccessibleProvider(p1);
    EXPECT_EQ(f.CreateIAccessible(t.tree), objectA) << "the tree object comes from the first provider";
    // Sets the tree's object to objectA and its item object to null, which changes what the next
    // query is about.
    t->SetAccessible(objectA, nullptr);
    EXPECT_EQ(f.CreateIAccessible(t.tree), objectA) << "the item object falls back to the first provider";
    // Over both queries, p1, whose answer is null, is asked exactly once.
    EXPECT_EQ(p1->asked, 1);
    // A new provider with the same answer is not p1, so nothing is removed; matching goes by the
    // shared object, not by equal contents.
    f.UnRegisterAccessibleProvider(std::make_shared<FakeProvider>(nullptr));
    EXPECT_EQ(f.ProviderCount(), 2);
    f.UnRegisterAccessibleProvider(p0);
    f.UnRegisterAccessibleProvider(p1);
    EXPECT_EQ(f.ProviderCount(), 0);
    // Asking about no tree gives null, even with no provider registered.
    EXPECT_EQ(f.CreateIAccessible(nullptr), nullptr);
}

TEST(Accessibility, ThePlatformsQuestionIsAnsweredByTheProviders)
{
    TLTAccessibilityFactory& f = TLTAccessibilityFactory::GetAccessibilityFactory();
    {
        // Without providers Qt's own object for a widget answers.
        NamedTree t;
        EXPECT_NE(QAccessible::queryAccessibleInterface(t.tree), nullptr);
        EXPECT_EQ(t->Accessible(), nullptr);
        EXPECT_EQ(t->AccessibleItem(), nullptr);
    }
    NamedTree t;
    // Qt keeps what a query answers and frees it with the tree.
    auto* object = new QAccessibleWidget(t.tree);
    auto provider = std::make_shared<FakeProvider>(object);
    f.RegisterAccessibleProvider(provider);
    QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(t.tree);
    // The provider is removed right after the query, so the registry is empty again. The tree
    // keeps the answer it was given.
    f.UnRegisterAccessibleProvider(provider);
    if (answer != object) // not Qt's: hand it over to be freed
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(object));
    EXPECT_EQ(answer, object);
    EXPECT_EQ(t->Accessible(), answer);
    EXPECT_EQ(t->AccessibleItem(), answer) << "the only provider also answers for the item";
    // The single provider was asked twice, once for the tree's object and once for its item's.
    EXPECT_EQ(provider->asked, 2);
}

TEST(Accessibility, WithAnItemObjectTheTreeReportsItsChanges)
{
    QList<QAccessible::Event> events;
    NamedTree t;
    // Records the type of each accessibility event the tree sends.
    t->UpdateAccessibility = [&](QAccessibleEvent& e) { events.push_back(e.type()); };
    PLazyNode a = t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    PLazyNode b = t.add(QStringLiteral("B"));
    // The focus moves before any item object exists, so no event is sent.
    t->SetFocusedNode(a);
    EXPECT_TRUE(events.isEmpty()) << "without an item object nothing is told";

    auto* object = new QAccessibleWidget(t.tree);
    auto provider = std::make_shared<FakeProvider>(object);
    TLTAccessibilityFactory::GetAccessibilityFactory().RegisterAccessibleProvider(provider);
    QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(t.tree);
    TLTAccessibilityFactory::GetAccessibilityFactory().UnRegisterAccessibleProvider(provider);
    if (answer != object) // not Qt's: hand it over to be freed
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(object));
    // From here on the tree has an item object, so each change must report its events.
    ASSERT_NE(t->AccessibleItem(), nullptr);

    struct Row {
        const char* name;
        std::function<void()> change;
        QList<QAccessible::Event> told;
    };
    // Moving the focus sends six events in this exact order. Expanding, collapsing and a change of
    // check mark each send one StateChanged.
    const Row rows[] = {
        {"the focus moves", [&] { t->SetFocusedNode(b); },
         {QAccessible::LocationChanged, QAccessible::NameChanged, QAccessible::ValueChanged, QAccessible::StateChanged,
          QAccessible::Selection, QAccessible::Focus}},
        {"a node expands", [&] { t->SetExpanded(a, true); }, {QAccessible::StateChanged}},
        {"a node collapses", [&] { t->SetExpanded(a, false); }, {QAccessible::StateChanged}},
        {"a check mark changes",
         [&] {
             // Setting the type and then the state together send a single StateChanged.
             t->SetCheckType(b, ctCheckBox);
             t->SetCheckState(b, csCheckedNormal);
         },
         {QAccessible::StateChanged}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        events.clear();
        r.change();
        EXPECT_EQ(events, r.told);
    }
}
