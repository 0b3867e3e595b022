// The grid's editor controls in a column grid: each kind opens on a typed key and on F2, writes
// its value back in the grid's text form, keeps the cell as it was when the value is refused or
// the edit is left with Escape, and follows the editors' key protocol.
#include "GridKeyDriver.h"
#include "LineEditLink.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/edit/EditLink.h"
#include "controls/grid/edit/GridEditors.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;

enum Cols {
    cNo, cSpin, cFloat, cDateSpin, cTimeSpin, cEditBtn, cNumBtn, cFloatBtn, cUnit, cDate, cTime, cDateTime,
    cCheck, cButton, cText, cCount
};

class EditorsTest : public ::testing::Test, protected GridKeyDriver {
protected:
    void SetUp() override
    {
        previousBeep = SetMessageBeepHandler([this] { ++beeps; });
        window.resize(1400, 400);
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 1380, 380);
        grid->SetColCount(cCount);
        grid->SetRowCount(8);
        grid->setOptions(grid->options() | platform::goTabs);
        const TEditorType kinds[cCount] = {edNormal,      edSpinEdit,     edFloatSpinEdit, edDateSpinEdit, edTimeSpinEdit,
                                           edEditBtn,     edNumericEditBtn, edFloatEditBtn, edUnitEditBtn, edDateEdit,
                                           edTimeEdit,    edDateTimeEdit, edCheckBox,      edButton,       edNormal};
        for (int c = 0; c < cCount; ++c) {
            grid->Columns().Items(c)->SetEditor(kinds[c]);
            grid->Columns().Items(c)->SetWidth(c == cDateTime ? 150 : 88);
        }
        grid->Columns().Items(cSpin)->SpinMin = 0;
        grid->Columns().Items(cSpin)->SpinMax = 100;
        grid->Columns().Items(cSpin)->SpinStep = 5;
        grid->OnGetEditorProp = [this](TExtStringGridEdit*, int col, int) {
            if (col == cUnit)
                grid->UnitEditBtn()->SetUnits({"kWh", "Wh", "W"});
        };
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        SetMessageBeepHandler(previousBeep);
        platform::ResetFormatSettings();
    }


    QWidget window;
    int beeps = 0;
    std::function<void()> previousBeep;
};

// A table of kinds: the cell's text, what is typed into the editor that a key opened (or what
// F2 and the keys after it do), and the cell's text after Enter.
TEST_F(EditorsTest, EachKindOpensOnATypedKeyAndOnF2AndWritesBackInTheGridsForm)
{
    struct Case {
        int col;
        const char* before;
        bool byF2;
        std::vector<Qt::Key> keys; // after F2
        const char* typed;         // after the key that opened the editor (its first character)
        const char* after;
    };
    const Case cases[] = {
        {cSpin, "5", false, {}, "73", "73"},
        {cSpin, "5", true, {Qt::Key_Up, Qt::Key_Up}, "", "15"},     // the column's step 5
        {cSpin, "98", true, {Qt::Key_Up}, "", "100"},              // the column's maximum
        {cFloat, "1.5", true, {Qt::Key_Up}, "", "1.60"},           // the grid's float format %.2f
        {cFloat, "1.5", false, {}, "2.25", "2.25"},
        {cDateSpin, "15/03/2024", true, {Qt::Key_Up}, "", "16/03/2024"},
        {cDateSpin, "31/01/2024", true, {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}, "", "29/02/2024"},
        {cTimeSpin, "10:00:00", true, {Qt::Key_Down}, "", "09:00:00"},
        {cEditBtn, "abc", false, {}, "xyz", "xyz"},
        {cNumBtn, "1", false, {}, "-4a2", "-42"},    // the letter is refused
        {cFloatBtn, "1", false, {}, "2.5.1", "2.51"}, // a second separator is dropped
        {cUnit, "12.5kWh", true, {Qt::Key_End, Qt::Key_Backspace}, "", "12.kWh"},
        {cUnit, "7W", false, {}, "40", "40W"},
        {cDate, "15/03/2024", true, {Qt::Key_Up}, "", "16/03/2024"},
        {cDate, "15/03/2024", false, {}, "2", "02/03/2024"},
        {cTime, "10:30:00", true, {Qt::Key_Up}, "", "11:30:00"},
        {cDateTime, "15/03/2024 10:30", true, {Qt::Key_Up}, "", "16/03/2024 10:30"},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1 '%2'").arg(c.col).arg(QString::fromLatin1(c.before)).toStdString());
        grid->SetCells(c.col, row, QString::fromLatin1(c.before));
        goTo(c.col, row);
        if (c.byF2) {
            key(Qt::Key_F2);
            for (Qt::Key k : c.keys)
                key(k);
        } else {
            type(QString::fromLatin1(c.typed));
        }
        ASSERT_TRUE(grid->EditMode()) << "an editor is open";
        ASSERT_NE(focused(), grid) << "the editor has the focus";
        key(Qt::Key_Return);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(cell(c.col, row), QString::fromLatin1(c.after));
        row = row % 7 + 1;
    }
    EXPECT_EQ(beeps, 1) << "the letter in the numeric cell";
}

// A time or date cell whose text the picker cannot read opens on a value of the picker's own:
// left with Enter, Tab or a click elsewhere without a change, the cell keeps its text; a value
// the user changed is written.
TEST_F(EditorsTest, APickersStandInValueLeftAsItIsKeepsTheCellsText)
{
    struct Case {
        int col;
        std::vector<Qt::Key> keys; // after F2
        Qt::Key leave;             // Qt::Key_unknown: a click on another cell
        bool kept;
    };
    const Case cases[] = {
        {cTime, {}, Qt::Key_Return, true},
        {cTime, {}, Qt::Key_Tab, true},
        {cTime, {}, Qt::Key_unknown, true},
        {cDate, {}, Qt::Key_Return, true},
        {cDate, {}, Qt::Key_unknown, true},
        {cTime, {Qt::Key_Up}, Qt::Key_Return, false},
        {cDate, {Qt::Key_Up}, Qt::Key_Return, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1, leaving by %2").arg(c.col).arg(int(c.leave)).toStdString());
        grid->SetCells(c.col, 2, QStringLiteral("n/a"));
        goTo(c.col, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        for (Qt::Key k : c.keys)
            key(k);
        if (c.leave == Qt::Key_unknown)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              grid->CellRect(cText, 4).toQRect().center());
        else
            key(c.leave);
        if (c.leave != Qt::Key_Tab) { // Tab goes on editing in the next cell
            EXPECT_FALSE(grid->EditMode());
        }
        if (c.kept)
            EXPECT_EQ(cell(c.col, 2), "n/a");
        else
            EXPECT_NE(cell(c.col, 2), "n/a");
    }
}

TEST_F(EditorsTest, TheControlsThatOpenWithTheGridAndThoseMadeOnFirstUse)
{
    EXPECT_NE(grid->EditCheck(), nullptr);
    EXPECT_NE(grid->EditBtn(), nullptr);
    EXPECT_NE(grid->UnitEditBtn(), nullptr);
    EXPECT_NE(grid->GridButton(), nullptr);
    EXPECT_EQ(grid->EditBtn()->ButtonCaption(), "...");
    EXPECT_TRUE(grid->findChildren<TGridDatePicker*>().isEmpty());
    EXPECT_TRUE(grid->findChildren<TGridDateTimePicker*>().isEmpty());
    goTo(cDate, 1);
    key(Qt::Key_F2);
    ASSERT_EQ(grid->findChildren<TGridDatePicker*>().size(), 1);
    TGridDatePicker* picker = grid->GetDateEditor();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->geometry().topLeft(), QPoint(grid->CellRect(cDate, 1).left, grid->CellRect(cDate, 1).top));
    key(Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(picker->isEnabled());
    goTo(cTime, 2);
    key(Qt::Key_F2);
    EXPECT_EQ(grid->findChildren<TGridDatePicker*>().size(), 1) << "one picker serves dates and times";
    EXPECT_EQ(picker->Kind(), platform::dtkTime);
    key(Qt::Key_Escape);
    // The spin range comes from the column as its cell opens.
    goTo(cSpin, 2);
    key(Qt::Key_F2);
    EXPECT_EQ(grid->SpinEdit()->Increment, 5);
    EXPECT_EQ(grid->SpinEdit()->MaxValue, 100);
    key(Qt::Key_Escape);
}

TEST_F(EditorsTest, ARefusedValueLeavesTheCellAsItWasAndTheEditorOpen)
{
    QStringList validated;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int col, int, QString& value, bool& valid) {
        validated << QStringLiteral("%1 %2").arg(col).arg(value);
        if (value == "50" || value == "16/03/2024" || value == "bad" || value == "9W")
            valid = false;
    };
    struct Case {
        int col;
        const char* before;
        std::vector<Qt::Key> keys;
        const char* typed;
    };
    const Case cases[] = {
        {cSpin, "45", {Qt::Key_Up}, ""},
        {cDate, "15/03/2024", {Qt::Key_Up}, ""},
        {cEditBtn, "good", {}, "bad"},
        {cUnit, "3W", {}, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        grid->SetCells(c.col, 3, QString::fromLatin1(c.before));
        goTo(c.col, 3);
        key(Qt::Key_F2);
        for (Qt::Key k : c.keys)
            key(k);
        if (*c.typed) {
            static_cast<QLineEdit*>(focused())->selectAll();
            type(QString::fromLatin1(c.typed));
        }
        key(Qt::Key_Return);
        EXPECT_EQ(cell(c.col, 3), QString::fromLatin1(c.before)) << "the cell keeps its text";
        EXPECT_TRUE(grid->EditMode()) << "the editor stays open";
        EXPECT_NE(focused(), grid);
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(cell(c.col, 3), QString::fromLatin1(c.before));
    }
    EXPECT_EQ(validated.size(), 4);
}

TEST_F(EditorsTest, EscapeKeepsTheCellEvenWhenItsTextIsNoValueOfTheKind)
{
    const struct {
        int col;
        const char* text;
    } cases[] = {{cSpin, "n/a"},  {cFloat, "about 3"},  {cDateSpin, "someday"}, {cTimeSpin, "noon"},
                 {cDate, "soon"}, {cTime, "later"},      {cDateTime, "never"},  {cUnit, "12"},
                 {cEditBtn, "x"}, {cCheck, "caption"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        grid->SetCells(c.col, 2, QString::fromLatin1(c.text));
        goTo(c.col, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_Up);
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(cell(c.col, 2), QString::fromLatin1(c.text));
        EXPECT_EQ(focused(), grid);
    }
}

TEST_F(EditorsTest, TabWritesBackAndWalksOnToTheNextCell)
{
    grid->SetCells(cSpin, 4, "10");
    grid->SetCells(cDateTime, 4, "15/03/2024 10:30");
    goTo(cSpin, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Up);
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(cSpin, 4), "15");
    EXPECT_EQ(grid->col(), cFloat);
    // The date-and-time cell keeps its time when Tab leaves it.
    goTo(cDateTime, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Up);
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(cDateTime, 4), "16/03/2024 10:30");
    EXPECT_EQ(grid->col(), cCheck);
    // Shift+Tab walks back from the unit editor.
    grid->SetCells(cUnit, 4, "5W");
    goTo(cUnit, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->col(), cFloatBtn);
    EXPECT_EQ(cell(cUnit, 4), "5W");
}

TEST_F(EditorsTest, SpinStepsReportTheirValueAndHomeAndEndSetTheLimits)
{
    QStringList clicks;
    grid->OnSpinClick = [&](TExtStringGridEdit*, int col, int row, int value, bool up) {
        clicks << QStringLiteral("%1,%2 %3 %4").arg(col).arg(row).arg(value).arg(up ? "up" : "down");
    };
    grid->SetCells(cSpin, 5, "40");
    goTo(cSpin, 5);
    key(Qt::Key_F2);
    TGridSpin* spin = grid->SpinEdit();
    spin->Button()->UpButton()->Click();
    spin->Button()->DownButton()->Click();
    spin->Button()->DownButton()->Click();
    EXPECT_EQ(spin->Value(), 35);
    key(Qt::Key_Home);
    EXPECT_EQ(spin->Value(), 100);
    key(Qt::Key_End);
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(clicks, (QStringList{"1,5 45 up", "1,5 40 down", "1,5 35 down", "1,5 100 up", "1,5 0 down"}));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cSpin, 5), "0");

    // A pasted text that is no number is refused where it is typed.
    QApplication::clipboard()->setText("12abc");
    goTo(cSpin, 5);
    key(Qt::Key_F2);
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(spin->text(), "0");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cSpin, 5), "0");
}

TEST_F(EditorsTest, TheEllipsisButtonAndPasteOfTheEditWithAButton)
{
    grid->OnEllipsClick = [](TExtStringGridEdit*, int col, int row, QString& value) {
        value = QStringLiteral("%1 from %2,%3").arg(value).arg(col).arg(row);
    };
    grid->SetCells(cEditBtn, 6, "file");
    goTo(cEditBtn, 6);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    EXPECT_EQ(grid->EditBtn()->text(), "file from 5,6");
    EXPECT_EQ(grid->EditBtn()->selectedText(), "file from 5,6");
    // A copied cell's line break is not pasted.
    QApplication::clipboard()->setText("pasted\r\n");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->EditBtn()->text(), "pasted");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cEditBtn, 6), "pasted");
    // The push button passes its caption through the same event.
    grid->SetCells(cButton, 6, "Run");
    goTo(cButton, 6);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->GridButton()->isVisible());
    key(Qt::Key_Space);
    EXPECT_EQ(cell(cButton, 6), "Run from 13,6");
    key(Qt::Key_Right);
    EXPECT_EQ(grid->col(), cText) << "an arrow leaves the button and moves the grid";
    EXPECT_FALSE(grid->GridButton()->isVisible());
}

TEST_F(EditorsTest, UnitsAreSplitAndAChangedUnitIsReported)
{
    QStringList units;
    grid->OnUnitChanged = [&](TExtStringGrid*, int, int, const QString& unit) { units << unit; };
    grid->SetCells(cUnit, 7, "12.5kWh");
    goTo(cUnit, 7);
    key(Qt::Key_F2);
    TGridUnitEditBtn* ub = grid->UnitEditBtn();
    EXPECT_EQ(ub->text(), "12.5");
    EXPECT_EQ(ub->UnitID(), "kWh");
    ub->UnitCommand(3);
    EXPECT_EQ(units, QStringList{"W"});
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cUnit, 7), "12.5W");
    // The button's menu: the editor stays open while its menu is, and takes the unit chosen.
    key(Qt::Key_F2);
    QTimer::singleShot(0, [&]() {
        QMenu* menu = ub->UnitMenu();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    key(Qt::Key_F4);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_TRUE(ub->isVisible());
    EXPECT_EQ(ub->UnitID(), "Wh");
    QTest::keyClick(ub, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cUnit, 7), "12.5Wh");
    EXPECT_EQ(units, (QStringList{"W", "Wh"}));
    // A value without one of the units is kept whole.
    grid->SetCells(cUnit, 7, "230 V");
    goTo(cUnit, 7);
    key(Qt::Key_F2);
    EXPECT_EQ(ub->text(), "230 V");
    EXPECT_EQ(ub->UnitID(), "");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cUnit, 7), "230 V");
}

TEST_F(EditorsTest, TheCheckBoxToggleAndTheDatePickerFieldAdvance)
{
    grid->SetCells(cCheck, 1, "Y");
    goTo(cCheck, 1);
    key(Qt::Key_F2);
    TGridCheckBox* cb = grid->EditCheck();
    ASSERT_TRUE(cb->isVisible());
    EXPECT_EQ(cb->text(), "Y");
    EXPECT_FALSE(cb->isChecked());
    key(Qt::Key_Space);
    EXPECT_TRUE(cb->isChecked());
    key(Qt::Key_Down);
    EXPECT_FALSE(cb->isVisible());
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(cell(cCheck, 1), "Y") << "the check box writes nothing";

    grid->SetCells(cDate, 2, "15/03/2024");
    goTo(cDate, 2);
    key(Qt::Key_F2);
    TGridDatePicker* dp = grid->GetDateEditor();
    const int day = dp->SelectedField();
    type("4"); // day 4: on to the month
    EXPECT_EQ(dp->SelectedField(), day + 2);
    type("12"); // December: on to the year
    EXPECT_EQ(dp->SelectedField(), day + 4);
    type("2030"); // the last field: the input stays
    EXPECT_EQ(dp->SelectedField(), day + 4);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cDate, 2), "04/12/2030");
}

TEST_F(EditorsTest, AnEditorLinkEditsInPlaceAndHandsItsKeysOn)
{
    LineEditLink link;
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->Navigation.AdvanceOnEnter = true;
    grid->Navigation.SetAdvanceDirection(adTopBottom);
    grid->SetCells(cText, 1, "one");
    grid->SetCells(cText, 2, "two");
    goTo(cText, 1);
    type("x");
    ASSERT_NE(link.edit, nullptr);
    EXPECT_TRUE(link.edit->isVisible());
    EXPECT_EQ(link.edit->parentWidget(), grid->viewport());
    EXPECT_EQ(link.edit->text(), "onex") << "the typed key reaches the control";
    EXPECT_EQ(link.EditCell(), QPoint(cText, 1));
    // Enter writes the value, moves on and opens the link on the next cell.
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cText, 1), "onex");
    EXPECT_EQ(grid->row(), 2);
    ASSERT_TRUE(link.edit->isVisible());
    EXPECT_EQ(link.edit->text(), "two");
    // Escape writes back the value the cell had.
    link.edit->setText("changed");
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cText, 2), "two");
    EXPECT_FALSE(link.edit->isVisible());
    // With WantKeyUpDown the arrows up and down stay in the control; Left leaves it.
    link.WantKeyUpDown = true;
    key(Qt::Key_F2);
    key(Qt::Key_Up);
    EXPECT_TRUE(link.edit->isVisible());
    EXPECT_EQ(grid->row(), 2);
    link.edit->setText("left");
    key(Qt::Key_Left);
    EXPECT_EQ(cell(cText, 2), "left");
    EXPECT_EQ(grid->col(), cButton);
}

TEST_F(EditorsTest, AnEditorLinkReopensOnARefusedValueAndTabsWithTheGrid)
{
    LineEditLink link;
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool& valid) { valid = value != "no"; };
    grid->SetCells(cText, 3, "yes");
    goTo(cText, 3);
    key(Qt::Key_F2);
    link.edit->setText("no");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cText, 3), "yes");
    ASSERT_TRUE(link.edit->isVisible()) << "the link's control opens again on the cell";
    EXPECT_EQ(link.edit->text(), "yes");
    EXPECT_EQ(grid->row(), 3);
    // With goTabs and TabToNextAtEnd, Tab reaches the link, writes and walks on.
    grid->Navigation.TabToNextAtEnd = true;
    link.edit->setText("ok");
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(cText, 3), "ok");
    EXPECT_EQ(grid->col(), cNo + 1) << "from the last column to the first editable one of the next row";
    EXPECT_EQ(grid->row(), 4);
}

TEST_F(EditorsTest, ARefusedValueOfAnEditorLinkKeepsTheCellCurrentAlsoWithAdvanceOnEnter)
{
    LineEditLink link;
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool& valid) { valid = value != "no"; };
    for (bool advance : {false, true}) {
        SCOPED_TRACE(advance ? "AdvanceOnEnter" : "no AdvanceOnEnter");
        grid->Navigation.AdvanceOnEnter = advance;
        grid->SetCells(cText, 3, "yes");
        goTo(cText, 3);
        key(Qt::Key_F2);
        ASSERT_TRUE(link.edit->isVisible());
        link.edit->setText("no");
        key(Qt::Key_Return);
        EXPECT_EQ(cell(cText, 3), "yes");
        EXPECT_EQ(grid->row(), 3) << "a refused value moves nowhere";
        EXPECT_TRUE(link.edit->isVisible()) << "the link's control stays open on the cell";
        key(Qt::Key_Escape);
    }
    // A value refused in a text cell before leaves no refusal behind for the link's next edit.
    grid->Columns().Items(cText)->SetEditor(edNormal);
    goTo(cText, 5);
    type("no");
    key(Qt::Key_Return);
    ASSERT_TRUE(grid->EditMode()) << "the text editor stays open on the refused value";
    key(Qt::Key_Escape);
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->SetCells(cText, 3, "yes");
    goTo(cText, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(link.edit->isVisible());
    link.edit->setText("fine");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cText, 3), "fine");
    EXPECT_EQ(grid->row(), 4) << "a taken value advances";
    key(Qt::Key_Escape);
    grid->Navigation.AdvanceOnEnter = false;
    grid->OnCellValidate = nullptr;
}

TEST_F(EditorsTest, APopUpLinkOpensAtTheCellOnItsOwnWindow)
{
    LineEditLink link;
    link.EditStyle = esPopup;
    link.AutoPopupWidth = true;
    link.PopupHeight = 60;
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->SetCells(cText, 2, "pop");
    goTo(cText, 2);
    key(Qt::Key_F2);
    QWidget* form = link.PopupForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    const platform::Rect r = grid->CellRect(cText, 2);
    EXPECT_EQ(form->pos(), grid->viewport()->mapToGlobal(QPoint(r.left, r.top)));
    EXPECT_EQ(form->size(), QSize(r.width(), 60));
    EXPECT_EQ(link.edit->parentWidget(), form);
    link.edit->setText("popped");
    QTest::keyClick(link.edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cText, 2), "popped") << "leaving by a key keeps the editor's value";
    EXPECT_FALSE(form->isVisible());
}

// The window system may move the activation away from the pop-up only after a click on another
// cell has ended the edit and moved the current cell: the pop-up then only closes.
TEST_F(EditorsTest, APopUpLinkThatLosesTheActivationAfterTheGridEndedItsEditWritesNoOtherCell)
{
    LineEditLink link;
    link.EditStyle = esPopup;
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->Columns().Items(cButton)->SetEditor(edNormal);
    grid->SetCells(cText, 2, "pop");
    grid->SetCells(cButton, 4, "other");
    goTo(cText, 2);
    key(Qt::Key_F2);
    QWidget* form = link.PopupForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    link.edit->setText("gone");
    const platform::Rect r = grid->CellRect(cButton, 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 5, r.top + 5));
    settle();
    EXPECT_EQ(cell(cText, 2), "gone") << "the grid wrote the edited cell as the edit ended";
    ASSERT_EQ(grid->col(), cButton);
    ASSERT_EQ(grid->row(), 4);
    QTest::keyClick(grid, Qt::Key_X);
    settle();
    ASSERT_TRUE(grid->EditMode());
    ASSERT_NE(grid->NormalEdit(), nullptr);
    QApplication::setActiveWindow(&window);
    settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(grid->NormalEdit()->text(), "x") << "the text editor of the new cell keeps its own text";
    EXPECT_FALSE(grid->InvokedFocusChange());
    grid->HideInplaceEdit();
    EXPECT_EQ(cell(cButton, 4), "x");
    EXPECT_EQ(cell(cText, 2), "gone");
}

// The program may end a pop-up link's edit itself (rows put in above it, an edit closed by a
// call): the value goes into the edited cell, and the pop-up closes with the edit, so that no key
// typed into it later writes into the cell that is current by then.
TEST_F(EditorsTest, APopUpLinkClosesWhenTheProgramEndsItsEdit)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        int editedRow; // where the edited cell stands afterwards
    };
    const Case cases[] = {
        {"rows put in above", [this] { grid->InsertRows(1, 1); }, 3},
        {"edit closed by a call", [this] { grid->HideCellEdit(); }, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LineEditLink link;
        link.EditStyle = esPopup;
        grid->Columns().Items(cText)->SetEditor(edCustom);
        grid->Columns().Items(cText)->EditLink = &link;
        grid->SetCells(cText, 2, "pop");
        goTo(cText, 2);
        key(Qt::Key_F2);
        QWidget* form = link.PopupForm();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        link.edit->setText("typed");
        k.end();
        settle();
        EXPECT_EQ(cell(cText, k.editedRow), "typed");
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(grid->EditMode());
        if (form->isVisible()) {
            link.edit->setText("later");
            QTest::keyClick(link.edit, Qt::Key_Return);
            settle();
        }
        for (int r = 1; r < grid->RowCount(); ++r)
            EXPECT_EQ(cell(cText, r), r == k.editedRow ? "typed" : "") << "row " << r;
        grid->Columns().Items(cText)->EditLink = nullptr;
        grid->RemoveRows(1, grid->RowCount() - 1);
        grid->SetRowCount(8);
    }
}

// The program moves the current cell, or changes the rows or columns, while a link's edit is
// open, in the cell or on a pop-up: the typed value goes into the edited cell and nowhere else.
TEST_F(EditorsTest, ALinksValueStaysInItsCellWhenTheProgramMovesOn)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        int editedRow; // where the edited cell stands afterwards
    };
    const Case cases[] = {
        {"current cell moved", [this] { grid->MoveToCell(cText, 5); }, 2},
        {"row hidden above", [this] { grid->HideRow(1); }, 2},
        {"column hidden left", [this] { grid->HideColumn(0); }, 2},
        {"rows removed above", [this] { grid->RemoveRows(1, 1); }, 1},
    };
    for (const TEditStyle style : {esInplace, esPopup}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << (style == esPopup ? "pop-up, " : "in the cell, ") << k.name);
            LineEditLink link;
            link.EditStyle = style;
            grid->Columns().Items(cText)->SetEditor(edCustom);
            grid->Columns().Items(cText)->EditLink = &link;
            grid->SetCells(cText, 2, "pop");
            goTo(cText, 2);
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            link.edit->setText("typed");
            k.act();
            settle();
            if (link.edit->isVisible() && link.edit->window()->isVisible()) {
                link.edit->setText("later");
                QTest::keyClick(link.edit, Qt::Key_Return);
                settle();
            }
            grid->UnHideRowsAll();
            grid->UnHideColumnsAll();
            int at = -1;
            for (int r = 1; r < grid->RowCount(); ++r)
                if (!grid->Cells(cText, r).isEmpty()) {
                    EXPECT_EQ(at, -1) << "a second cell written, row " << r;
                    at = r;
                }
            EXPECT_EQ(at, k.editedRow);
            EXPECT_EQ(grid->Cells(cText, std::max(at, 0)), "typed");
            grid->Columns().Items(cText)->EditLink = nullptr;
            grid->RemoveRows(1, grid->RowCount() - 1);
            grid->SetRowCount(8);
            for (int r = 0; r < grid->RowCount(); ++r)
                grid->SetCells(cText, r, QString());
        }
    }
}

TEST_F(EditorsTest, APopUpLinkEndsWhenItsWindowLosesTheActivation)
{
    LineEditLink link;
    link.EditStyle = esPopup;
    grid->Navigation.AlwaysEdit = true; // the grid would reopen the link when it gets the focus back
    grid->Columns().Items(cText)->SetEditor(edCustom);
    grid->Columns().Items(cText)->EditLink = &link;
    grid->SetCells(cText, 2, "pop");
    goTo(cText, 2);
    key(Qt::Key_F2);
    QWidget* form = link.PopupForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const int opened = link.created;
    link.edit->setText("gone");
    // The user activates the pop-up, then the grid's window: the pop-up loses the activation.
    QApplication::setActiveWindow(form);
    settle();
    QApplication::setActiveWindow(&window);
    settle();
    EXPECT_EQ(cell(cText, 2), "gone") << "the editor's value is written";
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(link.created, opened) << "the focus coming back does not reopen the pop-up";
    EXPECT_FALSE(grid->InvokedFocusChange()) << "the flag serves that one focus change";

    // A focus that comes back later is the grid's own again; AlwaysEdit opens the link once the
    // grid's text editor exists (before that, only a combo cell opens on the focus).
    QLineEdit other(&window);
    other.show();
    auto away_and_back = [&] {
        other.setFocus();
        settle();
        grid->setFocus();
        settle();
    };
    away_and_back();
    EXPECT_EQ(link.created, opened) << "no text editor was ever made";
    grid->Columns().Items(cSpin)->SetEditor(edNormal);
    goTo(cSpin, 2);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    ASSERT_NE(grid->NormalEdit(), nullptr);
    goTo(cText, 2);
    away_and_back();
    EXPECT_EQ(link.created, opened + 1);
    EXPECT_TRUE(form->isVisible());
}

// Entering an AlwaysEdit grid opens an editor at once only where it may: before the text editor
// was ever made, a combo cell (as the grid's combo question answers) and nothing else, and not
// with DirectEdit; once the text editor exists, any editable cell in view; never a read-only one.
TEST_F(EditorsTest, AnAlwaysEditGridOpensOnTheFocusOnlyWhatItMay)
{
    QLineEdit other(&window);
    other.show();
    const int cPlain = cSpin;
    grid->Columns().Items(cPlain)->SetEditor(edNormal);
    grid->Columns().Items(cText)->SetEditor(edComboList);
    grid->OnHasComboBox = [](TExtStringGrid*, int c, int, bool& has) { has = c == cText; };
    grid->setOptions(grid->options() | platform::goEditing);
    grid->Navigation.AlwaysEdit = true;
    auto enter = [&](int col) {
        grid->MoveToCell(col, 1);
        other.setFocus();
        settle();
        grid->setFocus();
        settle();
        const bool open = grid->EditMode();
        if (open)
            key(Qt::Key_Escape);
        return open;
    };
    ASSERT_EQ(grid->NormalEdit(), nullptr);
    EXPECT_FALSE(enter(cPlain)) << "a text cell before the text editor was made";

    grid->MouseActions.DirectEdit = true;
    EXPECT_FALSE(enter(cText)) << "a combo cell with DirectEdit";
    grid->MouseActions.DirectEdit = false;
    EXPECT_TRUE(enter(cText)) << "a combo cell";
    EXPECT_EQ(grid->NormalEdit(), nullptr);
    // Escape put the combo away and gave the grid the focus back: that reopens nothing, and
    // leaves the grid ready for the next edit (it used to refuse every later one).
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(grid->EditCombo()->isVisible());
    key(Qt::Key_F2);
    EXPECT_TRUE(grid->EditCombo()->isVisible());
    key(Qt::Key_Escape);

    goTo(cPlain, 1);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    ASSERT_NE(grid->NormalEdit(), nullptr);
    EXPECT_TRUE(enter(cPlain)) << "a text cell once the text editor exists";
    grid->OnCanEditCell = [](TExtStringGrid*, int, int, bool& can) { can = false; };
    EXPECT_FALSE(enter(cPlain)) << "a cell that may not be edited";
    grid->OnCanEditCell = nullptr;
    grid->OnHasComboBox = nullptr;
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

TEST_F(EditorsTest, TheEditWithAButtonCompletesFromTheLookupAndWalksOutAtItsEnds)
{
    grid->Lookup = true;
    grid->LookupItems().AddStrings(QStringList{"Alpha", "Beta"});
    goTo(cEditBtn, 1);
    key(Qt::Key_F2);
    TGridEditBtn* eb = grid->EditBtn();
    eb->selectAll();
    type("b");
    EXPECT_EQ(eb->text(), "beta") << "the typed letter stays as typed";
    EXPECT_EQ(eb->selectedText(), "eta");
    key(Qt::Key_Backspace); // no completion after Backspace
    EXPECT_EQ(eb->text(), "b");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cEditBtn, 1), "b");

    // With CursorWalkEditor, Right at the end of the text writes it and moves on.
    grid->Navigation.CursorWalkEditor = true;
    grid->SetCells(cEditBtn, 2, "ab");
    goTo(cEditBtn, 2);
    key(Qt::Key_F2);
    eb->setCursorPosition(2);
    eb->setText("abc");
    key(Qt::Key_Right);
    EXPECT_EQ(cell(cEditBtn, 2), "abc");
    EXPECT_EQ(grid->col(), cNumBtn);
}

TEST_F(EditorsTest, TheDatePickerReportsItsCalendarAndDropsItWhenAsked)
{
    QStringList events;
    grid->OnDatePickerDropDown = [&](TExtStringGridEdit*, int row, int col) { events << QStringLiteral("drop %1,%2").arg(col).arg(row); };
    grid->OnDatePickerCloseUp = [&](TExtStringGridEdit*, int row, int col) { events << QStringLiteral("close %1,%2").arg(col).arg(row); };
    grid->OnEditChange = [&](TExtStringGridEdit*, int, int, const QString& value) { events << "change " + value; };
    grid->MouseActions.DirectDateDrop = true;
    grid->SetCells(cDate, 3, "15/03/2024");
    goTo(cDate, 3);
    key(Qt::Key_F2);
    TGridDatePicker* dp = grid->GetDateEditor();
    ASSERT_TRUE(dp->DroppedDown()) << "DirectDateDrop drops the calendar at once";
    EXPECT_TRUE(dp->OldDropped());
    dp->SetDroppedDown(false);
    settle();
    EXPECT_TRUE(grid->EditMode()) << "closing the calendar leaves the editor open";
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cDate, 3), "16/03/2024");
    EXPECT_EQ(events, (QStringList{"drop 9,3", "close 9,3", "change 16/03/2024"}));
}

TEST_F(EditorsTest, WithShowEditProcessTheCellFollowsTheTyping)
{
    grid->ShowEditProcess = true;
    grid->SetCells(cSpin, 4, "n/a");
    grid->SetCells(cEditBtn, 4, "ab");
    goTo(cSpin, 4);
    key(Qt::Key_F2);
    EXPECT_EQ(cell(cSpin, 4), "n/a") << "opening the editor writes nothing";
    type("42");
    EXPECT_EQ(cell(cSpin, 4), "42");
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cSpin, 4), "n/a");
    goTo(cEditBtn, 4);
    type("x");
    EXPECT_EQ(cell(cEditBtn, 4), "x");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cEditBtn, 4), "x");
}

TEST_F(EditorsTest, AClickOnTheSpinButtonsOfACellStepsTheOpeningEditorOnce)
{
    grid->ControlLook.SetSpinButtonsAlwaysVisible(true);
    grid->OnHasSpinEdit = [](TExtStringGrid*, int col, int, bool& has) { has = col == cSpin; };
    grid->SetCells(cSpin, 2, "20");
    goTo(cSpin, 2);
    const platform::Rect r = grid->CellRect(cSpin, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right - 4, r.top + 3));
    settle();
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->SpinEdit()->text(), "25") << "stepped up by the column's step";
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cSpin, 2), "20");
}

TEST_F(EditorsTest, ColourTonesDressEveryEditorWithAButtonMadeBeforeOrAfterThem)
{
    // The spin editor is made before the tones, the date picker after them.
    goTo(cSpin, 2);
    key(Qt::Key_F2);
    ASSERT_NE(grid->SpinEdit(), nullptr);
    key(Qt::Key_Escape);
    TColorTones t;
    t.Background = TColorTone{0xFAFAFA, 0x999999, 0x111111};
    t.Foreground = TColorTone{0xEEEEEE, 0x888888, 0x222222};
    t.Hover = TColorTone{0xEEDDCC, 0, 0};
    t.Selected = TColorTone{0xCC8844, 0, 0};
    grid->SetColorTones(t);
    struct Buttons {
        const char* name;
        Color face, hot, down, border;
    };
    auto expectTones = [](const Buttons& b) {
        EXPECT_EQ(b.face, 0xFAFAFAu) << b.name;
        EXPECT_EQ(b.hot, 0xEEDDCCu) << b.name;
        EXPECT_EQ(b.down, 0xCC8844u) << b.name;
        EXPECT_EQ(b.border, 0x999999u) << b.name;
    };
    const TXgrSpinButton* spin = grid->SpinEdit()->Button();
    expectTones({"spin", spin->ButtonColor, spin->ButtonColorHot, spin->ButtonColorDown, spin->ButtonBorderColor});
    for (TXgrEditBtn* e : {static_cast<TXgrEditBtn*>(grid->EditBtn()), static_cast<TXgrEditBtn*>(grid->UnitEditBtn())}) {
        const TXgrEditButton* b = e->Button();
        expectTones({"edit with a button", b->ButtonColor, b->ButtonColorHot, b->ButtonColorDown, b->ButtonBorderColor});
    }
    const TGridCombo* combo = grid->EditCombo();
    expectTones({"combo", combo->ButtonColor, combo->ButtonColorHot, combo->ButtonColorDown, combo->ButtonBorderColor});

    goTo(cDate, 2);
    key(Qt::Key_F2);
    TGridDatePicker* dp = grid->GetDateEditor();
    ASSERT_TRUE(dp->isVisible());
    expectTones({"date picker", dp->ButtonColor, dp->ButtonColorHot, dp->ButtonColorDown, dp->ButtonBorderColor});
    EXPECT_TRUE(dp->MetroStyle());
    EXPECT_EQ(dp->BorderColor(), 0xFAFAFAu) << "the background brush frames the picker";
    key(Qt::Key_Escape);
    // The date-and-time picker, the check box and the push button take no tones.
    EXPECT_FALSE(grid->DateAndTimePicker()->MetroStyle());
}

TEST_F(EditorsTest, TheDatePickerTakesATypedDateWithParseInput)
{
    grid->GetDateEditor()->ParseInput = true;
    grid->SetCells(cDate, 3, "15/03/2024");
    goTo(cDate, 3);
    key(Qt::Key_F2); // the grid opens the picker
    TGridDatePicker* dp = grid->GetDateEditor();
    ASSERT_TRUE(dp->hasFocus());
    key(Qt::Key_F2); // the picker opens its text field
    ASSERT_NE(dp->InputEdit(), nullptr);
    dp->InputEdit()->setText("20/04/2024");
    key(Qt::Key_Return); // the text field takes the date; the editor stays open
    EXPECT_EQ(dp->InputEdit(), nullptr);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(dp->Text(), "20/04/2024");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cDate, 3), "20/04/2024");
}

TEST_F(EditorsTest, TheDatePickersReportEachNewDateTimeAndZeroForNoDate)
{
    std::vector<std::pair<QPoint, platform::TDateTime>> reports;
    grid->OnDateTimeChange = [&](TExtStringGridEdit*, int c, int r, platform::TDateTime v) {
        reports.emplace_back(QPoint(c, r), v);
    };
    grid->GetDateEditor()->ParseInput = true;
    grid->SetCells(cDate, 3, "15/03/2024");
    goTo(cDate, 3);
    key(Qt::Key_F2);
    TGridDatePicker* dp = grid->GetDateEditor();
    ASSERT_TRUE(dp->hasFocus());
    key(Qt::Key_F2);
    ASSERT_NE(dp->InputEdit(), nullptr);
    dp->InputEdit()->setText("20/04/2024");
    key(Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, QPoint(cDate, 3));
    EXPECT_EQ(reports[0].second, platform::EncodeDate(2024, 4, 20));
    // Cleared by its check box, the picker has no date: it reports 0.
    dp->SetShowCheckbox(true);
    key(Qt::Key_Space);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].second, 0.0);
    key(Qt::Key_Escape);

    // The date-and-time picker reports a change of its date as well.
    TGridDateTimePicker* dtp = grid->DateAndTimePicker();
    dtp->SetShowCheckbox(true);
    grid->SetCells(cDateTime, 3, "15/03/2024 10:00:00");
    goTo(cDateTime, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(dtp->isVisible());
    reports.clear();
    key(Qt::Key_Space);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, QPoint(cDateTime, 3));
    EXPECT_EQ(reports[0].second, 0.0);
    key(Qt::Key_Escape);
    grid->OnDateTimeChange = nullptr;
}

TEST_F(EditorsTest, ASpinColumnShowsItsSpinButtonsByItsOwnEditorKind)
{
    grid->ControlLook.SetSpinButtonsAlwaysVisible(true);
    for (int c = 0; c < cCount; ++c) {
        const bool spin = c == cSpin || c == cFloat || c == cDateSpin || c == cTimeSpin;
        EXPECT_EQ(grid->HasSpinEdit(c, 2), spin) << "column " << c;
    }
    EXPECT_FALSE(grid->HasSpinEdit(cSpin, 0)) << "the header";
    // The application's editor event still has the last word.
    grid->OnGetEditorType = [](TExtStringGrid*, int col, int row, TEditorType& e) {
        if (col == cSpin && row == 3)
            e = edNormal;
        if (col == cText)
            e = edSpinEdit;
    };
    EXPECT_FALSE(grid->HasSpinEdit(cSpin, 3));
    EXPECT_TRUE(grid->HasSpinEdit(cSpin, 2));
    EXPECT_TRUE(grid->HasSpinEdit(cText, 2));
    EXPECT_FALSE(grid->HasSpinEdit(cNo, 2)) << "a fixed column";
    grid->OnGetEditorType = nullptr;
    grid->ControlLook.SetSpinButtonsAlwaysVisible(false);
    EXPECT_FALSE(grid->HasSpinEdit(cSpin, 2));
    grid->ControlLook.SetSpinButtonsAlwaysVisible(true);

    // A click on the lower half of the drawn buttons steps the opening editor down by the
    // column's step, with no event set.
    grid->SetCells(cSpin, 2, "20");
    goTo(cSpin, 2);
    const platform::Rect r = grid->CellRect(cSpin, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right - 4, r.bottom - 3));
    settle();
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->SpinEdit()->text(), "15");
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cSpin, 2), "20");
}

// With the editor opening again on the cell an advance lands on, Escape still leaves the editor:
// it ends the edit where it is, with the cell as it was.
TEST_F(EditorsTest, EscapeLeavesEveryEditorAlsoWhenAnAdvanceReopensTheEditor)
{
    grid->Navigation.AdvanceOnEnter = true;
    grid->Navigation.AdvanceAutoEdit = true;
    for (const int c : {cSpin, cFloat, cDateSpin, cTimeSpin, cEditBtn, cUnit, cDate, cTime, cDateTime, cCheck, cText}) {
        SCOPED_TRACE(c);
        grid->SetCells(c, 3, "5");
        goTo(c, 3);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(focused(), grid);
        EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(c, 3));
        EXPECT_EQ(cell(c, 3), "5");
    }
}

} // namespace
} // namespace gridtest
