// The tree's scroll bars under a custom visual style: the overlays that paint them in the
// style's colours, their states under the mouse, and the thumb drag that scrolls the tree.
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeStyleHook.h"

#include "platform/draw/StyleEngine.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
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
    // An overlay starts where its bar does and is as wide; a horizontal one is as high too (a
    // vertical one reaches on over the corner below its bar).
    void expectOverBar(const QWidget* overlay, const QScrollBar* bar)
    {
        EXPECT_EQ(overlay->geometry().topLeft(), bar->mapTo(&host, QPoint(0, 0)));
        EXPECT_EQ(overlay->width(), bar->width());
        if (bar->orientation() == Qt::Horizontal) {
            EXPECT_EQ(overlay->height(), bar->height());
        }
    }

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
    expectOverBar(v, vbar());
    EXPECT_EQ(v->geometry().bottom(), tree->geometry().bottom() - tree->frameWidth())
        << "down to the tree's inner edge, over the corner below the bar";
    expectOverBar(h, tree->horizontalScrollBar());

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

TEST_F(StyledScrollBars, APressedArrowLetsGoWhenTheMouseIsTakenAway)
{
    styled();
    ASSERT_NE(hook(), nullptr);
    const Rect down = hook()->VertScrollBarDownButtonRect();
    const QPoint onDown = inVBar(centre(down));
    // The window losing the activation, and the bar losing its grab, each end the press.
    for (const QEvent::Type taken : {QEvent::WindowDeactivate, QEvent::UngrabMouse}) {
        SCOPED_TRACE(taken);
        QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, onDown);
        ASSERT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownPressed);
        QEvent e(taken);
        QWidget* receiver = taken == QEvent::WindowDeactivate ? tree->window() : static_cast<QWidget*>(vbar());
        QCoreApplication::sendEvent(receiver, &e);
        EXPECT_EQ(hook()->VertDownButtonState(), tsArrowBtnDownNormal);
        EXPECT_EQ(vPixel(QPoint(down.left + 2, down.top + 2)), q(colors.face)) << "painted so at once";
        QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, onDown);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(vbar(), &leave);
    }
    // A thumb drag is the hook's own and goes on.
    QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, inVBar(centre(hook()->VertThumbRect())));
    ASSERT_EQ(hook()->VertSliderState(), tsThumbBtnVertPressed);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(tree->window(), &deactivate);
    EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertPressed);
    QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, inVBar(centre(hook()->VertThumbRect())));
    QCoreApplication::processEvents();
    EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertNormal);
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


// In a right-to-left layout the vertical bar stands at the tree's left and the horizontal one
// right of it; the overlays lie over them whatever the tree's own reading order.
TEST_F(StyledScrollBars, TheOverlaysLieOverTheBarsInARightToLeftLayout)
{
    host.setLayoutDirection(Qt::RightToLeft);
    tree->ScrollBarOptions().SetAlwaysVisible(true);
    tree->UpdateScrollBars(true);
    struct Row {
        const char* name;
        TBiDiMode bidi;
        TScrollStyle bars;
    };
    const Row rows[] = {
        {"reading left to right", bdLeftToRight, ssBoth},
        {"reading right to left", bdRightToLeft, ssBoth},
        {"no vertical bar: the horizontal one from the left edge", bdRightToLeft, ssHorizontal},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tree->SetBiDiMode(r.bidi);
        tree->ScrollBarOptions().SetScrollBars(r.bars);
        tree->UpdateScrollBars(true);
        styled();
        ASSERT_NE(hook(), nullptr);
        QCoreApplication::processEvents();
        TVclStyleScrollBarWindow* v = hook()->VertScrollBarWindow();
        if (r.bars == ssBoth) {
            ASSERT_LT(vbar()->mapTo(tree, QPoint(0, 0)).x(), tree->viewport()->geometry().left());
            ASSERT_TRUE(v->isVisible());
            expectOverBar(v, vbar());
        } else {
            EXPECT_FALSE(v->isVisible());
        }
        ASSERT_TRUE(hook()->HorzScrollBarWindow()->isVisible());
        expectOverBar(hook()->HorzScrollBarWindow(), tree->horizontalScrollBar());
        SetActiveStyle(nullptr);
    }
}

// The horizontal thumb follows the pointer also where the layout runs right to left and the
// bar is drawn mirrored (its position growing leftwards).
TEST_F(StyledScrollBars, TheHorizontalThumbFollowsThePointerInBothLayoutDirections)
{
    tree->Header().Columns().Add()->SetWidth(600);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        host.setLayoutDirection(direction);
        tree->UpdateScrollBars(true);
        styled();
        ASSERT_NE(hook(), nullptr);
        QScrollBar* hbar = tree->horizontalScrollBar();
        ASSERT_GT(hbar->maximum(), 0);
        hbar->setValue(hbar->maximum() / 2);
        QCoreApplication::processEvents();
        const Rect before = hook()->HorzThumbRect();
        const Rect bar = hook()->HorzScrollBarRect();
        QPoint at = QPoint((before.left + before.right) / 2 - bar.left, (before.top + before.bottom) / 2 - bar.top);
        QTest::mousePress(hbar, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(hook()->HorzSliderState(), tsThumbBtnHorzPressed);
        at += QPoint(10, 0);
        QTest::mouseMove(hbar, at);
        QCoreApplication::processEvents();
        const Rect after = hook()->HorzThumbRect();
        EXPECT_GE(after.left, before.left + 8);
        EXPECT_LE(after.left, before.left + 12);
        QTest::mouseRelease(hbar, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        SetActiveStyle(nullptr);
    }
}

// The thumb drag is over when the button comes up, wherever that happens: over the header, or
// unseen by the bar (the next move comes with no button held). Moves after it scroll nothing.
TEST_F(StyledScrollBars, AThumbDragEndsWithTheButtonWhereverItComesUp)
{
    tree->Header().SetOptions(tree->Header().Options() + hoVisible);
    styled();
    ASSERT_NE(hook(), nullptr);
    QCoreApplication::processEvents();
    auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(vbar()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(vbar(), &e);
    };
    const QPoint inHeader(tree->ClientWidth() / 2, -tree->Header().Height() / 2);
    ASSERT_TRUE(tree->Header().InHeader(inHeader));
    const QPoint overHeader = vbar()->mapFromGlobal(tree->viewport()->mapToGlobal(inHeader));
    for (const bool releaseSeen : {true, false}) {
        SCOPED_TRACE(releaseSeen ? "released over the header" : "the release not seen");
        tree->SetOffsetY(0);
        QCoreApplication::processEvents();
        QPoint at = inVBar(centre(hook()->VertThumbRect()));
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(hook()->VertSliderState(), tsThumbBtnVertPressed);
        at += QPoint(0, 10);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_LT(tree->OffsetY(), 0);
        if (releaseSeen)
            send(QEvent::MouseButtonRelease, overHeader, Qt::LeftButton, Qt::NoButton);
        else
            send(QEvent::MouseMove, overHeader, Qt::NoButton, Qt::NoButton);
        QCoreApplication::processEvents(); // the posted end of the scroll
        EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertNormal);
        EXPECT_FALSE(tree->TreeStates().contains(tsThumbTracking));
        const int ended = tree->OffsetY();
        send(QEvent::MouseMove, at + QPoint(0, 100), Qt::NoButton, Qt::NoButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(tree->OffsetY(), ended);
        EXPECT_EQ(vbar()->sliderPosition(), -ended);
    }
}

// The rectangles of the bars as the platform reports them, turned into the hook's parts and
// the overlays' places.
TEST(StyledBarArithmetic, PartsThumbsAndOverlayPlaces)
{
    using namespace styled_bars;
    // A vertical bar 17 wide beside a client area 183 x 116, a horizontal one below it.
    const Rect vClient{183, 0, 200, 116};
    const Rect hClient{0, 116, 183, 133};
    struct PartsCase {
        const char* what;
        Rect client;
        bool vertical;
        QPoint edge;
        BarParts expected;
    };
    const PartsCase parts[] = {
        {"vertical, client edge", vClient, true, {2, 2},
         {{185, 2, 202, 118}, {185, 2, 202, 19}, {185, 101, 202, 118}, {185, 19, 202, 101}}},
        {"vertical, no border", vClient, true, {0, 0},
         {{183, 0, 200, 116}, {183, 0, 200, 17}, {183, 99, 200, 116}, {183, 17, 200, 99}}},
        {"horizontal, client edge", hClient, false, {2, 2},
         {{2, 118, 185, 135}, {2, 118, 19, 135}, {168, 118, 185, 135}, {19, 118, 168, 135}}},
    };
    for (const PartsCase& c : parts) {
        SCOPED_TRACE(c.what);
        const BarParts p = BarPartsFrom(c.client, c.vertical, c.edge, 17);
        EXPECT_EQ(p.bar, c.expected.bar);
        EXPECT_EQ(p.up, c.expected.up);
        EXPECT_EQ(p.down, c.expected.down);
        EXPECT_EQ(p.track, c.expected.track);
    }
    // Too short for two arrows: the arrows overlap and the track is empty (no drag moves).
    EXPECT_TRUE(BarPartsFrom(Rect{183, 0, 200, 20}, true, {0, 0}, 17).track.isEmpty());

    // The thumb replaces the bar's extent along it by the reported start and end.
    EXPECT_EQ(ThumbFrom(vClient, true, 40, 70, 2), (Rect{185, 42, 202, 72}));
    EXPECT_EQ(ThumbFrom(hClient, false, 17, 60, 1), (Rect{18, 117, 61, 134}));
    EXPECT_EQ(ThumbFrom(hClient, false, 17, 60, 0), (Rect{17, 116, 60, 133}));

    // Overlays in the parent: the tree at (10, 20), 204 x 154 with a client edge of 2.
    TreeFrame f;
    f.left = 10;
    f.top = 20;
    f.height = 154;
    f.hasBorder = true;
    f.edgeX = f.edgeY = 2;
    const Rect vBar = BarPartsFrom(vClient, true, {2, 2}, 17).bar;
    const Rect hBar = BarPartsFrom(hClient, false, {2, 2}, 17).bar;
    struct PlaceCase {
        const char* what;
        int header, borderWidth;
        bool rightToLeft, hasBorder;
        QRect vertical, horizontal;
    };
    const PlaceCase places[] = {
        // Down to the tree's inner bottom edge: 20 + 154 - 2.
        {"plain", 0, 0, false, true, QRect(195, 22, 17, 150), QRect(12, 138, 183, 17)},
        {"header 18", 18, 0, false, true, QRect(195, 40, 17, 132), QRect(12, 156, 183, 17)},
        {"inner border 3", 0, 3, false, true, QRect(198, 25, 17, 147), QRect(15, 141, 183, 17)},
        // The vertical bar at the left edge inside the border, the horizontal one right of it.
        {"right to left", 0, 0, true, true, QRect(12, 22, 17, 150), QRect(29, 138, 183, 17)},
        {"right to left, no border", 0, 0, true, false, QRect(10, 22, 17, 154), QRect(29, 138, 183, 17)},
    };
    for (const PlaceCase& c : places) {
        SCOPED_TRACE(c.what);
        TreeFrame g = f;
        g.headerOffset = c.header;
        g.borderWidth = c.borderWidth;
        g.rightToLeft = c.rightToLeft;
        g.hasBorder = c.hasBorder;
        EXPECT_EQ(VertWindowRect(vBar, g), c.vertical);
        EXPECT_EQ(HorzWindowRect(hBar, vBar, g), c.horizontal);
    }
}

// The overlays lie exactly over the tree's bars with or without a border and a header, the
// rectangles are the bars' client rectangles moved by the client edge, and a press on the
// thumb's first row starts a drag whatever the edge.
TEST_F(StyledScrollBars, RectanglesFollowTheBorderAndTheHeader)
{
    tree->ScrollBarOptions().SetAlwaysVisible(true);
    tree->UpdateScrollBars(true);
    QScrollBar* hbar = tree->horizontalScrollBar();
    struct Case {
        const char* what;
        TBorderStyle border;
        bool header;
    };
    const Case cases[] = {
        {"border", bsSingle, false},
        {"border and header", bsSingle, true},
        {"no border", bsNone, false},
        {"header without border", bsNone, true},
    };
    styled();
    ASSERT_NE(hook(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree->SetBorderStyle(c.border);
        const TLTHeaderOptions options = tree->Header().Options();
        tree->Header().SetOptions(c.header ? options + hoVisible : options - hoVisible);
        QCoreApplication::processEvents();
        const int edge = c.border == bsSingle ? tree->frameWidth() : 0;
        ASSERT_EQ(tree->frameWidth() > 0, c.border == bsSingle);
        const int header = c.header ? tree->Header().Height() : 0;
        ASSERT_EQ(tree->viewport()->geometry().top(), tree->frameWidth() + header);

        // The vertical bar lies beside the rows only, below the header.
        const QRect vOnTree(vbar()->mapTo(tree, QPoint(0, 0)), vbar()->size());
        EXPECT_EQ(vOnTree.top(), tree->frameWidth() + header);
        const QPoint client = tree->viewport()->geometry().topLeft();
        const Rect v = hook()->VertScrollBarRect();
        EXPECT_EQ(v, Rect::fromQRect(vOnTree.translated(-client + QPoint(edge, edge))));
        const QRect hOnTree(hbar->mapTo(tree, QPoint(0, 0)), hbar->size());
        EXPECT_EQ(hook()->HorzScrollBarRect(), Rect::fromQRect(hOnTree.translated(-client + QPoint(edge, edge))));
        EXPECT_EQ(hook()->VertScrollBarUpButtonRect().top, v.top);
        EXPECT_EQ(hook()->VertScrollBarDownButtonRect().bottom, v.bottom);

        // The overlays over the bars in the host, the vertical one down to the inner edge.
        TVclStyleScrollBarWindow* vw = hook()->VertScrollBarWindow();
        TVclStyleScrollBarWindow* hw = hook()->HorzScrollBarWindow();
        ASSERT_TRUE(vw->isVisible());
        expectOverBar(vw, vbar());
        EXPECT_EQ(vw->geometry().bottom(), tree->geometry().bottom() - tree->frameWidth());
        expectOverBar(hw, hbar);

        // The thumb as the bar draws it, in the same coordinates.
        QStyleOptionSlider opt;
        opt.initFrom(vbar());
        opt.orientation = Qt::Vertical;
        opt.minimum = vbar()->minimum();
        opt.maximum = vbar()->maximum();
        opt.sliderPosition = vbar()->sliderPosition();
        opt.sliderValue = vbar()->value();
        opt.pageStep = vbar()->pageStep();
        opt.singleStep = vbar()->singleStep();
        const QRect thumb =
            vbar()->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, vbar());
        EXPECT_EQ(hook()->VertThumbRect(), Rect::fromQRect(thumb).offset(v.left, v.top));
        // A press on the thumb's first row drags it; one row above it does not.
        QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, QPoint(thumb.center().x(), thumb.top()));
        EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertPressed);
        QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, QPoint(thumb.center().x(), thumb.top()));
        QCoreApplication::processEvents();
        EXPECT_EQ(hook()->VertSliderState(), tsThumbBtnVertNormal);
        if (thumb.top() > 0) {
            QTest::mousePress(vbar(), Qt::LeftButton, Qt::NoModifier, QPoint(thumb.center().x(), thumb.top() - 1));
            EXPECT_NE(hook()->VertSliderState(), tsThumbBtnVertPressed);
            QTest::mouseRelease(vbar(), Qt::LeftButton, Qt::NoModifier, QPoint(thumb.center().x(), thumb.top() - 1));
        }
        tree->SetOffsetY(0);
        QCoreApplication::processEvents();
    }
    // A bar that goes away keeps its last rectangles; its overlay hides.
    const Rect lastHorz = hook()->HorzScrollBarRect();
    const Rect lastLeft = hook()->HorzScrollBarUpButtonRect();
    tree->ScrollBarOptions().SetAlwaysVisible(false);
    tree->UpdateScrollBars(true);
    QCoreApplication::processEvents();
    ASSERT_FALSE(hbar->isVisible());
    EXPECT_FALSE(hook()->HorzScrollBarWindow()->isVisible());
    EXPECT_EQ(hook()->HorzScrollBarRect(), lastHorz);
    EXPECT_EQ(hook()->HorzScrollBarUpButtonRect(), lastLeft);
    EXPECT_TRUE(hook()->HorzThumbRect().isEmpty());
    EXPECT_TRUE(hook()->VertScrollBarWindow()->isVisible());
}

} // namespace

// A tree put into another window takes its overlays along: they lie over its bars there and
// nothing of them stays behind in the window it left.
TEST_F(StyledScrollBars, TheOverlaysGoWithTheTreeIntoAnotherWindow)
{
    styled();
    ASSERT_NE(hook(), nullptr);
    QWidget other;
    other.resize(300, 240);
    other.show();
    // The tree goes back where the fixture takes it down, whatever the checks below find.
    struct Back {
        TLazyStringTree* tree;
        QWidget* host;
        ~Back() { tree->setParent(host); }
    } back{tree, &host};
    tree->setParent(&other);
    tree->show();
    QCoreApplication::processEvents();
    for (QWidget* w : host.findChildren<QWidget*>())
        EXPECT_EQ(dynamic_cast<TVclStyleScrollBarWindow*>(w), nullptr) << "an overlay stayed behind";
    TVclStyleScrollBarWindow* overlay = hook()->VertScrollBarWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &other);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().topLeft(), vbar()->mapTo(&other, QPoint(0, 0)));
    EXPECT_EQ(overlay->width(), vbar()->width());
}
