// Painting, checked on grabbed pixels: dotted tree lines against the brush origin, the expand
// glyph's place, check images by index, images blended only with focus, the empty-list
// message, themed parts inside their rectangles; and the drawing utilities.
#include "TreeTestSupport.h"

#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/PatternBrush.h"
#include "platform/draw/StyleEngine.h"
#include "platform/draw/Theme.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;
using namespace treetest;
using platform::Color;
using platform::Rect;

namespace {

// Counts the events of one type that reach the objects it filters.
class EventCounter : public QObject {
public:
    EventCounter(QEvent::Type type, int& count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Reaches the hot node for the tests.
class ProbeTree : public TBaseLazyTree {
public:
    void SetHot(PLazyNode node) { FCurrentHotNode = node; }
    void SetHotButton(PLazyNode node, bool onButton)
    {
        FCurrentHotNode = node;
        FHotNodeButtonHit = onButton;
    }
    void RebuildButtons() { BuildButtonAndLineBitmaps(true, false); }
};

QImage grab(TBaseLazyTree* t) { return t->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

Color at(const QImage& img, int x, int y) { return platform::fromQColor(QColor(img.pixel(x, y))); }

Color rgbOf(Color c) { return platform::colorToRgb(c); }

// A shown tree that does not follow the themes (classic glyphs and frames).
template <typename T = ProbeTree>
std::unique_ptr<T> classicTree(int count, int width = 220, int height = 120)
{
    auto tree = std::unique_ptr<T>(TBaseLazyTree::create<T>());
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() - toThemeAware);
    tree->resize(width, height);
    tree->SetRootNodeCount(uint32_t(count));
    tree->show();
    return tree;
}

} // namespace

TEST(PatternBrush, PixelsFollowTheDeviceOrigin)
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        platform::Canvas c(&img);
        platform::FillPatternRect(c, Rect{0, 0, 8, 4}, platform::kDottedPattern, QPoint(0, 0), platform::clBlack,
                                  platform::clWhite);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(img, x, y), (x + y) % 2 == 0 ? platform::clBlack : platform::clWhite) << x << "," << y;
    // Drawn through a translated canvas, the phase stays with the device.
    img.fill(Qt::white);
    {
        platform::Canvas c(&img);
        SetCanvasOrigin(c, 3, 0);
        platform::FillPatternRect(c, Rect{3, 0, 11, 1}, platform::kDottedPattern, QPoint(1, 0), platform::clBlack,
                                  platform::clWhite);
    }
    EXPECT_EQ(at(img, 0, 0), platform::clWhite) << "device 0 is pattern column 7";
    EXPECT_EQ(at(img, 1, 0), platform::clBlack);
}

TEST(TreePainting, DottedLinesKeepTheirParityAcrossRowsAndScrolls)
{
    auto tree = classicTree(30);
    const Color line = rgbOf(tree->Colors().TreeLineColor());
    const Color back = rgbOf(tree->Colors().BackGroundColor());
    // Top-level leaves: the vertical line at x = Indent / 2 = 9 runs through every row.
    for (int scroll : {0, -7, -18, -33}) {
        tree->SetOffsetY(scroll);
        const QImage img = grab(tree.get());
        for (int y = 20; y < 80; ++y) {
            const int absY = y - tree->OffsetY();
            const Color expected = (9 + absY) % 2 == 0 ? line : back;
            ASSERT_EQ(at(img, 9, y), expected) << "scroll " << scroll << " y " << y;
        }
    }
}

TEST(TreePainting, AnyWindowOfTheTreePaintsIntoAnImageAsOnTheScreen)
{
    auto tree = classicTree(30);
    PLazyNode n10 = tree->RootNode()->FirstChild;
    for (int i = 0; i < 10; ++i)
        n10 = n10->NextSibling;
    tree->SetChildCount(n10, 2);
    tree->SetExpanded(n10, true);
    tree->SetSelected(n10->FirstChild, true);
    const int w = tree->ClientWidth();
    const int h = 54;
    // Rows 10 to 12 lie below the client area; painted at (10, 6) into an image.
    QImage img(w + 20, h + 20, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        platform::Canvas canvas(&img);
        tree->PaintTree(canvas, Rect{0, 180, w, 180 + h}, QPoint(10, 6),
                        {poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poDrawDropMark, poGridLines});
    }
    EXPECT_EQ(img.pixel(5, 3), QColor(Qt::magenta).rgb()) << "nothing outside the target";
    EXPECT_EQ(img.pixel(w + 15, h + 12), QColor(Qt::magenta).rgb());
    tree->SetOffsetY(-180);
    const QImage screen = grab(tree.get());
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += img.pixel(x + 10, y + 6) != screen.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(TreePainting, GlyphSitsAtButtonXAndButtonY)
{
    auto tree = classicTree(3);
    PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
    tree->AddChild(second);
    const QImage img = grab(tree.get());
    const int top = 18;
    const Color frame = rgbOf(tree->Colors().TreeLineColor());
    const Color sign = rgbOf(tree->Colors().NodeFontColor());
    // ButtonX 5, ButtonY 4: a 9 x 9 frame from (5, top + 4) to (13, top + 12).
    EXPECT_EQ(at(img, 5, top + 4), frame);
    EXPECT_EQ(at(img, 13, top + 12), frame);
    EXPECT_EQ(at(img, 13, top + 4), frame);
    EXPECT_NE(at(img, 4, top + 8), frame);
    EXPECT_EQ(at(img, 9, top + 8), sign) << "the plus sign's centre";
    EXPECT_EQ(at(img, 7, top + 8), sign);
    EXPECT_EQ(at(img, 9, top + 6), sign);
    EXPECT_EQ(at(img, 6, top + 5), rgbOf(tree->Colors().BackGroundColor())) << "inside the frame";
}

// The button frames take the tree-line colour however the colour reaches the tree: set alone or
// copied with a whole colour set.
TEST(TreePainting, ButtonFramesFollowANewTreeLineColour)
{
    for (const bool assigned : {false, true}) {
        SCOPED_TRACE(assigned ? "assigned" : "set");
        auto tree = classicTree(3);
        tree->AddChild(tree->RootNode()->FirstChild->NextSibling);
        ASSERT_EQ(at(grab(tree.get()), 5, 18 + 4), rgbOf(tree->Colors().TreeLineColor()));
        if (assigned) {
            auto source = classicTree(0);
            source->Colors().SetColor(TLTColors::TreeLineColorIndex, platform::clRed);
            tree->Colors().Assign(&source->Colors());
        } else {
            tree->Colors().SetColor(TLTColors::TreeLineColorIndex, platform::clRed);
        }
        const QImage img = grab(tree.get());
        EXPECT_EQ(at(img, 5, 18 + 4), rgbOf(platform::clRed)) << "the button's frame";
        EXPECT_EQ(at(img, 13, 18 + 12), rgbOf(platform::clRed));
    }
}

// A colour change repaints what shows it: nothing for the same value, only the frame for the
// border colour, the rows for a row colour.
TEST(TreePainting, AColourChangeRepaintsWhatShowsIt)
{
    struct Row {
        const char* name;
        TLTColors::Index index;
        bool changed;
        bool rowsRepainted;
    };
    const Row rows[] = {
        {"same grid line colour", TLTColors::GridLineColorIndex, false, false},
        {"new grid line colour", TLTColors::GridLineColorIndex, true, true},
        {"new border colour", TLTColors::BorderColorIndex, true, false},
        {"new tree line colour", TLTColors::TreeLineColorIndex, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto tree = classicTree(3);
        QApplication::processEvents();
        int paints = 0;
        EventCounter counter(QEvent::Paint, paints);
        tree->viewport()->installEventFilter(&counter);
        const Color old = tree->Colors().GetColor(r.index);
        tree->Colors().SetColor(r.index, r.changed ? platform::clRed : old);
        QApplication::processEvents();
        tree->viewport()->removeEventFilter(&counter);
        EXPECT_EQ(paints > 0, r.rowsRepainted) << paints;
    }
}

// The six button bitmaps a handler prepares: each state of a node draws its own, and the
// transparent colour of a bitmap lets the row show through.
TEST(TreePainting, EachButtonStateDrawsItsOwnPreparedBitmap)
{
    auto tree = classicTree(3);
    const Color colours[6] = {platform::clRed,  platform::clLime,   platform::clBlue,
                              platform::clNavy, platform::clMaroon, platform::clGreen};
    tree->OnPrepareButtonBitmaps = [&](TBaseLazyTree*, platform::Bitmap& plus, platform::Bitmap& plusHot,
                                       platform::Bitmap& plusSelectedHot, platform::Bitmap& minus,
                                       platform::Bitmap& minusHot, platform::Bitmap& minusSelectedHot, QSize& size) {
        platform::Bitmap* all[6] = {&plus, &plusHot, &plusSelectedHot, &minus, &minusHot, &minusSelectedHot};
        for (int i = 0; i < 6; ++i) {
            all[i]->fill(colours[i]);
            all[i]->setPixel(0, 0, platform::clFuchsia); // the transparent colour
        }
        size = QSize(9, 9);
    };
    tree->RebuildButtons();
    PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
    tree->AddChild(second);
    const int top = 18;
    struct Case {
        bool expanded, hot, selected;
        int bitmap;
    };
    const Case cases[] = {
        {false, false, false, 0}, {false, true, false, 1}, {false, true, true, 2}, {false, false, true, 0},
        {true, false, false, 3},  {true, true, false, 4},  {true, true, true, 5},  {true, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "expanded " << c.expanded << " hot " << c.hot << " selected " << c.selected);
        tree->SetExpanded(second, c.expanded);
        tree->SetSelected(second, c.selected);
        tree->SetHotButton(c.hot ? second : nullptr, c.hot);
        const QImage img = grab(tree.get());
        // ButtonX 5, ButtonY 4, as in GlyphSitsAtButtonXAndButtonY.
        EXPECT_EQ(at(img, 9, top + 8), rgbOf(colours[c.bitmap]));
        EXPECT_EQ(at(img, 13, top + 12), rgbOf(colours[c.bitmap]));
        EXPECT_NE(at(img, 5, top + 4), platform::clFuchsia) << "the transparent corner";
    }
    tree->SetHotButton(nullptr, false);
}

// Under a custom style every change of the paint options makes the button images again (the
// handler that prepares them is asked anew); under the platform's look only a change of the
// theme options does.
TEST(TreePainting, ACustomStyleMakesTheButtonsAgainOnAnyPaintOption)
{
    struct StyleGuard {
        ~StyleGuard() { platform::SetActiveStyle(nullptr); }
    } guard;
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled);
        auto tree = classicTree(3);
        Color colour = platform::clRed;
        tree->OnPrepareButtonBitmaps = [&](TBaseLazyTree*, platform::Bitmap& plus, platform::Bitmap& plusHot,
                                           platform::Bitmap& plusSelectedHot, platform::Bitmap& minus,
                                           platform::Bitmap& minusHot, platform::Bitmap& minusSelectedHot, QSize& size) {
            for (platform::Bitmap* bm : {&plus, &plusHot, &plusSelectedHot, &minus, &minusHot, &minusSelectedHot})
                bm->fill(colour);
            size = QSize(9, 9);
        };
        tree->RebuildButtons();
        tree->AddChild(tree->RootNode()->FirstChild->NextSibling);
        platform::SetActiveStyle(
            styled ? std::make_shared<platform::FlatColorStyle>(QStringLiteral("Slate"), platform::FlatColorStyle::Colors{})
                   : nullptr);
        colour = platform::clBlue;
        tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toShowHorzGridLines);
        // The glyph of the second row (ButtonX 5, ButtonY 4).
        EXPECT_EQ(at(grab(tree.get()), 9, 18 + 8), rgbOf(styled ? platform::clBlue : platform::clRed));
        platform::SetActiveStyle(nullptr);
    }
}

TEST(TreePainting, CheckImagesByIndex)
{
    auto tree = classicTree(0, 220, 400);
    // 25 images, each one solid colour: the colour painted tells the index.
    platform::TImageList custom(13, 13);
    std::vector<Color> colors;
    for (int i = 0; i < 25; ++i) {
        const Color c = platform::rgb(10 * i, 255 - 10 * i, (37 * i) % 256);
        colors.push_back(c);
        custom.Add(platform::Bitmap(13, 13, c));
    }
    tree->SetCustomCheckImages(&custom);
    tree->SetCheckImageKind(ckCustom);
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
    struct Row {
        TCheckType type;
        TCheckState state;
        bool disabled;
        bool hot;
        int index;
    };
    const Row rows[] = {
        {ctCheckBox, csUncheckedNormal, false, false, 9},   {ctCheckBox, csUncheckedNormal, false, true, 10},
        {ctCheckBox, csUncheckedPressed, false, true, 11},  {ctCheckBox, csCheckedNormal, false, false, 13},
        {ctCheckBox, csCheckedNormal, false, true, 14},     {ctTriStateCheckBox, csMixedNormal, false, false, 17},
        {ctTriStateCheckBox, csMixedPressed, false, false, 19}, {ctRadioButton, csUncheckedNormal, false, true, 2},
        {ctRadioButton, csCheckedPressed, false, false, 7}, {ctButton, csUncheckedNormal, false, false, 21},
        {ctButton, csCheckedPressed, false, false, 23},
        // disabled: 12, 16, 20, 4, 8, 24, and never hot
        {ctCheckBox, csUncheckedNormal, true, true, 12},    {ctCheckBox, csCheckedNormal, true, false, 16},
        {ctTriStateCheckBox, csMixedNormal, true, true, 20}, {ctRadioButton, csUncheckedNormal, true, false, 4},
        {ctRadioButton, csCheckedNormal, true, true, 8},    {ctButton, csUncheckedPressed, true, false, 24},
        {ctCheckBox, csCheckedDisabled, false, false, 16},  {ctRadioButton, csMixedDisabled, false, true, 20},
    };
    std::vector<PLazyNode> nodes;
    for (const Row& r : rows) {
        PLazyNode n = tree->AddChild(nullptr);
        n->CheckType = r.type;
        n->CheckState = r.state;
        if (r.disabled)
            n->States += vsDisabled;
        nodes.push_back(n);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        tree->SetHot(rows[i].hot ? nodes[i] : nullptr);
        EXPECT_EQ(tree->GetCheckImage(nodes[i]), rows[i].index);
        const QImage img = grab(tree.get());
        // Margin 4 less one, plus the root's indent: x 21; centred on the row.
        const int top = int(i) * 18;
        EXPECT_EQ(at(img, 21 + 6, top + 9), colors[size_t(rows[i].index)]);
    }
}

TEST(TreePainting, OnlyTopLevelNodeShowsTheShortLine)
{
    auto tree = classicTree(1);
    const QImage img = grab(tree.get());
    const Color line = rgbOf(tree->Colors().TreeLineColor());
    const Color back = rgbOf(tree->Colors().BackGroundColor());
    // ltRight: from Half (9) to the indent (18) at VAlign - 1 = 8, no vertical part.
    EXPECT_EQ(at(img, 9, 8), (9 + 8) % 2 == 0 ? line : back);
    EXPECT_EQ(at(img, 10, 8), (10 + 8) % 2 == 0 ? line : back);
    for (int y : {2, 3, 12, 13})
        EXPECT_EQ(at(img, 9, y), back) << y;
}

TEST(TreePainting, OddIndentsCentreLinesWithTiesToEven)
{
    for (auto [indent, half] : {std::pair{17, 8}, std::pair{19, 10}, std::pair{18, 9}}) {
        auto tree = classicTree(4);
        tree->SetIndent(uint32_t(indent));
        const QImage img = grab(tree.get());
        const Color line = rgbOf(tree->Colors().TreeLineColor());
        // The second row's vertical line: a line pixel at (half, y) for the parity of the row.
        int hits = 0;
        for (int y = 18; y < 36; ++y)
            if (at(img, half, y) == line)
                ++hits;
        EXPECT_EQ(hits, 9) << "indent " << indent;
    }
}

TEST(TreePainting, SelectedImagesAreBlendedOnlyWithFocus)
{
    auto tree = classicTree(2);
    platform::TImageList images(16, 16);
    const Color green = platform::rgb(0, 200, 0);
    images.Add(platform::Bitmap(16, 16, green));
    tree->SetImages(&images);
    tree->OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) { index = 0; };
    PLazyNode first = tree->RootNode()->FirstChild;
    tree->SetSelected(first, true);
    // Images sit after the margin and the root's indent: x 21, 1 pixel above the centre.
    const int x = 21 + 8;
    const int y = 9;
    QPushButton button(QStringLiteral("Scan"), tree.get());
    button.show();
    QApplication::setActiveWindow(tree.get());
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_FALSE(tree->Focused());
    EXPECT_EQ(at(grab(tree.get()), x, y), green) << "unfocused: drawn as it is";
    QTest::keyClick(&button, Qt::Key_Tab); // on to the tree
    ASSERT_TRUE(tree->Focused());
    EXPECT_NE(at(grab(tree.get()), x, y), green) << "focused: half blended in the selection colour";
    EXPECT_EQ(at(grab(tree.get()), x, y + 18), green) << "an unselected node's image is not blended";
}

// The blended selection and the rubber band tint what lies under them with their colour by
// the blend factor, with themes on and off: over the rows and below them, the same colour
// whatever was on the screen there before.
TEST(TreePainting, BlendedSelectionAndRubberBandShowTheirColour)
{
    auto blend = [](Color over, Color under, int alpha) {
        auto mix = [&](int c, int d) { return (c * alpha + d * (256 - alpha)) >> 8; };
        return platform::rgb(mix(platform::redOf(over), platform::redOf(under)),
                             mix(platform::greenOf(over), platform::greenOf(under)),
                             mix(platform::blueOf(over), platform::blueOf(under)));
    };
    for (const bool themes : {false, true}) {
        SCOPED_TRACE(themes ? "themes on" : "themes off");
        std::unique_ptr<ProbeTree> tree(TBaseLazyTree::create<ProbeTree>());
        auto& o = tree->TreeOptions();
        o.SetPaintOptions(o.PaintOptions() + toUseBlendedSelection + toThemeAware);
        if (!themes)
            o.SetPaintOptions(o.PaintOptions() - toThemeAware);
        o.SetSelectionOptions({toMultiSelect, toFullRowSelect});
        tree->SetDrawSelectionMode(smBlendedRectangle);
        // A dark tree: rows that let through what lies below them would show it.
        tree->SetColor(platform::rgb(0, 0, 80));
        tree->resize(220, 200);
        tree->SetRootNodeCount(4);
        tree->show();
        ASSERT_EQ(tree->TreeStates().contains(tsUseThemes), themes);
        QApplication::setActiveWindow(tree.get());
        QWidget* view = tree->viewport();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(150, 18 + 9));
        ASSERT_TRUE(tree->Focused());
        ASSERT_EQ(tree->SelectedCount(), 1u);
        const int alpha = tree->SelectionBlendFactor();

        // What the rows show painted over a white and over a green screen.
        auto paintedOver = [&](Qt::GlobalColor before) {
            QImage screen(view->size(), QImage::Format_ARGB32_Premultiplied);
            screen.fill(before);
            view->render(&screen, QPoint(), QRegion(), QWidget::RenderFlags());
            return screen.convertToFormat(QImage::Format_RGB32);
        };
        QImage picture = paintedOver(Qt::white);
        EXPECT_TRUE(picture == paintedOver(Qt::green)) << "what lay below shows through";
        const Color background = at(picture, 150, 3 * 18 + 9);
        const Color selected = blend(rgbOf(tree->Colors().FocusedSelectionColor()), background, alpha);
        EXPECT_EQ(at(picture, 150, 18 + 9), selected);

        // A band drawn from below the rows up into them.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(view, QPoint(100, 190));
        QTest::mouseMove(view, QPoint(60, 4 * 18 - 6));
        ASSERT_TRUE(tree->TreeStates().contains(tsDrawSelecting));
        picture = paintedOver(Qt::white);
        EXPECT_TRUE(picture == paintedOver(Qt::green)) << "what lay below shows through";
        const Color band = rgbOf(tree->Colors().SelectionRectangleBlendColor());
        EXPECT_EQ(at(picture, 150, 120), blend(band, background, alpha)) << "below the rows";
        ASSERT_TRUE(tree->Selected(tree->RootNode()->LastChild));
        EXPECT_EQ(at(picture, 150, 4 * 18 - 3), blend(band, selected, alpha)) << "over the row it selects";
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 4 * 18 - 6));
    }
}

// A disabled node's image is drawn grey on the row, its transparent pixels showing the row's
// background as an enabled node's do (not a black square).
TEST(TreePainting, ADisabledNodesImageIsGreyOnTheRow)
{
    auto tree = classicTree(2);
    platform::TImageList images(16, 16);
    QImage half(16, 16, QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            half.setPixel(x, y, qRgb(0, 200, 0));
    platform::Icon icon;
    icon.setImage(half);
    images.AddIcon(icon);
    tree->SetImages(&images);
    tree->OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) { index = 0; };
    PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
    tree->SetDisabled(second, true);
    // Images sit after the margin and the root's indent: x 21.
    const QImage picture = grab(tree.get());
    const int enabledRow = 9;
    const int disabledRow = 18 + 9;
    EXPECT_EQ(at(picture, 21 + 3, enabledRow), platform::rgb(0, 200, 0));
    const Color grey = at(picture, 21 + 3, disabledRow);
    EXPECT_EQ(platform::redOf(grey), platform::greenOf(grey)) << "drawn grey";
    EXPECT_EQ(platform::greenOf(grey), platform::blueOf(grey)) << "drawn grey";
    EXPECT_NE(grey, platform::clBlack);
    EXPECT_EQ(at(picture, 21 + 12, disabledRow), at(picture, 21 + 12, enabledRow)) << "the transparent half";
    EXPECT_EQ(at(picture, 21 + 12, disabledRow), rgbOf(tree->Color()));
}

TEST(TreePainting, ImageListsThatGoAwayAreNoLongerDrawnFrom)
{
    auto tree = classicTree(2);
    const Color green = platform::rgb(0, 200, 0);
    auto images = std::make_unique<platform::TImageList>(16, 16);
    images->Add(platform::Bitmap(16, 16, green));
    auto state = std::make_unique<platform::TImageList>(16, 16);
    state->Add(platform::Bitmap(16, 16, platform::rgb(0, 0, 200)));
    auto custom = std::make_unique<platform::TImageList>(13, 13);
    for (int i = 0; i < 25; ++i)
        custom->Add(platform::Bitmap(13, 13, platform::rgb(200, 0, 0)));
    auto header = std::make_unique<platform::TImageList>(16, 16);
    tree->SetImages(images.get());
    tree->SetStateImages(state.get());
    tree->SetCustomCheckImages(custom.get());
    tree->SetCheckImageKind(ckCustom);
    tree->Header().SetImages(header.get());
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
    tree->OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) { index = 0; };
    PLazyNode first = tree->RootNode()->FirstChild;
    first->CheckType = ctCheckBox;
    ASSERT_EQ(tree->CheckImages(), custom.get());
    const platform::Rect withImages = tree->GetDisplayRect(first, NoColumn, true);
    (void)grab(tree.get());

    images.reset();
    state.reset();
    custom.reset();
    header.reset();
    EXPECT_EQ(tree->Images(), nullptr);
    EXPECT_EQ(tree->StateImages(), nullptr);
    EXPECT_EQ(tree->CustomCheckImages(), nullptr);
    EXPECT_EQ(tree->Header().Images(), nullptr);
    EXPECT_EQ(tree->CheckImageKind(), ckSystemDefault) << "a custom check list that goes leaves the system's";
    EXPECT_EQ(tree->CheckImages(), tree->GetCheckImageListFor(ckSystemDefault));
    // Measuring and painting read nothing of the lists that went (AddressSanitizer watches).
    const platform::Rect without = tree->GetDisplayRect(first, NoColumn, true);
    EXPECT_EQ(without.left, withImages.left - 2 * (16 + 2) - (13 + 2) + (tree->CheckImages()->Width() + 2));
    const QImage after = grab(tree.get());
    EXPECT_NE(at(after, 21 + 8, 9), green);

    // The kind the list's end left stays: a list assigned later is used only once the kind is
    // set to custom again.
    platform::TImageList another(13, 13);
    for (int i = 0; i < 25; ++i)
        another.Add(platform::Bitmap(13, 13, platform::rgb(0, 0, 220)));
    tree->SetCustomCheckImages(&another);
    EXPECT_EQ(tree->CheckImageKind(), ckSystemDefault);
    EXPECT_EQ(tree->CheckImages(), tree->GetCheckImageListFor(ckSystemDefault));
    tree->SetCheckImageKind(ckCustom);
    EXPECT_EQ(tree->CheckImages(), &another);
    tree->SetCustomCheckImages(nullptr);
}

// A list that goes while the tree shows it makes the tree (or, for the header's list, the
// header) paint again, and a list given up before it goes asks for nothing.
TEST(TreePainting, AListThatGoesMakesTheTreePaintAgain)
{
    struct Row {
        const char* name;
        void (TBaseLazyTree::*set)(platform::TImageList*);
        bool header;
        bool givenUp;
        bool repaint;
    };
    const Row rows[] = {
        {"images", &TBaseLazyTree::SetImages, false, false, true},
        {"state images", &TBaseLazyTree::SetStateImages, false, false, true},
        {"custom check images", &TBaseLazyTree::SetCustomCheckImages, false, false, true},
        {"the header's images", nullptr, true, false, true},
        {"images given up before they go", &TBaseLazyTree::SetImages, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto tree = classicTree(2);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        auto list = std::make_unique<platform::TImageList>(16, 16);
        if (r.header)
            tree->Header().SetImages(list.get());
        else
            (tree.get()->*r.set)(list.get());
        if (r.givenUp)
            (tree.get()->*r.set)(nullptr);
        QWidget* painted = r.header ? tree->HeaderStrip() : tree->viewport();
        ASSERT_NE(painted, nullptr);
        QApplication::processEvents();
        int paints = 0;
        EventCounter counter(QEvent::Paint, paints);
        painted->installEventFilter(&counter);
        list.reset();
        QApplication::processEvents();
        painted->removeEventFilter(&counter);
        EXPECT_EQ(paints > 0, r.repaint) << paints;
    }
}

// A selected row is filled with the focused selection colour while the tree has the focus and
// with the unfocused one when it has not (a scan window whose tree lost the focus to a button).
TEST(TreePainting, ASelectedRowTakesTheUnfocusedSelectionColourWithoutTheFocus)
{
    auto tree = classicTree(3);
    const Color focusedFill = platform::rgb(0, 0, 160);
    const Color unfocusedFill = platform::rgb(200, 120, 40);
    tree->Colors().SetColor(TLTColors::FocusedSelectionColorIndex, focusedFill);
    tree->Colors().SetColor(TLTColors::FocusedSelectionBorderColorIndex, focusedFill);
    tree->Colors().SetColor(TLTColors::UnfocusedSelectionColorIndex, unfocusedFill);
    tree->Colors().SetColor(TLTColors::UnfocusedSelectionBorderColorIndex, unfocusedFill);
    tree->TreeOptions().SetSelectionOptions({toFullRowSelect});
    PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
    tree->SetSelected(second, true);
    // Row 2 (18 pixels a row), well right of any text.
    const int x = 200;
    const int y = 18 + 9;
    QPushButton button(QStringLiteral("Scan"), tree.get());
    button.show();
    QApplication::setActiveWindow(tree.get());
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    ASSERT_FALSE(tree->Focused());
    EXPECT_EQ(rgbOf(at(grab(tree.get()), x, y)), unfocusedFill) << "without the focus";
    EXPECT_NE(rgbOf(at(grab(tree.get()), x, 9)), unfocusedFill) << "an unselected row";
    QTest::keyClick(&button, Qt::Key_Tab); // on to the tree
    ASSERT_TRUE(tree->Focused());
    EXPECT_EQ(rgbOf(at(grab(tree.get()), x, y)), focusedFill) << "with the focus";
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    ASSERT_FALSE(tree->Focused());
    EXPECT_EQ(rgbOf(at(grab(tree.get()), x, y)), unfocusedFill) << "the focus gone again";
}

// A selected row under full-row selection with vertical grid lines: the gaps of the dotted line
// between two columns show the row's own fill, which a popup tree takes in the focused colour
// also without the focus.
TEST(TreePainting, GridLineGapsOfASelectedRowShowTheRowsFill)
{
    struct Row {
        const char* name;
        bool popup;
        bool focus;
        bool focusedFill;
    };
    const Row rows[] = {
        {"popup tree without the focus", true, false, true},
        {"tree without the focus", false, false, false},
        {"tree with the focus", false, true, true},
    };
    const Color focusedFill = platform::rgb(0, 0, 160);
    const Color unfocusedFill = platform::rgb(200, 120, 40);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto tree = classicTree<TLazyStringTree>(3, 300, 120);
        tree->Colors().SetColor(TLTColors::FocusedSelectionColorIndex, focusedFill);
        tree->Colors().SetColor(TLTColors::FocusedSelectionBorderColorIndex, focusedFill);
        tree->Colors().SetColor(TLTColors::UnfocusedSelectionColorIndex, unfocusedFill);
        tree->Colors().SetColor(TLTColors::UnfocusedSelectionBorderColorIndex, unfocusedFill);
        auto& columns = tree->Header().Columns();
        columns.Add()->SetWidth(100);
        columns.Add()->SetWidth(100);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        TLTPaintOptions paint = tree->TreeOptions().PaintOptions() + toShowVertGridLines;
        if (r.popup)
            paint += toPopupMode;
        tree->TreeOptions().SetPaintOptions(paint);
        tree->TreeOptions().SetSelectionOptions({toFullRowSelect});
        tree->SetSelected(tree->RootNode()->FirstChild->NextSibling, true);
        QPushButton button(QStringLiteral("Scan"), tree.get());
        button.move(250, 90);
        button.show();
        QApplication::setActiveWindow(tree.get());
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        if (r.focus)
            QTest::keyClick(&button, Qt::Key_Tab); // on to the tree
        ASSERT_EQ(tree->Focused(), r.focus);
        const QImage img = grab(tree.get());
        const Color fill = r.focusedFill ? focusedFill : unfocusedFill;
        ASSERT_EQ(rgbOf(at(img, 150, 18 + 9)), fill) << "the selected row";
        const Color line = rgbOf(tree->Colors().GridLineColor());
        int dots = 0;
        int gaps = 0;
        for (int y = 18 + 1; y < 2 * 18 - 1; ++y) {
            const Color c = rgbOf(at(img, 99, y));
            dots += c == line;
            gaps += c == fill;
        }
        EXPECT_GT(dots, 4);
        EXPECT_EQ(dots + gaps, 18 - 2);
    }
}

TEST(TreePainting, VariableHeightsSwitchedOnAfterAPaintAreMeasuredByTheNextPaint)
{
    auto tree = classicTree(3);
    grab(tree.get()); // the painted nodes count as measured at the default height
    int measured = 0;
    tree->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode, int& height) {
        ++measured;
        height = 40;
    };
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    grab(tree.get());
    EXPECT_EQ(measured, 3);
    for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
        EXPECT_EQ(n->NodeHeight, 40);
}

TEST(TreePainting, ATreeHiddenInsideAnUpdateBracketPaintsOnceShownAgain)
{
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        auto tree = classicTree(3);
        for (int i = 0; i < depth; ++i)
            tree->BeginUpdate();
        tree->hide();
        for (int i = 0; i < depth; ++i)
            tree->EndUpdate();
        tree->show();
        QApplication::processEvents();
        int paints = 0;
        EventCounter counter(QEvent::Paint, paints);
        tree->viewport()->installEventFilter(&counter);
        tree->viewport()->repaint();
        tree->viewport()->removeEventFilter(&counter);
        EXPECT_TRUE(tree->viewport()->updatesEnabled());
        EXPECT_EQ(paints, 1);
    }
}

// Asking the handler for a cell's content margin (hints, fitting a column, a display rectangle
// with the margin) repaints nothing of the tree.
TEST(TreePainting, AskingForTheCellContentMarginRepaintsNothing)
{
    auto tree = classicTree<TLazyStringTree>(3);
    int asked = 0;
    tree->OnBeforeCellPaint = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode, TColumnIndex, TLTCellPaintMode mode,
                                  const platform::Rect&, platform::Rect& content) {
        if (mode == cpmGetContentMargin) {
            ++asked;
            content.right -= 4;
        }
    };
    QApplication::processEvents();
    int paints = 0;
    EventCounter counter(QEvent::Paint, paints);
    tree->viewport()->installEventFilter(&counter);
    tree->GetDisplayRect(tree->RootNode()->FirstChild, NoColumn, true, false, true);
    QApplication::processEvents();
    tree->viewport()->removeEventFilter(&counter);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(tree->viewport()->updatesEnabled());
}

TEST(TreePainting, EmptyListMessageIsGrey)
{
    auto tree = classicTree(0);
    tree->SetEmptyListMessage(QStringLiteral("Nothing here yet"));
    const QImage img = grab(tree.get());
    const Color grey = rgbOf(platform::clGrayText);
    int greyPixels = 0;
    int other = 0;
    const Color back = rgbOf(tree->Colors().BackGroundColor());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Color c = at(img, x, y);
            if (c == grey) {
                ++greyPixels;
                EXPECT_GE(x, 2);
                EXPECT_GE(y, 2);
            } else if (c != back) {
                ++other;
            }
        }
    EXPECT_GT(greyPixels, 20);
    EXPECT_EQ(other, 0);
}

// In a picture of the tree placed below something else (paper, under the printed header), the
// empty-list message stands in the tree's part, 2 pixels inside it, not over what lies above.
TEST(TreePainting, EmptyListMessageStaysInTheTreesPartOfAPicture)
{
    auto tree = classicTree(0);
    tree->SetEmptyListMessage(QStringLiteral("Nothing here yet"));
    const int top = 40;
    QImage image(220, 120 + top, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        platform::Canvas canvas(&image);
        tree->PaintTree(canvas, tree->GetTreeRect(), QPoint(0, top), {poGridLines}, platform::PixelFormat::pf32bit);
    }
    const Color grey = rgbOf(platform::clGrayText);
    int greyPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Color c = at(image, x, y);
            if (y < top) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
            } else if (c == grey) {
                ++greyPixels;
                EXPECT_GE(x, 2);
                EXPECT_GE(y, top + 2);
            }
        }
    EXPECT_GT(greyPixels, 20);
}

// A tree with a fixed column paints its columns in two parts; the empty-list message is drawn
// once all the same, also when the fixed column fills the window.
TEST(TreePainting, EmptyListMessageIsDrawnOnceWithFixedColumns)
{
    for (const int fixedWidth : {0, 80, 400}) {
        SCOPED_TRACE(fixedWidth);
        auto tree = classicTree(0);
        auto& columns = tree->Header().Columns();
        columns.Add()->SetWidth(fixedWidth > 0 ? fixedWidth : 80);
        columns.Add()->SetWidth(60);
        if (fixedWidth > 0)
            columns.Items(0)->SetOptions(columns.Items(0)->Options() + coFixed);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        tree->SetEmptyListMessage(QStringLiteral("Nothing here yet"));
        ASSERT_EQ(tree->Header().GetVisibleFixedWidth(), fixedWidth);
        platform::CanvasCallLog log;
        (void)grab(tree.get());
        EXPECT_EQ(log.calls().filter(QStringLiteral("drawText \"Nothing here yet\"")).size(), 1) << log.calls().join(u'\n').toStdString();
    }
}

// The cell that reaches the client's right edge draws no vertical grid line on that edge, also
// right to left, where columns narrower than the client stand at the right edge; the border
// between the two columns has its line either way.
TEST(TreePainting, NoVerticalGridLineOnTheClientsRightEdge)
{
    struct Row {
        const char* name;
        bool rightToLeft;
        int columnWidth;
        int border; // client x of the line between the two columns
    };
    const Row rows[] = {
        {"left to right, the columns fill the client", false, 100, 99},
        {"right to left, the columns fill the client", true, 100, 99},
        {"right to left, the columns stand at the right edge", true, 60, 139},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto tree = classicTree<TLazyStringTree>(3, 300, 120);
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, QString& text) { text = QStringLiteral("x"); };
        auto& columns = tree->Header().Columns();
        columns.Add()->SetWidth(r.columnWidth);
        columns.Add()->SetWidth(r.columnWidth);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toShowVertGridLines);
        if (r.rightToLeft)
            tree->SetBiDiMode(bdRightToLeft);
        tree->resize(200 + (tree->width() - tree->ClientWidth()), 120);
        ASSERT_EQ(tree->ClientWidth(), 200);
        const QImage img = grab(tree.get());
        const Color line = rgbOf(tree->Colors().GridLineColor());
        int onEdge = 0;
        int onBorder = 0;
        for (int y = 0; y < 3 * 18; ++y) {
            onEdge += at(img, tree->ClientWidth() - 1, y) == line;
            onBorder += at(img, r.border, y) == line;
        }
        EXPECT_EQ(onEdge, 0);
        EXPECT_GT(onBorder, 20);
    }
}

// A picture of the whole tree (paper) has the line between every two columns, wherever the
// window is scrolled, and none on the picture's right edge; the window's client edge does not
// count there.
TEST(TreePainting, APictureOfTheTreeHasEveryColumnsGridLine)
{
    for (const int offsetX : {0, -100}) {
        SCOPED_TRACE(offsetX);
        auto tree = classicTree<TLazyStringTree>(3, 300, 120);
        tree->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, QString& text) { text = QStringLiteral("x"); };
        auto& columns = tree->Header().Columns();
        for (int i = 0; i < 4; ++i)
            columns.Add()->SetWidth(100);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toShowVertGridLines);
        tree->resize(200 + (tree->width() - tree->ClientWidth()), 120);
        ASSERT_EQ(tree->ClientWidth(), 200);
        tree->SetOffsetX(offsetX);
        ASSERT_EQ(tree->OffsetX(), offsetX);
        const platform::Rect r = tree->GetTreeRect();
        ASSERT_EQ(r.width(), 400);
        QImage image(r.width(), r.height(), QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            platform::Canvas canvas(&image);
            tree->PaintTree(canvas, r, QPoint(0, 0), {poGridLines}, platform::PixelFormat::pf32bit);
        }
        const Color line = rgbOf(tree->Colors().GridLineColor());
        for (const int x : {99, 199, 299, 399}) {
            SCOPED_TRACE(x);
            int dots = 0;
            for (int y = 0; y < 3 * 18; ++y)
                dots += at(image, x, y) == line;
            if (x == 399)
                EXPECT_EQ(dots, 0);
            else
                EXPECT_GT(dots, 20);
        }
    }
}

// Below the last node each column shows its colour and the rest the tree's colour, as in the
// rows above; right to left the columns narrower than the client stand at its right edge and
// leave room on the left.
TEST(TreePainting, BelowTheLastNodeTheRoomBesideTheColumnsTakesTheTreesColour)
{
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft);
        auto tree = classicTree<TLazyStringTree>(1, 300, 120);
        tree->SetColor(platform::clYellow);
        auto& columns = tree->Header().Columns();
        columns.Add()->SetWidth(60);
        columns.Add()->SetWidth(60);
        columns.Items(1)->SetOptions(columns.Items(1)->Options() - coParentColor);
        columns.Items(1)->SetColor(platform::clAqua);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        if (rightToLeft)
            tree->SetBiDiMode(bdRightToLeft);
        tree->resize(200 + (tree->width() - tree->ClientWidth()), 120);
        ASSERT_EQ(tree->ClientWidth(), 200);
        const QImage img = grab(tree.get());
        // Client x of the aqua column and of the room beside the columns.
        const int aquaX = rightToLeft ? 170 : 90;
        const int roomX = rightToLeft ? 30 : 160;
        for (const int y : {9, 60}) {
            SCOPED_TRACE(y);
            EXPECT_EQ(at(img, aquaX, y), rgbOf(platform::clAqua));
            EXPECT_EQ(at(img, roomX, y), rgbOf(platform::clYellow));
        }
    }
}

TEST(TreePainting, ThemedGlyphAndCheckStayInsideTheirRectangles)
{
    // Themes on: the glyph and the check box come from the widget style.
    auto tree = std::unique_ptr<ProbeTree>(TBaseLazyTree::create<ProbeTree>());
    tree->resize(220, 120);
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() - toShowTreeLines);
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
    PLazyNode node = tree->AddChild(nullptr);
    tree->show();
    ASSERT_TRUE(tree->TreeStates().contains(tsUseThemes));
    const QImage blank = grab(tree.get());
    tree->AddChild(node);
    node->CheckType = ctCheckBox;
    node->CheckState = csCheckedNormal;
    const QImage drawn = grab(tree.get());
    const Rect glyph{5, 4, 14, 13};
    const int size = tree->CheckImages()->Width();
    const Rect check{21, 9 - size / 2, 21 + size, 9 - size / 2 + size};
    int changedInGlyph = 0;
    int changedInCheck = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 60; ++x) {
            if (drawn.pixel(x, y) == blank.pixel(x, y))
                continue;
            if (glyph.contains(x, y))
                ++changedInGlyph;
            else if (check.contains(x, y))
                ++changedInCheck;
            else
                ADD_FAILURE() << "drawn outside both parts at " << x << "," << y;
        }
    EXPECT_GT(changedInGlyph, 0);
    EXPECT_GT(changedInCheck, 0);
}

// A push button drawn by the widget style carries the drop-down arrow of the utility images,
// which the image lists draw into their own buttons.
TEST(TreePainting, AThemedPushButtonCarriesItsArrow)
{
    auto tree = std::unique_ptr<ProbeTree>(TBaseLazyTree::create<ProbeTree>());
    tree->resize(220, 120);
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() - toShowTreeLines);
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
    for (TCheckType type : {ctButton, ctCheckBox})
        tree->AddChild(nullptr)->CheckType = type;
    tree->show();
    ASSERT_TRUE(tree->TreeStates().contains(tsUseThemes));
    const QImage drawn = grab(tree.get());
    const int size = tree->CheckImages()->Height();
    const Color arrow = rgbOf(platform::clGrayText);
    // The arrow's upper edge runs 6 pixels below the image's top, from x 4 to 11 of the image.
    for (int row : {0, 1}) {
        const int x = 21;
        const int y = row * 18 + 9 - size / 2;
        int edge = 0;
        for (int dx = 5; dx <= 10; ++dx)
            edge += at(drawn, x + dx, y + 6) == arrow;
        EXPECT_EQ(edge, row == 0 ? 6 : 0) << (row == 0 ? "the button" : "the check box");
    }
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_NE(at(drawn, x, y), platform::clFuchsia) << "the arrow's transparent colour at " << x << "," << y;
}

// --- the drawing utilities ----------------------------------------------------------------------

TEST(DrawingUtilities, ShortenTextWithEllipsis)
{
    QImage img(1, 1, QImage::Format_RGB32);
    platform::Canvas c(&img);
    c.font().font = QApplication::font();
    const int abc = c.textWidth(QStringLiteral("abc"));
    const int dots = c.textWidth(QStringLiteral("..."));
    struct Row {
        QString text;
        int width;
        int ellipsis;
        QString expected;
    };
    const Row rows[] = {
        {QStringLiteral("abc"), abc + dots, dots, QStringLiteral("abc")},
        {QStringLiteral("abc"), abc + dots - 1, dots, QStringLiteral("ab...")},
        {QStringLiteral("abc"), abc + dots - 1, 0, QStringLiteral("ab...")},
        {QStringLiteral("abc"), dots, dots, QString()},
        {QStringLiteral("abc"), dots - 1, dots, QString()},
        {QString(), 100, dots, QString()},
        {QStringLiteral("abc"), 0, dots, QString()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShortenTextWithEllipsis(c, r.text, r.width, r.ellipsis), r.expected) << r.width;
}

TEST(DrawingUtilities, WrapCaptionText)
{
    QImage img(1, 1, QImage::Format_RGB32);
    platform::Canvas c(&img);
    c.font().font = QApplication::font();
    const int alpha = c.textWidth(QStringLiteral("Alpha"));
    struct Row {
        QString caption;
        int width;
        bool reverse;
        QString expected;
    };
    const Row rows[] = {
        {QStringLiteral("Alpha Beta"), alpha, false, QStringLiteral("Alpha\nBeta")},
        {QStringLiteral("Alpha Beta"), 1000, false, QStringLiteral("Alpha Beta")},
        {QStringLiteral("  Alpha  "), 1000, false, QStringLiteral("Alpha")},
        {QStringLiteral("Alpha Beta"), alpha, true, QStringLiteral("Beta\nAlpha")},
        {QString(), 100, false, QString()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WrapCaptionText(c, r.caption, Rect{0, 0, r.width, 100}, platform::DT_SINGLELINE, r.reverse), r.expected)
            << r.caption.toStdString();
    // A word wider than the line is cut, at least one character per line.
    const QString cut = WrapCaptionText(c, QStringLiteral("Alphabet"), Rect{0, 0, alpha, 100}, platform::DT_SINGLELINE, false);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Alpha")));
    EXPECT_EQ(QString(cut).remove(QLatin1Char('\n')), QStringLiteral("Alphabet"));
}

// A caption with a word of 64 KiB breaks into lines of what fits, which give the
// word back, and shortens to what fits with "...": measured no further than the width (the
// rest of the word was measured and copied for every line, for hours).
TEST(DrawingUtilities, AVeryLongCaptionWrapsAndShortensInTheTimeOfReadingIt)
{
    QImage img(1, 1, QImage::Format_RGB32);
    platform::Canvas c(&img);
    c.font().font = QApplication::font();
    QString word;
    for (int i = 0; word.size() < 64 * 1024; ++i)
        word += QLatin1Char(char('a' + i % 26));
    const int width = 100;
    for (unsigned format : {unsigned(platform::DT_NOPREFIX), unsigned(platform::DT_SINGLELINE)})
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(::testing::Message() << format << " " << reverse);
            const QStringList lines = WrapCaptionText(c, QStringLiteral("Alpha ") + word, Rect{0, 0, width, 100}, format,
                                                      reverse)
                                          .split(QLatin1Char('\n'));
            ASSERT_GT(lines.size(), 1000);
            EXPECT_EQ(lines.contains(QStringLiteral("Alpha")), true);
            QStringList ordered = lines; // taken from the end with reversed words
            if (reverse)
                std::reverse(ordered.begin(), ordered.end());
            QString joined = ordered.join(QString());
            joined.remove(QStringLiteral("Alpha"));
            EXPECT_EQ(joined, word);
            for (const QString& l : lines)
                ASSERT_LE(c.textWidth(l), width) << l.toStdString();
        }
    const QString shortened = ShortenTextWithEllipsis(c, word, width, 0);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(word.startsWith(shortened.chopped(3)));
    EXPECT_LE(c.textWidth(shortened), width);
}

TEST(DrawingUtilities, AlphaBlendRect)
{
    using platform::Bitmap;
    struct Row {
        const char* name;
        TAlphaBlendMode mode;
        int alpha;
        int bias;
        uint32_t source;
        uint32_t dest;
        uint32_t expected;
    };
    const Row rows[] = {
        {"alpha 0 leaves the destination", abmConstantAlpha, 0, 0, 0xFF204060, 0xFF102030, 0xFF102030},
        {"alpha 255: almost the source", abmConstantAlpha, 255, 0, 0xFF204060, 0xFF102030, 0xFF204060 - 0x00000000},
        {"a bias of -50 darkens and clips", abmConstantAlpha, 0, -50, 0xFF000000, 0xFF102080, 0xCD00004E},
        {"per-pixel alpha", abmPerPixelAlpha, 0, 0, 0x80FF0000, 0xFF000000, 0xBF7F0000},
        {"master alpha", abmMasterAlpha, 128, 0, 0x80FF0000, 0xFF000000, 0xDF3F0000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Bitmap src(2, 2, platform::clBlack, platform::PixelFormat::pf32bit);
        Bitmap dst(2, 2, platform::clBlack, platform::PixelFormat::pf32bit);
        src.scanLine(0)[0] = r.source;
        dst.scanLine(1)[1] = r.dest;
        AlphaBlendRect(&src, dst, Rect{0, 0, 1, 1}, QPoint(1, 1), r.mode, r.alpha, r.bias);
        const uint32_t got = dst.scanLine(1)[1];
        if (r.alpha == 255)
            for (int b = 0; b < 4; ++b) {
                const int s = int((r.source >> (8 * b)) & 0xFF);
                const int d = int((r.dest >> (8 * b)) & 0xFF);
                EXPECT_EQ(int((got >> (8 * b)) & 0xFF), (d + 255 * s) / 256) << "byte " << b;
            }
        else
            EXPECT_EQ(got, r.expected) << std::hex << got;
    }
    // Constant alpha and colour tints the destination; an empty rectangle does nothing.
    Bitmap dst(2, 1, platform::clWhite, platform::PixelFormat::pf24bit);
    AlphaBlendRect(nullptr, dst, Rect{0, 0, 1, 1}, QPoint(), abmConstantAlphaAndColor, 128, int(platform::clRed));
    EXPECT_EQ(dst.pixel(0, 0), platform::rgb(255, 127, 127));
    EXPECT_EQ(dst.pixel(1, 0), platform::clWhite);
    AlphaBlendRect(nullptr, dst, Rect{1, 0, 1, 1}, QPoint(), abmConstantAlphaAndColor, 128, int(platform::clRed));
    EXPECT_EQ(dst.pixel(1, 0), platform::clWhite);
    // On the 32-bit rows the tree paints into, whose colours are premultiplied by their alpha,
    // the tint keeps the alpha and gives a colour the alpha can carry: an opaque pixel stays
    // opaque, a half-transparent one is tinted at half strength.
    struct Tint {
        const char* name;
        uint32_t dest;
        uint32_t expected;
    };
    for (const Tint& r : {Tint{"opaque white", 0xFFFFFFFF, 0xFFFF7F7F}, Tint{"opaque black", 0xFF000000, 0xFF7F0000},
                          Tint{"half-transparent grey", 0x80404040, 0x80602020}, Tint{"transparent", 0, 0}}) {
        SCOPED_TRACE(r.name);
        Bitmap row(1, 1, platform::clWhite, platform::PixelFormat::pf32bit);
        row.scanLine(0)[0] = r.dest;
        AlphaBlendRect(nullptr, row, Rect{0, 0, 1, 1}, QPoint(), abmConstantAlphaAndColor, 128, int(platform::clRed));
        EXPECT_EQ(row.scanLine(0)[0], r.expected) << std::hex << row.scanLine(0)[0];
    }
    // Bottom-up and top-down rows are the same rows here: the result does not depend on the
    // order of the lines.
    EXPECT_EQ(NormalizeRect(Rect{5, 6, 1, 2}), (Rect{1, 2, 5, 6}));
}


// A measuring or initialising handler that deletes a node while the tree is shown and painted
// (the node asked about, the parent it stands in, or one shown before it) leaves no freed node
// read: the width of the shown nodes, the walk to the next one and the paint go on from the tree
// as the handler left it, and the next paint shows the nodes left.
TEST(TreePainting, AHandlerThatDeletesANodeWhileShowingReadsNoFreedNode)
{
    enum Handler { Measure, Init };
    const struct {
        const char* what;
        Handler handler;
        const char* asked;
        const char* deleted;
        const char* left;
    } rows[] = {
        {"measuring deletes the node", Measure, "B", "B", "A,A1,A2,C"},
        {"measuring deletes the node's parent", Measure, "A1", "A", "B,C"},
        {"measuring deletes the last node", Measure, "C", "C", "A,A1,A2,B"},
        {"initialising deletes the node", Init, "R3", "R3", "R0,R1,R2,R4"},
        {"initialising deletes a node painted before it", Init, "R3", "R1", "R0,R2,R3,R4"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        int asked = 0;
        const auto handle = [&](PLazyNode n) {
            if (t.nameOf(n) == QLatin1String(r.asked) && ++asked == 1)
                t->DeleteNode(t.find(QString::fromLatin1(r.deleted)));
        };
        if (r.handler == Measure) {
            for (const char* path : {"A", "B", "C"})
                t.add(QString::fromLatin1(path));
            PLazyNode a = t.find(QStringLiteral("A"));
            t.add(QStringLiteral("A/A1"));
            t.add(QStringLiteral("A/A2"));
            t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
            t->SetExpanded(a, true);
            // Measured by the expansion already: measured again once initialised again.
            t->ReinitNode(t.find(QString::fromLatin1(r.asked)), false);
            t->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& height) {
                height = 20;
                handle(n);
            };
        } else {
            // Nodes the tree makes itself are initialised when first shown: named then, in the
            // order they are.
            int made = 0;
            t->OnInitNode = [&, made](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) mutable {
                *reinterpret_cast<QString*>(NodeDataAddress(n)) = QStringLiteral("R%1").arg(made++);
                handle(n);
            };
            t->SetRootNodeCount(5);
            t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
            ASSERT_EQ(asked, 0) << "the nodes are to be initialised while painting";
        }
        t->resize(220, 160);
        t->show();
        grab(t.tree);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(t.names(), QString::fromLatin1(r.left));
        EXPECT_EQ(checkInvariants(*t), QString());
        grab(t.tree);
        QApplication::processEvents();
    }
}

// A paint handler may delete the node of the row being painted, or the tree itself. The row
// ends there: a node deleted leaves its place to the row now standing there, so a picture
// holds the tree as the handler left it; a tree deleted leaves the picture's canvas as it was.
TEST(TreePainting, APaintHandlerThatDeletesTheNodeOrTheTreeEndsTheRow)
{
    enum Handler { BeforeItemPaint, BeforeItemErase, AfterItemErase, BeforeCellPaint, PaintText, DrawText, AfterCellPaint,
                   AfterItemPaint };
    const std::pair<Handler, const char*> handlers[] = {
        {BeforeItemPaint, "before item paint"}, {BeforeItemErase, "before item erase"},
        {AfterItemErase, "after item erase"},   {BeforeCellPaint, "before cell paint"},
        {PaintText, "paint text"},               {DrawText, "draw text"},
        {AfterCellPaint, "after cell paint"},    {AfterItemPaint, "after item paint"},
    };
    const TLTInternalPaintOptions options{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poGridLines};
    for (const auto& [handler, what] : handlers) {
        for (const bool tree : {false, true}) {
            // On the window only the node: a tree deleted while its window is painted takes
            // the window's painter with it.
            for (const bool picture : {true, false}) {
                if (tree && !picture)
                    continue;
                SCOPED_TRACE(testing::Message() << what << (tree ? ", the tree" : ", the node")
                                                << (picture ? ", on a picture" : ", on the window"));
                // Three nodes A, B and C in two columns, their names in their data.
                auto owned = std::unique_ptr<TLazyStringTree>(TBaseLazyTree::create<TLazyStringTree>());
                TLazyStringTree& s = *owned;
                s.SetNodeDataSize(int(sizeof(void*)));
                s.OnGetText = [](TBaseLazyTree*, PLazyNode n, TColumnIndex, TVSTTextType type, QString& text) {
                    if (type == ttNormal)
                        text = QString(QChar(char16_t(*reinterpret_cast<intptr_t*>(NodeDataAddress(n)))));
                };
                for (char name : {'A', 'B', 'C'})
                    s.AddChild(nullptr, reinterpret_cast<void*>(intptr_t(name)));
                for (int c = 0; c < 2; ++c)
                    s.Header().Columns().Add()->SetWidth(100);
                s.Header().SetOptions(s.Header().Options() + hoVisible);
                s.resize(240, 120);
                s.show();
                QApplication::processEvents();
                const QPointer<TLazyStringTree> alive = &s;
                PLazyNode b = s.RootNode()->FirstChild->NextSibling;
                const auto shape = [&]() {
                    QStringList names;
                    for (PLazyNode n = s.GetFirst(); n; n = s.GetNext(n))
                        names << s.GetText(n, 0);
                    return names.join(QLatin1Char(','));
                };
                int deleted = 0;
                const auto paintOf = [&](TBaseLazyTree* sender, PLazyNode node) {
                    if (node != b || deleted > 0)
                        return;
                    ++deleted;
                    if (tree) {
                        owned.release();
                        delete sender;
                    } else {
                        sender->DeleteNode(b);
                    }
                };
                switch (handler) {
                case BeforeItemPaint:
                    s.OnBeforeItemPaint = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, const Rect&, bool&) {
                        paintOf(sender, n);
                    };
                    break;
                case BeforeItemErase:
                    s.OnBeforeItemErase = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, const Rect&, Color&,
                                              TItemEraseAction&) { paintOf(sender, n); };
                    break;
                case AfterItemErase:
                    s.OnAfterItemErase = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, const Rect&) {
                        paintOf(sender, n);
                    };
                    break;
                case BeforeCellPaint:
                    s.OnBeforeCellPaint = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, TColumnIndex,
                                              TLTCellPaintMode mode, const Rect&, Rect&) {
                        if (mode == cpmPaint)
                            paintOf(sender, n);
                    };
                    break;
                case PaintText:
                    s.OnPaintText = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, TColumnIndex, TVSTTextType) {
                        paintOf(sender, n);
                    };
                    break;
                case DrawText:
                    s.OnDrawText = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, TColumnIndex, const QString&,
                                       const Rect&, bool&) { paintOf(sender, n); };
                    break;
                case AfterCellPaint:
                    s.OnAfterCellPaint = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, TColumnIndex,
                                             const Rect&) { paintOf(sender, n); };
                    break;
                case AfterItemPaint:
                    s.OnAfterItemPaint = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, const Rect&) {
                        paintOf(sender, n);
                    };
                    break;
                }
                const int w = s.ClientWidth();
                const int h = 80;
                QImage img(w, h, QImage::Format_RGB32);
                img.fill(Qt::magenta);
                if (picture) {
                    platform::Canvas canvas(&img);
                    s.PaintTree(canvas, Rect{0, 0, w, h}, QPoint(0, 0), options);
                } else {
                    s.viewport()->repaint();
                }
                EXPECT_EQ(deleted, 1);
                if (tree) {
                    EXPECT_TRUE(alive.isNull());
                    continue;
                }
                ASSERT_FALSE(alive.isNull());
                EXPECT_EQ(shape(), QStringLiteral("A,C"));
                EXPECT_EQ(checkInvariants(s), QString());
                if (picture) {
                    // C stands in B's place, painted whole, as a picture taken now shows it.
                    QImage again(w, h, QImage::Format_RGB32);
                    again.fill(Qt::magenta);
                    {
                        platform::Canvas canvas(&again);
                        s.PaintTree(canvas, Rect{0, 0, w, h}, QPoint(0, 0), options);
                    }
                    EXPECT_TRUE(img == again);
                }
                grab(&s);
            }
        }
    }
}
