/*
 * Tests the string grid's in-place editor through the GridTest fixture, driving it with the
 * fixture's key, type, click and centre helpers. The options goEditing, goRowSelect, goTabs and
 * goAlwaysShowEditor decide whether F2, Enter or a cell move shows the editor. Key events sent
 * straight to the editor's widget check how typed text reaches the cell through onSetEditText, how
 * navigation keys end an edit, and how the grid's editLimit and editMask shape input. Other tests
 * cover focus handling, enter and exit handlers, a window-level event filter, destroying the grid,
 * and how often the editor is created.
 */
#include "GridFixture.h"

using namespace gridtest;

namespace {

// Yields null while the grid has no editor yet, so a caller can compare the result with the focus
// widget without checking first.
QWidget* editWidget(TStringGrid* g) { return g->inplaceEditor() ? g->inplaceEditor()->editWidget() : nullptr; }

// Counts the editor as shown only if it exists and is visible. Editor mode alone can be on while
// the editor stays hidden, as in the row-select and scrolled-away cases.
bool editorShown(TStringGrid* g) { return g->inplaceEditor() && g->inplaceEditor()->isVisible(); }

} // namespace

// F2 always sets editor mode, but a visible editor needs goEditing and no goRowSelect.
TEST_F(GridTest, F2EditsOnlyWithGoEditingOutsideRowSelect)
{
    struct Case {
        const char* name;
        TGridOptions extra;
        bool edits;
    };
    // An empty TGridOptions adds nothing, so the first case runs without goEditing.
    const Case cases[] = {{"no goEditing", TGridOptions(), false},
                          {"goEditing", goEditing, true},
                          {"goEditing with goRowSelect", goEditing | goRowSelect, false}};
    grid->setCells(1, 2, QStringLiteral("text"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Editor mode is reset on each pass so every case starts with the editor closed.
        grid->setEditorMode(false);
        // The whole option set is rebuilt on each pass, so flags from the previous case do not
        // carry over.
        grid->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | c.extra);
        grid->setRow(2);
        grid->setFocus();
        key(Qt::Key_F2);
        EXPECT_TRUE(grid->editorMode()) << "F2 switches editor mode on in any case";
        EXPECT_EQ(editorShown(grid), c.edits);
        if (c.edits) {
            // When it opens, the editor covers exactly cell (1,2), holds that cell's text and has
            // the keyboard focus.
            const Rect r = grid->cellRect(1, 2);
            EXPECT_EQ(grid->inplaceEditor()->geometry(), r.toQRect());
            EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("text"));
            EXPECT_EQ(QApplication::focusWidget(), editWidget(grid));
        }
    }
}

TEST_F(GridTest, TypedTextReachesTheCellAndEnterEndsTheEdit)
{
    grid->setOptions(grid->options() | goEditing);
    std::vector<QString> set;
    // Records each write as "col,row=text". The handler fires once for each typed character, not
    // once for the whole edit.
    grid->onSetEditText = [&](TStringGrid*, int c, int r, const QString& v) {
        set.push_back(QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(v));
    };
    grid->setCells(1, 1, QStringLiteral("old"));
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    // Typing would replace selected text, so the text is deselected first. Then "old" plus "a" and
    // "b" gives two writes, "olda" and "oldab".
    grid->inplaceEditor()->deselect();
    type(editWidget(grid), QStringLiteral("ab"));
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("oldab"));
    EXPECT_EQ(set, (std::vector<QString>{QStringLiteral("1,1=olda"), QStringLiteral("1,1=oldab")}));

    // Return goes to the editor widget itself, carrying "\r" as its text, as a real key press
    // would.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editWidget(grid), &enter);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_FALSE(editorShown(grid));
    // Closing the editor hands the focus back to the grid, and the typed text stays in the cell.
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("oldab"));

    // The editor is closed, so this Return reaches the grid itself.
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(editorShown(grid)) << "Enter on the grid opens the editor again";
}

TEST_F(GridTest, NavigationKeysInTheEditorMoveTheCellAndEndTheEdit)
{
    grid->setOptions(grid->options() | goEditing | goTabs);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    // The editor starts on cell (1,1), so Down moves to (1,2) and also closes the edit.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(editWidget(grid), &down);
    EXPECT_EQ(current(), (TGridCoord{1, 2}));
    EXPECT_FALSE(grid->editorMode());
    EXPECT_FALSE(editorShown(grid));

    key(Qt::Key_F2);
    // With goTabs, Tab moves one column to the right, from (1,2) to (2,2).
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(editWidget(grid), &tab);
    EXPECT_EQ(current(), (TGridCoord{2, 2}));
    EXPECT_FALSE(editorShown(grid));

    // Left and Right stay in the text unless goAlwaysShowEditor hands them on at its edges.
    key(Qt::Key_F2);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(editWidget(grid), &left);
    EXPECT_EQ(current(), (TGridCoord{2, 2}));
    EXPECT_TRUE(editorShown(grid));
}

TEST_F(GridTest, TheEditorStaysOnItsCellWhileTheGridScrolls)
{
    // With 30 rows, row 10 can become the top row, which scrolls row 2 out of view.
    grid->setRowCount(30);
    grid->setOptions(grid->options() | goEditing);
    grid->setRow(2);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    EXPECT_EQ(grid->inplaceEditor()->geometry(), grid->cellRect(1, 2).toQRect());

    // Editor mode stays on while the editor's cell is off screen; only its visibility follows the
    // scroll.
    grid->setTopRow(10);
    EXPECT_TRUE(grid->editorMode());
    EXPECT_FALSE(editorShown(grid)) << "its cell is out of view";

    grid->setTopRow(2);
    ASSERT_TRUE(editorShown(grid));
    EXPECT_EQ(grid->inplaceEditor()->geometry(), grid->cellRect(1, 2).toQRect());
    // With row 2 at the top, its cell starts at y 25. SB_LINEUP brings row 1 into view above it,
    // so the editor moves down by one row height to 50.
    EXPECT_EQ(grid->inplaceEditor()->geometry().top(), 25);

    grid->wmVScroll(TScrollCode::SB_LINEUP, 0);
    EXPECT_EQ(grid->inplaceEditor()->geometry().top(), 50) << "scroll messages move it too";
}

TEST_F(GridTest, EditLimitAndEditMaskComeFromTheGrid)
{
    grid->setOptions(grid->options() | goEditing);
    // The limit applies to the text length, so "abcd" typed into the empty cell (1,1) stops at
    // "abc".
    grid->editLimit = 3;
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    type(editWidget(grid), QStringLiteral("abcd"));
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("abc"));

    grid->setEditorMode(false);
    grid->editLimit = 0;
    grid->editMask = QStringLiteral("000;1;_");
    grid->setRow(2);
    key(Qt::Key_F2);
    grid->inplaceEditor()->setSel(0, 0); // F2 leaves the caret at the end
    // The mask's positions accept digits only, so the "a" is refused and the cell ends up holding
    // "12".
    type(editWidget(grid), QStringLiteral("1a2"));
    EXPECT_EQ(grid->cells(1, 2), QStringLiteral("12"));

    grid->setEditorMode(false);
    grid->editLimit = -1; // nothing may change
    grid->editMask.clear();
    grid->setCells(1, 3, QStringLiteral("fixed"));
    grid->setRow(3);
    key(Qt::Key_F2);
    // Neither the typed "x" nor the Backspace changes the cell under a limit of -1.
    type(editWidget(grid), QStringLiteral("x"));
    QKeyEvent bs(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    QApplication::sendEvent(editWidget(grid), &bs);
    EXPECT_EQ(grid->cells(1, 3), QStringLiteral("fixed"));
}

TEST_F(GridTest, EditorOpenedCellAfterCellHoldsEachCellsOwnTextWhateverTheMasks)
{
    // The editor is loaded anew for each cell: with the last cell's mask, with another one and
    // with none, it holds the cell's own text, never the last cell's read through a mask.
    struct Case {
        // The row in column 1 that the case opens.
        int row;
        QString text;
        QString mask;
        // For each case, the shown text equals the stored text.
        QString shown; // what the editor gives back as its text
    };
    const Case cases[] = {
        {1, QStringLiteral("12"), QStringLiteral("00;0;_"), QStringLiteral("12")},
        {2, QStringLiteral("34"), QStringLiteral("00;0;_"), QStringLiteral("34")},  // the same mask
        {3, QStringLiteral("5"), QStringLiteral("000;0;_"), QStringLiteral("5")},   // a longer one
        {4, QStringLiteral("free"), QString(), QStringLiteral("free")},             // none
        {5, QString(), QStringLiteral("00;0;_"), QString()},                        // an empty cell
        {6, QStringLiteral("78"), QStringLiteral("00;0;_"), QStringLiteral("78")},
    };
    grid->setOptions(grid->options() | goEditing);
    for (const Case& c : cases)
        grid->setCells(1, c.row, c.text);
    for (const Case& c : cases) {
        // The mask is changed before the cell is clicked, so each editor load uses the new mask.
        grid->editMask = c.mask;
        click(centre(1, c.row));
        key(Qt::Key_F2);
        ASSERT_TRUE(editorShown(grid)) << "row " << c.row;
        EXPECT_EQ(grid->inplaceEditor()->text(), c.shown) << "row " << c.row;
    }
    // Clicking another cell ends the last edit. Every cell must still hold its own text, so
    // opening the editor wrote nothing back through a mask.
    click(centre(2, 1));
    for (const Case& c : cases)
        EXPECT_EQ(grid->cells(1, c.row), c.text) << "row " << c.row;
}

TEST_F(GridTest, CrLfLineBreaksSurviveAnEdit)
{
    grid->setOptions(grid->options() | goEditing);
    grid->setCells(1, 1, QStringLiteral("a\r\nb"));
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("a\r\nb"));
    // The CRLF pair counts as a single line break, giving two lines.
    EXPECT_EQ(grid->inplaceEditor()->lineCount(), 2);
    grid->inplaceEditor()->deselect();
    type(editWidget(grid), QStringLiteral("c"));
    // "c" goes after "b" and the "\r\n" pair is kept as it was.
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("a\r\nbc"));
    grid->setEditorMode(false);
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("a\r\nbc"));
}

TEST_F(GridTest, CellWritesFromCodeShowInTheOpenEditor)
{
    grid->setOptions(grid->options() | goEditing);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    // A write to the cell being edited refreshes the open editor. A write to another cell does
    // not.
    grid->setCells(1, 1, QStringLiteral("from code"));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("from code"));
    grid->setCells(2, 1, QStringLiteral("elsewhere"));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("from code"));
}

// Each case checks the Qt input mask and the saveLiterals flag. Platform 0 and 9 become Qt 9 and
// 0, and "<>" becomes "!". A leading "!" is dropped, and letters that are Qt mask characters but
// not platform ones are escaped. A middle field of 0 clears saveLiterals. The blank character is
// kept, with "_" added when the mask names none.
TEST(GridEditMask, PlatformMasksBecomeEditControlMasks)
{
    struct Case {
        QString mask;
        QString qt;
        bool saveLiterals;
    };
    const Case cases[] = {
        {QString(), QString(), true},
        {QStringLiteral("000;1;_"), QStringLiteral("999;_"), true},
        {QStringLiteral("!99/99/00;1;_"), QStringLiteral("00/00/99;_"), true},
        {QStringLiteral("(999) 000-0000;0; "), QStringLiteral("(000) 999-9999; "), false},
        {QStringLiteral(">LL<ll"), QStringLiteral(">AA<aa;_"), true},
        {QStringLiteral("<>AaCc#"), QStringLiteral("!NnXx#;_"), true},
        {QStringLiteral("\\A\\;0"), QStringLiteral("\\A\\;9;_"), true},
        {QStringLiteral("XB-9"), QStringLiteral("\\X\\B-0;_"), true},
    };
    // The mask is printed with each failure so the failing case can be identified.
    for (const Case& c : cases) {
        const EditMaskPattern translated = translateEditMask(c.mask);
        EXPECT_EQ(translated.qtMask, c.qt) << c.mask.toStdString();
        EXPECT_EQ(translated.saveLiterals, c.saveLiterals) << c.mask.toStdString();
    }
}

TEST_F(GridTest, MaskLiteralsStayOutOfTheTextWhenAsked)
{
    grid->setOptions(grid->options() | goEditing);
    // The middle field 0 means the "-" literal is not saved, so four typed digits give "1234" in
    // both the editor text and the cell.
    grid->editMask = QStringLiteral("00-00;0;_");
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    grid->inplaceEditor()->setSel(0, 0);
    type(editWidget(grid), QStringLiteral("1234"));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("1234"));
    EXPECT_EQ(grid->cells(1, 1), QStringLiteral("1234"));
}

namespace {

// Stands in for a window's default button: takes Enter when it reaches the window.
class DefaultButton : public QObject {
public:
    // The number of Return presses the filter has consumed.
    int clicks = 0;

protected:
    // Consumes Return key presses on the watched object and counts them. Every other event goes on
    // unchanged because the filter returns false.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
            ++clicks;
            e->accept();
            return true;
        }
        return false;
    }
};

} // namespace

// While the filter is installed, Enter on the grid is consumed at the window level. onKeyDown is
// not called and no editor opens.
TEST_F(GridTest, EnterGoesToTheWindowsDefaultButtonFirst)
{
    grid->setOptions(grid->options() | goEditing);
    DefaultButton button;
    window->installEventFilter(&button);
    int downs = 0;
    grid->onKeyDown = [&](TStringGrid*, quint16&, TShiftState) { ++downs; };
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(downs, 0) << "a key the window took never reaches the grid";
    EXPECT_FALSE(grid->editorMode());

    window->removeEventFilter(&button);
    // With the filter removed, the same Enter reaches the grid once and opens the editor.
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(editorShown(grid));
    // Inside the editor Enter is the editor's (the window does not see it).
    window->installEventFilter(&button);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The click count stays at 1, which shows the editor handled this Enter and it never reached
    // the window's filter.
    QApplication::sendEvent(editWidget(grid), &enter);
    EXPECT_EQ(button.clicks, 1);
    EXPECT_FALSE(grid->editorMode());
}

TEST_F(GridTest, TheEditorsTabMovesTheFocusOnWithoutGoTabs)
{
    grid->setOptions(grid->options() | goEditing);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // Without goTabs, Tab leaves the grid for the other widget and the current cell stays (1,1).
    QApplication::sendEvent(editWidget(grid), &tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(current(), (TGridCoord{1, 1}));
}

TEST_F(GridTest, AlwaysShowEditorKeepsTheEditorOpenAcrossMoves)
{
    grid->setCells(2, 1, QStringLiteral("two"));
    // Setting the option opens the editor at once, without F2.
    grid->setOptions(grid->options() | goEditing | goAlwaysShowEditor);
    ASSERT_TRUE(editorShown(grid)) << "the option alone opens it";
    // Moving right keeps the editor open and reloads it for cell (2,1).
    key(Qt::Key_Right);
    EXPECT_TRUE(grid->editorMode());
    ASSERT_TRUE(editorShown(grid));
    EXPECT_EQ(grid->inplaceEditor()->text(), QStringLiteral("two"));
    EXPECT_EQ(grid->inplaceEditor()->geometry(), grid->cellRect(2, 1).toQRect());
    // goRowSelect and goAlwaysShowEditor do not go together.
    grid->setOptions(grid->options() | goRowSelect);
    EXPECT_FALSE(grid->options().testFlag(goAlwaysShowEditor));
}

// onEnter and onExit fire only when the focus crosses the grid's boundary. Moving the focus to the
// editor fires neither.
TEST_F(GridTest, FocusEntersAndLeavesTheGrid)
{
    std::vector<std::string> seen;
    grid->onEnter = [&](TStringGrid*) { seen.push_back("enter"); };
    grid->onExit = [&](TStringGrid*) { seen.push_back("exit"); };
    grid->setOptions(grid->options() | goEditing);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    EXPECT_TRUE(seen.empty()) << "the editor is part of the grid";
    other->setFocus();
    grid->setFocus();
    EXPECT_EQ(seen, (std::vector<std::string>{"exit", "enter"}));
    EXPECT_EQ(QApplication::focusWidget(), editWidget(grid)) << "back in the grid, the open editor takes the focus";
    // The handlers capture the local vector by reference, so they are cleared before it goes out
    // of scope.
    grid->onEnter = nullptr;
    grid->onExit = nullptr;
}

TEST_F(GridTest, DestroyingAFocusedEditingGridRunsNoHandlers)
{
    grid->setOptions(grid->options() | goEditing);
    key(Qt::Key_F2);
    ASSERT_TRUE(editorShown(grid));
    int exits = 0;
    grid->onExit = [&](TStringGrid*) { ++exits; };
    // The grid is deleted while its editor has the focus. processEvents then delivers anything
    // still queued, and onExit must still not fire.
    delete grid;
    grid = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(exits, 0);
}

TEST_F(GridTest, TheGridCreatesItsEditorOnceAndAsksBeforeShowingIt)
{
    grid->setOptions(grid->options() | goEditing);
    // While the editor is refused, F2 creates no editor at all, so inplaceEditor() stays null.
    grid->refuseEditor = true;
    key(Qt::Key_F2);
    EXPECT_EQ(grid->editorsCreated, 0);
    EXPECT_EQ(grid->inplaceEditor(), nullptr);
    grid->refuseEditor = false;
    // Opening the editor on three rows in turn reuses one editor, so exactly one is ever created.
    for (int r = 1; r <= 3; ++r) {
        grid->setRow(r);
        key(Qt::Key_F2);
        EXPECT_TRUE(editorShown(grid));
    }
    EXPECT_EQ(grid->editorsCreated, 1);
}
