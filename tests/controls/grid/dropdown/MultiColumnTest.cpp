#include "DropDownFixture.h"
#include "controls/grid/dropdown/MultiColumnDropDown.h"
#include "controls/grid/dropdown/rules/DropDownDraw.h"

#include <QImage>
#include <QKeySequence>
#include <functional>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace dropdown_test;
using namespace platform;

namespace {

// Copies a list of the given colours over the items, as a program replaces them wholesale.
void ReplaceColours(TDropDownItems& items, const QStringList& names)
{
    TDropDownItems other;
    for (const QString& name : names)
        other.Add()->Text = QStringList{name, QStringLiteral("C")};
    items.Assign(&other);
}

class MultiColumnTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        mc = new TExtMultiColumnDropDown(&window);
        Put(mc, 300, 200);
        for (const char* h : {"Name", "Code"}) {
            TDropDownColumn* c = mc->Columns().Add();
            c->Header = QString::fromLatin1(h);
        }
    }
    void AddItems(const QStringList& names)
    {
        mc->BeginUpdate();
        for (int i = 0; i < names.size(); ++i)
            mc->Items().Add()->Text = QStringList{names[i], QStringLiteral("C%1").arg(i)};
        mc->EndUpdate();
    }
    TExtMultiColumnDropDown* mc = nullptr;
};

TEST_F(MultiColumnTest, TypeAheadTakesTheItemsCaseOnRelease)
{
    AddItems({"Apple", "About"});
    mc->SetEditText(QString());
    Type(mc, QStringLiteral("a"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("Apple"));
    Type(mc, QStringLiteral("b"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("About"));
    EXPECT_EQ(mc->ItemIndex(), 1);
    EXPECT_EQ(mc->InputSelStart(), 2);
    EXPECT_EQ(mc->InputSelLength(), 3);
    // After Backspace the next change does not complete; the next ordinary key does.
    Key(mc, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(mc->GetText(), QStringLiteral("Ab"));
}

// Text typed on past a completed item is no item's: no item stays chosen, and Escape in the
// popup brings the text back as it was typed.
TEST_F(MultiColumnTest, FreeTextChoosesNoItemAndEscapeInThePopupKeepsIt)
{
    AddItems({"Apple", "About"});
    mc->SetEditText(QString());
    Type(mc, QStringLiteral("ab"));
    ASSERT_EQ(mc->ItemIndex(), 1);
    Type(mc, QStringLiteral("x"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("Abx"));
    EXPECT_EQ(mc->ItemIndex(), -1);
    Key(mc, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    Key(mc->Grid(), Qt::Key_Down);
    Key(mc->Grid(), Qt::Key_Escape);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->GetText(), QStringLiteral("Abx"));
    EXPECT_EQ(mc->ItemIndex(), -1);
}

// Two items with the same look-up text: Return and Escape in the edit keep the one chosen rather
// than taking the first.
TEST_F(MultiColumnTest, ReturnAndEscapeInTheEditKeepTheChosenOfTwoItemsWithOneText)
{
    AddItems({"Oslo", "Lima", "Oslo"});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(int(key));
        mc->SetItemIndex(2);
        ASSERT_TRUE(mc->hasFocus());
        Key(mc, key);
        EXPECT_EQ(mc->ItemIndex(), 2);
        EXPECT_EQ(mc->GetText(), QStringLiteral("Oslo"));
    }
}

// A read-only drop-down keeps the value the program wrote under Return and Escape in the edit:
// a text in another case than its item's is not re-cased, a text that is no item's is not
// cleared, and the item stays as it was.
TEST_F(MultiColumnTest, ReadOnlyKeepsTheProgramsTextUnderReturnAndEscape)
{
    AddItems({"Apple", "About"});
    const struct {
        const char* text;
        Qt::Key key;
    } cases[] = {
        {"apple", Qt::Key_Return}, {"apple", Qt::Key_Escape}, {"ABOUT", Qt::Key_Return},
        {"Pear", Qt::Key_Return},  {"Pear", Qt::Key_Escape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + QKeySequence(c.key).toString().toStdString());
        mc->SetReadOnly(false);
        mc->SetItemIndex(-1);
        mc->SetText(QString::fromLatin1(c.text));
        mc->SetReadOnly(true);
        const QString text = mc->GetText();
        const int index = mc->ItemIndex();
        ASSERT_TRUE(mc->hasFocus());
        Key(mc, c.key);
        EXPECT_EQ(mc->GetText(), text);
        EXPECT_EQ(mc->ItemIndex(), index);
    }
}

TEST_F(MultiColumnTest, WheelOverTheEditStepsTheItem)
{
    AddItems({"One", "Two", "Three"});
    mc->SetItemIndex(1);
    Wheel(mc, true);
    EXPECT_EQ(mc->ItemIndex(), 2);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Three"));
    Wheel(mc, true); // stays at the last
    EXPECT_EQ(mc->ItemIndex(), 2);
    Wheel(mc, false);
    Wheel(mc, false);
    EXPECT_EQ(mc->ItemIndex(), 0);
}

TEST_F(MultiColumnTest, StepKeys)
{
    QStringList names;
    for (int i = 0; i < 12; ++i)
        names << QStringLiteral("Item%1").arg(i, 2, 10, QLatin1Char('0'));
    AddItems(names);
    Key(mc, Qt::Key_Down);
    EXPECT_EQ(mc->ItemIndex(), 0);
    mc->SetItemIndex(5);
    Key(mc, Qt::Key_PageDown);
    EXPECT_EQ(mc->ItemIndex(), 11);
    mc->SetItemIndex(3);
    Key(mc, Qt::Key_PageUp);
    EXPECT_EQ(mc->ItemIndex(), 0);
    Key(mc, Qt::Key_Up);
    EXPECT_EQ(mc->ItemIndex(), 0);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Item00"));
    mc->SetEditorEnabled(false);
    Key(mc, Qt::Key_End);
    EXPECT_EQ(mc->ItemIndex(), 11);
}

TEST_F(MultiColumnTest, MissingLookupTextsReadAsEmpty)
{
    mc->Items().Add()->Text = QStringList{"only"};
    mc->Items().Add()->Text = QStringList{"x", "y"};
    mc->LookupColumn = 1;
    mc->EndUpdate();
    mc->SetItemIndex(0);
    EXPECT_EQ(mc->GetText(), QString());
    EXPECT_EQ(mc->GetItemIndex(QStringLiteral("y")), 1);
    EXPECT_EQ(mc->LookupItems(), (QStringList{"", "y"}));
    TExtMultiColumnDropDown copy(&window);
    copy.Assign(mc);
    ASSERT_EQ(copy.Items().Count(), 2);
    EXPECT_EQ(copy.Items()[1]->Text, (QStringList{"x", "y"})); // an item copies its texts too
}

// The popup's rows carry a line between the columns as well as under each row, and a header
// stands where its column's texts stand (a right-aligned column's header at the right).
TEST_F(MultiColumnTest, PopupLinesPartTheColumnsAndHeadersAlignAsTheirColumns)
{
    mc->Columns()[1]->Alignment = Alignment::taRightJustify;
    AddItems({"Red", "Green", "Blue"});
    Key(mc, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    auto* grid = mc->Grid();
    const QImage shot = grid->viewport()->grab().toImage();
    auto at = [&](int x, int y) { return fromQColor(shot.pixelColor(x, y)); };
    ASSERT_NE(mc->LineColor, Color(0xFFFFFF));
    const Rect row3 = grid->cellRect(0, 3); // not the chosen row
    const int between = row3.left + grid->colWidths(0) - 1;
    EXPECT_EQ(at(between, row3.top + 5), mc->LineColor) << "the line between the columns";
    EXPECT_EQ(at(between - 3, row3.top + 5), Color(0xFFFFFF)) << "the column's own colour beside it";
    EXPECT_EQ(at(row3.left + 5, row3.top + grid->rowHeights(3) - 1), mc->LineColor) << "the line under the row";

    const Rect head = grid->cellRect(1, 0);
    const int width = grid->colWidths(1);
    int firstInk = -1;
    for (int x = head.left; x < head.left + width - 2 && firstInk < 0; ++x)
        for (int y = head.top + 2; y < head.top + grid->rowHeights(0) - 2; ++y)
            if (const QColor c = shot.pixelColor(x, y); c.red() + c.green() + c.blue() < 300) {
                firstInk = x;
                break;
            }
    ASSERT_GE(firstInk, 0) << "the header's text";
    EXPECT_GT(firstInk, head.left + width / 2) << "the right-aligned column's header text stands at its right";
}

// Items taken away under the chosen one: the popup opens on the first row, and Escape there
// leaves the edit without an item.
TEST_F(MultiColumnTest, ItemsTakenAwayUnderTheChosenOneOpenThePopupOnItsFirstRow)
{
    struct Case {
        const char* name;
        int keep; // items left of four, the last one chosen
    };
    for (const Case k : {Case{"one left", 1}, Case{"none left", 0}}) {
        mc->Items().Clear();
        AddItems({"Red", "Green", "Blue", "Black"});
        mc->SetItemIndex(3);
        while (mc->Items().Count() > k.keep)
            mc->Items().Delete(mc->Items().Count() - 1);
        mc->EndUpdate();
        Key(mc, Qt::Key_F4);
        ASSERT_TRUE(mc->DroppedDown()) << k.name;
        if (k.keep > 0) {
            EXPECT_EQ(mc->Grid()->row(), 1) << k.name;
        }
        Key(mc->Grid(), Qt::Key_Escape);
        EXPECT_FALSE(mc->DroppedDown()) << k.name;
        EXPECT_LT(mc->ItemIndex(), k.keep) << k.name;
    }
}

// The chosen item taken away: the keys that step through the items start from none chosen, as
// the popup does, instead of standing still on an item that is not there.
TEST_F(MultiColumnTest, StepKeysAfterTheChosenItemWasTakenAwayStartAtTheFirstItem)
{
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(int(key));
        mc->Items().Clear();
        AddItems({"Red", "Green", "Blue", "Black"});
        mc->SetItemIndex(3);
        mc->Items().Delete(3);
        mc->Items().Delete(2);
        mc->EndUpdate();
        Key(mc, key);
        EXPECT_EQ(mc->ItemIndex(), 0);
        EXPECT_EQ(mc->GetText(), QStringLiteral("Red"));
    }
}

// An index below -1 given by the program means no item: it reads -1, and the keys that step
// through the items start from the first item as they do from none.
TEST_F(MultiColumnTest, AnIndexBelowMinusOneIsNoItem)
{
    AddItems({"Red", "Green", "Blue"});
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        mc->SetItemIndex(1);
        mc->SetItemIndex(-5);
        EXPECT_EQ(mc->ItemIndex(), -1);
        EXPECT_EQ(mc->GetText(), QString());
        Key(mc, key);
        EXPECT_EQ(mc->ItemIndex(), 0);
        EXPECT_EQ(mc->GetText(), QStringLiteral("Red"));
    }
}

// All items taken away: typing completes from no item that was there before.
TEST_F(MultiColumnTest, TypingAfterAllItemsWereTakenAwayCompletesNothing)
{
    AddItems({"Red", "Green"});
    mc->Items().Clear();
    mc->EndUpdate();
    mc->SetEditText(QString());
    Type(mc, QStringLiteral("r"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("r"));
    EXPECT_EQ(mc->ItemIndex(), -1);
    EXPECT_TRUE(mc->LookupItems().isEmpty());
}

// Made read-only while its popup shows, the drop-down keeps its item whatever the user does in
// the popup's grid: a row stepped to and Return, a click on a row, a typed look-up.
TEST_F(MultiColumnTest, MadeReadOnlyWhileThePopupShowsKeepsTheItem)
{
    AddItems({"Red", "Green", "Blue", "Black"});
    const struct {
        const char* name;
        std::function<void()> act;
    } acts[] = {
        {"Down, Return",
         [&] {
             UserKey(window, Qt::Key_Down);
             UserKey(window, Qt::Key_Return);
         }},
        {"click",
         [&] {
             const Rect r = mc->Grid()->cellRect(0, 3);
             UserClick(mc->Grid()->viewport(), QPoint(r.left + 3, r.top + 3));
         }},
        {"look-up, Return",
         [&] {
             UserType(window, QStringLiteral("b"));
             UserKey(window, Qt::Key_Return);
         }},
    };
    for (const auto& a : acts) {
        SCOPED_TRACE(a.name);
        mc->SetReadOnly(false);
        mc->SetItemIndex(1);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(mc->DroppedDown());
        ASSERT_TRUE(mc->Grid()->hasFocus());
        mc->SetReadOnly(true);
        a.act();
        EXPECT_EQ(mc->ItemIndex(), 1);
        EXPECT_EQ(mc->GetText(), QStringLiteral("Green"));
        if (mc->DroppedDown())
            UserKey(window, Qt::Key_Escape);
        ASSERT_FALSE(mc->DroppedDown());
        EXPECT_EQ(mc->ItemIndex(), 1);
        EXPECT_EQ(mc->GetText(), QStringLiteral("Green"));
        mc->setFocus();
    }
}

// An AutoSize column keeps the width its texts take when the popup opens and when the user
// sizes the popup: the columns share the popup's width in the proportion of the widths they
// take, not of the widths they were given.
TEST_F(MultiColumnTest, AnAutoSizeColumnKeepsTheWidthOfItsTexts)
{
    mc->Columns()[0]->AutoSize = true;
    mc->Columns()[0]->Width = 20;
    mc->Columns()[1]->Width = 60;
    const QString longest = QStringLiteral("A rather long name of an item");
    AddItems({"Short", longest});
    Bitmap probe(1, 1);
    Canvas c(probe);
    c.font() = mc->Columns()[0]->Font;
    const int textWidth = GetTextSize(c, longest).width();
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    auto* grid = mc->Grid();
    EXPECT_GE(grid->colWidths(0), textWidth);
    EXPECT_GT(grid->colWidths(0), grid->colWidths(1));
    // The user widens the popup by its grip: both columns grow, the first stays the wider.
    mc->DropDownForm()->SizeFromGrip(mc->DropDownForm()->size() + QSize(100, 0));
    EXPECT_GE(grid->colWidths(0), textWidth);
    EXPECT_GT(grid->colWidths(0), grid->colWidths(1));
    UserKey(window, Qt::Key_Escape);
}

// A drop-down without items opens on its empty grid and paints it, the keys in it choosing
// nothing, where painting the grid's only row read an item before the first.
TEST_F(MultiColumnTest, WithoutItemsThePopupOpensAndPaints)
{
    mc->SetText(QStringLiteral("free"));
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    const QImage shot = mc->Grid()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    UserKey(window, Qt::Key_Down);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->ItemIndex(), -1);
    EXPECT_EQ(mc->GetText(), QStringLiteral("free"));
}

// Items the program puts in or takes out while the popup shows are the popup's rows: the user
// steps down to an item added, and an item taken out under the chosen one chooses no other.
TEST_F(MultiColumnTest, TheOpenPopupHasARowForEveryItem)
{
    AddItems({"Red", "Green", "Blue"});
    mc->SetItemIndex(1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    auto* grid = mc->Grid();
    for (const char* name : {"Black", "White"})
        mc->Items().Add()->Text = QStringList{QString::fromLatin1(name), QStringLiteral("new")};
    mc->EndUpdate();
    EXPECT_EQ(grid->rowCount(), 6);
    for (int i = 0; i < 3; ++i)
        UserKey(window, Qt::Key_Down);
    EXPECT_EQ(mc->ItemIndex(), 4);
    EXPECT_EQ(mc->GetText(), QStringLiteral("White"));
    // The last two go while the popup stands on the last: no other item is chosen by that.
    mc->Items().Delete(4);
    mc->Items().Delete(3);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(mc->ItemIndex(), -1);
    EXPECT_EQ(mc->GetText(), QStringLiteral("White"));
    UserKey(window, Qt::Key_Up);
    EXPECT_EQ(mc->ItemIndex(), 1);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->GetText(), QStringLiteral("Green"));
    // Every item taken out while the popup shows: the keys find no row to choose.
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    mc->Items().Clear();
    EXPECT_EQ(grid->rowCount(), 1);
    UserKey(window, Qt::Key_Down);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->ItemIndex(), -1);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Green"));
}

// The program chooses another item while the popup shows: the popup's grid stands on it, so
// that the keys go on from it and Return keeps it.
TEST_F(MultiColumnTest, TheOpenPopupStandsOnTheItemTheProgramChooses)
{
    AddItems({"Red", "Green", "Blue", "Black"});
    mc->SetItemIndex(1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    mc->SetItemIndex(3);
    EXPECT_EQ(mc->Grid()->row(), 4);
    UserKey(window, Qt::Key_Up);
    EXPECT_EQ(mc->ItemIndex(), 2);
    mc->SetItemIndex(0);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->ItemIndex(), 0);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Red"));
}

// The user steps to Black in the open popup; the program then changes the items and closes the
// popup with the user's confirmation: the item chosen is the one the user stepped to, where it
// moved, never the item that took its old row. One that went leaves none chosen and the edit
// keeps its text. Made read-only meanwhile, the drop-down keeps the item as well.
TEST_F(MultiColumnTest, AConfirmedCloseRightAfterTheItemsChangedChoosesTheItemNotItsOldRow)
{
    struct Case {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        int index; // Black's index afterwards, -1 when it went
    };
    const std::vector<Case> cases = {
        {"an item put in before it", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Pink", "P"}; }, 4},
        {"an item before it deleted", [](TDropDownItems& i) { i.Delete(0); }, 2},
        {"an item after it deleted", [](TDropDownItems& i) { i.Delete(4); }, 3},
        {"the chosen item deleted", [](TDropDownItems& i) { i.Delete(3); }, -1},
        {"the items replaced", [](TDropDownItems& i) { ReplaceColours(i, {"Lime", "Teal", "Navy", "Gold", "Plum"}); },
         -1},
        {"the items cleared and added again",
         [](TDropDownItems& i) {
             i.Clear();
             for (const char* name : {"Lime", "Teal", "Navy", "Gold", "Plum"})
                 i.Add()->Text = QStringList{QString::fromLatin1(name), QStringLiteral("C")};
         },
         -1},
    };
    for (const Case& c : cases) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (readOnly ? ", read-only" : ""));
            mc->SetReadOnly(false);
            mc->Items().Clear();
            AddItems({"Red", "Green", "Blue", "Black", "White"});
            mc->SetItemIndex(2);
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(mc->DroppedDown());
            UserKey(window, Qt::Key_Down);
            ASSERT_EQ(mc->ItemIndex(), 3);
            ASSERT_TRUE(mc->Grid()->ConfirmSelection);
            mc->SetReadOnly(readOnly);
            c.change(mc->Items());
            mc->EndUpdate();
            mc->HideDropDown(false);
            EXPECT_FALSE(mc->DroppedDown());
            EXPECT_EQ(mc->ItemIndex(), c.index);
            EXPECT_EQ(mc->GetText(), QStringLiteral("Black"));
        }
    }
    mc->SetReadOnly(false);
}

TEST_F(MultiColumnTest, PopupRowsMouseAndKeys)
{
    AddItems({"Red", "Green", "Blue", "Black"});
    mc->SetItemIndex(1);
    Key(mc, Qt::Key_F4);
    ASSERT_TRUE(mc->DroppedDown());
    auto* grid = mc->Grid();
    EXPECT_EQ(mc->DropDownForm()->height(), 181); // whole rows: header 25 + 7 x 22 + 2
    EXPECT_EQ(grid->row(), 2);
    // A click on the row of "Blue" chooses it and closes.
    const Rect r = grid->cellRect(0, 3);
    Click(grid->viewport(), QPoint(r.left + 3, r.top + 3));
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->ItemIndex(), 2);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Blue"));
    // Down in the grid then Escape: back to Blue; Down then Return: Black.
    mc->ShowDropDown();
    Key(grid, Qt::Key_Down);
    EXPECT_EQ(mc->ItemIndex(), 3);
    Key(grid, Qt::Key_Escape);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->ItemIndex(), 2);
    mc->ShowDropDown();
    Key(grid, Qt::Key_Down);
    Key(grid, Qt::Key_Return);
    EXPECT_FALSE(mc->DroppedDown());
    EXPECT_EQ(mc->GetText(), QStringLiteral("Black"));
    // Typing in the grid looks the item up.
    mc->ShowDropDown();
    Key(grid, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Green"));
}

} // namespace

// The program puts items in, deletes them or clears them: the chosen item stays chosen where it
// moved, one that went leaves none chosen, and the edit keeps its text; Escape in the popup
// opened before gives back the item of the opening, where it moved.
TEST_F(MultiColumnTest, TheChosenItemFollowsItemsPutInDeletedOrCleared)
{
    struct Case {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        int index; // Blue's index afterwards, -1 when it went
    };
    const std::vector<Case> cases = {
        {"an item put in before it", [](TDropDownItems& i) { i.Insert(1)->Text = QStringList{"Pink", "C9"}; }, 3},
        {"an item added", [](TDropDownItems& i) { i.Add()->Text = QStringList{"Pink", "C9"}; }, 2},
        {"an item before it deleted", [](TDropDownItems& i) { i.Delete(0); }, 1},
        {"an item after it deleted", [](TDropDownItems& i) { i.Delete(3); }, 2},
        {"the chosen item deleted", [](TDropDownItems& i) { i.Delete(2); }, -1},
        {"the items cleared", [](TDropDownItems& i) { i.Clear(); }, -1},
        // A list copied over the items leaves none chosen, as a clear does, even one that holds
        // the same texts: the index named an item of the list that went.
        {"the items replaced by other colours", [](TDropDownItems& i) { ReplaceColours(i, {"Pink", "Gold", "Teal"}); }, -1},
        {"the items replaced by the same colours", [](TDropDownItems& i) { ReplaceColours(i, {"Red", "Green", "Blue", "Black"}); }, -1},
    };
    for (const Case& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (open ? ", popup open" : ", popup closed"));
            mc->Items().Clear();
            AddItems({"Red", "Green", "Blue", "Black"});
            mc->SetItemIndex(2); // Blue
            if (open) {
                UserKey(window, Qt::Key_F4);
                ASSERT_TRUE(mc->DroppedDown());
            }
            c.change(mc->Items());
            mc->EndUpdate();
            EXPECT_EQ(mc->ItemIndex(), c.index);
            EXPECT_EQ(mc->GetText(), QStringLiteral("Blue"));
            if (!open)
                continue;
            UserKey(window, Qt::Key_Escape);
            EXPECT_FALSE(mc->DroppedDown());
            EXPECT_EQ(mc->ItemIndex(), c.index);
            EXPECT_EQ(mc->GetText(), QStringLiteral("Blue"));
        }
    }
}

namespace {

// Items put in or taken out after the look-up texts were last taken (no EndUpdate since): typing
// completes the items that were there to their own text and item, wherever they moved; an item
// put in is completed and chosen by no text until the texts are taken again, not even by an
// empty one under Return.
TEST_F(MultiColumnTest, ItemsChangedSinceTheLookupTextsCompleteToTheirOwnItems)
{
    const struct {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        const char* typed;
        const char* text;
        int index;
    } cases[] = {
        {"one taken out before", [](TDropDownItems& i) { i.Delete(0); }, "b", "Berry", 0},
        {"one put in before", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Banana", "N"}; }, "b", "Berry", 2},
        {"the one put in", [](TDropDownItems& i) { i.Insert(1)->Text = QStringList{"Date", "N"}; }, "d", "d", -1},
        {"one put in, then Return on no text",
         [](TDropDownItems& i) { i.Insert(1)->Text = QStringList{"Date", "N"}; }, "\r", "", -1},
        // An item renamed since the texts were taken completes neither to its old text (the
        // edit would then show its new one) nor yet to its new one.
        {"one renamed, its old text typed", [](TDropDownItems& i) { i[1]->Text = QStringList{"Kiwi", "N"}; }, "b", "b", -1},
        {"one renamed, its old text and Return", [](TDropDownItems& i) { i[1]->Text = QStringList{"Kiwi", "N"}; },
         "Berry\r", "Berry", -1},
        {"one renamed, its new text typed", [](TDropDownItems& i) { i[1]->Text = QStringList{"Kiwi", "N"}; }, "k", "k", -1},
        {"another renamed", [](TDropDownItems& i) { i[0]->Text = QStringList{"Kiwi", "N"}; }, "b", "Berry", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mc->Items().Clear();
        AddItems({"Apple", "Berry", "Cherry"});
        mc->SetItemIndex(-1);
        c.change(mc->Items());
        Type(mc, QString::fromLatin1(c.typed));
        EXPECT_EQ(mc->GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ(mc->ItemIndex(), c.index);
    }
}

} // namespace

namespace {

// The program puts an item in or takes one out while a completed key is released (in OnKeyUp):
// the completion takes its own item where it moved, and none when that item went, where it took
// the item that came to its old place.
TEST_F(MultiColumnTest, ACompletionTakesItsOwnItemWhenItemsChangeAsItsKeyIsReleased)
{
    const struct {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        const char* text;
        int index;
    } cases[] = {
        {"one put in before", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Zebra", "Z"}; }, "Berry", 2},
        {"the completed one taken out", [](TDropDownItems& i) { i.Delete(1); }, "berry", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mc->Items().Clear();
        AddItems({"Apple", "Berry", "Cherry"});
        mc->SetItemIndex(-1);
        bool changed = false;
        mc->OnKeyUp = [&](QObject*, quint16&, TShiftState) {
            if (!std::exchange(changed, true))
                c.change(mc->Items());
        };
        Type(mc, QStringLiteral("b"));
        mc->OnKeyUp = nullptr;
        EXPECT_EQ(mc->GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ(mc->ItemIndex(), c.index);
    }
}

} // namespace

namespace {

// Another look-up column set since the texts were taken: the old column's texts complete nothing
// (the edit would show the item's text in the new column), until the texts are taken again.
TEST_F(MultiColumnTest, AnotherLookupColumnCompletesOnlyOnceTheTextsAreTakenAgain)
{
    AddItems({"Apple", "Berry", "Cherry"});
    mc->LookupColumn = 1;
    Type(mc, QStringLiteral("b"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("b"));
    EXPECT_EQ(mc->ItemIndex(), -1);
    mc->SetText(QString());
    mc->EndUpdate();
    Type(mc, QStringLiteral("c1"));
    EXPECT_EQ(mc->GetText(), QStringLiteral("C1"));
    EXPECT_EQ(mc->ItemIndex(), 1);
}

} // namespace

namespace {

// The chosen item renamed, or put in, since the look-up texts were taken (no EndUpdate since):
// Escape and Return in the edit keep it chosen and show its text as it is now, where Escape
// cleared the text and the choice; text typed over it is no item's.
TEST_F(MultiColumnTest, TheChosenItemChangedSinceTheLookupTextsStaysChosenUnderEscapeAndReturn)
{
    const struct {
        const char* name;
        std::function<void(TExtMultiColumnDropDown*)> choose;
        Qt::Key key;
        const char* text;
        int index;
    } cases[] = {
        {"typed, renamed, Escape",
         [](TExtMultiColumnDropDown* d) {
             Type(d, QStringLiteral("b"));
             d->Items()[1]->Text = QStringList{"Kiwi", "N"};
         },
         Qt::Key_Escape, "Kiwi", 1},
        {"typed, renamed, Return",
         [](TExtMultiColumnDropDown* d) {
             Type(d, QStringLiteral("b"));
             d->Items()[1]->Text = QStringList{"Kiwi", "N"};
         },
         Qt::Key_Return, "Kiwi", 1},
        {"renamed, then set by the program, Escape",
         [](TExtMultiColumnDropDown* d) {
             d->Items()[1]->Text = QStringList{"Kiwi", "N"};
             d->SetItemIndex(1);
         },
         Qt::Key_Escape, "Kiwi", 1},
        {"put in, then set by the program, Escape",
         [](TExtMultiColumnDropDown* d) {
             d->Items().Insert(1)->Text = QStringList{"Date", "N"};
             d->SetItemIndex(1);
         },
         Qt::Key_Escape, "Date", 1},
        {"added at the end, then set by the program, Return",
         [](TExtMultiColumnDropDown* d) {
             d->Items().Add()->Text = QStringList{"Date", "N"};
             d->SetItemIndex(3);
         },
         Qt::Key_Return, "Date", 3},
        {"renamed, set by the program, text typed over it",
         [](TExtMultiColumnDropDown* d) {
             d->Items()[1]->Text = QStringList{"Kiwi", "N"};
             d->SetItemIndex(1);
             Key(d, Qt::Key_End);
             Type(d, QStringLiteral("x"));
         },
         Qt::Key_Return, "Kiwix", -1},
        {"added at the end, set by the program, text typed over it",
         [](TExtMultiColumnDropDown* d) {
             d->Items().Add()->Text = QStringList{"Date", "N"};
             d->SetItemIndex(3);
             Key(d, Qt::Key_End);
             Type(d, QStringLiteral("x"));
         },
         Qt::Key_Return, "Datex", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mc->Items().Clear();
        AddItems({"Apple", "Berry", "Cherry"});
        mc->SetItemIndex(-1);
        c.choose(mc);
        ASSERT_TRUE(mc->hasFocus());
        Key(mc, c.key);
        EXPECT_EQ(mc->GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ(mc->ItemIndex(), c.index);
    }
}

} // namespace

namespace {

// A completion takes its item's own letter case when its key is released, as a part of the
// key's edit: Ctrl+Z takes the key back whole, each key in turn, where the release's write wiped
// the edit's history.
TEST_F(MultiColumnTest, CtrlZTakesBackACompletedKeyWhole)
{
    AddItems({"Apple", "About"});
    mc->SetEditText(QString());
    ASSERT_TRUE(mc->hasFocus());
    UserType(window, QStringLiteral("a"));
    ASSERT_EQ(mc->GetText(), QStringLiteral("Apple"));
    UserType(window, QStringLiteral("b"));
    ASSERT_EQ(mc->GetText(), QStringLiteral("About"));
    ASSERT_EQ(mc->ItemIndex(), 1);
    int changes = 0;
    mc->OnChange = [&](QObject*) { ++changes; };
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Apple"));
    EXPECT_EQ(mc->InputSelStart(), 1) << "the completed tail selected as the key found it";
    EXPECT_EQ(mc->InputSelLength(), 4);
    EXPECT_EQ(changes, 1);
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mc->GetText(), QString());
    EXPECT_EQ(mc->ItemIndex(), -1);
    EXPECT_EQ(changes, 2);
    mc->OnChange = nullptr;
}

} // namespace

namespace {

// Ctrl+Z leads back step by step through the texts the user had, and the text it leads back to
// is not completed anew: a completion there took the step's place, so that Ctrl+Z went on
// between completed texts and never reached the text typed before.
TEST_F(MultiColumnTest, CtrlZLeadsBackToTextsThatWouldCompleteWithoutCompletingThem)
{
    AddItems({"Apple", "About"});
    mc->SetEditText(QString());
    ASSERT_TRUE(mc->hasFocus());
    UserType(window, QStringLiteral("abx"));
    ASSERT_EQ(mc->GetText(), QStringLiteral("Abx"));
    UserKey(window, Qt::Key_Home);
    UserKey(window, Qt::Key_Right);
    UserType(window, QStringLiteral("q")); // the text after the caret is cut off
    ASSERT_EQ(mc->GetText(), QStringLiteral("Aq"));
    const struct {
        const char* text;
        int selStart;
        int selLength;
    } steps[] = {{"Abx", 1, 0}, {"About", 2, 3}, {"Apple", 1, 4}, {"", 0, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(mc->GetText(), QString::fromLatin1(s.text));
        EXPECT_EQ(mc->InputSelStart(), s.selStart);
        EXPECT_EQ(mc->InputSelLength(), s.selLength);
    }
}

} // namespace

namespace {

// Ctrl+Z over a whole selected value leads back to the text the user had, as over a part of
// it: the text taken back is told once and not completed anew, where it was completed to the
// item it begins.
TEST_F(MultiColumnTest, CtrlZOverAWholeSelectedValueDoesNotCompleteTheTextTakenBack)
{
    AddItems({"Apple", "About"});
    for (const bool selectAll : {false, true}) {
        SCOPED_TRACE(selectAll ? "selected with Ctrl+A" : "selected with Shift+Home");
        mc->SetEditText(QString());
        ASSERT_TRUE(mc->hasFocus());
        UserType(window, QStringLiteral("a"));
        ASSERT_EQ(mc->GetText(), QStringLiteral("Apple"));
        UserKey(window, Qt::Key_Backspace); // the completed tail goes
        UserKey(window, Qt::Key_Left);       // a move of the caret ends the step
        UserKey(window, Qt::Key_Right);
        UserType(window, QStringLiteral("x"));
        ASSERT_EQ(mc->GetText(), QStringLiteral("Ax"));
        if (selectAll)
            UserKey(window, Qt::Key_A, Qt::ControlModifier);
        else
            UserKey(window, Qt::Key_Home, Qt::ShiftModifier);
        ASSERT_EQ(mc->InputSelLength(), 2);
        int changes = 0;
        mc->OnChange = [&](QObject*) { ++changes; };
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        mc->OnChange = nullptr;
        EXPECT_EQ(mc->GetText(), QStringLiteral("A"));
        EXPECT_EQ(mc->InputSelStart(), 1);
        EXPECT_EQ(mc->InputSelLength(), 0);
        EXPECT_EQ(mc->ItemIndex(), -1);
        EXPECT_EQ(changes, 1);
    }
}

} // namespace

namespace {

// The drop-down with its Ctrl+Z run by the test: an exception thrown into Qt's key dispatch does
// not come back out cleanly, so the key's step is run here as the key runs it.
class UndoingMultiColumn : public TExtMultiColumnDropDown {
public:
    using TExtMultiColumnDropDown::TExtMultiColumnDropDown;
    void CtrlZ() { BoxChar(QChar(26)); }
};

// A change handler that throws while Ctrl+Z tells of the text it led back to leaves the list
// completing what is typed next, where the list took every later text for one taken back.
TEST_F(MultiColumnTest, AHandlerThrowingOnCtrlZLeavesTheListCompletingTheNextKeys)
{
    auto* d = new UndoingMultiColumn(&window);
    d->Columns().Add()->Header = QStringLiteral("Name");
    d->BeginUpdate();
    for (const char* c : {"Apple", "Berry"})
        d->Items().Add()->Text = QStringList{QString::fromLatin1(c)};
    d->EndUpdate();
    Put(d, 300, 250);
    d->SetEditText(QString());
    ASSERT_TRUE(d->hasFocus());
    UserType(window, QStringLiteral("x"));
    ASSERT_EQ(d->GetText(), QStringLiteral("x"));
    d->OnChange = [](QObject*) { throw std::runtime_error("change failed"); };
    EXPECT_THROW(d->CtrlZ(), std::runtime_error);
    d->OnChange = nullptr;
    ASSERT_EQ(d->GetText(), QString());

    UserType(window, QStringLiteral("b"));
    EXPECT_EQ(d->GetText().compare(QStringLiteral("Berry"), Qt::CaseInsensitive), 0) << d->GetText().toStdString();
    EXPECT_EQ(d->InputSelStart(), 1);
}

} // namespace

namespace {

// Ctrl+Z back to an item's text chooses the item, as typing that text chose it: the text is the
// item's own, not the first that begins with it, and a text in other letters is no item's where
// the completion minds case.
TEST_F(MultiColumnTest, CtrlZBackToAnItemsTextChoosesTheItem)
{
    AddItems({"Apple pie", "Apple", "Berry"});
    mc->SetItemIndex(1);
    ASSERT_EQ(mc->GetText(), QStringLiteral("Apple"));
    ASSERT_TRUE(mc->hasFocus());
    UserKey(window, Qt::Key_End);
    UserType(window, QStringLiteral("x"));
    ASSERT_EQ(mc->GetText(), QStringLiteral("Applex"));
    ASSERT_EQ(mc->ItemIndex(), -1);
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mc->GetText(), QStringLiteral("Apple"));
    EXPECT_EQ(mc->ItemIndex(), 1);

    const struct {
        bool matchCase;
        const char* typed;
        const char* shown;
        int item;
    } cases[] = {
        {false, "berry", "Berry", 2},
        {true, "Berry", "Berry", 2},
        {true, "berry", "berry", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.matchCase ? ", minding case" : ""));
        mc->MatchCase = c.matchCase;
        mc->SetEditText(QString());
        UserType(window, QString::fromLatin1(c.typed));
        ASSERT_EQ(mc->GetText(), QString::fromLatin1(c.shown));
        UserKey(window, Qt::Key_Home); // the x a step of its own
        UserKey(window, Qt::Key_End);
        UserType(window, QStringLiteral("x"));
        ASSERT_EQ(mc->ItemIndex(), -1);
        UserKey(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(mc->GetText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(mc->ItemIndex(), c.item);
    }
}

} // namespace
