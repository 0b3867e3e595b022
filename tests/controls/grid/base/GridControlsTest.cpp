/*
 * Exercises the grid's small controls (the arrow window, grid button, extended check box and focus
 * window) and its mask and blur helpers, using real Qt widgets built on the stack or under a
 * parent. Drawing is checked in two ways: a platform::CanvasCallLog that is alive during grab()
 * records each canvas call as text to search, or grab().toImage() is scanned for pixels of a known
 * colour. Input is simulated by sending enter, leave, mouse and key events straight to the
 * widgets, then processing the event queue before checking. Some cases change global state (active
 * themes and the button text system colour) and set it back before they end, so later cases see
 * the defaults.
 */
#include "controls/grid/base/GridControls.h"

#include "platform/core/Errors.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Theme.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

// A new arrow window is hidden and lime, and its outline has seven points with point 4 as the tip.
// Outline is static, so the up and down shapes are checked without building a window.
TEST(GridControlsTest, ArrowOutlines)
{
    QWidget owner;
    TArrowWindow left(&owner, arrLeft);
    const QPolygon a = left.Arrow();
    ASSERT_EQ(a.size(), 7);
    EXPECT_EQ(a[4], QPoint(8, 5)); // the tip points right, towards the drop place
    EXPECT_FALSE(left.isVisible());
    EXPECT_EQ(left.ArrowColor(), platform::clLime);
    EXPECT_EQ(TArrowWindow::Outline(arrUp)[0], QPoint(5, 0));
    EXPECT_EQ(TArrowWindow::Outline(arrDown)[4], QPoint(5, 8));
}

// The defaults are 22 x 23, flat, with a margin of -1; the group rules need buttons that share a
// parent and a group index.
TEST(GridControlsTest, ButtonLooksAndDownRules)
{
    QWidget parent;
    TExtGridButton a(&parent), b(&parent);
    EXPECT_EQ(a.size(), QSize(22, 23));
    EXPECT_TRUE(a.Flat());
    EXPECT_EQ(a.Margin(), -1);
    // A margin of -5 reads back as -1, the same as the default, so no value below -1 is kept.
    a.SetMargin(-5);
    EXPECT_EQ(a.Margin(), -1);
    a.SetFlat(false);
    // SetLook applies a whole look, flatness included, so it undoes the SetFlat(false) just before
    // it; look 2 also sets BorderColor to clNone.
    a.SetLook(2);
    EXPECT_EQ(a.ColorHotTo, 0x91D0FFu);
    EXPECT_EQ(a.BorderColor, platform::clNone);
    EXPECT_TRUE(a.Flat());

    a.SetDown(true); // neither grouped nor a check button
    EXPECT_FALSE(a.Down());
    // Both buttons get group 1 on the same parent, so pressing b must lift a.
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    a.SetDown(true);
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down()); // the group lifts the other one
    b.SetDown(false);       // no AllowAllUp: stays down
    EXPECT_TRUE(b.Down());

    platform::Bitmap glyph(2, 1, platform::rgb(30, 60, 90));
    a.SetGlyph(glyph);
    // The pixel's value of 60 (its green channel, and also the mean of 30, 60 and 90) is halved
    // and raised by 96, giving 126 in each channel of the disabled glyph.
    const int grey = 60 / 2 + 96;
    EXPECT_EQ(a.GlyphDisabled().pixel(0, 0), platform::rgb(grey, grey, grey));
}

TEST(GridControlsTest, MasksAndBlur)
{
    platform::Bitmap mask;
    // With 0 as the third argument the mask is a filled shape starting two pixels in; column 1 of
    // the middle row stays black, and so does the rounded corner at (2,2).
    MakeRoundRectMask(mask, 40, 30, 0, 5, 0);
    EXPECT_EQ(mask.pixelFormat(), platform::PixelFormat::pf24bit);
    EXPECT_EQ(mask.pixel(1, 15), platform::clBlack);
    EXPECT_EQ(mask.pixel(2, 15), platform::clWhite); // filled from the 2-pixel inset
    EXPECT_EQ(mask.pixel(20, 15), platform::clWhite);
    EXPECT_EQ(mask.pixel(2, 2), platform::clBlack);  // a curved corner
    // With 4 it is only an outline four pixels in, so the centre at (20,15) stays black.
    MakeRoundRectMask(mask, 40, 30, 4, 5, 0);
    EXPECT_EQ(mask.pixel(1, 15), platform::clBlack);
    EXPECT_EQ(mask.pixel(4, 15), platform::clWhite); // an outline inset 4 pixels
    EXPECT_EQ(mask.pixel(20, 15), platform::clBlack);

    // The kernel is checked only for odd length, weights summing to one and a length under 21; its
    // exact width is left open.
    const std::vector<double> kernel = BlurKernel(3);
    EXPECT_LT(kernel.size(), 21u);
    EXPECT_EQ(kernel.size() % 2, 1u);
    double sum = 0;
    for (double w : kernel)
        sum += w;
    EXPECT_NEAR(sum, 1.0, 1e-9);

    // A uniform 60 x 50 picture, sampled every 7 pixels including the edges, must keep its colour,
    // which tests both the kernel's sum and how the borders are handled.
    platform::Bitmap uniform(60, 50, platform::rgb(200, 100, 50));
    BlurBitmap(uniform, 3);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 60; x += 7)
            ASSERT_EQ(uniform.pixel(x, y), platform::rgb(200, 100, 50));

    // A 32-bit bitmap is refused with a platform::Exception, not blurred.
    platform::Bitmap wide(10, 10, platform::clWhite, platform::PixelFormat::pf32bit);
    EXPECT_THROW(BlurBitmap(wide, 3), platform::Exception);

    TGridAlphaMask alpha;
    platform::Bitmap grey(4, 4, platform::rgb(128, 128, 128));
    platform::Bitmap colour(4, 4, platform::rgb(200, 100, 0));
    // The grey mask's 128 becomes the alpha, and red 200 premultiplied by 128/255 gives about
    // 100.4, read back as 100.
    alpha.MergeMask(grey, colour, platform::clNone);
    EXPECT_EQ(alpha.Bitmap().pixelFormat(), platform::PixelFormat::pf32bit);
    EXPECT_EQ(qAlpha(alpha.Bitmap().scanLine(0)[0]), 128);
    EXPECT_EQ(qRed(alpha.Bitmap().scanLine(0)[0]), 100); // premultiplied
    TGridAlphaMask untouched;
    untouched.MergeMask(grey, wide, platform::clNone); // not 24-bit: nothing
    EXPECT_TRUE(untouched.Bitmap().isEmpty());
}

// The focus window shows an alpha mask: its picture with the per-pixel alpha, the mask's size,
// and the mask's opacity over the whole window; an empty mask changes nothing.
TEST(GridControlsTest, FocusWindowTakesTheMasksPictureSizeAndOpacity)
{
    QWidget owner;
    TGridFocusWindow window(&owner);
    EXPECT_TRUE(window.Picture().isEmpty());
    TGridAlphaMask alpha;
    alpha.Opacity = 100;
    // The mask's grey 64 becomes the alpha, so blue 255 premultiplied by 64/255 gives 64.
    alpha.MergeMask(platform::Bitmap(30, 20, platform::rgb(64, 64, 64)), platform::Bitmap(30, 20, platform::rgb(0, 0, 255)),
                    platform::clNone);
    ApplyLayeredMask(window, alpha);
    EXPECT_EQ(window.size(), QSize(30, 20));
    // Opacity 100 out of 255 gives a window opacity of about 0.392.
    EXPECT_NEAR(window.windowOpacity(), 100 / 255.0, 0.005);
    EXPECT_EQ(qAlpha(window.Picture().scanLine(5)[5]), 64);
    EXPECT_EQ(qBlue(window.Picture().scanLine(5)[5]), 64); // premultiplied

    // An empty mask with a different opacity leaves both the size and the opacity at the previous
    // mask's values.
    TGridAlphaMask empty;
    empty.Opacity = 10;
    ApplyLayeredMask(window, empty);
    EXPECT_EQ(window.size(), QSize(30, 20));
    EXPECT_NEAR(window.windowOpacity(), 100 / 255.0, 0.005);
}

// The check box under visual styles draws the theme's 14 x 14 box in the state of its check and
// of its hot, pressed or disabled look, placed by its alignments; without them the classic
// 13 x 13 frame. A disabled caption is engraved: drawn a pixel right and down first.
TEST(GridControlsTest, CheckBoxDrawsItsBoxInItsStateAndPlace)
{
    TExtCheckBox box;
    box.resize(98, 20);
    box.SetCaption(QStringLiteral("cap"));
    // calls() renders the box through grab while a log is alive and joins the recorded canvas
    // calls one per line, so each case searches for its call as text.
    auto calls = [&box]() {
        platform::CanvasCallLog log;
        box.grab();
        return log.calls().join('\n');
    };
    using platform::Alignment;
    // Each case's rectangle shows the 14-pixel box placed by alignment and layout: right justified
    // in the 98-wide box gives 83 to 97, and tlBottom in the 20-high box gives 6 to 20, while top
    // and centre both give 4 to 18.
    const struct {
        TCheckBoxState state;
        bool enabled, down, hot;
        Alignment align;
        TTextLayout layout;
        const char* expected;
    } cases[] = {
        {cbUnchecked, true, false, false, Alignment::taLeftJustify, tlTop, "DrawThemeBackground button 3/1 0,4,14,18"},
        {cbChecked, true, false, true, Alignment::taLeftJustify, tlTop, "DrawThemeBackground button 3/6 0,4,14,18"},
        {cbGrayed, true, true, true, Alignment::taRightJustify, tlCenter, "DrawThemeBackground button 3/11 83,4,97,18"},
        {cbChecked, false, false, false, Alignment::taLeftJustify, tlBottom, "DrawThemeBackground button 3/8 0,6,14,20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        box.SetState(c.state);
        box.setEnabled(c.enabled);
        box.Down = c.down;
        box.SetAlignment(c.align);
        box.SetButtonVertAlign(c.layout);
        // Hot follows the enter and leave events sent straight to the box, not the real mouse
        // position.
        if (c.hot) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&box, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&box, &leave);
        }
        EXPECT_EQ(box.Hot(), c.hot);
        EXPECT_TRUE(calls().contains(QLatin1String(c.expected))) << calls().toStdString();
    }
    // Disabled: the caption a pixel right and down, then in its place.
    const QString disabled = calls();
    // The box is still disabled from the last case, so the shadow at 16,5 must appear in the call
    // order before the caption at 15,4.
    const qsizetype shadow = disabled.indexOf(QLatin1String("drawText \"cap\" 16,5,"));
    const qsizetype caption = disabled.indexOf(QLatin1String("drawText \"cap\" 15,4,"));
    EXPECT_GE(shadow, 0) << disabled.toStdString();
    EXPECT_GT(caption, shadow);
    // Once enabled, the box no longer draws the offset copy.
    box.setEnabled(true);
    EXPECT_FALSE(calls().contains(QLatin1String("drawText \"cap\" 16,5,")));

    // Themes are switched off globally here and back on at the end; the expectations in between do
    // not return early, so the switch back always runs.
    platform::SetThemeActive(false);
    box.SetButtonVertAlign(tlTop);
    // The classic frame is 13 x 13 at the top position, from 0,4 to 13,17.
    EXPECT_TRUE(calls().contains(QLatin1String("DrawFrameControl 0,4,13,17"))) << calls().toStdString();
    platform::SetThemeActive(true);
}

// A new box is 98 x 20 and captioned with its type name; Toggle checks it, ReadOnly blocks a
// further Toggle, and the grayed state does not count as Checked.
TEST(GridControlsTest, CheckBoxToggles)
{
    TExtCheckBox box;
    EXPECT_EQ(box.size(), QSize(98, 20));
    EXPECT_EQ(box.Caption(), QStringLiteral("TExtCheckBox"));
    box.Toggle();
    EXPECT_TRUE(box.Checked());
    box.ReadOnly = true;
    box.Toggle();
    EXPECT_TRUE(box.Checked());
    box.SetState(cbGrayed);
    EXPECT_FALSE(box.Checked());
}

TEST(GridControlsTest, ButtonFollowsItsLinkedActionAndPopsItsMenu)
{
    TExtGridButton button;
    button.SetCaption(QStringLiteral("Find"));
    QAction action(QStringLiteral("Find"));
    action.setCheckable(true);
    // Linking the action lets the button's caption and checked state follow the action's text and
    // checked state.
    button.SetAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&]() { ++triggered; });
    // The caption follows while it equals the action's.
    action.setText(QStringLiteral("Search"));
    EXPECT_EQ(button.Caption(), QStringLiteral("Search"));
    button.SetCaption(QStringLiteral("Own"));
    action.setText(QStringLiteral("Other"));
    EXPECT_EQ(button.Caption(), QStringLiteral("Own"));
    // The checked state follows only a grouped button that allows all up.
    action.setChecked(true);
    EXPECT_FALSE(button.Down());
    button.SetGroupIndex(1);
    button.AllowAllUp = true;
    // The action is unchecked and then checked again so that a change is signalled after the
    // button became grouped; it was already checked, so setChecked(true) alone would change
    // nothing.
    action.setChecked(false);
    action.setChecked(true);
    EXPECT_TRUE(button.Down());
    // Click triggers the linked action, counted once.
    button.Click();
    EXPECT_EQ(triggered, 1);
    button.SetAction(nullptr);
    EXPECT_EQ(button.Action(), nullptr);

    // The drop-down part pops the menu up under the button.
    QWidget parent;
    TExtGridButton drop(&parent);
    drop.resize(40, 22);
    drop.DropDownButton = true;
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    drop.DropDownMenu = &menu;
    int dropped = 0;
    drop.OnDropDown = [&](TExtGridButton*) { ++dropped; };
    parent.show();
    // A press at x 35 of the 40-wide button falls in the drop-down part at its right end, so
    // OnDropDown runs and the menu pops up.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(35, 10), QPointF(35, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&drop, &press);
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(menu.isVisible());
    // The menu is hidden so it does not stay open past the test.
    menu.hide();
}

namespace {
// The first pixel of one colour in a picture, scanning rows from the top and each row from
// the left ((-1, -1) when there is none), and the leftmost column that has it.
QPoint firstPixel(const QImage& image, QRgb colour)
{
    int left = -1, top = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) {
                if (top < 0)
                    top = y;
                // left is the smallest column over all matching pixels, not only those in the top
                // row, so the glyph's left edge is found even where a row starts further right.
                if (left < 0 || x < left)
                    left = x;
            }
    return QPoint(left, top);
}
} // namespace

TEST(GridControlsTest, GlyphAndCaptionFollowLayoutMarginAndSpacing)
{
    QWidget parent;
    TExtGridButton b(&parent);
    b.resize(90, 23);
    b.SetCaption(QStringLiteral("Find"));
    platform::Bitmap glyph(12, 12, platform::rgb(0, 0, 255));
    glyph.setPixel(0, 11, platform::clWhite); // the transparent colour
    b.SetGlyph(glyph);
    parent.show();
    // The flat button's content: 1 pixel in for the missing border, 1 more inside it.
    const int w = 86, h = 19, left = 2, top = 2;
    // The caption is measured with the button's own font on a scratch canvas, so the expected
    // places follow whatever font is in use.
    platform::Bitmap scratch(1, 1);
    platform::Canvas measure(scratch);
    measure.font() = platform::Font{b.font(), platform::clBtnText, 0};
    const int text = measure.textWidth(QStringLiteral("Find"));
    // For example, with a text width of 24 the centred case puts the glyph at 2 + (86 - 12 - 4 -
    // 24 + 1) / 2 = 25, and the shared case at 2 + (86 - 12 - 24) / 3 = 18.
    const struct {
        const char* name;
        TButtonLayout layout;
        int margin, spacing;
        bool rtl;
        QPoint glyph;
    } cases[] = {
        {"centred with its caption", blGlyphLeft, -1, 4, false, {left + (w - 12 - 4 - text + 1) / 2, top + (h - 12 + 1) / 2}},
        {"margin and spacing shared", blGlyphLeft, -1, -1, false, {left + (w - 12 - text) / 3, top + (h - 12 + 1) / 2}},
        {"at the margin", blGlyphLeft, 3, 4, false, {left + 3, top + 4}},
        {"glyph right", blGlyphRight, 3, 4, false, {left + w - 3 - 12, top + 4}},
        {"glyph left read right to left", blGlyphLeft, 3, 4, true, {left + w - 3 - 12, top + 4}},
        {"glyph right read right to left", blGlyphRight, 3, 4, true, {left + 3, top + 4}},
        {"glyph top", blGlyphTop, 2, 4, false, {left + (w - 12 + 1) / 2, top + 2}},
        {"glyph bottom", blGlyphBottom, 2, 4, false, {left + (w - 12 + 1) / 2, top + h - 2 - 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.Layout = c.layout;
        b.SetMargin(c.margin);
        b.SetSpacing(c.spacing);
        // Right to left swaps the sides, so glyph left lands where glyph right would, and the
        // other way round.
        b.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(firstPixel(b.grab().toImage(), qRgb(0, 0, 255)), c.glyph);
    }
    // Without a caption the glyph keeps the corner.
    b.SetCaption(QString());
    EXPECT_EQ(firstPixel(b.grab().toImage(), qRgb(0, 0, 255)), QPoint(0, 0));
}

TEST(GridControlsTest, AGroupedButtonThatIsDownShowsTheCheckedColour)
{
    QWidget parent;
    parent.show();
    const QRgb checked = qRgb(255, 0, 0);
    const struct {
        const char* name;
        bool flat;
        int group;
        bool down;
        bool showsChecked;
    } cases[] = {
        {"flat, grouped, down", true, 1, true, true},
        {"raised, grouped, down", false, 1, true, true},
        {"flat, grouped, up", true, 1, false, false},
        {"flat check button, down", true, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtGridButton b(&parent);
        b.resize(40, 23);
        // ColorChecked 0x0000FF shows as pure red in the grab, so its bytes are read in blue,
        // green, red order.
        b.ColorChecked = 0x0000FF;
        b.SetFlat(c.flat);
        b.SetGroupIndex(c.group);
        // With group 0 the button stays down only as a check button.
        if (c.group == 0)
            b.Style = tasCheck;
        b.AllowAllUp = true;
        b.SetDown(c.down);
        b.show();
        // (20,11) is near the middle of the 40 x 23 button, inside its face.
        EXPECT_EQ(b.grab().toImage().pixel(20, 11) == checked, c.showsChecked);
    }
}

// The drop-down part's triangle is drawn in the button's font colour, the colour of its caption,
// not in the window text colour.
TEST(GridControlsTest, TheDropDownTriangleTakesTheCaptionsColour)
{
    // The guard restores the button text colour on every way out of the test, since setSystemColor
    // changes it for everything after.
    struct ColourGuard {
        const platform::Color kept = platform::colorToRgb(platform::clBtnText);
        ~ColourGuard() { platform::setSystemColor(platform::COLOR_BTNTEXT, kept); }
    } guard;
    platform::setSystemColor(platform::COLOR_BTNTEXT, platform::clRed);
    QWidget parent;
    parent.show();
    TExtGridButton b(&parent);
    b.resize(60, 23);
    b.SetCaption(QStringLiteral("Go"));
    b.DropDownButton = true;
    b.show();
    const QImage img = b.grab().toImage();
    int caption = 0, triangle = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0))
                ++(x >= b.width() - 12 ? triangle : caption);
    EXPECT_GT(caption, 0);
    EXPECT_GT(triangle, 2);
}

TEST(GridControlsTest, ThemeAdaptionAndTheThemesPushButton)
{
    QWidget parent;
    TExtGridButton b(&parent);
    b.resize(60, 23);
    parent.show();
    // No colour scheme of the system's own here: the adapted look is look 1, flat.
    b.SetFlat(false);
    // Turning on adaptation overrides the SetFlat(false) just before it and sets the hot colours
    // of look 1.
    b.SetAutoThemeAdapt(true);
    EXPECT_TRUE(b.Flat());
    EXPECT_EQ(b.ColorHot, 0xEED2C1u);
    EXPECT_EQ(b.BorderHotColor, 0xC56A31u);
    // A raised button takes the theme's push button only with AutoXPStyle and active themes.
    b.SetFlat(false);
    const QImage classic = b.grab().toImage();
    // AutoXPStyle alone changes the picture of a raised button while themes are active.
    b.AutoXPStyle = true;
    const QImage themed = b.grab().toImage();
    EXPECT_NE(themed, classic);
    platform::SetThemeActive(false);
    // With themes off the button draws exactly its classic picture again.
    EXPECT_EQ(b.grab().toImage(), classic);
    platform::SetThemeActive(true);
}

TEST(GridControlsTest, CaptionAcceleratorsClickButtonsAndToggleCheckBoxes)
{
    QWidget window;
    window.resize(300, 80);
    auto* go = new TExtGridButton(&window);
    go->SetCaption(QStringLiteral("&Go"));
    auto* mark = new TExtGridButton(&window);
    mark->move(60, 0);
    mark->SetCaption(QStringLiteral("&Mark"));
    mark->Style = tasCheck;
    auto* box = new TExtCheckBox(&window);
    box->move(0, 40);
    box->SetCaption(QStringLiteral("Match &case"));
    int clicks = 0;
    go->OnClick = [&](TExtGridButton*) { ++clicks; };
    window.show();
    // The window is made active and its events processed so that Alt shortcuts reach it.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    // alt sends Alt plus a key to the window and lets the events settle before anything is
    // checked.
    auto alt = [&](Qt::Key k) {
        QTest::keyClick(&window, k, Qt::AltModifier);
        QCoreApplication::processEvents();
    };
    alt(Qt::Key_G);
    EXPECT_EQ(clicks, 1);
    go->setEnabled(false);
    alt(Qt::Key_G);
    EXPECT_EQ(clicks, 1) << "a disabled button has no key";
    go->setEnabled(true);
    go->hide();
    alt(Qt::Key_G);
    EXPECT_EQ(clicks, 1) << "nor has a hidden one";
    alt(Qt::Key_M);
    EXPECT_TRUE(mark->Down()) << "a check button toggles as under the mouse";
    alt(Qt::Key_M);
    EXPECT_FALSE(mark->Down());
    alt(Qt::Key_C);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->hasFocus());
    // Cleared so that the button holds no lambda referring to clicks, a local destroyed before
    // window.
    go->OnClick = nullptr;
    // The focused box frames its caption, not the rest of its width.
    platform::CanvasCallLog log;
    box->grab();
    const QStringList frames = log.calls().filter(QStringLiteral("drawFocusRect"));
    ASSERT_EQ(frames.size(), 1) << log.calls().join('\n').toStdString();
    // The text after the call's name is split into four comma-separated numbers: the first is the
    // left edge at 15, the third the right edge.
    const QStringList edges = frames[0].section(' ', 1).split(',');
    ASSERT_EQ(edges.size(), 4);
    EXPECT_EQ(edges[0].toInt(), 15);
    // The caption is measured without its & marker, and 3 pixels of slack are allowed.
    const int captionWidth = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("Match case"));
    EXPECT_NEAR(edges[2].toInt() - 15, captionWidth, 3);
}

namespace {
// A parent that paints itself in one colour.
class PaintedParent : public QWidget {
public:
    // Fill is read at each paint, so changing it and grabbing again shows whether the child took
    // the parent's picture anew.
    QColor Fill = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Fill); }
};
} // namespace

TEST(GridControlsTest, CheckBoxPaintsItsOwnBackgroundOrTheParentsKeptWhileCaching)
{
    PaintedParent parent;
    parent.resize(200, 60);
    auto* box = new TExtCheckBox(&parent);
    // With an empty caption no text covers the sampled point, so it shows only the background.
    box->SetCaption(QString());
    box->move(10, 10);
    QPalette green = box->palette();
    green.setColor(QPalette::Window, Qt::green);
    box->setPalette(green);
    parent.show();
    QCoreApplication::processEvents();
    const QPoint inBox(70, 20); // right of the box glyph, inside the control
    auto under = [&] { return parent.grab().toImage().pixelColor(inBox); };

    EXPECT_FALSE(box->Transparent());
    EXPECT_FALSE(box->TransparentChaching());
    EXPECT_EQ(under(), QColor(Qt::green)) << "not transparent: the box's own colour";
    box->SetTransparent(true);
    EXPECT_EQ(under(), QColor(Qt::red)) << "transparent: the parent's painting";
    parent.Fill = Qt::blue;
    EXPECT_EQ(under(), QColor(Qt::blue)) << "without caching the parent is taken anew";

    // With caching on, the parent's picture is taken once and drawn again until a move, a resize
    // or a change of Transparent.
    box->SetTransparentChaching(true);
    EXPECT_EQ(under(), QColor(Qt::blue));
    parent.Fill = Qt::yellow;
    EXPECT_EQ(under(), QColor(Qt::blue)) << "the kept picture is drawn again";
    // A move of two pixels is enough to drop the kept picture.
    box->move(12, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(under(), QColor(Qt::yellow)) << "a move takes the picture again";
    parent.Fill = Qt::red;
    box->resize(100, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(under(), QColor(Qt::red)) << "and so does a resize";
    parent.Fill = Qt::blue;
    // Switching Transparent off and on again drops the kept picture.
    box->SetTransparent(false);
    box->SetTransparent(true);
    EXPECT_EQ(under(), QColor(Qt::blue)) << "and a change of Transparent";
    box->SetTransparent(false);
    EXPECT_EQ(under(), QColor(Qt::green));
}

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // It counts every paint event the box receives and passes each one on.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint still reach the widget.
        return false;
    }
};
} // namespace

// A setter repaints only when its value changes: setting the same alignment, place or ellipsis a
// second time gives no paint.
TEST(GridControlsTest, CheckBoxRepaintsWhenItsSidePlaceOrEllipsisChanges)
{
    QWidget window;
    auto* box = new TExtCheckBox(&window);
    window.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    // The filter is installed after the first show and processEvents, so the first paint is not
    // counted.
    box->installEventFilter(&counter);
    const struct {
        const char* name;
        std::function<void()> change;
        bool repaints;
    } cases[] = {
        {"right alignment", [&] { box->SetAlignment(platform::Alignment::taRightJustify); }, true},
        {"the same alignment", [&] { box->SetAlignment(platform::Alignment::taRightJustify); }, false},
        {"centred box", [&] { box->SetButtonVertAlign(tlCenter); }, true},
        {"the same place", [&] { box->SetButtonVertAlign(tlCenter); }, false},
        {"ellipsis", [&] { box->SetEllipsis(true); }, true},
        {"the same ellipsis", [&] { box->SetEllipsis(true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter.paints = 0;
        c.change();
        // processEvents delivers any paint the setter queued, so it is counted before the check.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.repaints);
    }
    EXPECT_EQ(box->Alignment(), platform::Alignment::taRightJustify);
    EXPECT_EQ(box->ButtonVertAlign(), tlCenter);
    EXPECT_TRUE(box->Ellipsis());
    // The filter is removed before counter, a local declared after window, goes away.
    box->removeEventFilter(&counter);
}
