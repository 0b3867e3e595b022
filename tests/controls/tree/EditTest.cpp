// In-place editing through keys and clicks as a person gives them: F2, a slow second click and
// a double click open the editor, Enter applies, Escape drops, Tab moves on, leaving the editor
// applies or drops by the option; an error while applying leaves the editor open; the editor
// grows with its text within its limits.
#include "TextTreeSupport.h"
#include "support/FakeDialogs.h"
#include "support/FakeProcess.h"

#include "controls/tree/LazyTreeEdit.h"
#include "platform/core/Errors.h"
#include "platform/draw/Theme.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

struct EditTree : TextTree {
    explicit EditTree(int columns = 0)
        : TextTree(columns)
    {
        for (int i = 0; i < 5; ++i)
            add(nullptr, {QStringLiteral("n%1").arg(i), QStringLiteral("v%1").arg(i)});
        auto& o = tree->TreeOptions();
        o.SetMiscOptions(o.MiscOptions() + toEditable + toEditOnDblClick - toToggleOnDblClick);
        tree->OnEdited = [this](TBaseLazyTree*, PLazyNode n, TColumnIndex c) {
            log << QStringLiteral("edited %1 %2").arg(texts(n).value(0)).arg(c);
        };
        tree->OnEditCancelled = [this](TBaseLazyTree*, TColumnIndex c) { log << QStringLiteral("cancelled %1").arg(c); };
        tree->resize(300, 200);
        tree->show();
        clickIntoTree(*tree);
    }
    TLTEdit* editor()
    {
        auto* link = dynamic_cast<TStringEditLink*>(tree->EditLink());
        return link ? link->Edit() : nullptr;
    }
    QPoint label(const char* name)
    {
        const platform::Rect r = tree->GetDisplayRect(find(QString::fromLatin1(name)), tree->Header().MainColumn(), true);
        return QPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
    void focus(const char* name)
    {
        tree->SetFocusedNode(find(QString::fromLatin1(name)));
        tree->ClearSelection();
        tree->AddToSelection(find(QString::fromLatin1(name)));
    }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m); }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
};

// Lets the editors released in the test go.
void releaseEditors() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

TEST(Edit, F2OpensTheEditorAndEnterAppliesTheText)
{
    EditTree t;
    t.focus("n1");
    t.key(Qt::Key_F2);
    ASSERT_TRUE(t->IsEditing());
    TLTEdit* edit = t.editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Text(), QStringLiteral("n1"));
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("n1"));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    t.type(QStringLiteral("meter"));
    t.key(Qt::Key_Return);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_EQ(t.texts(t.find(QStringLiteral("meter"))).value(0), QStringLiteral("meter"));
    EXPECT_EQ(t.log, (QStringList{"new text meter", "edited meter -1"}));
    EXPECT_EQ(QApplication::focusWidget(), t.tree.get());
    EXPECT_EQ(t->EditLink(), nullptr);
    releaseEditors();
}

TEST(Edit, EscapeDropsTheEditAndLeavesTheText)
{
    EditTree t;
    t.focus("n2");
    t.key(Qt::Key_F2);
    t.type(QStringLiteral("other"));
    t.key(Qt::Key_Escape);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_NE(t.find(QStringLiteral("n2")), nullptr);
    EXPECT_EQ(t.log, QStringList{"cancelled -1"});
    EXPECT_EQ(QApplication::focusWidget(), t.tree.get());
    // An unchanged text applied with Enter is not written back.
    t.key(Qt::Key_F2);
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.log, (QStringList{"cancelled -1", "edited n2 -1"}));
    releaseEditors();
}

TEST(Edit, ASlowSecondClickAndADoubleClickStartTheEditTimer)
{
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    EditTree t;
    t->SetEditDelay(700);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("n3"));
    EXPECT_FALSE(t->TreeStates().contains(tsEditPending));
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n3")));
    EXPECT_TRUE(t->Selected(t.find(QStringLiteral("n3"))));
    EXPECT_TRUE(t->hasFocus());
    // The second click comes later than a double click would.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("n3"), 600);
    EXPECT_TRUE(t->TreeStates().contains(tsEditPending));
    clock.advance(699);
    platform::fireDueTimers();
    EXPECT_FALSE(t->IsEditing());
    clock.advance(1);
    platform::fireDueTimers();
    ASSERT_TRUE(t->IsEditing());
    EXPECT_EQ(t.editor()->Text(), QStringLiteral("n3"));
    t.key(Qt::Key_Escape);

    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t.label("n3"), 600);
    EXPECT_TRUE(t->TreeStates().contains(tsEditPending));
    clock.advance(1);
    platform::fireDueTimers();
    EXPECT_TRUE(t->IsEditing());
    t.key(Qt::Key_Escape);
    releaseEditors();
}

TEST(Edit, OnEditingAndReadOnlyPreventEveryWayIn)
{
    EditTree t;
    t.focus("n1");
    t->OnEditing = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = false; };
    t.key(Qt::Key_F2);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_FALSE(t->EditNode(t.find(QStringLiteral("n1")), -1));
    t->OnEditing = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toReadOnly);
    t.key(Qt::Key_F2);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_FALSE(t->EditNode(t.find(QStringLiteral("n1")), -1));
    // Without header columns the column is -1: 0 is no column of this tree.
    EXPECT_THROW(t->EditNode(t.find(QStringLiteral("n1")), 0), ELazyTreeAssertion);
    EXPECT_THROW(t->EditNode(nullptr, -1), ELazyTreeAssertion);
}

TEST(Edit, AnErrorWhileApplyingLeavesTheEditorOpenAndTypingGoesOn)
{
    testing_support::FakeMessageBoxes boxes;
    EditTree t;
    bool refuse = true;
    t->OnNewText = [&](TBaseLazyTree* s, PLazyNode n, TColumnIndex, const QString& text) {
        if (refuse)
            throw platform::Exception(QStringLiteral("The name is taken."));
        *static_cast<QStringList*>(s->GetNodeData(n)) = QStringList{text};
    };
    t.focus("n0");
    t.key(Qt::Key_F2);
    t.type(QStringLiteral("n4"));
    t.key(Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList{"The name is taken."});
    ASSERT_TRUE(t->IsEditing());
    TLTEdit* edit = t.editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Text(), QStringLiteral("n4"));
    refuse = false;
    t.type(QStringLiteral("b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("n4b"));
    t.key(Qt::Key_Return);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_NE(t.find(QStringLiteral("n4b")), nullptr);
    releaseEditors();
}

TEST(Edit, TabAppliesAndEditsTheNextNodeUntilTheLast)
{
    EditTree t;
    t.focus("n3");
    t.key(Qt::Key_F2);
    t.type(QStringLiteral("x"));
    t.key(Qt::Key_Tab);
    EXPECT_NE(t.find(QStringLiteral("x")), nullptr);
    ASSERT_TRUE(t->IsEditing());
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n4")));
    EXPECT_EQ(t.editor()->Text(), QStringLiteral("n4"));
    // The key's press ends the edit; its release then lands on the tree.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_EQ(t->FocusedNode(), nullptr);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    releaseEditors();
}

TEST(Edit, LeavingTheEditorAppliesOrDropsByTheOption)
{
    {
        EditTree t;
        QLineEdit other(t.tree.get());
        other.show();
        t.focus("n1");
        t.key(Qt::Key_F2);
        t.type(QStringLiteral("kept"));
        QTest::mouseClick(&other, Qt::LeftButton, {}, other.rect().center()); // into the other control
        QApplication::processEvents();
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(QApplication::focusWidget(), &other) << "the edit ending takes no focus back";
        EXPECT_NE(t.find(QStringLiteral("kept")), nullptr);
        EXPECT_TRUE(t.log.contains(QStringLiteral("edited kept -1")));
        releaseEditors();
    }
    {
        EditTree t;
        QLineEdit other(t.tree.get());
        other.show();
        t->StringTreeOptions().SetStringOptions({});
        t.focus("n1");
        t.key(Qt::Key_F2);
        t.type(QStringLiteral("dropped"));
        QTest::mouseClick(&other, Qt::LeftButton, {}, other.rect().center()); // into the other control
        QApplication::processEvents();
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(QApplication::focusWidget(), &other);
        EXPECT_NE(t.find(QStringLiteral("n1")), nullptr);
        EXPECT_EQ(t.log, QStringList{"cancelled -1"});
        releaseEditors();
    }
}

TEST(Edit, TheEditorGrowsWithItsTextWithinItsLimits)
{
    EditTree t;
    t.focus("n1");
    t.key(Qt::Key_F2);
    TLTEdit* edit = t.editor();
    ASSERT_NE(edit, nullptr);
    const int start = edit->width();
    const int left = edit->x();
    t.type(QStringLiteral("a longer name"));
    EXPECT_GT(edit->width(), start);
    EXPECT_EQ(edit->x(), left);
    t.type(QString(60, QLatin1Char('w')));
    EXPECT_EQ(edit->geometry().right() + 1, t->ClientWidth());
    edit->selectAll();
    t.key(Qt::Key_Backspace);
    EXPECT_EQ(edit->width(), 30);
    t.key(Qt::Key_Escape);

    // A right-aligned column grows to the left.
    EditTree columns(2);
    columns->Header().Columns()[1]->SetAlignment(platform::Alignment::taRightJustify);
    columns->TreeOptions().SetSelectionOptions({toExtendedFocus});
    columns.focus("n1");
    columns->SetFocusedColumn(1);
    columns.key(Qt::Key_F2);
    TLTEdit* right = columns.editor();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Text(), QStringLiteral("v1"));
    const int rightEdge = right->geometry().right();
    const int rightLeft = right->x();
    columns.type(QStringLiteral("a much longer value"));
    EXPECT_EQ(right->geometry().right(), rightEdge);
    EXPECT_LT(right->x(), rightLeft);
    columns.key(Qt::Key_Return);
    EXPECT_EQ(columns.texts(columns.find(QStringLiteral("n1"))).value(1), QStringLiteral("a much longer value"));
    releaseEditors();
}

TEST(Edit, TheEditorGoesWithItsCellWhenAColumnIsResized)
{
    EditTree t(2);
    t->TreeOptions().SetSelectionOptions({toExtendedFocus});
    t.focus("n1");
    t->SetFocusedColumn(1);
    t.key(Qt::Key_F2);
    TLTEdit* edit = t.editor();
    ASSERT_NE(edit, nullptr);
    const int left = edit->x();
    t->Header().Columns()[0]->SetWidth(t->Header().Columns()[0]->Width() + 40);
    EXPECT_EQ(edit->x(), left + 40);
    EXPECT_TRUE(t->IsEditing());
    t.key(Qt::Key_Escape);
    releaseEditors();
}

// The editor covers the text where the column shows it; with grid extensions it reaches on to
// the cell's edge on the side the text grows towards (the right for text that starts at the
// left, else the left), by the column's own alignment and reading direction.
TEST(Edit, TheEditorOpensOverTheTextWhereItsColumnShowsIt)
{
    for (const bool grid : {false, true}) {
        for (const CellLayoutCase& r : kCellLayoutCases) {
            SCOPED_TRACE(testing::Message() << r.name << (grid ? ", grid extensions" : ""));
            EditTree t(2);
            t->TreeOptions().SetSelectionOptions({toExtendedFocus});
            if (grid)
                t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toGridExtensions);
            t->Header().Columns()[1]->SetWidth(180);
            t->resize(t->width() + 280 - t->ClientWidth(), t->height());
            QApplication::processEvents();
            t.applyLayout(r, 1);
            const auto [first, last] = t.inkOf(t.find(QStringLiteral("n1")), 1);
            ASSERT_GE(first, 100);
            const platform::Rect cell = t->GetDisplayRect(t.find(QStringLiteral("n1")), 1, false);
            t.focus("n1");
            t->SetFocusedColumn(1);
            t.key(Qt::Key_F2);
            TLTEdit* edit = t.editor();
            ASSERT_NE(edit, nullptr);
            EXPECT_LE(edit->x(), first);
            EXPECT_GE(edit->geometry().right(), last);
            if (grid && r.side == CellLayoutCase::Left) {
                EXPECT_EQ(edit->geometry().right() + 1, std::min(cell.right + 1, t->ClientWidth()));
            } else if (grid) {
                EXPECT_EQ(edit->x(), cell.left);
            }
            t.key(Qt::Key_Escape);
            releaseEditors();
        }
    }
}

namespace {

// An editor that ends only when it is let.
struct StubbornLink : ILTEditLink {
    bool mayEnd = false;
    bool mayCancel = true;
    bool BeginEdit() override { return true; }
    bool CancelEdit() override { return mayCancel; }
    bool EndEdit() override { return mayEnd; }
    bool PrepareEdit(TBaseLazyTree*, PLazyNode, TColumnIndex) override { return true; }
    platform::Rect GetBounds() override { return {}; }
    void ProcessMessage(int, Qt::KeyboardModifiers) override {}
    void SetBounds(platform::Rect) override {}
};

} // namespace

TEST(Edit, MovingTheFocusEndsTheEditFirst)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&)> move;
        const char* focused;
        bool autoAccept = true;
    };
    auto click = [](EditTree& t) { QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("n3")); };
    for (const Row& r : {Row{"SetFocusedNode", [](EditTree& t) { t->SetFocusedNode(t.find(QStringLiteral("n3"))); }, "n3"},
                         Row{"Down sent to the tree", [](EditTree& t) { QTest::keyClick(t.tree.get(), Qt::Key_Down); }, "n2"},
                         // The click ends the edit before the tree takes the focus from the editor,
                         // which would drop the text without the option.
                         Row{"a click on another node", click, "n3"},
                         Row{"a click on another node, edits not accepted on leaving", click, "n3", false}}) {
        SCOPED_TRACE(r.name);
        EditTree t;
        if (!r.autoAccept)
            t->StringTreeOptions().SetStringOptions({});
        t.focus("n1");
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("meter"));
        r.move(t);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(t.log, (QStringList{"new text meter", "edited meter -1"}));
        EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QLatin1String(r.focused));
        releaseEditors();
    }
    // An edit that cannot end keeps the focus where it is.
    EditTree t;
    auto link = std::make_shared<StubbornLink>();
    t->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, ILTEditLinkPtr& editor) { editor = link; };
    t.focus("n1");
    ASSERT_TRUE(t->EditNode(t.find(QStringLiteral("n1")), NoColumn));
    t->SetFocusedNode(t.find(QStringLiteral("n3")));
    EXPECT_TRUE(t->IsEditing());
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n1")));
    // A click on another node changes nothing either, the selection included.
    click(t);
    EXPECT_TRUE(t->IsEditing());
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n1")));
    EXPECT_EQ(t->GetSortedSelection(false), TNodeArray{t.find(QStringLiteral("n1"))});
    // Nor is a double click there a double click on that node.
    int doubleClicks = 0;
    t->OnNodeDblClick = [&](TBaseLazyTree*, const THitInfo&) { ++doubleClicks; };
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t.label("n3"));
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, t.label("n3"));
    EXPECT_EQ(doubleClicks, 0);
    EXPECT_TRUE(t->IsEditing());
    link->mayEnd = true;
    t->SetFocusedNode(t.find(QStringLiteral("n3")));
    EXPECT_FALSE(t->IsEditing());
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n3")));
    t->OnCreateEditor = nullptr;
}

// Up and Down end an open edit before they move the focus; while the edit cannot end they change
// nothing, neither the focus nor the selection.
TEST(Edit, UpAndDownChangeNothingWhileTheEditCannotEnd)
{
    struct Press {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Press& k : {Press{"Up", Qt::Key_Up, {}}, Press{"Down", Qt::Key_Down, {}},
                           Press{"Shift+Up", Qt::Key_Up, Qt::ShiftModifier}, Press{"Shift+Down", Qt::Key_Down, Qt::ShiftModifier}}) {
        SCOPED_TRACE(k.name);
        EditTree t;
        t->TreeOptions().SetSelectionOptions(t->TreeOptions().SelectionOptions() + toMultiSelect);
        auto link = std::make_shared<StubbornLink>();
        t->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, ILTEditLinkPtr& editor) { editor = link; };
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("n1"));
        t.key(Qt::Key_Down, Qt::ShiftModifier);
        t.key(Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(t->SelectedCount(), 3u);
        t.key(Qt::Key_F2); // the link has no window: the keys stay with the tree
        ASSERT_TRUE(t->IsEditing());
        int selectionChanges = 0;
        t->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode) { ++selectionChanges; };
        t->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) { ++selectionChanges; };
        t.key(k.key, k.modifiers);
        EXPECT_TRUE(t->IsEditing());
        EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n3")));
        EXPECT_EQ(t->GetSortedSelection(false),
                  (TNodeArray{t.find(QStringLiteral("n1")), t.find(QStringLiteral("n2")), t.find(QStringLiteral("n3"))}));
        EXPECT_EQ(selectionChanges, 0);
        link->mayEnd = true;
        t->OnAddToSelection = nullptr;
        t->OnRemoveFromSelection = nullptr;
        t->OnCreateEditor = nullptr;
    }
}

// Up or Down ends an open edit before the focus moves: when the handler of the ended edit
// deletes the node the key was going to, the focus goes where the key leads in the tree as it
// now is, never to the freed node.
TEST(Edit, UpAndDownGoOnFromTheTreeTheEndedEditLeaves)
{
    struct Row {
        const char* name;
        const char* edited;
        int key;
        const char* deleted; // by the edited handler
        const char* focused;
    };
    for (const Row& r : {Row{"Down, the node below deleted", "n2", Qt::Key_Down, "n3", "n4"},
                         Row{"Up, the node above deleted", "n2", Qt::Key_Up, "n1", "n0"},
                         Row{"Down, the last node deleted", "n3", Qt::Key_Down, "n4", "n3"},
                         Row{"Down, a node elsewhere deleted", "n2", Qt::Key_Down, "n0", "n3"}}) {
        SCOPED_TRACE(r.name);
        EditTree t;
        auto link = std::make_shared<StubbornLink>();
        link->mayEnd = true;
        t->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, ILTEditLinkPtr& editor) { editor = link; };
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label(r.edited));
        t.key(Qt::Key_F2); // the link has no window: the keys stay with the tree
        ASSERT_TRUE(t->IsEditing());
        t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { t->DeleteNode(t.find(QString::fromLatin1(r.deleted))); };
        t.key(r.key);
        EXPECT_FALSE(t->IsEditing());
        ASSERT_NE(t->FocusedNode(), nullptr);
        EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QString::fromLatin1(r.focused));
        EXPECT_EQ(t->GetSortedSelection(false), TNodeArray{t->FocusedNode()});
        t->OnEdited = nullptr;
        t->OnCreateEditor = nullptr;
    }
}

// The program moves the focus from the edited node: the handler of the edit that ends, or the
// one asked whether the focus may move, deletes the node to focus or clears the tree. The focus
// never lands on the freed node: it stays where the handlers left it, and no change is told.
TEST(Edit, TheFocusNeverMovesToANodeItsHandlersDeleted)
{
    enum Handler { Edited, FocusChanging };
    struct Row {
        const char* name;
        Handler handler;
        bool clear;
        const char* focused; // afterwards, if any
    };
    for (const Row& r : {Row{"the ended edit's handler deletes it", Edited, false, "n2"},
                         Row{"the ended edit's handler clears the tree", Edited, true, nullptr},
                         Row{"the focus handler deletes it", FocusChanging, false, "n2"},
                         Row{"the focus handler clears the tree", FocusChanging, true, nullptr}}) {
        SCOPED_TRACE(r.name);
        EditTree t;
        t.focus("n2");
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        QStringList changed;
        t->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex) { changed << t.texts(n).value(0); };
        auto drop = [&] {
            if (r.clear)
                t->Clear();
            else if (PLazyNode n = t.find(QStringLiteral("n3")))
                t->DeleteNode(n);
        };
        if (r.handler == Edited)
            t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { drop(); };
        else
            t->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&) { drop(); };
        t->SetFocusedNode(t.find(QStringLiteral("n3")));
        t->OnEdited = nullptr;
        t->OnFocusChanging = nullptr;
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(t.find(QStringLiteral("n3")), nullptr);
        if (r.focused)
            EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QString::fromLatin1(r.focused));
        else
            EXPECT_EQ(t->FocusedNode(), nullptr);
        EXPECT_EQ(changed, QStringList());
        t.key(Qt::Key_Down);
        releaseEditors();
    }
}

// The handler asked whether a node may be edited, or for its editor, deletes nodes: an edit
// opens only on the node asked about while it is there, never on another one or a freed one.
TEST(Edit, AnEditOpensOnlyOnTheNodeItsHandlersLeave)
{
    enum How { F2, Program, TabFromN1 };
    struct Row {
        const char* name;
        How how;
        bool inCreate;       // deleted by OnCreateEditor, else by OnEditing
        std::function<void(EditTree&)> act; // what the handler does when n2 is asked about
        bool edits;                         // an edit opens on n2
    };
    const auto remove = [](const char* name) {
        return [name](EditTree& t) { t->DeleteNode(t.find(QString::fromLatin1(name))); };
    };
    const auto focusN3 = [](EditTree& t) { t->SetFocusedNode(t.find(QStringLiteral("n3"))); };
    const Row rows[] = {
        {"F2, may it be edited: n2 deleted", F2, false, remove("n2"), false},
        {"the program, may it be edited: n2 deleted", Program, false, remove("n2"), false},
        {"Tab, may it be edited: n2 deleted", TabFromN1, false, remove("n2"), false},
        {"F2, may it be edited: the focus moved on", F2, false, focusN3, false},
        {"the program, may it be edited: the focus moved on", Program, false, focusN3, false},
        {"Tab, may it be edited: the focus moved on", TabFromN1, false, focusN3, false},
        {"F2, its editor: n2 deleted", F2, true, remove("n2"), false},
        {"the program, its editor: n2 deleted", Program, true, remove("n2"), false},
        {"F2, its editor: the focus moved on", F2, true, focusN3, false},
        {"F2, may it be edited: another node deleted", F2, false, remove("n4"), true},
        {"F2, its editor: another node deleted", F2, true, remove("n4"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode n2 = t.find(QStringLiteral("n2"));
        bool asked = false;
        auto act = [&](PLazyNode n) {
            if (n == n2 && !std::exchange(asked, true))
                r.act(t);
        };
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label(r.how == TabFromN1 ? "n1" : "n2"));
        if (r.how == TabFromN1) {
            t.key(Qt::Key_F2);
            ASSERT_TRUE(t->IsEditing());
        }
        if (r.inCreate)
            t->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, ILTEditLinkPtr&) { act(n); };
        else
            t->OnEditing = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, bool&) { act(n); };
        switch (r.how) {
        case F2: t.key(Qt::Key_F2); break;
        case Program: t->EditNode(n2, NoColumn); break;
        case TabFromN1: t.key(Qt::Key_Tab); break;
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(t->IsEditing(), r.edits);
        if (r.edits) {
            EXPECT_EQ(t->FocusedNode(), n2);
            ASSERT_NE(t.editor(), nullptr);
            EXPECT_EQ(t.editor()->Text(), QStringLiteral("n2"));
            EXPECT_EQ(QApplication::focusWidget(), t.editor());
        } else {
            EXPECT_TRUE(!t.editor() || !t.editor()->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), t.tree.get());
        }
        t->OnEditing = nullptr;
        t->OnCreateEditor = nullptr;
        if (t->IsEditing())
            t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The program deletes the node under an open edit, or a parent of it: an editor that will not
// end keeps no hold on the freed node, neither as the focus nor as the node it edits.
TEST(Edit, DeletingTheEditedNodeLeavesNoEditOnIt)
{
    struct Row {
        const char* name;
        bool mayEnd;
        bool mayCancel;
        bool deleteParent;
    };
    for (const Row& r : {Row{"an editor that ends", true, true, false}, Row{"an editor that will not end", false, true, false},
                         Row{"an editor that will neither end nor cancel", false, false, false},
                         Row{"its parent, an editor that will not end", false, true, true}}) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode child = t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c1"), QString()});
        t->SetExpanded(t.find(QStringLiteral("n1")), true);
        auto link = std::make_shared<StubbornLink>();
        link->mayEnd = r.mayEnd;
        link->mayCancel = r.mayCancel;
        t->OnCreateEditor = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, ILTEditLinkPtr& editor) { editor = link; };
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("c1"));
        ASSERT_EQ(t->FocusedNode(), child);
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t->DeleteNode(r.deleteParent ? t.find(QStringLiteral("n1")) : child);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(t->FocusedNode(), nullptr);
        // The user goes on: the keys and a repaint find no freed node.
        t.key(Qt::Key_Down);
        t->repaint();
        EXPECT_NE(t->FocusedNode(), nullptr);
        t->OnCreateEditor = nullptr;
        releaseEditors();
    }
}

TEST(Edit, KeysOfSingleAndMultiLineNodes)
{
    EditTree t;
    t.focus("n1");
    t.key(Qt::Key_F2);
    TLTEdit* edit = t.editor();
    edit->moveCursor(QTextCursor::End);
    t.key(Qt::Key_Up); // a single line: Up is Left
    EXPECT_EQ(edit->textCursor().position(), 1);
    t.key(Qt::Key_Down); // and Down is Right
    EXPECT_EQ(edit->textCursor().position(), 2);
    t.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("n1"));
    t.key(Qt::Key_Escape);

    t->SetMultiline(t.find(QStringLiteral("n2")), true);
    t.focus("n2");
    t.key(Qt::Key_F2);
    edit = t.editor();
    ASSERT_TRUE(edit->Multiline());
    edit->moveCursor(QTextCursor::End);
    t.key(Qt::Key_Return);
    t.type(QStringLiteral("line"));
    EXPECT_TRUE(t->IsEditing());
    EXPECT_EQ(edit->Text(), QStringLiteral("n2\nline"));
    t.key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(t->IsEditing());
    EXPECT_EQ(t.texts(t.find(QStringLiteral("n2\nline"))).value(0), QStringLiteral("n2\nline"));
    releaseEditors();
}

namespace {

// A wheel turn at `at` of the tree's client area, delivered to the widget under that point.
void turnWheel(EditTree& t, QPoint at, QPoint angle)
{
    QWidget* under = t->viewport()->childAt(at);
    if (!under)
        under = t->viewport();
    const QPoint local = under->mapFrom(t->viewport(), at);
    QWheelEvent e(QPointF(local), QPointF(under->mapToGlobal(local)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &e);
}

} // namespace

// The editor stays over its cell, as big as typing made it, while the rows and the columns
// scroll under it: also where the tree repaints its background whole instead of moving the
// picture, and where fixed columns stay while the others scroll. Typing then goes on into the
// cell the editor shows.
TEST(Edit, TheEditorStaysOnItsCellWhileTheTreeScrolls)
{
    struct Row {
        const char* name;
        bool background;
        bool fixed;
        TColumnIndex column;
    };
    const Row rows[] = {
        {"the picture moves", false, false, 1},
        {"the background is repainted", true, false, 1},
        {"beside a fixed column", false, true, 1},
        {"in a fixed column", false, true, 0},
        {"in a fixed column, the background repainted", true, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t(3);
        for (int i = 5; i < 40; ++i)
            t.add(nullptr, {QStringLiteral("n%1").arg(i), QStringLiteral("v%1").arg(i)});
        for (int c = 0; c < 3; ++c)
            t->Header().Columns()[c]->SetWidth(200);
        if (r.fixed)
            t->Header().Columns()[0]->SetOptions(t->Header().Columns()[0]->Options() + coFixed);
        if (r.background) {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(Qt::yellow);
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "BMP");
            platform::Picture picture;
            picture.LoadFromData(bmp);
            t->SetBackground(picture);
            t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toShowBackground);
        }
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        PLazyNode node = t.find(QStringLiteral("n3"));
        t.focus("n3");
        t->SetFocusedColumn(r.column);
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        t.type(QStringLiteral("grown"));
        const QSize size = edit->size();
        auto cellCorner = [&] {
            const platform::Rect cell = t->GetDisplayRect(node, r.column, false);
            return QPoint(cell.left, cell.top);
        };
        const QPoint fromCell = edit->pos() - cellCorner();
        const QPoint elsewhere(t->ClientWidth() / 2, t->ClientHeight() - 5);

        turnWheel(t, elsewhere, QPoint(0, -120)); // rows up
        ASSERT_LT(t->OffsetY(), 0);
        EXPECT_EQ(edit->pos() - cellCorner(), fromCell);
        turnWheel(t, elsewhere, QPoint(-120, 0)); // columns to the left
        ASSERT_LT(t->OffsetX(), 0);
        EXPECT_EQ(edit->pos() - cellCorner(), fromCell);
        EXPECT_EQ(edit->size(), size);

        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("!"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(r.column), QStringLiteral("grown!"));
        releaseEditors();
    }
}

// The program changes the rows above the node being edited (opens or closes a node, hides,
// filters or deletes one): the rows below move and the editor goes with its node.
TEST(Edit, TheEditorGoesWithItsNodeWhenTheRowsAboveChange)
{
    struct Row {
        const char* name;
        bool expanded;
        std::function<void(EditTree&)> change;
    };
    auto n = [](EditTree& t, const char* name) { return t.find(QString::fromLatin1(name)); };
    const Row rows[] = {
        {"a node opens", false, [&](EditTree& t) { t->SetExpanded(n(t, "n1"), true); }},
        {"a node closes", true, [&](EditTree& t) { t->SetExpanded(n(t, "n1"), false); }},
        {"a node is hidden", false, [&](EditTree& t) { t->SetVisible(n(t, "n1"), false); }},
        {"a node is filtered", false, [&](EditTree& t) { t->SetFiltered(n(t, "n1"), true); }},
        {"a node is deleted", false, [&](EditTree& t) { t->DeleteNode(n(t, "n0")); }},
        {"children are deleted", true, [&](EditTree& t) { t->DeleteChildren(n(t, "n1")); }},
        {"children are added", true, [&](EditTree& t) { t->SetChildCount(n(t, "n1"), 6); }},
        {"children are read from a stream", true,
         [&](EditTree& t) {
             TextTree source;
             source.add(nullptr, {QStringLiteral("s0"), QString()});
             source.add(nullptr, {QStringLiteral("s1"), QString()});
             QBuffer buffer;
             buffer.open(QIODevice::ReadWrite);
             source->SaveToStream(buffer);
             buffer.seek(0);
             t->AddFromStream(buffer, n(t, "n1"));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        for (int i = 0; i < 3; ++i)
            t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c%1").arg(i), QString()});
        if (r.expanded)
            t->SetExpanded(t.find(QStringLiteral("n1")), true);
        PLazyNode node = t.find(QStringLiteral("n3"));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("n3"));
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        auto fromRow = [&] { return edit->y() - t->GetDisplayRect(node, NoColumn, false).top; };
        const int before = fromRow();
        const int rowBefore = t->GetDisplayRect(node, NoColumn, false).top;
        r.change(t);
        ASSERT_NE(t->GetDisplayRect(node, NoColumn, false).top, rowBefore) << "the rows moved";
        ASSERT_TRUE(t->IsEditing());
        EXPECT_EQ(fromRow(), before);
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The program moves the text of the nodes sideways under an open edit (the margin, the indent):
// the editor moves with the text.
TEST(Edit, TheEditorGoesWithTheTextWhenTheMarginsChange)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&)> change;
        int shift;
    };
    const Row rows[] = {
        {"the margin grows by 10", [](EditTree& t) { t->SetMargin(t->Margin() + 10); }, 10},
        {"the indent grows by 10, a node at level 1 with the root shown", [](EditTree& t) { t->SetIndent(t->Indent() + 10); }, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode node = t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c1"), QString()});
        t->SetExpanded(t.find(QStringLiteral("n1")), true);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("c1"));
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const int before = edit->x();
        r.change(t);
        ASSERT_TRUE(t->IsEditing());
        EXPECT_EQ(edit->x(), before + r.shift);
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The program changes what stands before the text or where the text goes (images, check boxes,
// the alignment, the reading direction, the root's indent): the open editor stays on the text,
// where an editor opened anew on it would sit.
TEST(Edit, TheEditorStaysOnTheTextWhenTheProgramMovesIt)
{
    platform::TImageList images(16, 16);
    images.Add(platform::Bitmap(16, 16, platform::clRed));
    platform::TImageList wide(30, 16);
    for (int i = 0; i < 25; ++i)
        wide.Add(platform::Bitmap(30, 16, platform::clBlue));
    struct Row {
        const char* name;
        std::function<void(EditTree&)> change;
    };
    const Row rows[] = {
        {"images are given",
         [&images](EditTree& t) {
             t->OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) { index = 0; };
             t->SetImages(&images);
         }},
        {"state images are given",
         [&images](EditTree& t) {
             t->OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) { index = 0; };
             t->SetStateImages(&images);
         }},
        {"check boxes are switched on",
         [](EditTree& t) {
             t->SetCheckType(t->FocusedNode(), ctCheckBox);
             t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toCheckSupport);
         }},
        {"the check images become a wider list of the program's",
         [&wide](EditTree& t) {
             t->SetCheckType(t->FocusedNode(), ctCheckBox);
             t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toCheckSupport);
             t->SetCustomCheckImages(&wide);
             t->SetCheckImageKind(ckCustom);
         }},
        {"the program's check images are given after their kind",
         [&wide](EditTree& t) {
             t->SetCheckType(t->FocusedNode(), ctCheckBox);
             t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toCheckSupport);
             t->SetCheckImageKind(ckCustom);
             t->SetCustomCheckImages(&wide);
         }},
        {"the text is aligned right", [](EditTree& t) { t->SetAlignment(platform::Alignment::taRightJustify); }},
        {"the tree reads right to left", [](EditTree& t) { t->SetBiDiMode(bdRightToLeft); }},
        {"the root's indent goes",
         [](EditTree& t) { t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toShowRoot); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode node = t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c1"), QString()});
        t->SetExpanded(t.find(QStringLiteral("n1")), true);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("c1"));
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        auto fromText = [&] {
            const platform::Rect text = t->GetDisplayRect(node, NoColumn, true);
            return edit->geometry().topLeft() - QPoint(text.left, text.top);
        };
        const QPoint before = fromText();
        const int textBefore = t->GetDisplayRect(node, NoColumn, true).left;
        r.change(t);
        ASSERT_NE(t->GetDisplayRect(node, NoColumn, true).left, textBefore) << "the text moved";
        ASSERT_TRUE(t->IsEditing());
        if (t->Alignment() == platform::Alignment::taLeftJustify && t->BiDiMode() == bdLeftToRight) {
            // Text that starts nearer to the tree's right edge than the editor's least width has
            // the editor reach to the left of it.
            const QPoint expected(
                std::min(before.x(), t->ClientWidth() - 30 - t->GetDisplayRect(node, NoColumn, true).left), before.y());
            EXPECT_EQ(fromText(), expected);
        }
        // The editor sits where one opened on the text as it goes now does: text that now goes
        // leftwards keeps it on its right edge.
        const QRect moved = edit->geometry();
        t.key(Qt::Key_Escape);
        t.key(Qt::Key_F2);
        ASSERT_NE(t.editor(), nullptr);
        EXPECT_EQ(t.editor()->geometry(), moved);
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The program changes where the text goes while the editor is open: the editor then grows the
// way the text now does as the user types (to the left for right-aligned or right-to-left text).
TEST(Edit, TheEditorGrowsTheWayItsTextNowGoes)
{
    struct Row {
        const char* name;
        int columns; // the edit is in column 1 when there are columns
        std::function<void(EditTree&)> before;
        std::function<void(EditTree&)> change;
        bool leftwards;
    };
    auto column = [](EditTree& t) { return t->Header().Columns()[1]; };
    const Row rows[] = {
        {"the column is aligned right", 2, [](EditTree&) {},
         [&](EditTree& t) { column(t)->SetAlignment(platform::Alignment::taRightJustify); }, true},
        {"the column is aligned left again", 2,
         [&](EditTree& t) { column(t)->SetAlignment(platform::Alignment::taRightJustify); },
         [&](EditTree& t) { column(t)->SetAlignment(platform::Alignment::taLeftJustify); }, false},
        {"the column reads right to left", 2, [](EditTree&) {},
         [&](EditTree& t) { column(t)->SetBiDiMode(bdRightToLeft); }, true},
        {"the tree reads right to left", 0, [](EditTree&) {}, [](EditTree& t) { t->SetBiDiMode(bdRightToLeft); },
         true},
        {"the tree reads left to right again", 0, [](EditTree& t) { t->SetBiDiMode(bdRightToLeft); },
         [](EditTree& t) { t->SetBiDiMode(bdLeftToRight); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t(r.columns);
        r.before(t);
        QApplication::processEvents();
        t.focus("n1");
        if (r.columns) {
            t->TreeOptions().SetSelectionOptions({toExtendedFocus});
            t->SetFocusedColumn(1);
        }
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        r.change(t);
        QApplication::processEvents();
        ASSERT_TRUE(t->IsEditing());
        const QRect placed = edit->geometry();
        t.type(QStringLiteral("a longer text"));
        const QRect grown = edit->geometry();
        EXPECT_GT(grown.width(), placed.width());
        if (r.leftwards) {
            EXPECT_EQ(grown.right(), placed.right());
            EXPECT_LT(grown.left(), placed.left());
        } else {
            EXPECT_EQ(grown.left(), placed.left());
            EXPECT_GT(grown.right(), placed.right());
        }
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The editor opens the height of its row (or of its font's line, when that is taller), never
// reaching over the rows below it.
TEST(Edit, TheEditorOpensTheHeightOfItsRow)
{
    for (const bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "a multi-line node" : "a single-line node");
        EditTree t;
        PLazyNode node = t.find(QStringLiteral("n1"));
        t->SetMultiline(node, multiline);
        t.focus("n1");
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const platform::Rect row = t->GetDisplayRect(node, NoColumn, false);
        const int line = QFontMetrics(edit->font()).height() + 2 * t->TextMargin();
        EXPECT_GE(edit->y(), row.top);
        EXPECT_LE(edit->height(), multiline ? row.height() : std::max(row.height(), line));
        EXPECT_LE(edit->width(), t->ClientWidth());
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The row of an open editor grows shorter (the program sets its height anew, as a re-measured
// multi-line text does): the editor goes down with it instead of reaching over the rows below,
// and grows again with its row.
TEST(Edit, TheEditorKeepsTheHeightOfItsRowWhileOpen)
{
    for (const bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "a multi-line node" : "a single-line node");
        EditTree t;
        PLazyNode node = t.find(QStringLiteral("n1"));
        t->SetMultiline(node, multiline);
        t->SetNodeHeight(node, 60);
        t.focus("n1");
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const int line = QFontMetrics(edit->font()).height() + 2 * t->TextMargin();
        auto fitsRow = [&] {
            const platform::Rect row = t->GetDisplayRect(node, NoColumn, false);
            EXPECT_GE(edit->y(), row.top);
            EXPECT_LE(edit->y() + edit->height(), multiline ? row.bottom : std::max(row.bottom, row.top + line));
        };
        fitsRow();
        t->SetNodeHeight(node, 18);
        fitsRow();
        t->SetNodeHeight(node, 40);
        fitsRow();
        EXPECT_GT(edit->height(), multiline ? 30 : std::max(line, 18));
        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("kept"));
        t.key(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(t.texts(node).value(0), QStringLiteral("kept"));
        releaseEditors();
    }
}

// Columns changing beside an open editor: it stays over its cell as wide as typing made it,
// when a column before it is resized or hidden; its own column hidden ends the edit without
// applying it, as moving the column does.
TEST(Edit, TheEditorKeepsToItsCellWhenTheColumnsChange)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&)> change;
        bool stillEditing;
    };
    auto column = [](EditTree& t, int i) { return t->Header().Columns()[i]; };
    const Row rows[] = {
        {"a column before it resized", [&](EditTree& t) { column(t, 0)->SetWidth(column(t, 0)->Width() + 30); }, true},
        {"a column before it hidden",
         [&](EditTree& t) { column(t, 0)->SetOptions(column(t, 0)->Options() - coVisible); }, true},
        {"its own column hidden", [&](EditTree& t) { column(t, 1)->SetOptions(column(t, 1)->Options() - coVisible); },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t(3);
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        PLazyNode node = t.find(QStringLiteral("n1"));
        t.focus("n1");
        t->SetFocusedColumn(1);
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        t.type(QStringLiteral("a longer value"));
        const int width = edit->width();
        const QPoint fromCell = edit->pos() - QPoint(t->GetDisplayRect(node, 1, false).left, 0);
        r.change(t);
        EXPECT_EQ(t->IsEditing(), r.stillEditing);
        if (r.stillEditing) {
            EXPECT_EQ(edit->pos() - QPoint(t->GetDisplayRect(node, 1, false).left, 0), fromCell);
            EXPECT_EQ(edit->width(), width);
            t.key(Qt::Key_Return);
            EXPECT_EQ(t.texts(node).value(1), QStringLiteral("a longer value"));
        } else {
            EXPECT_FALSE(edit->isVisible());
            EXPECT_EQ(t.texts(node).value(1), QStringLiteral("v1"));
            EXPECT_TRUE(t.log.contains(QStringLiteral("cancelled 1")));
        }
        releaseEditors();
    }
}

// The program hides the node being edited (closes a node above it, hides or filters it, moves it
// under a closed node): the edit ends keeping its text, as when the focus leaves the node, and
// what the user types next goes to the tree, not to an editor over a row that is not shown.
TEST(Edit, HidingTheEditedNodeEndsTheEdit)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&)> change;
    };
    auto n = [](EditTree& t, const char* name) { return t.find(QString::fromLatin1(name)); };
    const Row rows[] = {
        {"its parent closes", [&](EditTree& t) { t->SetExpanded(n(t, "n1"), false); }},
        {"its parent closes in an update bracket",
         [&](EditTree& t) {
             t->BeginUpdate();
             t->ToggleNode(n(t, "n1"));
             t->EndUpdate();
         }},
        {"the whole tree closes", [&](EditTree& t) { t->FullCollapse(); }},
        {"its parent is hidden", [&](EditTree& t) { t->SetVisible(n(t, "n1"), false); }},
        {"it is hidden", [&](EditTree& t) { t->SetVisible(n(t, "c1"), false); }},
        {"it is filtered", [&](EditTree& t) { t->SetFiltered(n(t, "c1"), true); }},
        {"it is filtered while filtered nodes show, then they are hidden",
         [&](EditTree& t) {
             auto& o = t->TreeOptions();
             o.SetPaintOptions(o.PaintOptions() + toShowFilteredNodes);
             t->SetFiltered(n(t, "c1"), true);
             o.SetPaintOptions(o.PaintOptions() - toShowFilteredNodes);
         }},
        {"its handler filters it when it is initialised again",
         [&](EditTree& t) {
             PLazyNode edited = n(t, "c1");
             t->OnInitNode = [edited](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& states) {
                 if (node == edited)
                     states += ivsFiltered;
             };
             t->ReinitNode(edited, false);
         }},
        {"it moves under a closed node", [&](EditTree& t) { t->MoveTo(n(t, "c1"), n(t, "n2"), amAddChildLast, false); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode child = t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c1"), QString()});
        t.add(t.find(QStringLiteral("n2")), {QStringLiteral("c2"), QString()});
        t->SetExpanded(t.find(QStringLiteral("n1")), true);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t.label("c1"));
        ASSERT_EQ(t->FocusedNode(), child);
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        t.type(QStringLiteral("x"));
        r.change(t);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(t.texts(child).value(0), QStringLiteral("x"));
        EXPECT_EQ(t.log, (QStringList{"new text x", "edited x -1"}));
        // The next key is the tree's.
        t.type(QStringLiteral("y"));
        EXPECT_EQ(t.texts(child).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The program asks for an edit of a node that is not shown: one inside a closed node is opened
// up to be edited; one hidden or filtered out gets no editor over a row that is not there.
TEST(Edit, TheProgramEditsOnlyANodeThatCanBeShown)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&, PLazyNode)> change;
        bool edits;
    };
    const Row rows[] = {
        {"inside a closed node", [](EditTree&, PLazyNode) {}, true},
        {"hidden", [](EditTree& t, PLazyNode node) { t->SetVisible(node, false); }, false},
        {"filtered", [](EditTree& t, PLazyNode node) { t->SetFiltered(node, true); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        PLazyNode child = t.add(t.find(QStringLiteral("n1")), {QStringLiteral("c1"), QString()});
        r.change(t, child);
        EXPECT_EQ(t->EditNode(child, NoColumn), r.edits);
        EXPECT_EQ(t->IsEditing(), r.edits);
        EXPECT_TRUE(!r.edits || t->Expanded(t.find(QStringLiteral("n1"))));
        TLTEdit* edit = t.editor();
        EXPECT_EQ(edit && edit->isVisible(), r.edits);
        EXPECT_EQ(t.log, QStringList{});
        releaseEditors();
    }
}

// The Tab key held with Shift is still the editor's Tab: it applies and edits the next node, where
// it took the focus out of the editor, which dropped the text without the accepting option.
TEST(Edit, ShiftTabAppliesAndEditsTheNextNodeAsTabDoes)
{
    for (const bool autoAccept : {true, false}) {
        SCOPED_TRACE(autoAccept ? "edits accepted on leaving" : "edits dropped on leaving");
        EditTree t;
        if (!autoAccept)
            t->StringTreeOptions().SetStringOptions({});
        t.focus("n1");
        t.key(Qt::Key_F2);
        t.type(QStringLiteral("ab"));
        t.key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(t.texts(t.find(QStringLiteral("ab"))).value(0), QStringLiteral("ab"));
        EXPECT_EQ(t.log, (QStringList{"new text ab", "edited ab -1"}));
        ASSERT_TRUE(t->IsEditing());
        EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("n2")));
        ASSERT_NE(t.editor(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), t.editor());
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The program sorts while a node is edited: the edit ends keeping its text before the nodes
// move, so the editor is not left over a row another node has taken, and the text is sorted in.
TEST(Edit, SortingEndsTheEditFirst)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&)> sort;
    };
    const Row rows[] = {
        {"the top level", [](EditTree& t) { t->Sort(nullptr, NoColumn, sdDescending, true); }},
        {"the whole tree", [](EditTree& t) { t->SortTree(NoColumn, sdDescending, true); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        t->OnCompareNodes = [&t](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = QString::compare(t.texts(a).value(0), t.texts(b).value(0));
        };
        t.focus("n1");
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("x"));
        r.sort(t);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(t.log, (QStringList{"new text x", "edited x -1"}));
        EXPECT_EQ(t.shape(), QStringLiteral("x,n4,n3,n2,n0"));
        releaseEditors();
    }
}

// Read right to left, the editor keeps the right edge of its text and grows to the left as the
// user types, never past the client's left edge, and shrinks back to its least width.
TEST(Edit, ReadRightToLeftTheEditorGrowsToTheLeft)
{
    for (int columns : {0, 2}) {
        SCOPED_TRACE(columns);
        EditTree t(columns);
        t->SetBiDiMode(bdRightToLeft);
        QApplication::processEvents();
        t.focus("n1");
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const int right = edit->geometry().right();
        const int left = edit->x();
        const platform::Rect text = t->GetDisplayRect(t.find(QStringLiteral("n1")), columns ? 0 : NoColumn, true);
        EXPECT_GE(right, text.right - 1);
        t.type(QStringLiteral("a longer name"));
        EXPECT_EQ(edit->geometry().right(), right);
        EXPECT_LT(edit->x(), left);
        t.type(QString(60, QLatin1Char('w')));
        EXPECT_GE(edit->x(), 0);
        EXPECT_EQ(edit->geometry().right(), right);
        edit->selectAll();
        t.key(Qt::Key_Backspace);
        EXPECT_EQ(edit->width(), 30);
        EXPECT_EQ(edit->geometry().right(), right);
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(t.find(QStringLiteral("x"))).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The editor's own keys reach it also where the window has shortcuts on them (a window's cancel
// action on Escape, an accept action on Ctrl+Enter, Shift+Tab to go back): the edit takes them
// and no shortcut fires while it is open.
TEST(Edit, TheEditorsKeysAreNotTakenByTheWindowsShortcuts)
{
    struct Row {
        const char* name;
        bool multiline;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool editing; // still editing after the key
    };
    const Row rows[] = {
        {"Escape", false, Qt::Key_Escape, {}, false},
        {"Enter", false, Qt::Key_Return, {}, false},
        {"keypad Enter", false, Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Ctrl+Enter in a multi-line node", true, Qt::Key_Return, Qt::ControlModifier, false},
        {"Tab", false, Qt::Key_Tab, {}, true},
        {"Shift+Tab", false, Qt::Key_Backtab, Qt::ShiftModifier, true},
        {"Up", false, Qt::Key_Up, {}, true},
        {"Down", false, Qt::Key_Down, {}, true},
        {"Ctrl+A", false, Qt::Key_A, Qt::ControlModifier, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        int fired = 0;
        QShortcut shortcut(QKeySequence(QKeyCombination(r.modifiers & ~Qt::KeypadModifier, Qt::Key(r.key))), t.tree.get());
        QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
        if (r.multiline)
            t->SetMultiline(t.find(QStringLiteral("n1")), true);
        t.focus("n1");
        t.key(Qt::Key_F2);
        ASSERT_NE(t.editor(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), t.editor());
        t.key(r.key, r.modifiers);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(t->IsEditing(), r.editing);
        if (t->IsEditing())
            t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// Tab from the editor where no new edit opens on the next node (it is disabled, the owner does
// not let it be edited, there is none): the keys go back to the tree, not to the hidden editor.
TEST(Edit, TabWithoutANewEditGivesTheKeysBackToTheTree)
{
    struct Row {
        const char* name;
        const char* edited;
        std::function<void(EditTree&)> setUp;
        const char* focusedAfterUp; // the node the Up key then focuses (x: the one edited), if any
    };
    const Row rows[] = {
        {"a disabled node next", "n2", [](EditTree& t) { t->SetDisabled(t.find(QStringLiteral("n3")), true); }, "x"},
        {"a node the owner keeps from editing next", "n2",
         [](EditTree& t) {
             PLazyNode n3 = t.find(QStringLiteral("n3"));
             t->OnEditing = [n3](TBaseLazyTree*, PLazyNode n, TColumnIndex, bool& Allowed) { Allowed = n != n3; };
         },
         "x"},
        {"no node next", "n4", [](EditTree&) {}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t;
        r.setUp(t);
        t.focus(r.edited);
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Tab);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_NE(t.find(QStringLiteral("x")), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), t.tree.get());
        if (r.focusedAfterUp) {
            t.key(Qt::Key_Up);
            ASSERT_NE(t->FocusedNode(), nullptr);
            EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QString::fromLatin1(r.focusedAfterUp));
        }
        releaseEditors();
    }
}


// Tab ends the edit before it goes on: when the handler of the ended edit deletes the node Tab
// was going to, Tab goes on to the node after the edited one in the tree as the handler left it.
TEST(Edit, TabGoesOnFromTheTreeTheEndedEditLeaves)
{
    struct Row {
        const char* name;
        const char* deleted; // by the edited handler
        const char* next;    // the node edited next, if any
    };
    for (const Row& r : {Row{"the next node deleted", "n3", "n4"}, Row{"the last node deleted after it", "n4", "n3"},
                         Row{"a node elsewhere deleted", "n0", "n3"}}) {
        SCOPED_TRACE(r.name);
        EditTree t;
        t.focus("n2");
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) {
            if (PLazyNode n = t.find(QString::fromLatin1(r.deleted)))
                t->DeleteNode(n);
        };
        t.key(Qt::Key_Tab);
        t->OnEdited = nullptr;
        ASSERT_TRUE(t->IsEditing());
        EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QString::fromLatin1(r.next));
        ASSERT_NE(t.editor(), nullptr);
        EXPECT_EQ(t.editor()->Text(), QString::fromLatin1(r.next));
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The program edits a node of a tree that was never shown: the edit is a real one, which the
// program can cancel or end, and a tree destroyed with it open ends it while it still stands.
TEST(Edit, TheProgramEditsInATreeNeverShown)
{
    struct Row {
        const char* name;
        std::function<void(TextTree&)> stop;
        QStringList log;
    };
    const Row rows[] = {
        {"cancelled", [](TextTree& t) { EXPECT_TRUE(t->CancelEditNode()); }, {"cancelled -1"}},
        {"ended", [](TextTree& t) { EXPECT_TRUE(t->EndEditNode()); }, {"edited a -1"}},
        {"the tree destroyed", [](TextTree& t) { t.tree.reset(); }, {"cancelled -1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TextTree t;
        PLazyNode node = t.add(nullptr, {QStringLiteral("a"), QString()});
        auto& o = t->TreeOptions();
        o.SetMiscOptions(o.MiscOptions() + toEditable);
        t->OnEdited = [&t](TBaseLazyTree*, PLazyNode n, TColumnIndex c) {
            t.log << QStringLiteral("edited %1 %2").arg(t.texts(n).value(0)).arg(c);
        };
        t->OnEditCancelled = [&t](TBaseLazyTree*, TColumnIndex c) { t.log << QStringLiteral("cancelled %1").arg(c); };
        ASSERT_FALSE(t->isVisible());
        EXPECT_TRUE(t->EditNode(node, NoColumn));
        ASSERT_TRUE(t->IsEditing());
        r.stop(t);
        EXPECT_TRUE(!t.tree || !t->IsEditing());
        EXPECT_EQ(t.log, r.log);
        releaseEditors();
    }
}

// The tree's look is switched while a node is edited, by the program or by the platform: the
// open editor takes the border of the new look, and the edit goes on.
TEST(Edit, TheEditorTakesTheBorderOfTheTreesLookWhileOpen)
{
    struct Row {
        const char* name;
        std::function<void(EditTree&, testing_support::FakeClock&, bool)> look;
    };
    const Row rows[] = {
        {"the tree's option",
         [](EditTree& t, testing_support::FakeClock&, bool themed) {
             auto& o = t->TreeOptions();
             o.SetPaintOptions(themed ? o.PaintOptions() + toThemeAware : o.PaintOptions() - toThemeAware);
         }},
        {"the platform's themes",
         [](EditTree&, testing_support::FakeClock& clock, bool themed) {
             platform::SetThemeActive(themed);
             clock.advance(500);
             platform::fireDueTimers();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        struct ThemesBackOn {
            ~ThemesBackOn() { platform::SetThemeActive(true); }
        } themesBackOn;
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        EditTree t;
        PLazyNode node = t.find(QStringLiteral("n2"));
        t.focus("n2");
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(t->TreeStates().contains(tsUseThemes));
        EXPECT_EQ(edit->frameShape(), QFrame::StyledPanel);
        r.look(t, clock, false);
        ASSERT_FALSE(t->TreeStates().contains(tsUseThemes));
        ASSERT_TRUE(t->IsEditing());
        EXPECT_EQ(edit->frameShape(), QFrame::Box);
        r.look(t, clock, true);
        ASSERT_TRUE(t->TreeStates().contains(tsUseThemes));
        EXPECT_EQ(edit->frameShape(), QFrame::StyledPanel);
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(0), QStringLiteral("x"));
        releaseEditors();
    }
}

// The program edits a cell of another column than the focused one: that cell comes into view
// and the editor opens over it, where it opened outside the client, as wide as nothing.
TEST(Edit, TheProgramsEditOfAnotherColumnOpensInView)
{
    struct Row {
        const char* name;
        TColumnIndex focused;
        TColumnIndex edited;
        bool rtl;
    };
    const Row rows[] = {
        {"right of the client", 0, 2, false},
        {"left of the client", 2, 0, false},
        {"right to left, the other end", 2, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t(3);
        for (int c = 0; c < 3; ++c)
            t->Header().Columns()[c]->SetWidth(200);
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        if (r.rtl)
            t->SetBiDiMode(bdRightToLeft);
        PLazyNode node = t.find(QStringLiteral("n3"));
        t.focus("n3");
        t->SetFocusedColumn(r.focused);
        ASSERT_TRUE(t->EditNode(node, r.edited));
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const platform::Rect text = t->GetDisplayRect(node, r.edited, true);
        // On the text's side it starts from: read right to left it grows leftwards.
        if (r.rtl)
            EXPECT_EQ(edit->x() + edit->width(), text.right);
        else
            EXPECT_EQ(edit->x(), text.left);
        EXPECT_GE(edit->width(), 30);
        EXPECT_TRUE(t->viewport()->rect().contains(edit->geometry()));
        t.type(QStringLiteral("x"));
        t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(r.edited), QStringLiteral("x"));
        releaseEditors();
    }
}

// A right-aligned cell that ends less than the editor's least width from the tree's left edge:
// the editor keeps to the tree, also when its text grows and shrinks again.
TEST(Edit, ANarrowRightAlignedCellAtTheLeftEdgeKeepsTheEditorInTheTree)
{
    struct Row {
        const char* name;
        bool rtl;
    };
    for (const Row& r : {Row{"aligned right", false}, Row{"right to left", true}}) {
        SCOPED_TRACE(r.name);
        EditTree t(2);
        TLazyTreeColumn* narrow = t->Header().Columns()[1];
        narrow->SetWidth(16);
        narrow->SetPosition(0);
        if (r.rtl) {
            // The columns fill the client, so the narrow one stands at its left edge; its text,
            // left-aligned, reads from the right.
            t->Header().Columns()[0]->SetWidth(t->ClientWidth() - 16);
            t->SetBiDiMode(bdRightToLeft);
        } else {
            narrow->SetAlignment(platform::Alignment::taRightJustify);
        }
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        PLazyNode node = t.find(QStringLiteral("n2"));
        t.focus("n2");
        t->SetFocusedColumn(1);
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        ASSERT_LT(t->GetDisplayRect(node, 1, true).right, 30);
        for (const QString& typed : {QString(), QStringLiteral("wide text"), QStringLiteral("\b")}) {
            if (typed == QStringLiteral("\b")) {
                edit->selectAll();
                t.key(Qt::Key_Backspace);
            } else {
                t.type(typed);
            }
            EXPECT_GE(edit->x(), 0) << typed.toStdString();
            EXPECT_GE(edit->width(), 30) << typed.toStdString();
            EXPECT_TRUE(t->viewport()->rect().contains(edit->geometry())) << typed.toStdString();
        }
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The mirror of the case above: a cell that starts less than the editor's least width from the
// tree's right edge. The editor keeps its least width by reaching to the left, and stays in the tree.
TEST(Edit, ANarrowCellAtTheRightEdgeGivesTheEditorItsLeastWidth)
{
    struct Row {
        const char* name;
        bool rtl;
    };
    for (const Row& r : {Row{"aligned left", false}, Row{"right to left", true}}) {
        SCOPED_TRACE(r.name);
        EditTree t(2);
        TLazyTreeColumn* narrow = t->Header().Columns()[1];
        t->Header().Columns()[0]->SetWidth(t->ClientWidth() - 16);
        narrow->SetWidth(16);
        if (r.rtl) {
            // Right-aligned text in a right-to-left tree reads from the left.
            narrow->SetAlignment(platform::Alignment::taRightJustify);
            t->SetBiDiMode(bdRightToLeft);
        }
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        PLazyNode node = t.find(QStringLiteral("n2"));
        t.focus("n2");
        t->SetFocusedColumn(1);
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        ASSERT_GT(t->GetDisplayRect(node, 1, true).left, t->ClientWidth() - 30);
        for (const QString& typed : {QString(), QStringLiteral("wide text"), QStringLiteral("\b")}) {
            if (typed == QStringLiteral("\b")) {
                edit->selectAll();
                t.key(Qt::Key_Backspace);
            } else {
                t.type(typed);
            }
            EXPECT_GE(edit->width(), 30) << typed.toStdString();
            EXPECT_TRUE(t->viewport()->rect().contains(edit->geometry())) << typed.toStdString();
        }
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// The program asks for an edit in a hidden column: it has no cell on the screen, so no editor
// opens (one lay over the next column's cell and changed the hidden text).
TEST(Edit, TheProgramEditsOnlyAColumnThatIsShown)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        EditTree t(3);
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        PLazyNode node = t.find(QStringLiteral("n3"));
        t.focus("n3");
        TLazyTreeColumn* column = t->Header().Columns()[1];
        if (hidden)
            column->SetOptions(column->Options() - coVisible);
        EXPECT_EQ(t->EditNode(node, 1), !hidden);
        EXPECT_EQ(t->IsEditing(), !hidden);
        TLTEdit* edit = t.editor();
        EXPECT_EQ(edit && edit->isVisible(), !hidden);
        t.type(QStringLiteral("x"));
        if (!hidden)
            t.key(Qt::Key_Return);
        EXPECT_EQ(t.texts(node).value(1), hidden ? QStringLiteral("v3") : QStringLiteral("x"));
        releaseEditors();
    }
}

// However the program ends an edit, the keys the editor had go back to the tree, not to the
// hidden editor that typing went on filling.
TEST(Edit, AnEditTheProgramEndsGivesTheKeysBackToTheTree)
{
    const std::pair<const char*, std::function<void(EditTree&)>> rows[] = {
        {"ended", [](EditTree& t) { t->EndEditNode(); }},
        {"cancelled", [](EditTree& t) { t->CancelEditNode(); }},
        {"another column focused", [](EditTree& t) { t->SetFocusedColumn(0); }},
        {"another node focused", [](EditTree& t) { t->SetFocusedNode(t.find(QStringLiteral("n1"))); }},
        {"sorted", [](EditTree& t) { t->SortTree(0, sdDescending); }},
        {"the column moved", [](EditTree& t) { t->Header().Columns()[1]->SetPosition(0); }},
        {"the node deleted", [](EditTree& t) { t->DeleteNode(t.find(QStringLiteral("n3"))); }},
        {"the tree cleared", [](EditTree& t) { t->Clear(); }},
        {"another tree's settings copied", [](EditTree& t) {
             TextTree source(1);
             t->Assign(source.tree.get());
         }},
    };
    for (const auto& [name, act] : rows) {
        SCOPED_TRACE(name);
        EditTree t(2);
        t->TreeOptions().SetSelectionOptions({toExtendedFocus});
        t.focus("n3");
        t->SetFocusedColumn(1);
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t->IsEditing());
        t.type(QStringLiteral("typed"));
        ASSERT_EQ(QApplication::focusWidget(), t.editor());
        act(t);
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(QApplication::focusWidget(), t.tree.get());
        releaseEditors();
    }
}

// The program changes the text margin while the editor is open: the text inside the editor keeps
// the new margin at once, as in an editor opened anew, not only after the next key.
TEST(Edit, TheEditorTakesANewTextMarginAtOnce)
{
    struct Row {
        const char* name;
        int columns;
        bool rtl;
        int margin;
    };
    const Row rows[] = {
        {"no columns, a wider margin", 0, false, 9},
        {"no columns, no margin", 0, false, 0},
        {"a column read right to left, a wider margin", 2, true, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EditTree t(r.columns);
        if (r.rtl)
            t->SetBiDiMode(bdRightToLeft);
        t.focus("n1");
        if (r.columns) {
            t->TreeOptions().SetSelectionOptions({toExtendedFocus});
            t->SetFocusedColumn(1);
        }
        t.key(Qt::Key_F2);
        TLTEdit* edit = t.editor();
        ASSERT_NE(edit, nullptr);
        const platform::Rect formatBefore = edit->FormatRect();
        t->SetTextMargin(r.margin);
        ASSERT_TRUE(t->IsEditing());
        const platform::Rect format = edit->FormatRect();
        const QRect placed = edit->geometry();
        EXPECT_NE(format, formatBefore);
        t.key(Qt::Key_Escape);
        t.key(Qt::Key_F2);
        ASSERT_NE(t.editor(), nullptr);
        EXPECT_EQ(t.editor()->FormatRect(), format);
        EXPECT_EQ(t.editor()->geometry(), placed);
        t.key(Qt::Key_Escape);
        releaseEditors();
    }
}

// A window that closes when an edit ends, is dropped or is asked for deletes the tree from the
// edit's own handlers: whatever ended the edit (a key in the editor, a press into the tree, the
// focus going to another control, F2) touches nothing of the freed tree afterwards.
TEST(Edit, AnEditHandlerMayDeleteTheTree)
{
    enum Handler { Edited, NewText, Cancelled, Editing };
    enum Input { Enter, Tab, Escape, PressOnNode, FocusLeaves, F2 };
    const struct {
        const char* what;
        Handler handler;
        Input input;
    } rows[] = {
        {"Enter, edited", Edited, Enter},
        {"Enter, new text", NewText, Enter},
        {"Tab, edited", Edited, Tab},
        {"Tab, new text", NewText, Tab},
        {"Escape, cancelled", Cancelled, Escape},
        {"a press on another node, edited", Edited, PressOnNode},
        {"a press on another node, new text", NewText, PressOnNode},
        {"the focus going to another control, edited", Edited, FocusLeaves},
        {"the focus going to another control, new text", NewText, FocusLeaves},
        {"F2, editing", Editing, F2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QWidget window;
        window.resize(320, 260);
        auto* other = new QLineEdit(&window);
        other->setGeometry(0, 220, 100, 30);
        EditTree t;
        t->setParent(&window);
        t->setGeometry(0, 0, 300, 200);
        window.show();
        clickIntoTree(*t.tree);
        t.focus("n1");
        int handled = 0;
        const auto deleteTree = [&]() {
            if (++handled == 1)
                delete t.tree.release();
        };
        switch (r.handler) {
        case Edited:
            t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { deleteTree(); };
            break;
        case NewText:
            t->OnNewText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, const QString&) { deleteTree(); };
            break;
        case Cancelled:
            t->OnEditCancelled = [&](TBaseLazyTree*, TColumnIndex) { deleteTree(); };
            break;
        case Editing:
            t->OnEditing = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool&) { deleteTree(); };
            break;
        }
        const QPoint at = t.label("n3");
        const QPointer<QWidget> view = t->viewport();
        if (r.input != F2) {
            t->OnEditing = nullptr;
            t.key(Qt::Key_F2);
            ASSERT_TRUE(t->IsEditing());
            t.type(QStringLiteral("x"));
            if (r.handler == Editing)
                t->OnEditing = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool&) { deleteTree(); };
        }
        switch (r.input) {
        case Enter: t.key(Qt::Key_Return); break;
        case Tab: t.key(Qt::Key_Tab); break;
        case Escape: t.key(Qt::Key_Escape); break;
        case F2: t.key(Qt::Key_F2); break;
        case PressOnNode: QTest::mousePress(view, Qt::LeftButton, {}, at); break;
        case FocusLeaves: QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center()); break;
        }
        QApplication::processEvents();
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(t.tree, nullptr);
        EXPECT_TRUE(view.isNull());
        releaseEditors();
    }
}
