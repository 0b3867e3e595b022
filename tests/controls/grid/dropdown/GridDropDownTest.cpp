#include "DropDownFixture.h"
#include "controls/grid/dropdown/grid/GridDropDown.h"
#include <QClipboard>
#include <QHelpEvent>
#include <QKeySequence>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace dropdown_test;
using namespace platform;

namespace {

// Copies a list of the given cities over the items, as a program replaces them wholesale.
void ReplaceCities(TDropDownItems& items, const QStringList& cities)
{
    TDropDownItems other;
    for (const QString& city : cities)
        other.Add()->Text = QStringList{city};
    items.Assign(&other);
}

class GridDropDownTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        gd = new TCustomExtGridDropDown(&window);
        Put(gd, 300, 200);
        for (const char* h : {"City", "Country"})
            gd->Columns().Add()->Header = QString::fromLatin1(h);
    }
    void AddItems(const QList<QStringList>& rows)
    {
        gd->BeginUpdate();
        for (const QStringList& r : rows)
            gd->Items().Add()->Text = r;
        gd->EndUpdate();
    }
    void Cities()
    {
        AddItems({{"Oslo", "NO"}, {"Berlin", "DE"}, {"Cabo", "CV"}, {"Abuja", "NG"}, {"Bern", "CH"}});
    }
    // A click on a cell of the popup's grid.
    void ClickCell(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        auto* g = gd->GetGrid();
        const Rect r = g->cellRect(col, row);
        const QPoint p(r.left + 6, r.top + 4);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), g->viewport()->mapToGlobal(QPointF(p)),
                          Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(g->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), g->viewport()->mapToGlobal(QPointF(p)),
                            Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(g->viewport(), &release);
    }
    // A press, moves with the button held and a release on the popup's grid (viewport points).
    void Drag(const std::vector<QPoint>& path)
    {
        QWidget* v = gd->GetGrid()->viewport();
        auto send = [v](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(p), v->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(v, &e);
        };
        send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton);
        for (size_t i = 1; i < path.size(); ++i)
            send(QEvent::MouseMove, path[i], Qt::LeftButton);
        send(QEvent::MouseButtonRelease, path.back(), Qt::NoButton);
    }
    QPoint Center(int col, int row) const
    {
        const Rect r = gd->GetGrid()->cellRect(col, row);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Without items: the popup grid's own rows, one per text in column 0 under the header row.
    griddrop::TExtColGrid* OwnRows(const QStringList& texts)
    {
        gd->UseItems = false;
        auto* g = gd->GetGrid();
        g->SetColCount(2);
        g->SetRowCount(int(texts.size()) + 1);
        for (int r = 1; r <= int(texts.size()); ++r)
            g->SetCells(0, r, texts[r - 1]);
        return g;
    }
    // A click on an empty place of the window, away from the popup.
    void ClickOutside()
    {
        ScreenClick(window.mapToGlobal(QPoint(1200, 950)));
        EXPECT_FALSE(gd->DroppedDown()) << "the click outside closed the popup";
    }
    QStringList Column(int col) const
    {
        QStringList out;
        auto* g = gd->GetGrid();
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            out << g->Cells(col, r);
        return out;
    }
    TCustomExtGridDropDown* gd = nullptr;
};

TEST_F(GridDropDownTest, DefaultsAndTheWholeRowHeight)
{
    EXPECT_EQ(gd->Version(), QStringLiteral("6.0.1.1"));
    EXPECT_EQ(gd->Columns().Count(), 2); // a control made at run time starts with no columns of its own
    EXPECT_TRUE(gd->UseItems);
    EXPECT_EQ(gd->ItemIndex(), -1);
    EXPECT_EQ(gd->Navigation().HomeEndKey, heFirstLastRow);
    ASSERT_NE(gd->GetGrid(), nullptr); // the popup's grid is there from construction on
    EXPECT_TRUE(gd->GetGrid()->FixedRowAlways());
    Cities();
    Key(gd, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    EXPECT_EQ(gd->DropDownForm()->height(), 185); // header 25 + 7 rows of 22 + 6
    EXPECT_EQ(gd->GetGrid()->RowCount(), 6);
    EXPECT_EQ(gd->GetGrid()->Cells(0, 0), QStringLiteral("City"));
    EXPECT_EQ(gd->GetGrid()->Cells(1, 2), QStringLiteral("DE"));
}

// Free text typed in the edit survives a visit to the list: opening it, sorting it with a click
// on a header and closing it with a click outside chooses no row; opening it and leaving it with
// Escape gives the text back, and what is typed next goes on after it.
TEST_F(GridDropDownTest, FreeTextSurvivesAVisitToTheList)
{
    Cities();
    gd->Sorting = gsSingleColumn;
    UserType(window, QStringLiteral("xa"));
    ASSERT_EQ(gd->GetText(), QStringLiteral("xa"));
    ASSERT_EQ(gd->ItemIndex(), -1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    auto* g = gd->GetGrid();
    UserClick(g->viewport(), Center(0, 0));
    ASSERT_TRUE(gd->DroppedDown()) << "a header click sorts and keeps the list open";
    ASSERT_EQ(g->Cells(0, 1), QStringLiteral("Abuja")) << "sorted";
    ScreenClick(window.mapToGlobal(QPoint(900, 700)));
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->GetText(), QStringLiteral("xa"));
    EXPECT_EQ(gd->ItemIndex(), -1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    UserKey(window, Qt::Key_Escape);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->GetText(), QStringLiteral("xa"));
    UserType(window, QStringLiteral("b"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("xab"));
    EXPECT_EQ(gd->ItemIndex(), -1);
}

// Behind a prefix the completion and the look-up count the caret in the value: the prefix stays
// in front and the completed tail is what is selected.
TEST_F(GridDropDownTest, CompletesBehindAPrefix)
{
    Cities();
    gd->Prefix = QStringLiteral("No.");
    gd->SetText(QString());
    UserKey(window, Qt::Key_End);
    UserType(window, QStringLiteral("be"));
    EXPECT_EQ(gd->text(), QStringLiteral("No.Berlin"));
    EXPECT_EQ(gd->selectedText(), QStringLiteral("rlin"));
    UserType(window, QStringLiteral("rn"));
    EXPECT_EQ(gd->text(), QStringLiteral("No.Bern"));
    EXPECT_EQ(gd->ItemIndex(), 4);
    UserKey(window, Qt::Key_Backspace);
    EXPECT_EQ(gd->text(), QStringLiteral("No.Ber"));
    EXPECT_EQ(gd->cursorPosition(), 6);
}

TEST_F(GridDropDownTest, ChooseByMouseAndKeysEscapeRestores)
{
    Cities();
    gd->SetItemIndex(1);
    Key(gd, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    auto* g = gd->GetGrid();
    EXPECT_EQ(g->row(), 2);
    ClickCell(0, 4); // Abuja
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Abuja"));
    // Down then Escape: back to Abuja.
    gd->ShowDropDown();
    Key(g, Qt::Key_Down);
    EXPECT_EQ(gd->ItemIndex(), 4);
    Key(g, Qt::Key_Escape);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Abuja"));
    // Return right after the opening keeps the item the popup opened on.
    int selected = 0;
    gd->OnSelect = [&](QObject*) { ++selected; };
    gd->ShowDropDown();
    Key(g, Qt::Key_Return);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 3);
    // Up, Up, Return: Berlin.
    gd->ShowDropDown();
    Key(g, Qt::Key_Up);
    Key(g, Qt::Key_Up);
    Key(g, Qt::Key_Return);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Berlin"));
    EXPECT_GE(selected, 1);
}

TEST_F(GridDropDownTest, SortingKeepsTheChosenItem)
{
    Cities();
    gd->Sorting = gsSingleColumn;
    gd->SetItemIndex(1); // Berlin
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    EXPECT_TRUE(g->SortSettings.Show);
    ClickCell(0, 0); // sort by City
    EXPECT_TRUE(gd->DroppedDown()); // a header click does not choose
    EXPECT_EQ(Column(0), (QStringList{"Abuja", "Berlin", "Bern", "Cabo", "Oslo"}));
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(gd->RowToItem(2), 1);
    EXPECT_EQ(gd->ItemToRow(0), 5); // Oslo
    ClickCell(0, 0); // and the other way round
    EXPECT_EQ(Column(0), (QStringList{"Oslo", "Cabo", "Bern", "Berlin", "Abuja"}));
    EXPECT_EQ(g->row(), 4);
    ClickCell(0, 2); // Cabo
    EXPECT_EQ(gd->ItemIndex(), 2);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
    // Opening again sorts the new fill the same way.
    gd->ShowDropDown();
    EXPECT_EQ(Column(0).first(), QStringLiteral("Oslo"));
    EXPECT_EQ(g->row(), 2);
    gd->HideDropDown(true);
}

// A header click sorts once, also where the rows stand sorted already and the sort moves none:
// the first click sorts ascending, the second descending.
TEST_F(GridDropDownTest, AHeaderClickSortsOnceAlsoOverRowsSortedAlready)
{
    AddItems({{"Abuja", "NG"}, {"Berlin", "DE"}, {"Oslo", "NO"}});
    gd->Sorting = gsSingleColumn;
    gd->ShowDropDown();
    ClickCell(0, 0);
    EXPECT_EQ(Column(0), (QStringList{"Abuja", "Berlin", "Oslo"}));
    EXPECT_EQ(gd->GetGrid()->SortSettings.Direction, sdAscending);
    ClickCell(0, 0);
    EXPECT_EQ(Column(0), (QStringList{"Oslo", "Berlin", "Abuja"}));
    ClickCell(0, 0);
    EXPECT_EQ(Column(0), (QStringList{"Abuja", "Berlin", "Oslo"}));
    gd->HideDropDown(true);
}

TEST_F(GridDropDownTest, MultiColumnSortWithTheIndexKey)
{
    AddItems({{"b", "2"}, {"a", "10"}, {"b", "1"}, {"a", "9"}});
    gd->Sorting = gsMultiColumn;
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    EXPECT_TRUE(g->SortSettings.IndexShow);
    ClickCell(0, 0);
    ClickCell(1, 0, Qt::ShiftModifier); // the index key (Shift): then by the numbers, by value
    EXPECT_EQ(Column(0), (QStringList{"a", "a", "b", "b"}));
    EXPECT_EQ(Column(1), (QStringList{"9", "10", "1", "2"}));
    EXPECT_EQ(g->SortIndexes.Count(), 2);
    gd->HideDropDown(true);
}

TEST_F(GridDropDownTest, NarrowDownWidensOnBackspaceAndEnteringClears)
{
    Cities();
    gd->LookupMethod = lmNarrowDown;
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    Type(g, QStringLiteral("Ab"));
    EXPECT_EQ(Column(0), (QStringList{"Cabo", "Abuja"})); // contains "ab" in any case
    EXPECT_EQ(g->row(), 1);
    Type(g, QStringLiteral("u"));
    EXPECT_EQ(Column(0), (QStringList{"Abuja"}));
    Key(g, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(Column(0), (QStringList{"Cabo", "Abuja"}));
    gd->HideDropDown(true);
    // Typed in the edit: the rows narrow too; a row that does not begin with the entry leaves
    // the typed text alone.
    gd->SetEditText(QString());
    Type(gd, QStringLiteral("er"));
    EXPECT_EQ(Column(0), (QStringList{"Berlin", "Bern"}));
    EXPECT_EQ(gd->GetText(), QStringLiteral("er"));
    // Entering the control brings every row back.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(gd, &in);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(gd->LookupEntry(), QString());
}

TEST_F(GridDropDownTest, DropDownListStartsANewLookupAndHomeEndSelect)
{
    Cities();
    gd->SetStyle(dsDropDownList);
    EXPECT_FALSE(gd->EditorEnabled());
    Type(gd, QStringLiteral("b"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("Berlin"));
    EXPECT_EQ(gd->ItemIndex(), 1);
    Type(gd, QStringLiteral("o")); // "bo" continues nothing: a new look-up with "o"
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    EXPECT_EQ(gd->ItemIndex(), 0);
    EXPECT_EQ(gd->LookupEntry(), QStringLiteral("o"));
    Key(gd, Qt::Key_End);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Bern"));
    Key(gd, Qt::Key_Home);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    Key(gd, Qt::Key_Down);
    EXPECT_EQ(gd->ItemIndex(), 1);
}

// An editable box keeps what is typed when no item begins with it: the next character continues
// the text rather than starting a look-up of its own that would replace it.
TEST_F(GridDropDownTest, AnEditableBoxKeepsFreeTextThatNoItemBeginsWith)
{
    Cities();
    ASSERT_EQ(gd->Style(), dsDropDown);
    struct Case {
        const char* typed;
        const char* text;
        int index;
    };
    const Case cases[] = {
        {"xa", "xa", -1},    // "a" alone would find Abuja
        {"zb", "zb", -1},    // "b" alone: Berlin
        {"qo", "qo", -1},    // "o" alone: Oslo
        {"ber", "Berlin", 1}, // a text items begin with still completes
    };
    for (const Case& c : cases) {
        gd->SetItemIndex(-1);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason); // a new visit: a new look-up
        QApplication::sendEvent(gd, &in);
        ASSERT_EQ(gd->GetText(), QString());
        Type(gd, QString::fromLatin1(c.typed));
        EXPECT_EQ(gd->GetText(), QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(gd->ItemIndex(), c.index) << c.typed;
        EXPECT_EQ(gd->LookupEntry(), QString::fromLatin1(c.typed)) << c.typed;
    }
    // Typed on past a completed item, the text goes on as typed too.
    Type(gd, QStringLiteral("x"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("Berx"));
    Type(gd, QStringLiteral("a"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("Berxa"));
}

// Text that is no item's any more - typed on past a completed item, or the completion taken
// back - leaves no item chosen; Return keeps it so, and Escape in the popup brings the text back
// as it was typed, not the item it was typed over.
TEST_F(GridDropDownTest, FreeTextChoosesNoItemAndEscapeInThePopupKeepsIt)
{
    Cities();
    ASSERT_TRUE(gd->hasFocus());
    const struct {
        const char* what;
        std::function<void()> type;
        const char* text;
    } cases[] = {
        {"typed on past a completed item",
         [this] {
             Type(gd, QStringLiteral("ber"));
             ASSERT_EQ(gd->ItemIndex(), 1);
             Type(gd, QStringLiteral("x"));
         },
         "Berx"},
        {"the completion taken back",
         [this] {
             Type(gd, QStringLiteral("ber"));
             ASSERT_EQ(gd->GetText(), QStringLiteral("Berlin"));
             Key(gd, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
         },
         "Ber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gd->SetItemIndex(-1);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason); // a new visit: a new look-up
        QApplication::sendEvent(gd, &in);
        c.type();
        const QString typed = QString::fromLatin1(c.text);
        EXPECT_EQ(gd->GetText(), typed);
        EXPECT_EQ(gd->ItemIndex(), -1);
        Key(gd, Qt::Key_Return);
        EXPECT_EQ(gd->GetText(), typed);
        EXPECT_EQ(gd->ItemIndex(), -1);
        Key(gd, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        Key(gd->GetGrid(), Qt::Key_Down); // browsing shows the items
        EXPECT_NE(gd->GetText(), typed);
        Key(gd->GetGrid(), Qt::Key_Escape);
        EXPECT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->GetText(), typed);
        EXPECT_EQ(gd->ItemIndex(), -1);
    }
}

// A click outside takes the row the user last chose, also after rows moved: the choice moves
// with its row, whether it was the moved row or one that made room.
TEST_F(GridDropDownTest, AClickOutsideTakesTheChosenRowWhereverItMoved)
{
    Cities();
    gd->RowMoving = true;
    auto* g = gd->GetGrid();
    g->SetFixedCols(1); // rows are dragged by their fixed cells
    const struct {
        int item;
        int from, to;
        const char* text;
    } cases[] = {
        {0, 1, 3, "Oslo"},  // the chosen row itself moved down
        {3, 1, 5, "Abuja"}, // a row above it moved below it
        {1, 4, 1, "Berlin"}, // a row below it moved above it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gd->SetItemIndex(c.item);
        gd->ShowDropDown();
        ASSERT_EQ(g->row(), c.item + 1);
        Drag({Center(0, c.from), Center(0, c.from) + QPoint(0, 6), Center(0, c.to)});
        ASSERT_EQ(gd->RowToItem(c.to), c.from - 1) << "the row moved";
        ClickOutside();
        EXPECT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->ItemIndex(), c.item);
        EXPECT_EQ(gd->GetText(), QString::fromLatin1(c.text));
    }
}

// Rows put in or taken out of the popup (by the program, or by the keys with the navigation
// allowing it) move the chosen row as a mouse move does: a click outside takes the row the user
// chose, not the one that slid into its place. A chosen row that went itself leaves the row now
// current chosen; a row put in shows no item.
TEST_F(GridDropDownTest, AClickOutsideTakesTheChosenRowAfterRowsCameOrWent)
{
    Cities();
    auto* g = gd->GetGrid();
    gd->Navigation().AllowInsertRow = true; // the popup takes the navigation when it opens
    gd->Navigation().AllowDeleteRow = true;
    const struct {
        const char* what;
        std::function<void()> change;
        int item;
    } cases[] = {
        {"a row put in above", [g] { g->InsertRows(1, 1); }, 2},
        {"rows put in at it", [g] { g->InsertRows(3, 2); }, 2},
        {"a row taken out above", [g] { g->RemoveRows(1, 1); }, 2},
        {"rows freed above", [g] { g->FreeAndDeleteRows(1, 2); }, 2},
        {"a row taken out above, objects kept", [g] { g->RemoveRowsEx(2, 1); }, 2},
        {"a row taken out below", [g] { g->RemoveRows(4, 1); }, 2},
        {"the chosen row taken out", [g] { g->RemoveRows(3, 1); }, 3},
        {"Delete pressed above", [g] {
             Key(g, Qt::Key_Up);
             Key(g, Qt::Key_Delete);
             Key(g, Qt::Key_Down);
         }, 3},
        // The new row comes in at the current place; the chosen row moves down.
        {"Insert pressed", [g] { Key(g, Qt::Key_Insert); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gd->SetItemIndex(1); // Berlin
        gd->ShowDropDown();
        Key(g, Qt::Key_Down); // Cabo, on row 3
        ASSERT_EQ(gd->ItemIndex(), 2);
        c.change();
        const QString text = gd->Items()[c.item]->TextAt(0);
        EXPECT_EQ(gd->GetText(), text) << "shown while the popup is open";
        ClickOutside();
        EXPECT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->ItemIndex(), c.item);
        EXPECT_EQ(gd->GetText(), text);
    }
    // A click on a row put in chooses no item either.
    gd->SetItemIndex(1);
    gd->ShowDropDown();
    g->InsertRows(1, 1);
    EXPECT_EQ(gd->RowToItem(1), -1);
    EXPECT_EQ(gd->ItemToRow(0), 2);
    ClickCell(0, 1);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), -1);
    EXPECT_EQ(gd->GetText(), QString());
}

// Return in the drop-down's edit while a cell of the popup is edited takes the current row's own
// item, also where a sort put the rows out of item order.
TEST_F(GridDropDownTest, ReturnOverAnEditedPopupCellTakesTheRowsItemAfterASort)
{
    Cities();
    gd->Sorting = gsSingleColumn;
    gd->GridEditable = true;
    gd->RowSelect = false; // cells of a grid selecting whole rows are not edited
    gd->SetItemIndex(1);
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    ClickCell(0, 0); // Abuja, Berlin, Bern, Cabo, Oslo
    ASSERT_EQ(Column(0), (QStringList{"Abuja", "Berlin", "Bern", "Cabo", "Oslo"}));
    g->SetRow(4); // Cabo
    g->SetCol(1);
    Key(g, Qt::Key_F2);
    ASSERT_TRUE(g->EditMode());
    Key(gd, Qt::Key_Return);
    EXPECT_FALSE(g->EditMode());
    EXPECT_EQ(gd->ItemIndex(), 2);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
    gd->HideDropDown(true);
}

// Without items the rows are the grid's own and the item index is the chosen data row: a header
// click sorts them, a row comes in above, and the chosen row stays chosen wherever it went.
TEST_F(GridDropDownTest, TheGridsOwnRowsKeepTheChosenRowThroughSortsAndInserts)
{
    gd->Sorting = gsSingleColumn;
    auto* g = OwnRows({"Lima", "Quito", "Accra", "Oslo"});
    gd->SetItemIndex(1);
    gd->ShowDropDown();
    ASSERT_EQ(g->row(), 2);
    ClickCell(0, 0);
    ASSERT_EQ(Column(0), (QStringList{"Accra", "Lima", "Oslo", "Quito"}));
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Quito"));
    ClickCell(0, 0);
    ASSERT_EQ(Column(0), (QStringList{"Quito", "Oslo", "Lima", "Accra"}));
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(gd->ItemIndex(), 0);
    g->InsertRows(1, 1);
    EXPECT_EQ(gd->ItemIndex(), 1);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Quito"));
    ClickOutside();
    EXPECT_EQ(gd->ItemIndex(), 1);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Quito"));
}

// A footer row under the grid's own rows (a total) is no entry: stepping, the look-up, a sort,
// narrowing and a click on it neither choose it nor move it in among the data rows.
TEST_F(GridDropDownTest, AFooterRowUnderTheGridsOwnRowsIsNeverChosenNorSorted)
{
    gd->SetStyle(dsDropDownList);
    gd->Sorting = gsSingleColumn;
    auto* g = OwnRows({"Lima", "Quito", "Accra", "Oslo", "Total"});
    g->FloatingFooter.FooterStyle = fsFixedLastRow; // the last row is the footer
    g->FloatingFooter.SetVisible(true);
    ASSERT_TRUE(gd->hasFocus());
    Key(gd, Qt::Key_End);
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    Key(gd, Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        Key(gd, Qt::Key_Down);
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    QString text;
    int index = 0;
    EXPECT_FALSE(gd->LookupItem(QStringLiteral("T"), text, index));

    gd->SetItemIndex(1);
    gd->ShowDropDown();
    ClickCell(0, 0);
    ClickCell(0, 0); // descending: the total would sort first
    EXPECT_EQ(Column(0), (QStringList{"Quito", "Oslo", "Lima", "Accra", "Total"}));
    EXPECT_EQ(gd->ItemIndex(), 0);
    ClickCell(0, 5);
    EXPECT_TRUE(gd->DroppedDown()); // the total is no choice that closes the popup
    ClickOutside();
    EXPECT_EQ(gd->ItemIndex(), 0);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Quito"));

    g->NarrowDown(QStringLiteral("o"), 0);
    EXPECT_FALSE(g->IsHiddenRow(5));
    g->RemoveAllFilters();
    // Typed text no data row holds leaves the footer alone in the popup: it completes nothing.
    gd->SetStyle(dsDropDown);
    gd->LookupMethod = lmNarrowDown;
    gd->ShowDropDown();
    Type(g, QStringLiteral("tot"));
    EXPECT_NE(gd->GetText(), QStringLiteral("Total"));
    gd->HideDropDown(true);
}

// A hidden footer row under the grid's own rows leaves every data row a choice: the last data
// row is not taken for the footer.
TEST_F(GridDropDownTest, AHiddenFooterRowLeavesTheLastDataRowAChoice)
{
    gd->SetStyle(dsDropDownList);
    auto* g = OwnRows({"Lima", "Quito", "Accra", "Oslo", "Total"});
    g->SetFixedFooters(1);
    g->HideRow(5);
    ASSERT_EQ(g->RowCount(), 5);
    ASSERT_TRUE(gd->hasFocus());
    Key(gd, Qt::Key_End);
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    QString text;
    int index = 0;
    EXPECT_TRUE(gd->LookupItem(QStringLiteral("Os"), text, index));
    EXPECT_EQ(text, QStringLiteral("Oslo"));
    EXPECT_FALSE(gd->LookupItem(QStringLiteral("T"), text, index));
}

// Without items the index counts the rows the popup shows. A row chosen among the narrowed rows
// stays chosen when every row shows again, and Escape gives back the row the popup opened on,
// also when the narrowing hides it.
TEST_F(GridDropDownTest, TheGridsOwnRowChosenWhileNarrowedStaysChosenWhenAllRowsShow)
{
    gd->LookupMethod = lmNarrowDown;
    const QStringList cities{"Lima", "Quito", "Accra", "Oslo"};
    auto* g = OwnRows(cities);
    const auto enter = [this] {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(gd, &in);
    };
    gd->ShowDropDown();
    Type(g, QStringLiteral("o"));
    ASSERT_EQ(Column(0), (QStringList{"Quito", "Oslo"}));
    Key(g, Qt::Key_Down);
    Key(g, Qt::Key_Return);
    ASSERT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    enter();
    ASSERT_EQ(Column(0), cities);
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));

    for (const char* typed : {"q", "i"}) { // Oslo hidden; Oslo among the rows left
        SCOPED_TRACE(typed);
        gd->ShowDropDown();
        Type(g, QString::fromLatin1(typed));
        ASSERT_LT(Column(0).size(), 4);
        ASSERT_NE(gd->GetText(), QStringLiteral("Oslo"));
        Key(g, Qt::Key_Escape);
        ASSERT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
        EXPECT_EQ(gd->ItemIndex() + g->FixedRows(), g->DisplRowIndex(4));
        enter();
        EXPECT_EQ(gd->ItemIndex(), 3);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    }
}

// The popup opens on the chosen row of the grid's own rows, though another row above it begins
// with the same text, and Return right after the opening keeps that row.
TEST_F(GridDropDownTest, TheGridsOwnRowsOpenOnTheChosenRowNotTheFirstThatBeginsWithItsText)
{
    const QList<QStringList> cases{{"Oslo Nord", "Oslo", "Lima"}, {"Oslo", "Oslo", "Lima"}};
    for (const QStringList& cities : cases) {
        SCOPED_TRACE(cities.join(',').toStdString());
        auto* g = OwnRows(cities);
        gd->SetItemIndex(-1);
        gd->SetItemIndex(1);
        gd->ShowDropDown();
        EXPECT_EQ(g->row(), 2);
        Key(g, Qt::Key_Return);
        ASSERT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->ItemIndex(), 1);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    }
}

// Two items with the same look-up text (a city in two countries): Return and Escape in the edit
// keep the one chosen rather than taking the first.
TEST_F(GridDropDownTest, ReturnAndEscapeInTheEditKeepTheChosenOfTwoItemsWithOneText)
{
    AddItems({{"Oslo", "NO"}, {"Lima", "PE"}, {"Oslo", "US"}});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(int(key));
        gd->SetItemIndex(2);
        ASSERT_TRUE(gd->hasFocus());
        Key(gd, key);
        EXPECT_EQ(gd->ItemIndex(), 2);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
    }
}

// A node contracted or expanded above the chosen row in the popup hides or shows rows the index
// counts: the chosen row stays chosen, with items and with the grid's own rows.
TEST_F(GridDropDownTest, ANodeContractedAboveTheChosenRowLeavesItChosen)
{
    for (const bool useItems : {true, false}) {
        SCOPED_TRACE(useItems);
        auto* g = gd->GetGrid();
        if (useItems)
            AddItems({{"Lima"}, {"Quito"}, {"Accra"}, {"Oslo"}});
        else
            OwnRows({"Lima", "Quito", "Accra", "Oslo"});
        gd->SetItemIndex(3);
        gd->ShowDropDown();
        ASSERT_EQ(g->row(), 4);
        g->AddNode(1, 2); // Lima over Quito
        g->ContractNode(1);
        EXPECT_EQ(g->row(), 3);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
        EXPECT_EQ(gd->ItemIndex(), useItems ? 3 : 2);
        g->ConfirmSelection = true; // as a key or a press in the popup leaves it
        ClickOutside();
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
        g->ExpandNode(1);
        EXPECT_EQ(gd->ItemIndex(), 3);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));
        g->RemoveNode(1);
    }
}

// Escape while a cell of the popup is edited belongs to that edit: the cell keeps its text and
// the popup stays open; an Escape after the edit ended closes the popup.
TEST_F(GridDropDownTest, EscapeWhileAPopupCellIsEditedEndsTheEditNotThePopup)
{
    gd->GridEditable = true;
    gd->RowSelect = false;
    auto* g = OwnRows({"Lima", "Quito"});
    g->SetCells(1, 2, QStringLiteral("EC"));
    gd->SetItemIndex(1);
    gd->ShowDropDown();
    g->SetCol(1);
    Key(g, Qt::Key_F2);
    ASSERT_TRUE(g->EditMode());
    Type(g, QStringLiteral("zz"));
    for (int i = 0; i < 2 && g->EditMode(); ++i)
        Key(g, Qt::Key_Escape);
    EXPECT_FALSE(g->EditMode());
    EXPECT_TRUE(gd->DroppedDown());
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("EC"));
    Key(g, Qt::Key_Escape);
    EXPECT_FALSE(gd->DroppedDown());
    gd->ShowDropDown();
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("EC"));
    EXPECT_EQ(gd->ItemIndex(), 1);
    gd->HideDropDown(true);
}

TEST_F(GridDropDownTest, LookupInTheGridsOwnCells)
{
    gd->UseItems = false;
    auto* g = gd->GetGrid();
    g->SetColCount(2);
    g->SetRowCount(4);
    g->SetCells(0, 1, QStringLiteral("Lima"));
    g->SetCells(0, 2, QStringLiteral("Lagos"));
    g->SetCells(0, 3, QStringLiteral("Quito"));
    QString text;
    int index = 0;
    EXPECT_TRUE(gd->LookupItem(QStringLiteral("la"), text, index));
    EXPECT_EQ(text, QStringLiteral("Lagos"));
    EXPECT_EQ(index, 2); // the grid row
    EXPECT_FALSE(gd->LookupItem(QStringLiteral("x"), text, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(text, QString());
    gd->SetItemIndex(2);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Quito"));
    gd->SetItemIndex(7); // beyond the rows: nothing changes
    EXPECT_EQ(gd->ItemIndex(), 2);
    // Typed in the popup: the data row is the index.
    gd->ShowDropDown();
    EXPECT_EQ(g->row(), 3);
    Type(g, QStringLiteral("li"));
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(gd->ItemIndex(), 0);
    Key(g, Qt::Key_Return);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Lima"));
}

TEST_F(GridDropDownTest, ColumnLooksAndForwardedEvents)
{
    Cities();
    gd->Columns()[1]->Alignment = Alignment::taRightJustify;
    gd->Columns()[1]->Color = 0x00FFFF;
    int moves = 0, keysDown = 0, keysUp = 0, presses = 0;
    gd->OnGridMouseMove = [&](TStringGrid*, TShiftState, int, int) { ++moves; };
    gd->OnGridKeyDown = [&](TStringGrid*, quint16&, TShiftState) { ++keysDown; };
    gd->OnGridKeyUp = [&](TStringGrid*, quint16&, TShiftState) { ++keysUp; };
    gd->OnGridKeyPress = [&](TStringGrid*, QChar&) { ++presses; };
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    Alignment h = Alignment::taLeftJustify;
    TVAlignment v = vtaTop;
    ASSERT_TRUE(g->OnGetAlignment);
    g->OnGetAlignment(g, 1, 1, h, v);
    EXPECT_EQ(h, Alignment::taRightJustify);
    Brush b{0, BrushStyle::Solid};
    platform::Font f;
    g->OnGetCellColor(g, 1, 1, TGridDrawState{}, b, f);
    EXPECT_EQ(b.color, 0x00FFFFu);
    gd->OnGridEllipsClick = [](TExtStringGridEdit*, int col, int row, QString& value) {
        value = QStringLiteral("picked %1 %2").arg(col).arg(row);
    };
    QString value;
    ASSERT_TRUE(g->OnEllipsClick);
    g->OnEllipsClick(g, 2, 3, value);
    EXPECT_EQ(value, QStringLiteral("picked 2 3"));
    QString searched;
    gd->OnGridSearchEditChange = [&](TExtStringGridPaint*, const QString& text, bool& defaultSearch) {
        searched = text;
        defaultSearch = false;
    };
    bool defaultSearch = true;
    ASSERT_TRUE(g->OnSearchEditChange);
    g->OnSearchEditChange(g, QStringLiteral("ber"), defaultSearch);
    EXPECT_EQ(searched, QStringLiteral("ber"));
    EXPECT_FALSE(defaultSearch);
    MoveMouse(g->viewport(), QPoint(5, 40));
    EXPECT_GE(moves, 1);
    Key(g, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(keysDown, 1);
    EXPECT_EQ(keysUp, 1);
    EXPECT_EQ(presses, 1);
    gd->HideDropDown(true);
}

// The popup's grid reports the mouse over its anchors as the drop-down's events, with itself as
// sender; the hint an event gives an anchor is the one the grid shows.
TEST_F(GridDropDownTest, AnchorsUnderTheMouseAreTheDropDownsEvents)
{
    AddItems({{"<a href=\"oslo\">Oslo</a>", "NO"}, {"Berlin", "DE"}, {"Bern", "CH"}});
    std::vector<QString> events;
    QObject* sender = nullptr;
    gd->OnGridAnchorEnter = [&](TExtStringGridAux* s, int row, int col, const QString& a) {
        sender = s;
        events.push_back(QStringLiteral("enter %1 %2 %3").arg(a).arg(row).arg(col));
    };
    gd->OnGridAnchorExit = [&](TExtStringGridAux*, int, int, const QString& a) { events.push_back("exit " + a); };
    gd->OnGridAnchorHint = [&](TExtStringGridAux*, int, int, QString& hint) { hint = "Go to " + hint; };
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    g->AnchorHint = true;
    const Rect cell = g->cellRect(0, 1);
    const QPoint onAnchor(cell.left + 6, (cell.top + cell.bottom) / 2);
    MoveMouse(g->viewport(), onAnchor);
    EXPECT_EQ(g->HoveredAnchor(), QStringLiteral("oslo"));
    EXPECT_EQ(sender, g);
    QPoint at;
    bool html = false;
    EXPECT_EQ(g->BuildCellHint(onAnchor, at, html), QStringLiteral("Go to oslo"));
    MoveMouse(g->viewport(), Center(0, 2)); // Berlin: no anchor
    EXPECT_EQ(events, (std::vector<QString>{"enter oslo 1 0", "exit oslo"}));
    EXPECT_TRUE(gd->DroppedDown());
    gd->HideDropDown(true);
}

// Balloons: a cell's balloon passes through OnGridCellBalloon, and the first mouse move after
// each opening (only the first) switches the grid's balloons off and on again.
TEST_F(GridDropDownTest, BalloonsAreReArmedOnTheFirstMoveAndAskTheDropDown)
{
    Cities();
    auto* g = gd->GetGrid();
    g->Balloon.SetEnable(true);
    ASSERT_TRUE(g->BalloonActive());
    int asked = 0;
    gd->OnGridCellBalloon = [&](TExtStringGridAux* s, int col, int row, QString& title, QString& text, int& icon) {
        ++asked;
        EXPECT_EQ(s, g);
        title = QStringLiteral("Country");
        text = s->Cells(1, row) + QStringLiteral(" (%1)").arg(col);
        icon = 2;
    };
    for (int opening = 0; opening < 2; ++opening) {
        gd->ShowDropDown();
        g->BalloonDone(); // as if the balloon window went with the popup's last closing
        MoveMouse(g->viewport(), Center(0, 2));
        EXPECT_TRUE(g->BalloonActive()) << "opening " << opening;
        g->BalloonDone();
        MoveMouse(g->viewport(), Center(0, 3));
        EXPECT_FALSE(g->BalloonActive()) << "opening " << opening;
        gd->HideDropDown(true);
    }
    g->Balloon.SetEnable(false);
    g->Balloon.SetEnable(true);
    gd->ShowDropDown();
    QString title, text;
    int icon = 1;
    ASSERT_TRUE(g->BalloonText(0, 2, title, text, icon));
    EXPECT_EQ(title, QStringLiteral("Country"));
    EXPECT_EQ(text, QStringLiteral("DE (0)"));
    EXPECT_EQ(icon, 2);
    // The balloon the tool tip asks for on a cell takes the event's texts too.
    const QPoint p = Center(1, 4);
    QHelpEvent help(QEvent::ToolTip, g->viewport()->mapTo(g, p), g->viewport()->mapToGlobal(p));
    QApplication::sendEvent(g, &help);
    EXPECT_EQ(asked, 2);
    gd->HideDropDown(true);
}

// A header dragged along the header row moves its column; the drop-down's events may refuse the
// move or the place; the popup stays open and blocked from closing while the drag runs.
TEST_F(GridDropDownTest, ColumnsMovedByMouseReportToTheDropDown)
{
    gd->Columns().Add()->Header = QStringLiteral("Code");
    AddItems({{"Oslo", "NO", "1"}, {"Berlin", "DE", "2"}, {"Cabo", "CV", "3"}});
    gd->ColumnMoving = true;
    gd->AutoSizeColumns = false;
    for (int c = 0; c < 3; ++c)
        gd->Columns()[c]->Width = 80;
    // The move is asked at every step (OnGridColumnMove with the dragged column), the place under
    // the mouse at each (OnGridColumnMoving), the move reported once at the end.
    std::vector<QString> events;
    bool blockedWhileMoving = false;
    auto record = [&events](const QString& e) {
        if (events.empty() || events.back() != e)
            events.push_back(e);
    };
    gd->OnGridColumnMove = [&](TExtStringGridAux* s, int index, bool&) {
        EXPECT_EQ(s, gd->GetGrid());
        blockedWhileMoving = blockedWhileMoving || gd->DropDownForm()->BlockActivate;
        record(QStringLiteral("move %1").arg(index));
    };
    gd->OnGridColumnMoving = [&](TExtStringGridAux*, int index, bool&) {
        record(QStringLiteral("moving %1").arg(index));
    };
    gd->OnGridColumnMoved = [&](TStringGrid*, int from, int to) {
        record(QStringLiteral("moved %1 %2").arg(from).arg(to));
    };
    gd->ShowDropDown();
    auto* g = gd->GetGrid();
    Drag({Center(1, 0), Center(1, 0) + QPoint(10, 0), Center(2, 0)});
    EXPECT_EQ(events, (std::vector<QString>{"move 1", "moving 1", "move 1", "moving 2", "moved 1 2"}));
    EXPECT_TRUE(blockedWhileMoving);
    EXPECT_FALSE(gd->DropDownForm()->BlockActivate);
    EXPECT_TRUE(gd->DroppedDown());
    EXPECT_EQ(g->Cells(2, 0), QStringLiteral("Country"));
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("DE"));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("2"));

    // Refused at the place under the mouse, or as a whole: nothing moves.
    int moved = 0;
    gd->OnGridColumnMoved = [&](TStringGrid*, int, int) { ++moved; };
    gd->OnGridColumnMoving = [](TExtStringGridAux*, int, bool& allow) { allow = false; };
    Drag({Center(1, 0), Center(1, 0) + QPoint(10, 0), Center(2, 0)});
    gd->OnGridColumnMoving = nullptr;
    gd->OnGridColumnMove = [](TExtStringGridAux*, int, bool& allow) { allow = false; };
    Drag({Center(1, 0), Center(1, 0) + QPoint(10, 0), Center(2, 0)});
    EXPECT_EQ(g->Cells(1, 0), QStringLiteral("Code"));
    EXPECT_EQ(g->Cells(2, 0), QStringLiteral("Country"));
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(gd->DroppedDown());

    // The first column, which keeps the rows' links to the items, moved too: its alignment goes
    // with it and a click still chooses the row's item.
    gd->OnGridColumnMove = nullptr;
    gd->Columns()[0]->Alignment = Alignment::taCenter;
    Drag({Center(0, 0), Center(0, 0) + QPoint(10, 0), Center(1, 0)});
    ASSERT_EQ(g->Cells(1, 0), QStringLiteral("City"));
    Alignment h = Alignment::taLeftJustify;
    TVAlignment v = vtaTop;
    g->OnGetAlignment(g, 2, 1, h, v);
    EXPECT_EQ(h, Alignment::taCenter);
    g->OnGetAlignment(g, 2, 0, h, v);
    EXPECT_EQ(h, Alignment::taLeftJustify);
    EXPECT_EQ(gd->RowToItem(3), 2);
    EXPECT_EQ(gd->ItemToRow(1), 2);
    // Typed text narrows the rows by the look-up column where it now stands.
    gd->LookupMethod = lmNarrowDown;
    Type(g, QStringLiteral("b"));
    EXPECT_EQ(Column(1), (QStringList{"Berlin", "Cabo"}));
    EXPECT_EQ(gd->GetText(), QStringLiteral("Berlin"));
    Key(g, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(Column(1), (QStringList{"Oslo", "Berlin", "Cabo"}));
    ClickCell(1, 3);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 2);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
}

// Rows are moved and sized by their header cells (a fixed column the application gives the
// popup's grid); the item link of each row moves with it.
TEST_F(GridDropDownTest, RowsMovedAndSizedByMouseReportToTheDropDown)
{
    Cities();
    gd->RowMoving = true;
    gd->RowSizing = true;
    auto* g = gd->GetGrid();
    g->SetFixedCols(1);
    std::vector<QString> events;
    auto record = [&events](const QString& e) {
        if (events.empty() || events.back() != e)
            events.push_back(e);
    };
    gd->OnGridRowMove = [&](TExtStringGridAux*, int index, bool&) { record(QStringLiteral("move %1").arg(index)); };
    gd->OnGridRowMoving = [&](TExtStringGridAux*, int index, bool&) { record(QStringLiteral("moving %1").arg(index)); };
    gd->OnGridRowMoved = [&](TStringGrid*, int from, int to) {
        record(QStringLiteral("moved %1 %2").arg(from).arg(to));
    };
    gd->ShowDropDown();
    Drag({Center(0, 1), Center(0, 1) + QPoint(0, 6), Center(0, 3)});
    EXPECT_EQ(events, (std::vector<QString>{"move 1", "moving 1", "move 1", "moving 3", "moved 1 3"}));
    EXPECT_EQ(Column(0), (QStringList{"Berlin", "Cabo", "Oslo", "Abuja", "Bern"}));
    EXPECT_EQ(gd->RowToItem(3), 0);
    EXPECT_EQ(gd->ItemToRow(0), 3);
    EXPECT_TRUE(gd->DroppedDown());

    // Sizing the row under the border of its header cell.
    std::vector<QString> sizing;
    gd->OnGridRowSize = [&](TExtStringGrid*, int row, bool&) { sizing.push_back(QStringLiteral("size %1").arg(row)); };
    gd->OnGridRowSizing = [&](TExtStringGridInput*, int row, int h) {
        sizing.push_back(QStringLiteral("sizing %1 %2").arg(row).arg(h));
    };
    gd->OnGridEndRowSize = [&](TExtStringGrid*, int row) { sizing.push_back(QStringLiteral("end %1").arg(row)); };
    const int height = g->rowHeights(2);
    const QPoint border(Center(0, 2).x(), g->cellRect(0, 2).bottom);
    Drag({border, border + QPoint(0, 5), border + QPoint(0, 12)});
    EXPECT_EQ(g->rowHeights(2), height + 12);
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(sizing.front(), QStringLiteral("size 2"));
    EXPECT_EQ(sizing.back(), QStringLiteral("end 2"));
    EXPECT_NE(std::find(sizing.begin(), sizing.end(), QStringLiteral("sizing 2 %1").arg(height + 12)), sizing.end());
    // Refused: the border does not size.
    gd->OnGridRowSize = [](TExtStringGrid*, int, bool& allow) { allow = false; };
    const QPoint newBorder(border.x(), g->cellRect(0, 2).bottom);
    Drag({newBorder, newBorder + QPoint(0, 5), newBorder + QPoint(0, 12)});
    EXPECT_EQ(g->rowHeights(2), height + 12);
    EXPECT_EQ(Column(0), (QStringList{"Berlin", "Cabo", "Oslo", "Abuja", "Bern"}));
    EXPECT_TRUE(gd->DroppedDown());
    gd->HideDropDown(true);
}

// A drag of a header blocks the popup from closing while it runs. A move the application allows
// and then refuses half way ends that block as a drop does: a click outside still closes the
// popup, then and at every later opening.
TEST_F(GridDropDownTest, AMoveRefusedHalfWayLeavesThePopupClosableByAClickOutside)
{
    Cities();
    gd->ColumnMoving = true;
    gd->RowMoving = true;
    auto* g = gd->GetGrid();
    for (const bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "row" : "column");
        // A row is dragged by its fixed cell.
        g->SetFixedCols(rows ? 1 : 0);
        int asked = 0;
        bool blocked = false;
        auto allowOnce = [&](TExtStringGridAux*, int, bool& allow) {
            blocked = blocked || gd->DropDownForm()->BlockActivate;
            allow = ++asked < 2;
        };
        gd->OnGridColumnMove = rows ? nullptr : decltype(gd->OnGridColumnMove)(allowOnce);
        gd->OnGridRowMove = rows ? decltype(gd->OnGridRowMove)(allowOnce) : nullptr;
        for (int opening = 0; opening < 2; ++opening) {
            asked = 0;
            blocked = false;
            gd->ShowDropDown();
            ASSERT_TRUE(gd->DroppedDown());
            // Released over the header: a release on a data row would choose it and close.
            if (rows)
                Drag({Center(0, 1), Center(0, 1) + QPoint(0, 6), Center(0, 0)});
            else
                Drag({Center(0, 0), Center(0, 0) + QPoint(10, 0), Center(1, 0)});
            EXPECT_EQ(asked, 2);
            EXPECT_TRUE(blocked) << "the allowed step started the block";
            EXPECT_FALSE(gd->DropDownForm()->BlockActivate);
            EXPECT_EQ(Column(0), (QStringList{"Oslo", "Berlin", "Cabo", "Abuja", "Bern"}));
            ASSERT_TRUE(gd->DroppedDown());
            ClickOutside();
            EXPECT_FALSE(gd->DroppedDown()) << "opening " << opening;
        }
    }
    gd->OnGridRowMove = nullptr;

    // A popup closed in the middle of a drag (Escape) and a block left over from elsewhere: the
    // next opening is closable again.
    g->SetFixedCols(0);
    gd->ShowDropDown();
    QWidget* v = g->viewport();
    for (const auto& [type, at, held] : {std::tuple{QEvent::MouseButtonPress, Center(0, 0), Qt::LeftButton},
                                         std::tuple{QEvent::MouseMove, Center(0, 0) + QPoint(10, 0), Qt::LeftButton}}) {
        QMouseEvent e(type, QPointF(at), v->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    }
    ASSERT_TRUE(gd->DropDownForm()->BlockActivate);
    Key(g, Qt::Key_Escape);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(g->gridState(), TGridState::gsNormal);
    EXPECT_FALSE(g->MoveButton()->isVisible());
    gd->DropDownForm()->BlockActivate = true;
    gd->ShowDropDown();
    EXPECT_FALSE(gd->DropDownForm()->BlockActivate);
    ClickOutside();
    EXPECT_FALSE(gd->DroppedDown());
}

TEST_F(GridDropDownTest, ItemsWithoutALookupTextReadEmpty)
{
    AddItems({{"only"}, {"x", "y"}});
    gd->LookupColumn = 1;
    gd->EndUpdate();
    QString text;
    int index = -1;
    EXPECT_TRUE(gd->LookupItem(QStringLiteral("y"), text, index)); // no list-index error on the short item
    EXPECT_EQ(index, 1);
    gd->SetItemIndex(0);
    EXPECT_EQ(gd->GetText(), QString());
    EXPECT_EQ(gd->LookupItems(), (QStringList{"", "y"}));
}

TEST_F(GridDropDownTest, StylesColourTheHeaderButNotForOffice2010)
{
    gd->SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(gd->HeaderColor, 0xD68759u);
    EXPECT_EQ(gd->HeaderFontColor, 0xFFFFFFu);
    gd->SetComponentStyle(tsOffice2010Blue);
    EXPECT_EQ(gd->HeaderColor, 0xD68759u);
    gd->SetComponentStyle(tsWindows7);
    EXPECT_EQ(gd->FixedLineColor, 0xFBD6B8u);
    EXPECT_EQ(gd->SelectionColor, 0xFCEBDCu); // the preset of the base comes last
}

} // namespace


// A column the program hid in the popup's grid stays hidden and keeps its place among the
// columns: opening fills and sizes the columns by their own indexes, with no empty column made
// up at the end and no width handed on to the column shown in the hidden one's place.
TEST_F(GridDropDownTest, AColumnHiddenInThePopupGridKeepsTheOthersInPlace)
{
    gd->Columns().Add()->Header = QStringLiteral("Code");
    AddItems({{"Oslo", "NO", "47"}, {"Berlin", "DE", "49"}, {"Cabo", "CV", "238"}});
    gd->AutoSizeColumns = false;
    gd->ColumnSizeWithDropDown = false;
    const int widths[] = {80, 30, 50};
    for (int c = 0; c < 3; ++c)
        gd->Columns()[c]->Width = widths[c];
    gd->LookupColumn = 2;
    auto* g = gd->GetGrid();
    g->SetColCount(3);
    g->HideColumn(1);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Key(gd, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        EXPECT_EQ(g->ColCount(), 2);
        EXPECT_EQ(g->TotalColCount(), 3);
        EXPECT_TRUE(g->IsHiddenColumn(1));
        EXPECT_EQ(g->Cells(g->RealColIndex(1), 0), QStringLiteral("Code"));
        EXPECT_EQ(g->colWidths(0), 80);
        EXPECT_EQ(g->colWidths(1), 50);
        EXPECT_EQ(g->AllColWidths(1), 30);
        ClickCell(1, 2); // Berlin's code
        EXPECT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->ItemIndex(), 1);
        EXPECT_EQ(gd->GetText(), QStringLiteral("49"));
    }
    // Sized to their content, each column takes the width of its own texts.
    gd->AutoSizeColumns = true;
    gd->Columns()[1]->AutoSize = true;
    gd->Columns()[1]->Width = 0;
    Key(gd, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    EXPECT_EQ(g->colWidths(1), 50) << "the shown Code column keeps its own width";
    EXPECT_GT(g->AllColWidths(1), 0);
    gd->HideDropDown(true);
}

// The program puts items in or takes them out while the popup shows: by the user's next click the
// popup shows the items as they are, still sorted as the user sorted them, and the row clicked
// chooses the item it shows.
TEST_F(GridDropDownTest, ItemsChangedWhileThePopupShowsAreTheRowsToChooseFrom)
{
    Cities();
    gd->Sorting = gsSingleColumn;
    gd->SetItemIndex(1); // Berlin
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    auto* g = gd->GetGrid();
    UserClick(g->viewport(), Center(0, 0)); // sorted by City
    ASSERT_EQ(Column(0), (QStringList{"Abuja", "Berlin", "Bern", "Cabo", "Oslo"}));
    gd->Items().Insert(0)->Text = QStringList{"Accra", "GH"};
    gd->Items().Delete(5); // Bern
    UserClick(g->viewport(), Center(0, 4)); // Cabo
    EXPECT_EQ(Column(0), (QStringList{"Abuja", "Accra", "Berlin", "Cabo", "Oslo"}));
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 3);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
    // Opened again, the popup shows the same rows.
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    EXPECT_EQ(Column(0), (QStringList{"Abuja", "Accra", "Berlin", "Cabo", "Oslo"}));
    EXPECT_EQ(g->Cells(0, g->row()), QStringLiteral("Cabo"));
    UserKey(window, Qt::Key_Escape);
}

// The program writes new texts into an item while the popup shows: by the user's next key the
// popup shows them, and the row chooses the item with its new text.
TEST_F(GridDropDownTest, AnItemsTextsWrittenWhileThePopupShowsAreShown)
{
    Cities();
    gd->SetItemIndex(0); // Oslo
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    auto* g = gd->GetGrid();
    ASSERT_EQ(Column(0), (QStringList{"Oslo", "Berlin", "Cabo", "Abuja", "Bern"}));
    gd->Items()[1]->Text = QStringList{"Bonn", "DE"};
    UserKey(window, Qt::Key_Down);
    EXPECT_EQ(Column(0), (QStringList{"Oslo", "Bonn", "Cabo", "Abuja", "Bern"}));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("DE"));
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 1);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Bonn"));
}

// With the popup's grid drawing no text where the program draws cells (NoDefaultDraw), a program
// that took its drawing handlers away again gets the grid's own texts back at the next opening.
TEST_F(GridDropDownTest, CellDrawingHandlersTakenAwayLeaveTheGridDrawingItsTexts)
{
    Cities();
    auto* g = gd->GetGrid();
    g->NoDefaultDraw = true;
    // Whether the first item's cell shows dark (text) pixels.
    auto textShown = [&] {
        const QImage img = g->viewport()->grab().toImage();
        const Rect r = g->cellRect(0, 1);
        int dark = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                if (qGray(img.pixel(x, y)) < 96)
                    ++dark;
        return dark > 0;
    };
    using Handler = decltype(gd->OnGridCustomCellDraw);
    const struct {
        const char* name;
        Handler TCustomExtGridDropDown::*event;
    } rows[] = {
        {"cell drawing", &TCustomExtGridDropDown::OnGridCustomCellDraw},
        {"background drawing", &TCustomExtGridDropDown::OnGridCustomCellBkgDraw},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int drawn = 0;
        gd->*r.event = [&](TExtStringGridPaint*, Canvas&, int, int, TGridDrawState, const Rect&, bool) { ++drawn; };
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        g->viewport()->grab();
        EXPECT_GT(drawn, 0);
        UserKey(window, Qt::Key_Escape);
        gd->*r.event = nullptr;
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        EXPECT_TRUE(textShown());
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(gd->DroppedDown());
    }
}

// A drawing handler the program put on the popup's grid itself, after the drop-down's own had been
// connected, is the program's: taking the drop-down's handler away does not take it off the grid.
TEST_F(GridDropDownTest, ADrawingHandlerTheProgramPutOnTheGridOutlastsTheDropDownsOwn)
{
    Cities();
    auto* g = gd->GetGrid();
    using Handler = decltype(gd->OnGridCustomCellDraw);
    const struct {
        const char* name;
        Handler TCustomExtGridDropDown::*event;
        Handler TExtStringGridPaint::*gridEvent;
    } rows[] = {
        {"cell drawing", &TCustomExtGridDropDown::OnGridCustomCellDraw, &TExtStringGridPaint::OnCustomCellDraw},
        {"background drawing", &TCustomExtGridDropDown::OnGridCustomCellBkgDraw,
         &TExtStringGridPaint::OnCustomCellBkgDraw},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int dropDowns = 0, programs = 0;
        gd->*r.event = [&](TExtStringGridPaint*, Canvas&, int, int, TGridDrawState, const Rect&, bool) { ++dropDowns; };
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        UserKey(window, Qt::Key_Escape);
        g->*r.gridEvent = [&](TExtStringGridPaint*, Canvas&, int, int, TGridDrawState, const Rect&, bool) { ++programs; };
        gd->*r.event = nullptr;
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        g->viewport()->grab();
        EXPECT_GT(programs, 0) << "the program's own handler draws";
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(gd->DroppedDown());
        g->*r.gridEvent = nullptr;
    }
}

// A column moved by mouse past a column the program hid in the popup's grid: the column that
// went takes its settings and the look-up with it, and the hidden one stays what it was.
TEST_F(GridDropDownTest, AColumnMovedPastAHiddenColumnTakesTheLookupWithIt)
{
    for (const char* h : {"Code", "Zone"})
        gd->Columns().Add()->Header = QString::fromLatin1(h);
    AddItems({{"Oslo", "NO", "47", "1"}, {"Berlin", "DE", "49", "1"}, {"Cabo", "CV", "238", "0"}});
    gd->ColumnMoving = true;
    gd->AutoSizeColumns = false;
    gd->ColumnSizeWithDropDown = false;
    for (int c = 0; c < 4; ++c)
        gd->Columns()[c]->Width = 60;
    gd->Columns()[2]->Alignment = Alignment::taRightJustify;
    gd->LookupColumn = 2; // Code
    auto* g = gd->GetGrid();
    g->SetColCount(4);
    g->HideColumn(1); // Country
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    ASSERT_EQ(g->ColCount(), 3);
    // Zone (shown 2) goes in front of Code (shown 1).
    Drag({Center(2, 0), Center(2, 0) + QPoint(-10, 0), Center(1, 0)});
    QStringList shown;
    for (int c = 0; c < g->ColCount(); ++c)
        shown << g->Cells(g->RealColIndex(c), 0);
    ASSERT_EQ(shown, (QStringList{"City", "Zone", "Code"}));
    Alignment h = Alignment::taLeftJustify;
    TVAlignment v = vtaTop;
    g->OnGetAlignment(g, 2, g->RealColIndex(2), h, v);
    EXPECT_EQ(h, Alignment::taRightJustify) << "Code keeps its alignment";
    UserClick(g->viewport(), Center(0, 2)); // Berlin
    EXPECT_FALSE(gd->DroppedDown());
    EXPECT_EQ(gd->ItemIndex(), 1);
    EXPECT_EQ(gd->GetText(), QStringLiteral("49"));
}

// The program chooses another entry while the popup shows, from the items or from the grid's own
// rows: the popup stands on it, and a key pressed in it goes on from there.
TEST_F(GridDropDownTest, TheOpenPopupFollowsTheEntryTheProgramChooses)
{
    for (const bool useItems : {true, false}) {
        SCOPED_TRACE(useItems ? "items" : "the grid's own rows");
        auto* g = gd->GetGrid();
        if (useItems)
            Cities();
        else
            OwnRows({"Oslo", "Berlin", "Cabo", "Abuja", "Bern"});
        gd->SetItemIndex(1); // Berlin
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        ASSERT_EQ(g->row(), 2);
        gd->SetItemIndex(3); // Abuja
        EXPECT_EQ(g->row(), 4);
        EXPECT_TRUE(gd->DroppedDown());
        UserKey(window, Qt::Key_Down);
        EXPECT_EQ(gd->ItemIndex(), 4);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Bern"));
        UserKey(window, Qt::Key_Return);
        EXPECT_FALSE(gd->DroppedDown());
        EXPECT_EQ(gd->ItemIndex(), 4);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Bern"));
    }
}

// A column hidden in the popup's grid in front of the look-up column: the columns after it are
// still sorted by a header click, narrowed and looked up, each by its own texts.
TEST_F(GridDropDownTest, ColumnsBehindAHiddenColumnSortNarrowAndLookUp)
{
    gd->Columns().Add()->Header = QStringLiteral("Code");
    AddItems({{"Oslo", "NO", "47"}, {"Berlin", "DE", "4"}, {"Cabo", "CV", "238"}});
    gd->LookupColumn = 2; // Code
    gd->Sorting = gsSingleColumn;
    auto* g = gd->GetGrid();
    g->SetColCount(3);
    g->HideColumn(1); // Country
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    ASSERT_EQ(g->ColCount(), 2);
    ClickCell(1, 0); // the header of Code
    EXPECT_TRUE(gd->DroppedDown());
    EXPECT_EQ(Column(0), (QStringList{"Berlin", "Oslo", "Cabo"})) << "sorted by the codes' values";
    gd->HideDropDown(true);

    gd->Sorting = gsNone;
    gd->LookupMethod = lmNarrowDown;
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    Type(g, QStringLiteral("4"));
    EXPECT_EQ(Column(0), (QStringList{"Oslo", "Berlin"})) << "only the codes holding a 4";
    gd->HideDropDown(true);

    // The grid's own rows: the look-up reads the codes.
    gd->LookupMethod = lmLookup;
    gd->UseItems = false;
    g->SetRowCount(4);
    const char* codes[] = {"47", "4", "238"};
    for (int r = 1; r <= 3; ++r)
        g->SetCells(2, r, QString::fromLatin1(codes[r - 1]));
    QString text;
    int index = -1;
    EXPECT_TRUE(gd->LookupItem(QStringLiteral("23"), text, index));
    EXPECT_EQ(text, QStringLiteral("238"));
    EXPECT_EQ(index, 3);
}

// The program takes the choice away (index -1) while the popup shows, after the user moved in
// it: a click outside closes the popup without choosing the row the user had moved to.
TEST_F(GridDropDownTest, TheOpenPopupKeepsNoChoiceWhenTheProgramClearsIt)
{
    for (const bool useItems : {true, false}) {
        SCOPED_TRACE(useItems ? "items" : "the grid's own rows");
        if (useItems)
            Cities();
        else
            OwnRows({"Oslo", "Berlin", "Cabo", "Abuja", "Bern"});
        gd->SetItemIndex(1); // Berlin
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        UserKey(window, Qt::Key_Down);
        ASSERT_EQ(gd->ItemIndex(), 2); // Cabo
        gd->SetItemIndex(-1);
        ASSERT_EQ(gd->GetText(), QString());
        ClickOutside();
        EXPECT_EQ(gd->ItemIndex(), -1);
        EXPECT_EQ(gd->GetText(), QString());
        // The user's own choice in the popup still counts.
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(gd->DroppedDown());
        UserKey(window, Qt::Key_Down);
        ClickOutside();
        EXPECT_GE(gd->ItemIndex(), 0);
        EXPECT_FALSE(gd->GetText().isEmpty());
    }
}

// A footer the program gives the popup's grid comes after the items: every item is a row to
// choose, the last one too, by keys and by a click, opening after opening, and a footer row of
// the grid's own keeps the text the program wrote in it.
TEST_F(GridDropDownTest, AFooterTheProgramSetsComesAfterEveryItem)
{
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating footer over the last row" : "fixed footer row");
        gd->Items().Clear();
        Cities();
        gd->SetDropDownHeight(300); // every row shows above the floating footer's strip
        auto* g = gd->GetGrid();
        if (floating) {
            g->FloatingFooter.FooterStyle = fsFixedLastRow;
            g->FloatingFooter.SetVisible(true);
        } else {
            g->SetFixedFooters(1);
            g->SetCells(0, g->RowCount() - 1, QStringLiteral("Total"));
        }
        const QStringList cities{"Oslo", "Berlin", "Cabo", "Abuja", "Bern"};
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(opening);
            gd->SetItemIndex(0);
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(gd->DroppedDown());
            ASSERT_EQ(g->RowCount(), 1 + 5 + 1);
            EXPECT_EQ(Column(0).mid(0, 5), cities);
            EXPECT_TRUE(g->IsDataRow(5));
            EXPECT_FALSE(g->IsDataRow(6));
            if (!floating) {
                EXPECT_EQ(g->Cells(0, 6), QStringLiteral("Total"));
            }
            for (int i = 0; i < 5; ++i)
                UserKey(window, Qt::Key_Down);
            EXPECT_EQ(g->row(), 5);
            UserKey(window, Qt::Key_Return);
            EXPECT_FALSE(gd->DroppedDown());
            EXPECT_EQ(gd->ItemIndex(), 4);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Bern"));

            gd->SetItemIndex(0);
            clock.advance(300);
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(gd->DroppedDown());
            UserClick(g->viewport(), Center(0, 5));
            EXPECT_FALSE(gd->DroppedDown());
            EXPECT_EQ(gd->ItemIndex(), 4);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Bern"));
        }
        g->FloatingFooter.SetVisible(false);
        g->SetFixedFooters(0);
    }
}

// The items fill the rows before the footer rows the program gave the popup's grid, a hidden
// footer row taking no shown row: also in a grid cut to its header row, which counts its footer
// rows only once they are back. No empty row follows the items, and the footer row stays last.
TEST_F(GridDropDownTest, ItemsFillTheRowsBeforeAHiddenFooterRowOfAGridCutToItsHeader)
{
    Cities();
    auto* g = gd->GetGrid();
    g->SetFixedFooters(1);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(gd->DroppedDown());
    ASSERT_EQ(g->RowCount(), 1 + 5 + 1);
    UserKey(window, Qt::Key_Escape);
    g->SetCells(0, 6, QStringLiteral("Total"));
    g->HideRow(6);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "grid cut to its header row" : "grid with its rows");
        if (cut) {
            g->SetRowCount(1);
            ASSERT_TRUE(g->HeaderRowsCut());
        }
        ASSERT_EQ(g->NumHiddenRows(), 1);
        gd->Loaded();
        EXPECT_EQ(g->RowCount(), 1 + 5);
        EXPECT_EQ(Column(0), (QStringList{"Oslo", "Berlin", "Cabo", "Abuja", "Bern"}));
        EXPECT_EQ(g->FirstFooterRow(), g->RowCount());
        ASSERT_EQ(g->NumHiddenRows(), 1);
        EXPECT_EQ(g->AllCells(0, g->TotalRowCount() - 1), QStringLiteral("Total"));
        EXPECT_TRUE(g->IsHiddenRow(g->TotalRowCount() - 1));
    }
}

// The program puts items in, deletes them or clears them: the chosen item stays chosen where it
// moved, one that went leaves none chosen, and the edit keeps its text. In the open popup the
// user's Return then chooses the item it stood on, and Escape gives back the item of the opening.
TEST_F(GridDropDownTest, TheChosenItemFollowsItemsPutInDeletedOrCleared)
{
    struct Case {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        int index; // Cabo's index afterwards, -1 when it went
    };
    const std::vector<Case> cases = {
        {"an item put in before it", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Accra", "GH"}; }, 3},
        {"an item put in right after it", [](TDropDownItems& i) { i.Insert(3)->Text = QStringList{"Accra", "GH"}; }, 2},
        {"an item added", [](TDropDownItems& i) { i.Add()->Text = QStringList{"Accra", "GH"}; }, 2},
        {"an item before it deleted", [](TDropDownItems& i) { i.Delete(0); }, 1},
        {"two items before it deleted", [](TDropDownItems& i) { i.Delete(1); i.Delete(0); }, 0},
        {"an item after it deleted", [](TDropDownItems& i) { i.Delete(4); }, 2},
        {"the chosen item deleted", [](TDropDownItems& i) { i.Delete(2); }, -1},
        {"the items cleared", [](TDropDownItems& i) { i.Clear(); }, -1},
        // A list copied over the items leaves none chosen, as a clear does, wherever Cabo is in
        // it: the index named an item of the list that went.
        {"the items replaced by a list without it", [](TDropDownItems& i) { ReplaceCities(i, {"Lima", "Quito", "Accra"}); }, -1},
        {"the items replaced by a list with it moved", [](TDropDownItems& i) { ReplaceCities(i, {"Lima", "Cabo", "Quito"}); }, -1},
        {"the items replaced by an empty list", [](TDropDownItems& i) { ReplaceCities(i, {}); }, -1},
    };
    for (const Case& c : cases) {
        for (const Qt::Key closing : {Qt::Key_unknown, Qt::Key_Return, Qt::Key_Escape}) {
            const char* how = closing == Qt::Key_unknown  ? "closed"
                              : closing == Qt::Key_Return ? "left with Return"
                                                          : "left with Escape";
            SCOPED_TRACE(testing::Message() << c.name << ", popup " << how);
            gd->Items().Clear();
            Cities();
            gd->SetItemIndex(2); // Cabo
            if (closing != Qt::Key_unknown) {
                UserKey(window, Qt::Key_F4);
                ASSERT_TRUE(gd->DroppedDown());
            }
            c.change(gd->Items());
            gd->EndUpdate();
            EXPECT_EQ(gd->ItemIndex(), c.index);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
            if (closing == Qt::Key_unknown)
                continue;
            UserKey(window, closing);
            EXPECT_FALSE(gd->DroppedDown());
            if (c.index >= 0 || closing == Qt::Key_Escape) {
                EXPECT_EQ(gd->ItemIndex(), c.index);
                EXPECT_EQ(gd->GetText(), QStringLiteral("Cabo"));
            }
        }
    }
}

// The user steps to Abuja in the open popup; the program then changes the items and closes the
// popup with the user's confirmation before the popup's rows were filled again: the item chosen
// is the one the user stepped to, where it moved, never the item that took its old row. One that
// went leaves none chosen and the edit keeps its text. Made read-only meanwhile, the drop-down
// keeps the item as well.
TEST_F(GridDropDownTest, AConfirmedCloseRightAfterTheItemsChangedChoosesTheItemNotItsOldRow)
{
    struct Case {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        int index; // Abuja's index afterwards, -1 when it went
    };
    const std::vector<Case> cases = {
        {"an item put in before it", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Accra", "GH"}; }, 4},
        {"an item before it deleted", [](TDropDownItems& i) { i.Delete(0); }, 2},
        {"an item after it deleted", [](TDropDownItems& i) { i.Delete(4); }, 3},
        {"the chosen item deleted", [](TDropDownItems& i) { i.Delete(3); }, -1},
        {"the items replaced", [](TDropDownItems& i) { ReplaceCities(i, {"Lima", "Quito", "Accra", "Oslo", "Bern"}); }, -1},
    };
    for (const Case& c : cases) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (readOnly ? ", read-only" : ""));
            gd->SetReadOnly(false);
            gd->Items().Clear();
            Cities();
            gd->SetItemIndex(2); // Cabo
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(gd->DroppedDown());
            UserKey(window, Qt::Key_Down);
            ASSERT_EQ(gd->ItemIndex(), 3);
            ASSERT_TRUE(gd->GetGrid()->ConfirmSelection);
            gd->SetReadOnly(readOnly);
            c.change(gd->Items());
            gd->EndUpdate();
            gd->HideDropDown(false);
            EXPECT_FALSE(gd->DroppedDown());
            EXPECT_EQ(gd->ItemIndex(), c.index);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Abuja"));
        }
    }
    gd->SetReadOnly(false);
}

// Without items the index counts the popup grid's own rows: the items going takes none of them.
TEST_F(GridDropDownTest, ItemsDeletedLeaveTheChoiceOfTheGridsOwnRows)
{
    Cities();
    OwnRows({"Oslo", "Berlin", "Cabo"});
    gd->SetItemIndex(2);
    gd->Items().Delete(0);
    EXPECT_EQ(gd->ItemIndex(), 2);
    gd->Items().Clear();
    EXPECT_EQ(gd->ItemIndex(), 2);
}

// A floating footer or a search bar under the popup's rows: they take their room from the
// popup's height as its bars do, so that the rows above them show whole, as they do without
// them, and no row is cut off under them.
TEST_F(GridDropDownTest, ThePopupShowsWholeRowsAboveTheStripsUnderThem)
{
    struct Case {
        const char* name;
        bool floatingFooter;
        bool searchBar;
    };
    int plainRest = -1; // what is left under the whole rows without a strip
    for (const Case c : {Case{"no strip", false, false}, Case{"floating footer", true, false},
                         Case{"search bar", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        TCustomExtGridDropDown d(&window);
        Put(&d, 300, 200);
        d.Columns().Add()->Header = QStringLiteral("City");
        d.BeginUpdate();
        for (const char* city : {"Oslo", "Berlin", "Cabo", "Abuja", "Bern", "Lima", "Quito", "Accra"})
            d.Items().Add()->Text = QStringList{QString::fromLatin1(city)};
        d.EndUpdate();
        auto* g = d.GetGrid();
        if (c.floatingFooter)
            g->FloatingFooter.SetVisible(true);
        d.SearchFooter().SetVisible(c.searchBar);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(d.DroppedDown());
        const int rows = g->visibleRowCount();
        EXPECT_GT(rows, 0);
        const int rest = g->viewport()->height() - d.HeaderHeight - rows * d.DropDownRowHeight;
        if (plainRest < 0)
            plainRest = rest;
        else
            EXPECT_EQ(rest, plainRest) << "a row cut off under the strip";
        // The last of the rows shown is whole above the strip.
        EXPECT_LE(g->cellRect(0, g->topRow() + rows - 1).bottom, g->viewport()->height());
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(d.DroppedDown());
    }
}

// A read-only drop-down keeps the value the program wrote under Return and Escape in the edit:
// a text in another case than its item's is not re-cased, a text that is no item's is not
// cleared, and the item stays as it was.
TEST_F(GridDropDownTest, ReadOnlyKeepsTheProgramsTextUnderReturnAndEscape)
{
    Cities();
    const struct {
        const char* text;
        Qt::Key key;
    } cases[] = {
        {"oslo", Qt::Key_Return}, {"oslo", Qt::Key_Escape}, {"BERN", Qt::Key_Return},
        {"Lima", Qt::Key_Return}, {"Lima", Qt::Key_Escape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.key == Qt::Key_Return ? " Return" : " Escape"));
        gd->SetReadOnly(false);
        gd->SetItemIndex(-1);
        gd->SetText(QString::fromLatin1(c.text));
        gd->SetReadOnly(true);
        const QString text = gd->GetText();
        const int index = gd->ItemIndex();
        ASSERT_TRUE(gd->hasFocus());
        UserKey(window, c.key);
        EXPECT_EQ(gd->GetText(), text);
        EXPECT_EQ(gd->ItemIndex(), index);
    }
}

// Made read-only while its popup shows, the drop-down keeps its item whatever the user does in
// the popup's grid: a row stepped to and Return, a click on a row, a typed look-up and Return;
// from the items and from the grid's own rows.
TEST_F(GridDropDownTest, MadeReadOnlyWhileThePopupShowsKeepsTheItem)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } acts[] = {
        {"Down, Return",
         [&] {
             UserKey(window, Qt::Key_Down);
             UserKey(window, Qt::Key_Return);
         }},
        {"click", [&] { UserClick(gd->GetGrid()->viewport(), Center(0, 4)); }},
        {"look-up, Return",
         [&] {
             UserType(window, QStringLiteral("c"));
             UserKey(window, Qt::Key_Return);
         }},
    };
    for (const bool useItems : {true, false}) {
        if (useItems)
            Cities();
        else
            OwnRows({"Oslo", "Berlin", "Cabo", "Abuja", "Bern"});
        for (const auto& a : acts) {
            SCOPED_TRACE(testing::Message() << a.name << (useItems ? ", items" : ", the grid's own rows"));
            gd->SetReadOnly(false);
            gd->SetItemIndex(1); // Berlin
            UserKey(window, Qt::Key_F4);
            ASSERT_TRUE(gd->DroppedDown());
            ASSERT_TRUE(gd->GetGrid()->hasFocus());
            gd->SetReadOnly(true);
            a.act();
            EXPECT_EQ(gd->ItemIndex(), 1);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Berlin"));
            if (gd->DroppedDown())
                UserKey(window, Qt::Key_Escape);
            ASSERT_FALSE(gd->DroppedDown());
            EXPECT_EQ(gd->ItemIndex(), 1);
            EXPECT_EQ(gd->GetText(), QStringLiteral("Berlin"));
            gd->setFocus();
        }
    }
}

// All items taken away: typing completes from none of the items that were there before, and
// chooses none of them.
TEST_F(GridDropDownTest, TypingAfterAllItemsWereTakenAwayCompletesNothing)
{
    Cities();
    gd->Items().Clear();
    gd->EndUpdate();
    gd->SetText(QString());
    Type(gd, QStringLiteral("o"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("o"));
    EXPECT_EQ(gd->ItemIndex(), -1);
    EXPECT_TRUE(gd->LookupItems().isEmpty());
}

namespace {

// Items put in or taken out after the look-up texts were last taken (no EndUpdate since): typing
// completes the items that were there to their own text and item, wherever they moved; an item
// put in is chosen by no completion until the texts are taken again (the look-up of the typed
// text finds it), not by an empty text under Return.
TEST_F(GridDropDownTest, ItemsChangedSinceTheLookupTextsCompleteToTheirOwnItems)
{
    const struct {
        const char* name;
        std::function<void(TDropDownItems&)> change;
        const char* typed;
        const char* text;
        int index;
    } cases[] = {
        {"one taken out before", [](TDropDownItems& i) { i.Delete(0); }, "ber", "Berlin", 0},
        {"one put in before", [](TDropDownItems& i) { i.Insert(0)->Text = QStringList{"Dakar", "SN"}; }, "ber", "Berlin", 2},
        {"one put in, then Return on no text",
         [](TDropDownItems& i) { i.Insert(1)->Text = QStringList{"Dakar", "SN"}; }, "\r", "", -1},
        {"one renamed, its old text typed", [](TDropDownItems& i) { i[1]->Text = QStringList{"Dakar", "SN"}; }, "ber", "Bern", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gd->Items().Clear();
        Cities();
        gd->SetItemIndex(-1);
        c.change(gd->Items());
        Type(gd, QString::fromLatin1(c.typed));
        EXPECT_EQ(gd->GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ(gd->ItemIndex(), c.index);
    }
}

} // namespace

namespace {

// Any index below the first item or row the program gives means none, with the items and with
// the grid's own rows: it reads back as -1 and the edit shows no text.
TEST_F(GridDropDownTest, AnIndexBelowMinusOneIsNoItem)
{
    const struct {
        const char* name;
        std::function<void()> fill;
        const char* first;
    } cases[] = {
        {"the grid's own rows", [this] { OwnRows({"Lima", "Lagos", "Quito"}); }, "Lima"},
        {"items", [this] {
             gd->UseItems = true;
             Cities();
         },
         "Oslo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        gd->SetItemIndex(1);
        ASSERT_EQ(gd->ItemIndex(), 1);
        gd->SetItemIndex(-5);
        EXPECT_EQ(gd->ItemIndex(), -1);
        EXPECT_EQ(gd->GetText(), QString());
        gd->SetItemIndex(0);
        EXPECT_EQ(gd->GetText(), QString::fromLatin1(c.first));
    }
}

} // namespace

namespace {

// Switched to the popup grid's own rows while it still holds items: the items' look-up texts
// neither complete the edit nor choose a row, so the row the program sets stays chosen, and
// Return on a text one of the items has keeps the chosen row, where the item's index was taken
// for a row.
TEST_F(GridDropDownTest, TheGridsOwnRowsAreNotChosenByTheItemsLookupTexts)
{
    Cities(); // Oslo, Berlin, Cabo, Abuja, Bern
    auto* g = OwnRows({"Lima", "Lagos", "Oslo"});
    gd->SetItemIndex(1);
    EXPECT_EQ(gd->ItemIndex(), 1);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Lagos"));

    gd->SetItemIndex(2); // the row reads "Oslo", the first item's text
    ASSERT_TRUE(gd->hasFocus());
    Key(gd, Qt::Key_Return);
    EXPECT_EQ(gd->ItemIndex(), 2);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Oslo"));

    gd->SetItemIndex(-1);
    Type(gd, QStringLiteral("b"));
    EXPECT_EQ(gd->GetText(), QStringLiteral("b"));
    EXPECT_EQ(gd->ItemIndex(), -1);
    EXPECT_EQ(g->Cells(0, 1), QStringLiteral("Lima"));
}

} // namespace

namespace {

// The chosen item renamed since the look-up texts were taken: Escape and Return in the edit keep
// it chosen, showing its new text, where Escape cleared the text and the choice.
TEST_F(GridDropDownTest, TheChosenItemRenamedSinceTheLookupTextsStaysChosenUnderEscapeAndReturn)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        gd->Items().Clear();
        Cities(); // Oslo, Berlin, Cabo, Abuja, Bern
        gd->SetItemIndex(2);
        gd->Items()[2]->Text = QStringList{"Praia", "CV"};
        ASSERT_TRUE(gd->hasFocus());
        Key(gd, key);
        EXPECT_EQ(gd->ItemIndex(), 2);
        EXPECT_EQ(gd->GetText(), QStringLiteral("Praia"));
    }
}

} // namespace

namespace {

// A row of the grid's own rows, chosen, is no longer chosen once the user types over its text:
// the step keys then start from the first row, and the popup opens on no row of it.
TEST_F(GridDropDownTest, TextTypedOverTheGridsOwnChosenRowChoosesNoRow)
{
    OwnRows({"Lima", "Quito", "Accra", "Oslo"});
    const struct {
        const char* what;
        std::function<void()> edit;
        const char* text;
    } cases[] = {
        {"a character added", [this] { UserType(window, QStringLiteral("x")); }, "Accrax"},
        {"a character taken away", [this] { UserKey(window, Qt::Key_Backspace); }, "Accr"},
        {"the whole text typed over", [this] {
             UserKey(window, Qt::Key_A, Qt::ControlModifier);
             UserType(window, QStringLiteral("z"));
         }, "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gd->SetItemIndex(2);
        ASSERT_EQ(gd->GetText(), QStringLiteral("Accra"));
        ASSERT_TRUE(gd->hasFocus());
        UserKey(window, Qt::Key_End);
        c.edit();
        EXPECT_EQ(gd->GetText(), QString::fromLatin1(c.text));
        EXPECT_EQ(gd->ItemIndex(), -1);
        UserKey(window, Qt::Key_Down);
        EXPECT_EQ(gd->ItemIndex(), 0) << "the step starts from the first row";
        EXPECT_EQ(gd->GetText(), QStringLiteral("Lima"));
    }
    // Typed again in full (in any case), the row's text is looked up and chosen again.
    gd->SetItemIndex(3);
    UserKey(window, Qt::Key_A, Qt::ControlModifier);
    UserType(window, QStringLiteral("oslo"));
    EXPECT_EQ(gd->ItemIndex(), 3);
}

} // namespace

namespace {

// A completion from the items takes its item's own letter case when its key is released, as a
// part of the key's edit: Ctrl+Z takes the key back whole, where the release's write wiped the
// edit's history.
TEST_F(GridDropDownTest, CtrlZTakesBackACompletedKeyWhole)
{
    Cities(); // Oslo, Berlin, Cabo, Abuja, Bern
    gd->LookupMethod = lmNone; // the completion alone writes the item's text
    gd->SetItemIndex(-1);
    ASSERT_TRUE(gd->hasFocus());
    UserType(window, QStringLiteral("b"));
    ASSERT_EQ(gd->GetText(), QStringLiteral("Berlin"));
    ASSERT_EQ(gd->ItemIndex(), 1);
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gd->GetText(), QString());
    EXPECT_EQ(gd->ItemIndex(), -1);
}

} // namespace

namespace {

// A row of the grid's own, chosen while it is hidden, is chosen no more once the user types over
// its text: shown again, it does not come back as the choice under a text that is not its own.
TEST_F(GridDropDownTest, TextTypedOverAHiddenChosenRowChoosesNoRowWhenItIsShownAgain)
{
    auto* g = OwnRows({"Lima", "Quito", "Accra", "Oslo"});
    for (const bool typedOver : {false, true}) {
        SCOPED_TRACE(typedOver ? "typed over" : "left as it is");
        gd->SetItemIndex(2);
        ASSERT_EQ(gd->GetText(), QStringLiteral("Accra"));
        g->HideRow(3);
        ASSERT_TRUE(gd->hasFocus());
        if (typedOver) {
            UserKey(window, Qt::Key_End);
            UserType(window, QStringLiteral("x"));
            ASSERT_EQ(gd->GetText(), QStringLiteral("Accrax"));
        }
        g->UnHideRow(3);
        EXPECT_EQ(gd->ItemIndex(), typedOver ? -1 : 2);
        gd->SetItemIndex(-1);
    }
}

} // namespace

namespace {

// With a case-sensitive look-up a row's text in other letters is another text: pasted over the
// grid's own chosen row (shown or hidden), it leaves no row chosen. A look-up that ignores case
// keeps the row, as typing its text in any case chooses it.
TEST_F(GridDropDownTest, ARowsTextInOtherLettersKeepsItChosenOnlyWhereTheLookupIgnoresCase)
{
    auto* g = OwnRows({"Lima", "Quito", "Accra", "Oslo"});
    for (const bool caseSensitive : {false, true}) {
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(caseSensitive ? "case-sensitive" : "any case") + (hidden ? ", hidden" : ""));
            gd->CaseSensitive = caseSensitive;
            gd->SetItemIndex(3);
            ASSERT_EQ(gd->GetText(), QStringLiteral("Oslo"));
            if (hidden)
                g->HideRow(4);
            ASSERT_TRUE(gd->hasFocus());
            QGuiApplication::clipboard()->setText(QStringLiteral("OSLO"));
            UserKey(window, Qt::Key_A, Qt::ControlModifier);
            UserKey(window, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(gd->GetText(), QStringLiteral("OSLO"));
            if (hidden)
                g->UnHideRow(4);
            EXPECT_EQ(gd->ItemIndex(), caseSensitive ? -1 : 3);
            gd->SetItemIndex(-1);
        }
    }
}

} // namespace

namespace {

// Ctrl+Z back to the look-up text of a row of the grid's own chooses that row, as typing the
// text chose it: the row that is the text, not the first that begins with it.
TEST_F(GridDropDownTest, CtrlZBackToARowsTextChoosesTheRow)
{
    OwnRows({"Lima Norte", "Quito", "Lima", "Oslo"});
    gd->SetItemIndex(2);
    ASSERT_EQ(gd->GetText(), QStringLiteral("Lima"));
    ASSERT_TRUE(gd->hasFocus());
    UserKey(window, Qt::Key_End);
    UserType(window, QStringLiteral("x"));
    ASSERT_EQ(gd->GetText(), QStringLiteral("Limax"));
    ASSERT_EQ(gd->ItemIndex(), -1);
    UserKey(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gd->GetText(), QStringLiteral("Lima"));
    EXPECT_EQ(gd->ItemIndex(), 2);
}

} // namespace
