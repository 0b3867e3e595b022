// Drag and drop: the suggested effect and the drop mode, drags within one tree and between two
// (moves arrive as the very nodes and report no effect back, copies keep the source), a drop
// of malformed node data, the auto-expand timer, the auto-scroll at the edges, the drag image
// and the framework drag. The platform's drag loop is played by a test service that hands Qt's
// drag events to the target.
#include "TextTreeSupport.h"
#include "support/FakeDialogs.h"
#include "support/FakeProcess.h"

#include "controls/tree/LazyTreeTransfer.h"
#include "platform/exchange/NamedFormats.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;
using platform::DROPEFFECT_COPY;
using platform::DROPEFFECT_LINK;
using platform::DROPEFFECT_MOVE;
using platform::DROPEFFECT_NONE;

namespace {

// Plays the target of a drag: enter and move at `at` over `target`, then a drop (or a leave).
class PlayedDrag final : public platform::DragService {
public:
    PlayedDrag() { platform::setDragService(this); }
    ~PlayedDrag() override { platform::setDragService(nullptr); }

    QWidget* target = nullptr;
    QPoint at;
    Qt::KeyboardModifiers modifiers;
    bool drop = true;
    unsigned allowed = 0;
    QImage image;
    QPoint hotSpot;
    int runs = 0;
    // Runs between the last move and the drop.
    std::function<void()> beforeDrop;
    // The data of the drag under way.
    const QMimeData* playing = nullptr;

    unsigned exec(QWidget*, QMimeData* data, const QImage& picture, QPoint hot, unsigned allowedEffects) override
    {
        std::unique_ptr<QMimeData> owned(data);
        playing = data;
        ++runs;
        allowed = allowedEffects;
        image = picture;
        hotSpot = hot;
        if (!target)
            return DROPEFFECT_NONE;
        return play(target, at, data, allowedEffects, modifiers, drop, beforeDrop);
    }

    static unsigned play(QWidget* target, QPoint at, const QMimeData* data, unsigned allowedEffects,
                         Qt::KeyboardModifiers modifiers, bool drop, const std::function<void()>& beforeDrop = {})
    {
        const Qt::DropActions actions = Qt::DropActions::fromInt(int(allowedEffects));
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return DROPEFFECT_NONE;
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &move);
        if (beforeDrop)
            beforeDrop();
        if (!drop) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return DROPEFFECT_NONE;
        }
        QDropEvent dropEvent(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &dropEvent);
        return dropEvent.isAccepted() ? unsigned(dropEvent.dropAction()) : DROPEFFECT_NONE;
    }
};

// A shown tree with A(A1,A2),B,C that drags its nodes and takes drops with ProcessDrop.
struct DragTree : TextTree {
    DragTree()
    {
        PLazyNode a = add(nullptr, {QStringLiteral("A")});
        add(a, {QStringLiteral("A1")});
        add(a, {QStringLiteral("A2")});
        add(nullptr, {QStringLiteral("B")});
        add(nullptr, {QStringLiteral("C")});
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toShowDropmark);
        tree->ClipboardFormats().Add(QStringLiteral("Lazy Tree Data"));
        tree->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
        tree->OnDragOver = [](TBaseLazyTree*, QObject*, TShiftState, TDragState, QPoint, TDropMode, unsigned&,
                              bool& accept) { accept = true; };
        tree->OnDragDrop = [this](TBaseLazyTree* s, QObject* source, const QMimeData* data, const std::vector<uint16_t>& formats,
                                  TShiftState, QPoint, unsigned& effect, TDropMode mode) {
            dropSource = source;
            dropFormats = formats;
            dropMode = mode;
            const TLTNodeAttachMode attach = mode == dmAbove ? amInsertBefore : mode == dmBelow ? amInsertAfter : amAddChildLast;
            dropped = s->ProcessDrop(data, s->DropTargetNode(), effect, attach);
        };
        tree->OnEndDrag = [this](TBaseLazyTree*, QObject*, int, int) { log << QStringLiteral("end drag"); };
        tree->resize(200, 200);
        tree->show();
    }
    QPoint label(const char* name)
    {
        const platform::Rect r = tree->GetDisplayRect(find(QString::fromLatin1(name)), NoColumn, true);
        return QPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
    void select(const char* name)
    {
        tree->ClearSelection();
        tree->AddToSelection(find(QString::fromLatin1(name)));
        tree->SetFocusedNode(find(QString::fromLatin1(name)));
    }
    QObject* dropSource = nullptr;
    std::vector<uint16_t> dropFormats;
    TDropMode dropMode = dmNowhere;
    bool dropped = false;
};

} // namespace

TEST(DragDrop, SuggestedEffectFollowsSourceAndKeys)
{
    DragTree t;
    DragTree other;
    const unsigned all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Row {
        QObject* source;
        TShiftState shift;
        unsigned allowed;
        unsigned effect;
    };
    const Row rows[] = {
        {t.tree.get(), {}, all, DROPEFFECT_MOVE},
        {other.tree.get(), {}, all, DROPEFFECT_COPY},
        {nullptr, {}, all, DROPEFFECT_COPY},
        {t.tree.get(), {ssCtrl, ssShift}, all, DROPEFFECT_LINK},
        {t.tree.get(), {ssCtrl}, all, DROPEFFECT_COPY},
        {other.tree.get(), {ssShift}, all, DROPEFFECT_MOVE},
        {other.tree.get(), {ssAlt}, all, DROPEFFECT_LINK},
        {other.tree.get(), {ssAlt, ssCtrl}, all, DROPEFFECT_COPY},
        // Falling back when the wanted effect is not allowed.
        {t.tree.get(), {}, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {other.tree.get(), {ssCtrl}, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {t.tree.get(), {ssCtrl, ssShift}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(t->SuggestDropEffect(r.source, r.shift, QPoint(), r.allowed), r.effect);
}

TEST(DragDrop, DropModeByWhereThePointerIs)
{
    DragTree t;
    PLazyNode b = t.find(QStringLiteral("B"));
    const platform::Rect row = t->GetDisplayRect(b, NoColumn, false);
    auto modeAt = [&](QPoint p) {
        THitInfo hit;
        t->GetHitTestInfoAt(p.x(), p.y(), true, hit);
        return t->DetermineDropMode(p, hit, hit.HitNode ? t->GetDisplayRect(hit.HitNode, NoColumn, false) : platform::Rect{});
    };
    EXPECT_EQ(modeAt(t.label("B")), dmOnNode);
    // Over the indent area: above or below by the middle of the row.
    EXPECT_EQ(modeAt(QPoint(2, row.top + 2)), dmAbove);
    EXPECT_EQ(modeAt(QPoint(2, row.bottom - 2)), dmBelow);
    EXPECT_EQ(modeAt(QPoint(10, 190)), dmNowhere);
    t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toShowDropmark);
    EXPECT_EQ(modeAt(QPoint(2, row.top + 2)), dmOnNode);
}

TEST(DragDrop, AMouseDragWithinOneTreeMovesTheNodes)
{
    PlayedDrag drag;
    DragTree t;
    PLazyNode c = t.find(QStringLiteral("C"));
    drag.target = t->viewport();
    drag.at = t.label("A");
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, t.label("C"));
    EXPECT_TRUE(t->TreeStates().contains(tsOLEDragPending));
    QTest::mouseMove(t->viewport(), t.label("C") + QPoint(2, 0));
    EXPECT_EQ(drag.runs, 0);
    QTest::mouseMove(t->viewport(), t.label("C") + QPoint(0, 12));
    EXPECT_EQ(drag.runs, 1);
    EXPECT_EQ(t.shape(), QStringLiteral("A(A1,A2,C),B"));
    EXPECT_EQ(t.find(QStringLiteral("C")), c);
    EXPECT_EQ(t.dropSource, t.tree.get());
    EXPECT_EQ(t.dropMode, dmOnNode);
    EXPECT_TRUE(t.dropped);
    // The drag offered copy and move and the tree's own data object's formats.
    EXPECT_EQ(drag.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_NE(std::find(t.dropFormats.begin(), t.dropFormats.end(), CF_LAZYTREE()), t.dropFormats.end());
    EXPECT_EQ(t.log, QStringList{"end drag"});
    EXPECT_FALSE(t->TreeStates().contains(tsOLEDragging));
    EXPECT_FALSE(t->TreeStates().contains(tsLeftButtonDown));
    EXPECT_TRUE(t->DragSelection().empty());
    EXPECT_EQ(t->DropTargetNode(), nullptr);
}

TEST(DragDrop, AMoveBetweenTreesMovesAndAsksTheSourceToDeleteNothing)
{
    PlayedDrag drag;
    DragTree a;
    DragTree b;
    a->TreeOptions().SetAutoOptions(a->TreeOptions().AutoOptions() + toAutoDeleteMovedNodes);
    a->TreeOptions().SetSelectionOptions({toMultiSelect});
    a.select("B");
    a->AddToSelection(a.find(QStringLiteral("C")));
    drag.target = b->viewport();
    drag.at = b.label("B");
    drag.modifiers = Qt::ShiftModifier; // a move into another tree
    int copies = 0;
    b->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode, PLazyNode, bool&) { ++copies; };
    a->BeginDrag(true);
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),B(B,C),C"));
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2)"));
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(a->LastDragEffect(), DROPEFFECT_NONE);
    EXPECT_EQ(b.dropSource, a.tree.get());

    // With Ctrl the nodes are copied and the source keeps them.
    a.select("A");
    drag.modifiers = Qt::ControlModifier;
    drag.at = b.label("A");
    a->BeginDrag(true);
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2,A(A1,A2)),B(B,C),C"));
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2)"));
    EXPECT_EQ(a->LastDragEffect(), DROPEFFECT_COPY);
    EXPECT_EQ(copies, 1);
}

// The nodes a drag carries are taken when it starts and read at the drop; one deleted in
// between (the tree refreshed during the drag) is left out of what arrives, moved or copied.
TEST(DragDrop, ADraggedNodeDeletedBeforeTheDropIsLeftOut)
{
    struct Row {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        const char* source;
    };
    const Row rows[] = {
        {"moved", Qt::ShiftModifier, "A(A1,A2)"},
        {"copied", Qt::ControlModifier, "A(A1,A2),B"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayedDrag drag;
        DragTree a;
        DragTree b;
        a.select("B");
        a->AddToSelection(a.find(QStringLiteral("C")));
        drag.target = b->viewport();
        drag.at = b.label("A");
        drag.modifiers = r.modifiers;
        drag.beforeDrop = [&] { a->DeleteNode(a.find(QStringLiteral("C"))); };
        a->BeginDrag(true);
        EXPECT_TRUE(b.dropped);
        EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2,B),B,C"));
        EXPECT_EQ(a.shape(), QString::fromLatin1(r.source));
        EXPECT_TRUE(a->DragSelection().empty());
    }
}

TEST(DragDrop, MalformedNodeDataDroppedFromOutsideChangesNothing)
{
    DragTree source;
    source.select("A");
    auto object = std::make_shared<TLTDataObject>(source.tree.get(), false);
    TFormatEtc format;
    format.cfFormat = CF_LAZYTREE();
    TStgMedium medium;
    ASSERT_EQ(object->GetData(format, medium), S_OK);
    QByteArray cut = medium.data;
    cut.chop(7);
    DragTree target;
    QMimeData data;
    data.setData(platform::mimeTypeOfFormat(QStringLiteral("Lazy Tree Data")), cut);
    const unsigned effect = PlayedDrag::play(target->viewport(), target.label("B"), &data, DROPEFFECT_COPY, {}, true);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_FALSE(target.dropped);
    EXPECT_EQ(target.shape(), QStringLiteral("A(A1,A2),B,C"));

    data.setData(platform::mimeTypeOfFormat(QStringLiteral("Lazy Tree Data")), medium.data);
    EXPECT_EQ(PlayedDrag::play(target->viewport(), target.label("B"), &data, DROPEFFECT_COPY, {}, true), DROPEFFECT_COPY);
    EXPECT_EQ(target.shape(), QStringLiteral("A(A1,A2),B(A(A1,A2)),C"));
}

TEST(DragDrop, HoveringOverACollapsedParentExpandsItAfterTheDelay)
{
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    DragTree t;
    t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoDropExpand);
    t->SetAutoExpandDelay(1000);
    QMimeData data;
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(t.label("B"), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(t->viewport(), &enter);
    QDragMoveEvent overA(t.label("A"), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(t->viewport(), &overA);
    EXPECT_EQ(t->DropTargetNode(), t.find(QStringLiteral("A")));
    clock.advance(999);
    platform::fireDueTimers();
    EXPECT_FALSE(t->Expanded(t.find(QStringLiteral("A"))));
    // Leaving A for B before the delay cancels the expansion.
    QDragMoveEvent overB(t.label("B"), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(t->viewport(), &overB);
    clock.advance(5000);
    platform::fireDueTimers();
    EXPECT_FALSE(t->Expanded(t.find(QStringLiteral("A"))));
    QApplication::sendEvent(t->viewport(), &overA);
    clock.advance(1000);
    platform::fireDueTimers();
    EXPECT_TRUE(t->Expanded(t.find(QStringLiteral("A"))));
    QDragLeaveEvent leave;
    QApplication::sendEvent(t->viewport(), &leave);
    EXPECT_EQ(t->DropTargetNode(), nullptr);
    // A drag that comes in right over the collapsed parent and stays there expands it too.
    t->ToggleNode(t.find(QStringLiteral("A")));
    QDragEnterEvent enterOverA(t.label("A"), actions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(t->viewport(), &enterOverA);
    QApplication::sendEvent(t->viewport(), &overA);
    EXPECT_EQ(t->DropTargetNode(), t.find(QStringLiteral("A")));
    clock.advance(1000);
    platform::fireDueTimers();
    EXPECT_TRUE(t->Expanded(t.find(QStringLiteral("A"))));
    QApplication::sendEvent(t->viewport(), &leave);
}

TEST(DragDrop, EmptyDragOperationsAllowAllEffectsAndACancelledDragEndsClean)
{
    PlayedDrag drag;
    DragTree t;
    t->SetDragOperations({});
    t.select("B");
    drag.target = t->viewport();
    drag.at = t.label("A");
    drag.drop = false; // Escape: the drag ends without a drop
    t->BeginDrag(true);
    EXPECT_EQ(drag.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    EXPECT_EQ(t.shape(), QStringLiteral("A(A1,A2),B,C"));
    EXPECT_EQ(t->LastDragEffect(), DROPEFFECT_NONE);
    EXPECT_FALSE(t->Dragging());
    EXPECT_EQ(t->DropTargetNode(), nullptr);
    EXPECT_EQ(TLTDragManager::QueryContinueDrag(true, {ssLeft}), DRAGDROP_S_CANCEL);
    EXPECT_EQ(TLTDragManager::QueryContinueDrag(false, {ssLeft, ssRight}), DRAGDROP_S_CANCEL);
    EXPECT_EQ(TLTDragManager::QueryContinueDrag(false, {ssLeft}), S_OK);
    EXPECT_EQ(TLTDragManager::QueryContinueDrag(false, {}), DRAGDROP_S_DROP);
}

TEST(DragDrop, TheDragImageShowsTheSelectedNodesFadingFromTheCentre)
{
    PlayedDrag drag;
    DragTree t;
    t->SetDragWidth(120);
    t->SetDragHeight(60);
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, t.label("B"));
    QTest::mouseMove(t->viewport(), t.label("B") + QPoint(0, 20));
    ASSERT_EQ(drag.runs, 1);
    ASSERT_EQ(drag.image.size(), QSize(120, 60));
    EXPECT_EQ(drag.hotSpot, QPoint(60, 30));
    const QImage image = drag.image.convertToFormat(QImage::Format_ARGB32);
    // The background around the nodes is fully transparent (the colour key); a pixel of the
    // selected row is drawn, strongest at the centre.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    int strongest = 0;
    for (int x = 0; x < image.width(); ++x)
        strongest = std::max(strongest, qAlpha(image.pixel(x, 30)));
    EXPECT_GT(strongest, 100);

    TLTDragImage fade(t.tree.get());
    QImage source(101, 101, QImage::Format_ARGB32);
    source.fill(qRgb(10, 20, 30));
    QImage alpha = source;
    fade.BuildAlphaChannel(source, alpha);
    EXPECT_EQ(qAlpha(alpha.pixel(50, 50)), 255);
    // Half the larger side away: e^-4 of opaque, about 5.
    EXPECT_EQ(qAlpha(alpha.pixel(50, 0)), int(std::lround(255 * std::exp(-8.0 * 50 / 101))));
    EXPECT_EQ(qAlpha(alpha.pixel(50, 0)), 5);
    EXPECT_EQ(qAlpha(alpha.pixel(100, 50)), 5);
    fade.ColorKey = platform::rgb(10, 20, 30);
    fade.BuildAlphaChannel(source, alpha);
    EXPECT_EQ(qAlpha(alpha.pixel(50, 50)), 0);
    // The platform shows the picture: there is no own screen image to move.
    EXPECT_FALSE(fade.Visible());
    EXPECT_FALSE(fade.WillMove(QPoint(5, 5)));
    EXPECT_FALSE(fade.DragTo(QPoint(0, 0), false));
}

// A selected node is in its own drag image, also a leaf of a tree that shows children above
// their parents (where that picture came out empty).
TEST(DragDrop, TheDragImageShowsTheDraggedLeafWithChildrenAbove)
{
    for (const bool childrenAbove : {false, true}) {
        SCOPED_TRACE(childrenAbove ? "children above" : "children below");
        PlayedDrag drag;
        DragTree t;
        if (childrenAbove)
            t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
        t->SetDragWidth(120);
        t->SetDragHeight(40);
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, t.label("B"));
        QTest::mouseMove(t->viewport(), t.label("B") + QPoint(0, 20));
        ASSERT_EQ(drag.runs, 1);
        const QImage image = drag.image.convertToFormat(QImage::Format_ARGB32);
        int strongest = 0;
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, drag.hotSpot.y())));
        EXPECT_GT(strongest, 100) << "the dragged row under the pointer";
    }
}

// The drag image shows the dragged row around the pointer as the tree shows it, also where
// a right-to-left tree puts its columns at the right edge of a wider window (beside a vertical
// scroll bar too), and in a fixed column of a tree scrolled sideways.
TEST(DragDrop, TheDragImageShowsTheRowWhereThePointerTookIt)
{
    struct Row {
        const char* name;
        TBiDiMode bidi;
        bool fixedAndScrolled;
        int nodes;
    };
    const Row rows[] = {
        {"left to right", bdLeftToRight, false, 3},
        {"right to left, columns narrower than the window", bdRightToLeft, false, 3},
        {"right to left, beside a vertical scroll bar", bdRightToLeft, false, 40},
        {"a fixed column, scrolled", bdLeftToRight, true, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PlayedDrag drag;
        TextTree t(2);
        for (const char* name : {"A", "B", "C"})
            t.add(nullptr, {QString::fromLatin1(name)});
        for (int i = 3; i < r.nodes; ++i)
            t.add(nullptr, {QStringLiteral("n%1").arg(i)});
        t->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
        t->SetBiDiMode(r.bidi);
        t->SetDragWidth(60);
        t->SetDragHeight(20);
        t->resize(300, 200);
        t->show();
        QApplication::processEvents();
        if (r.fixedAndScrolled) {
            TLazyTreeColumn* fixed = t->Header().Columns()[0];
            fixed->SetOptions(fixed->Options() + coFixed);
            t->Header().Columns()[1]->SetWidth(600);
            t->SetOffsetX(-200);
            ASSERT_EQ(t->EffectiveOffsetX(), 200);
        }
        const platform::Rect label = t->GetDisplayRect(t.find(QStringLiteral("B")), 0, true);
        const QPoint at((label.left + label.right) / 2, (label.top + label.bottom) / 2);
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, at);
        const int textEnd = t.inkOf(t.find(QStringLiteral("B")), 0).second; // on the screen, selected

        QTest::mouseMove(t->viewport(), at + QPoint(0, 20));
        ASSERT_EQ(drag.runs, 1);
        const QImage image = drag.image.convertToFormat(QImage::Format_ARGB32);
        int strongest = 0;
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, drag.hotSpot.y())));
        EXPECT_GT(strongest, 100) << "the dragged row's text under the pointer";
        // The selected text ends as far right of the pointer in the picture as on the screen.
        const QRgb row = image.pixel(image.width() - 1, drag.hotSpot.y());
        int imageTextEnd = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != row && qAlpha(image.pixel(x, y)) > 0)
                    imageTextEnd = std::max(imageTextEnd, x);
        EXPECT_EQ(imageTextEnd - drag.hotSpot.x(), textEnd - at.x());
    }
}

namespace {

// A framework drag of C from tree a over B of tree b.
struct FrameworkDragOfC {
    FrameworkDragOfC()
    {
        a->SetDragType(dtVCL);
        a.select("C");
        drag.target = b->viewport();
        drag.at = b.label("B");
    }
    PlayedDrag drag;
    DragTree a;
    DragTree b;
};

} // namespace

TEST(DragDrop, AFrameworkDragCarriesNoDataObject)
{
    FrameworkDragOfC f;
    DragTree& a = f.a;
    DragTree& b = f.b;
    const QMimeData* received = reinterpret_cast<const QMimeData*>(1);
    b->OnDragDrop = [&](TBaseLazyTree* s, QObject* source, const QMimeData* data, const std::vector<uint16_t>&, TShiftState,
                        QPoint, unsigned& effect, TDropMode) {
        received = data;
        b.dropSource = source;
        // The owner moves the source's nodes itself.
        auto* from = qobject_cast<TBaseLazyTree*>(source);
        from->MoveTo(from->GetFirstSelected(), s->DropTargetNode(), amAddChildLast, false);
        effect = DROPEFFECT_NONE;
    };
    QObject* endTarget = nullptr;
    a->OnEndDrag = [&](TBaseLazyTree*, QObject* target, int, int) { endTarget = target; };
    a->BeginDrag(true);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(b.dropSource, a.tree.get());
    EXPECT_EQ(b.shape(), QStringLiteral("A(A1,A2),B(C),C"));
    EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B"));
    // The end of the drag names the tree it was dropped on, whatever effect that reported.
    EXPECT_EQ(endTarget, b.tree.get());
    EXPECT_FALSE(a->TreeStates().contains(tsVCLDragging));
    EXPECT_FALSE(b->TreeStates().contains(tsVCLDragging));
    // A drag that ends without a drop names none.
    f.drag.drop = false;
    endTarget = a.tree.get();
    a.select("B");
    a->BeginDrag(true);
    EXPECT_EQ(endTarget, nullptr);
}

// A drag object that OnStartDrag hands a framework drag is the source the target hears of, and
// goes when the drag ends.
TEST(DragDrop, AFrameworkDragCarriesTheDragObjectItsStartGave)
{
    FrameworkDragOfC f;
    QPointer<QObject> parcel;
    f.a->OnStartDrag = [&](TBaseLazyTree*, QObject*& object) {
        object = new QObject;
        parcel = object;
    };
    QObject* over = nullptr;
    QObject* dropped = nullptr;
    f.b->OnDragOver = [&](TBaseLazyTree*, QObject* source, TShiftState, TDragState state, QPoint, TDropMode, unsigned&,
                          bool& accept) {
        if (state == dsDragMove)
            over = source;
        accept = true;
    };
    f.b->OnDragDrop = [&](TBaseLazyTree*, QObject* source, const QMimeData*, const std::vector<uint16_t>&, TShiftState,
                          QPoint, unsigned& effect, TDropMode) {
        dropped = source;
        effect = DROPEFFECT_COPY;
    };
    f.a->BeginDrag(true);
    EXPECT_NE(over, nullptr);
    EXPECT_EQ(over, dropped);
    EXPECT_NE(dropped, f.a.tree.get());
    EXPECT_TRUE(parcel.isNull()) << "freed at the end of the drag";
    EXPECT_FALSE(f.a->TreeStates().contains(tsUserDragObject));
}

// An error in the owner's drop handler, of either kind of drag, is shown to the user and the
// drop ends as one that did nothing: the target is forgotten and the trees leave the drag.
TEST(DragDrop, AnErrorInTheDropHandlerIsShownAndTheDropEndsClean)
{
    for (const TLTDragType type : {dtOLE, dtVCL}) {
        SCOPED_TRACE(type == dtOLE ? "platform drag" : "framework drag");
        testing_support::FakeMessageBoxes boxes;
        FrameworkDragOfC f;
        f.a->SetDragType(type);
        f.b->OnDragDrop = [](TBaseLazyTree*, QObject*, const QMimeData*, const std::vector<uint16_t>&, TShiftState, QPoint,
                             unsigned&, TDropMode) { throw std::runtime_error("The disk is full."); };
        EXPECT_NO_THROW(f.a->BeginDrag(true));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The disk is full.")});
        EXPECT_EQ(f.b->DropTargetNode(), nullptr);
        EXPECT_EQ(f.a.shape(), QStringLiteral("A(A1,A2),B,C"));
        EXPECT_EQ(f.b.shape(), QStringLiteral("A(A1,A2),B,C"));
        for (DragTree* t : {&f.a, &f.b}) {
            EXPECT_FALSE((*t)->Dragging());
            EXPECT_FALSE((*t)->TreeStates().contains(tsVCLDragFinished));
        }
    }
}

// A framework drag dropped on its own tree hands the button's release back to the tree as
// one that ends anywhere else does.
TEST(DragDrop, AFrameworkDragWithinOneTreeEndsItsPress)
{
    PlayedDrag drag;
    DragTree t;
    t->SetDragType(dtVCL);
    drag.target = t->viewport();
    drag.at = t.label("A");
    t->OnDragDrop = [&](TBaseLazyTree* s, QObject* source, const QMimeData*, const std::vector<uint16_t>&, TShiftState,
                        QPoint, unsigned& effect, TDropMode) {
        auto* from = qobject_cast<TBaseLazyTree*>(source);
        from->MoveTo(from->GetFirstSelected(), s->DropTargetNode(), amAddChildLast, false);
        effect = DROPEFFECT_NONE;
    };
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, t.label("C"));
    EXPECT_TRUE(t->TreeStates().contains(tsVCLDragPending));
    QTest::mouseMove(t->viewport(), t.label("C") + QPoint(0, 12));
    ASSERT_EQ(drag.runs, 1);
    EXPECT_EQ(t.shape(), QStringLiteral("A(A1,A2,C),B"));
    EXPECT_EQ(t.log, QStringList{"end drag"});
    const std::pair<TLazyTreeState, const char*> ended[] = {{tsLeftButtonDown, "left button down"},
                                                            {tsVCLDragging, "dragging"},
                                                            {tsVCLDragPending, "drag pending"},
                                                            {tsVCLDragFinished, "drag finished"}};
    for (const auto& [state, name] : ended)
        EXPECT_FALSE(t->TreeStates().contains(state)) << name;
}

// The framework drop goes to the node the last move found; a node deleted since (the tree
// refreshed meanwhile) is no target any more.
TEST(DragDrop, AFrameworkDropWhoseTargetNodeWentMeanwhileLandsOnNoNode)
{
    struct Way {
        const char* name;
        std::function<void(DragTree&)> remove;
    };
    const Way ways[] = {
        {"the node deleted", [](DragTree& t) { t->DeleteNode(t.find(QStringLiteral("B"))); }},
        {"the tree cleared", [](DragTree& t) { t->Clear(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        FrameworkDragOfC f;
        DragTree& a = f.a;
        DragTree& b = f.b;
        PLazyNode targetBeforeDrop = nullptr;
        f.drag.beforeDrop = [&] {
            targetBeforeDrop = b->DropTargetNode();
            w.remove(b);
        };
        int drops = 0;
        PLazyNode target = nullptr;
        b->OnDragDrop = [&](TBaseLazyTree* s, QObject*, const QMimeData*, const std::vector<uint16_t>&, TShiftState, QPoint,
                            unsigned& effect, TDropMode) {
            ++drops;
            target = s->DropTargetNode();
            effect = DROPEFFECT_NONE;
        };
        a->BeginDrag(true);
        ASSERT_NE(targetBeforeDrop, nullptr) << "the move found the node";
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(target, nullptr);
        EXPECT_EQ(b->DropTargetNode(), nullptr);
        EXPECT_EQ(a.shape(), QStringLiteral("A(A1,A2),B,C"));
    }
}

namespace {

// A tree of 60 rows and two wide columns that accepts what is dragged over it, and the drag
// events of a drag from outside, sent by hand.
struct ScrollingDragTree : TextTree {
    ScrollingDragTree()
        : TextTree(2)
    {
        for (int i = 0; i < 60; ++i)
            add(nullptr, {QStringLiteral("n%1").arg(i), QStringLiteral("v%1").arg(i)});
        for (int c = 0; c < 2; ++c)
            tree->Header().Columns()[c]->SetWidth(300);
        auto& o = tree->TreeOptions();
        o.SetAutoOptions(o.AutoOptions() + toAutoScroll);
        tree->SetAutoScrollDelay(1000);
        tree->OnDragOver = [](TBaseLazyTree*, QObject*, TShiftState, TDragState, QPoint, TDropMode, unsigned&,
                              bool& accept) { accept = true; };
        tree->resize(200, 200);
        tree->show();
        QApplication::processEvents();
    }
    void enter(QPoint at)
    {
        QDragEnterEvent e(at, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &e);
    }
    void move(QPoint at)
    {
        QDragMoveEvent e(at, actions, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &e);
    }
    void leave()
    {
        QDragLeaveEvent e;
        QApplication::sendEvent(tree->viewport(), &e);
    }
    QPoint middle() { return QPoint(tree->ClientWidth() / 2, tree->ClientHeight() / 2); }

    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QMimeData data;
};

} // namespace

TEST(DragDrop, ADragAtAnEdgeScrollsOnlyOnceItStayedThereForTheDelay)
{
    testing_support::FakeClock clock;
    ScrollingDragTree t;
    const int step = std::min(t->ScrollBarOptions().VerticalIncrement(), t->ClientHeight());
    const QPoint bottom(t.middle().x(), t->ClientHeight() - 5);
    t.enter(t.middle());
    for (int i = 0; i < 6; ++i)
        t.move(bottom);
    EXPECT_EQ(t->OffsetY(), 0) << "at once";
    clock.advance(999);
    t.move(bottom);
    EXPECT_EQ(t->OffsetY(), 0);
    clock.advance(1);
    t.move(bottom);
    EXPECT_EQ(t->OffsetY(), -step);
    t.move(bottom);
    EXPECT_EQ(t->OffsetY(), -2 * step) << "each move scrolls once the delay is over";
    // Away from the edges and back: the delay starts again.
    t.move(t.middle());
    t.move(bottom);
    clock.advance(999);
    t.move(bottom);
    EXPECT_EQ(t->OffsetY(), -2 * step);
    clock.advance(1);
    t.move(bottom);
    EXPECT_EQ(t->OffsetY(), -3 * step);
    // The top edge the same way, upwards.
    const QPoint top(t.middle().x(), 5);
    t.move(t.middle());
    t.move(top);
    EXPECT_EQ(t->OffsetY(), -3 * step);
    clock.advance(1000);
    t.move(top);
    EXPECT_EQ(t->OffsetY(), -2 * step);
    // A new drag waits again, even where the last one left off.
    t.leave();
    t.enter(top);
    t.move(top);
    EXPECT_EQ(t->OffsetY(), -2 * step);
    t.leave();
}

// In either reading direction the view moves towards the edge the pointer is at: at the left
// edge the content further left comes into view (the scroll position falls), at the right edge
// the content further right.
TEST(DragDrop, ADragAtASideEdgeScrollsTowardsItInBothReadingDirections)
{
    struct Row {
        const char* name;
        TBiDiMode bidi;
        bool leftEdge;
        int direction; // of the scroll position
    };
    const Row rows[] = {
        {"left to right, left edge", bdLeftToRight, true, -1},
        {"left to right, right edge", bdLeftToRight, false, 1},
        {"right to left, left edge", bdRightToLeft, true, -1},
        {"right to left, right edge", bdRightToLeft, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::FakeClock clock;
        ScrollingDragTree t;
        t->SetBiDiMode(r.bidi);
        t->SetOffsetX(-150);
        const int before = t->EffectiveOffsetX();
        ASSERT_GT(before, 0);
        ASSERT_LT(before + t->ClientWidth(), int(t->RangeX()));
        const QPoint at(r.leftEdge ? 5 : t->ClientWidth() - 5, t.middle().y());
        t.enter(t.middle());
        t.move(at);
        clock.advance(1000);
        t.move(at);
        EXPECT_EQ(t->EffectiveOffsetX(), before + r.direction * t->ScrollBarOptions().HorizontalIncrement());
        EXPECT_EQ(t->OffsetY(), 0);
        t.leave();
    }
}

// A framework drag scrolls the tree it is over from the auto-scroll timer as well; once it has
// dropped or left, the timer stops, and the pointer coming back over the tree scrolls nothing.
TEST(DragDrop, AFrameworkDragThatScrolledAtAnEdgeStopsScrollingWhenItEnds)
{
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "dropped" : "left");
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        PlayedDrag drag;
        DragTree a;
        a->SetDragType(dtVCL);
        a.select("C");
        ScrollingDragTree t;
        const QPoint bottom(t.middle().x(), t->ClientHeight() - 5);
        drag.target = t->viewport();
        drag.at = bottom;
        drag.drop = drop;
        drag.beforeDrop = [&] {
            clock.advance(1000);
            QDragMoveEvent move(bottom, t.actions, drag.playing, Qt::LeftButton, {});
            QApplication::sendEvent(t->viewport(), &move);
        };
        a->BeginDrag(true);
        const int offset = t->OffsetY();
        ASSERT_LT(offset, 0) << "the drag scrolled at the edge";
        QCursor::setPos(t->viewport()->mapToGlobal(bottom));
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            platform::fireDueTimers();
        }
        EXPECT_EQ(t->OffsetY(), offset);
        EXPECT_FALSE(t->TreeStates().contains(tsScrollPending));
        EXPECT_FALSE(t->TreeStates().contains(tsScrolling));
    }
}
