#include "controls/grid/editors/XgrEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class EditBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 120);
        edit = new TXgrEditBtn(&parent);
        edit->setGeometry(10, 10, 140, 24);
        unit = new TXgrUnitEditBtn(&parent);
        unit->setGeometry(10, 50, 140, 24);
        unit->SetUnits({"mm", "m", "kWh"});
        edit->OnClickBtn = [this](QObject*) { ++clicks; };
        unit->OnClickBtn = [this](QObject*) { ++clicks; };
        unit->OnUnitChanged = [this](QObject*, const QString& u) { changes << u; };
        parent.show();
        QApplication::setActiveWindow(&parent);
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    QWidget parent;
    TXgrEditBtn* edit = nullptr;
    TXgrUnitEditBtn* unit = nullptr;
    int clicks = 0;
    QStringList changes;
};

TEST_F(EditBtnTest, F4AloneClicksTheButton)
{
    EXPECT_EQ(edit->text(), "0");
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    // A release on the button clicks it too, and the edit keeps the focus.
    TExtSpeedButton* b = edit->Button()->Button();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->Button()->geometry().right(), edit->width() - 5 - 1) << "the button at the right edge";
}

TEST_F(EditBtnTest, WithoutTheEditorNothingIsTypedPastedOrCut)
{
    edit->setText("abc");
    edit->SetEditorEnabled(false);
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "xy");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::clipboard()->setText("PASTE");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "abc");
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1) << "the button still works";
    edit->SetEditorEnabled(true);
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "d");
    EXPECT_EQ(edit->text(), "abcd");
}

// Text dropped on the edit is pasted by mouse: refused without typing, taken with it.
TEST_F(EditBtnTest, WithoutTheEditorNothingIsDropped)
{
    // What the window system delivers when the user drags text over the edit and lets it go.
    auto dropOn = [](TXgrEditBtn* target, const QString& text) {
        QMimeData data;
        data.setText(text);
        const QPoint at(5, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    for (TXgrEditBtn* target : {edit, static_cast<TXgrEditBtn*>(unit)}) {
        target->setText("12");
        target->SetEditorEnabled(false);
        dropOn(target, "99");
        EXPECT_EQ(target->text(), "12");
        target->SetEditorEnabled(true);
        dropOn(target, "9");
        EXPECT_EQ(target->text().count(u'9'), 1) << target->text().toStdString();
    }
}

TEST_F(EditBtnTest, TextAndUnitSplitAndJoin)
{
    EXPECT_TRUE(unit->RightAlign());
    EXPECT_EQ(unit->UnitSpace(), 20);
    unit->SetTextAndUnit("12mm");
    EXPECT_EQ(unit->text(), "12");
    EXPECT_EQ(unit->UnitID(), "mm");
    unit->SetTextAndUnit("5m");
    EXPECT_EQ(unit->text(), "5");
    EXPECT_EQ(unit->UnitID(), "m");
    EXPECT_EQ(unit->TextAndUnit(), "5m");
    unit->SetTextAndUnit("7V"); // no unit of the list: unchanged
    EXPECT_EQ(unit->TextAndUnit(), "5m");
    unit->SetTextAndUnit("12.5kWh");
    EXPECT_EQ(unit->text(), "12.5");
    EXPECT_EQ(unit->UnitID(), "kWh");
    unit->SetUnits({"m", "mm"});
    unit->SetTextAndUnit("12mm");
    EXPECT_EQ(unit->UnitID(), "mm");
    unit->SetTextAndUnit("m5m");
    EXPECT_EQ(unit->TextAndUnit(), "12mm");
    unit->SetUnitID("");
    EXPECT_EQ(unit->TextAndUnit(), "12");
}

TEST_F(EditBtnTest, TheUnitMenuChoosesAUnit)
{
    unit->SetTextAndUnit("3m");
    unit->UnitCommand(2); // m again: no change reported
    EXPECT_TRUE(changes.isEmpty());
    unit->UnitCommand(0);
    unit->UnitCommand(4);
    EXPECT_EQ(unit->UnitID(), "m");
    unit->UnitCommand(3);
    EXPECT_EQ(unit->UnitID(), "kWh");
    EXPECT_EQ(changes, QStringList{"kWh"});

    // The button opens the menu after OnClickBtn; the first item is chosen.
    QStringList items;
    QTimer::singleShot(0, [&]() {
        QMenu* menu = unit->UnitMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            items << a->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    unit->setFocus();
    QTest::keyClick(unit, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(items, (QStringList{"mm", "m", "kWh"}));
    EXPECT_EQ(unit->UnitID(), "mm");
    EXPECT_EQ(changes, (QStringList{"kWh", "mm"}));
    EXPECT_EQ(unit->UnitMenu(), nullptr) << "the menu exists only while it is open";
}

// The editor may go while its unit menu is open (its window closed by the program): the menu goes
// with it and nothing of the editor is touched after.
TEST_F(EditBtnTest, TheEditorGoingWhileItsUnitMenuIsOpenTakesTheMenuWithIt)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "F4" : "the button");
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
        if (!unit) {
            unit = new TXgrUnitEditBtn(&parent);
            unit->setGeometry(10, 50, 140, 24);
            unit->SetUnits({"mm", "m"});
            unit->show();
        }
        int clicked = 0;
        unit->OnClickBtn = [&](QObject*) { ++clicked; };
        unit->OnUnitChanged = [this](QObject*, const QString& u) { changes << u; };
        QPointer<QMenu> menu;
        QPointer<TXgrUnitEditBtn> alive(unit);
        QTimer::singleShot(0, [&]() {
            menu = unit->UnitMenu();
            ASSERT_NE(menu, nullptr);
            delete unit;
            unit = nullptr;
        });
        if (byKey) {
            QTest::mouseClick(unit, Qt::LeftButton, {}, QPoint(10, 10));
            ASSERT_TRUE(unit->hasFocus());
            QTest::keyClick(unit, Qt::Key_F4);
        } else {
            QTest::mouseClick(unit->Button()->Button(), Qt::LeftButton, {}, QPoint(3, 3));
        }
        EXPECT_EQ(alive, nullptr);
        EXPECT_EQ(menu, nullptr);
        EXPECT_EQ(clicked, 1);
        EXPECT_TRUE(changes.isEmpty());
    }
}

} // namespace

namespace {

// A paste into a masked edit goes into its text as read where the caret stands, over the
// selection, and moves the characters after it on; one that would push a character out of the
// mask's places is refused whole, where the pasted characters overwrote the user's. Ctrl+V and
// Shift+Insert paste alike.
TEST_F(EditBtnTest, APasteIntoAMaskedEditInsertsAndNeverPushesACharacterOut)
{
    const struct {
        const char* loaded;
        int deleted; // where the user deletes one character, -1 for none
        int caret;
        int selected; // the characters selected from the caret on
        const char* pasted;
        const char* shown;
        int caretAfter;
    } cases[] = {
        {"12", -1, 1, 0, "9", "192    ", 2},          // the characters after the caret move on
        {"123 456", -1, 1, 0, "9", "123 456", 1},     // no place left for the 6
        {"123 45", -1, 1, 0, "9", "123 45 ", 1},      // the literal read would push the 5 out
        {"123 456", 2, 4, 0, "3", "12  456", 4},      // behind the blank: the 6 would go
        {"123 456", 2, 2, 0, "39", "12  456", 2},     // two characters into one blank
        {"123 456", 2, 2, 0, "3", "123 456", 4},      // the caret on the blank
        {"123 456", 2, 2, 1, "3", "123 456", 4},      // the blank selected
        {"123 456", 2, 1, 2, "9", "19  456", 2},      // a digit and the blank selected
        {"", -1, 0, 0, "123456", "123 456", 7},       // the literal the text leaves out
        {"123 456", -1, 0, 7, "654 321", "654 321", 7},
        {"12", -1, 2, 0, "x", "12     ", 2},          // no place takes a letter
    };
    edit->SetEditMask(QStringLiteral("999 999;1; "));
    for (const auto& c : cases) {
        for (const bool shiftInsert : {false, true}) {
            SCOPED_TRACE(std::string(c.loaded) + " / caret " + std::to_string(c.caret) + " / " + c.pasted
                         + (shiftInsert ? " / Shift+Insert" : " / Ctrl+V"));
            edit->setText(QString::fromLatin1(c.loaded));
            if (c.deleted >= 0) {
                edit->setCursorPosition(c.deleted);
                QTest::keyClick(edit, Qt::Key_Delete);
            }
            if (c.selected > 0)
                edit->setSelection(c.caret, c.selected);
            else
                edit->setCursorPosition(c.caret);
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            if (shiftInsert)
                QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
            EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
        }
    }
}

// The maximum length holds for a paste as for typing: a paste longer than the room left is
// refused whole, where it was cut off; a read-only edit takes none.
TEST_F(EditBtnTest, APasteLongerThanTheRoomLeftIsRefused)
{
    edit->SetMaxLength(5);
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(3);
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    edit->setSelection(1, 1);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("axyzc"));
    edit->SetReadOnly(true);
    edit->setText(QStringLiteral("ab"));
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

// Ctrl+Z takes a paste into a masked edit back as one step, to the text and the selection it
// found, and the next Ctrl+Z the step before it, where the paste's undo took back only a part
// of it, or nothing of a paste the edit wrote anew.
TEST_F(EditBtnTest, CtrlZTakesAPasteIntoAMaskedEditBackAsOneStep)
{
    const struct {
        const char* loaded;
        int caret;
        int selected; // from the caret on; negative: selected backwards
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"", 0, 0, "123456", "123 456"},
        {"12", 1, 0, "9", "192    "},
        {"123 456", 0, 7, "654 321", "654 321"},
        {"123 45", 5, -3, "9", "129 5  "},
    };
    edit->SetEditMask(QStringLiteral("999 999;1; "));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " / " + c.pasted);
        edit->setText(QString::fromLatin1(c.loaded));
        const QString loaded = edit->displayText();
        // A key the user typed before: a step of its own.
        edit->setCursorPosition(int(QString::fromLatin1(c.loaded).size()));
        QTest::keyClick(edit, Qt::Key_Delete);
        const QString typed = edit->displayText();
        if (c.selected > 0)
            edit->setSelection(c.caret, c.selected);
        else if (c.selected < 0)
            edit->setSelection(c.caret, c.selected);
        else
            edit->setCursorPosition(c.caret);
        const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int caret = edit->cursorPosition();
        const QString selected = edit->selectedText();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->displayText(), typed);
        EXPECT_EQ(edit->cursorPosition(), caret);
        EXPECT_EQ(edit->selectedText(), selected);
        EXPECT_EQ(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition(), selStart);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->displayText(), loaded) << "the paste took the step before with it";
    }
}

// A paste is a step of its own: Ctrl+Z takes it back and leaves the key typed just before it,
// with a mask or without, where the paste was joined to that key and the undo took both.
TEST_F(EditBtnTest, CtrlZTakesAPasteBackWithoutTheKeyTypedBeforeIt)
{
    const struct {
        const char* mask;
        const char* loaded;
        const char* typed;
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"", "abc", "d", "xy", "abcdxy"},
        {"999 999;1; ", "12", "3", "45", "123 45 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.pasted);
        edit->SetEditMask(QString::fromLatin1(c.mask));
        edit->setText(QString::fromLatin1(c.loaded));
        edit->setCursorPosition(int(QString::fromLatin1(c.loaded).size()));
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        const QString typed = edit->displayText();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->displayText(), typed);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(edit->displayText(), typed) << "the key typed is a step of its own";
    }
}

} // namespace
