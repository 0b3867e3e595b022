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
