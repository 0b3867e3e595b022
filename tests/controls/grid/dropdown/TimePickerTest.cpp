#include "DropDownFixture.h"
#include "controls/grid/dropdown/TimePickerDropDown.h"
#include "support/FakeDialogs.h"

#include <functional>
#include <stdexcept>

using namespace dropdown_test;
using namespace platform;

namespace {

QString HMS(TDateTime t)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

class TimePickerTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        picker = new TExtTimePickerDropDown(&window);
        picker->Animation = false;
        Put(picker, 400, 300);
    }
    TExtTimePickerDropDown* picker = nullptr;
    // What the picker tells the user.
    testing_support::FakeMessageBoxes boxes;
};

TEST_F(TimePickerTest, FieldsStepUnderTheCaret)
{
    EXPECT_EQ(picker->GetText(), QStringLiteral("00:00:00"));
    picker->SetTime(EncodeTime(23, 59, 30, 0));
    EXPECT_EQ(picker->GetText(), QStringLiteral("23:59:30"));
    picker->SetEditorEnabled(true); // as the grid has it
    int changes = 0;
    picker->OnTimeChange = [&](QObject*) { ++changes; };
    picker->InputSetCaret(0);
    Key(picker, Qt::Key_Down);
    EXPECT_EQ(picker->GetText(), QStringLiteral("00:59:30"));
    EXPECT_EQ(picker->InputSelStart(), 0);
    picker->InputSetCaret(7);
    Key(picker, Qt::Key_Up);
    EXPECT_EQ(picker->GetText(), QStringLiteral("00:59:29"));
    picker->InputSetCaret(4);
    Key(picker, Qt::Key_Down);
    EXPECT_EQ(picker->GetText(), QStringLiteral("00:00:29"));
    EXPECT_EQ(changes, 3);
}

TEST_F(TimePickerTest, TypedTimesAndRefusedFields)
{
    picker->SetShowSeconds(false);
    EXPECT_EQ(picker->EditMask(), QStringLiteral("!90:00;1; "));
    EXPECT_EQ(picker->GetText(), QStringLiteral("00:00"));
    picker->SetEditorEnabled(true);
    picker->SetEditText(QStringLiteral("12:34"));
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("12:34:00"));
    picker->SetEditText(QStringLiteral("25:00")); // out of range: refused
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("12:34:00"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Invalid argument to time encode")});
    picker->SetShowSeconds(true);
    EXPECT_EQ(picker->GetText(), QStringLiteral("12:34:00"));
}

// A typed field out of its range is no time: the time stays, and the user is told so once, when
// the text is whole.
TEST_F(TimePickerTest, ATypedFieldOutOfRangeIsReported)
{
    picker->SetShowSeconds(false);
    picker->SetEditorEnabled(true);
    picker->SetTime(EncodeTime(12, 34, 0, 0));
    picker->InputSetCaret(0);
    Type(picker, QStringLiteral("2"));
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("22:34:00"));
    EXPECT_TRUE(boxes.shown().empty());
    Type(picker, QStringLiteral("5"));
    EXPECT_EQ(picker->GetText(), QStringLiteral("25:34"));
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("22:34:00"));
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Invalid argument to time encode")});
    EXPECT_EQ(boxes.shown()[0].kind, MsgKind::Error);
    boxes.clear();
    picker->InputSetCaret(0);
    Type(picker, QStringLiteral("1"));
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("15:34:00"));
    EXPECT_TRUE(boxes.shown().empty());
}

// Deleting the first digit of the hour leaves a one-digit hour, shown by the mask with a leading
// blank: the time follows what the edit shows.
TEST_F(TimePickerTest, AOneDigitHourIsReadAsShown)
{
    const struct {
        bool seconds;
        int hour, minute;
        const char* shown;
        const char* time;
    } cases[] = {
        {true, 19, 5, "9:05:00", "09:05:00"},
        {false, 17, 45, "7:45", "07:45:00"},
        {true, 13, 0, "03:00:00", "03:00:00"}, // a whole hour is written back in full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        picker->SetShowSeconds(c.seconds);
        picker->SetEditorEnabled(true);
        picker->SetTime(EncodeTime(c.hour, c.minute, 0, 0));
        picker->InputSetCaret(0);
        Key(picker, Qt::Key_Delete);
        EXPECT_EQ(picker->GetText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(HMS(picker->Time()), QString::fromLatin1(c.time));
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(TimePickerTest, ClockInThePopup)
{
    picker->SetTime(EncodeTime(9, 15, 0, 0));
    Key(picker, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    TExtWatch* watch = picker->Watch();
    ASSERT_TRUE(watch->isVisible());
    EXPECT_EQ(HMS(watch->Time()), QStringLiteral("09:15:00"));
    const TWatchGeometry g = watch->Geometry();
    // Three o'clock on the face sets the hour in the morning half.
    Click(watch, QPoint(g.center.x() + g.radius / 2, g.center.y()));
    EXPECT_EQ(picker->GetText(), QStringLiteral("03:15:00"));
    // Escape puts back the time of the opening.
    Key(picker->DropDownForm(), Qt::Key_Escape);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->GetText(), QStringLiteral("09:15:00"));
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("09:15:00"));
    // Return keeps what the clock shows; the clock's keys work in the popup.
    Key(picker, Qt::Key_F4);
    Key(picker->DropDownForm(), Qt::Key_PageUp);
    EXPECT_EQ(picker->GetText(), QStringLiteral("10:15:00"));
    Click(watch, QPoint(g.center.x(), g.center.y() - g.radius - 3)); // above the face: minute 0
    EXPECT_EQ(picker->GetText(), QStringLiteral("10:00:00"));
    Key(picker->DropDownForm(), Qt::Key_Return);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(HMS(picker->Time()), QStringLiteral("10:00:00"));
}

TEST_F(TimePickerTest, TimeFieldUnderTheClock)
{
    picker->ShowTimePicker = true;
    picker->SetShowSeconds(false);
    picker->ShowDropDown();
    ASSERT_NE(picker->TimePicker(), nullptr);
    EXPECT_TRUE(picker->TimePicker()->isVisible());
    EXPECT_EQ(picker->TimePicker()->displayFormat(), QStringLiteral("HH:mm"));
    picker->TimePicker()->setTime(QTime(7, 45));
    EXPECT_EQ(HMS(picker->Watch()->Time()), QStringLiteral("07:45:00"));
}

TEST_F(TimePickerTest, WatchLooks)
{
    TExtWatch watch(&window);
    EXPECT_EQ(watch.size(), QSize(180, 180));
    EXPECT_EQ(watch.Appearance().HourFont.font.family(), QStringLiteral("Tahoma"));
    watch.SetStyle(wsClassic); // the same style: nothing
    EXPECT_EQ(watch.Appearance().HourFont.font.family(), QStringLiteral("Tahoma"));
    watch.SetStyle(wsBlack);
    watch.SetStyle(wsClassic);
    EXPECT_EQ(watch.Appearance().HourFont.font.family(), QStringLiteral("Comic Sans MS"));
    const QRect box = watch.AMPMRect();
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(box.left(), 90 - box.width() / 2);
    watch.SetShowAMPM(false);
    EXPECT_FALSE(watch.AMPMRect().isValid());
    watch.Settings().SetAuto(true);
    EXPECT_TRUE(watch.RunningTimer()->enabled());
    watch.Settings().SetAuto(false);
    EXPECT_FALSE(watch.RunningTimer()->enabled());
    watch.SetComponentStyle(tsWindows7);
    EXPECT_EQ(watch.Appearance().BackgroundColorTo, 0xFDF3EBu);
}

// A click on the AM/PM box switches the half of the day; the box slides (10 ms a step) only
// when it has a fill colour.
TEST_F(TimePickerTest, AMPMBoxSlidesOnlyWithAFillColour)
{
    TExtWatch watch(&window);
    watch.show();
    watch.SetTime(EncodeTime(9, 0, 0, 0));
    const QPoint box = watch.AMPMRect().center();
    Click(&watch, box);
    EXPECT_EQ(HMS(watch.Time()), QStringLiteral("21:00:00"));
    EXPECT_GT(clock.sleeps(), 0);
    const int slid = clock.sleeps();
    watch.Appearance().AMPMColor = clNone;
    Click(&watch, box);
    EXPECT_EQ(HMS(watch.Time()), QStringLiteral("09:00:00"));
    EXPECT_EQ(clock.sleeps(), slid);
}

// The whole clock as the window shows it.
QImage Face(TExtWatch& watch)
{
    Bitmap b(watch.width(), watch.height());
    Canvas c(b);
    watch.PaintAll(c);
    return b.image();
}

// Running on the system time plus its offset, the clock's AM/PM box shows the half of the day
// of the time its hands show: the same face as a stopped clock set to that time. It turns at
// noon and midnight while it runs.
TEST_F(TimePickerTest, RunningClockShowsTheHalfOfTheDayOfItsHands)
{
    const struct {
        int hour, minute, offset; // system time and offset (minutes)
        bool am;                  // of the time shown
    } cases[] = {
        {11, 59, 0, true}, {12, 0, 0, false},  {9, 0, 600, false}, {11, 30, 60, false}, {13, 0, -120, true},
        {23, 30, 60, true}, {0, 30, -60, false}, {21, 0, 0, false}, {20, 0, 300, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.hour << ':' << k.minute << " offset " << k.offset);
        TDateTime now = 45000 + EncodeTime(k.hour, k.minute, 0, 0);
        TExtWatch running(&window);
        running.Clock().Now = [&] { return now; };
        running.Settings().SetSecond(false);
        running.Settings().SetTimeOffset(k.offset);
        running.Settings().SetAuto(true);
        EXPECT_EQ(running.Clock().AM(), k.am);
        TExtWatch still(&window);
        still.SetTime(now + k.offset / 1440.0);
        ASSERT_EQ(still.Clock().AM(), k.am);
        EXPECT_TRUE(Face(running) == Face(still));

        // A minute later the running clock has moved on; across noon or midnight its box turns.
        now += 1 / 1440.0;
        still.SetTime(now + k.offset / 1440.0);
        EXPECT_TRUE(Face(running) == Face(still));
        EXPECT_EQ(running.Clock().AM(), still.Clock().AM());
    }
}

} // namespace

TEST_F(TimePickerTest, UpAndDownWrapAtTheEndsOfEachField)
{
    picker->SetEditorEnabled(true);
    // Up counts down and Down counts up, each field wrapping within its range.
    const struct {
        int caret;
        Qt::Key key;
        int h, m, s;
        const char* after;
    } cases[] = {
        {0, Qt::Key_Up, 0, 0, 0, "23:00:00"},   {0, Qt::Key_Up, 1, 0, 0, "00:00:00"},
        {0, Qt::Key_Down, 23, 0, 0, "00:00:00"}, {0, Qt::Key_Down, 0, 0, 0, "01:00:00"},
        {3, Qt::Key_Up, 5, 0, 0, "05:59:00"},   {3, Qt::Key_Down, 5, 59, 0, "05:00:00"},
        {6, Qt::Key_Up, 5, 0, 0, "05:00:59"},   {6, Qt::Key_Down, 5, 0, 59, "05:00:00"},
    };
    for (const auto& c : cases) {
        picker->SetTime(EncodeTime(c.h, c.m, c.s, 0));
        picker->InputSetCaret(c.caret);
        Key(picker, c.key);
        EXPECT_EQ(picker->GetText(), QString::fromLatin1(c.after)) << c.h << ":" << c.m << ":" << c.s << " caret " << c.caret;
    }
}

namespace {

// A change handler of the program's that throws while the picker writes its own text (a time
// the program sets, a whole hour written back in full) leaves the picker reading the times typed
// later, where it took each for one it wrote and read none.
TEST_F(TimePickerTest, AHandlerThrowingWhileThePickerWritesLeavesTypedTimesRead)
{
    picker->SetEditorEnabled(true);
    const struct {
        const char* what;
        const char* throwsAt; // the value whose change notice throws
        std::function<void()> write;
        const char* typed; // over the first digit
        const char* typedTime;
    } cases[] = {
        {"a time set", "10:20:00", [this] { picker->SetTime(EncodeTime(10, 20, 0, 0)); }, "2", "20:20:00"},
        {"a whole hour written in full", "09:00:00", [this] { picker->SetEditText(QStringLiteral(" 9:00:00")); },
         "1", "19:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker->OnChange = nullptr;
        picker->SetTime(EncodeTime(1, 2, 3, 0));
        const QString throwsAt = QString::fromLatin1(c.throwsAt);
        picker->OnChange = [this, throwsAt](QObject*) {
            if (picker->GetText() == throwsAt)
                throw std::runtime_error("change failed");
        };
        EXPECT_THROW(c.write(), std::runtime_error);
        picker->OnChange = nullptr;
        picker->InputSetCaret(0);
        Type(picker, QString::fromLatin1(c.typed));
        EXPECT_EQ(HMS(picker->Time()), QString::fromLatin1(c.typedTime)) << picker->GetText().toStdString();
    }
}

} // namespace
