// Every kind of drop-down through the same steps: opened by F4, by Alt+Down and by its button;
// a value chosen with the keyboard in the popup and kept; a second choice undone by Escape; the
// popup inside the 1280 x 1024 screen with the edit at each corner.
#include "DropDownFixture.h"
#include "controls/grid/dropdown/CalculatorDropDown.h"
#include "controls/grid/dropdown/ColorPickerDropDown.h"
#include "controls/grid/dropdown/DetailDropDown.h"
#include "controls/grid/dropdown/ImagePickerDropDown.h"
#include "controls/grid/dropdown/MultiColumnDropDown.h"
#include "controls/grid/dropdown/TimePickerDropDown.h"
#include "controls/grid/dropdown/TrackBarMemoDropDown.h"
#include "controls/grid/dropdown/grid/GridDropDown.h"
#include "platform/core/DateTime.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QSlider>

using namespace dropdown_test;
using namespace platform;

namespace {

struct Kind {
    const char* name;
    std::function<TExtCustomDropDown*(QWidget* parent, const TImageList* images)> make;
    // A choice made with keys typed into the open popup (into the widget that has the focus).
    std::function<void(QWidget& window)> choose;
    // The drop-down's value as text.
    std::function<QString(TExtCustomDropDown* d)> value = [](TExtCustomDropDown* d) { return d->GetText(); };
    // The key that closes the popup keeping the choice.
    Qt::Key keepKey = Qt::Key_Return;
};

template <typename T>
T* As(TExtCustomDropDown* d)
{
    return static_cast<T*>(d);
}

void Fill(TDropDownColumns& columns, TDropDownItems& items)
{
    columns.Add()->Header = QStringLiteral("Name");
    columns.Add()->Header = QStringLiteral("Code");
    for (const char* n : {"Alpha", "Beta", "Gamma", "Delta"})
        items.Add()->Text = QStringList{QString::fromLatin1(n), QStringLiteral("x")};
}

void Down(QWidget& window) { UserKey(window, Qt::Key_Down); }

std::vector<Kind> Kinds()
{
    std::vector<Kind> k;
    k.push_back({"calculator", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtCalculatorDropdown(p);
                     c->SetText(QStringLiteral("7"));
                     return c;
                 },
                 [](QWidget& window) { UserType(window, QStringLiteral("*3=")); }});
    k.push_back({"colour picker", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtColorPickerDropDown(p);
                     c->AddDefaultColors();
                     c->SetSelectedColor(clRed);
                     return c;
                 },
                 Down,
                 [](TExtCustomDropDown* d) {
                     return QString::number(As<TExtColorPickerDropDown>(d)->SelectedColor(), 16);
                 }});
    k.push_back({"image picker",
                 [](QWidget* p, const TImageList* images) -> TExtCustomDropDown* {
                     auto* c = new TExtImagePickerDropDown(p);
                     c->SetImages(images);
                     c->AddImagesFromImageList();
                     c->SetItemIndex(1);
                     return c;
                 },
                 Down,
                 [](TExtCustomDropDown* d) { return QString::number(As<TExtImagePickerDropDown>(d)->ItemIndex()); }});
    k.push_back({"detail", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtDetailDropDown(p);
                     for (const char* n : {"One", "Two", "Three"})
                         c->Items().Add()->SetCaption(QString::fromLatin1(n));
                     c->SetItemIndex(0);
                     return c;
                 },
                 Down});
    k.push_back({"track bar", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtTrackBarDropDown(p);
                     c->SetPosition(4);
                     return c;
                 },
                 Down});
    Kind memo{"memo", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                  auto* c = new TExtMemoDropDown(p);
                  c->SetMemoText(QStringList{"a", "b"});
                  return c;
              },
              [](QWidget& window) { UserType(window, QStringLiteral("z")); },
              [](TExtCustomDropDown* d) { return As<TExtMemoDropDown>(d)->MemoText().join(u'|'); }};
    memo.keepKey = Qt::Key_F4; // Return makes a new line in the memo
    k.push_back(memo);
    k.push_back({"time picker", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtTimePickerDropDown(p);
                     c->Animation = false; // the hands jump, no timer needed
                     c->SetTime(EncodeTime(9, 30, 0, 0));
                     return c;
                 },
                 [](QWidget& window) { UserKey(window, Qt::Key_PageUp); }});
    k.push_back({"multi-column", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TExtMultiColumnDropDown(p);
                     Fill(c->Columns(), c->Items());
                     c->EndUpdate();
                     c->SetItemIndex(1);
                     return c;
                 },
                 Down});
    k.push_back({"grid", [](QWidget* p, const TImageList*) -> TExtCustomDropDown* {
                     auto* c = new TCustomExtGridDropDown(p);
                     Fill(c->Columns(), c->Items());
                     c->EndUpdate();
                     c->SetItemIndex(1);
                     return c;
                 },
                 Down});
    return k;
}

class EveryKindTest : public DropDownWindowTest {
protected:
    TImageList images{16, 16};
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        for (Color c : {clRed, clGreen, clBlue, clYellow})
            images.Add(Bitmap(16, 16, c));
    }
};

TEST_F(EveryKindTest, OpenChooseKeepAndEscape)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TExtCustomDropDown* d = kind.make(&window, &images);
        Put(d, 300, 300);
        const QString start = kind.value(d);
        // Three ways to open; F4 and Alt+Up close again keeping the value.
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(d->DroppedDown());
        UserKey(window, Qt::Key_F4);
        ASSERT_FALSE(d->DroppedDown());
        UserKey(window, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(d->DroppedDown());
        UserKey(window, Qt::Key_Up, Qt::AltModifier);
        ASSERT_FALSE(d->DroppedDown());
        ASSERT_EQ(kind.value(d), start);
        clock.advance(300);
        UserClick(d->Button()->SpeedButton(), QPoint(4, 4));
        ASSERT_TRUE(d->DroppedDown());
        // A choice by keys, kept.
        kind.choose(window);
        UserKey(window, kind.keepKey);
        EXPECT_FALSE(d->DroppedDown());
        const QString kept = kind.value(d);
        EXPECT_NE(kept, start);
        // Another choice, undone by Escape.
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(d->DroppedDown());
        kind.choose(window);
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(d->DroppedDown());
        EXPECT_EQ(kind.value(d), kept);
        delete d;
    }
}

TEST_F(EveryKindTest, PopupInsideTheScreenAtEachCorner)
{
    ASSERT_EQ(ScreenRect(), QRect(0, 0, 1280, 1024));
    const QPoint corners[] = {{0, 0}, {1280 - 150, 0}, {0, 1024 - 21}, {1280 - 150, 1024 - 21}};
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TExtCustomDropDown* d = kind.make(&window, &images);
        Put(d, 0, 0);
        for (const QPoint& at : corners) {
            d->move(at);
            d->ShowDropDown();
            ASSERT_TRUE(d->DroppedDown());
            const QRect popup = d->DropDownForm()->geometry();
            EXPECT_TRUE(ScreenRect().contains(popup)) << at.x() << "," << at.y();
            const QRect edit(d->mapToGlobal(QPoint(0, 0)), d->size());
            // Below the edit (sharing its bottom border line) or above it.
            EXPECT_TRUE(popup.top() >= edit.bottom() || popup.bottom() < edit.top()) << at.x() << "," << at.y();
            d->HideDropDown(true);
        }
        delete d;
    }
}

// A read-only list drop-down (the colour, image and detail pickers, the multi-column and the grid
// drop-down) and a read-only track bar never open and keep their value under every key that
// steps or looks up a value, and under the wheel: the keys a user presses on it, once after the
// list has been filled by an opening.
TEST_F(EveryKindTest, ReadOnlyListsKeepTheirItemUnderTheKeysAndTheWheel)
{
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up,   Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End,
                            Qt::Key_Home, Qt::Key_Right, Qt::Key_Left,    Qt::Key_B,      Qt::Key_G};
    const QStringList lists{"colour picker", "image picker", "detail", "track bar", "multi-column", "grid"};
    for (const Kind& kind : Kinds()) {
        if (!lists.contains(QString::fromLatin1(kind.name)))
            continue;
        SCOPED_TRACE(kind.name);
        TExtCustomDropDown* d = kind.make(&window, &images);
        Put(d, 300, 300);
        UserKey(window, Qt::Key_F4); // the list of a picker takes its items at an opening
        UserKey(window, Qt::Key_Escape);
        ASSERT_FALSE(d->DroppedDown());
        d->SetReadOnly(true);
        const QString start = kind.value(d);
        for (Qt::Key key : keys) {
            UserKey(window, key);
            EXPECT_FALSE(d->DroppedDown());
            EXPECT_EQ(kind.value(d), start) << QKeySequence(key).toString().toStdString();
        }
        // Each notch on its own: a notch down and one up would step there and back.
        for (bool down : {true, false}) {
            UserWheel(d->mapToGlobal(QPoint(20, 10)), down);
            EXPECT_EQ(kind.value(d), start) << (down ? "wheel down" : "wheel up");
        }
        delete d;
    }
}

// Made read-only while its popup shows, a drop-down still closes under the keys a keyboard user
// closes it with: Escape and F4 close the popup, typing on or off, and the value stays.
TEST_F(EveryKindTest, MadeReadOnlyWhileOpenEscapeAndF4CloseThePopupKeepingTheValue)
{
    for (const Kind& kind : Kinds()) {
        for (const Qt::Key closeKey : {Qt::Key_Escape, Qt::Key_F4}) {
            SCOPED_TRACE(std::string(kind.name) + (closeKey == Qt::Key_Escape ? " Escape" : " F4"));
            TExtCustomDropDown* d = kind.make(&window, &images);
            Put(d, 300, 300);
            const QString start = kind.value(d);
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(d->DroppedDown());
            d->SetReadOnly(true);
            UserKey(window, closeKey);
            EXPECT_FALSE(d->DroppedDown());
            EXPECT_EQ(kind.value(d), start);
            if (d->DroppedDown())
                ScreenClick(QPoint(5, 1000)); // the click outside the user is left with
            delete d;
        }
    }
}

} // namespace
