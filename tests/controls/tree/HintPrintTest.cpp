// Hints and tooltips (the truncation test, the rectangle a hint stays valid in, the window's
// size, place and animation), printing to PDF (page counts read back with pdfinfo) and the
// draw tree.
#include "TextTreeSupport.h"
#include "support/FakeProcess.h"
#include "support/TempDir.h"

#include "platform/fs/Files.h"

#include "controls/tree/LazyDrawTree.h"
#include "controls/tree/LazyTreeHint.h"
#include "platform/draw/StyleEngine.h"
#include "platform/draw/Theme.h"
#include "platform/print/Print.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeySequence>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <utility>

using namespace controls;
using namespace treetest;

namespace {

// A shown string tree with one column 120 pixels wide: "short" fits, the long text is cut.
struct HintTree : TextTree {
    HintTree()
        : TextTree(1)
    {
        tree->Header().Columns()[0]->SetWidth(120);
        add(nullptr, {QStringLiteral("short")});
        add(nullptr, {QStringLiteral("a rather long text that the column cuts off")});
        tree->SetHintMode(hmTooltip);
        tree->SetHintAnimation(hatNone);
        tree->resize(300, 150);
        tree->show();
        clickIntoTree(*tree);
    }
    QPoint label(int row)
    {
        PLazyNode n = row == 0 ? tree->GetFirst() : tree->GetNext(tree->GetFirst());
        const platform::Rect r = tree->GetDisplayRect(n, 0, true);
        return QPoint(r.left + 6, (r.top + r.bottom) / 2);
    }
};

int pdfPages(const QString& file)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file});
    if (!pdfinfo.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromLocal8Bit(pdfinfo.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

TEST(Hint, ATooltipShowsOnlyOverACutText)
{
    HintTree t;
    THintInfo info;
    EXPECT_FALSE(t->HintRequest(t.label(0), info));
    EXPECT_TRUE(t->LastHintRect().isEmpty());
    EXPECT_FALSE(t->TreeStates().contains(tsHint));
    ASSERT_TRUE(t->HintRequest(t.label(1), info));
    EXPECT_TRUE(t->TreeStates().contains(tsHint));
    PLazyNode cut = t->GetNext(t->GetFirst());
    const platform::Rect text = t->GetDisplayRect(cut, 0, true, true, true);
    EXPECT_EQ(info.CursorRect, text);
    EXPECT_EQ(info.HintPos, t->ClientToScreen(QPoint(text.left, text.top)));
    EXPECT_EQ(t->HintData().Node, cut);
    EXPECT_EQ(t->HintPause(), 0);
    // Within the rectangle the hint stays; the node is not asked again.
    int asked = 0;
    t->OnGetHintKind = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTHintKind&) { ++asked; };
    EXPECT_TRUE(t->HintRequest(t.label(1) + QPoint(5, 0), info));
    EXPECT_EQ(asked, 0);
}

TEST(Hint, TheTooltipWindowShowsTheWholeTextOverTheCell)
{
    HintTree t;
    QTest::mouseMove(t->viewport(), t.label(1));
    TLazyTreeHintWindow* window = t->HintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->HintData().HintText, QStringLiteral("a rather long text that the column cuts off"));
    PLazyNode cut = t->GetNext(t->GetFirst());
    const platform::Rect text = t->GetDisplayRect(cut, 0, true, true, true);
    // One pixel around the text's rectangle, its top-left at the text's.
    EXPECT_EQ(window->geometry().topLeft(), t->ClientToScreen(QPoint(text.left, text.top)));
    EXPECT_EQ(window->height(), text.height() + 2);
    QTest::mouseMove(t->viewport(), t.label(0));
    EXPECT_FALSE(window->isVisible());
}

TEST(Hint, AShownHintGoesWithItsNodeItsRowOrTheView)
{
    // The cut node under the tooltip sits under "short"; thirty rows below make the tree scroll.
    struct Row {
        const char* name;
        std::function<void(HintTree&, PLazyNode parent, PLazyNode cut)> action;
    };
    const Row rows[] = {
        {"the node is deleted", [](HintTree& t, PLazyNode, PLazyNode cut) { t->DeleteNode(cut); }},
        {"its parent is deleted", [](HintTree& t, PLazyNode parent, PLazyNode) { t->DeleteNode(parent); }},
        {"the tree is cleared", [](HintTree& t, PLazyNode, PLazyNode) { t->Clear(); }},
        {"its parent collapses, animated",
         [](HintTree& t, PLazyNode parent, PLazyNode) {
             t->TreeOptions().SetAnimationOptions({toAnimatedToggle});
             t->SetAnimationDuration(20);
             t->ToggleNode(parent);
         }},
        {"the view scrolls", [](HintTree& t, PLazyNode, PLazyNode) { t->SetOffsetY(t->OffsetY() - 18); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HintTree t;
        PLazyNode parent = t->GetFirst();
        PLazyNode cut = t.add(parent, {QStringLiteral("another rather long text that the column cuts off")});
        for (int i = 0; i < 30; ++i)
            t.add(nullptr, {QStringLiteral("row %1").arg(i)});
        t->SetExpanded(parent, true);
        const platform::Rect text = t->GetDisplayRect(cut, 0, true);
        // From elsewhere: a move to where the pointer is already is no move.
        QTest::mouseMove(t->viewport(), QPoint(text.left + 6, text.bottom + 30));
        QTest::mouseMove(t->viewport(), QPoint(text.left + 6, (text.top + text.bottom) / 2));
        TLazyTreeHintWindow* window = t->HintWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        ASSERT_EQ(t->HintData().Node, cut);
        r.action(t, parent, cut);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(t->HintData().Node, nullptr);
        EXPECT_EQ(window->HintData().Node, nullptr);
        EXPECT_FALSE(t->TreeStates().contains(tsHint));
    }
}

// Keys pressed while a tooltip shows leave it where it is: it goes when the pointer leaves its
// text, not when the focus moves through the rows under it.
TEST(Hint, KeysPressedWhileATooltipShowsLeaveIt)
{
    HintTree t;
    QTest::mouseMove(t->viewport(), t.label(1));
    TLazyTreeHintWindow* window = t->HintWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    PLazyNode cut = t->GetNext(t->GetFirst());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Control, Qt::Key_Shift, Qt::Key_Space}) {
        QTest::keyClick(t->viewport(), key);
        EXPECT_TRUE(window->isVisible()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(t->HintData().Node, cut);
    }
    EXPECT_TRUE(t->TreeStates().contains(tsHint));
    QTest::mouseMove(t->viewport(), t.label(0));
    EXPECT_FALSE(window->isVisible());
}

TEST(Hint, AHintNearTheScreenCornerIsMovedOntoTheDesktop)
{
    HintTree t;
    t->SetHintMode(hmHint);
    t->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTHintLineBreakStyle&, QString& text) {
        text = QStringLiteral("A hint of the node");
    };
    // The pointer rests on the node the hint is for.
    QTest::mouseMove(t->viewport(), t.label(0));
    THintInfo info;
    ASSERT_TRUE(t->HintRequest(t.label(0), info));
    TLazyTreeHintWindow window;
    const platform::Rect size = window.CalcHintRect(800, QStringLiteral(" "), info.HintData);
    const QFontMetrics fm(QToolTip::font());
    EXPECT_EQ(size.height(), fm.height() + 6);
    // The text as wide as it is drawn: the canvas measures what it draws.
    platform::Bitmap surface(1, 1);
    platform::Canvas measure(surface);
    measure.font().font = QToolTip::font();
    EXPECT_EQ(size.width(), measure.textWidth(QStringLiteral("A hint of the node")) + t->TextMargin() + fm.height());
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    window.ActivateHint(size.offset(desk.right() - 10, desk.bottom() - 5), QStringLiteral(" "));
    EXPECT_TRUE(desk.contains(window.geometry())) << window.geometry().x() << "," << window.geometry().y();
    EXPECT_EQ(window.geometry().bottomRight(), desk.bottomRight());
}

// The hint is asked for where the pointer rested; when it comes, the pointer may have gone.
TEST(Hint, AHintShowsOnlyWhileThePointerIsStillOverItsPlace)
{
    struct Row {
        const char* name;
        QPoint pointerAt; // where the pointer is when the hint comes, in the tree's client
        bool shown;
    };
    HintTree probe;
    const QPoint rest = probe.label(0);
    const Row rows[] = {
        {"stays", rest, true},
        {"moves within the node's text", rest + QPoint(4, 1), true},
        {"moves to the next node", probe.label(1), false},
        {"leaves the tree", rest + QPoint(0, 400), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HintTree t;
        t->SetHintMode(hmHint);
        t->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTHintLineBreakStyle&, QString& text) {
            text = QStringLiteral("A hint of the node");
        };
        QTest::mouseMove(t->viewport(), rest);
        // The pointer moves on before the hint's pause is over; the hint still comes for the place
        // it rested at.
        QCursor::setPos(t->viewport()->mapToGlobal(r.pointerAt));
        QHelpEvent help(QEvent::ToolTip, rest, t->viewport()->mapToGlobal(rest));
        QApplication::sendEvent(t->viewport(), &help);
        TLazyTreeHintWindow* window = t->HintWindow();
        EXPECT_EQ(window && window->isVisible(), r.shown);
        EXPECT_EQ(t->TreeStates().contains(tsHint), r.shown);
        EXPECT_EQ(t->HintData().Node != nullptr, r.shown);
        QTest::mouseMove(t->viewport(), rest + QPoint(0, 400));
    }
}

// The background of a text hint: plain, the tree's theme (the tooltip part drawn by the
// tree's style, here in a green of the tree's palette), or the custom style in force.
TEST(Hint, TheBackgroundFollowsTheThemeOrTheCustomStyle)
{
    enum class Look { Plain, Themed, Explorer, CustomColours, CustomWithout };
    struct Row {
        const char* name;
        TLTPaintOptions options; // the theme options the tree has
        bool themesOn;
        Look look;
    };
    const TLTPaintOptions none;
    const Row rows[] = {
        {"no theme options", none, true, Look::Plain},
        {"themes off", TLTPaintOptions{toThemeAware, toUseExplorerTheme}, false, Look::Plain},
        {"theme aware", TLTPaintOptions{toThemeAware}, true, Look::Themed},
        {"explorer theme", TLTPaintOptions{toThemeAware, toUseExplorerTheme}, true, Look::Explorer},
        {"custom style with tooltip colours", TLTPaintOptions{toThemeAware}, true, Look::CustomColours},
        {"custom style without them", none, true, Look::CustomWithout},
    };
    const QRgb green = qRgb(0, 200, 0);
    const QRgb infoBk = platform::toQColor(platform::clInfoBk).rgb();
    const QRgb infoText = platform::toQColor(platform::clInfoText).rgb();
    struct Restore {
        ~Restore()
        {
            platform::SetThemeActive(true);
            platform::SetActiveStyle(nullptr);
        }
    } restore;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HintTree t;
        QPalette palette = t->palette();
        palette.setColor(QPalette::ToolTipBase, QColor(green));
        t->setPalette(palette);
        t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toThemeAware - toUseExplorerTheme + r.options);
        platform::SetThemeActive(r.themesOn);
        platform::FlatColorStyle::Colors colours;
        if (r.look == Look::CustomColours) {
            colours.tooltipTop = 0xFF0000;    // blue
            colours.tooltipBottom = 0x0000FF; // red
            colours.tooltipText = 0x00FFFF;   // yellow
        }
        platform::SetActiveStyle(r.look == Look::CustomColours || r.look == Look::CustomWithout
                                     ? std::make_shared<platform::FlatColorStyle>(QStringLiteral("Test"), colours)
                                     : nullptr);
        QTest::mouseMove(t->viewport(), t.label(1));
        TLazyTreeHintWindow* window = t->HintWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QImage image = window->DrawBuffer();
        const int w = image.width();
        const int h = image.height();
        const QRgb corner = image.pixel(0, 0) | 0xFF000000u;
        const QRgb inside = image.pixel(2, h / 2) | 0xFF000000u; // left of the text
        bool textIn = false;                                     // a pixel in the text colour
        for (int y = 0; y < h; ++y)
            for (int x = 4; x < w - 1; ++x)
                textIn = textIn || (image.pixel(x, y) | 0xFF000000u) ==
                                       (r.look == Look::CustomColours ? qRgb(255, 255, 0) : infoText);
        EXPECT_TRUE(textIn);
        switch (r.look) {
        case Look::Plain:
            EXPECT_EQ(corner, qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(w - 1, h - 1) | 0xFF000000u, qRgb(0, 0, 0));
            EXPECT_EQ(inside, infoBk);
            break;
        case Look::Themed:
            // The theme's panel inside, a raised edge around it: light above, dark below.
            EXPECT_EQ(inside, green);
            EXPECT_EQ(corner, platform::toQColor(platform::cl3DLight).rgb());
            EXPECT_EQ(image.pixel(w - 1, h - 1) | 0xFF000000u, platform::toQColor(platform::cl3DDkShadow).rgb());
            break;
        case Look::Explorer:
            // The theme's panel with its own frame, to the window's edge.
            EXPECT_EQ(inside, green);
            EXPECT_NE(corner, platform::toQColor(platform::cl3DLight).rgb());
            break;
        case Look::CustomColours:
            EXPECT_GT(qBlue(image.pixel(2, 0)), 240);
            EXPECT_GT(qBlue(image.pixel(2, 1)), qRed(image.pixel(2, 1)));
            EXPECT_LT(qBlue(image.pixel(2, h - 2)), qRed(image.pixel(2, h - 2)));
            EXPECT_GT(qRed(image.pixel(2, h - 1)), 240);
            break;
        case Look::CustomWithout:
            EXPECT_EQ(corner, infoBk);
            EXPECT_EQ(inside, infoBk);
            EXPECT_EQ(image.pixel(w - 1, h - 1) | 0xFF000000u, infoBk);
            break;
        }
        QTest::mouseMove(t->viewport(), t.label(0));
    }
}

TEST(Hint, AHeaderColumnShowsItsOwnHint)
{
    HintTree t;
    t->SetHintMode(hmDefault);
    t->Header().SetOptions(t->Header().Options() + hoVisible + hoShowHint);
    t->Header().Columns()[0]->SetHint(QStringLiteral("The meter's name"));
    THintInfo info;
    // Points above the rows are the header's.
    ASSERT_TRUE(t->HintRequest(QPoint(30, -5), info));
    EXPECT_EQ(t->HintData().DefaultHint, QStringLiteral("The meter's name"));
    EXPECT_EQ(info.CursorRect, (platform::Rect{0, -t->Header().Height(), 120, 0}));
    TLazyTreeHintWindow window;
    EXPECT_FALSE(window.CalcHintRect(800, QStringLiteral(" "), info.HintData).isEmpty());
    EXPECT_EQ(window.HintData().HintText, QStringLiteral("The meter's name"));
    // Beyond the last column there is no hint.
    EXPECT_FALSE(t->HintRequest(QPoint(200, -5), info));
    t->SetShowHint(false);
    EXPECT_FALSE(t->HintRequest(QPoint(30, -5), info));
}

TEST(Hint, AnimationTypesAndTheirLastPicture)
{
    testing_support::FakeClock clock;
    HintTree t;
    t->SetHintAnimation(hatSystemDefault);
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    EXPECT_EQ(t->DoGetAnimationType(), hatNone);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, true);
    EXPECT_EQ(t->DoGetAnimationType(), hatFade);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    EXPECT_EQ(t->DoGetAnimationType(), hatSlide);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);

    for (THintAnimationType type : {hatFade, hatSlide}) {
        t->SetHintAnimation(type);
        t->SetAnimationDuration(100);
        t->HideHint();
        QTest::mouseMove(t->viewport(), t.label(0));
        QTest::mouseMove(t->viewport(), t.label(1));
        TLazyTreeHintWindow* window = t->HintWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Animation(), type);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowOpacity(), 1.0);
        EXPECT_EQ(window->height(), window->DrawBuffer().height());
        EXPECT_FALSE(t->TreeStates().contains(tsInAnimation));
    }
}

namespace {
// A clock that runs one action the first time an animation waits for its next step.
class ClockWithOneAction final : public platform::Clock {
public:
    explicit ClockWithOneAction(std::function<void()> action)
        : action_(std::move(action)), previous_(&platform::clock())
    {
        platform::setClock(this);
    }
    ~ClockWithOneAction() override { platform::setClock(previous_); }
    ClockWithOneAction(const ClockWithOneAction&) = delete;
    ClockWithOneAction& operator=(const ClockWithOneAction&) = delete;
    uint64_t tickMs() override { return ms_; }
    void sleepMs(int ms) override
    {
        ms_ += uint64_t(std::max(ms, 1));
        if (action_)
            std::exchange(action_, nullptr)();
    }
    QDateTime now() override { return QDateTime(QDate(2024, 1, 15), QTime(10, 0)).addMSecs(qint64(ms_)); }

private:
    std::function<void()> action_;
    platform::Clock* previous_;
    uint64_t ms_ = 1000;
};
} // namespace

// The pointer moves on to another cut text while the first tooltip is still coming in: the
// second one comes in as animated, the first one's animation ends, and the second is shown whole.
TEST(Hint, ASecondHintWhileTheFirstIsStillAnimatingIsAnimatedItself)
{
    for (THintAnimationType type : {hatFade, hatSlide}) {
        SCOPED_TRACE(int(type));
        HintTree t;
        PLazyNode second = t.add(nullptr, {QStringLiteral("another rather long text that the column cuts off")});
        const platform::Rect secondText = t->GetDisplayRect(second, 0, true);
        const QPoint secondLabel(secondText.left + 6, (secondText.top + secondText.bottom) / 2);
        t->SetHintAnimation(type);
        t->SetAnimationDuration(100);
        int animations = 0;
        t->OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates) {
            if (enter.contains(tsInAnimation))
                ++animations;
        };
        ClockWithOneAction clock([&] { QTest::mouseMove(t->viewport(), secondLabel); });
        QTest::mouseMove(t->viewport(), t.label(1));
        TLazyTreeHintWindow* window = t->HintWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(animations, 2);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(t->HintData().Node, second);
        EXPECT_EQ(window->HintData().Node, second);
        EXPECT_EQ(window->windowOpacity(), 1.0);
        EXPECT_EQ(window->height(), window->DrawBuffer().height());
        EXPECT_FALSE(t->TreeStates().contains(tsInAnimation));
        EXPECT_FALSE(t->TreeStates().contains(tsCancelHintAnimation));
    }
}

TEST(Hint, TheDrawTreeSizesAndDrawsItsHintsItself)
{
    std::unique_ptr<TLazyDrawTree> tree(TBaseLazyTree::create<TLazyDrawTree>());
    tree->SetRootNodeCount(3);
    tree->SetHintMode(hmHint);
    tree->SetHintAnimation(hatNone);
    tree->resize(200, 100);
    tree->show();
    QApplication::setActiveWindow(tree.get());
    const QPoint p(20, 27);
    THintInfo info;
    // Without OnGetHintSize the owner-drawn hint has no size: none shows.
    EXPECT_FALSE(tree->HintRequest(p, info));
    tree->OnGetHintSize = [](TBaseLazyTree*, PLazyNode, TColumnIndex, platform::Rect& r) { r = platform::Rect{0, 0, 40, 12}; };
    int drawn = 0;
    tree->OnDrawHint = [&](TBaseLazyTree*, platform::Canvas& canvas, PLazyNode node, const platform::Rect& r, TColumnIndex) {
        ++drawn;
        EXPECT_EQ(node, tree->GetNext(tree->GetFirst()));
        canvas.brush() = platform::Brush{platform::clRed};
        canvas.fillRect(r);
    };
    QTest::mouseMove(tree->viewport(), p);
    QHelpEvent help(QEvent::ToolTip, p, tree->viewport()->mapToGlobal(p));
    QApplication::sendEvent(tree->viewport(), &help);
    TLazyTreeHintWindow* window = tree->HintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(40, 12));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(window->DrawBuffer().pixel(20, 6), qRgb(255, 0, 0));
}

TEST(DrawTree, OwnerWidthsAndPaintingOfEveryCell)
{
    std::unique_ptr<TLazyDrawTree> tree(TBaseLazyTree::create<TLazyDrawTree>());
    tree->SetRootNodeCount(4);
    tree->resize(200, 120);
    tree->show();
    THitInfo hit;
    // Without OnGetNodeWidth a node is 2 x TextMargin wide: past that is no label.
    const platform::Rect row = tree->GetDisplayRect(tree->GetFirst(), NoColumn, false);
    const platform::Rect label = tree->GetDisplayRect(tree->GetFirst(), NoColumn, true);
    EXPECT_EQ(label.width(), 2 * tree->TextMargin());
    tree->GetHitTestInfoAt(label.right + 3, (row.top + row.bottom) / 2, true, hit);
    EXPECT_FALSE(hit.HitPositions.contains(hiOnItemLabel));
    tree->OnGetNodeWidth = [](TBaseLazyTree*, platform::Canvas*, PLazyNode, TColumnIndex, int& width) { width = 90; };
    EXPECT_EQ(tree->GetDisplayRect(tree->GetFirst(), NoColumn, true).width(), 90);
    int painted = 0;
    tree->OnDrawNode = [&](TBaseLazyTree*, const TLTPaintInfo& info) {
        ++painted;
        info.Canvas->brush() = platform::Brush{platform::clBlue};
        info.Canvas->fillRect(info.ContentRect);
    };
    const QImage picture = tree->viewport()->grab().toImage();
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(picture.pixel(label.left + 10, (row.top + row.bottom) / 2), qRgb(0, 0, 255));
    EXPECT_EQ(tree->GetDefaultHintKind(), vhkOwnerDraw);
}

TEST(Print, PagesAreTheRoundedUpPartsOfThePicture)
{
    testing_support::TempDir dir;
    TextTree t(1);
    t->Header().SetOptions(t->Header().Options() - hoVisible);
    t->Header().Columns()[0]->SetWidth(150);
    t->SetBorderStyle(bsNone);
    t->resize(100, 20);
    t->show();
    auto layoutOf = [&](bool header) {
        TLTPrintLayout layout;
        platform::printToPdf(dir.file(QStringLiteral("probe.pdf")), QString(), platform::PaperOrientation::Portrait,
                             [&](platform::PrintSurface& surface) { layout = t->PrintLayout(surface, header); });
        return layout;
    };
    auto print = [&](const QString& name, bool header) {
        const QString file = dir.file(name);
        platform::printToPdf(file, QString(), platform::PaperOrientation::Portrait,
                             [&](platform::PrintSurface& surface) { t->Print(surface, header); });
        return pdfPages(file);
    };
    TLTPrintLayout layout = layoutOf(false);
    ASSERT_GT(layout.Page.height(), 36);
    // One page long (its last row may go on over the page's end), and one row more.
    const int rows = (layout.Page.height() + 17) / 18 + 1;
    for (int i = 0; i < rows; ++i)
        t.add(nullptr, {QStringLiteral("row %1").arg(i)});
    layout = layoutOf(false);
    EXPECT_EQ(layout.VerticalPages, 2);
    EXPECT_EQ(layout.HorizontalPages, 1);
    EXPECT_EQ(print(QStringLiteral("tree.pdf"), true), 2);

    // Exactly two pages wide: two page columns, no blank third one.
    t->Header().Columns()[0]->SetWidth(2 * layout.Page.width());
    layout = layoutOf(false);
    ASSERT_EQ(layout.Image.width(), 2 * layout.Page.width());
    EXPECT_EQ(layout.HorizontalPages, 2);
    EXPECT_EQ(print(QStringLiteral("wide.pdf"), false), 4);

    // An invisible header adds nothing; a visible one its height.
    EXPECT_EQ(layoutOf(true).Image.height(), layout.Image.height());
    t->Header().SetOptions(t->Header().Options() + hoVisible);
    EXPECT_EQ(layoutOf(true).Image.height(), layout.Image.height() + t->Header().Height());
    // The scale comes from the font heights, so the text keeps its size relative to the font.
    EXPECT_NEAR(layout.Scale, 300.0 / 96.0, 0.4);

    // A print that fails on the way writes no file, and leaves the one there as it was.
    platform::writeWholeFile(dir.file(QStringLiteral("kept.pdf")), "old");
    EXPECT_THROW(platform::printToPdf(dir.file(QStringLiteral("kept.pdf")), QString(), platform::PaperOrientation::Portrait,
                                      [&](platform::PrintSurface& surface) {
                                          t->Print(surface, false);
                                          throw ELazyTreeError(QStringLiteral("stopped"));
                                      }),
                 ELazyTreeError);
    EXPECT_EQ(dir.read(QStringLiteral("kept.pdf")), QByteArray("old"));
    EXPECT_EQ(t->UpdateCount(), 0u);
}

// A tree that was never shown prints as it does once shown: all its columns (or, without
// columns, its rows as wide as their texts), not only what a window would hold.
TEST(Print, ANeverShownTreePrintsWhole)
{
    for (const int columns : {5, 0}) {
        SCOPED_TRACE(columns ? "columns" : "no columns");
        auto printed = [&](bool shown, int* width) {
            QWidget window; // the window it lives in, a dialog perhaps never opened
            TextTree t(columns);
            t->setParent(&window);
            for (int c = 0; c < columns; ++c)
                t->Header().Columns()[c]->SetWidth(150);
            for (int i = 0; i < 40; ++i)
                t.add(nullptr, {QStringLiteral("row %1 ").arg(i) + QString(80, QLatin1Char('w')),
                                QStringLiteral("second %1").arg(i), QStringLiteral("third %1").arg(i),
                                QStringLiteral("fourth %1").arg(i), QStringLiteral("fifth %1").arg(i)});
            t->SetBorderStyle(bsNone);
            t->resize(100, 20);
            if (shown) {
                window.show();
                QApplication::processEvents();
            }
            QImage page(1600, 1000, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            platform::PainterSurface surface(painter, page.rect());
            *width = t->PrintLayout(surface, false).Image.width();
            t->Print(surface, false);
            return page;
        };
        int neverShownWidth = 0;
        int shownWidth = 0;
        const QImage neverShown = printed(false, &neverShownWidth);
        const QImage shown = printed(true, &shownWidth);
        EXPECT_GT(shownWidth, 700);
        EXPECT_EQ(neverShownWidth, shownWidth);
        EXPECT_TRUE(neverShown == shown) << "the pictures differ";
    }
}

// The owner measures its nodes and margins with the canvas the draw tree hands it, in and out
// of painting: the tree's own canvas, in the tree's font, when nothing is being painted.
TEST(DrawTree, TheOwnerMeasuresWithTheTreesCanvasOutsidePainting)
{
    std::unique_ptr<TLazyDrawTree> tree(TBaseLazyTree::create<TLazyDrawTree>());
    QFont font = tree->font();
    font.setPixelSize(15);
    tree->setFont(font);
    const QString text = QStringLiteral("a node's text");
    int measured = 0;
    tree->OnGetNodeWidth = [&](TBaseLazyTree*, platform::Canvas* canvas, PLazyNode, TColumnIndex, int& width) {
        ASSERT_NE(canvas, nullptr);
        width = canvas->textWidth(text);
        ++measured;
    };
    tree->OnGetCellContentMargin = [&](TBaseLazyTree*, platform::Canvas* canvas, PLazyNode, TColumnIndex,
                                       TLTCellContentMarginType, QPoint& margin) {
        ASSERT_NE(canvas, nullptr);
        margin = QPoint(canvas->textWidth(QStringLiteral("MM")), 0);
    };
    tree->SetRootNodeCount(3);
    tree->resize(300, 120);
    tree->show(); // measures the rows for the horizontal range
    QApplication::processEvents();
    EXPECT_GT(measured, 0);
    QImage paper(1, 1, QImage::Format_RGB32);
    platform::Canvas inTreeFont(&paper);
    inTreeFont.font().font = font;
    const int width = inTreeFont.textWidth(text);
    EXPECT_EQ(tree->GetDisplayRect(tree->GetFirst(), NoColumn, true).width(), width) << "in the tree's font";

    tree->Header().Columns().Add()->SetWidth(40);
    const int textLeft = tree->GetDisplayRect(tree->GetFirst(), 0, true).left;
    EXPECT_EQ(tree->GetMaxColumnWidth(0), textLeft + width + inTreeFont.textWidth(QStringLiteral("MM")));
}

// The editor stands over the edited cell on the screen only: on paper the cell shows its text,
// and the page comes out as it did before the edit began.
TEST(Print, ANodeBeingEditedPrintsItsText)
{
    for (const int columns : {3, 0}) {
        SCOPED_TRACE(columns ? "columns" : "no columns");
        TextTree t(columns);
        for (int c = 0; c < columns; ++c)
            t->Header().Columns()[c]->SetWidth(80);
        for (int i = 0; i < 4; ++i)
            t.add(nullptr, {QStringLiteral("node %1").arg(i), QStringLiteral("b%1").arg(i), QStringLiteral("c%1").arg(i)});
        t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toEditable);
        t->resize(300, 150);
        t->show();
        QApplication::setActiveWindow(t->window());
        PLazyNode edited = t->GetNext(t->GetFirst());
        const platform::Rect label = t->GetDisplayRect(edited, columns ? 0 : NoColumn, true);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(label.left + 4, (label.top + label.bottom) / 2));
        ASSERT_EQ(t->FocusedNode(), edited);
        auto printed = [&] {
            QImage page(500, 300, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            platform::PainterSurface surface(painter, page.rect());
            t->Print(surface, false);
            return page;
        };
        const QImage before = printed();
        QTest::keyClick(t->viewport(), Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        EXPECT_TRUE(printed() == before) << "the edited node's text is missing on paper";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(t->IsEditing());
    }
}

// The header on paper is the header at rest: the column under the pointer is not hot, the one
// the button is held on not pressed.
TEST(Print, TheHeaderPrintsAtRest)
{
    TextTree t(2);
    for (int c = 0; c < 2; ++c)
        t->Header().Columns()[c]->SetWidth(80);
    t.add(nullptr, {QStringLiteral("node"), QStringLiteral("b")});
    t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toThemeAware);
    t->Header().SetOptions(t->Header().Options() + hoVisible + hoHotTrack);
    t->Header().SetStyle(hsPlates);
    t->resize(300, 150);
    t->show();
    ASSERT_NE(t->HeaderStrip(), nullptr);
    auto printed = [&] {
        QImage page(500, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        platform::PainterSurface surface(painter, page.rect());
        t->Print(surface, true);
        return page;
    };
    const QImage atRest = printed();
    const QPoint onColumn(40, t->Header().Height() / 2);
    QTest::mouseMove(t->HeaderStrip(), onColumn);
    ASSERT_EQ(t->Header().Columns().HoverIndex(), 0);
    EXPECT_TRUE(printed() == atRest) << "hot on paper";
    QTest::mousePress(t->HeaderStrip(), Qt::LeftButton, {}, onColumn);
    ASSERT_EQ(t->Header().Columns().DownIndex(), 0);
    EXPECT_TRUE(printed() == atRest) << "pressed on paper";
    QTest::mouseRelease(t->HeaderStrip(), Qt::LeftButton, {}, onColumn);
    EXPECT_EQ(t->Header().Columns().HoverIndex(), 0) << "the header's own state is kept";
}

// A measuring handler that deletes a node as it is printed (a row found stale only when asked
// about) leaves the rows after it on the paper: the print is the tree as the handler left it.
TEST(Print, ARowDeletedByItsMeasuringHandlerLeavesTheRowsAfterItOnThePaper)
{
    const auto printed = [](bool deleting, bool shown) {
        QWidget window;
        TextTree t;
        t->setParent(&window);
        t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
        for (int i = 0; i < 10; ++i)
            if (deleting || i != 3)
                t.add(nullptr, {QStringLiteral("row %1").arg(i)});
        t->SetBorderStyle(bsNone);
        t->resize(200, 30);
        if (shown) {
            window.show();
            QApplication::processEvents();
        }
        // Initialised again, the rows are measured again when printed.
        t->ReinitNode(nullptr, true);
        // The heights stay as they are: the picture is laid out for them before it is painted.
        t->OnMeasureItem = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, int&) {
            if (deleting && t.texts(n).value(0) == QLatin1String("row 3"))
                sender->DeleteNode(n);
        };
        QImage page(800, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        platform::PainterSurface surface(painter, page.rect());
        t->Print(surface, false);
        EXPECT_EQ(t.find(QStringLiteral("row 3")), nullptr);
        return page;
    };
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        EXPECT_TRUE(printed(true, shown) == printed(false, shown)) << "the pictures differ";
    }
}

// A handler that deletes the tree while it is printed (its state turning to painting, before the
// rows, a row's initialisation or measuring, after the rows) ends the print with the tree: no
// page is printed from a freed tree. Without columns the print measures the rows' width first,
// with them it initialises the row only as it paints it.
TEST(Print, AHandlerThatDeletesTheTreeWhileItIsPrintedEndsThePrint)
{
    enum When { Painting, Before, Init, InitWithColumns, Measure, After };
    for (const When when : {Painting, Before, Init, InitWithColumns, Measure, After}) {
        SCOPED_TRACE(int(when));
        TextTree t(when == InitWithColumns ? 1 : 0);
        t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
        for (int i = 0; i < 10; ++i)
            t.add(nullptr, {QStringLiteral("row %1").arg(i)});
        t->SetBorderStyle(bsNone);
        t->resize(200, 100);
        t->ValidateNode(nullptr, true);
        // The rows are initialised and measured again when printed.
        t->ReinitNode(nullptr, true);
        bool deleted = false;
        const auto deleteTree = [&] {
            if (!deleted) {
                deleted = true;
                delete t.tree.release();
            }
        };
        const PLazyNode row5 = t.find(QStringLiteral("row 5"));
        bool printing = false;
        switch (when) {
        case Painting:
            t->OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates) {
                if (enter.contains(tsPainting))
                    deleteTree();
            };
            break;
        case Before:
            t->OnBeforePaint = [&](TBaseLazyTree*, platform::Canvas&) { deleteTree(); };
            break;
        case Init:
        case InitWithColumns:
            // A row reset is initialised again when next needed, here by the print.
            t->ResetNode(row5);
            t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
                if (printing && n == row5)
                    deleteTree();
            };
            break;
        case Measure:
            t->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int&) {
                if (printing && n == row5)
                    deleteTree();
            };
            break;
        case After:
            t->OnAfterPaint = [&](TBaseLazyTree*, platform::Canvas&) { deleteTree(); };
            break;
        }
        QImage page(800, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        platform::PainterSurface surface(painter, page.rect());
        printing = true;
        t->Print(surface, false);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.tree, nullptr);
        QImage blank(page.size(), page.format());
        blank.fill(Qt::white);
        EXPECT_TRUE(page == blank) << "nothing printed";
    }
}

// A measuring handler that puts a new row in the place of every row it measures never lets the
// print paint a row there: the print ends at that row, with the rows above it on the paper,
// where it started again at each new row for ever.
TEST(Print, ARowReplacedByEveryMeasurementEndsThePictureThere)
{
    TextTree t;
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
    for (int i = 0; i < 10; ++i)
        t.add(nullptr, {QStringLiteral("row %1").arg(i)});
    t->SetBorderStyle(bsNone);
    t->resize(200, 30);
    // Initialised again, the rows are measured again when printed.
    t->ReinitNode(nullptr, true);
    const PLazyNode row3 = t.find(QStringLiteral("row 3"));
    QSet<PLazyNode> replaced{row3};
    int asked = 0;
    bool printing = false;
    // The cap keeps a print that follows the new rows from running for ever.
    t->OnMeasureItem = [&](TBaseLazyTree* sender, platform::Canvas&, PLazyNode n, int&) {
        if (!printing || !replaced.contains(n) || ++asked > 1000)
            return;
        PLazyNode added = sender->InsertNode(n, amInsertAfter);
        new (NodeDataAddress(added)) QStringList{QStringLiteral("new")};
        sender->GetNodeData(added); // the node now frees its data
        replaced.insert(added);
        sender->DeleteNode(n);
    };
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::PainterSurface surface(painter, page.rect());
    printing = true;
    t->Print(surface, false);
    printing = false;
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 20);
    EXPECT_EQ(t->RootNode()->ChildCount, 10u);
}

// Without columns the print measures the width of the rows first: an initialising handler that
// puts a new row in the place of the first row each time it is asked ends that measuring and
// the picture there, where the measuring started again at each new row for ever.
TEST(Print, AFirstRowReplacedByEveryInitialisationEndsTheMeasuring)
{
    TextTree t;
    for (int i = 0; i < 10; ++i)
        t.add(nullptr, {QStringLiteral("row %1").arg(i)});
    t->SetBorderStyle(bsNone);
    t->resize(200, 100);
    const PLazyNode row0 = t.find(QStringLiteral("row 0"));
    // A row reset is initialised again when next needed, here by the print.
    t->ResetNode(row0);
    QSet<PLazyNode> replaced{row0};
    int asked = 0;
    bool printing = false;
    // The cap keeps a measuring that follows the new rows from running for ever.
    t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
        if (!printing || !replaced.contains(n) || ++asked > 1000)
            return;
        PLazyNode added = sender->InsertNode(n, amInsertAfter);
        new (NodeDataAddress(added)) QStringList{QStringLiteral("new")};
        sender->GetNodeData(added); // the node now frees its data
        replaced.insert(added);
        sender->DeleteNode(n);
    };
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::PainterSurface surface(painter, page.rect());
    printing = true;
    t->Print(surface, false);
    printing = false;
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 40);
    EXPECT_EQ(t->RootNode()->ChildCount, 10u);
}

// A lazy tree puts its rows in the place of a placeholder as the placeholder is initialised,
// and deletes the empty ones as they are initialised in turn, many more than the tree held
// when the picture began: the picture holds every row kept, as it holds the same tree built
// whole.
TEST(Print, ATreeWhoseHandlersPruneMoreRowsThanItHeldIsPaintedWhole)
{
    auto print = [](TextTree& t) {
        t->SetBorderStyle(bsNone);
        t->resize(200, 100);
        QImage page(200, 40 * 18, QImage::Format_RGB32);
        page.fill(Qt::red);
        platform::Canvas canvas(&page);
        t->PaintTree(canvas, platform::Rect{0, 0, page.width(), page.height()}, QPoint(0, 0), {poGridLines},
                     platform::PixelFormat::pf32bit);
        return page;
    };
    TextTree whole;
    for (int top = 0; top < 3; ++top) {
        const PLazyNode head = whole.add(nullptr, {QStringLiteral("T%1").arg(top)});
        for (int i = 40; i < 50; ++i)
            whole.add(head, {QStringLiteral("c%1").arg(i)});
        whole->SetExpanded(head, true);
    }
    const QImage expected = print(whole);

    TextTree t;
    for (int top = 0; top < 3; ++top) {
        const PLazyNode head = t.add(nullptr, {QStringLiteral("T%1").arg(top)});
        t.add(head, {QStringLiteral("placeholder")});
        t->SetExpanded(head, true);
    }
    t->ReinitNode(nullptr, true);
    // The placeholder makes 50 rows, the first 40 of them are empty.
    t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
        const QString text = t.texts(n).value(0);
        if (text == QStringLiteral("placeholder")) {
            for (int i = 49; i >= 0; --i) {
                PLazyNode added = sender->InsertNode(n, amInsertAfter);
                new (NodeDataAddress(added)) QStringList{QStringLiteral("c%1").arg(i)};
                sender->GetNodeData(added); // the node now frees its data
            }
            sender->DeleteNode(n);
        } else if (text.startsWith(QLatin1Char('c')) && text.mid(1).toInt() < 40) {
            sender->DeleteNode(n);
        }
    };
    const QImage printed = print(t);
    t->OnInitNode = nullptr;
    EXPECT_EQ(t->TotalCount(), 33u);
    EXPECT_TRUE(printed == expected) << "rows missing from the picture";
}

// The rows of a lazy tree are made by the handlers as the print initialises them: the paper
// holds every row they leave, as it holds the same tree built whole.
TEST(Print, RowsMadeAsThePrintInitialisesThemAreAllOnThePaper)
{
    auto print = [](TextTree& t) {
        t->SetBorderStyle(bsNone);
        t->resize(200, 100);
        QImage page(400, 1200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        platform::PainterSurface surface(painter, page.rect());
        t->Print(surface, false);
        return page;
    };
    TextTree whole;
    for (int top = 0; top < 3; ++top) {
        const PLazyNode head = whole.add(nullptr, {QStringLiteral("T%1").arg(top)});
        for (int i = 0; i < 10; ++i)
            whole.add(head, {QStringLiteral("c%1").arg(i)});
        whole->SetExpanded(head, true);
    }
    const QImage expected = print(whole);

    TextTree t;
    for (int top = 0; top < 3; ++top) {
        const PLazyNode head = t.add(nullptr, {QStringLiteral("T%1").arg(top)});
        t.add(head, {QStringLiteral("placeholder")});
        t->SetExpanded(head, true);
    }
    t->ReinitNode(nullptr, true);
    // The placeholder makes the ten rows in its place.
    t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
        if (t.texts(n).value(0) != QStringLiteral("placeholder"))
            return;
        for (int i = 9; i >= 0; --i) {
            PLazyNode added = sender->InsertNode(n, amInsertAfter);
            new (NodeDataAddress(added)) QStringList{QStringLiteral("c%1").arg(i)};
            sender->GetNodeData(added); // the node now frees its data
        }
        sender->DeleteNode(n);
    };
    const QImage printed = print(t);
    t->OnInitNode = nullptr;
    EXPECT_EQ(t->TotalCount(), 33u);
    EXPECT_TRUE(printed == expected) << "rows missing on the paper";
}
