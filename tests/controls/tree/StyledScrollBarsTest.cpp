// The tree's scroll bars under a custom visual style: the overlays that paint them in the
// style's colours, their states under the mouse, and the thumb drag that scrolls the tree.
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeStyleHook.h"

#include "platform/draw/StyleEngine.h"

#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace controls;
using namespace platform;

namespace {

FlatColorStyle::Colors testColors()
{
    FlatColorStyle::Colors c;
    c.track = 0x302010;
    c.face = 0x605040;
    c.hot = 0x908070;
    c.pressed = 0xC0B0A0;
    c.disabled = 0x403020;
    c.frame = 0x010101;
    c.glyph = 0xF0F0F0;
    c.disabledGlyph = 0x0F0F0F;
    return c;
}

class StyledScrollBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(300, 240);
        tree = TBaseLazyTree::create<TLazyStringTree>(&host);
        tree->setGeometry(10, 20, 200, 150);
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType, QString& text) {
            text = QStringLiteral("Node %1").arg(node->Index);
        };
        tree->SetRootNodeCount(60);
        host.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        SetActiveStyle(nullptr);
        tree->OnGetText = nullptr;
    }
    void styled() { SetActiveStyle(style); }
    TVclStyleScrollBarsHook* hook() const { return dynamic_cast<TVclStyleScrollBarsHook*>(tree->StyleHook()); }
    QScrollBar* vbar() const { return tree->verticalScrollBar(); }
    // A point of the hook's client coordinates in the vertical bar's own coordinates.
    QPoint inVBar(QPoint client) const
    {
        const Rect r = hook()->VertScrollBarRect();
        return client - QPoint(r.left, r.top);
    }
    static QPoint centre(const Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The overlay as it shows: pixel colours at client points of its bar.
    QColor vPixel(QPoint client)
    {
        const QImage image = hook()->VertScrollBarWindow()->grab().toImage();
        const QPoint p = inVBar(client);
        return image.pixelColor(p);
    }
    int overlays() const
    {
        int n = 0;
        for (QWidget* w : host.findChildren<QWidget*>())
            n += dynamic_cast<TVclStyleScrollBarWindow*>(w) != nullptr;
        return n;
    }
    static QColor q(Color c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

    const FlatColorStyle::Colors colors = testColors();
    std::shared_ptr<FlatColorStyle> style = std::make_shared<FlatColorStyle>(QStringLiteral("Test"), colors);
    QWidget host;
    TLazyStringTree* tree = nullptr;
};

TEST_F(StyledScrollBars, OnlyACustomStyleGivesTheRegisteredTreesTheirHook)
{
    EXPECT_EQ(tree->StyleHook(), nullptr) << "the system style draws the platform's bars";
    EXPECT_EQ(overlays(), 0);
    std::unique_ptr<TBaseLazyTree> plain(TBaseLazyTree::create<TBaseLazyTree>(&host));
    plain->show();
    styled();
    ASSERT_NE(hook(), nullptr);
    EXPECT_EQ(plain->StyleHook(), nullptr) << "no hook is registered for the base class";
    EXPECT_EQ(overlays(), 2);
    SetActiveStyle(nullptr);
    EXPECT_EQ(tree->StyleHook(), nullptr);
    EXPECT_EQ(overlays(), 0);
}

TEST_F(StyledScrollBars, TheOverlaysLieOverTheBarsAndPaintTheStylesParts)
{
    tree->ScrollBarOptions().SetAlwaysVisible(true); // a horizontal bar with nothing to scroll
    tree->UpdateScrollBars(true);
    styled();
    ASSERT_NE(hook(), nullptr);
    QCoreApplication::processEvents();
    TVclStyleScrollBarWindow* v = hook()->VertScrollBarWindow();
    TVclStyleScrollBarWindow* h = hook()->HorzScrollBarWindow();
    ASSERT_TRUE(v->isVisible());
    ASSERT_TRUE(h->isVisible());
    const QRect vbarOnHost(vbar()->mapTo(&host, QPoint(0, 0)), vbar()->size());
    EXPECT_EQ(v->geometry().topLeft(), vbarOnHost.topLeft());
    EXPECT_EQ(v->width(), vbarOnHost.width());
    EXPECT_EQ(v->geometry().bottom(), tree->geometry().bottom() - tree->frameWidth())
        << "down to the tree's inner edge, over the corner below the bar";
    QScrollBar* hbar = tree->horizontalScrollBar();
    EXPECT_EQ(h->geometry(), QRect(hbar->mapTo(&host, QPoint(0, 0)), hbar->size()));

    // Vertical bar (enabled): arrows and thumb in the face colour, the track between them.
    const Rect up = hook()->VertScrollBarUpButtonRect();
    const Rect down = hook()->VertScrollBarDownButtonRect();
    const Rect thumb = hook()->VertThumbRect();
    ASSERT_FALSE(up.isEmpty());
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_EQ(vPixel(QPoint(up.left + 2, up.top + 2)), q(colors.face));
    EXPECT_EQ(vPixel(QPoint(up.left, up.top)), q(colors.frame));
    EXPECT_EQ(vPixel(centre(up)), q(colors.glyph)) << "the arrow glyph";
    EXPECT_EQ(vPixel(QPoint(down.left + 2, down.bottom - 3)), q(colors.face));
    EXPECT_EQ(vPixel(QPoint(thumb.left + 2, thumb.top + 2)), q(colors.face));
    EXPECT_EQ(vPixel(QPoint(thumb.left + 2, (thumb.bottom + down.top) / 2)), q(colors.track));
    // The corner below the bar is track.
    const QImage vimage = v->grab().toImage();
    EXPECT_EQ(vimage.pixelColor(2, vimage.height() - 2), q(colors.track));

    // Horizontal bar (disabled): disabled arrows and no thumb, track in between.
    const Rect left = hook()->HorzScrollBarUpButtonRect();
    const Rect right = hook()->HorzScrollBarDownButtonRect();
    EXPECT_TRUE(hook()->HorzThumbRect().isEmpty());
    const QImage himage = h->grab().toImage();
    const Rect hb = hook()->HorzScrollBarRect();
    EXPECT_EQ(himage.pixelColor(left.left - hb.left + 2, 2), q(colors.disabled));
    EXPECT_EQ(himage.pixelColor(right.right - hb.left - 3, 2), q(colors.disabled));
    EXPECT_EQ(himage.pixelColor((left.right + right.left) / 2 - hb.left, hb.height() / 2), q(colors.track));
    EXPECT_EQ(himage.pixelColor(centre(left).x() - hb.left, centre(left).y() - hb.top), q(colors.disabledGlyph));
}

TEST_F(StyledScrollBars, WithoutTheBorderElementTheOverlaysStayHidden)
{
    styled();
    ASSERT_NE(hook(), nullptr);
    EXPECT_TRUE(hook()->VertScrollBarWindow()->isVisible());
    tree->SetStyleElements(seFont | seClient);
    EXPECT_FALSE(hook()->VertScrollBarWindow()->isVisible());
    EXPECT_FALSE(hook()->HorzScrollBarWindow()->isVisible());
    tree->SetStyleElements(AllStyleElements);
    EXPECT_TRUE(hook()->VertScrollBarWindow()->isVisible());
}

TEST_F(StyledScrollBars, ArrowsAndTrackScrollThroughThePlatformBarAndShowTheirState)
{
    styled();
    ASSERT_NE(hook(), nullptr);
    const Rect down = hook()->VertScrollBarDownButtonRect();
    const QPoint onDown = inVBar(centre(down));
    // Hovering makes the arrow hot, leaving makes it normal again.
    QTest::mouseMove(vbar(), onDown);
    EXPECT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownHot);
    EXPECT_EQ(vPixel(QPoint(down.left + 2, down.top + 2)), q(colors.hot));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(vbar(), &leave);
    EXPECT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownNormal);

    // A press on the arrow: pressed look, and the platform's bar steps one line.
    QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, onDown);
    EXPECT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownPressed);
    EXPECT_EQ(vPixel(QPoint(down.left + 2, down.top + 2)), q(colors.pressed));
    EXPECT_EQ(tree->OffsetY(), -tree->ScrollBarOptions().VerticalIncrement());
    QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, onDown);
    EXPECT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownHot) << "released over it";

    // A press on the track below the thumb pages down.
    const Rect thumb = hook()->VertThumbRect();
    const int before = tree->OffsetY();
    const QPoint onTrack = inVBar(QPoint(centre(thumb).x(), (thumb.bottom + down.top) / 2));
    QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, onTrack);
    QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, onTrack);
    EXPECT_EQ(tree->OffsetY(), before - tree->ClientHeight());
    EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertNormal);
    // The overlay follows: the thumb is painted where the bar has it now.
    const Rect moved = hook()->VertThumbRect();
    EXPECT_GT(moved.top, thumb.top);
    EXPECT_EQ(vPixel(QPoint(moved.left + 2, moved.top + 2)), q(colors.face));
}

TEST_F(StyledScrollBars, DraggingTheThumbScrollsTheTreeWithinItsRange)
{
    styled();
    ASSERT_NE(hook(), nullptr);
    const Rect track = hook()->VertScrollBarSliderTrackRect();
    const int range = vbar()->maximum() + vbar()->pageStep(); // the platform's nMax - nMin
    const int largest = vbar()->maximum();
    ASSERT_GT(track.height(), 0);
    ASSERT_GT(largest, 0);

    QPoint at = inVBar(centre(hook()->VertThumbRect()));
    QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertPressed);
    EXPECT_FALSE(vbar()->isSliderDown()) << "the hook drags, not the platform's bar";
    EXPECT_EQ(vPixel(centre(hook()->VertThumbRect())), q(colors.pressed));

    // Rows of pointer movement and where the tree must stand after each (cumulative).
    struct Step {
        int dy;
        int expected;
    };
    const int first = int(std::nearbyint(10.0 / track.height() * range));
    const Step steps[] = {{10, first}, {0, first}, {5000, largest}, {-10000, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "dy " << s.dy);
        at += QPoint(0, s.dy);
        QTest::mouseMove(vbar(), at);
        QCoreApplication::processEvents(); // the posted thumb-position scroll
        EXPECT_EQ(vbar()->sliderPosition(), s.expected);
        EXPECT_EQ(tree->OffsetY(), -s.expected);
        EXPECT_TRUE(tree->TreeStates().contains(tsThumbTracking));
    }
    QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents(); // the posted end of the scroll
    EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertNormal);
    EXPECT_FALSE(tree->TreeStates().contains(tsThumbTracking));
    EXPECT_EQ(tree->OffsetY(), 0);
}

} // namespace
