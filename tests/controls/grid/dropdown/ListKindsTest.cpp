#include "DropDownFixture.h"
#include "controls/grid/dropdown/ColorPickerDropDown.h"
#include "controls/grid/dropdown/DetailDropDown.h"
#include "controls/grid/dropdown/ImagePickerDropDown.h"
#include "controls/grid/dropdown/MultiColumnDropDown.h"
#include "controls/grid/dropdown/TrackBarMemoDropDown.h"
#include "controls/grid/dropdown/grid/GridDropDown.h"
#include "platform/ui/Timer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <stdexcept>
#include <QStyleOptionSlider>
#include <QTextCursor>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

using namespace dropdown_test;
using namespace platform;

namespace {

TImageList FiveImages()
{
    TImageList list(16, 16);
    const Color colors[5] = {clRed, clGreen, clBlue, clYellow, clAqua};
    for (Color c : colors)
        list.Add(Bitmap(16, 16, c));
    return list;
}

// A point of a slider's groove at a fraction of its length, where a click pages towards it.
QPoint GroovePoint(const QSlider* s, double fraction)
{
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = opt.sliderValue = s->value();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    opt.pageStep = s->pageStep();
    opt.singleStep = s->singleStep();
    opt.subControls = QStyle::SC_All;
    const QRect groove = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, s);
    return QPoint(groove.left() + int(groove.width() * fraction), groove.center().y());
}

class KindsTest : public DropDownWindowTest {
protected:
    // Outlives the pickers' paint events at the end of a test.
    TImageList images = FiveImages();
};

TEST_F(KindsTest, TrackBarKeysDragAndTypedText)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetFrequency(3);
    t->SetPosition(9);
    EXPECT_EQ(t->GetText(), QStringLiteral("9"));
    UserKey(window, Qt::Key_Down); // 12 would pass Max 10
    EXPECT_EQ(t->Position(), 9);
    UserKey(window, Qt::Key_Up);
    EXPECT_EQ(t->Position(), 6);
    int changes = 0;
    t->OnTrackChange = [&](QObject*) { ++changes; };
    // The press opens the popup, which takes the mouse: the moves while the button is held drag.
    QWindow* win = window.windowHandle();
    const QPoint at = t->mapTo(&window, QPoint(10, 10));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(t->DroppedDown());
    QTest::mouseMove(win, at + QPoint(7, 0));
    EXPECT_EQ(t->Position(), 6 + 3); // 7 pixels of PageSize 2: three steps
    EXPECT_GT(changes, 0);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at + QPoint(7, 0));
    UserKey(window, Qt::Key_Return);
    ASSERT_FALSE(t->DroppedDown());
    t->SetEditText(QStringLiteral("x")); // no integer: the position stays
    EXPECT_EQ(t->Position(), 9);
    t->SetEditText(QStringLiteral("8"));
    EXPECT_EQ(t->Position(), 8);
    t->SetPageSize(0); // counts as one pixel a step
    clock.advance(300);
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(t->DroppedDown());
    QTest::mouseMove(win, at + QPoint(-2, 0));
    EXPECT_EQ(t->Position(), 6);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at + QPoint(-2, 0));
    UserKey(window, Qt::Key_Return);
}

// Up and Down at the ends of the int range: a step past it is no step, where it wrapped round
// to the other end, passed the limit test and sent the position to the far limit.
TEST_F(KindsTest, TrackBarKeysAtTheEndsOfTheIntRange)
{
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    const struct {
        int min, max, frequency, position;
        Qt::Key key;
        int expected;
    } cases[] = {
        {lo, 0, 1, lo, Qt::Key_Up, lo},
        {lo, 0, 1, lo + 1, Qt::Key_Up, lo},
        {0, hi, 1, hi, Qt::Key_Down, hi},
        {0, hi, 1, hi - 1, Qt::Key_Down, hi},
        {0, 10, hi, 5, Qt::Key_Down, 5},
        {-10, 10, hi, -5, Qt::Key_Up, -5},
    };
    for (const auto& c : cases) {
        auto* t = new TExtTrackBarDropDown(&window);
        t->SetMin(c.min);
        t->SetMax(c.max);
        t->SetFrequency(c.frequency);
        t->SetPosition(c.position);
        Put(t, 100, 100);
        ASSERT_EQ(t->Position(), c.position);
        UserKey(window, c.key);
        EXPECT_EQ(t->Position(), c.expected) << c.min << " " << c.max << " " << c.position;
        EXPECT_EQ(t->GetText(), QString::number(c.expected));
        delete t;
    }
}

// A press on the edit opens the popup, which takes the mouse: the release lands there, not on
// the edit. Once the popup has closed, the pointer moved over the edit with no button held
// changes nothing, and neither does a later move with the button held that no press on the edit
// began.
TEST_F(KindsTest, TrackBarDragEndsWhenThePressOpenedThePopup)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetPosition(5);
    QWindow* win = window.windowHandle();
    const QPoint at = t->mapTo(&window, QPoint(10, 10));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(t->DroppedDown()) << "the press opens the popup";
    UserKey(window, Qt::Key_Return); // closed from the popup while the button is held
    ASSERT_FALSE(t->DroppedDown());
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(win, at + QPoint(20, 0));
    EXPECT_EQ(t->Position(), 5);
    QMouseEvent held(QEvent::MouseMove, QPointF(60, 10), t->mapToGlobal(QPointF(60, 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(t, &held);
    EXPECT_EQ(t->Position(), 5);
    EXPECT_EQ(t->GetText(), QStringLiteral("5"));
}

// A read-only track bar does not open on a press, so the moves with the button held reach the
// edit itself: they drag nothing, and the position and its text stay.
TEST_F(KindsTest, ReadOnlyTrackBarKeepsItsPositionUnderADrag)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetPosition(5);
    t->SetReadOnly(true);
    QWindow* win = window.windowHandle();
    const QPoint at = t->mapTo(&window, QPoint(10, 10));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_FALSE(t->DroppedDown());
    QTest::mouseMove(win, at + QPoint(8, 0));
    QTest::mouseMove(win, at + QPoint(-6, 0));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at + QPoint(-6, 0));
    EXPECT_EQ(t->Position(), 5);
    EXPECT_EQ(t->GetText(), QStringLiteral("5"));
}

// As the window system delivers a person's drag: the press on the edit opens the popup, which
// takes the mouse, so the moves that follow while the button is held reach the popup, not the
// edit. They are the drag's all the same; the release ends it, and the popup stays open.
TEST_F(KindsTest, TrackBarDragGoesOnWhileThePopupHasTheMouse)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetMax(100);
    t->SetPosition(50);
    QWindow* win = window.windowHandle();
    const QPoint at = t->mapTo(&window, QPoint(10, 10));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(t->DroppedDown());
    ASSERT_EQ(QApplication::activePopupWidget(), t->DropDownForm()) << "the popup has the mouse";
    QTest::mouseMove(win, at + QPoint(7, 0));
    EXPECT_EQ(t->Position(), 53) << "7 pixels of PageSize 2: three steps";
    QTest::mouseMove(win, at + QPoint(6, 0));
    EXPECT_EQ(t->Position(), 53) << "a single pixel back makes no step";
    QTest::mouseMove(win, at + QPoint(2, 0));
    EXPECT_EQ(t->Position(), 51);
    EXPECT_EQ(t->GetText(), QStringLiteral("51"));
    EXPECT_EQ(t->TrackBar()->value(), 51) << "the popup's track bar follows";
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 0));
    EXPECT_TRUE(t->DroppedDown());
    QTest::mouseMove(win, at + QPoint(40, 0));
    EXPECT_EQ(t->Position(), 51) << "the release ended the drag";
    UserKey(window, Qt::Key_Return);
}

// Up and Down typed on the popup's track bar, once the user has clicked it, step the position
// by Frequency as in the edit (Up towards Min), however many Frequency is.
TEST_F(KindsTest, TrackBarKeysOnTheFocusedSliderStepAsInTheEdit)
{
    for (const int frequency : {1, 3}) {
        SCOPED_TRACE(frequency);
        auto* t = new TExtTrackBarDropDown(&window);
        Put(t, 100, 100);
        t->SetMax(20);
        t->SetFrequency(frequency);
        t->SetPosition(10);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(t->DroppedDown());
        QSlider* slider = t->TrackBar();
        const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
        const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(),
                                                      slider->width() - handle) + handle / 2;
        UserClick(slider, QPoint(x, slider->height() / 2));
        ASSERT_TRUE(slider->hasFocus());
        const int start = t->Position();
        UserKey(window, Qt::Key_Up);
        EXPECT_EQ(t->Position(), start - frequency);
        EXPECT_EQ(slider->value(), start - frequency);
        UserKey(window, Qt::Key_Down);
        UserKey(window, Qt::Key_Down);
        EXPECT_EQ(t->Position(), start + frequency);
        EXPECT_EQ(t->GetText(), QString::number(start + frequency));
        UserKey(window, Qt::Key_Return);
        EXPECT_FALSE(t->DroppedDown());
        delete t;
    }
}

// Made read-only while its popup shows, the track bar keeps its position under a click on the
// popup's slider, its keys and the wheel; made writable again, the slider moves it once more.
TEST_F(KindsTest, TrackBarMadeReadOnlyWhileOpenKeepsItsPosition)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetMax(100);
    t->SetPageSize(10);
    t->SetPosition(50);
    // The shadow's window, shown after the popup, would lie over it on this test's screen, which
    // cannot raise the popup: the clicks are for the slider.
    t->DropDownShadow = false;
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(t->DroppedDown());
    QSlider* slider = t->TrackBar();
    const QPoint nearEnd = GroovePoint(slider, 0.8);
    t->SetReadOnly(true);
    UserClick(slider, nearEnd);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        UserKey(window, key);
    UserWheel(slider->mapToGlobal(slider->rect().center()), true);
    UserWheel(slider->mapToGlobal(slider->rect().center()), false);
    EXPECT_EQ(t->Position(), 50);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(t->GetText(), QStringLiteral("50"));
    ASSERT_TRUE(t->DroppedDown());
    t->SetReadOnly(false);
    UserClick(slider, nearEnd);
    EXPECT_GT(t->Position(), 50) << "writable again, the slider moves the position";
    EXPECT_EQ(t->GetText(), QString::number(t->Position()));
    UserKey(window, Qt::Key_Escape);
    EXPECT_FALSE(t->DroppedDown());
}

TEST_F(KindsTest, TrackBarPopup)
{
    auto* t = new TExtTrackBarDropDown(&window);
    Put(t, 100, 100);
    t->SetPosition(2);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(t->DroppedDown());
    // Down in the open popup steps the position, and the track bar with it.
    UserKey(window, Qt::Key_Down);
    UserKey(window, Qt::Key_Down);
    EXPECT_EQ(t->Position(), 4);
    EXPECT_EQ(t->TrackBar()->value(), 4);
    EXPECT_EQ(t->GetText(), QStringLiteral("4"));
    UserKey(window, Qt::Key_Escape);
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(t->Position(), 2);
    EXPECT_EQ(t->GetText(), QStringLiteral("2"));
    UserKey(window, Qt::Key_F4);
    UserKey(window, Qt::Key_Down);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(t->DroppedDown());
    EXPECT_EQ(t->Position(), 3);
}

TEST_F(KindsTest, MemoShowsTheFirstLineAndTakesTheMemoOnClose)
{
    auto* m = new TExtMemoDropDown(&window);
    Put(m, 100, 100);
    m->SetEditorEnabled(false);
    m->SetMemoText(QStringList{"first", "second"});
    EXPECT_EQ(m->GetText(), QStringLiteral("first..."));
    m->SetMemoText(QStringList{"first"});
    EXPECT_EQ(m->GetText(), QStringLiteral("first"));
    m->SetMemoText(QStringList{QString(60, u'w')});
    EXPECT_TRUE(m->GetText().endsWith(QStringLiteral("...")));
    EXPECT_LT(m->GetText().length(), 60);
    m->SetMemoText(QStringList{"a", "b"});
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(m->DroppedDown());
    ASSERT_TRUE(m->Memo()->hasFocus());
    UserType(window, QStringLiteral("zz"));
    UserKey(window, Qt::Key_Escape); // cancelled: the memo text stays
    EXPECT_FALSE(m->DroppedDown());
    EXPECT_EQ(m->MemoText(), (QStringList{"a", "b"}));
    UserKey(window, Qt::Key_F4);
    UserKey(window, Qt::Key_Return); // Return stays in the memo
    EXPECT_TRUE(m->DroppedDown());
    EXPECT_EQ(m->Memo()->toPlainText(), QStringLiteral("\na\nb"));
    UserType(window, QStringLiteral("new")); // on the line Return began
    UserKey(window, Qt::Key_F4); // closes taking the memo's text
    EXPECT_FALSE(m->DroppedDown());
    EXPECT_EQ(m->MemoText(), (QStringList{"", "newa", "b"}));
    UserKey(window, Qt::Key_F4);
    m->Memo()->setPlainText(QStringLiteral("new\ntext"));
    UserKey(window, Qt::Key_F4);
    EXPECT_EQ(m->MemoText(), (QStringList{"new", "text"}));
    EXPECT_EQ(m->MemoTextWithBreaks(), QStringLiteral("new\r\ntext\r\n"));
    m->SetEditorEnabled(true);
    m->SetEditText(QString());
    Type(m, QStringLiteral("typed"));
    EXPECT_EQ(m->MemoText(), (QStringList{"typed"}));
    // A text written into the edit keeps its empty lines; a break at its end starts no line.
    m->SetEditText(QStringLiteral("one\r\n\r\nthree\r\n"));
    EXPECT_EQ(m->MemoText(), (QStringList{"one", "", "three"}));
    m->SetEditText(QStringLiteral("\r\n"));
    EXPECT_EQ(m->MemoText(), (QStringList{""}));
}

// Made read-only while its popup shows, the memo drop-down keeps its text: what was typed in the
// memo before is not taken when the popup closes, and nothing more can be typed in it.
TEST_F(KindsTest, MemoMadeReadOnlyWhileOpenKeepsItsText)
{
    for (const bool typedBefore : {true, false}) {
        SCOPED_TRACE(typedBefore ? "typed before" : "typed after");
        auto* m = new TExtMemoDropDown(&window);
        Put(m, 100, 100);
        m->SetMemoText(QStringList{"one", "two"});
        const QString shown = m->GetText();
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(m->DroppedDown());
        ASSERT_TRUE(m->Memo()->hasFocus());
        if (typedBefore)
            UserType(window, QStringLiteral("zz"));
        m->SetReadOnly(true);
        UserType(window, QStringLiteral("yy"));
        EXPECT_FALSE(m->Memo()->toPlainText().contains(QStringLiteral("yy")));
        // A click beside the popup closes it, taking the memo's text while the edit is writable.
        ScreenClick(m->mapToGlobal(QPoint(0, 0)) + QPoint(400, 300));
        ASSERT_FALSE(m->DroppedDown());
        EXPECT_EQ(m->MemoText(), (QStringList{"one", "two"}));
        EXPECT_EQ(m->GetText(), shown);
        delete m;
    }
}

// Escape in the memo after what the edit shows changed while the popup was open (the edit was
// made narrower, so its first line is shortened otherwise, or the program wrote new lines): the
// memo text stays whole, and the edit shows its first line.
TEST_F(KindsTest, MemoCancelledKeepsEveryLineWhateverTheEditShowedAtTheOpening)
{
    struct Case {
        const char* what;
        std::function<void(TExtMemoDropDown*)> meanwhile;
        QStringList kept;
    };
    const Case cases[] = {
        {"the edit made narrower", [](TExtMemoDropDown* m) { m->resize(60, m->height()); },
         QStringList{"first line", "second"}},
        {"the program writes new lines", [](TExtMemoDropDown* m) { m->SetMemoText(QStringList{"one", "two"}); },
         QStringList{"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = new TExtMemoDropDown(&window);
        Put(m, 100, 100, 200);
        m->SetEditorEnabled(false);
        m->SetMemoText(QStringList{"first line", "second"});
        ASSERT_EQ(m->GetText(), QStringLiteral("first line..."));
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(m->DroppedDown());
        ASSERT_TRUE(m->Memo()->hasFocus());
        c.meanwhile(m);
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(m->DroppedDown());
        EXPECT_EQ(m->MemoText(), c.kept);
        EXPECT_TRUE(m->GetText().startsWith(c.kept.front().left(2))) << m->GetText().toStdString();
        EXPECT_TRUE(m->GetText().endsWith(QStringLiteral("..."))) << m->GetText().toStdString();
        delete m;
    }
}

// A prefix and a suffix stand around the value the track bar and the memo show themselves, as
// around every value the control writes: the position read back from the text is the one shown
// (a suffix made 50 read as 5), and a cancelled popup keeps the position and every line.
TEST_F(KindsTest, PrefixAndSuffixStandAroundTheTrackBarsAndTheMemosValue)
{
    const struct {
        const char* prefix;
        const char* suffix;
    } cases[] = {{"", ""}, {"P:", ""}, {"", "%"}, {"P:", "%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("prefix \"") + c.prefix + "\", suffix \"" + c.suffix + "\"");
        const QString pre = QString::fromLatin1(c.prefix), suf = QString::fromLatin1(c.suffix);
        auto* t = new TExtTrackBarDropDown(&window);
        Put(t, 100, 100);
        t->SetMax(100);
        t->Prefix = pre;
        t->Suffix = suf;
        t->SetPosition(50);
        EXPECT_EQ(t->Position(), 50);
        EXPECT_EQ(t->text(), pre + QStringLiteral("50") + suf);
        EXPECT_EQ(t->GetText(), QStringLiteral("50"));
        UserKey(window, Qt::Key_Down);
        EXPECT_EQ(t->Position(), 51);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(t->DroppedDown());
        UserKey(window, Qt::Key_Down);
        EXPECT_EQ(t->Position(), 52);
        UserKey(window, Qt::Key_Escape);
        EXPECT_EQ(t->Position(), 51);
        EXPECT_EQ(t->text(), pre + QStringLiteral("51") + suf);
        delete t;

        auto* m = new TExtMemoDropDown(&window);
        Put(m, 100, 100, 200);
        m->SetEditorEnabled(false);
        m->Prefix = pre;
        m->Suffix = suf;
        const QStringList lines{"first line", "second"};
        m->SetMemoText(lines);
        EXPECT_EQ(m->GetText(), QStringLiteral("first line..."));
        const QString shown = m->text();
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(m->DroppedDown());
        UserKey(window, Qt::Key_Escape);
        EXPECT_EQ(m->MemoText(), lines);
        EXPECT_EQ(m->text(), shown);
        delete m;
    }
}

// The memo takes the control's MaxLength for what is typed in it, and its context menu.
TEST_F(KindsTest, MemoTakesMaxLengthAndPopupMenu)
{
    auto* m = new TExtMemoDropDown(&window);
    Put(m, 100, 100);
    m->SetMemoText(QStringList{"ab"});
    m->SetMaxLength(4);
    QMenu menu;
    m->MemoPopup = &menu;
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(m->DroppedDown());
    EXPECT_EQ(m->Memo()->contextMenuPolicy(), Qt::CustomContextMenu);
    UserKey(window, Qt::Key_End);
    UserType(window, QStringLiteral("cdef"));
    EXPECT_EQ(m->Memo()->toPlainText(), QStringLiteral("abcd"));
    UserKey(window, Qt::Key_F4);
    EXPECT_EQ(m->MemoText(), (QStringList{"abcd"}));
    m->MemoPopup = nullptr;
    UserKey(window, Qt::Key_F4);
    EXPECT_EQ(m->Memo()->contextMenuPolicy(), Qt::DefaultContextMenu);
    UserKey(window, Qt::Key_Escape);
}

TEST_F(KindsTest, ImagePickerFromListAndFolder)
{
    auto* p = new TExtImagePickerDropDown(&window);
    Put(p, 100, 100);
    p->SetImages(&images);
    p->AddImagesFromImageList();
    ASSERT_EQ(p->Items().Count(), 5);
    for (int i = 0; i < 5; ++i)
        p->Items()[i]->SetCaption(QStringList{"red", "green", "blue", "yellow", "aqua"}.at(i));
    // A typed caption is looked up in the list: nothing before a drop-down has filled it, then
    // the item is selected without opening the popup.
    ManualTimers manual;
    UserType(window, QStringLiteral("b"));
    EXPECT_EQ(p->ItemIndex(), -1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(p->DroppedDown());
    UserKey(window, Qt::Key_Escape);
    clock.advance(500);
    fireDueTimers(); // the search text is forgotten
    UserType(window, QStringLiteral("y"));
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ItemIndex(), 3);
    p->SetItemIndex(-1);
    int selects = 0, changes = 0;
    p->OnSelect = [&](QObject*) { ++selects; };
    p->OnChange = [&](QObject*) { ++changes; };
    p->SetImageIndex(3);
    EXPECT_EQ(p->ItemIndex(), 3);
    p->SetItemIndex(3);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, 1);
    p->SetImageIndex(7);
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_EQ(p->ImageIndex(), -1);
    // The edit shows the selected image centred.
    p->SetItemIndex(2);
    auto* elsewhere = new QLineEdit(&window); // the focus goes there: the value paints plainly
    elsewhere->setGeometry(600, 100, 80, 21);
    elsewhere->show();
    UserClick(elsewhere, QPoint(5, 5));
    ASSERT_FALSE(p->hasFocus());
    const QImage shot = p->grab().toImage();
    const Rect r = p->EditRect().offset(2, 2);
    EXPECT_EQ(fromQColor(shot.pixelColor(r.left + r.width() / 2, r.top + r.height() / 2)), clBlue);
    // Open, step with the keyboard, cancel: back to item 2; pick with the mouse.
    UserClick(p, QPoint(5, 5)); // the editor is off: the click opens the popup
    ASSERT_TRUE(p->DroppedDown());
    UserKey(window, Qt::Key_Escape);
    UserKey(window, Qt::Key_F4);
    UserKey(window, Qt::Key_Down);
    EXPECT_EQ(p->ItemIndex(), 3);
    UserKey(window, Qt::Key_Escape);
    EXPECT_EQ(p->ItemIndex(), 2);
    UserKey(window, Qt::Key_F4);
    const Rect item4 = p->ListSelector()->Items()[4]->ItemRect;
    UserClick(p->ListSelector()->Panel(), QPoint(item4.left + 3, item4.top + 3));
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ImageIndex(), 4);
    // The list shows item hints as the picker's ShowHint says.
    p->Items()[1]->Hint = QStringLiteral("green");
    p->ShowHint = false;
    UserKey(window, Qt::Key_F4);
    const Rect item1 = p->ListSelector()->Items()[1]->ItemRect;
    MoveMouse(p->ListSelector()->Panel(), QPoint(item1.left + 3, item1.top + 3));
    EXPECT_EQ(p->ListSelector()->Panel()->toolTip(), QString());
    UserKey(window, Qt::Key_Escape);
    p->ShowHint = true;
    UserKey(window, Qt::Key_F4);
    MoveMouse(p->ListSelector()->Panel(), QPoint(item1.left + 3, item1.top + 3));
    EXPECT_EQ(p->ListSelector()->Panel()->toolTip(), QStringLiteral("green"));
    UserKey(window, Qt::Key_Escape);

    testing_support::TempDir dir;
    QImage(8, 8, QImage::Format_RGB32).save(dir.path() + QStringLiteral("/a.png"));
    QImage(8, 8, QImage::Format_RGB32).save(dir.path() + QStringLiteral("/b.png"));
    QFile bad(dir.path() + QStringLiteral("/c.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QDir(dir.path()).mkdir(QStringLiteral("d.png"));
    auto* q = new TExtImagePickerDropDown(&window);
    q->AddImagesFromFolder(dir.path() + QStringLiteral("/*.png"), true);
    ASSERT_EQ(q->Items().Count(), 2); // the text file and the folder are skipped
    EXPECT_EQ(q->Items()[0]->Caption(), QStringLiteral("a.png"));
    EXPECT_EQ(q->Items()[1]->Image.width(), 8);
}

TEST_F(KindsTest, DetailCompletesTypedText)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    d->Items()[1]->Notes = QStringLiteral("<b>mountain</b>");
    d->SetEditText(QString());
    int changes = 0;
    d->OnChange = [&](QObject*) { ++changes; };
    Type(d, QStringLiteral("A"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpha"));
    EXPECT_EQ(d->InputSelStart(), 1);
    EXPECT_EQ(d->InputSelLength(), 4);
    EXPECT_EQ(changes, 2); // the keystroke and the completed text
    EXPECT_FALSE(d->GetIsModified());
    Type(d, QStringLiteral("lpi"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpine"));
    Type(d, QStringLiteral("x"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpix"));
    // Backspace does not complete.
    Key(d, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpi"));
    // Return on a whole caption selects it.
    int selects = 0;
    d->OnSelect = [&](QObject*) { ++selects; };
    d->SetEditText(QStringLiteral("Beta"));
    Key(d, Qt::Key_Return);
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(selects, 1);
    d->SetEditText(QStringLiteral("beta"));
    d->SetItemIndex(-1);
    d->SetEditText(QStringLiteral("beta"));
    Key(d, Qt::Key_Return); // case-sensitive: nothing
    EXPECT_EQ(d->ItemIndex(), -1);
}

// Once a drop-down has filled the popup's list, typing in the edit still completes from the
// captions (the list's typed look-up must not select an item under the typed characters); with
// the editor off, typing looks the caption up in the list.
TEST_F(KindsTest, DetailCompletesTypedTextAfterTheListWasFilled)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    UserKey(window, Qt::Key_Escape);
    ASSERT_TRUE(d->hasFocus());
    d->SetEditText(QString());
    UserType(window, QStringLiteral("A"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpha"));
    EXPECT_EQ(d->InputSelStart(), 1);
    UserType(window, QStringLiteral("lpi"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpine"));
    EXPECT_EQ(d->ItemIndex(), 1);
    UserType(window, QStringLiteral("x"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpix"));
    // Typed while the popup is open (its list has the focus): the same completion, once, and
    // the popup stays open.
    d->SetEditText(QString());
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->ListSelector()->hasFocus());
    UserType(window, QStringLiteral("B"));
    EXPECT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->GetText(), QStringLiteral("Beta"));
    UserKey(window, Qt::Key_F4);
    ASSERT_FALSE(d->DroppedDown());
    // Editor off: the typed key looks the caption up.
    d->SetEditorEnabled(false);
    UserType(window, QStringLiteral("B"));
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(d->GetText(), QStringLiteral("Beta"));
}

// Behind a prefix the completion counts the caret and the completed tail in the value: the
// prefix stays in front and what is typed goes on where the typing stands.
TEST_F(KindsTest, DetailCompletesBehindAPrefix)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    d->Prefix = QStringLiteral("No.");
    d->SetText(QString());
    d->end(false);
    UserType(window, QStringLiteral("A"));
    EXPECT_EQ(d->text(), QStringLiteral("No.Alpha"));
    EXPECT_EQ(d->selectedText(), QStringLiteral("lpha"));
    UserType(window, QStringLiteral("lpi"));
    EXPECT_EQ(d->text(), QStringLiteral("No.Alpine"));
    EXPECT_EQ(d->GetText(), QStringLiteral("Alpine"));
    EXPECT_EQ(d->selectedText(), QStringLiteral("ne"));
    EXPECT_EQ(d->ItemIndex(), 1);
    UserType(window, QStringLiteral("x"));
    EXPECT_EQ(d->text(), QStringLiteral("No.Alpix"));
    EXPECT_EQ(d->cursorPosition(), 8);
}

// Escape in the open list puts back what the edit held when the list opened, whatever the
// arrows stepped to: no item and the typed text, or the item chosen then.
TEST_F(KindsTest, DetailEscapeInTheListPutsBackTheItemAndTheTypedText)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    UserType(window, QStringLiteral("Zed"));
    ASSERT_EQ(d->GetText(), QStringLiteral("Zed"));
    ASSERT_EQ(d->ItemIndex(), -1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    UserKey(window, Qt::Key_Down);
    UserKey(window, Qt::Key_Down);
    ASSERT_EQ(d->ItemIndex(), 1);
    UserKey(window, Qt::Key_Escape);
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), -1);
    EXPECT_EQ(d->GetText(), QStringLiteral("Zed"));
    // With an item chosen when the list opened, that item and its text come back.
    d->SetItemIndex(2);
    UserKey(window, Qt::Key_F4);
    UserKey(window, Qt::Key_Up);
    ASSERT_EQ(d->ItemIndex(), 1);
    UserKey(window, Qt::Key_Escape);
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(d->GetText(), QStringLiteral("Beta"));
}

// The program puts items in, deletes them or clears them: the chosen item stays chosen where it
// moved, one that went leaves none chosen, and the edit keeps its text; Escape in the list opened
// before gives back the item of the opening, where it moved.
TEST_F(KindsTest, DetailChosenItemFollowsItemsPutInDeletedOrCleared)
{
    struct Case {
        const char* name;
        std::function<void(TDetailItems&)> change;
        int index; // Beta's index afterwards, -1 when it went
    };
    const std::vector<Case> cases = {
        {"an item put in before it", [](TDetailItems& i) { i.Insert(0)->SetCaption(QStringLiteral("Aleph")); }, 3},
        {"an item added", [](TDetailItems& i) { i.Add()->SetCaption(QStringLiteral("Gamma")); }, 2},
        {"an item before it deleted", [](TDetailItems& i) { i.Delete(0); }, 1},
        {"the chosen item deleted", [](TDetailItems& i) { i.Delete(2); }, -1},
        {"the items cleared", [](TDetailItems& i) { i.Clear(); }, -1},
        // A list copied over the items leaves none chosen, as a clear does, wherever Beta is in
        // it: the index named an item of the list that went.
        {"the items replaced by a list with it moved",
         [](TDetailItems& i) {
             TDetailItems other;
             for (const char* caption : {"Beta", "Gamma", "Delta"})
                 other.Add()->SetCaption(QString::fromLatin1(caption));
             i.Assign(&other);
         },
         -1},
    };
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const Case& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (open ? ", list open" : ", list closed"));
            d->SetItemIndex(-1);
            d->Items().Clear();
            for (const char* caption : {"Alpha", "Alpine", "Beta"})
                d->Items().Add()->SetCaption(QString::fromLatin1(caption));
            d->SetItemIndex(2); // Beta
            if (open) {
                UserKey(window, Qt::Key_F4);
                ASSERT_TRUE(d->DroppedDown());
            }
            c.change(d->Items());
            EXPECT_EQ(d->ItemIndex(), c.index);
            EXPECT_EQ(d->GetText(), QStringLiteral("Beta"));
            if (!open)
                continue;
            UserKey(window, Qt::Key_Escape);
            EXPECT_FALSE(d->DroppedDown());
            EXPECT_EQ(d->ItemIndex(), c.index);
            EXPECT_EQ(d->GetText(), QStringLiteral("Beta"));
        }
    }
}

// The keys that step the open list keep the chosen row in view: the list does not scroll once
// more by itself after the drop-down scrolled it; and the list opens again with the chosen row
// in view, wherever it was scrolled when it closed.
TEST_F(KindsTest, DetailListKeepsTheChosenRowInView)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (int i = 0; i < 40; ++i)
        d->Items().Add()->SetCaption(QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')));
    TExtCustomItemSelector* list = d->ListSelector();
    const auto inView = [list](int i) {
        const Rect r = list->Items()[i]->ItemRect;
        const int top = list->Panel()->mapTo(list->viewport(), QPoint(0, r.top)).y();
        return top >= 0 && top + r.height() <= list->viewport()->height();
    };
    d->SetItemIndex(30);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_TRUE(inView(30)) << "opened with the chosen row in view";
    const int page = list->GetVisibleItemCount();
    ASSERT_GT(page, 1);
    const struct {
        Qt::Key key;
        int by;
    } keys[] = {{Qt::Key_PageUp, -page}, {Qt::Key_Up, -1},    {Qt::Key_Up, -1},
                {Qt::Key_PageDown, page}, {Qt::Key_Down, 1}, {Qt::Key_PageUp, -page}};
    for (const auto& k : keys) {
        const int from = d->ItemIndex();
        UserKey(window, k.key);
        EXPECT_EQ(d->ItemIndex(), from + k.by) << QKeySequence(k.key).toString().toStdString();
        EXPECT_TRUE(inView(d->ItemIndex())) << QKeySequence(k.key).toString().toStdString() << " to "
                                             << d->ItemIndex();
    }
    UserKey(window, Qt::Key_Return);
    ASSERT_FALSE(d->DroppedDown());
    d->SetItemIndex(2);
    UserKey(window, Qt::Key_F4);
    EXPECT_TRUE(inView(2)) << "opened again on another row";
    UserKey(window, Qt::Key_Escape);
}

// The wheel turned over the open list (which covers the popup) is the popup's wheel, not a scroll
// of the list: the detail drop-down steps its chosen item, kept in view, and the image picker its
// hot item; the popup stays open and Escape puts back the item it opened with.
TEST_F(KindsTest, WheelOverTheOpenListStepsThePicker)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (int i = 0; i < 40; ++i)
        d->Items().Add()->SetCaption(QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0')));
    d->SetItemIndex(30);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    TExtCustomItemSelector* list = d->ListSelector();
    const auto rowCentre = [list](int i) {
        const Rect r = list->Items()[i]->ItemRect;
        return list->Panel()->mapToGlobal(QPoint(r.left + r.width() / 2, r.top + r.height() / 2));
    };
    const auto inView = [list](int i) {
        const Rect r = list->Items()[i]->ItemRect;
        const int top = list->Panel()->mapTo(list->viewport(), QPoint(0, r.top)).y();
        return top >= 0 && top + r.height() <= list->viewport()->height();
    };
    const int scrolled = list->verticalScrollBar()->value();
    UserWheel(rowCentre(30), true);
    EXPECT_EQ(d->ItemIndex(), 31);
    EXPECT_EQ(d->GetText(), QStringLiteral("Item 31"));
    EXPECT_TRUE(inView(31));
    EXPECT_TRUE(d->DroppedDown());
    UserWheel(rowCentre(31), false);
    UserWheel(rowCentre(30), false);
    EXPECT_EQ(d->ItemIndex(), 29);
    EXPECT_TRUE(inView(29));
    EXPECT_LE(std::abs(list->verticalScrollBar()->value() - scrolled), 22) << "the wheel does not scroll the list by pages";
    UserKey(window, Qt::Key_Escape);
    EXPECT_EQ(d->ItemIndex(), 30);

    auto* p = new TExtImagePickerDropDown(&window);
    Put(p, 400, 100);
    p->SetImages(&images);
    p->AddImagesFromImageList();
    p->SetItemIndex(1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(p->DroppedDown());
    TExtCustomItemSelector* pics = p->ListSelector();
    const Rect r = pics->Items()[1]->ItemRect;
    const QPoint over = pics->Panel()->mapToGlobal(QPoint(r.left + 2, r.top + 2));
    const int hot = pics->ItemHot();
    UserWheel(over, true);
    EXPECT_EQ(pics->ItemHot(), hot + 1);
    EXPECT_EQ(p->ItemIndex(), 1) << "the wheel moves the hot item, not the choice";
    EXPECT_TRUE(p->DroppedDown());
    UserKey(window, Qt::Key_Escape);
}

TEST_F(KindsTest, DetailPopupRows)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"One", "Two", "Three"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    d->SetItemIndex(0);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    TExtCustomItemSelector* list = d->ListSelector();
    EXPECT_EQ(list->Items()[1]->ItemRect.height(), 22);
    UserKey(window, Qt::Key_Down);
    EXPECT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), 1);
    UserKey(window, Qt::Key_Escape);
    EXPECT_EQ(d->ItemIndex(), 0);
    EXPECT_EQ(d->GetText(), QStringLiteral("One"));
    UserKey(window, Qt::Key_F4);
    const Rect r = list->Items()[2]->ItemRect;
    UserClick(list->Panel(), QPoint(r.left + 5, r.top + 5));
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->GetText(), QStringLiteral("Three"));
    // A text edited after the choice: choosing the same item again brings its caption back.
    d->SetEditText(QStringLiteral("Zed"));
    ASSERT_EQ(d->GetText(), QStringLiteral("Zed"));
    EXPECT_EQ(d->ItemIndex(), 2);
    UserKey(window, Qt::Key_F4);
    UserClick(list->Panel(), QPoint(r.left + 5, r.top + 5));
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->GetText(), QStringLiteral("Three"));
    EXPECT_EQ(d->InputSelLength(), 5);
}

} // namespace

namespace {

// The item selector on its own: the panel laid out in columns, the hot item under the mouse (none
// over a disabled item, whose hint still shows), a click selecting an enabled item, the look-up.
TEST_F(KindsTest, ItemSelectorMouseHotHintAndClick)
{
    auto* sel = new TExtCustomItemSelector(&window);
    sel->setGeometry(10, 10, 400, 300);
    sel->SetSelectorType(stColor);
    sel->SetColumns(3);
    sel->SetColumns(0); // keeps 3
    EXPECT_EQ(sel->Columns(), 3);
    const char* names[] = {"Apple", "Abacus", "Berry", "Cherry", "Date", "Elder", "Fig"};
    for (const char* n : names) {
        TSelectorItem* item = sel->Items().Add();
        item->SetCaption(QString::fromLatin1(n));
        item->SetColor(clRed);
        item->Hint = QStringLiteral("hint ") + QString::fromLatin1(n);
    }
    sel->Items()[2]->Enabled = false;
    sel->UpdateSelectorPanel();
    sel->show();
    int selects = 0;
    sel->OnItemSelect = [&](QObject*) { ++selects; };
    TCustomItemSelector* panel = sel->Panel();
    // Items run in rows of three.
    EXPECT_EQ(panel->GetItemRect(1).top, panel->GetItemRect(0).top);
    EXPECT_GT(panel->GetItemRect(1).left, panel->GetItemRect(0).left);
    EXPECT_EQ(panel->GetItemRect(3).left, panel->GetItemRect(0).left);
    EXPECT_GT(panel->GetItemRect(3).top, panel->GetItemRect(0).top);
    auto centre = [&](int i) {
        const Rect r = panel->GetItemRect(i);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    MoveMouse(panel, centre(1));
    EXPECT_EQ(sel->ItemHot(), 1);
    EXPECT_EQ(panel->toolTip(), QStringLiteral("hint Abacus"));
    // With BorderColorHot set the hot item has a plain frame in it, also under the preset.
    sel->ItemAppearance().BorderColorHot = 0x00FF00;
    const Rect hotRect = panel->GetItemRect(1);
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(fromQColor(shot.pixelColor(hotRect.left, (hotRect.top + hotRect.bottom) / 2)), Color(0x00FF00));
    EXPECT_EQ(fromQColor(shot.pixelColor((hotRect.left + hotRect.right) / 2, hotRect.top)), Color(0x00FF00));
    MoveMouse(panel, centre(2));
    EXPECT_EQ(sel->ItemHot(), -1) << "a disabled item is never hot";
    EXPECT_EQ(panel->toolTip(), QStringLiteral("hint Berry")) << "but shows its hint";
    Click(panel, centre(2));
    EXPECT_EQ(sel->ItemIndex(), -1);
    EXPECT_EQ(selects, 0);
    Click(panel, centre(4));
    EXPECT_EQ(sel->ItemIndex(), 4);
    EXPECT_EQ(selects, 1);
    Click(panel, centre(4)); // the same item again raises the event again
    EXPECT_EQ(selects, 2);
    EXPECT_TRUE(sel->LookupItem(QStringLiteral("AB")));
    EXPECT_EQ(sel->ItemIndex(), 1);
    EXPECT_FALSE(sel->LookupItem(QStringLiteral("ab")));
    delete sel;
    try {
        TCustomItemSelector orphan(nullptr);
        ADD_FAILURE() << "a panel without its container";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid parent"));
    }
}

// The list's selected item is an item, not a place: an item put in or taken out before it moves
// it, the item itself taken out or a list copied over the items leaves none selected, so that the
// next step goes on from the item the user saw selected.
TEST_F(KindsTest, TheItemSelectorsSelectionFollowsItsItems)
{
    const auto names = [](TSelectorItems& items, std::initializer_list<const char*> list) {
        for (const char* n : list)
            items.Add()->SetCaption(QString::fromLatin1(n));
    };
    const struct {
        const char* name;
        std::function<void(TExtCustomItemSelector*)> change;
        int index;
    } cases[] = {
        {"put in before", [](TExtCustomItemSelector* s) { s->Items().Insert(0); }, 3},
        {"put in after", [](TExtCustomItemSelector* s) { s->Items().Insert(3); }, 2},
        {"taken out before", [](TExtCustomItemSelector* s) { s->Items().Delete(1); }, 1},
        {"taken out itself", [](TExtCustomItemSelector* s) { s->Items().Delete(2); }, -1},
        {"cleared", [](TExtCustomItemSelector* s) { s->Items().Clear(); }, -1},
        {"another list set",
         [&](TExtCustomItemSelector* s) {
             TSelectorItems other;
             names(other, {"Apple", "Berry", "Cherry", "Date", "Elder"});
             s->SetItems(other);
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtCustomItemSelector sel(&window);
        sel.setGeometry(10, 10, 300, 300);
        names(sel.Items(), {"Apple", "Berry", "Cherry", "Date"});
        sel.UpdateSelectorPanel();
        sel.show();
        sel.SetItemIndex(2);
        int selects = 0;
        sel.OnItemSelect = [&](QObject*) { ++selects; };
        c.change(&sel);
        EXPECT_EQ(sel.ItemIndex(), c.index);
        EXPECT_EQ(selects, 0) << "the item moved or went; nothing was selected";
        // The next step goes on from the item selected (from none: the first).
        sel.SelectNext();
        EXPECT_EQ(sel.ItemIndex(), c.index < 0 ? 0 : c.index + 1);
        sel.hide();
    }
}

// The item the user went to with the mouse stays hot while the items change: laid out again
// (a caption changed, other columns) it stays, an item put in or taken out before it moves it,
// and only the item itself taken out or the items cleared leave none hot.
TEST_F(KindsTest, TheItemSelectorsHotItemFollowsItsItems)
{
    const struct {
        const char* name;
        std::function<void(TExtCustomItemSelector*)> change;
        QString hot; // the caption of the hot item after the change; empty: none hot
    } cases[] = {
        {"a caption changed", [](TExtCustomItemSelector* s) { s->Items()[3]->SetCaption(QStringLiteral("Dates")); },
         QStringLiteral("Cherry")},
        {"other columns", [](TExtCustomItemSelector* s) { s->SetColumns(2); }, QStringLiteral("Cherry")},
        {"put in before", [](TExtCustomItemSelector* s) { s->Items().Insert(0)->SetCaption(QStringLiteral("Acorn")); },
         QStringLiteral("Cherry")},
        {"put in after", [](TExtCustomItemSelector* s) { s->Items().Add()->SetCaption(QStringLiteral("Elder")); },
         QStringLiteral("Cherry")},
        {"taken out before", [](TExtCustomItemSelector* s) { s->Items().Delete(0); }, QStringLiteral("Cherry")},
        {"taken out itself", [](TExtCustomItemSelector* s) { s->Items().Delete(2); }, QString()},
        {"cleared", [](TExtCustomItemSelector* s) { s->Items().Clear(); }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtCustomItemSelector sel(&window);
        sel.setGeometry(10, 10, 300, 300);
        for (const char* n : {"Apple", "Berry", "Cherry", "Date"})
            sel.Items().Add()->SetCaption(QString::fromLatin1(n));
        sel.UpdateSelectorPanel();
        sel.show();
        TCustomItemSelector* panel = sel.Panel();
        const Rect r = panel->GetItemRect(2);
        MoveMouse(panel, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_EQ(sel.ItemHot(), 2);
        c.change(&sel);
        if (c.hot.isEmpty()) {
            EXPECT_EQ(sel.ItemHot(), -1);
        } else {
            ASSERT_GE(sel.ItemHot(), 0);
            ASSERT_LT(sel.ItemHot(), sel.Items().Count());
            EXPECT_EQ(sel.Items()[sel.ItemHot()]->Caption(), c.hot);
        }
        EXPECT_EQ(sel.ItemIndex(), -1) << "nothing was chosen by the change";
    }
}

} // namespace

namespace {

// The program sets another item, or puts an item in at the top, while the list of an image
// picker or a detail drop-down shows: the list shows the picker's item and items, so that Down
// goes on from the item the program set and a click picks the item it lands on.
TEST_F(KindsTest, TheOpenListOfImagesAndDetailsFollowsWhatTheProgramSets)
{
    struct Picker {
        const char* name;
        std::function<TListPickerDropDown*(QWidget*)> make;
        std::function<void(TListPickerDropDown*, const QString&, int at)> insert;
        std::function<void(TListPickerDropDown*, int)> setIndex;
        std::function<int(TListPickerDropDown*)> index;
    };
    const Picker pickers[] = {
        {"image picker", [](QWidget* w) { return new TExtImagePickerDropDown(w); },
         [](TListPickerDropDown* p, const QString& caption, int at) {
             static_cast<TExtImagePickerDropDown*>(p)->Items().Insert(at)->SetCaption(caption);
         },
         [](TListPickerDropDown* p, int i) { static_cast<TExtImagePickerDropDown*>(p)->SetItemIndex(i); },
         [](TListPickerDropDown* p) { return static_cast<TExtImagePickerDropDown*>(p)->ItemIndex(); }},
        {"detail drop-down", [](QWidget* w) { return new TExtDetailDropDown(w); },
         [](TListPickerDropDown* p, const QString& caption, int at) {
             static_cast<TExtDetailDropDown*>(p)->Items().Insert(at)->SetCaption(caption);
         },
         [](TListPickerDropDown* p, int i) { static_cast<TExtDetailDropDown*>(p)->SetItemIndex(i); },
         [](TListPickerDropDown* p) { return static_cast<TExtDetailDropDown*>(p)->ItemIndex(); }},
    };
    for (const Picker& kind : pickers) {
        SCOPED_TRACE(kind.name);
        TListPickerDropDown* p = kind.make(&window);
        Put(p, 100, 100);
        const QStringList captions{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
        for (int i = 0; i < captions.size(); ++i)
            kind.insert(p, captions[i], i);
        kind.setIndex(p, 1);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(p->DroppedDown());
        TExtCustomItemSelector* list = p->ListSelector();
        kind.setIndex(p, 3);
        EXPECT_EQ(list->ItemIndex(), 3);
        UserKey(window, Qt::Key_Up);
        EXPECT_TRUE(p->DroppedDown());
        EXPECT_EQ(kind.index(p), 2);
        kind.insert(p, QStringLiteral("Omega"), 0);
        ASSERT_EQ(list->Items().Count(), 6);
        EXPECT_EQ(list->Items()[4]->Caption(), QStringLiteral("Delta"));
        const Rect r = list->Items()[4]->ItemRect;
        UserClick(list->Panel(), QPoint(r.left + 3, r.top + 3));
        EXPECT_FALSE(p->DroppedDown());
        EXPECT_EQ(kind.index(p), 4) << "Delta, where the click landed";
        delete p;
    }
}

// Items put in or taken out before the chosen one move its index with it: the picker keeps the
// image it holds, also the one Escape in the open list gives back; the chosen one taken out, or
// all of them, leave none chosen.
TEST_F(KindsTest, TheImagePickersItemFollowsInsertsAndDeletes)
{
    auto* p = new TExtImagePickerDropDown(&window);
    Put(p, 100, 100);
    p->SetImages(&images);
    p->AddImagesFromImageList();
    p->SetImageIndex(2);
    ASSERT_EQ(p->ItemIndex(), 2);
    p->Items().Delete(0);
    EXPECT_EQ(p->ItemIndex(), 1);
    EXPECT_EQ(p->ImageIndex(), 2);
    p->Items().Insert(0)->SetImageIndex(4);
    EXPECT_EQ(p->ItemIndex(), 2);
    EXPECT_EQ(p->ImageIndex(), 2);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(p->DroppedDown());
    UserKey(window, Qt::Key_Down);
    ASSERT_EQ(p->ImageIndex(), 3);
    p->Items().Delete(0);
    UserKey(window, Qt::Key_Escape);
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->ImageIndex(), 2) << "Escape gives back the image the list opened with";
    p->Items().Delete(p->ItemIndex());
    EXPECT_EQ(p->ItemIndex(), -1);
    EXPECT_EQ(p->ImageIndex(), -1);
    p->SetImageIndex(3);
    ASSERT_GE(p->ItemIndex(), 0);
    p->Items().Clear();
    EXPECT_EQ(p->ItemIndex(), -1);
    delete p;
}

// Made read-only while its list shows, a picker keeps its item: a click on another item of the
// list, or Return over a hot one, chooses nothing, and the list stands on the picker's item.
TEST_F(KindsTest, APickerMadeReadOnlyWhileItsListShowsKeepsItsItem)
{
    const struct {
        const char* name;
        std::function<TListPickerDropDown*(QWidget*)> make;
        std::function<int(TListPickerDropDown*)> index;
    } pickers[] = {
        {"image picker",
         [](QWidget* w) {
             auto* p = new TExtImagePickerDropDown(w);
             for (const char* c : {"Alpha", "Beta", "Gamma", "Delta"})
                 p->Items().Add()->SetCaption(QString::fromLatin1(c));
             p->SetItemIndex(1);
             return p;
         },
         [](TListPickerDropDown* p) { return static_cast<TExtImagePickerDropDown*>(p)->ItemIndex(); }},
        {"detail drop-down",
         [](QWidget* w) {
             auto* p = new TExtDetailDropDown(w);
             for (const char* c : {"Alpha", "Beta", "Gamma", "Delta"})
                 p->Items().Add()->SetCaption(QString::fromLatin1(c));
             p->SetItemIndex(1);
             return p;
         },
         [](TListPickerDropDown* p) { return static_cast<TExtDetailDropDown*>(p)->ItemIndex(); }},
    };
    for (const auto& kind : pickers) {
        for (const bool byClick : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (byClick ? " click" : " Return"));
            TListPickerDropDown* p = kind.make(&window);
            Put(p, 100, 100);
            const QString text = p->GetText();
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(p->DroppedDown());
            TExtCustomItemSelector* list = p->ListSelector();
            p->SetReadOnly(true);
            const Rect r = list->Items()[3]->ItemRect;
            const QPoint at(r.left + 3, r.top + 3);
            if (byClick) {
                UserClick(list->Panel(), at);
            } else {
                MoveMouse(list->Panel(), at);
                ASSERT_EQ(list->ItemHot(), 3);
                UserKey(window, Qt::Key_Return);
            }
            EXPECT_EQ(kind.index(p), 1);
            EXPECT_EQ(p->GetText(), text);
            EXPECT_EQ(list->ItemIndex(), 1);
            if (p->DroppedDown())
                UserKey(window, Qt::Key_Escape);
            EXPECT_FALSE(p->DroppedDown());
            EXPECT_EQ(kind.index(p), 1);
            delete p;
        }
    }
}

// Text typed while the detail list shows completes to an item: the list stands on that item, and
// the arrow keys go on from it.
TEST_F(KindsTest, TheOpenDetailListFollowsTheTypedCompletion)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta", "Gamma"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    d->SetItemIndex(0);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    UserType(window, QStringLiteral("be")); // the first key replaces the selected caption
    ASSERT_EQ(d->GetText(), QStringLiteral("beta")); // the typed part as typed
    ASSERT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(d->ListSelector()->ItemIndex(), 2);
    UserKey(window, Qt::Key_Down);
    EXPECT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), 3);
    EXPECT_EQ(d->GetText(), QStringLiteral("Gamma"));
}

} // namespace

namespace {

// The list a picker keeps between its openings serves the wheel and the typed look-up over the
// closed picker: it follows the item and the items the program sets meanwhile, so that the wheel
// steps on from the picker's item and a typed name chooses the item of that name.
TEST_F(KindsTest, TheClosedListOfAPickerFollowsWhatTheProgramSets)
{
    const struct {
        const char* name;
        std::function<TListPickerDropDown*(QWidget*)> make;
        std::function<void(TListPickerDropDown*, const QString&, int at)> insert;
        std::function<void(TListPickerDropDown*, int)> setIndex;
        std::function<QString(TListPickerDropDown*)> chosen;
    } pickers[] = {
        {"image picker", [](QWidget* w) -> TListPickerDropDown* { return new TExtImagePickerDropDown(w); },
         [](TListPickerDropDown* p, const QString& c, int at) {
             static_cast<TExtImagePickerDropDown*>(p)->Items().Insert(at)->SetCaption(c);
         },
         [](TListPickerDropDown* p, int i) { static_cast<TExtImagePickerDropDown*>(p)->SetItemIndex(i); },
         [](TListPickerDropDown* p) {
             auto* i = static_cast<TExtImagePickerDropDown*>(p);
             return i->ItemIndex() < 0 ? QString() : i->Items()[i->ItemIndex()]->Caption();
         }},
        {"colour list", [](QWidget* w) -> TListPickerDropDown* { return new TExtColorPickerDropDown(w); },
         [](TListPickerDropDown* p, const QString& c, int at) {
             TColorItem* item = static_cast<TExtColorPickerDropDown*>(p)->Colors().Insert(at);
             item->SetColor(clRed);
             item->SetCaption(c);
         },
         [](TListPickerDropDown* p, int i) { static_cast<TExtColorPickerDropDown*>(p)->SetItemIndex(i); },
         [](TListPickerDropDown* p) {
             auto* c = static_cast<TExtColorPickerDropDown*>(p);
             return c->ItemIndex() < 0 ? QString() : c->Colors()[c->ItemIndex()]->Caption();
         }},
    };
    for (const auto& kind : pickers) {
        SCOPED_TRACE(kind.name);
        TListPickerDropDown* p = kind.make(&window);
        int at = 0;
        for (const char* c : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
            kind.insert(p, QString::fromLatin1(c), at++);
        kind.setIndex(p, 1);
        Put(p, 100, 100);
        UserKey(window, Qt::Key_F4); // the opening fills the list
        UserKey(window, Qt::Key_Escape);
        ASSERT_FALSE(p->DroppedDown());
        kind.setIndex(p, 3);
        UserWheel(p->mapToGlobal(QPoint(20, 10)), true);
        EXPECT_EQ(kind.chosen(p), QStringLiteral("Epsilon")) << "one step down from Delta";
        kind.insert(p, QStringLiteral("Zeta"), 0);
        EXPECT_EQ(kind.chosen(p), QStringLiteral("Epsilon"));
        UserType(window, QStringLiteral("g"));
        EXPECT_EQ(kind.chosen(p), QStringLiteral("Gamma"));
        EXPECT_FALSE(p->DroppedDown());
        delete p;
    }
}

} // namespace

namespace {

// Whether the screen shows a widget as it paints itself now: nothing left over from a value it
// no longer has.
bool ScreenShowsItAsItIs(QWidget* w)
{
    QApplication::processEvents();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    const QImage shown = w->screen()
                             ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage now = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == now;
}

// The program changes the picker's items while the picker shows: the edit shows the item it holds
// now (its picture or caption), or none when the chosen item went, where it went on showing the
// picture or caption of before until something else repainted it.
TEST_F(KindsTest, APickerShowsItsItemAnewWhenTheProgramChangesItsItems)
{
    TImageList five = FiveImages();
    const struct {
        const char* name;
        std::function<TExtCustomDropDown*(QWidget*)> make; // a picker on its second item
        std::function<void(TExtCustomDropDown*)> change;
    } cases[] = {
        {"image picker, the chosen item's image changed", [&](QWidget* w) -> TExtCustomDropDown* {
             auto* p = new TExtImagePickerDropDown(w);
             p->SetImages(&five);
             p->AddImagesFromImageList();
             p->SetItemIndex(1);
             return p;
         },
         [](TExtCustomDropDown* d) { static_cast<TExtImagePickerDropDown*>(d)->Items()[1]->SetImageIndex(0); }},
        {"image picker, the chosen item taken out", [&](QWidget* w) -> TExtCustomDropDown* {
             auto* p = new TExtImagePickerDropDown(w);
             p->SetImages(&five);
             p->AddImagesFromImageList();
             p->SetItemIndex(1);
             return p;
         },
         [](TExtCustomDropDown* d) { static_cast<TExtImagePickerDropDown*>(d)->Items().Delete(1); }},
        {"image picker, the items cleared", [&](QWidget* w) -> TExtCustomDropDown* {
             auto* p = new TExtImagePickerDropDown(w);
             p->SetImages(&five);
             p->AddImagesFromImageList();
             p->SetItemIndex(1);
             return p;
         },
         [](TExtCustomDropDown* d) { static_cast<TExtImagePickerDropDown*>(d)->Items().Clear(); }},
        {"colour list, the chosen item's caption changed", [](QWidget* w) -> TExtCustomDropDown* {
             auto* c = new TExtColorPickerDropDown(w);
             c->AddDefaultColors();
             c->SetShowText(true);
             c->SetItemIndex(1);
             return c;
         },
         [](TExtCustomDropDown* d) {
             static_cast<TExtColorPickerDropDown*>(d)->Colors()[1]->SetCaption(QStringLiteral("Something else"));
         }},
        {"colour list, the chosen item taken out", [](QWidget* w) -> TExtCustomDropDown* {
             auto* c = new TExtColorPickerDropDown(w);
             c->AddDefaultColors();
             c->SetShowText(true);
             c->SetItemIndex(1);
             return c;
         },
         [](TExtCustomDropDown* d) { static_cast<TExtColorPickerDropDown*>(d)->Colors().Delete(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtCustomDropDown* d = c.make(&window);
        Put(d, 100, 100, 150, 30);
        ASSERT_TRUE(ScreenShowsItAsItIs(d));
        c.change(d);
        EXPECT_TRUE(ScreenShowsItAsItIs(d));
        delete d;
    }
}

} // namespace

namespace {

// The wheel highlights an item of the open list of a picker; the program then changes the
// picker's own items. Return takes the item highlighted, wherever the change moved it; only the
// highlighted item itself taken out leaves nothing to take.
TEST_F(KindsTest, TheOpenPickersHighlightFollowsItsItemWhenTheProgramChangesTheItems)
{
    struct Picker {
        TListPickerDropDown* drop;
        std::function<QString(int)> caption; // of the picker's item
        std::function<int()> count;
        std::function<int()> chosen;
        std::function<void(int)> captionAt; // gives the item at the index a new caption
        std::function<void(int)> insertAt;
        std::function<void(int)> deleteAt;
    };
    const std::function<Picker(QWidget*)> makers[] = {
        [this](QWidget* w) {
            auto* p = new TExtImagePickerDropDown(w);
            p->SetImages(&images);
            p->AddImagesFromImageList();
            for (int i = 0; i < p->Items().Count(); ++i)
                p->Items()[i]->SetCaption(QStringLiteral("Image %1").arg(i));
            p->SetItemIndex(1);
            return Picker{p,
                          [p](int i) { return p->Items()[i]->Caption(); },
                          [p] { return p->Items().Count(); },
                          [p] { return p->ItemIndex(); },
                          [p](int i) { p->Items()[i]->SetCaption(QStringLiteral("Renamed")); },
                          [p](int i) { p->Items().Insert(i)->SetCaption(QStringLiteral("New")); },
                          [p](int i) { p->Items().Delete(i); }};
        },
        [](QWidget* w) {
            auto* c = new TExtColorPickerDropDown(w);
            c->AddDefaultColors();
            c->SetShowText(true);
            c->SetItemIndex(1);
            return Picker{c,
                          [c](int i) { return c->Colors()[i]->Caption(); },
                          [c] { return c->Colors().Count(); },
                          [c] { return c->ItemIndex(); },
                          [c](int i) { c->Colors()[i]->SetCaption(QStringLiteral("Renamed")); },
                          [c](int i) {
                              TColorItem* item = c->Colors().Insert(i);
                              item->SetCaption(QStringLiteral("New"));
                              item->SetColor(Color(0x123456));
                          },
                          [c](int i) { c->Colors().Delete(i); }};
        },
    };
    const struct {
        const char* name;
        std::function<void(const Picker&, int hot)> change;
        bool hotGoes;
    } changes[] = {
        {"another item renamed", [](const Picker& p, int hot) { p.captionAt(hot + 1); }, false},
        {"an item put in before it", [](const Picker& p, int hot) { p.insertAt(hot - 1); }, false},
        {"an item put in after it", [](const Picker& p, int hot) { p.insertAt(hot + 1); }, false},
        {"an item taken out before it", [](const Picker& p, int) { p.deleteAt(0); }, false},
        {"two items put in before it, one taken out", [](const Picker& p, int) {
             p.insertAt(0);
             p.insertAt(0);
             p.deleteAt(p.count() - 1);
         },
         false},
        {"the item itself taken out", [](const Picker& p, int hot) { p.deleteAt(hot); }, true},
    };
    for (const auto& make : makers) {
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            const Picker p = make(&window);
            SCOPED_TRACE(p.drop->metaObject()->className());
            Put(p.drop, 100, 100);
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(p.drop->DroppedDown());
            TExtCustomItemSelector* list = p.drop->ListSelector();
            const Rect r = list->Items()[1]->ItemRect;
            const QPoint over = list->Panel()->mapToGlobal(QPoint(r.left + 2, r.top + 2));
            while (list->ItemHot() < 3)
                UserWheel(over, true);
            const int hot = list->ItemHot();
            ASSERT_EQ(hot, 3);
            const QString highlighted = p.caption(hot);
            const QString chosenBefore = p.caption(p.chosen());
            change.change(p, hot);
            ASSERT_TRUE(p.drop->DroppedDown());
            UserKey(window, Qt::Key_Return);
            if (change.hotGoes) {
                ASSERT_GE(p.chosen(), 0);
                EXPECT_EQ(p.caption(p.chosen()), chosenBefore) << "nothing else was chosen";
            } else {
                ASSERT_GE(p.chosen(), 0);
                EXPECT_EQ(p.caption(p.chosen()), highlighted);
            }
            EXPECT_FALSE(p.drop->DroppedDown());
            delete p.drop;
        }
    }
}

} // namespace

namespace {

// Any index below the first item a program gives a picker means none: it reads back as -1, and
// the image picker, already on none, raises no change for it.
TEST_F(KindsTest, APickersIndexBelowMinusOneIsNoItem)
{
    auto* p = new TExtImagePickerDropDown(&window);
    Put(p, 100, 100);
    p->SetImages(&images);
    p->AddImagesFromImageList();
    auto* c = new TExtColorPickerDropDown(&window);
    Put(c, 300, 100);
    c->AddDefaultColors();
    const struct {
        const char* name;
        std::function<void(int)> set;
        std::function<int()> index;
    } pickers[] = {
        {"image picker", [p](int i) { p->SetItemIndex(i); }, [p] { return p->ItemIndex(); }},
        {"colour picker", [c](int i) { c->SetItemIndex(i); }, [c] { return c->ItemIndex(); }},
    };
    for (const auto& k : pickers) {
        SCOPED_TRACE(k.name);
        k.set(1);
        ASSERT_EQ(k.index(), 1);
        k.set(-5);
        EXPECT_EQ(k.index(), -1);
    }
    EXPECT_EQ(p->ImageIndex(), -1);
    int events = 0;
    p->OnChange = [&](QObject*) { ++events; };
    p->OnSelect = [&](QObject*) { ++events; };
    p->SetItemIndex(-7);
    EXPECT_EQ(events, 0) << "none stays none";
    p->OnChange = nullptr;
    p->OnSelect = nullptr;
}

} // namespace

namespace {

// Ctrl+Z leads back to the text typed before a key in a detail drop-down, and the text it leads
// back to is not completed anew, where a completion took the step's place.
TEST_F(KindsTest, DetailCtrlZLeadsBackToATextThatWouldCompleteWithoutCompletingIt)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    d->SetEditText(QString());
    ASSERT_TRUE(d->hasFocus());
    UserType(window, QStringLiteral("alx"));
    ASSERT_EQ(d->GetText(), QStringLiteral("alx"));
    UserKey(window, Qt::Key_Home);
    UserKey(window, Qt::Key_Right);
    UserType(window, QStringLiteral("q")); // the text after the caret is cut off
    ASSERT_EQ(d->GetText(), QStringLiteral("aq"));
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d->GetText(), QStringLiteral("alx"));
    EXPECT_EQ(d->InputSelStart(), 1);
    EXPECT_EQ(d->InputSelLength(), 0);
}

} // namespace

namespace {

// Keys typed on through a completed text leave it as it reads (the next letter of the item
// typed over its selected tail): Ctrl+Z takes each key back in turn, the completed tail
// selected as the key found it, where the first Ctrl+Z selected the whole text, the next changed
// nothing and the third emptied the edit.
TEST_F(KindsTest, CtrlZTakesBackKeysThatLeaveACompletedTextAsItReads)
{
    const struct {
        const char* name;
        std::function<TExtCustomDropDown*(QWidget*)> make;
    } kinds[] = {
        {"detail",
         [](QWidget* parent) {
             auto* d = new TExtDetailDropDown(parent);
             for (const char* c : {"Alpha", "Beta"})
                 d->Items().Add()->SetCaption(QString::fromLatin1(c));
             return d;
         }},
        {"multi-column",
         [](QWidget* parent) {
             auto* d = new TExtMultiColumnDropDown(parent);
             d->Columns().Add()->Header = QStringLiteral("Name");
             d->BeginUpdate();
             for (const char* c : {"Alpha", "Beta"})
                 d->Items().Add()->Text = QStringList{QString::fromLatin1(c)};
             d->EndUpdate();
             return d;
         }},
        {"grid",
         [](QWidget* parent) {
             auto* d = new TCustomExtGridDropDown(parent);
             d->Columns().Add()->Header = QStringLiteral("Name");
             d->BeginUpdate();
             for (const char* c : {"Alpha", "Beta"})
                 d->Items().Add()->Text = QStringList{QString::fromLatin1(c)};
             d->EndUpdate();
             return d;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TExtCustomDropDown* d = kind.make(&window);
        Put(d, 100, 100);
        d->SetEditText(QString());
        ASSERT_TRUE(d->hasFocus());
        UserType(window, QStringLiteral("alp"));
        ASSERT_EQ(d->GetText().compare(QStringLiteral("Alpha"), Qt::CaseInsensitive), 0) << d->GetText().toStdString();
        ASSERT_EQ(d->InputSelStart(), 3);
        const QString completed = d->GetText();
        int changes = 0;
        d->OnChange = [&](QObject*) { ++changes; };
        for (const int typed : {2, 1}) {
            SCOPED_TRACE(typed);
            UserKey(window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(d->GetText(), completed);
            EXPECT_EQ(d->InputSelStart(), typed);
            EXPECT_EQ(d->InputSelLength(), 5 - typed);
        }
        EXPECT_EQ(changes, 0) << "the text stayed as it was";
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d->GetText(), QString());
        EXPECT_EQ(changes, 1);
        d->OnChange = nullptr;
        delete d;
    }
}

} // namespace

namespace {

// A change handler of the program's that throws while the memo drop-down writes the line it
// shows, and a drop-up handler that throws as its popup closes, leave it as it was: the text
// typed later becomes MemoText, where every later text was taken for the line written, and
// AutoDrop stays on, where it was turned off for good.
TEST_F(KindsTest, AMemoHandlerThrowingOutOfAWriteOrACloseLeavesTheMemoAsItWas)
{
    auto* m = new TExtMemoDropDown(&window);
    Put(m, 100, 100);
    m->SetEditorEnabled(true);
    m->OnChange = [](QObject*) { throw std::runtime_error("change failed"); };
    EXPECT_THROW(m->SetMemoText(QStringList{"a", "b"}), std::runtime_error);
    m->OnChange = nullptr;
    m->SetEditText(QString());
    Type(m, QStringLiteral("typed"));
    EXPECT_EQ(m->MemoText(), (QStringList{"typed"}));

    m->AutoDrop = true;
    m->ShowDropDown();
    ASSERT_TRUE(m->DroppedDown());
    m->OnDropUp = [](QObject*, bool) { throw std::runtime_error("drop-up failed"); };
    EXPECT_THROW(m->HideDropDown(false), std::runtime_error);
    m->OnDropUp = nullptr;
    EXPECT_FALSE(m->DroppedDown());
    EXPECT_TRUE(m->AutoDrop);
}

} // namespace

namespace {

// A select handler of the program's that throws while the detail drop-down steps its open list
// leaves the list choosing as before: a click on an item chooses it and closes the popup, where
// the drop-down took every later choice for one of its own steps and kept the popup open.
TEST_F(KindsTest, ASelectHandlerThrowingOutOfAStepLeavesAClickClosingTheDetailList)
{
    auto* d = new TExtDetailDropDown(&window);
    Put(d, 100, 100);
    for (const char* c : {"Alpha", "Alpine", "Beta"})
        d->Items().Add()->SetCaption(QString::fromLatin1(c));
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(d->DroppedDown());
    d->OnSelect = [](QObject*) { throw std::runtime_error("select failed"); };
    EXPECT_THROW(d->SelectNextValue(), std::runtime_error);
    d->OnSelect = nullptr;
    ASSERT_TRUE(d->DroppedDown());
    TExtCustomItemSelector* list = d->ListSelector();
    const Rect r = list->Items()[2]->ItemRect;
    UserClick(list->Panel(), QPoint(r.left + 4, r.top + 4));
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_FALSE(d->DroppedDown());
    if (d->DroppedDown())
        UserKey(window, Qt::Key_Escape);
}

} // namespace
