// The drop-down cell editors in a column grid: each kind opens on its key, takes a choice into
// the cell and leaves with Tab; Escape keeps the cell; the key protocol's differences between the
// kinds; the values read back (memo lines, colours, images, the grid drop-down's row).
#include "controls/grid/auxwin/GridAux.h"
#include "GridKeyDriver.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/dropdown/DropDownBars.h"
#include "controls/grid/dropdown/grid/GridExtGridEditor.h"
#include "controls/grid/edit/GridDropDownEditors.h"
#include "platform/core/DateTime.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;
using platform::Color;

enum Cols { cNo, cTrack, cMemo, cCalc, cTime, cDetail, cMulti, cColor, cImage, cExtGrid, cText, cCount };

class DropDownEditorsTest : public ::testing::Test, protected GridKeyDriver {
protected:
    void SetUp() override
    {
        window.resize(1400, 500);
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 1380, 480);
        grid->SetColCount(cCount);
        grid->SetRowCount(8);
        grid->setOptions(grid->options() | platform::goTabs);
        const TEditorType kinds[cCount] = {edNormal,          edTrackbarDropDown, edMemoDropDown,        edCalculatorDropDown,
                                           edTimePickerDropDown, edDetailDropDown, edGridDropDown,     edColorPickerDropDown,
                                           edImagePickerDropDown, edExtGridDropDown, edNormal};
        for (int c = 0; c < cCount; ++c) {
            grid->Columns().Items(c)->SetEditor(kinds[c]);
            grid->Columns().Items(c)->SetWidth(110);
        }
        images.Add(platform::Bitmap(16, 16, platform::clRed));
        images.Add(platform::Bitmap(16, 16, platform::clBlue));
        grid->SetGridImages(&images);
        // The application fills the list editors as their cells open.
        grid->OnGetEditorProp = [this](TExtStringGridEdit*, int col, int) {
            if (col == cDetail && grid->DetailPickerDropDown()->Items().Count() == 0)
                for (const char* n : {"North", "South", "East"})
                    grid->DetailPickerDropDown()->Items().Add()->SetCaption(QString::fromLatin1(n));
            if (col == cMulti && grid->GridDropDown()->Items().Count() == 0) {
                grid->GridDropDown()->Columns().Add()->Header = QStringLiteral("Name");
                for (const char* n : {"Red", "Green", "Blue"})
                    grid->GridDropDown()->Items().Add()->Text = QStringList{QString::fromLatin1(n)};
            }
            if (col == cExtGrid && grid->ExtGridPicker()->Items().Count() == 0) {
                auto* g = grid->ExtGridPicker();
                g->Columns().Add()->Header = QStringLiteral("City");
                g->Columns().Add()->Header = QStringLiteral("Code");
                for (const char* n : {"Oslo", "Berlin", "Rome"})
                    g->Items().Add()->Text = QStringList{QString::fromLatin1(n), QStringLiteral("x")};
            }
        };
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        settle();
    }
    // The clock's hands jump (no animation timer to wait for).
    void StillClock() { grid->TimePickerDropDown()->Animation = false; }


    QWidget window;
    platform::TImageList images{16, 16};
};

// Per kind: the cell before, the keys after F2 (in the closed editor, or in the popup after
// F4), and the cell after Tab - the next column is current then.
TEST_F(DropDownEditorsTest, EachKindOpensTakesAChoiceAndLeavesWithTab)
{
    struct Case {
        int col;
        const char* before;
        std::function<void()> choose;
        const char* after;
    };
    auto popup = [this](std::vector<Qt::Key> keys) {
        return [this, keys] {
            key(Qt::Key_F4);
            for (Qt::Key k : keys)
                key(k);
        };
    };
    const Case cases[] = {
        {cTrack, "3", [this] { grid->TrackbarDropDown()->SetPosition(7); }, "7"},
        {cMemo, "one\r\n", [this] {
             key(Qt::Key_F4);
             grid->MemoDropDown()->Memo()->setPlainText(QStringLiteral("one\ntwo"));
             key(Qt::Key_F4);
         }, "one\r\ntwo\r\n"},
        {cCalc, "7", [this] { type(QStringLiteral("12*3=")); }, "36.00"},
        {cTime, "09:30:00", popup({Qt::Key_PageUp, Qt::Key_Return}), "10:30:00"},
        {cDetail, "North", popup({Qt::Key_Down, Qt::Key_Return}), "South"},
        {cMulti, "Red", popup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}), "Blue"},
        {cExtGrid, "Oslo", popup({Qt::Key_Down, Qt::Key_Return}), "Berlin"},
    };
    StillClock();
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1").arg(c.col).toStdString());
        grid->SetCells(c.col, row, QString::fromLatin1(c.before));
        goTo(c.col, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        auto* editor = grid->DropDownEditor(grid->EditControl());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(focused(), editor);
        EXPECT_EQ(editor->geometry().topLeft(),
                  QPoint(grid->CellRect(c.col, row).left, grid->CellRect(c.col, row).top));
        c.choose();
        EXPECT_FALSE(editor->DroppedDown());
        key(Qt::Key_Tab);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(cell(c.col, row), QString::fromLatin1(c.after));
        EXPECT_EQ(grid->col(), c.col + 1) << "Tab walked on";
        EXPECT_TRUE(grid->EditMode()) << "and opened the next cell's editor";
        grid->HideInplaceEdit();
        row = row % 7 + 1;
    }
}

// The grid drop-down editor opens on the item the cell names, also where an item above it
// begins with the same text, so Return on the popup at once writes the cell's own value back.
TEST_F(DropDownEditorsTest, TheGridDropDownEditorOpensOnTheItemTheCellNames)
{
    auto* picker = grid->ExtGridPicker();
    picker->Columns().Add()->Header = QStringLiteral("City");
    for (const char* n : {"Berlin Mitte", "Berlin", "Rome"})
        picker->Items().Add()->Text = QStringList{QString::fromLatin1(n)};
    grid->SetCells(cExtGrid, 1, QStringLiteral("Berlin"));
    goTo(cExtGrid, 1);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    EXPECT_EQ(picker->ItemIndex(), 1);
    key(Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    key(Qt::Key_Return);
    EXPECT_FALSE(picker->DroppedDown());
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cExtGrid, 1), QStringLiteral("Berlin"));
}

// A click on another cell while an editor's popup is open closes the popup, as a click outside
// any popup does, and reaches the grid: the edit ends and the clicked cell is current.
TEST_F(DropDownEditorsTest, AClickOnAnotherCellClosesTheOpenPopupAndGoesThere)
{
    StillClock();
    for (const int col : {cDetail, cColor, cExtGrid, cMemo, cTrack}) {
        SCOPED_TRACE(QStringLiteral("column %1").arg(col).toStdString());
        goTo(col, 1);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        auto* editor = grid->DropDownEditor(grid->EditControl());
        ASSERT_NE(editor, nullptr);
        key(Qt::Key_F4);
        ASSERT_TRUE(editor->DroppedDown());
        const int target = col == cTrack ? cMemo : cTrack; // a cell on the screen
        const auto r = grid->CellRect(target, 5);
        const QPoint at = grid->viewport()->mapTo(&window, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        settle();
        EXPECT_FALSE(editor->DroppedDown());
        EXPECT_FALSE(editor->DropDownForm()->isVisible());
        EXPECT_EQ(grid->col(), target);
        EXPECT_EQ(grid->row(), 5);
        EXPECT_FALSE(editor->isVisible()) << "the edit ended";
        grid->HideInplaceEdit();
    }
}

TEST_F(DropDownEditorsTest, EscapeKeepsTheCellAndATypedKeyOpensWithIt)
{
    grid->SetCells(cMemo, 1, QStringLiteral("keep\r\n"));
    goTo(cMemo, 1);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    QTest::keyClicks(grid->MemoDropDown()->Memo(), QStringLiteral("xy"));
    settle();
    EXPECT_EQ(cell(cMemo, 1), QStringLiteral("xykeep\r\n")) << "the memo writes into the cell as it is typed";
    key(Qt::Key_Escape); // closes the memo
    EXPECT_TRUE(grid->EditMode());
    key(Qt::Key_Escape); // ends the edit
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(cell(cMemo, 1), QStringLiteral("keep\r\n"));
    // A typed digit opens the calculator with that digit.
    grid->SetCells(cCalc, 2, QStringLiteral("5"));
    goTo(cCalc, 2);
    type(QStringLiteral("8"));
    ASSERT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->CalculatorDropDown()->GetText(), QStringLiteral("8"));
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cCalc, 2), QStringLiteral("5"));
    EXPECT_EQ(grid->col(), cCalc);
}

TEST_F(DropDownEditorsTest, EnterInTheCalculatorWritesTheResultAndMovesOn)
{
    grid->SetCells(cCalc, 3, QStringLiteral("1"));
    goTo(cCalc, 3);
    key(Qt::Key_F2);
    type(QStringLiteral("12*3"));
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(cell(cCalc, 3), QStringLiteral("36.00")) << "the computed result, not the expression";
}

// A time typed in part or with a field blanked is stored as the time the editor shows, blanks
// read as zeros; a cleared editor empties the cell, a field out of range keeps what it held. The
// mask's empty places never reach the cell as bare separators ("7::").
TEST_F(DropDownEditorsTest, AHalfTypedTimeIsStoredAsAWholeTime)
{
    struct Case {
        const char* before;
        std::function<void()> keys;
        const char* after;
    };
    auto typed = [this](const char* text) { return [this, text] { type(QString::fromLatin1(text)); }; };
    // F2, the caret walked from the start by the arrows (which step over the separators), and
    // the places the shifted arrows select blanked with Delete.
    auto blank = [this](int rights, int count) {
        return [this, rights, count] {
            key(Qt::Key_F2);
            key(Qt::Key_Home);
            for (int i = 0; i < rights; ++i)
                key(Qt::Key_Right);
            for (int i = 0; i < count; ++i)
                key(Qt::Key_Right, Qt::ShiftModifier);
            key(Qt::Key_Delete);
        };
    };
    const Case cases[] = {
        {"5", typed("7"), "07:00:00"},
        {"5", typed("1234"), "12:34:00"},
        {"12:34:56", blank(2, 2), "12:00:56"},
        {"12:34:56", blank(4, 2), "12:34:00"},
        {"08:15:00", blank(0, 8), ""},
        {"5", typed("99"), "5"},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        grid->SetCells(cTime, row, QString::fromLatin1(c.before));
        goTo(cTime, row);
        c.keys();
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_Return);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(cell(cTime, row), QString::fromLatin1(c.after));
        row = row % 7 + 1;
    }
    // The editor's own time follows a blanked field as it is typed, before the cell is written.
    grid->SetCells(cTime, 2, QStringLiteral("12:34:56"));
    goTo(cTime, 2);
    blank(2, 2)();
    EXPECT_EQ(grid->TimePickerDropDown()->Time(), platform::EncodeTime(12, 0, 56, 0));
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(cTime, 2), QStringLiteral("12:34:56"));
}

TEST_F(DropDownEditorsTest, ArrowsLeaveTheClosedEditorButStayInAnOpenColourList)
{
    // Up in a closed memo writes and moves up; Home in it moves the caret.
    grid->SetCells(cMemo, 4, QStringLiteral("abc\r\n"));
    goTo(cMemo, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Home);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->MemoDropDown()->cursorPosition(), 0);
    key(Qt::Key_Up);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->row(), 3);
    // In an open list the arrows move in the list; Enter there writes the item and moves on.
    grid->SetCells(cDetail, 4, QStringLiteral("North"));
    goTo(cDetail, 4);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    ASSERT_TRUE(grid->DetailPickerDropDown()->DroppedDown());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->DetailPickerDropDown()->GetText(), QStringLiteral("East"));
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->DetailPickerDropDown()->isVisible());
    EXPECT_EQ(cell(cDetail, 4), QStringLiteral("East"));
    // The open colour list takes Up; Return writes the colour and its name.
    grid->SetColors(cColor, 4, platform::clBlue);
    goTo(cColor, 4);
    key(Qt::Key_F2);
    TGridColorDropDown* colour = grid->ColorPickerDropDown();
    EXPECT_EQ(colour->SelectedColor(), platform::clBlue);
    key(Qt::Key_F4);
    ASSERT_TRUE(colour->DroppedDown());
    key(Qt::Key_Up);
    EXPECT_TRUE(grid->EditMode());
    const Color chosen = colour->SelectedColor();
    EXPECT_NE(chosen, platform::clBlue);
    int selected = 0;
    grid->OnColorSelected = [&](TExtStringGridEdit*, int col, int row, Color& c, QString& text) {
        ++selected;
        EXPECT_EQ(col, cColor);
        EXPECT_EQ(row, 4);
        EXPECT_EQ(c, chosen);
        text = QStringLiteral("picked");
    };
    key(Qt::Key_Return); // in the open list: writes the colour and ends the edit
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(colour->isVisible());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(grid->Colors(cColor, 4), chosen);
    EXPECT_EQ(cell(cColor, 4), QStringLiteral("picked"));
    grid->OnColorSelected = nullptr;
    // Home leaves the closed colour editor.
    goTo(cColor, 5);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    key(Qt::Key_Home);
    EXPECT_FALSE(grid->EditMode());
}

// The wheel over the open list (or the mouse) moves its hot item; Enter there takes that item
// first, as the picker does by itself, and the cell gets it.
TEST_F(DropDownEditorsTest, EnterInAnOpenColourOrImageListWritesTheItemUnderTheMouse)
{
    enum Kind { colourList, colourBoxes, image };
    for (const Kind kind : {colourList, colourBoxes, image}) {
        SCOPED_TRACE(kind == colourList ? "colour list" : kind == colourBoxes ? "colour boxes" : "image list");
        const int col = kind == image ? cImage : cColor;
        const int row = 2 + int(kind);
        dropdown::TExtCustomDropDown* d = nullptr;
        if (kind == image) {
            grid->AddImageIdx(cImage, row, 0, haLeft, vaTop);
            d = grid->ImagePickerDropDown();
        } else {
            grid->SetColors(cColor, row, platform::clBlue);
            grid->ColorPickerDropDown()->SetColorSelectionStyle(kind == colourList ? dropdown::csList
                                                                                    : dropdown::csDiscrete);
            d = grid->ColorPickerDropDown();
        }
        goTo(col, row);
        key(Qt::Key_F2);
        key(Qt::Key_F4);
        ASSERT_TRUE(d->DroppedDown());
        for (int i = 0; i < 2; ++i) {
            QWheelEvent wheel(QPointF(5, 5), d->DropDownForm()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(d->DropDownForm(), &wheel);
        }
        // What the hot item holds.
        Color hotColour = platform::clNone;
        int hot = -1;
        if (kind == colourList) {
            hot = grid->ColorPickerDropDown()->ListSelector()->ItemHot();
            ASSERT_GE(hot, 0);
            hotColour = grid->ColorPickerDropDown()->Colors()[hot]->GetColor();
        } else if (kind == colourBoxes) {
            const auto& model = grid->ColorPickerDropDown()->BoxSelector()->Model();
            hot = model.ItemHot;
            ASSERT_GE(hot, 0);
            hotColour = model.Items[size_t(hot)].color;
        } else {
            hot = grid->ImagePickerDropDown()->ListSelector()->ItemHot();
            ASSERT_EQ(hot, 1);
        }
        if (kind != image) {
            ASSERT_NE(hotColour, platform::clBlue);
        }
        key(Qt::Key_Return);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_FALSE(d->isVisible());
        if (kind == image) {
            int index = -1;
            ASSERT_TRUE(grid->GetImageIdx(cImage, row, index));
            EXPECT_EQ(index, hot);
        } else {
            EXPECT_EQ(grid->Colors(cColor, row), hotColour);
        }
    }
    grid->ColorPickerDropDown()->SetColorSelectionStyle(dropdown::csList);
}

// The track bar shows the position of the cell it opens on, also when the cell edited before
// had the same position and its validation changed the text the editor showed.
TEST_F(DropDownEditorsTest, ATrackBarOpensOnItsCellsValueAfterAValidationChangedTheLastOne)
{
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool&) { value += QStringLiteral(" %"); };
    grid->SetCells(cTrack, 2, QStringLiteral("4"));
    goTo(cTrack, 2);
    key(Qt::Key_F2);
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    type(QStringLiteral("6"));
    key(Qt::Key_Return);
    ASSERT_FALSE(grid->EditMode());
    ASSERT_EQ(cell(cTrack, 2), QStringLiteral("6 %"));
    // The next cell holds the same position.
    grid->SetCells(cTrack, 4, QStringLiteral("6"));
    goTo(cTrack, 4);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->TrackbarDropDown()->GetText(), QStringLiteral("6"));
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(cell(cTrack, 4), QStringLiteral("6")) << "unchanged, and so not validated";
    grid->OnCellValidate = nullptr;
}

TEST_F(DropDownEditorsTest, TabInThePopupWindowWritesAndWalksOn)
{
    // The popup window itself has the focus (a click on it), its list is beside it: Tab is
    // still the editor's key, not a move of the focus to the list.
    grid->SetColors(cColor, 6, platform::clRed);
    goTo(cColor, 6);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    TGridColorDropDown* colour = grid->ColorPickerDropDown();
    ASSERT_TRUE(colour->DroppedDown());
    colour->DropDownForm()->setFocus();
    QTest::keyClick(colour->DropDownForm(), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(colour->isVisible());
    EXPECT_EQ(grid->col(), cColor + 1);
    EXPECT_EQ(grid->Colors(cColor, 6), platform::clRed);
}

// The open image list steps with Left and Right; Return, or Up and Down as in the other
// editors, write and validate the value the cell takes (an image-data cell's index; the text of
// an image-list cell stays as it is) and close the editor; Up leaves the current cell where it is.
TEST_F(DropDownEditorsTest, ImageCellsTakeTheChosenIndex)
{
    QStringList validated;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { validated << value; };
    int selected = -1;
    grid->OnImageSelected = [&](TExtStringGridEdit*, int, int, int& index) { selected = index; };
    const struct {
        bool dataImage;
        Qt::Key key;
    } cases[] = {{false, Qt::Key_Return}, {false, Qt::Key_Up}, {true, Qt::Key_Return}, {true, Qt::Key_Down}};
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (c.dataImage ? " in an image-data cell" : ""));
        validated.clear();
        selected = -1;
        if (c.dataImage) {
            grid->AddDataImage(cImage, row, 0, haLeft, vaTop);
        } else {
            grid->SetCells(cImage, row, QStringLiteral("Label"));
            grid->AddImageIdx(cImage, row, 0, haLeft, vaTop);
        }
        goTo(cImage, row);
        key(Qt::Key_F2);
        TGridImageDropDown* picker = grid->ImagePickerDropDown();
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(picker->Items().Count(), 2) << "filled from the grid's images";
        EXPECT_EQ(picker->ImageIndex(), 0);
        key(Qt::Key_F4);
        key(Qt::Key_Right);
        ASSERT_TRUE(picker->DroppedDown());
        EXPECT_EQ(picker->ImageIndex(), 1);
        key(c.key);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(selected, 1);
        if (c.dataImage) {
            EXPECT_EQ(cell(cImage, row), QStringLiteral("1"));
            EXPECT_EQ(validated, QStringList{QStringLiteral("1")});
        } else {
            int index = -1;
            ASSERT_TRUE(grid->GetImageIdx(cImage, row, index));
            EXPECT_EQ(index, 1);
            EXPECT_EQ(cell(cImage, row), QStringLiteral("Label"));
        }
        if (c.key == Qt::Key_Up) {
            EXPECT_EQ(grid->row(), row);
        }
        row += 2;
    }
    grid->OnCellValidate = nullptr;
    grid->OnImageSelected = nullptr;
}

// Items the program gave the image picker in an order of its own: the editor shows the caption of
// the item that holds the cell's image, not of the item that stands at the image's index.
TEST_F(DropDownEditorsTest, TheImageEditorShowsTheCaptionOfTheCellsImage)
{
    TGridImageDropDown* picker = grid->ImagePickerDropDown();
    const struct {
        int image;
        const char* caption;
    } items[] = {{1, "Blue"}, {0, "Red"}};
    for (const auto& i : items) {
        auto* item = picker->Items().Add();
        item->SetImageIndex(i.image);
        item->SetCaption(QString::fromLatin1(i.caption));
    }
    for (const int image : {0, 1}) {
        SCOPED_TRACE(image);
        const int row = 1 + 2 * image;
        grid->AddImageIdx(cImage, row, image, haLeft, vaTop);
        goTo(cImage, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(picker->ImageIndex(), image);
        EXPECT_EQ(picker->GetText(), image == 0 ? QStringLiteral("Red") : QStringLiteral("Blue"));
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditMode());
    }
}

// The colour and image columns as the others: F2 opens the editor, F4 its list, Down (Right in
// the image list) chooses, Tab writes the choice (the cell's colour, the cell's image) and walks on to the next cell.
TEST_F(DropDownEditorsTest, ColourAndImageTakeAChoiceAndLeaveWithTab)
{
    grid->SetColors(cColor, 3, platform::clRed);
    goTo(cColor, 3);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    ASSERT_TRUE(grid->ColorPickerDropDown()->DroppedDown());
    const Color before = grid->ColorPickerDropDown()->SelectedColor();
    key(Qt::Key_Down);
    const Color chosen = grid->ColorPickerDropDown()->SelectedColor();
    EXPECT_NE(chosen, before);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->Colors(cColor, 3), chosen);
    EXPECT_EQ(grid->col(), cColor + 1);
    grid->HideInplaceEdit();

    grid->AddImageIdx(cImage, 3, 0, haLeft, vaTop);
    goTo(cImage, 3);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    ASSERT_TRUE(grid->ImagePickerDropDown()->DroppedDown());
    key(Qt::Key_Right);
    key(Qt::Key_Tab);
    int index = -1;
    ASSERT_TRUE(grid->GetImageIdx(cImage, 3, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(grid->col(), cImage + 1);
}

TEST_F(DropDownEditorsTest, KeyPressSeesTheEditorAndARefusedValueKeepsItOpen)
{
    QObject* sender = nullptr;
    grid->OnKeyPress = [&](QObject* s, QChar& ch) {
        sender = s;
        if (ch == u'9')
            ch = QChar();
    };
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
        if (value == QStringLiteral("4"))
            valid = false;
    };
    grid->SetCells(cTrack, 1, QStringLiteral("2"));
    goTo(cTrack, 1);
    key(Qt::Key_F2);
    TGridTrackbarDropDown* track = grid->TrackbarDropDown();
    type(QStringLiteral("9"));
    EXPECT_EQ(sender, track);
    EXPECT_EQ(track->GetText(), QStringLiteral("2")) << "the handler dropped the character";
    track->SetPosition(4);
    key(Qt::Key_Return);
    EXPECT_TRUE(grid->EditMode()) << "refused: the editor stays";
    EXPECT_EQ(track->selectedText(), track->text());
    track->SetPosition(5);
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(cell(cTrack, 1), QStringLiteral("5"));
}

TEST_F(DropDownEditorsTest, EditorsAreMadeOnceAndTakeTheGridsStyle)
{
    EXPECT_TRUE(grid->findChildren<TGridMemoDropDown*>().isEmpty());
    grid->SetComponentStyle(tsOffice2003Blue);
    goTo(cMulti, 1);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    goTo(cMulti, 2);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->findChildren<TGridGridDropDown*>().size(), 1);
    EXPECT_EQ(grid->GridDropDown()->GetComponentStyle(), tsOffice2003Blue);
    grid->SetComponentStyle(tsWindows7);
    EXPECT_EQ(grid->GridDropDown()->GetComponentStyle(), tsWindows7);
    EXPECT_TRUE(grid->ExtGridPicker()->Grid()->FixedRowAlways());
}

// The grid's drop-down header and footer are copied into the editor as it opens: the header's
// caption and button show, a click on the button reaches the grid with the cell; a hidden footer
// stays hidden.
TEST_F(DropDownEditorsTest, TheGridsHeaderAndFooterReachTheEditorsPopup)
{
    grid->ControlLook.DropDownHeader.SetVisible(true);
    grid->ControlLook.DropDownHeader.Caption = QStringLiteral("Choose");
    grid->ControlLook.DropDownHeader.Buttons().Add()->SetCaption(QStringLiteral("Clear"));
    grid->ControlLook.DropDownFooter.SetVisible(false);
    QList<QPoint> clicks;
    grid->OnDropDownHeaderButtonClick = [&](TExtStringGridEdit*, int col, int row, int index) {
        clicks << QPoint(col, row) << QPoint(index, 0);
    };
    grid->SetCells(cDetail, 2, QStringLiteral("North"));
    goTo(cDetail, 2);
    key(Qt::Key_F2);
    key(Qt::Key_F4);
    auto* d = grid->DetailPickerDropDown();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->DropDownHeader().Caption, QStringLiteral("Choose"));
    dropdown::TExtHeader* header = d->DropDownForm()->Header();
    ASSERT_TRUE(header && header->isVisible());
    EXPECT_TRUE(!d->DropDownForm()->Footer() || !d->DropDownForm()->Footer()->isVisible());
    ASSERT_EQ(header->ButtonControls().size(), 1u);
    QTest::mouseClick(header->ButtonControls()[0], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, (QList<QPoint>{QPoint(cDetail, 2), QPoint(0, 0)}));
}

TEST_F(DropDownEditorsTest, TheGridsStyleReachesSevenEditorsAndItsTonesReachAll)
{
    grid->SetComponentStyle(tsOffice2003Blue);
    // Every editor, made now, starts with the grid's style.
    std::vector<dropdown::TExtCustomDropDown*> all = {
        grid->TrackbarDropDown(),   grid->MemoDropDown(),        grid->CalculatorDropDown(),
        grid->TimePickerDropDown(), grid->DetailPickerDropDown(), grid->GridDropDown(),
        grid->ColorPickerDropDown(), grid->ImagePickerDropDown(), grid->ExtGridPicker()};
    for (auto* d : all)
        EXPECT_EQ(d->GetComponentStyle(), tsOffice2003Blue) << d->metaObject()->className();
    // A later style reaches all but the track bar and the grid drop-down.
    grid->SetComponentStyle(tsWindows7);
    for (auto* d : all) {
        const bool keeps = d == grid->TrackbarDropDown() || d == grid->ExtGridPicker();
        EXPECT_EQ(d->GetComponentStyle(), keeps ? tsOffice2003Blue : tsWindows7) << d->metaObject()->className();
    }
    // Colour tones reach every one: the button's colours and the edit's border.
    TColorTones tones;
    tones.Background = {0x102030, 0x405060, 0x000000};
    tones.Foreground = {0xF0F0F0, 0xE0E0E0, 0x000000};
    tones.Selected = {0x0000FF, 0x0000AA, 0xFFFFFF};
    tones.Hover = {0x00FF00, 0x00AA00, 0x000000};
    tones.Disabled = {0xC0C0C0, 0xA0A0A0, 0x808080};
    grid->SetColorTones(tones);
    for (auto* d : all) {
        SCOPED_TRACE(d->metaObject()->className());
        EXPECT_EQ(d->BorderColor(), Color(0x405060));
        EXPECT_EQ(d->Button()->ButtonColor, Color(0x102030));
        EXPECT_EQ(d->Button()->ButtonColorHot, Color(0x00FF00));
        EXPECT_EQ(d->Button()->ButtonColorDown, Color(0x0000FF));
    }
}

// The grid with its auxiliary windows edits a grid drop-down cell with the grid drop-down; the
// plain input grid below it, which has no such editor, edits it as text.
TEST(DropDownEditorsGrids, TheGridDropDownKindInTheGridWithItsWindowsAndBelowIt)
{
    QWidget window;
    window.resize(600, 300);
    auto* aux = new TExtStringGridAux(&window);
    aux->setGeometry(0, 0, 280, 280);
    auto* input = new TExtStringGridInput(&window);
    input->setGeometry(300, 0, 280, 280);
    for (TExtStringGridInput* g : {static_cast<TExtStringGridInput*>(aux), input}) {
        g->SetColCount(3);
        g->SetRowCount(4);
        g->setOptions(g->options() | platform::goEditing);
        g->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& kind) {
            if (col == 1)
                kind = edExtGridDropDown;
        };
        g->SetCells(1, 1, QStringLiteral("Oslo"));
    }
    aux->OnGetEditorProp = [aux](TExtStringGridEdit*, int, int) {
        auto* g = aux->ExtGridPicker();
        if (g->Items().Count() == 0) {
            g->Columns().Add()->Header = QStringLiteral("City");
            for (const char* n : {"Oslo", "Berlin", "Rome"})
                g->Items().Add()->Text = QStringList{QString::fromLatin1(n)};
        }
    };
    window.show();
    QApplication::setActiveWindow(&window);
    auto press = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };

    aux->MoveToCell(1, 1);
    aux->setFocus();
    press(Qt::Key_F2);
    ASSERT_TRUE(aux->EditMode());
    EXPECT_EQ(aux->EditControl(), edExtGridDropDown);
    EXPECT_EQ(QApplication::focusWidget(), aux->ExtGridPicker());
    press(Qt::Key_F4);
    ASSERT_TRUE(aux->ExtGridPicker()->DroppedDown());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_FALSE(aux->EditMode());
    EXPECT_EQ(aux->Cells(1, 1), QStringLiteral("Berlin"));

    input->MoveToCell(1, 1);
    input->setFocus();
    press(Qt::Key_F2);
    ASSERT_TRUE(input->EditMode());
    EXPECT_EQ(input->EditControl(), edNormal);
    EXPECT_TRUE(input->findChildren<TGridExtGridDropDown*>().isEmpty());
}

// With the list dropped down as the editor opens, the key that opened it is typed into the list
// the user then sees and types on in, and goes into the cell with what follows.
TEST_F(DropDownEditorsTest, ATypedKeyThatOpensADroppedMemoGoesIntoTheOpenMemo)
{
    grid->MouseActions.DirectComboDrop = true;
    grid->SetCells(cMemo, 2, QStringLiteral("5\r\n"));
    goTo(cMemo, 2);
    type(QStringLiteral("7"));
    ASSERT_TRUE(grid->EditMode());
    ASSERT_TRUE(grid->MemoDropDown()->DroppedDown());
    EXPECT_EQ(grid->MemoDropDown()->Memo()->toPlainText(), QStringLiteral("75"));
    type(QStringLiteral("1"));
    EXPECT_EQ(grid->MemoDropDown()->Memo()->toPlainText(), QStringLiteral("715"));
    EXPECT_EQ(cell(cMemo, 2), QStringLiteral("715\r\n")) << "the memo writes into the cell as it is typed";
}

// A cell whose text is no number keeps it through the calculator and the track bar: opened and
// left unchanged (Tab, Enter, a click elsewhere, a cancelled keypad) the cell still holds its
// text, never the 0 the text reads as.
TEST_F(DropDownEditorsTest, ACellTextThatIsNoNumberSurvivesTheCalculatorAndTheTrackBar)
{
    const struct {
        const char* text;
        std::function<void()> leave;
    } cases[] = {
        {"n/a", [this] { key(Qt::Key_Tab); }},
        {"abc", [this] { key(Qt::Key_Return); }},
        {"12 kg", [this] { key(Qt::Key_Tab); }},
        {"-", [this] { key(Qt::Key_Return); }},
        {"none", [this] {
             key(Qt::Key_F4); // the keypad opens and is cancelled
             ASSERT_TRUE(grid->CalculatorDropDown()->DroppedDown());
             key(Qt::Key_Escape);
             ASSERT_FALSE(grid->CalculatorDropDown()->DroppedDown());
             EXPECT_EQ(grid->CalculatorDropDown()->GetText(), QStringLiteral("none"));
             key(Qt::Key_Tab);
         }},
        {"Error", [this] {
             const auto r = grid->CellRect(cText, 6);
             const QPoint at =
                 grid->viewport()->mapTo(&window, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
             settle();
         }},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        grid->SetCells(cCalc, row, QString::fromLatin1(c.text));
        goTo(cCalc, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(grid->CalculatorDropDown()->GetText(), QString::fromLatin1(c.text)) << "shown as the cell holds it";
        c.leave();
        grid->HideInplaceEdit();
        EXPECT_EQ(cell(cCalc, row), QString::fromLatin1(c.text));
        ++row;
    }
    // The track bar shows such a text until the bar is moved.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "bar moved" : "bar left");
        grid->SetCells(cTrack, 2, QStringLiteral("n/a"));
        goTo(cTrack, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        EXPECT_EQ(grid->TrackbarDropDown()->GetText(), QStringLiteral("n/a"));
        if (moved)
            grid->TrackbarDropDown()->SetPosition(3);
        key(Qt::Key_Tab);
        grid->HideInplaceEdit();
        EXPECT_EQ(cell(cTrack, 2), moved ? QStringLiteral("3") : QStringLiteral("n/a"));
    }
    // A number is the calculator's: shown and written with its decimals, and typed over.
    grid->SetCells(cCalc, 7, QStringLiteral("abc"));
    goTo(cCalc, 7);
    key(Qt::Key_F2);
    type(QStringLiteral("4+1"));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(cCalc, 7), QStringLiteral("5.00"));
    grid->SetCells(cCalc, 7, QStringLiteral("2.5"));
    goTo(cCalc, 7);
    key(Qt::Key_F2);
    EXPECT_EQ(grid->CalculatorDropDown()->GetText(), QStringLiteral("2.50"));
    key(Qt::Key_Tab);
    grid->HideInplaceEdit();
    EXPECT_EQ(cell(cCalc, 7), QStringLiteral("2.50"));
}

} // namespace
} // namespace gridtest

namespace gridtest {
namespace {

// An editor opened on a cell whose text is the one the cell edited before was left with starts
// with no history: Ctrl+Z there changes nothing, where it wrote the other cell's earlier text
// into this cell.
TEST_F(DropDownEditorsTest, CtrlZInAnEditorOpenedOnAnotherCellTakesNothingOfTheCellBefore)
{
    for (const int col : {int(cDetail), int(cMulti), int(cExtGrid)}) {
        SCOPED_TRACE(col);
        grid->SetCells(col, 1, QStringLiteral("12"));
        grid->SetCells(col, 2, QStringLiteral("123"));
        goTo(col, 1);
        key(Qt::Key_F2);
        key(Qt::Key_End);
        type(QStringLiteral("3"));
        key(Qt::Key_Return);
        ASSERT_FALSE(grid->EditMode());
        const QString edited = cell(col, 1);
        ASSERT_TRUE(edited.startsWith(QStringLiteral("123"))) << edited.toStdString();
        goTo(col, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Return);
        EXPECT_EQ(cell(col, 2), edited);
    }
}

} // namespace
} // namespace gridtest
