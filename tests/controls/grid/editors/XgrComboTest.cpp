/*
 * Tests TXgrComboBox and the free function LabelPlace by driving the widget with Qt events and
 * checking its state, its rendered pixels or the drawing calls it makes. The fixture places a 120
 * x 22 combo at (40, 30) in a shown 320 x 200 parent. Its helpers send focus and mouse-move events
 * straight to the combo and read colours from a grab of it. Painting tests either compare pixels
 * at fixed offsets or search a platform::CanvasCallLog, which records canvas calls for as long as
 * it lives. Tests that switch the global theme off with platform::SetThemeActive switch it back on
 * before they end, and focus tests activate the window so that QTest clicks move real focus.
 */
#include "controls/grid/editors/XgrCombo.h"

#include "platform/draw/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;
using platform::Color;
using platform::clNone;

namespace {

// Each test gets a fresh parent and combo; the combo is a child of parent, so it is destroyed with
// the fixture.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Showing the parent makes the combo visible, so grab() paints it and mapToGlobal has real
        // screen coordinates.
        parent.resize(320, 200);
        combo = new TXgrComboBox(&parent);
        combo->setGeometry(40, 30, 120, 22);
        parent.show();
    }

    // The image starts at the combo's top-left corner, so pixel coordinates run from 0 to 119
    // across and 0 to 21 down.
    QImage grab() { return combo->grab().toImage(); }
    // Converts to platform::Color so that pixels compare directly with the platform colour
    // constants.
    static Color px(const QImage& img, int x, int y) { return platform::fromQColor(img.pixelColor(x, y)); }

    // The event goes only to the combo, so QApplication's focus widget does not change; the reason
    // lets a test imitate a popup opening or closing.
    void focus(bool in, Qt::FocusReason reason = Qt::OtherFocusReason)
    {
        QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, reason);
        QApplication::sendEvent(combo, &e);
    }

    // A move with no buttons held, given in widget coordinates; the global position comes from
    // mapToGlobal so both agree.
    void moveMouse(int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), combo->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(combo, &e);
    }

    QWidget parent;
    TXgrComboBox* combo = nullptr;
};

TEST_F(ComboTest, ButtonWidthTakesFourteenToThirtyTwoOnly)
{
    EXPECT_EQ(combo->ButtonWidth(), 19);
    // The cases run in order and each expectation depends on the one before: a value outside
    // 14..32 leaves the previous width, so 33 after 14 keeps 14, and 0 or -1 after 32 keeps 32.
    const struct {
        int value;
        int expected;
    } cases[] = {{13, 19}, {14, 14}, {33, 14}, {32, 32}, {0, 32}, {-1, 32}, {20, 20}};
    for (const auto& c : cases) {
        combo->SetButtonWidth(c.value);
        EXPECT_EQ(combo->ButtonWidth(), c.expected) << "set " << c.value;
    }
}

TEST_F(ComboTest, BorderColourAndFocusBorderColourPrecedence)
{
    const Color red = platform::clRed, blue = platform::clBlue;
    // The focus border colour wins only while focused and not clNone; otherwise the border colour
    // shows, and with both clNone the default border stays.
    const struct {
        Color border;
        Color focusBorder;
        bool focused;
        Color expected; // clNone: neither colour shows
    } cases[] = {
        {red, clNone, false, red},  {red, clNone, true, red},   {red, blue, false, red},
        {red, blue, true, blue},    {clNone, blue, true, blue}, {clNone, blue, false, clNone},
    };
    for (const auto& c : cases) {
        combo->SetBorderColor(c.border);
        combo->SetFocusBorderColor(c.focusBorder);
        focus(c.focused);
        const QImage img = grab();
        // Sample points: the left edge at mid-height, the top edge in the middle, and the bottom
        // row (y 21 of a 22-pixel height).
        const Color left = px(img, 0, 11), top = px(img, 60, 0), bottom = px(img, 30, 21);
        // With no colour set, only the left pixel is checked, and only that it is neither test
        // colour.
        if (c.expected == clNone) {
            EXPECT_NE(left, red);
            EXPECT_NE(left, blue);
        } else {
            EXPECT_EQ(left, c.expected);
            EXPECT_EQ(top, c.expected);
            EXPECT_EQ(bottom, c.expected);
        }
        // Resets focus so the next case starts unfocused.
        focus(false);
    }
}

TEST_F(ComboTest, DisabledThemedControlGetsItsBorderOnlyWithDisabledBorderOff)
{
    // The colour the test expects a themed border to have.
    const Color themedBorder = platform::rgb(127, 157, 185);
    combo->SetEnabled(false);
    EXPECT_NE(px(grab(), 0, 11), themedBorder); // DisabledBorder is on by default
    combo->SetDisabledBorder(false);
    const QImage img = grab();
    EXPECT_EQ(px(img, 0, 11), themedBorder);
    // x 119 is the last column, so both side edges get the themed border.
    EXPECT_EQ(px(img, 119, 11), themedBorder);
    platform::SetThemeActive(false);
    EXPECT_NE(px(grab(), 0, 11), themedBorder); // without visual styles the normal border stays
    // Restores the global theme flag for the tests that follow.
    platform::SetThemeActive(true);
}

TEST_F(ComboTest, ButtonIsDrawnThemedClassicOrInOwnColours)
{
    combo->SetBorderColor(platform::clNavy); // the control paints itself
    {
        // A scoped log per grab keeps each state's calls apart.
        platform::CanvasCallLog log;
        grab();
        // With the theme on, the button is a themed combobox part in the rectangle 104,1 to
        // 119,21; the state after the slash changes to 2 on hover and 4 when disabled.
        EXPECT_TRUE(log.calls().join('\n').contains("DrawThemeBackground combobox 1/1 104,1,119,21"))
            << log.calls().join('\n').toStdString();
    }
    // x 115 lies inside the button's span, 104 to 119, so the button is hot; x 20 below lies in
    // the text area.
    moveMouse(115, 10);
    EXPECT_TRUE(combo->ButtonHover());
    {
        platform::CanvasCallLog log;
        grab();
        EXPECT_TRUE(log.calls().join('\n').contains("DrawThemeBackground combobox 1/2")) << log.calls().join('\n').toStdString();
    }
    moveMouse(20, 10);
    EXPECT_FALSE(combo->ButtonHover());
    combo->SetEnabled(false);
    {
        platform::CanvasCallLog log;
        grab();
        EXPECT_TRUE(log.calls().join('\n').contains("DrawThemeBackground combobox 1/4"));
    }
    // Without the theme the button is a classic frame control at 100,2 to 119,20; only the flag
    // value differs between disabled and enabled.
    platform::SetThemeActive(false);
    {
        platform::CanvasCallLog log;
        grab();
        EXPECT_TRUE(log.calls().join('\n').contains("DrawFrameControl 100,2,119,20 3 $105")) << log.calls().join('\n').toStdString();
    }
    combo->SetEnabled(true);
    {
        platform::CanvasCallLog log;
        grab();
        EXPECT_TRUE(log.calls().join('\n').contains("DrawFrameControl 100,2,119,20 3 $4005"));
    }
    platform::SetThemeActive(true);

    // Under visual styles an XP look leaves the button frame alone.
    combo->IsWinXP = true;
    combo->ButtonColor = platform::clRed;
    combo->ButtonColorHot = platform::clLime;
    combo->ButtonBorderColor = platform::clBlack;
    QImage img = grab();
    EXPECT_EQ(px(img, 112, 5), platform::clRed);
    EXPECT_EQ(px(img, 103, 5), platform::clBlack); // the border line at the button's left edge
    moveMouse(115, 10);
    img = grab();
    EXPECT_EQ(px(img, 112, 5), platform::clLime);
}

TEST_F(ComboTest, VistaLookLeavesThePaintingToTheStyle)
{
    // With IsVista, even a flat combo produces neither a themed combobox call nor a frameRect
    // call.
    combo->IsVista = true;
    combo->SetFlat(true);
    platform::CanvasCallLog log;
    grab();
    EXPECT_FALSE(log.calls().join('\n').contains("combobox"));
    EXPECT_FALSE(log.calls().join('\n').contains("frameRect"));
    log.clear();
    combo->SetBorderColor(platform::clRed); // a border colour is still drawn
    EXPECT_EQ(px(grab(), 0, 11), platform::clRed);
}

// OnDropUp receives the combo as sender; the counter shows how often a close fires it.
TEST_F(ComboTest, ClosingTheListFiresOnDropUpOnce)
{
    int drops = 0;
    combo->OnDropUp = [&](TXgrCustomCombo* sender) {
        EXPECT_EQ(sender, combo);
        ++drops;
    };
    combo->AddItem("a");
    combo->AddItem("b");
    // A hidePopup while the list is closed does not fire the event.
    combo->hidePopup(); // not open: nothing closes
    EXPECT_EQ(drops, 0);
    combo->SetDroppedDown(true);
    EXPECT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    // SetDroppedDown(false) has already closed the list, so this hidePopup finds it closed and the
    // count stays at 1.
    combo->hidePopup();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(drops, 1);
}

TEST_F(ComboTest, FlatModeTakesTheParentColourAndGivesBackTheLoadedOne)
{
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, QColor(10, 200, 30));
    parent.setPalette(p);
    EXPECT_EQ(combo->GetColor(), platform::clWindow);
    // Flat mode also turns Ctl3D off and takes the parent's Window palette colour, which was
    // changed to 10,200,30 above.
    combo->SetFlat(true);
    EXPECT_FALSE(combo->Ctl3D());
    EXPECT_EQ(combo->GetColor(), platform::rgb(10, 200, 30));
    combo->SetFlat(false);
    EXPECT_EQ(combo->GetColor(), platform::clWindow);

    // A colour set between BeginLoading and Loaded is remembered, and leaving flat mode restores
    // it instead of clWindow.
    auto* loaded = new TXgrComboBox(&parent);
    loaded->BeginLoading();
    loaded->SetColor(platform::clYellow);
    loaded->Loaded();
    loaded->SetFlat(true);
    EXPECT_EQ(loaded->GetColor(), platform::rgb(10, 200, 30));
    loaded->SetFlat(false);
    EXPECT_EQ(loaded->GetColor(), platform::clYellow);

    // Disabled in flat mode it wears its parent's colour, enabled again its own.
    loaded->SetFlatParentColor(false);
    // With FlatParentColor off, flat mode keeps the control's own colour; the parent's colour then
    // appears only while the control is disabled.
    loaded->SetFlat(true);
    EXPECT_EQ(loaded->GetColor(), platform::clYellow);
    loaded->SetEnabled(false);
    EXPECT_EQ(loaded->GetColor(), platform::rgb(10, 200, 30));
    loaded->SetEnabled(true);
    EXPECT_EQ(loaded->GetColor(), platform::clYellow);
}

TEST_F(ComboTest, FocusColourWhileFocusedThenTheColourOfInit)
{
    combo->SetFocusColor(platform::clYellow);
    // Init runs after SetFocusColor; clWindow is the colour that returns when focus leaves.
    combo->Init();
    focus(true, Qt::PopupFocusReason); // the list opening is no focus change
    EXPECT_EQ(combo->GetColor(), platform::clWindow);
    focus(true);
    EXPECT_TRUE(combo->HasFocusState());
    EXPECT_EQ(combo->GetColor(), platform::clYellow);
    // A focus-out for a popup keeps the focus colour, just as a popup focus-in did not apply it.
    focus(false, Qt::PopupFocusReason);
    EXPECT_EQ(combo->GetColor(), platform::clYellow);
    focus(false);
    EXPECT_EQ(combo->GetColor(), platform::clWindow);
}

// The list opening and closing is no focus change: the focus colour and the focus border stay
// while the list is open and after it closed, until the user goes to another control.
TEST_F(ComboTest, TheFocusColourStaysWhileTheListIsOpenAndAfter)
{
    // An active window is needed so that QTest clicks move real focus between the combo and the
    // other edit.
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    auto* other = new QLineEdit(&parent);
    other->setGeometry(200, 150, 80, 22);
    other->show();
    combo->AddItem("a");
    combo->AddItem("b");
    combo->SetFocusColor(platform::clYellow);
    combo->Init();
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(combo->hasFocus());
    EXPECT_EQ(combo->GetColor(), platform::clWindow);
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(combo->hasFocus());
    EXPECT_TRUE(combo->HasFocusState());
    EXPECT_EQ(combo->GetColor(), platform::clYellow);
    // F4 in the edit opens the list, and Escape sent to the list's view closes it.
    QTest::keyClick(combo->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->HasFocusState());
    EXPECT_EQ(combo->GetColor(), platform::clYellow);
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    ASSERT_FALSE(combo->DroppedDown());
    ASSERT_TRUE(combo->hasFocus());
    EXPECT_TRUE(combo->HasFocusState());
    EXPECT_EQ(combo->GetColor(), platform::clYellow);
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(combo->HasFocusState());
    EXPECT_EQ(combo->GetColor(), platform::clWindow);

    // A click on another control while the list is open closes it and goes there: the window
    // system hands the press to the list's window, which holds the mouse.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(combo->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(combo->DroppedDown());
    // The open list is the application's active popup; its window receives the press.
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr);
    const QPoint at = other->mapToGlobal(QPoint(5, 5));
    // The press goes to the popup's window at the global point of the other edit, mapped into that
    // window; the release goes to the parent's window.
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, list->windowHandle()->mapFromGlobal(at));
    QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, parent.mapFromGlobal(at));
    EXPECT_FALSE(combo->DroppedDown());
    // Whether the press goes on to the control is the window system's; the colour tells the truth.
    EXPECT_EQ(combo->HasFocusState(), combo->hasFocus());
    EXPECT_EQ(combo->GetColor(), combo->hasFocus() ? platform::clYellow : platform::clWindow);
}

// LabelPlace takes the position, the control's x, y, width and height, the label's width and
// height, and the margin. For example, left x is 100 - 40 - 4 = 56, centre y is 50 + (21 - 14) / 2
// = 53, top y is 50 - 14 - 4 = 32, bottom y is 50 + 21 + 4 = 75, centred x is 100 + (120 - 40) / 2
// = 140, and right x is 100 + 120 + 4 = 224.
TEST(LabelPlaceTest, PositionsAroundTheControl)
{
    // Control at (100, 50), 120 x 21; label 40 x 14; margin 4.
    const struct {
        TLabelPosition pos;
        QPoint expected;
    } cases[] = {
        {lpLeftTop, {56, 50}},       {lpLeftCenter, {56, 53}},      {lpLeftBottom, {56, 57}},
        {lpTopLeft, {100, 32}},      {lpBottomLeft, {100, 75}},     {lpLeftTopLeft, {96, 50}},
        {lpLeftCenterLeft, {96, 53}}, {lpLeftBottomLeft, {96, 57}}, {lpTopCenter, {140, 32}},
        {lpBottomCenter, {140, 75}}, {lpRightTop, {224, 50}},       {lpRightCenter, {224, 53}},
        {lpRighBottom, {224, 57}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelPlace(c.pos, 100, 50, 120, 21, 40, 14, 4), c.expected) << int(c.pos);
    // A label taller than the control: half of the negative difference truncates toward zero.
    EXPECT_EQ(LabelPlace(lpRightCenter, 100, 50, 120, 10, 40, 15, 4), QPoint(224, 48));
}

TEST_F(ComboTest, LabelFollowsTheControl)
{
    combo->SetLabelPosition(lpRightCenter);
    combo->SetLabelCaption("&Unit");
    ASSERT_NE(combo->ComboLabel(), nullptr);
    QLabel* label = combo->ComboLabel();
    EXPECT_EQ(label->parentWidget(), &parent);
    // The label is a sibling in the parent, at 40 + 120 + 4 = 164, and is centred vertically on
    // the combo's 22-pixel height.
    EXPECT_EQ(label->x(), 40 + 120 + 4);
    EXPECT_EQ(label->y(), 30 + (22 - label->height()) / 2);
    combo->move(10, 100);
    EXPECT_EQ(label->x(), 10 + 120 + 4);
    combo->SetVisible(false);
    EXPECT_FALSE(label->isVisibleTo(&parent));
    combo->SetVisible(true);
    combo->SetEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    combo->SetEnabled(true);
    EXPECT_TRUE(label->isEnabled());

    auto* other = new TXgrComboBox(&parent);
    // With LabelAlwaysEnabled, the label stays enabled while the control is disabled.
    other->SetLabelAlwaysEnabled(true);
    other->SetLabelCaption("Always");
    other->SetEnabled(false);
    EXPECT_TRUE(other->ComboLabel()->isEnabled());
}

// With FocusLabel the label is bold while the control has the focus, also after the control
// moved or resized meanwhile (as the grid does with its editor), in its own font or the control's.
TEST_F(ComboTest, FocusedLabelStaysBoldWhenTheControlMoves)
{
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    auto* other = new QLineEdit(&parent);
    other->setGeometry(200, 150, 80, 22);
    other->show();
    combo->SetStyle(csDropDown);
    combo->SetLabelPosition(lpRightCenter);
    combo->SetLabelCaption("Unit");
    combo->SetFocusLabel(true);
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    // Runs twice, with ParentFont on and then off, so bold is checked with the control's font and
    // with the label's own font.
    for (const bool parentFont : {true, false}) {
        SCOPED_TRACE(parentFont ? "the control's font" : "the label's font");
        combo->SetParentFont(parentFont);
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(combo->hasFocus());
        EXPECT_TRUE(combo->ComboLabel()->font().bold());
        // The geometry changes while the control is focused, and again below while unfocused; the
        // bold state must follow focus only.
        combo->setGeometry(40, 60, 140, 22);
        EXPECT_TRUE(combo->ComboLabel()->font().bold()) << "moved and resized";
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_FALSE(combo->hasFocus());
        EXPECT_FALSE(combo->ComboLabel()->font().bold());
        combo->setGeometry(40, 30, 120, 22);
        EXPECT_FALSE(combo->ComboLabel()->font().bold());
    }
}

TEST_F(ComboTest, ItemsKeepSelectionAndTypedText)
{
    // An empty TObject subclass serves as the object attached to an item.
    struct Tag : platform::TObject {};
    Tag tag;
    combo->SetStyle(csDropDown);
    combo->SetText("free text");
    combo->AddItem("Alpha");
    combo->AddItem("Beta", &tag);
    // Adding items leaves the typed text and the selection alone.
    EXPECT_EQ(combo->Text(), "free text");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->ItemObject(1), &tag);
    // An index with no item gives nullptr.
    EXPECT_EQ(combo->ItemObject(5), nullptr);
    EXPECT_EQ(combo->IndexOfItem("beta"), -1); // case matters
    combo->SelectItem("Gamma");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SelectItem("Beta");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Beta");

    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(0);
    // In drop-down-list style, SetText selects a matching item and otherwise leaves the selection
    // as it is.
    combo->SetText("Gamma"); // no such item: the selection stays
    EXPECT_EQ(combo->Text(), "Alpha");
    combo->SetText("Beta");
    EXPECT_EQ(combo->ItemIndex(), 1);
    platform::TStringList items;
    items.Add("x");
    items.Add("y");
    // SetItems replaces the whole list and clears the selection.
    combo->SetItems(items);
    EXPECT_EQ(combo->ItemCount(), 2);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Items().Strings(1), "y");
}

TEST_F(ComboTest, MaxLengthLimitsTheTypedText)
{
    combo->SetStyle(csDropDown);
    combo->SetMaxLength(3);
    combo->SetText("abcdef");
    EXPECT_EQ(combo->Text(), "abc");
    // A maximum length of 0 removes the limit.
    combo->SetMaxLength(0);
    combo->SetText("abcdef");
    EXPECT_EQ(combo->Text(), "abcdef");
}

// Right to left the list's button stands at the left and the text at the right edge: a control
// that paints its own button, border or flat look leaves the text whole there.
TEST_F(ComboTest, RightToLeftTheOwnPaintingLeavesTheTextAtTheRightEdge)
{
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    parent.setLayoutDirection(Qt::RightToLeft);
    combo->SetStyle(csDropDownList);
    combo->AddItem("WWWWWWWW");
    combo->SetItemIndex(0);
    // The columns that hold the text's dark strokes, between the list's button at the left and
    // the border (a flat look's background shades the glyphs' edges differently).
    const auto text = [this] {
        const QImage img = grab();
        QString dark;
        for (int x = combo->ButtonWidth() + 4; x < img.width() - 3; ++x) {
            bool stroke = false;
            for (int y = 4; y < img.height() - 4; ++y)
                stroke = stroke || qGray(img.pixel(x, y)) < 60;
            dark += stroke ? u'#' : u'.';
        }
        return dark;
    };
    const QString plain = text();
    // More than 20 dark columns shows that the text was actually drawn.
    ASSERT_GT(plain.count(u'#'), 20);
    // The last dark column, in combo coordinates, must lie past x 120 - 19 - 4 = 97, where a
    // left-to-right button would begin.
    ASSERT_GT(plain.lastIndexOf(u'#') + combo->ButtonWidth() + 4, combo->width() - combo->ButtonWidth() - 4)
        << "the text reaches where the button stands left to right";
    // The looks are applied one on top of another and never undone, so each check sees every
    // earlier look as well.
    const struct {
        const char* look;
        std::function<void()> set;
    } looks[] = {
        {"flat", [this] { combo->SetFlat(true); }},
        {"border colour", [this] { combo->SetBorderColor(platform::clNavy); }},
        {"own button colours", [this] { combo->ButtonColor = platform::clRed; }},
        {"focus border colour, focused", [this] {
             combo->SetFocusBorderColor(platform::clNavy);
             // A click in the middle opens the list and focuses the combo; Escape closes the list
             // and leaves the focus.
             QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(60, 11));
             QTest::keyClick(combo->view(), Qt::Key_Escape);
             EXPECT_TRUE(combo->hasFocus());
             EXPECT_FALSE(combo->DroppedDown());
         }},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.look);
        l.set();
        EXPECT_EQ(text(), plain);
    }
    // Restores the parent's direction.
    parent.setLayoutDirection(Qt::LeftToRight);
}

} // namespace
