// Keyboard and mouse input through QTest, as rows of (input, start) -> (focus, selection,
// checks, expansion); the Space and mouse check protocols, the rubber band's threshold, the
// wheel, wheel panning and incremental search with its time-out.
#include "TextTreeSupport.h"
#include "TreeTestSupport.h"
#include "support/FakeProcess.h"

#include "controls/tree/LazyStringTree.h"
#include "platform/ui/Help.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <utility>
#include <vector>

using namespace controls;
using namespace treetest;

namespace {

// Ten top-level nodes n0..n9; n1 has children c0 and c1; n7 and n8 carry check boxes.
class InputTree {
public:
    std::unique_ptr<TLazyStringTree> tree;
    QStringList names;

    // With a parent, the tree shows inside the parent's window (the parent must outlive it).
    explicit InputTree(int height = 240, QWidget* parent = nullptr)
        : tree(TBaseLazyTree::create<TLazyStringTree>(parent))
    {
        tree->SetNodeDataSize(sizeof(void*));
        tree->OnGetText = [this](TBaseLazyTree*, PLazyNode n, TColumnIndex, TVSTTextType type, QString& text) {
            if (type == ttNormal)
                text = names.value(int(*reinterpret_cast<intptr_t*>(NodeDataAddress(n))));
        };
        tree->SetAnimationDuration(0);
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
        for (int i = 0; i < 10; ++i)
            add(nullptr, QStringLiteral("n%1").arg(i));
        add(node("n1"), QStringLiteral("c0"));
        add(node("n1"), QStringLiteral("c1"));
        for (const char* name : {"n7", "n8"})
            tree->SetCheckType(node(name), ctCheckBox);
        tree->resize(200, height);
        tree->show();
        if (parent)
            tree->window()->show();
        clickIntoTree(*tree);
    }
    PLazyNode add(PLazyNode parent, const QString& name)
    {
        names << name;
        return tree->AddChild(parent, reinterpret_cast<void*>(intptr_t(names.size() - 1)));
    }
    PLazyNode node(const char* name)
    {
        for (PLazyNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n))
            if (tree->GetText(n, NoColumn) == QLatin1String(name))
                return n;
        return nullptr;
    }
    QString name(PLazyNode n) { return n ? tree->GetText(n, NoColumn) : QStringLiteral("-"); }
    QString selection()
    {
        QStringList out;
        for (PLazyNode n = tree->GetFirstSelected(); n; n = tree->GetNextSelected(n))
            out << name(n);
        return out.join(QLatin1Char(','));
    }
    QWidget* view() { return tree->viewport(); }
    QPoint label(const char* n)
    {
        const platform::Rect r = tree->GetDisplayRect(node(n), NoColumn, true);
        return QPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
    QPoint button(const char* n)
    {
        const platform::Rect r = tree->GetDisplayRect(node(n), NoColumn, false);
        return QPoint(9 + int(tree->GetNodeLevel(node(n))) * 18, r.top + 8);
    }
    QPoint checkBox(const char* n)
    {
        const platform::Rect r = tree->GetDisplayRect(node(n), NoColumn, false);
        return QPoint(21 + 6, r.top + 9);
    }
    void click(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseClick(view(), Qt::LeftButton, m, p); }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(tree.get(), Qt::Key(k), m); }
};

} // namespace

TEST(Input, ClickAndKeyRows)
{
    struct Row {
        const char* name;
        const char* start; // focused and selected before the input ("" for none)
        std::function<void(InputTree&)> input;
        const char* focus;
        const char* selection;
    };
    const Row rows[] = {
        {"click a label", "", [](InputTree& t) { t.click(t.label("n3")); }, "n3", "n3"},
        {"Ctrl-click adds", "n2", [](InputTree& t) { t.click(t.label("n4"), Qt::ControlModifier); }, "n4", "n2,n4"},
        {"Ctrl-click toggles off", "n2",
         [](InputTree& t) {
             t.click(t.label("n4"), Qt::ControlModifier);
             t.click(t.label("n2"), Qt::ControlModifier);
         },
         "n2", "n4"},
        {"Shift-click selects the range", "n2", [](InputTree& t) { t.click(t.label("n5"), Qt::ShiftModifier); }, "n5",
         "n2,n3,n4,n5"},
        {"Ctrl+Shift-click adds a range", "n2",
         [](InputTree& t) {
             t.click(t.label("n0"), Qt::ControlModifier);
             t.click(t.label("n3"), Qt::ControlModifier | Qt::ShiftModifier);
         },
         "n3", "n0,n1,n2,n3"},
        {"a plain click replaces a multi-selection", "n2",
         [](InputTree& t) {
             t.click(t.label("n5"), Qt::ShiftModifier);
             t.click(t.label("n3"));
         },
         "n3", "n3"},
        {"Down", "n2", [](InputTree& t) { t.key(Qt::Key_Down); }, "n3", "n3"},
        {"Shift+Down extends", "n2", [](InputTree& t) { t.key(Qt::Key_Down, Qt::ShiftModifier); }, "n3", "n2,n3"},
        {"Shift+Up shrinks again", "n2",
         [](InputTree& t) {
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Up, Qt::ShiftModifier);
         },
         "n3", "n2,n3"},
        {"Down after Shift clears the range", "n2",
         [](InputTree& t) {
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Down);
         },
         "n4", "n4"},
        {"Ctrl+Down only scrolls", "n2", [](InputTree& t) { t.key(Qt::Key_Down, Qt::ControlModifier); }, "n2", "n2"},
        {"Home", "n5", [](InputTree& t) { t.key(Qt::Key_Home); }, "n0", "n0"},
        {"End", "n5", [](InputTree& t) { t.key(Qt::Key_End); }, "n9", "n9"},
        {"Shift+End selects to the end", "n7", [](InputTree& t) { t.key(Qt::Key_End, Qt::ShiftModifier); }, "n9",
         "n7,n8,n9"},
        {"Right expands, Right again enters", "n1",
         [](InputTree& t) {
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Right);
         },
         "c0", "c0"},
        {"Left goes to the parent", "n1",
         [](InputTree& t) {
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Down);
             t.key(Qt::Key_Left);
         },
         "n1", "n1"},
        {"Backspace goes to the parent", "n1",
         [](InputTree& t) {
             t.key(Qt::Key_Right);
             t.key(Qt::Key_Down);
             t.key(Qt::Key_Backspace);
         },
         "n1", "n1"},
        {"Ctrl+A selects every visible node", "n0", [](InputTree& t) { t.key(Qt::Key_A, Qt::ControlModifier); }, "n0",
         "n0,n1,n2,n3,n4,n5,n6,n7,n8,n9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InputTree t;
        if (*r.start) {
            t.tree->SetFocusedNode(t.node(r.start));
            t.tree->SetSelected(t.node(r.start), true);
            t.tree->SetFocusedNode(t.node(r.start));
        }
        r.input(t);
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QString::fromLatin1(r.focus));
        EXPECT_EQ(t.selection(), QString::fromLatin1(r.selection));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(Input, PageKeysMoveByAPage)
{
    InputTree t(100);
    const int ch = t.tree->ClientHeight();
    const int rows = (ch + 17) / 18; // the page ends with the node that reaches the bottom
    t.tree->SetFocusedNode(t.node("n0"));
    t.key(Qt::Key_PageDown);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n%1").arg(rows - 1));
    t.key(Qt::Key_PageUp);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n0"));
    t.key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(t.tree->OffsetY(), std::max(-ch, ch - int(t.tree->RangeY()))) << "Ctrl+Page Down scrolls a page, focus stays";
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n0"));
}

// A page key measures the nodes it passes: the measuring handler deletes a node on the way. The
// node gone takes no room, the page goes one node further, and no freed node is read.
TEST(Input, APageKeyGoesOnPastANodeItsMeasuringHandlerDeletes)
{
    const struct {
        const char* what;
        int key;
        const char* measured; // its measuring deletes
        const char* deleted;
        int further; // nodes beyond where the page ends in a tree that keeps them all
    } rows[] = {
        {"Page Up, nothing deleted", Qt::Key_PageUp, "", "", 0},
        {"Page Up, the node above deletes itself", Qt::Key_PageUp, "n8", "n8", 1},
        {"Page Up, a node further up deletes itself", Qt::Key_PageUp, "n6", "n6", 1},
        {"Page Up, the node measured deletes the one above it", Qt::Key_PageUp, "n8", "n7", 1},
        {"Page Up, the focused node deletes itself", Qt::Key_PageUp, "n9", "n9", 0},
        {"Page Down, nothing deleted", Qt::Key_PageDown, "", "", 0},
        {"Page Down, the node measured deletes the next", Qt::Key_PageDown, "n2", "n3", 1},
        {"Page Down, a node deletes itself", Qt::Key_PageDown, "n2", "n2", 1},
        {"Page Down, the focused node deletes itself", Qt::Key_PageDown, "n0", "n0", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t(100);
        const int pageRows = (t.tree->ClientHeight() + 17) / 18;
        const bool up = r.key == Qt::Key_PageUp;
        t.tree->SetFocusedNode(t.node(up ? "n9" : "n0"));
        // Measured again from here on, once each.
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
        for (int i = 0; i < 10; ++i)
            t.tree->ReinitNode(t.node(qPrintable(QStringLiteral("n%1").arg(i))), false);
        bool done = false;
        t.tree->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& height) {
            height = 18;
            if (!done && t.name(n) == QLatin1String(r.measured)) {
                done = true;
                t.tree->DeleteNode(t.node(r.deleted));
            }
        };
        t.key(r.key);
        t.tree->OnMeasureItem = nullptr;
        EXPECT_EQ(done, *r.measured != 0);
        const int reached = up ? 9 - (pageRows - 1) - r.further : pageRows - 1 + r.further;
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n%1").arg(reached));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(Input, NumericPadKeys)
{
    InputTree t;
    t.add(t.node("c0"), QStringLiteral("g0"));
    t.tree->SetFocusedNode(t.node("n1"));
    t.key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(t.tree->Expanded(t.node("n1")));
    EXPECT_FALSE(t.tree->Expanded(t.node("c0")));
    t.key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(t.tree->Expanded(t.node("n1")));
    t.key(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_TRUE(t.tree->Expanded(t.node("n1")));
    EXPECT_TRUE(t.tree->Expanded(t.node("c0"))) << "* expands the whole branch";
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n1"));
    t.key(Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n1"));
    EXPECT_FALSE(t.tree->Expanded(t.node("n1")));
    EXPECT_FALSE(t.tree->Expanded(t.node("c0")));
    // The main keyboard's + acts the same; Ctrl+Shift - collapses everything (Ctrl - alone
    // restores column widths, which a tree without columns does not have).
    t.key(Qt::Key_Plus);
    EXPECT_TRUE(t.tree->Expanded(t.node("n1")));
    t.key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(t.tree->Expanded(t.node("n1")));
    t.key(Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(t.tree->Expanded(t.node("n1")));
    t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toReverseFullExpandHotKey);
    t.key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_TRUE(t.tree->Expanded(t.node("c0")));
}

TEST(Input, SpacePressesAndCommitsTheCheck)
{
    InputTree t;
    PLazyNode n7 = t.node("n7");
    t.tree->SetFocusedNode(n7);
    QTest::keyPress(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csUncheckedPressed);
    QTest::keyRelease(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedNormal);

    // Another key in between releases without effect.
    QTest::keyPress(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedPressed);
    QTest::keyClick(t.tree.get(), Qt::Key_Down);
    QTest::keyRelease(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedNormal);

    // The focus moves by the mouse while Space is held: the box goes back to how it was.
    t.tree->SetFocusedNode(n7);
    QTest::keyPress(t.tree.get(), Qt::Key_Space);
    t.click(t.label("n2"));
    QTest::keyRelease(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedNormal) << "not left pressed, not toggled";
    EXPECT_FALSE(t.tree->TreeStates().contains(tsKeyCheckPending));

    // A disabled node ignores Space.
    t.tree->SetDisabled(n7, true);
    t.tree->SetFocusedNode(n7);
    QTest::keyClick(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedNormal);
}

// The checking handler asked about the focused node on Space changes the tree: the press lands
// on the node asked about while it is there, and on no other node.
TEST(Input, SpaceSurvivesACheckingHandlerThatChangesTheTree)
{
    const struct {
        const char* name;
        std::function<void(InputTree&)> act; // what the handler does when asked about n7
        const char* n8;                       // n8's check state after the press and release
        bool n7Checked;                      // n7 (when still there) is checked after the release
    } rows[] = {
        {"deletes the node", [](InputTree& t) { t.tree->DeleteNode(t.node("n7")); }, "normal", false},
        {"clears the tree", [](InputTree& t) { t.tree->Clear(); }, "-", false},
        {"focuses another node with a box", [](InputTree& t) { t.tree->SetFocusedNode(t.node("n8")); }, "normal",
         false},
        {"deletes a node above", [](InputTree& t) { t.tree->DeleteNode(t.node("n2")); }, "normal", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        InputTree t;
        t.tree->SetFocusedNode(t.node("n7"));
        bool asked = false;
        t.tree->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) {
            if (!asked && t.name(n) == QLatin1String("n7")) {
                asked = true;
                r.act(t);
            }
        };
        QTest::keyPress(t.tree.get(), Qt::Key_Space);
        QTest::keyRelease(t.tree.get(), Qt::Key_Space);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsKeyCheckPending));
        PLazyNode n8 = t.node("n8");
        EXPECT_EQ(n8 ? (n8->CheckState == csUncheckedNormal ? "normal" : "changed") : "-", std::string(r.n8));
        if (PLazyNode n7 = t.node("n7")) {
            EXPECT_EQ(n7->CheckState, r.n7Checked ? csCheckedNormal : csUncheckedNormal);
        }
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// Space released on a check box whose checked handler deletes the node: the release is over, and
// never repaints or reads the freed node.
TEST(Input, SpaceReleasedSurvivesACheckedHandlerThatDeletesTheNode)
{
    for (const char* deleted : {"n7", "n1"}) {
        SCOPED_TRACE(deleted);
        InputTree t;
        t.tree->SetFocusedNode(t.node("n7"));
        int checked = 0;
        t.tree->OnChecked = [&](TBaseLazyTree*, PLazyNode) {
            if (checked++ == 0)
                t.tree->DeleteNode(t.node(deleted));
        };
        QTest::keyPress(t.tree.get(), Qt::Key_Space);
        QTest::keyRelease(t.tree.get(), Qt::Key_Space);
        EXPECT_EQ(checked, 1);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsKeyCheckPending));
        EXPECT_EQ(t.node(deleted), nullptr);
        if (PLazyNode n7 = t.node("n7")) {
            EXPECT_EQ(n7->CheckState, csCheckedNormal);
        }
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// Space held while another window comes up: its release goes to that window, so the press is
// let go when the tree loses the focus, and the boxes answer the mouse and Space again after.
TEST(Input, ASpaceHeldWhileAnotherWindowComesUpLetsTheBoxGo)
{
    InputTree t;
    PLazyNode n7 = t.node("n7");
    t.click(t.label("n7"));
    QTest::keyPress(t.tree.get(), Qt::Key_Space);
    ASSERT_EQ(n7->CheckState, csUncheckedPressed);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTest::keyRelease(&other, Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csUncheckedNormal) << "not left pressed, not toggled";
    EXPECT_FALSE(t.tree->TreeStates().contains(tsKeyCheckPending));
    QApplication::setActiveWindow(t.tree.get());
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    EXPECT_EQ(t.node("n8")->CheckState, csCheckedNormal);
    t.click(t.label("n7"));
    QTest::keyClick(t.tree.get(), Qt::Key_Space);
    EXPECT_EQ(n7->CheckState, csCheckedNormal);
}

TEST(Input, MouseCheckPressCommitAndCancel)
{
    InputTree t;
    PLazyNode n8 = t.node("n8");
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    EXPECT_EQ(n8->CheckState, csUncheckedPressed);
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    EXPECT_EQ(n8->CheckState, csCheckedNormal);
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.label("n2"));
    EXPECT_EQ(n8->CheckState, csCheckedNormal) << "released elsewhere: unchanged";
}

TEST(Input, DoubleClickAndButtonToggle)
{
    InputTree t;
    PLazyNode n1 = t.node("n1");
    QTest::mouseDClick(t.view(), Qt::LeftButton, {}, t.label("n1"));
    EXPECT_TRUE(t.tree->Expanded(n1));
    QTest::mouseDClick(t.view(), Qt::LeftButton, {}, t.label("n1"));
    EXPECT_FALSE(t.tree->Expanded(n1));
    t.click(t.button("n1"));
    EXPECT_TRUE(t.tree->Expanded(n1));
    t.click(t.button("n1"));
    EXPECT_FALSE(t.tree->Expanded(n1));
}

TEST(Input, RubberBandStartsBeyondFivePixels)
{
    InputTree t;
    const QPoint start(150, 5);
    QTest::mousePress(t.view(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(t.tree->TreeStates().contains(tsDrawSelPending));
    QTest::mouseMove(t.view(), start + QPoint(-5, 5));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsDrawSelPending)) << "5 pixels: not yet";
    QTest::mouseMove(t.view(), start + QPoint(-6, 0));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsDrawSelecting)) << "6 pixels: the band starts";
    QTest::mouseMove(t.view(), QPoint(20, 40));
    EXPECT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsDrawSelecting));
    EXPECT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
    // A click into empty space clears the selection.
    t.click(QPoint(150, 200));
    EXPECT_EQ(t.selection(), QString());
}

// The tree tells whether the mouse is selecting: from the press in empty space that may start a
// rubber band until its release, not for a press on a node.
TEST(Input, TheTreeTellsWhileTheMouseSelects)
{
    InputTree t;
    EXPECT_FALSE(t.tree->IsMouseSelecting());
    const QPoint start(150, 5);
    QTest::mousePress(t.view(), Qt::LeftButton, {}, start);
    EXPECT_TRUE(t.tree->IsMouseSelecting()) << "pending";
    QTest::mouseMove(t.view(), QPoint(20, 40));
    EXPECT_TRUE(t.tree->IsMouseSelecting()) << "drawing";
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_FALSE(t.tree->IsMouseSelecting());
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.label("n1"));
    EXPECT_FALSE(t.tree->IsMouseSelecting()) << "a press on a node";
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.label("n1"));
}

// Escape ends a rubber band where it is: moving on and releasing select nothing more.
TEST(Input, EscapeEndsTheRubberBand)
{
    InputTree t;
    QTest::mousePress(t.view(), Qt::LeftButton, {}, QPoint(150, 5));
    QTest::mouseMove(t.view(), QPoint(20, 40));
    ASSERT_TRUE(t.tree->TreeStates().contains(tsDrawSelecting));
    ASSERT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
    t.key(Qt::Key_Escape);
    EXPECT_FALSE(t.tree->TreeStates().contains(tsDrawSelecting));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsDrawSelPending));
    QTest::mouseMove(t.view(), QPoint(20, 120));
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(20, 120));
    EXPECT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
}

// Another window coming up takes the mouse from a rubber band: the band ends where it is, and
// the pointer coming back without the button selects nothing more.
TEST(Input, AWindowComingUpEndsTheRubberBand)
{
    InputTree t;
    QTest::mousePress(t.view(), Qt::LeftButton, {}, QPoint(150, 5));
    QTest::mouseMove(t.view(), QPoint(20, 40));
    ASSERT_TRUE(t.tree->TreeStates().contains(tsDrawSelecting));
    ASSERT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_FALSE(t.tree->TreeStates().contains(tsDrawSelecting));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsDrawSelPending));
    QApplication::setActiveWindow(t.tree.get());
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 120), QPointF(t.view()->mapToGlobal(QPoint(20, 120))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.view(), &move);
    EXPECT_EQ(t.selection(), QStringLiteral("n0,n1,n2"));
}

TEST(Input, WheelScrollsLinesPagesOrSideways)
{
    InputTree t(100);
    for (int i = 0; i < 10; ++i)
        t.names[i] = QStringLiteral("a node with a text wider than the tree %1").arg(i);
    for (int i = 0; i < 30; ++i)
        t.add(nullptr, QStringLiteral("another node with a text wider than the tree %1").arg(i));
    for (PLazyNode n = t.tree->GetFirstNoInit(); n; n = t.tree->GetNextNoInit(n))
        t.tree->InvalidateNode(n); // the texts changed: measure again
    t.tree->UpdateScrollBars(true);
    ASSERT_TRUE(t.tree->horizontalScrollBar()->isVisible());
    const int lines = QApplication::wheelScrollLines();
    auto turn = [&](QPoint angle, Qt::KeyboardModifiers m) {
        QWheelEvent e(QPointF(50, 50), t.view()->mapToGlobal(QPointF(50, 50)), QPoint(), angle, Qt::NoButton, m,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(t.view(), &e);
    };
    auto wheel = [&](int delta, Qt::KeyboardModifiers m) { turn(QPoint(0, delta), m); };
    wheel(-120, {});
    EXPECT_EQ(t.tree->OffsetY(), -lines * 18);
    wheel(120, {});
    EXPECT_EQ(t.tree->OffsetY(), 0);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(t.tree->OffsetY(), -t.tree->ClientHeight());
    ASSERT_GT(int64_t(t.tree->RangeX()), t.tree->ClientWidth());
    wheel(-120, Qt::ShiftModifier);
    const int sideways = std::max(-lines * 18, t.tree->ClientWidth() - int(t.tree->RangeX()));
    EXPECT_EQ(t.tree->OffsetX(), sideways);
    EXPECT_EQ(t.tree->OffsetY(), -t.tree->ClientHeight()) << "Shift turns the wheel sideways";
    // A wheel tilted sideways (or a swipe across a touchpad) scrolls as Shift does.
    t.tree->SetOffsetX(0);
    turn(QPoint(-120, 0), {});
    EXPECT_EQ(t.tree->OffsetX(), sideways);
    EXPECT_EQ(t.tree->OffsetY(), -t.tree->ClientHeight());
    turn(QPoint(120, 0), {});
    EXPECT_EQ(t.tree->OffsetX(), 0);
    // A diagonal swipe scrolls both ways at once.
    t.tree->SetOffsetY(0);
    turn(QPoint(-120, -120), {});
    EXPECT_EQ(t.tree->OffsetX(), sideways);
    EXPECT_EQ(t.tree->OffsetY(), -lines * 18);
}

TEST(Input, WheelPanning)
{
    InputTree t(100);
    QTest::mousePress(t.view(), Qt::MiddleButton, {}, QPoint(50, 50));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsWheelPanning));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsWheelScrolling));
    ASSERT_NE(t.tree->PanningWindow(), nullptr);
    EXPECT_EQ(t.tree->PanningImageName(), QStringLiteral("LT_MOVENS")) << "the tree scrolls only vertically";
    EXPECT_FALSE(t.tree->PanningWindow()->mask().isEmpty());
    EXPECT_FALSE(t.tree->PanningWindow()->mask().contains(QPoint(0, 0))) << "the corners are cut away";
    EXPECT_TRUE(t.tree->PanningWindow()->mask().contains(QPoint(16, 16)));
    EXPECT_EQ(t.tree->PanningCursorName(), QStringLiteral("LT_MOVENS"));
    // Released without moving far: the tree keeps panning towards the mouse until the next
    // click.
    QTest::mouseRelease(t.view(), Qt::MiddleButton, {}, QPoint(50, 52));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelPanning));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsWheelScrolling));
    QTest::mouseMove(t.view(), QPoint(50, 70));
    EXPECT_EQ(t.tree->PanningCursorName(), QStringLiteral("LT_MOVES"));
    QTest::mousePress(t.view(), Qt::LeftButton, {}, QPoint(50, 52));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelScrolling));
    EXPECT_EQ(t.tree->PanningWindow(), nullptr);
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(50, 52));
}

// The tree left panning towards the mouse stops at the next click of any button, also one that
// selects nothing (the right button without right-click selection).
TEST(Input, AnyClickEndsPanningTowardsTheMouse)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        InputTree t(100);
        ASSERT_FALSE(t.tree->TreeOptions().SelectionOptions().contains(toRightClickSelect));
        QTest::mouseClick(t.view(), Qt::MiddleButton, {}, QPoint(50, 50));
        ASSERT_TRUE(t.tree->TreeStates().contains(tsWheelScrolling));
        QTest::mousePress(t.view(), button, {}, QPoint(50, 52));
        EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelScrolling));
        EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelPanning));
        EXPECT_EQ(t.tree->PanningWindow(), nullptr);
        QTest::mouseRelease(t.view(), button, {}, QPoint(50, 52));
    }
}

TEST(Input, IncrementalSearchWithTimeoutAndBackspace)
{
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    InputTree t;
    t.names[4] = QStringLiteral("apple");
    t.names[6] = QStringLiteral("apricot");
    t.tree->SetIncrementalSearch(isAll);
    t.tree->SetFocusedNode(t.node("n0"));
    int beeps = 0;
    t.tree->MessageBeep = [&] { ++beeps; };
    QTest::keyClicks(t.tree.get(), QStringLiteral("ap"));
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("apple"));
    QTest::keyClick(t.tree.get(), Qt::Key_R);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("apricot"));
    EXPECT_EQ(t.tree->SearchBuffer(), QStringLiteral("apr"));
    QTest::keyClick(t.tree.get(), Qt::Key_Backspace);
    EXPECT_EQ(t.tree->SearchBuffer(), QStringLiteral("ap"));
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("apple")) << "searched backwards";
    EXPECT_EQ(beeps, 0);
    // The time-out ends the search: the next letter starts a new one.
    clock.advance(1000);
    platform::fireDueTimers();
    EXPECT_FALSE(t.tree->TreeStates().contains(tsIncrementalSearching));
    EXPECT_EQ(t.tree->SearchBuffer(), QString());
    QTest::keyClick(t.tree.get(), Qt::Key_N);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n5"));
    QTest::keyClick(t.tree.get(), Qt::Key_Z);
    EXPECT_EQ(beeps, 1);
    // During a search the numeric-pad keys are characters.
    EXPECT_TRUE(t.tree->TreeStates().contains(tsIncrementalSearching));
}

// The program switches the search off while one runs: Backspace and the numeric-pad keys act on
// the nodes again at once, not after the search would have timed out.
TEST(Input, SwitchingTheSearchOffEndsTheSearchRunning)
{
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    InputTree t;
    t.tree->SetIncrementalSearch(isAll);
    t.tree->SetExpanded(t.node("n1"), true);
    t.click(t.label("c0"));
    QTest::keyClick(t.tree.get(), Qt::Key_C);
    ASSERT_TRUE(t.tree->TreeStates().contains(tsIncrementalSearching));
    t.tree->SetIncrementalSearch(isNone);
    EXPECT_EQ(t.tree->SearchBuffer(), QString());
    t.tree->SetFocusedNode(t.node("c0")); // a click would end the search by itself
    QTest::keyClick(t.tree.get(), Qt::Key_Backspace);
    EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n1")) << "to the parent";
    QTest::keyClick(t.tree.get(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(t.tree->Expanded(t.node("n1")));
}

// Where typed letters lead under each way of searching: the node the search starts from, the
// direction, the nodes it looks at, and a letter typed again stepping from hit to hit. Nodes
// n0..n9 are renamed a1 (n2), a2 (n5) and a3 (n8); c0 under the collapsed n1 is b1.
TEST(Input, IncrementalSearchStartsDirectionsAndKinds)
{
    struct Row {
        const char* name;
        TLTIncrementalSearch kind;
        TLTSearchStart start;
        TLTSearchDirection direction;
        const char* focused; // clicked before typing
        std::vector<int> keys;
        const char* hits; // the focused node after each key
        int beeps;
    };
    const int a = Qt::Key_A;
    const int b = Qt::Key_B;
    const Row rows[] = {
        {"the same letter steps from hit to hit and round", isAll, ssFocusedNode, sdForward, "n0", {a, a, a, a},
         "a1,a2,a3,a1", 0},
        {"from the focused node", isAll, ssFocusedNode, sdForward, "n6", {a}, "a3", 0},
        {"backwards from the focused node", isAll, ssFocusedNode, sdBackward, "n6", {a, a}, "a2,a1", 0},
        {"always from the start", isAll, ssAlwaysStartOver, sdForward, "n6", {a}, "a1", 0},
        {"from the last hit, wherever the focus went since", isAll, ssLastHit, sdForward, "n0", {a, Qt::Key_End, a},
         "a1,n9,a2", 0},
        {"every node, also inside a collapsed branch", isAll, ssFocusedNode, sdForward, "n0", {b}, "b1", 0},
        {"only the shown nodes", isVisibleOnly, ssFocusedNode, sdForward, "n0", {b}, "n0", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        InputTree t;
        t.names[2] = QStringLiteral("a1");
        t.names[5] = QStringLiteral("a2");
        t.names[8] = QStringLiteral("a3");
        t.names[10] = QStringLiteral("b1");
        t.tree->SetIncrementalSearch(r.kind);
        t.tree->SetIncrementalSearchStart(r.start);
        t.tree->SetIncrementalSearchDirection(r.direction);
        int beeps = 0;
        t.tree->MessageBeep = [&] { ++beeps; };
        t.click(t.label(r.focused));
        QStringList hits;
        for (int key : r.keys) {
            t.key(key);
            hits << t.name(t.tree->FocusedNode());
        }
        EXPECT_EQ(hits.join(QLatin1Char(',')), QString::fromLatin1(r.hits));
        EXPECT_EQ(t.selection(), hits.last());
        EXPECT_EQ(beeps, r.beeps);
    }
}

// A Shift range key whose focus handler deletes the node the range starts from: the range has no
// start left, so the key selects only where the focus went, and never the freed node.
TEST(Input, ARangeKeyWhoseHandlerDeletesItsStartSelectsNoFreedNode)
{
    struct Row {
        const char* name;
        int key;
        const char* deleted; // by the focus handler as the focus leaves n2
        const char* selection;
    };
    const Row rows[] = {
        {"Shift+End, the start deleted", Qt::Key_End, "n2", "n9"},
        {"Shift+PageDown, the start deleted", Qt::Key_PageDown, "n2", "-"},
        {"Shift+End, another node deleted", Qt::Key_End, "n0", "n2,n3,n4,n5,n6,n7,n8,n9"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InputTree t(100);
        t.click(t.label("n2"));
        bool done = false;
        t.tree->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) {
            if (!std::exchange(done, true))
                t.tree->DeleteNode(t.node(r.deleted));
        };
        t.key(r.key, Qt::ShiftModifier);
        t.tree->OnFocusChanged = nullptr;
        EXPECT_TRUE(done);
        const QString expected = QString::fromLatin1(r.selection) == QLatin1String("-") ? t.name(t.tree->FocusedNode())
                                                                                        : QString::fromLatin1(r.selection);
        EXPECT_EQ(t.selection(), expected);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// The search handler deletes nodes while it is asked: the search never walks on from a freed
// node; it ends without a hit when the node it asked about went, and goes on past nodes deleted
// elsewhere.
TEST(Input, IncrementalSearchSurvivesAHandlerThatDeletesNodes)
{
    struct Row {
        const char* name;
        TLTSearchStart start;
        const char* clicked;
        const char* deletes; // the node the handler deletes the first time it is asked about n2
        const char* typed;
        const char* focused;
    };
    const Row rows[] = {
        {"the node asked about", ssFocusedNode, "n0", "n2", "q", "n0"},
        {"the focused node the search started from", ssFocusedNode, "n0", "n0", "q", "q5"},
        {"a node further on", ssFocusedNode, "n0", "n3", "q", "q5"},
        {"the node that would match", ssFocusedNode, "n0", "q5", "q", "n0"},
        {"the first node, where a search that finds nothing comes round to", ssAlwaysStartOver, "n3", "n0", "z",
         "n3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        InputTree t;
        t.names[5] = QStringLiteral("q5");
        t.tree->SetIncrementalSearch(isAll);
        t.tree->SetIncrementalSearchStart(r.start);
        t.tree->MessageBeep = [] {};
        t.click(t.label(r.clicked));
        bool done = false;
        t.tree->OnIncrementalSearch = [&](TBaseLazyTree*, PLazyNode n, const QString& text, int& result) {
            const QString name = t.name(n);
            if (!done && name == QLatin1String("n2")) {
                done = true;
                t.tree->DeleteNode(t.node(r.deletes));
            }
            result = name.startsWith(text) ? 0 : 1;
        };
        QTest::keyClicks(t.tree.get(), QString::fromLatin1(r.typed));
        EXPECT_TRUE(done);
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QString::fromLatin1(r.focused));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// A search over the visible nodes whose handler takes the node it starts from out of sight (moves
// it under a closed node, or closes its parent) goes round the nodes left in sight once and ends
// without a hit, where it went round for ever looking for its start.
TEST(Input, AVisibleSearchWhoseStartGoesOutOfSightEnds)
{
    const struct {
        const char* what;
        TLTSearchStart start;
        std::function<void(InputTree&, PLazyNode)> act; // on the first node asked
        bool everyAsk = false;                           // on every node asked
    } rows[] = {
        {"the first node moved under a closed node", ssAlwaysStartOver,
         [](InputTree& t, PLazyNode n) { t.tree->MoveTo(n, t.node("n5"), amAddChildLast, false); }},
        {"the parent of the focused node and of the next closed", ssFocusedNode,
         [](InputTree& t, PLazyNode) { t.tree->SetExpanded(t.node("n1"), false); }},
        // Each start it comes to goes out of sight, and the one before comes back: every node
        // is asked once all the same.
        {"each node asked hidden, the one hidden before shown again", ssAlwaysStartOver,
         [](InputTree& t, PLazyNode n) {
             for (PLazyNode o = t.tree->GetFirst(); o; o = t.tree->GetNext(o))
                 if (o != n && !t.tree->IsVisible(o))
                     t.tree->SetVisible(o, true);
             t.tree->SetVisible(n, false);
         },
         true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        InputTree t;
        t.tree->SetIncrementalSearch(isVisibleOnly);
        t.tree->SetIncrementalSearchStart(r.start);
        t.tree->SetExpanded(t.node("n1"), true);
        int beeps = 0;
        t.tree->MessageBeep = [&] { ++beeps; };
        t.click(t.label("c0"));
        const int shown = int(t.tree->VisibleCount());
        int asked = 0;
        t.tree->OnIncrementalSearch = [&](TBaseLazyTree*, PLazyNode n, const QString&, int& result) {
            // No node matches; a search that does not end is stopped here, with a hit, so that
            // the test ends.
            result = ++asked > 3 * shown ? 0 : 1;
            if (asked == 1 || r.everyAsk)
                r.act(t, n);
        };
        QTest::keyClicks(t.tree.get(), QStringLiteral("x"));
        t.tree->OnIncrementalSearch = nullptr;
        // Each node shown once, and the last once more, to tell whether to beep.
        EXPECT_LE(asked, shown + 1);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("c0"));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// A handler of the search moves a node compared already ahead of the walk, or brings a node
// back into sight ahead of it: the walk passes the moved node over and still compares the nodes
// after it, and finds the node brought back.
TEST(Input, ASearchGoesOnPastANodeItsHandlerMovesAheadOfIt)
{
    const struct {
        const char* what;
        TLTIncrementalSearch kind;
        std::function<void(InputTree&)> before;
        std::function<void(InputTree&)> act; // when n4 is asked
        const char* hit;
    } rows[] = {
        {"a compared node moved after the next one, all nodes", isAll, [](InputTree&) {},
         [](InputTree& t) { t.tree->MoveTo(t.node("n2"), t.node("n5"), amInsertAfter, false); }, "n8"},
        {"a compared node moved after the next one, the visible nodes", isVisibleOnly, [](InputTree&) {},
         [](InputTree& t) { t.tree->MoveTo(t.node("n2"), t.node("n5"), amInsertAfter, false); }, "n8"},
        {"the start moved after the next one", isAll, [](InputTree&) {},
         [](InputTree& t) { t.tree->MoveTo(t.node("n0"), t.node("n5"), amInsertAfter, false); }, "-"},
        {"the node sought shown again", isVisibleOnly, [](InputTree& t) { t.tree->SetVisible(t.node("n8"), false); },
         [](InputTree& t) { t.tree->SetVisible(t.node("n8"), true); }, "n8"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        InputTree t;
        t.tree->SetIncrementalSearch(r.kind);
        t.tree->SetIncrementalSearchStart(ssAlwaysStartOver);
        t.tree->SetExpanded(t.node("n1"), true);
        r.before(t);
        t.click(t.label("n0"));
        QStringList asked;
        t.tree->OnIncrementalSearch = [&](TBaseLazyTree*, PLazyNode n, const QString&, int& result) {
            asked << t.name(n);
            result = t.name(n) == QLatin1String("n8") ? 0 : 1;
            if (asked.size() < 30 && t.name(n) == QLatin1String("n4") && asked.count(QStringLiteral("n4")) == 1)
                r.act(t);
        };
        QTest::keyClicks(t.tree.get(), QStringLiteral("x"));
        t.tree->OnIncrementalSearch = nullptr;
        const QString hit = QLatin1String(r.hit);
        if (hit == QLatin1String("-")) {
            // The walk comes round to its start before n8: n8 stays where it was sought from.
            EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n0"));
            EXPECT_FALSE(asked.contains(QStringLiteral("n8")));
            // The last node is asked once more, to tell whether to beep.
            asked.removeLast();
        } else {
            EXPECT_EQ(t.name(t.tree->FocusedNode()), hit);
            EXPECT_EQ(t.selection(), hit);
        }
        // No node is compared twice.
        EXPECT_EQ(asked.removeDuplicates(), 0) << qPrintable(asked.join(QLatin1Char(',')));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// The search found a node, and the handler of the selection it clears, or of the focus move to
// the node found, deletes that node: the focus stays where it was and the next letter searches
// on from there.
TEST(Input, IncrementalSearchWhoseHitIsDeletedOnTheWayKeepsTheFocus)
{
    enum Handler { RemoveFromSelection, FocusChanging };
    for (Handler handler : {RemoveFromSelection, FocusChanging}) {
        SCOPED_TRACE(int(handler));
        testing_support::FakeClock clock;
        platform::ManualTimers manual;
        InputTree t;
        t.names[5] = QStringLiteral("q5");
        t.names[7] = QStringLiteral("q7");
        t.tree->SetIncrementalSearch(isAll);
        t.tree->MessageBeep = [] {};
        t.click(t.label("n0"));
        bool done = false;
        auto drop = [&] {
            if (PLazyNode n = done ? nullptr : t.node("q5")) {
                done = true;
                t.tree->DeleteNode(n);
            }
        };
        if (handler == RemoveFromSelection)
            t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) { drop(); };
        else
            t.tree->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&) { drop(); };
        QTest::keyClicks(t.tree.get(), QStringLiteral("q"));
        t.tree->OnRemoveFromSelection = nullptr;
        t.tree->OnFocusChanging = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n0"));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        QTest::keyClicks(t.tree.get(), QStringLiteral("7"));
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("q7"));
        EXPECT_EQ(t.selection(), QStringLiteral("q7"));
    }
}

// --- selection rules through the programming interface ------------------------------------------

TEST(Selection, ConstraintsAndRanges)
{
    NamedTree t;
    for (const char* path : {"A", "A/A1", "A/A2", "B", "B/B1", "C"})
        t.add(QString::fromLatin1(path));
    t->FullExpand();
    auto names = [&] {
        QStringList out;
        for (PLazyNode n = t->GetFirstSelected(); n; n = t->GetNextSelected(n))
            out << t.nameOf(n);
        return out.join(QLatin1Char(','));
    };
    t->TreeOptions().SetSelectionOptions({toMultiSelect, toLevelSelectConstraint});
    t->SelectNodes(t.find(QStringLiteral("A1")), t.find(QStringLiteral("B1")), false);
    EXPECT_EQ(names(), QStringLiteral("A1,A2,B1")) << "only the level of the first node";
    t->TreeOptions().SetSelectionOptions({toMultiSelect, toSiblingSelectConstraint});
    t->SelectNodes(t.find(QStringLiteral("A1")), t.find(QStringLiteral("B1")), false);
    EXPECT_EQ(names(), QStringLiteral("A1,A2")) << "only siblings of the anchor";

    // Adding a selected or disabled node raises no change.
    int changes = 0;
    t->OnChange = [&](TBaseLazyTree*, PLazyNode) { ++changes; };
    t->AddToSelection(t.find(QStringLiteral("A1")));
    t->SetDisabled(t.find(QStringLiteral("C")), true);
    t->AddToSelection(t.find(QStringLiteral("C")));
    EXPECT_EQ(changes, 0);

    // Toggling from the anchor keeps the anchor.
    t->TreeOptions().SetSelectionOptions({toMultiSelect});
    t->ClearSelection();
    t->SetSelected(t.find(QStringLiteral("A")), true);
    ASSERT_EQ(t->RangeAnchor(), t.find(QStringLiteral("A")));
    t->ToggleSelection(t.find(QStringLiteral("A")), t.find(QStringLiteral("B")));
    EXPECT_EQ(names(), QStringLiteral("A,A1,A2,B"));
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A range whose end is not shown (inside a collapsed branch, hidden, filtered out) ends where
// that node would be shown, in either direction, instead of running on to the end of the tree.
TEST(Selection, ARangeEndingOnANodeNotShownEndsWhereThatNodeWouldBe)
{
    struct Row {
        const char* start;
        const char* end;
        const char* range; // the shown nodes of the range
    };
    const Row rows[] = {
        {"P", "A2", "P,A"}, // inside a collapsed branch
        {"P", "C", "P,A,B"}, // hidden
        {"P", "E", "P,A,B,D"}, // filtered out
        {"G", "A2", "A,B,D,F,G"},
        {"G", "C", "B,D,F,G"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.start) + ".." + r.end);
        NamedTree t;
        for (const char* path : {"P", "A", "A/A1", "A/A2", "B", "C", "D", "E", "F", "G"})
            t.add(QString::fromLatin1(path));
        t->SetVisible(t.find(QStringLiteral("C")), false);
        t->SetFiltered(t.find(QStringLiteral("E")), true);
        t->TreeOptions().SetSelectionOptions({toMultiSelect});
        auto node = [&](const char* name) { return t.find(QString::fromLatin1(name)); };
        auto selected = [&] {
            QStringList out;
            for (PLazyNode n = t->GetFirstVisible(); n; n = t->GetNextVisible(n))
                if (t->Selected(n))
                    out << t.nameOf(n);
            return out.join(QLatin1Char(','));
        };
        const QString range = QString::fromLatin1(r.range);

        t->SelectNodes(node(r.start), node(r.end), false);
        EXPECT_EQ(selected(), range) << "select";

        t->ClearSelection();
        t->SetSelected(node(r.start), true);
        ASSERT_EQ(t->RangeAnchor(), node(r.start));
        t->ToggleSelection(node(r.start), node(r.end));
        EXPECT_EQ(selected(), range) << "toggle from the anchor";

        t->SelectAll(true);
        t->UnselectNodes(node(r.start), node(r.end));
        QStringList rest;
        for (PLazyNode n = t->GetFirstVisible(); n; n = t->GetNextVisible(n))
            if (!range.split(QLatin1Char(',')).contains(t.nameOf(n)))
                rest << t.nameOf(n);
        EXPECT_EQ(selected(), rest.join(QLatin1Char(','))) << "unselect";
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// The node a Shift range starts from may stop being shown after it was clicked (the program
// filters it out, hides it or closes its parent): the range then starts where that node would
// be shown, in either direction, and never takes in nodes the user cannot see.
TEST(Selection, AShiftClickFromAnAnchorNoLongerShownStartsWhereItWouldBe)
{
    struct Row {
        const char* anchor;
        std::function<void(InputTree&)> takeAway;
        const char* clicked;
        const char* selection;
    };
    const Row rows[] = {
        {"n5", [](InputTree& t) { t.tree->SetFiltered(t.node("n5"), true); }, "n2", "n2,n3,n4"},
        {"n5", [](InputTree& t) { t.tree->SetFiltered(t.node("n5"), true); }, "n8", "n4,n6,n7,n8"},
        {"n5", [](InputTree& t) { t.tree->SetVisible(t.node("n5"), false); }, "n2", "n2,n3,n4"},
        {"c1", [](InputTree& t) { t.tree->SetExpanded(t.node("n1"), false); }, "n4", "n1,n2,n3,n4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.anchor) + " to " + r.clicked);
        InputTree t;
        t.tree->SetExpanded(t.node("n1"), true);
        t.click(t.label(r.anchor));
        ASSERT_EQ(t.selection(), QString::fromLatin1(r.anchor));
        r.takeAway(t);
        t.click(t.label(r.clicked), Qt::ShiftModifier);
        EXPECT_EQ(t.selection(), QString::fromLatin1(r.selection));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
    // The program's range calls from such a start end there too.
    InputTree t;
    t.tree->SetFiltered(t.node("n5"), true);
    t.tree->SelectAll(true);
    t.tree->UnselectNodes(t.node("n5"), t.node("n2"));
    EXPECT_EQ(t.selection(), QStringLiteral("n0,n1,n6,n7,n8,n9"));
    t.tree->ClearSelection();
    t.click(t.label("n2"));
    t.tree->ToggleSelection(t.node("n5"), t.node("n2"));
    EXPECT_EQ(t.selection(), QStringLiteral("n2,n3,n4"));
    EXPECT_EQ(checkInvariants(*t.tree), QString());
}

// A range the keys toggle keeps its anchor selected, but not an anchor the program has since
// taken out of the selection and filtered away: the user cannot see it.
TEST(Selection, AKeyRangeToggleLeavesAFilteredAnchorUnselected)
{
    for (const bool filtered : {true, false}) {
        SCOPED_TRACE(filtered ? "anchor filtered" : "anchor shown");
        InputTree t;
        t.click(t.label("n5"));
        t.click(t.label("n8"), Qt::ShiftModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n5,n6,n7,n8"));
        t.tree->SetSelected(t.node("n5"), false);
        if (filtered)
            t.tree->SetFiltered(t.node("n5"), true);
        t.key(Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_EQ(t.selection(), filtered ? QStringLiteral("n0,n1,n2,n3,n4") : QStringLiteral("n0,n1,n2,n3,n4,n5"));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(Selection, InvertingAFullSelectionRaisesOneChange)
{
    NamedTree t;
    for (const char* path : {"A", "B", "C"})
        t.add(QString::fromLatin1(path));
    t->TreeOptions().SetSelectionOptions({toMultiSelect});
    t->SelectAll(false);
    EXPECT_EQ(t->SelectedCount(), 3u);
    int changes = 0;
    t->OnChange = [&](TBaseLazyTree*, PLazyNode n) {
        ++changes;
        EXPECT_EQ(n, nullptr);
    };
    t->InvertSelection(false);
    EXPECT_EQ(t->SelectedCount(), 0u);
    EXPECT_EQ(changes, 1);
    t->InvertSelection(false);
    EXPECT_EQ(t->SelectedCount(), 3u);
    EXPECT_EQ(changes, 2);
}

TEST(Selection, SingleSelectionFocusesAndAlwaysSelectNodeKeepsOne)
{
    NamedTree t;
    for (const char* path : {"A", "B", "C"})
        t.add(QString::fromLatin1(path));
    t->SetSelected(t.find(QStringLiteral("A")), true);
    t->SetSelected(t.find(QStringLiteral("B")), true);
    EXPECT_EQ(t->SelectedCount(), 1u) << "without multi-selection the old node is unselected";
    EXPECT_EQ(t->FocusedNode(), t.find(QStringLiteral("B")));

    t->TreeOptions().SetSelectionOptions({toAlwaysSelectNode});
    t->SetSelected(t.find(QStringLiteral("B")), false);
    EXPECT_EQ(t->NextNodeToSelect(), t.find(QStringLiteral("C")));
    t->DeleteNode(t.find(QStringLiteral("A")));
    EXPECT_EQ(t->SelectedCount(), 1u) << "the next node to select was selected";
    EXPECT_TRUE(t.find(QStringLiteral("C"))->States.contains(vsSelected));

    // Collapsing over the selected node moves the selection to its visible parent.
    t.add(QStringLiteral("C/C1"));
    t->SetExpanded(t.find(QStringLiteral("C")), true);
    t->SetSelected(t.find(QStringLiteral("C")), false);
    t->SetSelected(t.find(QStringLiteral("C1")), true);
    t->SetExpanded(t.find(QStringLiteral("C")), false);
    EXPECT_TRUE(t.find(QStringLiteral("C"))->States.contains(vsSelected));
    EXPECT_FALSE(t.find(QStringLiteral("C1"))->States.contains(vsSelected));
    EXPECT_EQ(checkInvariants(*t), QString());
}

// The node that takes over the selection when the selected one goes is one the user sees: where
// the sibling after it is hidden or filtered out, the next shown node (else the one before it),
// so that the next key or command does not act on a node nobody can see.
TEST(Selection, TheNodeSelectedInsteadOfADeletedOneIsShown)
{
    struct Row {
        const char* name;
        std::function<void(InputTree&)> takeAway; // done to n5 and n9
        const char* deleted;
        const char* selected;
    };
    const auto filter = [](InputTree& t) {
        for (const char* n : {"n5", "n9"})
            t.tree->SetFiltered(t.node(n), true);
    };
    const auto hide = [](InputTree& t) {
        for (const char* n : {"n5", "n9"})
            t.tree->SetVisible(t.node(n), false);
    };
    const Row rows[] = {
        {"next sibling filtered out", filter, "n4", "n6"},
        {"next sibling hidden", hide, "n4", "n6"},
        {"the last shown node, the one after it filtered out", filter, "n8", "n7"},
        {"the last shown node, the one after it hidden", hide, "n8", "n7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InputTree t;
        t.tree->TreeOptions().SetSelectionOptions({toAlwaysSelectNode});
        r.takeAway(t);
        t.click(t.label(r.deleted));
        ASSERT_EQ(t.selection(), QString::fromLatin1(r.deleted));
        t.tree->DeleteNode(t.node(r.deleted));
        EXPECT_EQ(t.selection(), QString::fromLatin1(r.selected));
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QString::fromLatin1(r.selected));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

TEST(Input, PanningWithTheButtonHeldStopsOnRelease)
{
    InputTree t(100);
    QTest::mousePress(t.view(), Qt::MiddleButton, {}, QPoint(50, 50));
    QTest::mouseMove(t.view(), QPoint(50, 60));
    EXPECT_TRUE(t.tree->TreeStates().contains(tsWheelPanning));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelScrolling)) << "moved with the button held";
    QTest::mouseRelease(t.view(), Qt::MiddleButton, {}, QPoint(50, 60));
    EXPECT_FALSE(t.tree->TreeStates().contains(tsWheelPanning));
    EXPECT_EQ(t.tree->PanningWindow(), nullptr);
}

TEST(Input, ANodeDeletedWhileItsBoxIsPressedEndsThePress)
{
    InputTree t;
    PLazyNode n8 = t.node("n8");
    QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
    ASSERT_TRUE(t.tree->TreeStates().contains(tsMouseCheckPending));
    t.tree->DeleteNode(n8);
    EXPECT_FALSE(t.tree->TreeStates().contains(tsMouseCheckPending));
    // The release finds no pending check; nothing touches the freed node.
    QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(27, 8 * 18 + 9));
    EXPECT_EQ(checkInvariants(*t.tree), QString());

    PLazyNode n7 = t.node("n7");
    t.tree->SetFocusedNode(n7);
    QTest::keyPress(t.tree.get(), Qt::Key_Space);
    t.tree->DeleteNode(n7);
    QTest::keyRelease(t.tree.get(), Qt::Key_Space);
    EXPECT_FALSE(t.tree->TreeStates().contains(tsKeyCheckPending));
}

namespace {

// Records the drags the tree starts instead of starting one.
class DragRecordingTree : public TLazyStringTree {
public:
    QList<QPoint> drags;

protected:
    void DoDragging(QPoint P) override { drags << P; }
};

} // namespace

TEST(Input, HotTrackingFollowsTheLabelAndTheCheckBox)
{
    InputTree t;
    QStringList changes;
    t.tree->OnHotChange = [&](TBaseLazyTree*, PLazyNode oldNode, PLazyNode newNode) {
        changes << t.name(oldNode) + QStringLiteral(">") + t.name(newNode);
    };
    const struct {
        QPoint at;
        const char* hot;
    } rows[] = {
        {t.label("n2"), "n2"},
        {t.label("n3"), "n3"},
        {QPoint(190, t.label("n3").y()), "-"}, // right of the text: no hot node
        {t.checkBox("n7"), "n7"},
        {QPoint(3, t.label("n4").y()), "-"}, // the indent
    };
    for (const auto& r : rows) {
        QTest::mouseMove(t.view(), r.at);
        EXPECT_EQ(t.name(t.tree->HotNode()), QLatin1String(r.hot)) << r.at.x() << "," << r.at.y();
    }
    EXPECT_EQ(changes.join(QLatin1Char(' ')), QStringLiteral("->n2 n2>n3 n3>- ->n7 n7>-"));
}

TEST(Input, ADragIsArmedOnTheLabelAndStartsAtTheThreshold)
{
    std::unique_ptr<DragRecordingTree> tree(TBaseLazyTree::create<DragRecordingTree>());
    tree->SetNodeDataSize(sizeof(void*));
    tree->SetAnimationDuration(0);
    tree->SetRootNodeCount(5);
    bool allowed = true;
    tree->OnDragAllowed = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = allowed; };
    tree->resize(200, 200);
    tree->show();
    QWidget* view = tree->viewport();
    const platform::Rect label = tree->GetDisplayRect(tree->GetFirst(), NoColumn, true);
    const QPoint start(label.left + 3, (label.top + label.bottom) / 2);

    // Four pixels in each direction do not start it; five in one do, from the press point.
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    EXPECT_TRUE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseMove(view, start + QPoint(4, 4));
    EXPECT_TRUE(tree->drags.isEmpty());
    QTest::mouseMove(view, start + QPoint(0, 5));
    EXPECT_EQ(tree->drags, QList<QPoint>{start});
    EXPECT_FALSE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseMove(view, start + QPoint(0, 12));
    EXPECT_EQ(tree->drags.size(), 1) << "one drag per press";
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(0, 12));

    // Not allowed, or pressed outside a label: no drag is armed.
    allowed = false;
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    EXPECT_FALSE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseRelease(view, Qt::LeftButton, {}, start);
    allowed = true;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(190, start.y()));
    EXPECT_FALSE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseMove(view, QPoint(190, start.y() + 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(190, start.y() + 10));
    EXPECT_EQ(tree->drags.size(), 1);

    // An automatic drag is armed on the label without asking the owner, and beside it not.
    int asked = 0;
    tree->OnDragAllowed = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& Allowed) {
        ++asked;
        Allowed = false;
    };
    tree->SetDragMode(dmAutomatic);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    EXPECT_TRUE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseMove(view, start + QPoint(0, 5));
    EXPECT_EQ(tree->drags.size(), 2);
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(0, 5));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(190, start.y()));
    EXPECT_FALSE(tree->TreeStates().contains(tsOLEDragPending));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(190, start.y()));
    EXPECT_EQ(asked, 0);
}

TEST(Input, PressesThatWaitForTheRelease)
{
    // Where a drag may start, a press on one of several selected nodes keeps them (they may be
    // dragged together) until the release, which leaves only that node.
    {
        InputTree t;
        t.tree->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& Allowed) { Allowed = true; };
        t.tree->SetFocusedNode(t.node("n2"));
        t.tree->SetSelected(t.node("n2"), true);
        t.click(t.label("n5"), Qt::ShiftModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5"));
        QTest::mousePress(t.view(), Qt::LeftButton, {}, t.label("n3"));
        EXPECT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5"));
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n3"));
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.label("n3"));
        EXPECT_EQ(t.selection(), QStringLiteral("n3"));
    }
    // With toAlwaysSelectNode a click into empty space keeps the selected node.
    {
        InputTree t;
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toAlwaysSelectNode});
        t.click(t.label("n4"));
        t.click(QPoint(150, 200));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
    // Losing the focus while a box is held with the mouse keeps the press: the release on
    // the box still commits it.
    {
        InputTree t;
        QWidget other;
        other.show();
        PLazyNode n8 = t.node("n8");
        QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
        ASSERT_TRUE(t.tree->TreeStates().contains(tsMouseCheckPending));
        QApplication::setActiveWindow(&other); // the window system activates another window
        ASSERT_FALSE(t.tree->hasFocus());
        EXPECT_TRUE(t.tree->TreeStates().contains(tsMouseCheckPending));
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
        EXPECT_EQ(n8->CheckState, csCheckedNormal);
    }
}

TEST(Input, RightClickAsksForAMenuFromTheNodeUpwards)
{
    InputTree t;
    t.tree->SetExpanded(t.node("n1"), true);
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    QStringList asked;
    const char* giver = "";
    t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, QPoint, bool&, QMenu*& popup) {
        asked << t.name(n);
        if (t.name(n) == QLatin1String(giver))
            popup = &menu;
    };
    const struct {
        QPoint at;
        const char* giver;
        const char* asked;
        bool shown;
    } rows[] = {
        {t.label("c0"), "", "c0,n1", false},
        {t.label("c0"), "n1", "c0,n1", true},
        {t.label("n3"), "n3", "n3", true},
        {QPoint(150, 230), "", "-", false}, // below the last node: one question without a node
    };
    for (const auto& r : rows) {
        asked.clear();
        giver = r.giver;
        QTest::mouseClick(t.view(), Qt::RightButton, {}, r.at);
        EXPECT_EQ(asked.join(QLatin1Char(',')), QLatin1String(r.asked)) << r.giver;
        EXPECT_EQ(t.tree->TreeStates().contains(tsPopupMenuShown), r.shown) << r.giver;
        EXPECT_EQ(menu.isVisible(), r.shown) << r.giver;
        if (menu.isVisible())
            QTest::keyClick(&menu, Qt::Key_Escape); // the user closes it
        EXPECT_FALSE(menu.isVisible());
    }
}

// F1 on c1 (under n1) in a tree that sits in a container inside a window; the window has an owner.
TEST(Input, HelpKeyShowsTheFirstContextFromNodesTreeAndContainers)
{
    const struct {
        const char* name;
        bool assigned; // OnGetHelpContext
        int c1, n1, tree, container, window, owner;
        const char* asked;
        int shown; // 0: the application's help is not called
    } rows[] = {
        {"the focused node's", true, 5, 7, 11, 12, 13, 99, "c1", 5},
        {"its parent node's", true, 0, 7, 11, 12, 13, 99, "c1,n1", 7},
        {"the tree's", true, 0, 0, 11, 12, 13, 99, "c1,n1", 11},
        {"the container's", true, 0, 0, 0, 12, 13, 99, "c1,n1", 12},
        {"the window's", true, 0, 0, 0, 0, 13, 99, "c1,n1", 13},
        {"not the owner's of the window", true, 0, 0, 0, 0, 0, 99, "c1,n1", 0},
        {"none at all", true, 0, 0, 0, 0, 0, 0, "c1,n1", 0},
        {"no node handler", false, 5, 7, 11, 12, 13, 99, "", 0},
    };
    std::vector<int> shown;
    struct Registered {
        platform::HelpHandler previous;
        ~Registered() { platform::setHelpHandler(previous); }
    } registered{platform::setHelpHandler([&](int context) { shown.push_back(context); })};
    for (const auto& r : rows) {
        QWidget owner;
        auto* window = new QWidget(&owner, Qt::Window);
        auto* container = new QWidget(window);
        window->resize(220, 260);
        container->resize(210, 250);
        InputTree t(240, container);
        ASSERT_EQ(t.tree->window(), window) << r.name;
        platform::setHelpContext(&owner, r.owner);
        platform::setHelpContext(window, r.window);
        platform::setHelpContext(container, r.container);
        platform::setHelpContext(t.tree.get(), r.tree);
        QStringList asked;
        if (r.assigned) {
            t.tree->OnGetHelpContext = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, int& context) {
                asked << t.name(n);
                context = t.name(n) == QLatin1String("c1") ? r.c1 : t.name(n) == QLatin1String("n1") ? r.n1 : 0;
            };
        }
        t.tree->SetExpanded(t.node("n1"), true);
        t.tree->SetFocusedNode(t.node("c1"));
        shown.clear();
        t.key(Qt::Key_F1);
        EXPECT_EQ(asked.join(QLatin1Char(',')), QLatin1String(r.asked)) << r.name;
        EXPECT_EQ(shown, r.shown ? std::vector<int>{r.shown} : std::vector<int>{}) << r.name;
        EXPECT_EQ(t.tree->LastHelpContext(), r.shown) << r.name;
    }
    platform::setHelpHandler({});

    // Without a registered handler the context is found and nothing is shown.
    InputTree t;
    t.tree->OnGetHelpContext = [](TBaseLazyTree*, PLazyNode, TColumnIndex, int&) {};
    platform::setHelpContext(t.tree.get(), 11);
    const QWidget* const active = QApplication::activeWindow();
    t.key(Qt::Key_F1);
    EXPECT_EQ(t.tree->LastHelpContext(), 11);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_TRUE(t.tree->hasFocus());
}

// A help handler may change the tree under the walk: F1 on c1 (under n1) must never read a freed
// node, asks on from where the node asked about now sits, and ends when that node is gone.
TEST(Input, HelpKeySurvivesAHandlerThatDeletesOrMovesNodes)
{
    const struct {
        const char* name;
        std::function<void(InputTree&)> onC1; // what the handler does when asked about c1
        int c1;                               // the topic it names for c1
        const char* asked;
        int shown;
    } rows[] = {
        {"deletes the node asked about", [](InputTree& t) { t.tree->DeleteNode(t.node("c1")); }, 0, "c1", 11},
        {"deletes it and names a topic", [](InputTree& t) { t.tree->DeleteNode(t.node("c1")); }, 5, "c1", 5},
        {"deletes its parent", [](InputTree& t) { t.tree->DeleteNode(t.node("n1")); }, 0, "c1", 11},
        {"clears the tree", [](InputTree& t) { t.tree->Clear(); }, 0, "c1", 11},
        {"deletes a sibling", [](InputTree& t) { t.tree->DeleteNode(t.node("c0")); }, 0, "c1,n1", 7},
        {"moves it elsewhere and deletes the old parent",
         [](InputTree& t) {
             t.tree->MoveTo(t.node("c1"), t.node("n4"), amAddChildLast, false);
             t.tree->DeleteNode(t.node("n1"));
         },
         0, "c1,n4", 11},
    };
    for (const auto& r : rows) {
        InputTree t;
        platform::setHelpContext(t.tree.get(), 11);
        t.tree->SetExpanded(t.node("n1"), true);
        QStringList asked;
        t.tree->OnGetHelpContext = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, int& context) {
            const QString name = t.name(n);
            asked << name;
            if (name == QLatin1String("c1")) {
                r.onC1(t);
                context = r.c1;
            } else if (name == QLatin1String("n1")) {
                context = 7;
            }
        };
        t.tree->SetFocusedNode(t.node("c1"));
        t.key(Qt::Key_F1);
        EXPECT_EQ(asked.join(QLatin1Char(',')), QLatin1String(r.asked)) << r.name;
        EXPECT_EQ(t.tree->LastHelpContext(), r.shown) << r.name;
    }
}

TEST(Input, HelpAndMenuKeysAskFromTheFocusedNodeUpwards)
{
    InputTree t;
    t.tree->SetExpanded(t.node("n1"), true);
    QStringList asked;
    t.tree->OnGetHelpContext = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, int& context) {
        asked << t.name(n);
        if (t.name(n) == QLatin1String("n1"))
            context = 7;
    };
    t.tree->SetFocusedNode(t.node("c1"));
    t.key(Qt::Key_F1);
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("c1,n1"));
    EXPECT_EQ(t.tree->LastHelpContext(), 7);
    asked.clear();
    t.tree->SetFocusedNode(t.node("n4"));
    t.key(Qt::Key_F1);
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("n4"));
    EXPECT_EQ(t.tree->LastHelpContext(), 0);

    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    asked.clear();
    t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, QPoint, bool&, QMenu*& popup) {
        asked << t.name(n);
        if (t.name(n) == QLatin1String("n1"))
            popup = &menu;
    };
    t.tree->SetFocusedNode(t.node("c0"));
    t.key(Qt::Key_Menu);
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("c0,n1"));
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
}

// The menu key on c1 (under n1) with a menu handler that changes the tree while asked: the walk
// never reads a freed node, goes on from where the node asked about now sits, and ends when that
// node is gone. n1 and n4 give the menu.
TEST(Input, MenuKeySurvivesAHandlerThatDeletesOrMovesNodes)
{
    const struct {
        const char* name;
        std::function<void(InputTree&)> onC1;
        const char* asked;
        bool shown;
    } rows[] = {
        {"deletes the node asked about", [](InputTree& t) { t.tree->DeleteNode(t.node("c1")); }, "c1", false},
        {"deletes its parent", [](InputTree& t) { t.tree->DeleteNode(t.node("n1")); }, "c1", false},
        {"clears the tree", [](InputTree& t) { t.tree->Clear(); }, "c1", false},
        {"deletes a sibling", [](InputTree& t) { t.tree->DeleteNode(t.node("c0")); }, "c1,n1", true},
        {"moves it elsewhere and deletes the old parent",
         [](InputTree& t) {
             t.tree->MoveTo(t.node("c1"), t.node("n4"), amAddChildLast, false);
             t.tree->DeleteNode(t.node("n1"));
         },
         "c1,n4", true},
    };
    for (const auto& r : rows) {
        InputTree t;
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        t.tree->SetExpanded(t.node("n1"), true);
        QStringList asked;
        t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, QPoint, bool&, QMenu*& popup) {
            const QString name = t.name(n);
            asked << name;
            if (name == QLatin1String("c1"))
                r.onC1(t);
            else if (name == QLatin1String("n1") || name == QLatin1String("n4"))
                popup = &menu;
        };
        t.tree->SetFocusedNode(t.node("c1"));
        t.key(Qt::Key_Menu);
        EXPECT_EQ(asked.join(QLatin1Char(',')), QLatin1String(r.asked)) << r.name;
        EXPECT_EQ(menu.isVisible(), r.shown) << r.name;
        if (menu.isVisible())
            QTest::keyClick(&menu, Qt::Key_Escape); // the user closes it
        EXPECT_FALSE(menu.isVisible()) << r.name;
    }
}

// In a tree that drags by itself and selects on a right click, a right press asks for the menu
// at once; a menu handler that
// deletes the node pressed on leaves a tree that goes on working, with no freed node read.
TEST(Input, RightPressSurvivesAMenuHandlerThatDeletesTheNodePressed)
{
    InputTree t;
    t.tree->SetDragMode(dmAutomatic);
    t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRightClickSelect});
    t.click(t.label("n2"));
    const QPoint at = t.label("n3");
    QStringList asked;
    t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, QPoint, bool& askParent, QMenu*&) {
        asked << t.name(n);
        askParent = false;
        if (t.name(n) == QLatin1String("n3"))
            t.tree->DeleteNode(n);
    };
    QTest::mousePress(t.view(), Qt::RightButton, {}, at);
    QTest::mouseRelease(t.view(), Qt::RightButton, {}, at);
    EXPECT_EQ(asked.value(0), QStringLiteral("n3"));
    EXPECT_EQ(t.node("n3"), nullptr);
    EXPECT_EQ(t.tree->TotalCount(), 11u);
    t.click(t.label("n4"));
    EXPECT_EQ(t.selection(), QStringLiteral("n4"));
}

// In a tree that asks before each drag, a handler that deletes the node pressed on ends the
// press there: no drag is armed, no freed node is read, and the tree goes on working.
TEST(Input, PressSurvivesADragHandlerThatDeletesTheNodePressed)
{
    struct Case {
        const char* what;
        bool allowed;
        bool pressedSelected;
    };
    const Case cases[] = {
        {"allowed, pressed node not selected", true, false},
        {"allowed, pressed node selected", true, true},
        {"refused, pressed node not selected", false, false},
        {"refused, pressed node selected", false, true},
    };
    for (const Case& c : cases) {
        InputTree t;
        t.tree->SetDragMode(dmManual);
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        t.click(t.label(c.pressedSelected ? "n3" : "n2"));
        const QPoint at = t.label("n3");
        QStringList asked;
        t.tree->OnDragAllowed = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, bool& allowed) {
            asked << t.name(n);
            allowed = c.allowed;
            if (t.name(n) == QLatin1String("n3"))
                t.tree->DeleteNode(n);
        };
        QTest::mousePress(t.view(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsOLEDragPending)) << c.what;
        EXPECT_FALSE(t.tree->TreeStates().contains(tsClearPending)) << c.what;
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, at);
        EXPECT_EQ(asked.value(0), QStringLiteral("n3")) << c.what;
        EXPECT_EQ(t.node("n3"), nullptr) << c.what;
        EXPECT_EQ(t.tree->TotalCount(), 11u) << c.what;
        t.tree->OnDragAllowed = nullptr;
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4")) << c.what;
    }
}

// A focus handler that deletes the node pressed on, whether it lets the focus move or not, ends
// the press there: no freed node is read, and the tree goes on working.
TEST(Input, PressSurvivesAFocusHandlerThatDeletesTheNodePressed)
{
    for (const bool allowed : {true, false}) {
        InputTree t;
        t.click(t.label("n2"));
        const QPoint at = t.label("n3");
        QStringList asked;
        t.tree->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TColumnIndex, TColumnIndex, bool& a) {
            asked << t.name(n);
            a = allowed;
            if (n && t.name(n) == QLatin1String("n3"))
                t.tree->DeleteNode(n);
        };
        t.click(at);
        EXPECT_EQ(asked.value(0), QStringLiteral("n3")) << allowed;
        EXPECT_EQ(t.node("n3"), nullptr) << allowed;
        EXPECT_EQ(t.tree->TotalCount(), 11u) << allowed;
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QStringLiteral("n2")) << allowed;
        t.tree->OnFocusChanging = nullptr;
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4")) << allowed;
    }
}

// A checking handler that deletes the node whose check box was pressed, whether it lets the
// check go on or not, leaves no check pending and no freed node read; the tree goes on working.
TEST(Input, CheckBoxPressSurvivesACheckingHandlerThatDeletesTheNode)
{
    for (const bool allowed : {true, false}) {
        InputTree t;
        QStringList asked;
        t.tree->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool& a) {
            asked << t.name(n);
            a = allowed;
            if (t.name(n) == QLatin1String("n7"))
                t.tree->DeleteNode(n);
        };
        const QPoint at = t.checkBox("n7");
        QTest::mousePress(t.view(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsMouseCheckPending)) << allowed;
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, at);
        EXPECT_EQ(asked, QStringList{QStringLiteral("n7")}) << allowed;
        EXPECT_EQ(t.node("n7"), nullptr) << allowed;
        EXPECT_EQ(t.tree->TotalCount(), 11u) << allowed;
        t.tree->OnChecking = nullptr;
        QTest::mouseClick(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
        EXPECT_EQ(t.tree->CheckState(t.node("n8")), csCheckedNormal) << allowed;
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4")) << allowed;
    }
}

// A change handler that deletes the node pressed on while the press replaces the selection
// ends the press there: no freed node is read, and the tree goes on working.
TEST(Input, PressSurvivesAChangeHandlerThatDeletesTheNodePressed)
{
    InputTree t;
    t.click(t.label("n2"));
    bool armed = true;
    t.tree->OnChange = [&](TBaseLazyTree*, PLazyNode) {
        if (armed && t.node("n3")) {
            armed = false;
            t.tree->DeleteNode(t.node("n3"));
        }
    };
    t.click(t.label("n3"));
    EXPECT_FALSE(armed);
    EXPECT_EQ(t.node("n3"), nullptr);
    EXPECT_EQ(t.tree->TotalCount(), 11u);
    t.tree->OnChange = nullptr;
    t.click(t.label("n4"));
    EXPECT_EQ(t.selection(), QStringLiteral("n4"));
}

// Alt and a click on a label selects that node alone without moving the focus, and the owner
// hears of it whenever the selection changed, also when one other node had been selected.
TEST(Selection, AnAltClickSelectsTheNodeAloneAndSaysSo)
{
    struct Row {
        const char* name;
        std::function<void(InputTree&)> before;
        const char* selection;
        bool changed;
    };
    const Row rows[] = {
        {"one other node selected", [](InputTree& t) { t.click(t.label("n2")); }, "n4", true},
        {"several nodes selected",
         [](InputTree& t) {
             t.click(t.label("n2"));
             t.click(t.label("n5"), Qt::ShiftModifier);
         },
         "n4", true},
        {"the node alone selected already",
         [](InputTree& t) {
             t.click(t.label("n2"));
             t.click(t.label("n4"), Qt::AltModifier);
         },
         "n4", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        InputTree t;
        r.before(t);
        PLazyNode focused = t.tree->FocusedNode();
        int changes = 0;
        t.tree->OnChange = [&](TBaseLazyTree*, PLazyNode) { ++changes; };
        t.click(t.label("n4"), Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(t.tree->FocusedNode(), focused);
        EXPECT_EQ(changes > 0, r.changed) << changes;
    }
}


// A press on a node's expand button runs the expansion handlers; one that deletes the node
// pressed on, its parent, or clears the tree ends the toggle there: no freed node is read or
// written, and the tree goes on working. g0 is a child of c0, c0 one of n1; n5 makes its
// children only when asked.
TEST(Input, ExpandButtonSurvivesAnExpansionHandlerThatDeletesTheNode)
{
    enum Handler { Expanding, Expanded, Collapsing, Collapsed, InitChildren };
    const struct {
        const char* what;
        Handler handler;
        const char* pressed; // the node whose button is pressed
        const char* victim;  // the node the handler deletes ("" clears the tree)
        uint32_t left;       // nodes left afterwards
    } rows[] = {
        {"expanding deletes the node", Expanding, "n1", "n1", 9},
        {"expanding deletes its parent", Expanding, "c0", "n1", 9},
        {"expanding clears the tree", Expanding, "n1", "", 0},
        {"expanded deletes the node", Expanded, "n1", "n1", 9},
        {"collapsing deletes the node", Collapsing, "n1", "n1", 9},
        {"collapsed deletes the node", Collapsed, "n1", "n1", 9},
        {"collapsed clears the tree", Collapsed, "n1", "", 0},
        {"making the children deletes the node", InitChildren, "n5", "n5", 12},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.add(t.node("c0"), QStringLiteral("g0"));
        t.tree->SetHasChildren(t.node("n5"), true);
        const bool collapse = r.handler == Collapsing || r.handler == Collapsed;
        t.tree->SetExpanded(t.node("n1"), collapse || QLatin1String(r.pressed) == QLatin1String("c0"));
        int calls = 0;
        const auto act = [&](PLazyNode n) {
            if (t.name(n) != QLatin1String(r.pressed) || calls++ > 0)
                return;
            if (*r.victim)
                t.tree->DeleteNode(t.node(r.victim));
            else
                t.tree->Clear();
        };
        switch (r.handler) {
        case Expanding:
            t.tree->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool&) { act(n); };
            break;
        case Expanded:
            t.tree->OnExpanded = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
            break;
        case Collapsing:
            t.tree->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool&) { act(n); };
            break;
        case Collapsed:
            t.tree->OnCollapsed = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
            break;
        case InitChildren:
            t.tree->OnInitChildren = [&](TBaseLazyTree*, PLazyNode n, uint32_t& count) {
                count = 2;
                act(n);
            };
            break;
        }
        t.click(t.button(r.pressed));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(t.tree->TotalCount(), r.left);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        if (r.left > 0) {
            t.click(t.label("n4"));
            EXPECT_EQ(t.selection(), QStringLiteral("n4"));
        }
    }
}

// A double click whose handlers delete the node clicked on acts on no freed node: the click
// handlers, a checking handler on the check box and a height reset handler alike; the tree goes
// on working.
TEST(Input, DoubleClickSurvivesAHandlerThatDeletesTheNode)
{
    enum Handler { NodeDblClick, ColumnDblClick, Checking, HeightReset };
    const struct {
        const char* what;
        Handler handler;
        const char* node;
        bool onBox; // double click on the check box, else on the label
    } rows[] = {
        {"node double click on the label", NodeDblClick, "n1", false},
        {"node double click on the check box", NodeDblClick, "n7", true},
        {"column double click", ColumnDblClick, "n1", false},
        {"checking on the check box", Checking, "n7", true},
        {"height reset on the splitter", HeightReset, "n3", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        if (r.handler == ColumnDblClick || r.handler == HeightReset) {
            TLazyTreeColumn* c = t.tree->Header().Columns().Add();
            c->SetWidth(200);
            if (r.handler == HeightReset) {
                c->SetOptions(c->Options() + coFixed);
                t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toNodeHeightResize +
                                                     toNodeHeightDblClickResize);
            }
        }
        QPoint at = r.onBox ? t.checkBox(r.node) : t.label(r.node);
        if (r.handler == HeightReset)
            at.setY(t.tree->GetDisplayRect(t.node(r.node), 0, false).bottom - 2);
        int calls = 0;
        const auto act = [&](PLazyNode n) {
            // The first press of the double click asks to check too; the double click deletes.
            if (n && t.name(n) == QLatin1String(r.node) && ++calls == (r.handler == Checking ? 2 : 1))
                t.tree->DeleteNode(n);
        };
        switch (r.handler) {
        case NodeDblClick:
            t.tree->OnNodeDblClick = [&](TBaseLazyTree*, const THitInfo& hit) { act(hit.HitNode); };
            break;
        case ColumnDblClick:
            t.tree->OnColumnDblClick = [&](TBaseLazyTree*, TColumnIndex, TShiftState) { act(t.node(r.node)); };
            break;
        case Checking:
            t.tree->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) { act(n); };
            break;
        case HeightReset:
            t.tree->OnNodeHeightDblClickResize = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, TShiftState, QPoint,
                                                     bool&) { act(n); };
            break;
        }
        t.click(at);
        QTest::mouseDClick(t.view(), Qt::LeftButton, {}, at);
        EXPECT_EQ(t.node(r.node), nullptr);
        EXPECT_EQ(t.tree->TotalCount(), QLatin1String(r.node) == QLatin1String("n1") ? 9u : 11u);
        EXPECT_FALSE(t.tree->TreeStates().contains(tsMouseCheckPending));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
}

// A release whose handlers delete the node released on clicks it no more and acts on it no
// further: the clear a press left pending, the commit of a pressed check box, a column click
// before the node click; a right click then asks for the menu of no node. The tree goes on working.
// A selected node the program deletes is first told it leaves the selection: a removal handler
// that deletes that node again, or its parent, makes the deletion it started the whole of it.
TEST(Input, ADeletedNodeWhoseRemovalHandlerDeletesItOrItsParentIsFreedOnce)
{
    const struct {
        const char* what;
        const char* selected;
        const char* deletedByHandler;
        unsigned totalAfter;
    } rows[] = {
        {"the node itself", "n3", "n3", 11u},
        {"its parent", "c0", "n1", 9u},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->FullExpand();
        t.click(t.label(r.selected));
        ASSERT_EQ(t.selection(), QLatin1String(r.selected));
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) {
            if (PLazyNode n = t.node(r.deletedByHandler))
                t.tree->DeleteNode(n);
        };
        t.tree->DeleteNode(t.node(r.selected));
        t.tree->OnRemoveFromSelection = nullptr;
        EXPECT_EQ(t.node(r.selected), nullptr);
        EXPECT_EQ(t.node(r.deletedByHandler), nullptr);
        EXPECT_EQ(t.tree->TotalCount(), r.totalAfter);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
}

TEST(Input, ReleaseSurvivesAHandlerThatDeletesTheNode)
{
    enum Handler { PendingClear, Checked, ColumnClick, RightNodeClick };
    const struct {
        const char* what;
        Handler handler;
        const char* node;
        const char* menuAsked; // the nodes the menu handler was asked about
    } rows[] = {
        {"the pending clear", PendingClear, "n3", ""},
        {"the checked handler", Checked, "n7", ""},
        {"a column click", ColumnClick, "n3", ""},
        {"a right node click", RightNodeClick, "n3", "-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        QPoint at = r.handler == Checked ? t.checkBox(r.node) : t.label(r.node);
        QStringList clicked;
        QStringList menuAsked;
        t.tree->OnNodeClick = [&](TBaseLazyTree*, const THitInfo& hit) { clicked << t.name(hit.HitNode); };
        const auto del = [&]() {
            if (PLazyNode n = t.node(r.node))
                t.tree->DeleteNode(n);
        };
        Qt::MouseButton button = Qt::LeftButton;
        switch (r.handler) {
        case PendingClear:
            // n2..n3 selected in a tree that drags by itself: a press on n3 leaves the clear for
            // the release, so that the selection could be dragged.
            t.tree->SetDragMode(dmAutomatic);
            t.click(t.label("n2"));
            t.click(at, Qt::ShiftModifier);
            t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) { del(); };
            break;
        case Checked:
            t.tree->OnChecked = [&](TBaseLazyTree*, PLazyNode) { del(); };
            break;
        case ColumnClick:
            t.tree->Header().Columns().Add()->SetWidth(200);
            at = t.label(r.node);
            t.tree->OnColumnClick = [&](TBaseLazyTree*, TColumnIndex, TShiftState) { del(); };
            break;
        case RightNodeClick:
            button = Qt::RightButton;
            t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRightClickSelect});
            t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, QPoint, bool&, QMenu*&) {
                menuAsked << t.name(n);
            };
            t.tree->OnNodeClick = [&](TBaseLazyTree*, const THitInfo& hit) {
                clicked << t.name(hit.HitNode);
                del();
            };
            break;
        }
        clicked.clear();
        QTest::mouseClick(t.view(), button, {}, at);
        EXPECT_EQ(t.node(r.node), nullptr);
        EXPECT_EQ(t.tree->TotalCount(), 11u);
        EXPECT_EQ(clicked.join(QLatin1Char(',')), QLatin1String(r.handler == RightNodeClick ? r.node : ""));
        EXPECT_EQ(menuAsked.join(QLatin1Char(',')), QLatin1String(r.menuAsked));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.tree->OnNodeClick = nullptr;
        t.tree->OnRemoveFromSelection = nullptr;
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
}

// A key that takes the focused node out of the selection before it moves the focus: the
// selection handler deletes the node the key goes to, or its parent. The key goes where it leads
// in the tree as the handler left it, or the focus stays; it never lands on a freed node.
TEST(Input, AKeyGoesOnThroughTheTreeItsSelectionHandlerLeaves)
{
    const struct {
        const char* what;
        std::function<void(InputTree&)> before; // leaves the focus and the selection
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* deleted;
        const char* focused;
        const char* selection;
    } rows[] = {
        {"Down, the node below deleted", [](InputTree& t) { t.click(t.label("n2")); }, Qt::Key_Down, {}, "n3", "n4", "n4"},
        {"Up, the node above deleted", [](InputTree& t) { t.click(t.label("n2")); }, Qt::Key_Up, {}, "n1", "n0", "n0"},
        {"Down, the last node deleted", [](InputTree& t) { t.click(t.label("n8")); }, Qt::Key_Down, {}, "n9", "n8", "n8"},
        {"Shift+Right, the first child deleted",
         [](InputTree& t) {
             t.click(t.label("n2"));
             t.key(Qt::Key_Up, Qt::ShiftModifier);
             t.tree->SetExpanded(t.node("n1"), true);
         },
         Qt::Key_Right, Qt::ShiftModifier, "c0", "n1", "n2"},
        {"Shift+Left, the parent deleted",
         [](InputTree& t) {
             t.tree->SetExpanded(t.node("n1"), true);
             t.click(t.label("n0"));
             t.key(Qt::Key_Down, Qt::ShiftModifier);
             t.key(Qt::Key_Down, Qt::ShiftModifier);
         },
         Qt::Key_Left, Qt::ShiftModifier, "n1", "-", "n0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        r.before(t);
        bool done = false;
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) {
            if (PLazyNode n = done ? nullptr : t.node(r.deleted)) {
                done = true;
                t.tree->DeleteNode(n);
            }
        };
        t.key(r.key, r.modifiers);
        t.tree->OnRemoveFromSelection = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QLatin1String(r.focused));
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// A range key selects from where the focus was to where it goes: the handler of that selection
// deletes the node the focus went to. The key ends with nothing focused and the range it selected,
// never reading the freed node.
TEST(Input, ARangeKeyWhoseSelectionHandlerDeletesTheFocusedNodeEnds)
{
    const struct {
        const char* what;
        const char* start;
        int key;
        const char* deleted;
        const char* selection;
    } rows[] = {
        {"Shift+End", "n2", Qt::Key_End, "n9", "n2,n3,n4,n5,n6,n7,n8"},
        {"Shift+Home", "n4", Qt::Key_Home, "n0", "n1,c0,c1,n2,n3,n4"},
        {"Shift+Page Down", "n2", Qt::Key_PageDown, "n9", "n2,n3,n4,n5,n6,n7,n8"},
        {"Shift+Left from a later child", "c1", Qt::Key_Left, "n1", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->SetExpanded(t.node("n1"), true);
        t.click(t.label(r.start));
        bool done = false;
        t.tree->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode) {
            if (PLazyNode n = done ? nullptr : t.node(r.deleted)) {
                done = true;
                t.tree->DeleteNode(n);
            }
        };
        t.key(r.key, Qt::ShiftModifier);
        t.tree->OnAddToSelection = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(t.tree->FocusedNode(), nullptr);
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        // The keys go on from the top.
        t.key(Qt::Key_Down);
        EXPECT_EQ(t.tree->FocusedNode(), t.tree->GetFirstVisible());
    }
}

// A range key takes the selected nodes it passes out of the selection: the removal handler
// deletes the node told of, a node the range reached before it, the range's end or every node.
// The range goes on with the nodes that are left and selects none that was freed.
TEST(Input, ARangeKeyWhoseRemovalHandlerDeletesNodesGoesOnWithTheRest)
{
    const auto n2ToN5 = [](InputTree& t) {
        t.click(t.label("n2"));
        t.click(t.label("n5"), Qt::ShiftModifier);
    };
    const auto n5ToN2 = [](InputTree& t) {
        t.click(t.label("n5"));
        t.click(t.label("n2"), Qt::ShiftModifier);
    };
    const auto n0ToC1 = [](InputTree& t) {
        t.tree->SetExpanded(t.node("n1"), true);
        t.click(t.label("n0"));
        for (int i = 0; i < 3; ++i)
            t.key(Qt::Key_Down, Qt::ShiftModifier);
    };
    const struct {
        const char* what;
        std::function<void(InputTree&)> before; // leaves the selection, its anchor and the focus
        int key;
        const char* trigger; // the node whose removal runs the handler
        const char* victim;  // "*" clears the tree
        uint32_t left; // the nodes left
        const char* selection;
        const char* focus;
    } rows[] = {
        {"Shift+Home, the node told of deletes itself", n2ToN5, Qt::Key_Home, "n3", "n3", 11, "n0,n1,n2", "n0"},
        {"Shift+Home, a node the range reached before deleted, with its children", n2ToN5, Qt::Key_Home, "n3", "n1", 9,
         "n0,n2", "n0"},
        {"Shift+Home, the end of the range deleted", n2ToN5, Qt::Key_Home, "n3", "n5", 11, "n0,n1,n2", "n0"},
        {"Shift+Home, the tree cleared", n2ToN5, Qt::Key_Home, "n3", "*", 0, "", "-"},
        {"Shift+End, the node told of deletes itself", n5ToN2, Qt::Key_End, "n3", "n3", 11, "n5,n6,n7,n8,n9", "n9"},
        {"Shift+Left from a later child, the node told of deletes itself", n0ToC1, Qt::Key_Left, "c0", "c0", 11, "n0,n1",
         "n1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        r.before(t);
        const bool clears = QByteArray(r.victim) == "*";
        bool done = false;
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            if (done || t.name(n) != QLatin1String(r.trigger))
                return;
            done = true;
            if (clears)
                t.tree->Clear();
            else
                t.tree->DeleteNode(t.node(r.victim));
        };
        t.key(r.key, Qt::ShiftModifier);
        t.tree->OnRemoveFromSelection = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(t.tree->TotalCount(), r.left);
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QLatin1String(r.focus));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        if (clears)
            continue;
        // The keys go on from there.
        t.key(Qt::Key_Home);
        EXPECT_EQ(t.selection(), QStringLiteral("n0"));
    }
}

// The program's unselecting of a range and inverting of the selection: the removal handler
// deletes the node told of, a node still to be added or the range's end. They go on with the
// nodes that are left and select none that was freed.
TEST(Selection, UnselectingAndInvertingGoOnWithTheNodesTheRemovalHandlerLeaves)
{
    const struct {
        const char* what;
        std::function<void(InputTree&)> call;
        const char* victim; // deleted when n3 is told of
        uint32_t left;      // the nodes left
        const char* selection;
    } rows[] = {
        {"unselecting, the node told of deletes itself",
         [](InputTree& t) { t.tree->UnselectNodes(t.node("n2"), t.node("n5")); }, "n3", 11, "n7"},
        {"unselecting, the end of the range deleted", [](InputTree& t) { t.tree->UnselectNodes(t.node("n2"), t.node("n5")); },
         "n5", 11, "n7"},
        {"inverting the shown nodes, the node told of deletes itself", [](InputTree& t) { t.tree->InvertSelection(true); },
         "n3", 11, "n0,n1,n6,n8,n9"},
        {"inverting every node, a node to be added deleted with its children",
         [](InputTree& t) { t.tree->InvertSelection(false); }, "n1", 9, "n0,n6,n8,n9"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.click(t.label("n2"));
        t.click(t.label("n5"), Qt::ShiftModifier);
        t.click(t.label("n7"), Qt::ControlModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5,n7"));
        bool done = false;
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            if (done || t.name(n) != QLatin1String("n3"))
                return;
            done = true;
            t.tree->DeleteNode(t.node(r.victim));
        };
        r.call(t);
        t.tree->OnRemoveFromSelection = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(t.tree->TotalCount(), r.left);
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// A press whose selection, change or focus-move handlers delete the node pressed on, or a node of
// the range it selects, acts on no freed node: the selection holds no freed node and the tree
// goes on working.
TEST(Input, PressSurvivesASelectionHandlerThatDeletesNodes)
{
    enum Handler { Add, Remove, Changed, Collapsing };
    const struct {
        const char* what;
        std::function<void(InputTree&)> before; // the user's clicks that set the scene
        const char* pressed;
        Handler handler;
        const char* trigger; // the handler deletes when told of this node
        const char* victim;
        Qt::KeyboardModifiers keys;
        const char* selection;
        const char* focus;
    } rows[] = {
        {"a click reducing a multi-selection, the removal handler deletes the node pressed",
         [](InputTree& t) { t.click(t.label("n2")), t.click(t.label("n3"), Qt::ShiftModifier); }, "n3", Remove, "n3", "n3",
         {}, "", "-"},
        {"a click, the add handler deletes the node pressed", [](InputTree& t) { t.click(t.label("n2")); }, "n3", Add, "n3",
         "n3", {}, "", "-"},
        {"a click, the change handler deletes the node pressed", [](InputTree& t) { t.click(t.label("n2")); }, "n3", Changed,
         "n3", "n3", {}, "", "-"},
        {"Ctrl and a click, the add handler deletes the node pressed", [](InputTree& t) { t.click(t.label("n2")); }, "n3", Add,
         "n3", "n3", Qt::ControlModifier, "n2", "-"},
        {"Shift and a click, the add handler deletes a node of the range", [](InputTree& t) { t.click(t.label("n2")); },
         "n5", Add, "n3", "n4", Qt::ShiftModifier, "n2,n3,n5", "n5"},
        {"Shift and a click, the add handler deletes the node pressed", [](InputTree& t) { t.click(t.label("n2")); }, "n5", Add,
         "n3", "n5", Qt::ShiftModifier, "n2,n3,n4", "-"},
        {"Shift and a click, the removal handler deletes the node pressed", [](InputTree& t) { t.click(t.label("n2")); },
         "n5", Remove, "n2", "n5", Qt::ShiftModifier, "", "-"},
        {"Ctrl and a click in a tree that drags, the add handler on the release deletes the node",
         [](InputTree& t) {
             t.tree->SetDragMode(dmAutomatic);
             t.click(t.label("n2"));
         },
         "n3", Add, "n3", "n3", Qt::ControlModifier, "n2", "-"},
        {"a click that collapses the node focused before, its handler deletes the node pressed",
         [](InputTree& t) {
             t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() + toAutoExpand);
             t.click(t.label("n1"));
         },
         "n3", Collapsing, "n1", "n3", {}, "", "n1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        r.before(t);
        bool done = false;
        const auto act = [&](PLazyNode n) {
            if (!done && n && t.name(n) == QLatin1String(r.trigger)) {
                done = true;
                t.tree->DeleteNode(t.node(r.victim));
            }
        };
        switch (r.handler) {
        case Add:
            t.tree->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
            break;
        case Remove:
            t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
            break;
        case Changed:
            t.tree->OnChange = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
            break;
        case Collapsing:
            t.tree->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool&) { act(n); };
            break;
        }
        t.click(t.label(r.pressed), r.keys);
        EXPECT_TRUE(done);
        EXPECT_EQ(t.node(r.victim), nullptr);
        EXPECT_EQ(t.tree->TotalCount(), 11u);
        EXPECT_EQ(t.selection(), QLatin1String(r.selection));
        EXPECT_EQ(t.name(t.tree->FocusedNode()), QLatin1String(r.focus));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.tree->OnAddToSelection = nullptr;
        t.tree->OnRemoveFromSelection = nullptr;
        t.tree->OnChange = nullptr;
        t.tree->OnCollapsing = nullptr;
        t.click(t.label("n6"));
        EXPECT_EQ(t.selection(), QStringLiteral("n6"));
    }
}

// A click or double click handler that deletes the tree itself (a window that closes on a
// click) ends the click there: nothing of the freed tree is touched afterwards.
TEST(Input, AClickHandlerMayDeleteTheTree)
{
    enum Handler { NodeClick, ColumnClick, NodeDblClick, ColumnDblClick };
    const struct {
        const char* what;
        Handler handler;
        Qt::MouseButton button;
        bool doubleClick;
    } rows[] = {
        {"node click", NodeClick, Qt::LeftButton, false},
        {"node click with the right button", NodeClick, Qt::RightButton, false},
        {"column click", ColumnClick, Qt::LeftButton, false},
        {"node double click", NodeDblClick, Qt::LeftButton, true},
        {"column double click", ColumnDblClick, Qt::LeftButton, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRightClickSelect});
        if (r.handler == ColumnClick || r.handler == ColumnDblClick)
            t.tree->Header().Columns().Add()->SetWidth(200);
        int menuAsked = 0;
        t.tree->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, QPoint, bool&, QMenu*&) { ++menuAsked; };
        const auto deleteTree = [&]() { delete t.tree.release(); };
        switch (r.handler) {
        case NodeClick:
            t.tree->OnNodeClick = [&](TBaseLazyTree*, const THitInfo&) { deleteTree(); };
            break;
        case ColumnClick:
            t.tree->OnColumnClick = [&](TBaseLazyTree*, TColumnIndex, TShiftState) { deleteTree(); };
            break;
        case NodeDblClick:
            t.tree->OnNodeDblClick = [&](TBaseLazyTree*, const THitInfo&) { deleteTree(); };
            break;
        case ColumnDblClick:
            t.tree->OnColumnDblClick = [&](TBaseLazyTree*, TColumnIndex, TShiftState) { deleteTree(); };
            break;
        }
        const QPoint at = t.label("n3");
        const QPointer<QWidget> view = t.view();
        if (r.doubleClick) {
            t.click(at);
            QTest::mouseDClick(view, r.button, {}, at);
        } else {
            QTest::mouseClick(view, r.button, {}, at);
        }
        EXPECT_TRUE(view.isNull());
        EXPECT_EQ(t.tree, nullptr);
        EXPECT_EQ(menuAsked, 0);
    }
}

// Ctrl+A whose add handler clears the tree on the first node it is told of selects none of the
// freed nodes and leaves an empty tree that goes on working.
TEST(Selection, SelectingAllSurvivesAnAddHandlerThatClearsTheTree)
{
    InputTree t;
    t.click(t.label("n0"));
    int told = 0;
    t.tree->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode) {
        if (++told == 1)
            t.tree->Clear();
    };
    t.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(t.tree->TotalCount(), 0u);
    EXPECT_EQ(t.tree->SelectedCount(), 0u);
    EXPECT_EQ(checkInvariants(*t.tree), QString());
    t.tree->OnAddToSelection = nullptr;
    t.add(nullptr, QStringLiteral("again"));
    t.click(t.label("again"));
    EXPECT_EQ(t.selection(), QStringLiteral("again"));
}

// A click on the expand button of a tree with nodes of their own heights, whose measuring
// handler deletes the child it measures, others or the node expanded, reads no freed node:
// the heights added are those of the children left and the tree goes on working.
TEST(Input, ExpansionSurvivesAMeasuringHandlerThatDeletesNodes)
{
    const struct {
        const char* what;
        const char* measured; // the child whose measuring deletes
        std::vector<const char*> victims;
        uint32_t left;
        const char* shown; // the children shown afterwards ("-" when n1 is gone)
    } rows[] = {
        {"the child measured", "c0", {"c0"}, 12, "c1,c2"},
        {"the next child", "c0", {"c1"}, 12, "c0,c2"},
        {"the child measured and the next one", "c0", {"c0", "c1"}, 11, "c2"},
        {"the last child", "c2", {"c2"}, 12, "c0,c1"},
        {"the node expanded", "c1", {"n1"}, 9, "-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.add(t.node("n1"), QStringLiteral("c2"));
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
        bool done = false;
        t.tree->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& height) {
            height = 20;
            if (!done && t.name(n) == QLatin1String(r.measured)) {
                done = true;
                for (const char* v : r.victims)
                    t.tree->DeleteNode(t.node(v));
            }
        };
        t.click(t.button("n1"));
        EXPECT_TRUE(done);
        EXPECT_EQ(t.tree->TotalCount(), r.left);
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        QStringList shown;
        if (PLazyNode n1 = t.node("n1")) {
            EXPECT_TRUE(t.tree->Expanded(n1));
            for (PLazyNode c = n1->FirstChild; c; c = c->NextSibling)
                shown << t.name(c);
        }
        EXPECT_EQ(shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(',')), QLatin1String(r.shown));
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
}

// A click on a check box whose checking spreads to the children and the parent, with a
// checking or checked handler that deletes the node clicked, a child or the parent, tells no
// handler of a freed node and leaves a tree that goes on checking.
TEST(Input, CheckClickSurvivesASpreadingHandlerThatDeletesNodes)
{
    enum Handler { Checking, Checked };
    const struct {
        const char* what;
        const char* clicked;
        Handler handler;
        const char* trigger; // the handler deletes when told of this node
        std::vector<const char*> victims;
        const char* told; // the nodes the checked handler heard of, in order
        const char* n1State; // n1's check state afterwards ("-" when it is gone)
    } rows[] = {
        {"a child's checked handler deletes the parent clicked", "n1", Checked, "c0", {"n1"}, "c0", "-"},
        {"a child's checked handler deletes that child", "n1", Checked, "c0", {"c0"}, "c0,c1,n1", "checked"},
        {"a child's checking handler deletes that child", "n1", Checking, "c0", {"c0"}, "c1,n1", "checked"},
        {"a child's checking handler deletes every child", "n1", Checking, "c0", {"c0", "c1"}, "n1", "checked"},
        {"the parent's checking handler deletes the parent with the child clicked", "c0", Checking, "n1", {"n1"}, "",
         "-"},
        {"the parent's checked handler deletes the child clicked", "c0", Checked, "n1", {"c0"}, "n1", "other"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() + toAutoTristateTracking);
        t.tree->SetCheckType(t.node("n1"), ctTriStateCheckBox);
        t.tree->SetCheckType(t.node("c0"), ctCheckBox);
        t.tree->SetCheckType(t.node("c1"), ctCheckBox);
        t.tree->SetExpanded(t.node("n1"), true);
        const QPoint at = t.checkBox(r.clicked) + QPoint(18 * int(t.tree->GetNodeLevel(t.node(r.clicked))), 0);
        bool done = false;
        QStringList told;
        const auto act = [&](PLazyNode n) {
            if (!done && t.name(n) == QLatin1String(r.trigger)) {
                done = true;
                for (const char* v : r.victims)
                    t.tree->DeleteNode(t.node(v));
            }
        };
        t.tree->OnChecked = [&](TBaseLazyTree*, PLazyNode n) {
            told << t.name(n);
            if (r.handler == Checked)
                act(n);
        };
        t.tree->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) {
            if (r.handler == Checking)
                act(n);
        };
        QTest::mouseClick(t.view(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(done);
        EXPECT_EQ(told.join(QLatin1Char(',')), QLatin1String(r.told));
        const PLazyNode n1 = t.node("n1");
        EXPECT_EQ(!n1 ? QStringLiteral("-")
                      : t.tree->CheckState(n1) == csCheckedNormal ? QStringLiteral("checked")
                                                                  : QStringLiteral("other"),
                  QLatin1String(r.n1State));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.tree->OnChecked = nullptr;
        t.tree->OnChecking = nullptr;
        QTest::mouseClick(t.view(), Qt::LeftButton, {}, t.checkBox("n8"));
        EXPECT_EQ(t.tree->CheckState(t.node("n8")), csCheckedNormal);
    }
}

// A node initialised again whose initialisation handler deletes it, its parent or siblings, or
// asks for a selection or an expansion whose handler deletes it, is left alone afterwards; the
// walk over the children initialised again passes over the ones deleted.
TEST(Input, AnInitialisationHandlerMayDeleteItsNode)
{
    enum Handler { Init, Add, Expanded };
    const struct {
        const char* what;
        const char* reinit; // the node initialised again, with its subtree when a parent
        const char* trigger; // the handler deletes when told of this node
        std::vector<const char*> victims;
        TLazyNodeInitStates asked;
        Handler handler;
        uint32_t left;
        const char* initialised; // the nodes initialised again, in order
    } rows[] = {
        {"the initialisation handler deletes the node", "n3", "n3", {"n3"}, {}, Init, 12, "n3"},
        {"the add handler deletes the node asked to be selected", "n3", "n3", {"n3"}, {ivsSelected}, Add, 12, "n3"},
        {"the expansion handler deletes the node asked to be expanded", "n1", "n1", {"n1"},
         {ivsExpanded, ivsHasChildren}, Expanded, 9, "n1"},
        {"a child deletes itself", "n1", "c0", {"c0"}, {}, Init, 12, "n1,c0,c1,c2"},
        {"a child deletes its next siblings", "n1", "c0", {"c1", "c2"}, {}, Init, 11, "n1,c0"},
        {"a child deletes its previous sibling and itself", "n1", "c1", {"c0", "c1"}, {}, Init, 11, "n1,c0,c1,c2"},
        {"a child deletes its parent", "n1", "c1", {"n1"}, {}, Init, 9, "n1,c0,c1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.add(t.node("n1"), QStringLiteral("c2"));
        t.tree->ValidateNode(nullptr, true);
        const PLazyNode trigger = t.node(r.trigger);
        bool done = false;
        QStringList initialised;
        const auto act = [&](PLazyNode n) {
            if (!done && n == trigger) {
                done = true;
                for (const char* v : r.victims)
                    t.tree->DeleteNode(t.node(v));
            }
        };
        t.tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
            initialised << t.name(n);
            if (n != trigger)
                return;
            states += r.asked;
            if (r.handler == Init)
                act(n);
        };
        t.tree->OnAddToSelection = [&](TBaseLazyTree*, PLazyNode n) {
            if (r.handler == Add)
                act(n);
        };
        t.tree->OnExpanded = [&](TBaseLazyTree*, PLazyNode n) {
            if (r.handler == Expanded)
                act(n);
        };
        t.tree->ReinitNode(t.node(r.reinit), true);
        EXPECT_TRUE(done);
        EXPECT_EQ(t.node(r.victims.front()), nullptr);
        EXPECT_EQ(t.tree->TotalCount(), r.left);
        EXPECT_EQ(initialised.join(QLatin1Char(',')), QLatin1String(r.initialised));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.tree->OnInitNode = nullptr;
        t.tree->OnAddToSelection = nullptr;
        t.tree->OnExpanded = nullptr;
        t.click(t.label("n4"));
        EXPECT_EQ(t.selection(), QStringLiteral("n4"));
    }
}

// Clearing a selection whose removal handler deletes other selected nodes tells of every node
// once, by a click that replaces the selection and by a program inside an update alike. The
// selection is told of in the order its nodes lie in memory: the handler deletes the first
// nodes by name still to be told of when it is told of the first one.
TEST(Selection, ClearingTellsOfEachNodeOnceWhenTheRemovalHandlerDeletesSelectedNodes)
{
    const struct {
        const char* what;
        bool inUpdate;
        size_t victims; // deleted when told of the first node
    } rows[] = {
        {"a click, one node still to be told of deleted", false, 1},
        {"a click, two nodes still to be told of deleted", false, 2},
        {"a program in an update, one node still to be told of deleted", true, 1},
        {"a program in an update, two nodes still to be told of deleted", true, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.click(t.label("n2"));
        t.click(t.label("n5"), Qt::ShiftModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5"));
        QStringList told;
        bool done = false;
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            told << t.name(n);
            if (done)
                return;
            done = true;
            size_t left = r.victims;
            for (const char* v : {"n2", "n3", "n4", "n5"})
                if (left > 0 && t.name(n) != QLatin1String(v)) {
                    t.tree->DeleteNode(t.node(v));
                    --left;
                }
        };
        if (r.inUpdate) {
            t.tree->BeginUpdate();
            t.tree->ClearSelection();
            t.tree->EndUpdate();
        } else {
            t.click(t.label("n7"));
        }
        told.sort();
        EXPECT_EQ(told.join(QLatin1Char(',')), QStringLiteral("n2,n3,n4,n5"));
        EXPECT_EQ(t.tree->TotalCount(), 12u - uint32_t(r.victims));
        EXPECT_EQ(t.selection(), r.inUpdate ? QString() : QStringLiteral("n7"));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
        t.tree->OnRemoveFromSelection = nullptr;
    }
}

// With the selection restored by text, a node taken out of the selection whose removal handler
// deletes it is not selected again when a node of its text comes back.
TEST(Selection, ANodeDeselectedAndDeletedIsNotRestoredByItsText)
{
    InputTree t;
    t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRestoreSelection});
    t.click(t.label("n2"));
    t.click(t.label("n3"), Qt::ControlModifier);
    ASSERT_EQ(t.selection(), QStringLiteral("n2,n3"));
    t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
        if (t.name(n) == QLatin1String("n3"))
            t.tree->DeleteNode(n);
    };
    t.click(t.label("n3"), Qt::ControlModifier);
    EXPECT_EQ(t.node("n3"), nullptr);
    EXPECT_EQ(t.selection(), QStringLiteral("n2"));
    t.tree->OnRemoveFromSelection = nullptr;
    t.add(nullptr, QStringLiteral("n3"));
    t.add(nullptr, QStringLiteral("n2"));
    EXPECT_EQ(t.selection(), QStringLiteral("n2,n2"));
    EXPECT_EQ(checkInvariants(*t.tree), QString());
}

// A press, plain or with Ctrl, whose change or focus handler deletes the tree itself (a window
// that closes when a node is chosen) ends there: nothing of the freed tree is touched afterwards.
TEST(Input, APressHandlerMayDeleteTheTree)
{
    enum Handler { Change, FocusChanging, FocusChanged };
    const struct {
        const char* what;
        Handler handler;
        const char* pressed;
        Qt::KeyboardModifiers keys;
    } rows[] = {
        {"change", Change, "n4", {}},
        {"focus changing", FocusChanging, "n4", {}},
        {"focus changed", FocusChanged, "n4", {}},
        {"change, Ctrl adding", Change, "n4", Qt::ControlModifier},
        {"change, Ctrl taking out", Change, "n2", Qt::ControlModifier},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRestoreSelection});
        t.click(t.label("n2"));
        t.click(t.label("n3"), Qt::ControlModifier);
        bool done = false;
        const auto deleteTree = [&]() {
            if (!done) {
                done = true;
                delete t.tree.release();
            }
        };
        if (r.handler == Change)
            t.tree->OnChange = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); };
        else if (r.handler == FocusChanging)
            t.tree->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&) {
                deleteTree();
            };
        else
            t.tree->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { deleteTree(); };
        const QPoint at = t.label(r.pressed);
        const QPointer<QWidget> view = t.view();
        QTest::mousePress(view, Qt::LeftButton, r.keys, at);
        EXPECT_TRUE(done);
        EXPECT_TRUE(view.isNull());
    }
}

// Clearing a selection whose removal handler deletes the node told of, and later one deletes
// nodes before it, passes over the freed node instead of reading it again. The list's order is
// the tree's own, so the handlers act by the order they are told in: the first node told
// deletes itself, the second deletes the two not told yet.
TEST(Selection, ClearingPassesOverANodeToldOfAndDeletedMeanwhile)
{
    InputTree t;
    t.click(t.label("n2"));
    t.click(t.label("n5"), Qt::ShiftModifier);
    ASSERT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5"));
    const QStringList selected{QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("n4"),
                               QStringLiteral("n5")};
    QStringList told;
    t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
        told << t.name(n);
        if (told.size() == 1) {
            t.tree->DeleteNode(n);
        } else if (told.size() == 2) {
            std::vector<PLazyNode> rest;
            for (const QString& name : selected)
                if (!told.contains(name))
                    rest.push_back(t.node(qPrintable(name)));
            for (PLazyNode r : rest)
                t.tree->DeleteNode(r);
        }
    };
    t.click(t.label("n7"));
    t.tree->OnRemoveFromSelection = nullptr;
    told.sort();
    EXPECT_EQ(told, selected);
    EXPECT_EQ(t.tree->TotalCount(), 9u);
    EXPECT_EQ(t.selection(), QStringLiteral("n7"));
    EXPECT_EQ(checkInvariants(*t.tree), QString());
}

// A removal handler that selects nodes while the selection is cleared (an other node, or a node
// it adds whose initialisation asks to be selected) leaves them selected and in the selection
// list, inside an update or not: the list and the nodes' flags agree at the end, and each node
// selected before is told once.
TEST(Selection, NodesSelectedByARemovalHandlerWhileClearingStaySelected)
{
    enum Adds { OtherNode, NewSelectedChild };
    const struct {
        const char* what;
        Adds adds;
        bool inUpdate;
        const char* after;
    } rows[] = {
        {"an other node", OtherNode, false, "n7,n8"},
        {"an other node, in an update", OtherNode, true, "n7,n8"},
        {"a child made selected", NewSelectedChild, false, "n7,new"},
        {"a child made selected, in an update", NewSelectedChild, true, "n7,new"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.click(t.label("n2"));
        t.click(t.label("n5"), Qt::ShiftModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n2,n3,n4,n5"));
        t.tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
            if (t.name(n) == QLatin1String("new"))
                states += ivsSelected;
        };
        QStringList told;
        t.tree->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            told << t.name(n);
            if (told.size() != 1)
                return;
            if (r.adds == OtherNode)
                t.tree->SetSelected(t.node("n8"), true);
            else
                t.tree->IsVisible(t.add(t.node("n9"), QStringLiteral("new")));
        };
        if (r.inUpdate)
            t.tree->BeginUpdate();
        t.tree->ClearSelection();
        if (r.inUpdate)
            t.tree->EndUpdate();
        t.tree->OnRemoveFromSelection = nullptr;
        t.tree->OnInitNode = nullptr;
        t.tree->SetSelected(t.node("n7"), true);
        told.sort();
        EXPECT_EQ(told.join(QLatin1Char(',')), QStringLiteral("n2,n3,n4,n5"));
        EXPECT_EQ(t.selection(), QLatin1String(r.after));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// Checking or clearing every node, or giving a node a box under a tri-state parent, whose
// checking handler deletes the node asked about goes on with the nodes left.
TEST(Input, CheckingManyNodesSurvivesAHandlerThatDeletesTheNode)
{
    enum Call { ClearAll, SetAll, SetAllSelected, SetType };
    const struct {
        const char* what;
        Call call;
        const char* victim; // deleted by its own checking handler
    } rows[] = {
        {"clearing every check", ClearAll, "n7"},
        {"checking every node", SetAll, "n3"},
        {"checking every selected node", SetAllSelected, "n7"},
        {"a box under a checked tri-state parent", SetType, "c0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.click(t.label("n6"));
        t.click(t.label("n8"), Qt::ShiftModifier);
        t.tree->SetCheckState(t.node("n7"), csCheckedNormal);
        t.tree->SetCheckState(t.node("n8"), csCheckedNormal);
        if (r.call == SetType) {
            t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() + toAutoTristateTracking);
            t.tree->SetCheckType(t.node("n1"), ctTriStateCheckBox);
            t.tree->SetCheckState(t.node("n1"), csCheckedNormal);
        }
        QStringList asked;
        t.tree->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) {
            asked << t.name(n);
            if (t.name(n) == QLatin1String(r.victim))
                t.tree->DeleteNode(n);
        };
        switch (r.call) {
        case ClearAll:
            t.tree->ClearChecked();
            break;
        case SetAll:
            t.tree->SetCheckStateForAll(csCheckedNormal, false, false);
            break;
        case SetAllSelected:
            t.tree->SetCheckStateForAll(csUncheckedNormal, true, false);
            break;
        case SetType:
            t.tree->SetCheckType(t.node("c0"), ctCheckBox);
            break;
        }
        t.tree->OnChecking = nullptr;
        EXPECT_TRUE(asked.contains(QLatin1String(r.victim)));
        EXPECT_EQ(t.node(r.victim), nullptr);
        if (r.call != SetType) {
            EXPECT_NE(t.tree->CheckState(t.node("n8")), r.call == SetAll ? csUncheckedNormal : csCheckedNormal);
        }
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// Asking for the height of a node whose measuring handler deletes it answers no height.
TEST(Input, TheHeightOfANodeDeletedByItsMeasuringHandlerIsNone)
{
    InputTree t;
    t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toVariableNodeHeight);
    // Shown already, the nodes are measured again only once initialised again.
    t.tree->ReinitNode(t.node("n3"), false);
    t.tree->ReinitNode(t.node("n4"), false);
    t.tree->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& height) {
        height = 30;
        if (t.name(n) == QLatin1String("n3"))
            t.tree->DeleteNode(n);
    };
    EXPECT_EQ(t.tree->NodeHeight(t.node("n3")), 0u);
    EXPECT_EQ(t.node("n3"), nullptr);
    EXPECT_EQ(t.tree->NodeHeight(t.node("n4")), 30u);
    t.tree->OnMeasureItem = nullptr;
    EXPECT_EQ(checkInvariants(*t.tree), QString());
}

// A handler of the selection, the focus or the expansion that deletes the tree itself (a window
// that closes when a node is chosen or opened) ends the key or the press there, whichever way
// in the handler was reached: a Shift range, selecting all, a plain press clearing the others,
// the arrow keys, the button, the expansion keys, a double click and the focus opening a node.
TEST(Input, ASelectionFocusOrExpansionHandlerMayDeleteTheTree)
{
    enum Handler { Add, Remove, Change, FocusChanging, FocusChanged, Expanding, Expanded, Collapsing, Collapsed, Checking, Checked };
    using Input = std::function<void(InputTree&)>;
    const Input selectN2ToN3 = [](InputTree& t) {
        t.click(t.label("n2"));
        t.click(t.label("n3"), Qt::ShiftModifier);
    };
    // A press on one of several selected nodes that may be dragged keeps the others selected
    // until the release.
    const Input selectN2ToN3Draggable = [selectN2ToN3](InputTree& t) {
        selectN2ToN3(t);
        t.tree->OnDragAllowed = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = true; };
    };
    const Input clickN2 = [](InputTree& t) {
        const QPoint at = t.label("n2");
        const QPointer<QWidget> view = t.view();
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        ASSERT_FALSE(view.isNull()) << "the others are cleared on the release";
        QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    };
    const Input focusN7 = [](InputTree& t) { t.click(t.label("n7")); };
    const Input pressCheckOfN7 = [](InputTree& t) { QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n7")); };
    const Input focusN1 = [](InputTree& t) { t.click(t.label("n1")); };
    const Input openN1 = [](InputTree& t) {
        t.click(t.label("n1"));
        t.tree->SetExpanded(t.node("n1"), true);
    };
    const Input focusN0AutoExpanding = [](InputTree& t) {
        t.click(t.label("n0"));
        t.tree->TreeOptions().SetAutoOptions(t.tree->TreeOptions().AutoOptions() + toAutoExpand);
    };
    const auto press = [](const char* name, Qt::KeyboardModifiers keys = {}) {
        return Input([name, keys](InputTree& t) { QTest::mousePress(t.view(), Qt::LeftButton, keys, t.label(name)); });
    };
    const auto key = [](int k, Qt::KeyboardModifiers keys = {}) { return Input([k, keys](InputTree& t) { t.key(k, keys); }); };
    const Input selectC0KeepingASelection = [](InputTree& t) {
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toAlwaysSelectNode});
        t.tree->SetExpanded(t.node("n1"), true);
        t.click(t.label("c0"));
    };
    const Input twoColumnsByCell = [](InputTree& t) {
        for (int i = 0; i < 2; ++i)
            t.tree->Header().Columns().Add()->SetWidth(90);
        t.tree->Header().SetOptions(t.tree->Header().Options() + hoVisible);
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toExtendedFocus});
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toGridExtensions);
        t.tree->SetWantTabs(true);
        t.click(t.label("n2"));
    };
    const Input pressButtonOfN1 = [](InputTree& t) { QTest::mousePress(t.view(), Qt::LeftButton, {}, t.button("n1")); };
    // A rubber band from the empty space right of one node's label to the left of another's.
    const auto band = [](const char* from, const char* to, Qt::KeyboardModifiers keys = {}) {
        return Input([from, to, keys](InputTree& t) {
            const QPointer<QWidget> view = t.view();
            const QPoint end(20, t.label(to).y());
            QTest::mousePress(view, Qt::LeftButton, keys, QPoint(150, t.label(from).y()));
            if (view)
                QTest::mouseMove(view, end);
        });
    };
    const auto type = [](char letter) {
        return Input([letter](InputTree& t) {
            t.tree->SetIncrementalSearch(isAll);
            QTest::keyClick(t.tree.get(), letter);
        });
    };
    // The program's own calls, which no key or click reaches.
    const Input invert = [](InputTree& t) { t.tree->InvertSelection(true); };
    const Input unselectAll = [](InputTree& t) { t.tree->UnselectNodes(t.node("n0"), t.node("n9")); };
    const Input doubleClickN1 = [](InputTree& t) { QTest::mouseDClick(t.view(), Qt::LeftButton, {}, t.label("n1")); };
    const struct {
        const char* what;
        Handler handler;
        Input setUp;
        Input input;
    } rows[] = {
        {"Shift press, removal", Remove, selectN2ToN3, press("n6", Qt::ShiftModifier)},
        {"Shift press, adding", Add, selectN2ToN3, press("n6", Qt::ShiftModifier)},
        {"Shift press, focus changed", FocusChanged, selectN2ToN3, press("n6", Qt::ShiftModifier)},
        {"Ctrl+A, adding", Add, selectN2ToN3, key(Qt::Key_A, Qt::ControlModifier)},
        {"Ctrl+A, change", Change, selectN2ToN3, key(Qt::Key_A, Qt::ControlModifier)},
        {"press, removal of the others", Remove, selectN2ToN3, press("n6")},
        {"press, adding", Add, selectN2ToN3, press("n6")},
        {"Ctrl+Shift press, adding", Add, selectN2ToN3, press("n6", Qt::ControlModifier | Qt::ShiftModifier)},
        {"a click on one of the selected nodes that may be dragged, removal of the others", Remove,
         selectN2ToN3Draggable, clickN2}, 
        {"Down, removal", Remove, selectN2ToN3, key(Qt::Key_Down)},
        {"Down, adding", Add, selectN2ToN3, key(Qt::Key_Down)},
        {"Down, change", Change, selectN2ToN3, key(Qt::Key_Down)},
        {"Down, focus changing", FocusChanging, selectN2ToN3, key(Qt::Key_Down)},
        {"Down, focus changed", FocusChanged, selectN2ToN3, key(Qt::Key_Down)},
        {"Shift+Down, adding", Add, selectN2ToN3, key(Qt::Key_Down, Qt::ShiftModifier)},
        {"Shift+Down, focus changed", FocusChanged, selectN2ToN3, key(Qt::Key_Down, Qt::ShiftModifier)},
        {"Shift+End, adding", Add, selectN2ToN3, key(Qt::Key_End, Qt::ShiftModifier)},
        {"Home, focus changed", FocusChanged, selectN2ToN3, key(Qt::Key_Home)},
        {"End, focus changing", FocusChanging, selectN2ToN3, key(Qt::Key_End)},
        {"the button, expanding", Expanding, focusN1, pressButtonOfN1},
        {"the button, expanded", Expanded, focusN1, pressButtonOfN1},
        {"the button, collapsing", Collapsing, openN1, pressButtonOfN1},
        {"the button, collapsed", Collapsed, openN1, pressButtonOfN1},
        {"+, expanding", Expanding, focusN1, key(Qt::Key_Plus)},
        {"+, expanded", Expanded, focusN1, key(Qt::Key_Plus)},
        {"-, collapsing", Collapsing, openN1, key(Qt::Key_Minus)},
        {"-, collapsed", Collapsed, openN1, key(Qt::Key_Minus)},
        {"Right, expanded", Expanded, focusN1, key(Qt::Key_Right)},
        {"Left, collapsed", Collapsed, openN1, key(Qt::Key_Left)},
        {"*, expanded", Expanded, focusN1, key(Qt::Key_Asterisk)},
        {"/, collapsed", Collapsed, openN1, key(Qt::Key_Slash)},
        {"the button closing over the selected child, removal", Remove, selectC0KeepingASelection, pressButtonOfN1},
        {"the button closing over the selected child, adding its parent", Add, selectC0KeepingASelection,
         pressButtonOfN1},
        {"Right to the next cell, focus changing", FocusChanging, twoColumnsByCell, key(Qt::Key_Right)},
        {"Right to the next cell, focus changed", FocusChanged, twoColumnsByCell, key(Qt::Key_Right)},
        {"Tab to the next cell, focus changing", FocusChanging, twoColumnsByCell, key(Qt::Key_Tab)},
        {"Tab to the next cell, focus changed", FocusChanged, twoColumnsByCell, key(Qt::Key_Tab)},
        {"a rubber band, adding", Add, selectN2ToN3, band("n6", "n7")},
        {"a rubber band, removal of the others", Remove, selectN2ToN3, band("n6", "n7")},
        {"a Ctrl rubber band over selected nodes, removal", Remove, selectN2ToN3,
         band("n2", "n3", Qt::ControlModifier)},
        {"typing a node's first letter, removal of the others", Remove, selectN2ToN3, type('c')},
        {"typing a node's first letter, focus changed", FocusChanged, selectN2ToN3, type('c')},
        {"typing a node's first letter, adding", Add, selectN2ToN3, type('c')},
        {"Space on a check box, checking", Checking, focusN7, key(Qt::Key_Space)},
        {"Space on a check box, checked", Checked, focusN7, key(Qt::Key_Space)},
        {"a press on a check box, checking", Checking, focusN7, pressCheckOfN7},
        {"a click on a check box, checked", Checked, focusN7, [](InputTree& t) { t.click(t.checkBox("n7")); }},
        {"the program inverting the selection, removal", Remove, selectN2ToN3, invert},
        {"the program inverting the selection, adding", Add, selectN2ToN3, invert},
        {"the program unselecting a range, removal", Remove, selectN2ToN3, unselectAll},
        {"a double click, expanding", Expanding, focusN1, doubleClickN1},
        {"a double click, expanded", Expanded, focusN1, doubleClickN1},
        {"Down onto a node the focus opens, expanding", Expanding, focusN0AutoExpanding, key(Qt::Key_Down)},
        {"Down onto a node the focus opens, expanded", Expanded, focusN0AutoExpanding, key(Qt::Key_Down)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toToggleOnDblClick);
        r.setUp(t);
        // A removal handler is told again of the nodes the deleted tree frees.
        bool deleted = false;
        const auto deleteTree = [&]() {
            if (!deleted) {
                deleted = true;
                delete t.tree.release();
            }
        };
        TBaseLazyTree& tree = *t.tree;
        switch (r.handler) {
        case Add: tree.OnAddToSelection = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        case Remove: tree.OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        case Change: tree.OnChange = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        case FocusChanging:
            tree.OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&) {
                deleteTree();
            };
            break;
        case FocusChanged: tree.OnFocusChanged = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { deleteTree(); }; break;
        case Expanding: tree.OnExpanding = [&](TBaseLazyTree*, PLazyNode, bool&) { deleteTree(); }; break;
        case Expanded: tree.OnExpanded = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        case Collapsing: tree.OnCollapsing = [&](TBaseLazyTree*, PLazyNode, bool&) { deleteTree(); }; break;
        case Collapsed: tree.OnCollapsed = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        case Checking: tree.OnChecking = [&](TBaseLazyTree*, PLazyNode, TCheckState&, bool&) { deleteTree(); }; break;
        case Checked: tree.OnChecked = [&](TBaseLazyTree*, PLazyNode) { deleteTree(); }; break;
        }
        const QPointer<QWidget> view = t.view();
        r.input(t);
        QApplication::processEvents();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.tree, nullptr);
        EXPECT_TRUE(view.isNull());
    }
}

// With tristate tracking, the checking and checked handlers of the nodes a check spreads to (a
// parent's children, a child's parent) may delete the tree itself: the Space or the click on
// the box ends there.
TEST(Input, ACheckHandlerOfANodeTheCheckSpreadsToMayDeleteTheTree)
{
    struct Row {
        const char* what;
        const char* at;   // the node checked
        const char* told; // the node whose handler deletes the tree
        bool checked;     // the checked handler, else the checking one
        bool click;       // a click on the box, else Space
    };
    const Row rows[] = {
        {"Space on a parent, a child's checking", "n1", "c1", false, false},
        {"Space on a parent, a child's checked", "n1", "c1", true, false},
        {"a click on a parent's box, a child's checking", "n1", "c0", false, true},
        {"Space on a child, the parent's checking", "c0", "n1", false, false},
        {"Space on a child, the parent's checked", "c0", "n1", true, false},
        {"a click on a child's box, the parent's checked", "c1", "n1", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        TBaseLazyTree& tree = *t.tree;
        tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() + toAutoTristateTracking);
        tree.SetCheckType(t.node("n1"), ctTriStateCheckBox);
        for (const char* c : {"c0", "c1"})
            tree.SetCheckType(t.node(c), ctCheckBox);
        tree.SetExpanded(t.node("n1"), true);
        t.click(t.label(r.at));
        QPoint box = t.checkBox(r.at);
        box.rx() += int(tree.GetNodeLevel(t.node(r.at))) * 18;
        const PLazyNode told = t.node(r.told);
        bool deleted = false;
        const auto deleteTree = [&](PLazyNode n) {
            if (n == told && !deleted) {
                deleted = true;
                delete t.tree.release();
            }
        };
        if (r.checked)
            tree.OnChecked = [&](TBaseLazyTree*, PLazyNode n) { deleteTree(n); };
        else
            tree.OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) { deleteTree(n); };
        const QPointer<QWidget> view = t.view();
        if (r.click)
            t.click(box);
        else
            t.key(Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.tree, nullptr);
        EXPECT_TRUE(view.isNull());
    }
    // The program checking or clearing every node ends there too.
    const std::function<void(TBaseLazyTree&)> calls[] = {
        [](TBaseLazyTree& tree) { tree.ClearChecked(); },
        [](TBaseLazyTree& tree) { tree.SetCheckStateForAll(csUncheckedNormal, false, false); },
        [](TBaseLazyTree& tree) { tree.SetCheckStateForAll(csUncheckedNormal, true, false); },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        InputTree t;
        TBaseLazyTree& tree = *t.tree;
        t.click(t.label("n6"));
        t.click(t.label("n8"), Qt::ShiftModifier);
        tree.SetCheckState(t.node("n7"), csCheckedNormal);
        tree.SetCheckState(t.node("n8"), csCheckedNormal);
        const PLazyNode told = t.node("n7");
        bool deleted = false;
        tree.OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) {
            if (n == told && !deleted) {
                deleted = true;
                delete t.tree.release();
            }
        };
        calls[i](tree);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.tree, nullptr);
    }
}

// The tree changes its states (buttons down, editing, painting, scrolling, pending changes...)
// all through a press, a key or a paint: a state handler that deletes the tree, or the node the
// input is about, at any one of those changes ends the input there, and nothing freed is read.
TEST(Input, AStateHandlerThatDeletesTheTreeOrTheNodeAtAnyStateChangeEndsTheInput)
{
    using Input = std::function<void(InputTree&)>;
    const auto key = [](int k, Qt::KeyboardModifiers keys = {}) {
        return Input([k, keys](InputTree& t) { QTest::keyClick(t.tree.get(), Qt::Key(k), keys); });
    };
    const auto click = [](const char* name, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
        return Input([name, button, keys](InputTree& t) {
            const QPoint at = t.label(name);
            const QPointer<QWidget> view = t.view();
            QTest::mousePress(view, button, keys, at);
            if (view)
                QTest::mouseRelease(view, button, keys, at);
        });
    };
    const Input doubleClick = [](InputTree& t) { QTest::mouseDClick(t.view(), Qt::LeftButton, {}, t.label("n1")); };
    const Input button = [](InputTree& t) {
        const QPoint at = t.button("n1");
        const QPointer<QWidget> view = t.view();
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        if (view)
            QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    };
    const Input band = [](InputTree& t) {
        const QPointer<QWidget> view = t.view();
        const QPoint end(20, t.label("n5").y());
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(150, t.label("n2").y()));
        if (view)
            QTest::mouseMove(view, end);
        if (view)
            QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    };
    const Input wheel = [](InputTree& t) {
        QWheelEvent e(QPointF(50, 50), t.view()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(t.view(), &e);
    };
    const Input type = [](InputTree& t) {
        t.tree->SetIncrementalSearch(isAll);
        QTest::keyClick(t.tree.get(), 'n');
    };
    const Input edit = [](InputTree& t) {
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable);
        const QPointer<TLazyStringTree> tree = t.tree.get();
        QTest::keyClick(tree, Qt::Key_F2);
        if (tree && QApplication::focusWidget())
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        if (tree && QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const Input cancelEdit = [](InputTree& t) {
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable);
        const QPointer<TLazyStringTree> tree = t.tree.get();
        QTest::keyClick(tree, Qt::Key_F2);
        if (tree && QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    const Input paint = [](InputTree& t) { t.view()->repaint(); };
    const Input copy = key(Qt::Key_C, Qt::ControlModifier);
    const Input searchTimesOut = [](InputTree& t) {
        t.tree->SetIncrementalSearch(isAll);
        t.tree->SetIncrementalSearchTimeout(10);
        const QPointer<TLazyStringTree> tree = t.tree.get();
        QTest::keyClick(tree, 'n');
        for (int i = 0; i < 10 && tree; ++i)
            QTest::qWait(5);
    };
    const Input searchOff = [](InputTree& t) {
        t.tree->SetIncrementalSearch(isAll);
        const QPointer<TLazyStringTree> tree = t.tree.get();
        QTest::keyClick(tree, 'n');
        if (tree)
            tree->SetIncrementalSearch(isNone);
    };
    const Input pointerLeaves = [](InputTree& t) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(t.view(), &leave);
    };
    const Input hover = [](InputTree& t) {
        t.tree->TreeOptions().SetPaintOptions(t.tree->TreeOptions().PaintOptions() + toHotTrack);
        QTest::mouseMove(t.view(), t.label("n3"));
    };
    const Input toolTip = [](InputTree& t) {
        t.tree->SetShowHint(true);
        t.tree->setToolTip(QStringLiteral("tip"));
        const QPoint at = t.label("n3");
        QHelpEvent e(QEvent::ToolTip, at, t.view()->mapToGlobal(at));
        QApplication::sendEvent(t.view(), &e);
    };
    const Input menuKey = [](InputTree& t) {
        const QPoint at = t.label("n2");
        QContextMenuEvent e(QContextMenuEvent::Keyboard, at, t.view()->mapToGlobal(at));
        QApplication::sendEvent(t.view(), &e);
    };
    const Input animatedExpansion = [](InputTree& t) {
        t.tree->SetAnimationDuration(20);
        t.tree->SetFocusedNode(t.node("n1"));
        QTest::keyClick(t.tree.get(), Qt::Key_Plus);
    };
    const Input resized = [](InputTree& t) { t.tree->resize(180, 200); };
    // A click into another window takes the focus from the tree.
    const Input focusLeaves = [](InputTree& t) {
        QLineEdit other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTest::mouseClick(&other, Qt::LeftButton);
        QApplication::processEvents();
        if (t.tree)
            QApplication::setActiveWindow(t.tree->window());
    };
    const struct {
        const char* what;
        const char* node; // the node the input is about
        Input input;
    } rows[] = {
        {"a click", "n2", click("n2")},
        {"a Ctrl click", "n3", click("n3", Qt::LeftButton, Qt::ControlModifier)},
        {"a Shift click", "n4", click("n4", Qt::LeftButton, Qt::ShiftModifier)},
        {"a right click", "n2", click("n2", Qt::RightButton)},
        {"a middle click", "n2", click("n2", Qt::MiddleButton)},
        {"a double click", "n1", doubleClick},
        {"a click on the button", "n1", button},
        {"a rubber band", "n3", band},
        {"the wheel", "n2", wheel},
        {"Down", "n3", key(Qt::Key_Down)},
        {"Shift+End", "n9", key(Qt::Key_End, Qt::ShiftModifier)},
        {"Page Down", "n9", key(Qt::Key_PageDown)},
        {"Right", "n2", key(Qt::Key_Right)},
        {"Space", "n2", key(Qt::Key_Space)},
        {"Ctrl+A", "n2", key(Qt::Key_A, Qt::ControlModifier)},
        {"*", "n1", key(Qt::Key_Asterisk)},
        {"Ctrl+C", "n2", copy},
        {"typing a letter", "n2", type},
        {"an edit applied", "n2", edit},
        {"an edit dropped", "n2", cancelEdit},
        {"a paint", "n2", paint},
        {"the search timing out", "n2", searchTimesOut},
        {"the search switched off", "n2", searchOff},
        {"the focus leaving", "n2", focusLeaves},
        {"the pointer leaving", "n2", pointerLeaves},
        {"hovering", "n3", hover},
        {"a tool tip", "n3", toolTip},
        {"the menu key", "n2", menuKey},
        {"an animated expansion", "n1", animatedExpansion},
        {"Ctrl+X", "n2", key(Qt::Key_X, Qt::ControlModifier)},
        {"the window resized", "n2", resized},
    };
    for (const auto& r : rows) {
        for (const bool tree : {true, false}) {
            // Deletes at the first change, then the second, ... until the input is through
            // before the deletion comes.
            for (int at = 1;; ++at) {
                SCOPED_TRACE(testing::Message() << r.what << (tree ? ", the tree" : ", the node") << " at change " << at);
                InputTree t;
                t.tree->SetFocusedNode(t.node("n2"));
                t.tree->AddToSelection(t.node("n2"));
                PLazyNode victim = t.node(r.node);
                t.tree->OnFreeNode = [&](TBaseLazyTree*, PLazyNode n) {
                    if (n == victim)
                        victim = nullptr;
                };
                int changes = 0;
                bool deleted = false;
                t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates leave) {
                    if (++changes != at || deleted)
                        return;
                    deleted = true;
                    // A window may not be destroyed while it is painted (the painter on it
                    // outlives the paint): there the tree stays.
                    if (tree && (sender->TreeStates() + enter + leave).contains(tsPainting))
                        return;
                    if (tree) {
                        t.tree.release();
                        delete sender;
                    } else if (victim) {
                        try {
                            sender->DeleteNode(victim);
                        } catch (const ELazyTreeAssertion&) {
                            // A tree walking its nodes refuses: there is nothing to check then.
                        }
                    }
                };
                const QPointer<QWidget> view = t.view();
                r.input(t);
                QApplication::processEvents();
                if (!deleted) {
                    if (t.tree)
                        t.tree->OnStateChange = nullptr;
                    break;
                }
                if (tree && t.tree) {
                    // Kept while its window was painted.
                    t.tree->OnStateChange = nullptr;
                } else if (tree) {
                    EXPECT_TRUE(view.isNull());
                } else if (t.tree) {
                    t.tree->OnStateChange = nullptr;
                    EXPECT_EQ(checkInvariants(*t.tree), QString());
                    t.view()->repaint();
                }
            }
        }
    }
}

// A press whose state handler deletes the node pressed on as the press enters a pending state
// ends there: it leaves that state again, so the pointer moved afterwards draws no band from
// where an earlier band began, and the release finds no edit pending.
TEST(Input, APressWhoseStateHandlerDeletesTheNodePressedOnLeavesNoStateItEntered)
{
    const struct {
        const char* what;
        TLazyTreeState entered;
        bool onLabel; // else beside it, where a press begins a band
        const char* selected; // after the release
    } rows[] = {
        {"the band pending", tsDrawSelPending, false, "n6,n7,n8"},
        // A press on the selected label of the focused node pends an edit.
        {"the edit pending", tsEditPending, true, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        // An earlier band, from n6 down to n8, leaves its start behind.
        QTest::mousePress(t.view(), Qt::LeftButton, {}, QPoint(150, t.label("n6").y()));
        QTest::mouseMove(t.view(), QPoint(20, t.label("n8").y()));
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, QPoint(20, t.label("n8").y()));
        ASSERT_EQ(t.selection(), QStringLiteral("n6,n7,n8"));
        if (r.onLabel)
            t.click(t.label("n2"));
        PLazyNode victim = t.node("n2");
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates) {
            if (victim && enter.contains(r.entered)) {
                PLazyNode v = victim;
                victim = nullptr;
                sender->DeleteNode(v);
            }
        };
        QTest::mousePress(t.view(), Qt::LeftButton, {}, r.onLabel ? t.label("n2") : QPoint(150, t.label("n2").y()));
        ASSERT_EQ(victim, nullptr);
        EXPECT_FALSE(t.tree->TreeStates().contains(r.entered));
        const QPoint end(20, t.label("n4").y());
        QTest::mouseMove(t.view(), end);
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, end);
        t.tree->OnStateChange = nullptr;
        EXPECT_EQ(t.selection(), QLatin1String(r.selected));
        EXPECT_FALSE(t.tree->TreeStates().contains(tsEditPending));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// Clearing a tree with an open edit brackets the change and drops the edit; a state handler
// that deletes the tree at either (a window that closes when it is emptied) ends the clearing
// there.
TEST(Input, AStateHandlerThatDeletesTheTreeWhileItIsClearedEndsTheClearing)
{
    for (const TLazyTreeState at : {tsUpdating, tsEditing}) {
        SCOPED_TRACE(testing::Message() << "deleted at state " << int(at));
        InputTree t;
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable);
        t.click(t.label("n2"));
        t.key(Qt::Key_F2);
        ASSERT_TRUE(t.tree->IsEditing());
        bool deleted = false;
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates leave) {
            if (deleted || !(enter + leave).contains(at))
                return;
            deleted = true;
            t.tree.release();
            delete sender;
        };
        const QPointer<QWidget> view = t.view();
        t.tree->Clear();
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(view.isNull());
    }
}

// A node added with the text of a node selected before the tree was cleared is selected again;
// a state handler that deletes the tree as that selection begins or ends ends the addition, and
// the program is given no node of the freed tree.
TEST(Input, AStateHandlerThatDeletesTheTreeAsAnAddedNodeIsSelectedAgainGivesNoNode)
{
    for (const bool entering : {true, false}) {
        SCOPED_TRACE(entering ? "as the selection begins" : "as the selection ends");
        InputTree t;
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toRestoreSelection});
        t.click(t.label("n2"));
        t.tree->Clear();
        ASSERT_EQ(t.tree->RootNodeCount(), 0u);
        bool deleted = false;
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates leave) {
            if (!deleted && (entering ? enter : leave).contains(tsPreviouslySelectedLocked)) {
                deleted = true;
                t.tree.release();
                delete sender;
            }
        };
        const QPointer<QWidget> view = t.view();
        TLazyStringTree* tree = t.tree.get();
        t.names << QStringLiteral("n2");
        const PLazyNode added = tree->AddChild(nullptr, reinterpret_cast<void*>(intptr_t(t.names.size() - 1)));
        EXPECT_TRUE(deleted);
        EXPECT_EQ(added, nullptr);
        EXPECT_TRUE(view.isNull());
    }
}

// A sort first drops an edit waiting for the release and ends an open one; a state handler that
// deletes the tree as it does ends the sort there.
TEST(Input, AStateHandlerThatDeletesTheTreeAsASortEndsTheEditEndsTheSort)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "an open edit" : "an edit waiting for the release");
        InputTree t;
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable);
        t.tree->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = -QString::compare(t.name(a), t.name(b));
        };
        t.click(t.label("n2"));
        const TLazyTreeState ending = open ? tsEditing : tsEditPending;
        if (open)
            t.key(Qt::Key_F2);
        else
            QTest::mousePress(t.view(), Qt::LeftButton, {}, t.label("n2"));
        ASSERT_TRUE(t.tree->TreeStates().contains(ending));
        bool deleted = false;
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates, TLazyTreeStates leave) {
            if (!deleted && leave.contains(ending)) {
                deleted = true;
                t.tree.release();
                delete sender;
            }
        };
        const QPointer<QWidget> view = t.view();
        t.tree->SortTree(NoColumn, sdDescending, true);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(view.isNull());
    }
}

// A middle click starts panning; the wheel or another middle click ends it. A state handler
// that deletes the tree as the panning ends ends that input there.
TEST(Input, AStateHandlerThatDeletesTheTreeAsThePanningEndsEndsTheInput)
{
    const std::function<void(QWidget*)> inputs[] = {
        [](QWidget* view) {
            QWheelEvent e(QPointF(50, 30), view->mapToGlobal(QPointF(50, 30)), QPoint(), QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &e);
        },
        [](QWidget* view) { QTest::mousePress(view, Qt::MiddleButton, {}, QPoint(50, 30)); },
    };
    for (const auto& input : inputs) {
        InputTree t(80);
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toWheelPanning);
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toMiddleClickSelect});
        QTest::mouseClick(t.view(), Qt::MiddleButton, {}, QPoint(50, 30));
        ASSERT_TRUE(t.tree->TreeStates().contains(tsWheelScrolling));
        bool deleted = false;
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates, TLazyTreeStates leave) {
            if (!deleted && leave.contains(tsWheelScrolling)) {
                deleted = true;
                t.tree.release();
                delete sender;
            }
        };
        const QPointer<QWidget> view = t.view();
        input(view);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(view.isNull());
    }
}

// A check box held down by Space or by the mouse is let go when the program deletes its node;
// a state handler that deletes the tree then ends the deletion there.
TEST(Input, AStateHandlerThatDeletesTheTreeAsAHeldCheckBoxsNodeIsDeletedEndsTheDeletion)
{
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "the mouse" : "Space");
        InputTree t;
        t.tree->SetFocusedNode(t.node("n7"));
        if (mouse)
            QTest::mousePress(t.view(), Qt::LeftButton, {}, t.checkBox("n7"));
        else
            QTest::keyPress(t.tree.get(), Qt::Key_Space);
        const TLazyTreeState held = mouse ? tsMouseCheckPending : tsKeyCheckPending;
        ASSERT_TRUE(t.tree->TreeStates().contains(held));
        bool deleted = false;
        t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates, TLazyTreeStates leave) {
            if (!deleted && leave.contains(held)) {
                deleted = true;
                t.tree.release();
                delete sender;
            }
        };
        const QPointer<QWidget> view = t.view();
        t.tree->DeleteNode(t.node("n7"));
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(view.isNull());
    }
}

// A press whose focus handler deletes the node pressed on ends there too: the node that slides
// under the pointer and takes the selection is not edited at the release, and no band is drawn
// from the press.
TEST(Input, APressWhoseFocusHandlerDeletesTheNodePressedOnLeavesNoEditOrBandPending)
{
    const struct {
        const char* what;
        TLazyTreeState entered;
        bool onLabel; // else beside it on the full row, where a press begins a band
    } rows[] = {
        {"the edit pending", tsEditPending, true},
        {"the band pending", tsDrawSelPending, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->SetEditDelay(10);
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable + toEditOnClick);
        TLTSelectionOptions sel{toMultiSelect, toAlwaysSelectNode};
        if (!r.onLabel)
            sel += toFullRowSelect;
        t.tree->TreeOptions().SetSelectionOptions(sel);
        t.click(t.label("n2"));
        ASSERT_EQ(t.selection(), QStringLiteral("n2"));
        PLazyNode victim = t.node("n2");
        t.tree->OnFocusChanging = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode pressed, TColumnIndex, TColumnIndex,
                                      bool&) {
            if (victim && pressed == victim) {
                victim = nullptr;
                sender->DeleteNode(pressed);
            }
        };
        const QPoint at = r.onLabel ? t.label("n2") : QPoint(150, t.label("n2").y());
        QTest::mousePress(t.view(), Qt::LeftButton, {}, at);
        ASSERT_EQ(victim, nullptr);
        EXPECT_FALSE(t.tree->TreeStates().contains(r.entered));
        const QPoint end = r.onLabel ? at : QPoint(150, t.label("n5").y());
        QTest::mouseMove(t.view(), end);
        QTest::mouseRelease(t.view(), Qt::LeftButton, {}, end);
        t.tree->OnFocusChanging = nullptr;
        QTest::qWait(60);
        EXPECT_FALSE(t.tree->IsEditing());
        EXPECT_EQ(t.selection(), QStringLiteral("n3"));
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}

// A press whose handler told of the new focus, or whose state handler as the drag is armed,
// deletes the node pressed on (a list that drops the entry chosen) ends there as well, with the
// left and with the middle button: no edit waits for the release, and no drag for the move.
TEST(Input, APressWhoseFocusChangedOrDragHandlerDeletesTheNodePressedOnLeavesNothingPending)
{
    const struct {
        const char* what;
        Qt::MouseButton button;
        bool drag; // the state handler as the drag is armed, else the focus handler
        TLazyTreeState pending;
    } rows[] = {
        {"focus, left", Qt::LeftButton, false, tsEditPending},
        {"focus, middle", Qt::MiddleButton, false, tsEditPending},
        {"drag, left", Qt::LeftButton, true, tsOLEDragPending},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        InputTree t;
        t.tree->SetEditDelay(10);
        t.tree->TreeOptions().SetMiscOptions(t.tree->TreeOptions().MiscOptions() + toEditable + toEditOnClick);
        t.tree->TreeOptions().SetSelectionOptions({toMultiSelect, toAlwaysSelectNode, toMiddleClickSelect});
        if (r.drag)
            t.tree->SetDragMode(dmAutomatic);
        // n2 is selected, n3 has the focus: a press on n2 moves the focus and arms the edit.
        t.click(t.label("n2"));
        t.click(t.label("n3"), Qt::ControlModifier);
        ASSERT_EQ(t.selection(), QStringLiteral("n2,n3"));
        PLazyNode victim = t.node("n2");
        const auto deleteVictim = [&](TBaseLazyTree* sender) {
            PLazyNode v = victim;
            victim = nullptr;
            sender->DeleteNode(v);
        };
        if (r.drag) {
            t.tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates) {
                if (victim && enter.contains(tsOLEDragPending))
                    deleteVictim(sender);
            };
        } else {
            t.tree->OnFocusChanged = [&](TBaseLazyTree* sender, PLazyNode n, TColumnIndex) {
                if (victim && n == victim)
                    deleteVictim(sender);
            };
        }
        const QPoint at = t.label("n2");
        QTest::mousePress(t.view(), r.button, {}, at);
        ASSERT_EQ(victim, nullptr);
        EXPECT_FALSE(t.tree->TreeStates().contains(r.pending));
        QTest::mouseRelease(t.view(), r.button, {}, at);
        t.tree->OnFocusChanged = nullptr;
        t.tree->OnStateChange = nullptr;
        QTest::qWait(60);
        EXPECT_FALSE(t.tree->IsEditing());
        EXPECT_EQ(checkInvariants(*t.tree), QString());
    }
}
