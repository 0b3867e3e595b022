// The tree's scroll bars as a person uses them: clicks on the arrows and the trough, the wheel
// turned over a bar, and the bar's own context menu ("Scroll here", the edges), in both reading
// directions. After each of them the tree stands where the bar's thumb says, and the bar keeps
// following the tree when the program scrolls it.
#include "ScrollBarSupport.h"

#include "controls/tree/LazyStringTree.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;
using namespace treetest;

namespace {

// Sixty rows of 18 pixels and three columns of 200 in a window of 300 x 200: both bars show.
struct BarTree {
    explicit BarTree(TBiDiMode bidi = bdLeftToRight)
        : tree(TBaseLazyTree::create<TLazyStringTree>())
    {
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, QString& text) {
            text = QStringLiteral("Node %1.%2").arg(node->Index).arg(column);
        };
        for (int c = 0; c < 3; ++c)
            tree->Header().Columns().Add()->SetWidth(200);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        tree->SetRootNodeCount(60);
        tree->SetBiDiMode(bidi);
        tree->resize(300, 200);
        tree->show();
        QApplication::setActiveWindow(tree.get());
        QCoreApplication::processEvents();
    }
    ~BarTree() { tree->OnGetText = nullptr; }

    QScrollBar* bar(Qt::Orientation o) const
    {
        return o == Qt::Vertical ? tree->verticalScrollBar() : tree->horizontalScrollBar();
    }
    // Where the tree stands in the bar's terms.
    int position(Qt::Orientation o) const
    {
        return o == Qt::Vertical ? -tree->OffsetY() : tree->EffectiveOffsetX();
    }

    std::unique_ptr<TLazyStringTree> tree;
};

const char* nameOf(Qt::Orientation o) { return o == Qt::Vertical ? "vertical" : "horizontal"; }
const char* nameOf(TBiDiMode b) { return b == bdLeftToRight ? "left to right" : "right to left"; }

} // namespace

// The arrows step by the increment, the trough pages by the client extent (less the fixed
// columns), and the thumb shows where the tree went, in both reading directions.
TEST(ScrollBarInput, ArrowsAndTroughStepAndPage)
{
    for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
        for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
            SCOPED_TRACE(testing::Message() << nameOf(bidi) << ", " << nameOf(o));
            BarTree t(bidi);
            QScrollBar* bar = t.bar(o);
            ASSERT_TRUE(bar->isVisible());
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            ASSERT_EQ(t.position(o), 0);
            const int page = o == Qt::Vertical ? t.tree->ClientHeight() : t.tree->ClientWidth();

            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, partOf(bar, QStyle::SC_ScrollBarAddLine).center());
            EXPECT_EQ(t.position(o), 20);
            EXPECT_EQ(bar->value(), 20);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, troughPast(bar, true));
            EXPECT_EQ(t.position(o), 20 + page);
            EXPECT_EQ(bar->value(), 20 + page);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, partOf(bar, QStyle::SC_ScrollBarSubLine).center());
            EXPECT_EQ(t.position(o), page);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, troughPast(bar, false));
            EXPECT_EQ(t.position(o), 0);
            EXPECT_EQ(bar->value(), 0);
            EXPECT_FALSE(t.tree->TreeStates().contains(tsThumbTracking));
        }
}

// "Left edge" and "Right edge" (and "Top", "Bottom") go to the edge they name: the thumb to
// that end of the bar and the tree to that end of its image, whatever the reading direction.
TEST(ScrollBarInput, TheMenusEdgesGoWhereTheySay)
{
    struct Row {
        TBiDiMode bidi;
        Qt::Orientation o;
        const char* item;
        bool toMaximum;
    };
    const Row rows[] = {
        {bdLeftToRight, Qt::Horizontal, "Right edge", true}, {bdLeftToRight, Qt::Horizontal, "Left edge", false},
        {bdRightToLeft, Qt::Horizontal, "Right edge", true}, {bdRightToLeft, Qt::Horizontal, "Left edge", false},
        {bdLeftToRight, Qt::Vertical, "Bottom", true},       {bdLeftToRight, Qt::Vertical, "Top", false},
        {bdRightToLeft, Qt::Vertical, "Bottom", true},       {bdRightToLeft, Qt::Vertical, "Top", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << nameOf(r.bidi) << ", " << r.item);
        BarTree t(r.bidi);
        QScrollBar* bar = t.bar(r.o);
        // Start in the middle so that either edge is a move.
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, partOf(bar, QStyle::SC_ScrollBarAddLine).center());
        ASSERT_EQ(t.position(r.o), 20);
        chooseFromBarMenu(bar, partOf(bar, QStyle::SC_ScrollBarSlider).center(), QString::fromLatin1(r.item));
        const int end = r.toMaximum ? bar->maximum() : 0;
        EXPECT_EQ(bar->value(), end);
        EXPECT_EQ(t.position(r.o), end);
        if (r.o == Qt::Horizontal) {
            // The image's left end is at the client's left edge after "Left edge", its right end
            // at the client's right edge after "Right edge".
            const int imageLeft = -t.tree->EffectiveOffsetX();
            if (r.toMaximum)
                EXPECT_EQ(imageLeft + int(t.tree->RangeX()), t.tree->ClientWidth());
            else
                EXPECT_EQ(imageLeft, 0);
        }
    }
}

// "Scroll here" puts the thumb under the pointer and the tree where the thumb says.
TEST(ScrollBarInput, ScrollHereMovesTheTreeWithTheThumb)
{
    for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft})
        for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
            SCOPED_TRACE(testing::Message() << nameOf(bidi) << ", " << nameOf(o));
            BarTree t(bidi);
            QScrollBar* bar = t.bar(o);
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            chooseFromBarMenu(bar, troughPast(bar, true), QStringLiteral("Scroll here"));
            EXPECT_GT(bar->value(), 0);
            EXPECT_EQ(t.position(o), bar->value());
            // The bar goes on following the tree.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, partOf(bar, QStyle::SC_ScrollBarSubLine).center());
            EXPECT_EQ(t.position(o), bar->value());
        }
}

// A wheel turned over a bar scrolls the tree as the bar does; it is no thumb drag, so the bar
// keeps showing where the tree is when the program or the keyboard scrolls it afterwards.
TEST(ScrollBarInput, TheWheelOverABarScrollsAndTheBarKeepsFollowing)
{
    for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(nameOf(o));
        BarTree t;
        QScrollBar* bar = t.bar(o);
        const QPoint overBar = bar->mapTo(t.tree.get(), partOf(bar, QStyle::SC_ScrollBarSlider).center());
        turnWheelAt(t.tree.get(), overBar, QPoint(0, -120));
        const int turned = QApplication::wheelScrollLines() * 20;
        EXPECT_EQ(t.position(o), turned);
        EXPECT_EQ(bar->value(), turned);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsThumbTracking));

        // Rows and columns moved by the program: the thumb goes with them.
        t.tree->SetOffsetXY(QPoint(-100, -150));
        EXPECT_EQ(bar->value(), t.position(o));
        EXPECT_EQ(t.tree->verticalScrollBar()->value(), 150);
        EXPECT_EQ(t.tree->horizontalScrollBar()->value(), 100);
    }
}
