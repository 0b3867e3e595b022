// Keys typed at full speed right after a click or right after a list drops down: a person's
// clicks and keys reach the program as window-system events, and when the program is busy they
// are handed over one after the other with no event-loop turn between them (no posted event, no
// timer runs meanwhile). Each case here sends its whole burst that way, through the window as
// the platform does (the key goes wherever the focus or an open list is at that moment), and
// only then lets the event loop run: every key must have landed, in order, where the click or
// the list put the focus.
#include "LineEditLink.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/dropdown/ExtDropDown.h"
#include "controls/grid/edit/GridEditors.h"
#include "controls/grid/editors/XgrSpin.h"

#include "support/QtPrinters.h"
#include "support/WindowEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;

enum Cols { cNo, cText, cList, cEdit, cSpin, cFloat, cEditBtn, cNumBtn, cUnit, cDate, cMnemonic, cCount };

const QStringList kPositions{"None", "0", "1", "2", "3", "4", "5", "6", "7"};

class FastKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(1300, 400);
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 1280, 380);
        grid->SetColCount(cCount);
        grid->SetRowCount(8);
        const TEditorType kinds[cCount] = {edNormal,         edNormal,  edComboList,      edComboEdit,   edSpinEdit, edFloatSpinEdit,
                                           edEditBtn,        edNumericEditBtn, edUnitEditBtn, edDateEdit, edNormal};
        for (int c = 0; c < cCount; ++c) {
            grid->Columns().Items(c)->SetEditor(kinds[c]);
            grid->Columns().Items(c)->SetWidth(c == cNo ? 30 : 112);
        }
        grid->Columns().Items(cList)->ComboItems().AddStrings(kPositions);
        grid->Columns().Items(cEdit)->ComboItems().AddStrings(QStringList{"Speed", "Valve"});
        grid->Columns().Items(cSpin)->SpinMin = 0;
        grid->Columns().Items(cSpin)->SpinMax = 1000;
        grid->OnGetEditorProp = [this](TExtStringGridEdit*, int col, int) {
            if (col == cUnit)
                grid->UnitEditBtn()->SetUnits({"kWh", "Wh", "W"});
        };
        // The keys of a burst are stamped as they are handed over, each after the one before has
        // been handled (an editor opened, a list dropped); a loaded machine can stretch that past
        // the platform's keyboard interval, which a typist's own keys never are. The burst is
        // what is tested, not the pause: the interval is out of its way here.
        m_keyboardInterval = QGuiApplication::styleHints()->keyboardInputInterval();
        QGuiApplication::styleHints()->setKeyboardInputInterval(60000);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        settle();
    }

    void TearDown() override { QGuiApplication::styleHints()->setKeyboardInputInterval(m_keyboardInterval); }
    int m_keyboardInterval = 0;

    // Lets the event loop run. The offscreen platform takes the activation away from the table
    // window when a list's popup closes and never gives it back; a desktop's window manager
    // gives it back (the popup never had the keyboard focus of the display).
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (!QApplication::activePopupWidget() && QApplication::activeWindow() != &window) {
            QApplication::setActiveWindow(&window);
            QCoreApplication::processEvents();
        }
    }

    // --- the burst: window-system events only, no event-loop turn ---------------------------
    void clickCell(int col, int row, int fromRight = -1) { input.clickCell(grid, col, row, fromRight); }
    void key(Qt::Key k, const QString& text = QString()) { input.key(k, text); }
    void type(const QString& text) { input.type(text); }
    // The window losing the activation for a moment and getting it back, as a window manager's
    // focus dance or a pointer grab does between two keys.
    void awayAndBack()
    {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&window);
    }

    QString cell(int col, int row) const { return grid->Cells(col, row); }

    QWidget window;
    testing_support::WindowEvents input{window};
    TExtColumnGrid* grid = nullptr;
};

// A click on a text cell and the text typed at once: the first key opens the editor, the next
// ones go into it, none is lost or reordered. Also after a list edit of the row was just closed
// with Return, the case that lost the start of "Valve cmd".
TEST_F(FastKeysTest, TextTypedRightAfterAClickLandsWhole)
{
    clickCell(cMnemonic, 1);
    type("Valve cmd");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cMnemonic, 1), QString("Valve cmd"));

    // A list edited and closed by its keys, then the next cell clicked and typed, all at once.
    clickCell(cList, 2);
    clickCell(cList, 2, 4);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    clickCell(cText, 2);
    type("Speed");
    clickCell(cMnemonic, 2);
    type("Mode");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cList, 2), QString("7"));
    EXPECT_EQ(cell(cText, 2), QString("Speed"));
    EXPECT_EQ(cell(cMnemonic, 2), QString("Mode"));
}

// A pick list dropped by a click on its button and walked with keys typed at once: End reaches
// the open list, Return takes its item (never the first item) and the next keys go on in the
// grid.
TEST_F(FastKeysTest, KeysRightAfterAListDropsReachTheList)
{
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        const char* expected;
    };
    const Case cases[] = {
        {"End", {Qt::Key_End, Qt::Key_Return}, "7"},
        {"Home", {Qt::Key_End, Qt::Key_Home, Qt::Key_Return}, "None"},
        {"Down Down", {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "1"},
    };
    int row = 1;
    for (const Case& c : cases) {
        clickCell(cList, row);
        clickCell(cList, row, 4);
        for (Qt::Key k : c.keys)
            key(k);
        clickCell(cText, row);
        type("ok");
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(cell(cList, row), QString(c.expected)) << c.name;
        EXPECT_EQ(cell(cText, row), QString("ok")) << c.name << ": the keys after the list";
        EXPECT_FALSE(grid->EditCombo()->DroppedDown()) << c.name;
        ++row;
    }
}

// A list closed by its Return while the program lags behind the typist: the display has
// addressed the click and the keys that followed to the list's window (it held the keyboard and
// the mouse), and they arrive once the list is gone. They go where they would have gone had the
// list closed at once: the click to the cell under the mouse, the keys into its editor.
TEST_F(FastKeysTest, ClicksAndKeysSentToAListThatHasClosedReachTheGrid)
{
    clickCell(cList, 2);
    clickCell(cList, 2, 4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list did not drop down";
    input.grabbedBy(popup->windowHandle());
    key(Qt::Key_End);
    key(Qt::Key_Return, QStringLiteral("\r"));
    clickCell(cText, 2);
    type("Speed");
    clickCell(cList, 3);
    input.grabbedBy(nullptr);
    settle();
    EXPECT_EQ(cell(cList, 2), QString("7"));
    EXPECT_EQ(cell(cText, 2), QString("Speed"));
    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(cList, 3)) << "the last click reached the grid";

    // The program read the click that drops the list only while a word was being typed after
    // it: the keys typed before the list opened reach the table window, those typed while it
    // held the keyboard reach its window, those after it closed the table window again ("Mode"
    // was saved as "Me").
    clickCell(cList, 4);
    clickCell(cList, 4, 4);
    popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the second list did not drop down";
    key(Qt::Key_Home);
    key(Qt::Key_Return, QStringLiteral("\r"));
    clickCell(cMnemonic, 4);
    type("M");
    input.grabbedBy(popup->windowHandle());
    type("od");
    input.grabbedBy(nullptr);
    type("e");
    key(Qt::Key_Return, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(cell(cList, 4), QString("None"));
    EXPECT_EQ(cell(cMnemonic, 4), QString("Mode"));
}

// A letter typed on a list cell opens its editor and searches its items, a text typed on an
// editable list goes into its text: the next keys follow the first one there, in order.
TEST_F(FastKeysTest, TheKeyThatOpensAListEditorComesBeforeTheNextOnes)
{
    clickCell(cEdit, 1);
    type("Vent 2");
    key(Qt::Key_Return);
    clickCell(cList, 2);
    type("5");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cEdit, 1), QString("Vent 2"));
    EXPECT_EQ(cell(cList, 2), QString("5"));
}

// An item whose name holds blanks, digits and signs, typed whole at full speed into a pick list,
// closed (the cell clicked, the name typed) or dropped (its button clicked first), then Return:
// the cell takes the item named, never one that a part of the name found first. The blank does
// not open the list, and the search of one cell does not go on in the next one.
TEST_F(FastKeysTest, AListItemTypedWholeAtFullSpeedIsTheOneChosen)
{
    QStringList items{"Coil Status", "Input Status", "Holding Register", "Input Register", "x 10",
                      "x 100",       "x 1000",       "Float16 to Int * 10", "Float16 to Int * 100"};
    grid->Columns().Items(cList)->ComboItems().Clear();
    grid->Columns().Items(cList)->ComboItems().AddStrings(items);
    struct Case {
        bool dropped;
        const char* typed;
    };
    const Case cases[] = {
        {false, "Input Register"}, {true, "Input Register"}, {false, "x 1000"},
        {true, "x 1000"},         {false, "Float16 to Int * 100"}, {true, "Float16 to Int * 100"},
    };
    int row = 1;
    for (const Case& c : cases) {
        clickCell(cList, row);
        if (c.dropped)
            clickCell(cList, row, 4);
        type(QString::fromLatin1(c.typed));
        key(Qt::Key_Return, QStringLiteral("\r"));
        settle();
        EXPECT_EQ(cell(cList, row), QString(c.typed)) << (c.dropped ? "dropped: " : "closed: ") << c.typed;
        EXPECT_FALSE(grid->EditCombo()->DroppedDown()) << c.typed;
        ++row;
    }
}

// Every other editor kind opened by the typed key: the key that opened it and the ones typed
// right after it all reach the control, in order, and the cell takes the whole value.
TEST_F(FastKeysTest, EveryEditorKindTakesTheKeysTypedRightAfterItsOpeningKey)
{
    struct Case {
        int col;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {cSpin, "427", "427"},
        {cFloat, "12.5", "12.50"},
        {cEditBtn, "Pump 4", "Pump 4"},
        {cNumBtn, "3071", "3071"},
        {cUnit, "150", "150"},
        {cDate, "04122030", "04/12/2030"}, // each field full moves on to the next one
        {cText, "Fan", "Fan"},
    };
    int row = 1;
    for (const Case& c : cases) {
        grid->SetCells(c.col, row, c.col == cDate ? "15/03/2024" : "");
        clickCell(c.col, row);
        type(QString::fromLatin1(c.typed));
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(cell(c.col, row), QString(c.expected)) << "column " << c.col;
        ++row;
    }
}

// A character typed on a cell that another control edits goes to that control only: the text
// editor of an earlier edit, hidden, does not take it as well.
TEST_F(FastKeysTest, ACharacterForAnotherControlDoesNotReachTheHiddenTextEditor)
{
    clickCell(cText, 1);
    type("ab");
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(cell(cText, 1), QString("ab"));
    platform::TInplaceEdit* text = grid->inplaceEditor();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isHidden());
    const QString before = text->text();
    clickCell(cEditBtn, 1);
    type("xy");
    settle();
    EXPECT_EQ(text->text(), before) << "the hidden text editor took a key of the edit-with-button";
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cEditBtn, 1), QString("xy"));
    EXPECT_EQ(cell(cText, 1), QString("ab"));
}

// The window losing the activation for a moment while a text or a list is edited ends neither
// edit: the keys typed before and after go into the same editor.
TEST_F(FastKeysTest, EditorsSurviveAMomentaryDeactivationOfTheWindow)
{
    clickCell(cMnemonic, 1);
    type("Val");
    awayAndBack();
    type("ve cmd");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cMnemonic, 1), QString("Valve cmd"));

    clickCell(cEdit, 2);
    type("Sp");
    awayAndBack();
    type("in");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cEdit, 2), QString("Spin"));

    clickCell(cList, 3);
    clickCell(cList, 3, 4);
    key(Qt::Key_End);
    awayAndBack();
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cList, 3), QString("6"));
}


// --- Tab hand-overs: the keys typed right after a Tab (or an Enter taken as one) go where the
// Tab puts the focus, also where the hand-over runs only after the Tab's own key has been
// handled.

// A text edit of the window after the grid in the Tab order, where a Tab out of the grid goes.
QLineEdit* nextControl(QWidget& window, QWidget* after)
{
    auto* next = new QLineEdit(&window);
    next->setGeometry(0, 382, 200, 16);
    next->show();
    QWidget::setTabOrder(after, next);
    return next;
}

// A grid that hands the Tab on to the window (a cell check but no Tab walk of its own): the
// editor takes the typed text, Tab leaves the grid, the next keys go into the next control. For
// the text editor, the editable list and the edits with a button alike.
TEST_F(FastKeysTest, KeysRightAfterATabOutOfAnEditorReachTheNextControl)
{
    grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goTabs));
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString&, bool& valid) { valid = true; };
    const int cols[] = {cMnemonic, cEdit, cEditBtn, cNumBtn};
    int row = 1;
    for (const int col : cols) {
        QLineEdit* next = nextControl(window, grid);
        clickCell(col, row);
        type("12");
        key(Qt::Key_Tab);
        type("34");
        settle();
        EXPECT_EQ(cell(col, row), QString("12")) << "column " << col;
        EXPECT_EQ(next->text(), QString("34")) << "column " << col;
        EXPECT_TRUE(next->hasFocus()) << "column " << col;
        ++row;
    }
    grid->OnCellValidate = nullptr;
}

// Enter taken as Tab by a spin edit and by a drop-down edit: the keys typed right after it go
// into the next control, none into the control that was left.
TEST_F(FastKeysTest, KeysRightAfterEnterTakenAsTabReachTheNextControl)
{
    auto* spin = new TXgrSpinEdit(&window);
    spin->setGeometry(210, 382, 80, 16);
    spin->ReturnIsTab = true;
    spin->show();
    auto* drop = new dropdown::TExtCustomDropDown(&window);
    drop->setGeometry(300, 382, 120, 16);
    drop->ReturnIsTab = true;
    drop->show();
    struct Case {
        const char* name;
        QWidget* control;
        std::function<QString()> text;
    };
    const Case cases[] = {
        {"spin edit", spin, [spin] { return spin->text(); }},
        {"drop-down edit", drop, [drop] { return drop->text(); }},
    };
    for (const Case& c : cases) {
        QLineEdit* next = nextControl(window, c.control);
        c.control->setFocus();
        settle();
        ASSERT_TRUE(c.control->hasFocus()) << c.name;
        const QString before = c.text();
        key(Qt::Key_Return, QStringLiteral("\r"));
        type("42");
        settle();
        EXPECT_EQ(next->text(), QString("42")) << c.name;
        EXPECT_EQ(c.text(), before) << c.name << ": a key reached the control that was left";
    }
}

// Tab out of an editor link walks on and opens the next cell's editor: the keys typed right
// after the Tab go on in that editor (after the cell's text, as F2 opens it), not into a new
// edit that replaces the text.
TEST_F(FastKeysTest, KeysRightAfterATabOutOfAnEditorLinkGoIntoTheNextCellsEditor)
{
    LineEditLink link;
    grid->Columns().Items(cDate)->SetEditor(edCustom);
    grid->Columns().Items(cDate)->EditLink = &link;
    grid->setOptions(grid->options() | platform::goTabs);
    grid->Navigation.TabToNextAtEnd = true;
    grid->SetCells(cMnemonic, 1, "old");
    clickCell(cDate, 1);
    type("x");
    key(Qt::Key_Tab);
    type("yz");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(cell(cDate, 1), QString("x"));
    EXPECT_EQ(cell(cMnemonic, 1), QString("oldyz"));
    grid->Columns().Items(cDate)->EditLink = nullptr;
}

} // namespace
} // namespace gridtest
