// Keys, scrolling, the rubber band, hit tests and painting of a tree with columns: the focused
// column moved by the keys, a column brought into view, the band measured against the main
// column, texts running on over empty cells (toAutoSpanColumns) and node-height splitters.
#include "TextTreeSupport.h"
#include "platform/draw/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace controls;
using namespace treetest;

namespace {

// Three columns of 100 pixels and three nodes "alpha", "beta", "gamma" (their texts in the
// other columns: "alpha 1", "alpha 2"...), shown with a client 148 pixels wide.
struct GridTree : TextTree {
    explicit GridTree(int columns = 3, int clientWidth = 148)
        : TextTree(columns)
    {
        for (const char* name : {"alpha", "beta", "gamma"}) {
            QStringList texts{QString::fromLatin1(name)};
            for (int c = 1; c < columns; ++c)
                texts << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(c);
            add(nullptr, texts);
        }
        tree->SetAnimationDuration(0);
        tree->resize(clientWidth + 40, 200);
        tree->show();
        clickIntoTree(*tree);
        setClientWidth(clientWidth);
    }
    void setClientWidth(int width)
    {
        tree->resize(tree->width() + width - tree->ClientWidth(), tree->height());
        QApplication::processEvents();
    }
    PLazyNode node(int i)
    {
        PLazyNode n = tree->GetFirst();
        while (i-- > 0)
            n = tree->GetNextSibling(n);
        return n;
    }
    int indexOf(PLazyNode n)
    {
        int i = 0;
        for (PLazyNode m = tree->GetFirst(); m; m = tree->GetNextSibling(m), ++i)
            if (m == n)
                return i;
        return -1;
    }
    void options(TLTSelectionOptions selection, TLTMiscOptions misc)
    {
        tree->TreeOptions().SetSelectionOptions(selection);
        tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + misc);
    }
    // New texts for a node (its measured width goes with the old ones).
    void setTexts(int i, const QStringList& list)
    {
        texts(node(i)) = list;
        tree->InvalidateNode(node(i));
    }
    QString selection()
    {
        QStringList out;
        for (PLazyNode n = tree->GetFirstSelected(); n; n = tree->GetNextSelected(n))
            out << texts(n).value(0);
        return out.join(QLatin1Char(','));
    }
    // A rubber band from below the last node (empty space) up over the rows, between x1 and x2.
    void band(int x1, int x2)
    {
        QWidget* view = tree->viewport();
        const int below = tree->GetDisplayRect(node(2), NoColumn, false).bottom + 20;
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(x1, below));
        QTest::mouseMove(view, QPoint(x2, 1));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x2, 1));
    }
};

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

TEST(ColumnKeys, KeysMoveTheFocusedColumn)
{
    const TLTSelectionOptions grid{toExtendedFocus};
    const auto moveLast = [](GridTree& t) { t->Header().Columns()[2]->SetPosition(0); };
    const auto hideMiddle = [](GridTree& t) {
        TLazyTreeColumn* c = t->Header().Columns()[1];
        c->SetOptions(c->Options() - coVisible);
    };
    struct Row {
        const char* name;
        TLTSelectionOptions selection;
        int startNode, startColumn;
        std::vector<Key> keys;
        int node, column;
        std::function<void(GridTree&)> setup;
    };
    const Row rows[] = {
        {"Right: the next column", grid, 0, 0, {{Qt::Key_Right, {}}}, 0, 1, {}},
        {"Right at the last column stays", grid, 0, 2, {{Qt::Key_Right, {}}}, 0, 2, {}},
        {"Right passes a column that takes no focus", grid, 0, 0, {{Qt::Key_Right, {}}}, 0, 2,
         [](GridTree& t) {
             TLazyTreeColumn* c = t->Header().Columns()[1];
             c->SetOptions(c->Options() - coAllowFocus);
         }},
        {"Left: the previous column", grid, 0, 2, {{Qt::Key_Left, {}}}, 0, 1, {}},
        {"Tab: the next column", grid, 0, 1, {{Qt::Key_Tab, {}}}, 0, 2, {}},
        {"Tab past the last column: the next node's first", grid, 0, 2, {{Qt::Key_Tab, {}}}, 1, 0, {}},
        {"Shift+Tab before the first column: the previous node's last", grid, 1, 0,
         {{Qt::Key_Backtab, Qt::ShiftModifier}}, 0, 2, {}},
        {"Tab on the last cell stays", grid, 2, 2, {{Qt::Key_Tab, {}}}, 2, 2, {}},
        {"Tab passes a column the owner refuses", grid, 0, 0, {{Qt::Key_Tab, {}}}, 0, 2,
         [](GridTree& t) {
             t->OnFocusChanging = [](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex column,
                                     bool& allowed) { allowed = column != 1; };
         }},
        {"Tab without extended focus moves nothing", {}, 0, 0, {{Qt::Key_Tab, {}}}, 0, 0, {}},
        {"Home: the first column, the node stays", grid, 1, 2, {{Qt::Key_Home, {}}}, 1, 0, {}},
        {"End: the last column", grid, 1, 0, {{Qt::Key_End, {}}}, 1, 2, {}},
        {"Ctrl+End: the last node and column", grid, 0, 0, {{Qt::Key_End, Qt::ControlModifier}}, 2, 2, {}},
        {"Ctrl+Home with full-row selection keeps the column", {toExtendedFocus, toFullRowSelect}, 2, 2,
         {{Qt::Key_Home, Qt::ControlModifier}}, 0, 2, {}},
        {"Alt+Shift+Page Down: one page to the right", grid, 0, 0,
         {{Qt::Key_PageDown, Qt::AltModifier | Qt::ShiftModifier}}, 0, 1, {}},
        {"Alt+Shift+Page Up: one page to the left", grid, 0, 2,
         {{Qt::Key_PageUp, Qt::AltModifier | Qt::ShiftModifier}}, 0, 1, {}},
        {"Alt+Shift+Page Down in a wide client passes two columns", grid, 0, 0,
         {{Qt::Key_PageDown, Qt::AltModifier | Qt::ShiftModifier}}, 0, 2, [](GridTree& t) { t.setClientWidth(348); }},
        {"Alt+Shift+Page Down stops before a fixed column", grid, 0, 0,
         {{Qt::Key_PageDown, Qt::AltModifier | Qt::ShiftModifier}}, 0, 0,
         [](GridTree& t) {
             TLazyTreeColumn* c = t->Header().Columns()[1];
             c->SetOptions(c->Options() + coFixed);
         }},
        // The columns shown as 2, 0, 1.
        {"Right follows the order the columns are shown in", grid, 0, 2, {{Qt::Key_Right, {}}}, 0, 0, moveLast},
        {"Tab past the last column shown", grid, 0, 1, {{Qt::Key_Tab, {}}}, 1, 2, moveLast},
        {"Home: the first column shown", grid, 1, 1, {{Qt::Key_Home, {}}}, 1, 2, moveLast},
        {"End: the last column shown", grid, 1, 2, {{Qt::Key_End, {}}}, 1, 1, moveLast},
        {"Right and Tab pass a hidden column", grid, 0, 0, {{Qt::Key_Right, {}}, {Qt::Key_Left, {}}, {Qt::Key_Tab, {}}},
         0, 2, hideMiddle},
        {"End passes a hidden last column", grid, 1, 0, {{Qt::Key_End, {}}}, 1, 1,
         [](GridTree& t) {
             TLazyTreeColumn* c = t->Header().Columns()[2];
             c->SetOptions(c->Options() - coVisible);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t;
        t.options(r.selection, {toGridExtensions});
        t->SetWantTabs(true);
        if (r.setup)
            r.setup(t);
        t->SetFocusedNodeAndColumn(t.node(r.startNode), r.startColumn);
        ASSERT_EQ(t->FocusedColumn(), r.startColumn);
        for (const Key& k : r.keys)
            QTest::keyClick(t.tree.get(), Qt::Key(k.key), k.modifiers);
        EXPECT_EQ(t.indexOf(t->FocusedNode()), r.node);
        EXPECT_EQ(t->FocusedColumn(), r.column);
    }
}

// The focus handler asked on Ctrl+End, Ctrl+Home or Tab changes the tree: the key never focuses
// a freed node; it goes where it leads in the tree as the handler left it.
TEST(ColumnKeys, KeysSurviveAFocusHandlerThatDeletesNodes)
{
    struct Row {
        const char* name;
        int startNode, startColumn;
        Key key;
        int deleted; // the node the handler deletes when first asked
        const char* focused;
        int column;
    };
    const Row rows[] = {
        {"Ctrl+End, the last node deleted", 0, 0, {Qt::Key_End, Qt::ControlModifier}, 2, "beta", 2},
        {"Ctrl+Home, the first node deleted", 2, 2, {Qt::Key_Home, Qt::ControlModifier}, 0, "beta", 0},
        {"Ctrl+End, the focused node deleted", 0, 0, {Qt::Key_End, Qt::ControlModifier}, 0, "gamma", 2},
        {"Tab, the node it goes to deleted", 0, 2, {Qt::Key_Tab, {}}, 1, "alpha", 2},
        {"Tab, the focused node deleted", 0, 2, {Qt::Key_Tab, {}}, 0, "beta", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t;
        t.options({toExtendedFocus}, {toGridExtensions});
        t->SetWantTabs(true);
        t->SetFocusedNodeAndColumn(t.node(r.startNode), r.startColumn);
        ASSERT_EQ(t->FocusedColumn(), r.startColumn);
        PLazyNode doomed = t.node(r.deleted);
        t->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool&) {
            if (PLazyNode n = std::exchange(doomed, nullptr))
                t->DeleteNode(n);
        };
        QTest::keyClick(t.tree.get(), Qt::Key(r.key.key), r.key.modifiers);
        EXPECT_EQ(doomed, nullptr) << "the handler was asked";
        ASSERT_NE(t->FocusedNode(), nullptr);
        EXPECT_EQ(t.texts(t->FocusedNode()).value(0), QString::fromLatin1(r.focused));
        EXPECT_EQ(t->FocusedColumn(), r.column);
        t->OnFocusChanging = nullptr;
    }
}

TEST(ColumnFocus, SelectingANodeGivesTheFocusAColumnThatTakesIt)
{
    // A node selected beside another one (which was selected without taking the focus) does
    // not take the focus either; the focused column is put right all the same.
    auto beside = [](GridTree& t) { t->AddToSelection(TNodeArray{t.node(0)}, 1); };
    struct Row {
        const char* name;
        std::function<void(GridTree&)> setup;
        TColumnIndex column;
    };
    const Row rows[] = {
        {"none yet: the main column", beside, 0},
        {"none yet and the main column takes none: the first that does",
         [&](GridTree& t) {
             TLazyTreeColumn* c = t->Header().Columns()[0];
             c->SetOptions(c->Options() - coAllowFocus);
             beside(t);
         },
         1},
        {"the node takes the focus while the main column takes none: the first that does",
         [](GridTree& t) {
             TLazyTreeColumn* c = t->Header().Columns()[0];
             c->SetOptions(c->Options() - coAllowFocus);
         },
         1},
        {"a hidden one gives way to the main column",
         [](GridTree& t) {
             t->SetFocusedColumn(2);
             TLazyTreeColumn* c = t->Header().Columns()[2];
             c->SetOptions(c->Options() - coVisible);
         },
         0},
        {"a visible one stays", [](GridTree& t) { t->SetFocusedColumn(2); }, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t;
        t->TreeOptions().SetSelectionOptions({toMultiSelect, toExtendedFocus});
        r.setup(t);
        t->SetSelected(t.node(1), true);
        EXPECT_EQ(t->FocusedColumn(), r.column);
    }
}

TEST(ColumnKeys, CtrlPlusFitsTheColumnsAndCtrlMinusRestoresThem)
{
    struct Row {
        const char* name;
        bool reverse;
        Qt::KeyboardModifiers modifiers;
        bool fits; // else the whole tree expands and collapses
    };
    for (const Row& r : {Row{"Ctrl", false, Qt::ControlModifier, true},
                         Row{"Ctrl+Shift with the reversed keys", true, Qt::ControlModifier | Qt::ShiftModifier, true},
                         Row{"Ctrl with the reversed keys", true, Qt::ControlModifier, false}}) {
        SCOPED_TRACE(r.name);
        GridTree t;
        PLazyNode child = t.add(t.node(0), {QStringLiteral("child")});
        if (r.reverse)
            t.options({}, {toReverseFullExpandHotKey});
        std::vector<int> fitted;
        for (int c = 0; c < 3; ++c) {
            fitted.push_back(t->GetMaxColumnWidth(c));
            ASSERT_LT(fitted.back(), 100);
        }
        QTest::keyClick(t.tree.get(), Qt::Key_Plus, r.modifiers | Qt::KeypadModifier);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t->Header().Columns()[c]->Width(), r.fits ? fitted[size_t(c)] : 100) << "column " << c;
        EXPECT_EQ(t->FullyVisible(child), !r.fits);
        QTest::keyClick(t.tree.get(), Qt::Key_Minus, r.modifiers | Qt::KeypadModifier);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t->Header().Columns()[c]->Width(), 100) << "column " << c;
        EXPECT_FALSE(t->FullyVisible(child));
    }
}

// A fit of the columns cancelled on its way (by the owner, from one of its handlers) leaves
// the columns it has not finished measuring as wide as they were: also the one it was
// measuring when the cancel came.
TEST(ColumnKeys, AFitCancelledOnItsWayKeepsTheColumnsItDidNotFinish)
{
    struct Row {
        const char* name;
        std::function<void(GridTree&)> cancel;
    };
    const Row rows[] = {
        {"while the second column is measured",
         [](GridTree& t) {
             t->OnBeforeGetMaxColumnWidth = [](TBaseLazyTree* s, TColumnIndex c, bool&) {
                 if (c == 1)
                     s->CancelOperation();
             };
         }},
        {"after the first column was fitted",
         [](GridTree& t) {
             t->OnAfterAutoFitColumn = [](TBaseLazyTree* s, TColumnIndex c) {
                 if (c == 0)
                     s->CancelOperation();
             };
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t;
        const int fitted = t->GetMaxColumnWidth(0);
        ASSERT_LT(fitted, 100);
        r.cancel(t);
        QTest::keyClick(t.tree.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(t->Header().Columns()[0]->Width(), fitted);
        EXPECT_EQ(t->Header().Columns()[1]->Width(), 100);
        EXPECT_EQ(t->Header().Columns()[2]->Width(), 100);
        EXPECT_EQ(t->OperationCount(), 0u);
    }
}

TEST(ColumnKeys, TheMenuKeyOpensTheMenuInTheMiddleOfWhatTheCellShows)
{
    const QString longText = QStringLiteral("a text much too long for its column of a hundred pixels");
    GridTree t(3, 500);
    t.setTexts(0, {longText, QStringLiteral("b"), QStringLiteral("c")});
    QPoint asked(-1, -1);
    t->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, QPoint p, bool&, QMenu*&) { asked = p; };
    t->SetFocusedNodeAndColumn(t.node(0), 0);
    const platform::Rect text = t->GetDisplayRect(t.node(0), 0, true);
    ASSERT_GT(t->GetMaxColumnWidth(0), 100);
    QTest::keyClick(t.tree.get(), Qt::Key_Menu);
    EXPECT_EQ(asked, QPoint(text.left + 100 / 2, (text.top + text.bottom) / 2));
}

TEST(ColumnScroll, AColumnIsBroughtIntoView)
{
    // Focusing a column right of the client scrolls it in.
    {
        GridTree t;
        t.options({toExtendedFocus}, {toGridExtensions});
        t->SetFocusedNode(t.node(0));
        t->SetFocusedColumn(2);
        EXPECT_EQ(t->OffsetX(), 148 - 300);
    }
    struct Row {
        const char* name;
        bool fixedFirst;
        int startOffset;
        TColumnIndex column;
        bool center;
        bool result;
        int offset;
    };
    const Row rows[] = {
        {"right of the client: its right edge to the client's", false, 0, 2, false, true, -152},
        {"left of the client: its left edge to the client's", false, -152, 0, false, true, 0},
        {"in view: nothing moves", false, 0, 0, false, true, 0},
        {"centred", false, 0, 1, true, true, -(100 + 50 - 74)},
        {"a fixed column never scrolls", true, -152, 0, false, true, -152},
        {"behind the fixed column: to the end of the fixed area", true, -152, 1, false, true, 0},
        {"right of the client with a fixed column", true, 0, 2, false, true, -152},
        {"centred in the part that scrolls", true, 0, 2, true, true, -(200 + 50 - 50 - 74)},
        {"not a column", false, -30, 3, false, false, -30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t;
        if (r.fixedFirst) {
            TLazyTreeColumn* c = t->Header().Columns()[0];
            c->SetOptions(c->Options() + coFixed);
        }
        t->SetOffsetX(r.startOffset);
        ASSERT_EQ(t->OffsetX(), r.startOffset);
        EXPECT_EQ(t->ScrollIntoView(r.column, r.center), r.result);
        EXPECT_EQ(t->OffsetX(), r.offset);
    }
}

// A tree that shows no horizontal bar still scrolls sideways by the keys and to bring a column
// into view: the rows are painted, and a column is found, where the offset put them.
TEST(ColumnScroll, WithoutAHorizontalBarTheRowsScrollSideways)
{
    for (const TScrollStyle bars : {ssVertical, ssNone, ssBoth}) {
        for (const bool rtl : {false, true}) {
            SCOPED_TRACE(QStringLiteral("bars %1%2").arg(int(bars)).arg(rtl ? ", right to left" : "").toStdString());
            GridTree t;
            t->ScrollBarOptions().SetScrollBars(bars);
            if (rtl)
                t->SetBiDiMode(bdRightToLeft);
            ASSERT_EQ(t->OffsetX(), 0);
            const QImage before = t->viewport()->grab().toImage();
            // Ctrl with the arrow towards the end of the rows.
            QTest::keyClick(t.tree.get(), rtl ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
            const int moved = t->OffsetX();
            ASSERT_LT(moved, 0);
            const int shift = rtl ? -moved : moved; // where the picture went on the screen
            const QImage after = t->viewport()->grab().toImage();
            const int rows = t->GetDisplayRect(t.node(2), NoColumn, false).bottom;
            int wrong = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = std::max(0, shift); x < std::min(t->ClientWidth(), t->ClientWidth() + shift); ++x)
                    wrong += after.pixel(x, y) != before.pixel(x - shift, y);
            EXPECT_EQ(wrong, 0) << "the rows shown where the offset put them";
            // The cell under a point is the one painted there.
            const platform::Rect cell = t->GetDisplayRect(t.node(1), 1, false);
            THitInfo hit;
            t->GetHitTestInfoAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, true, hit);
            EXPECT_EQ(hit.HitColumn, 1);
            EXPECT_EQ(cell.left, t->Header().Columns()[1]->Left());
            // Back to the first column: the offset it starts at.
            EXPECT_TRUE(t->ScrollIntoView(TColumnIndex(rtl ? 2 : 0), false));
            EXPECT_EQ(t->OffsetX(), 0);
        }
    }
}

TEST(RubberBand, RowsAreMeasuredInTheMainColumn)
{
    const QString longText = QStringLiteral("a text much too long for its column of a hundred pixels");
    struct Row {
        const char* name;
        TColumnIndex main;
        bool autoSpan;
        bool simple;
        bool longTexts; // column 0 holds a long text and column 1 nothing
        int x1, x2;     // client x of the band; -1: the main column's text
        const char* selection;
    };
    const Row rows[] = {
        {"over the texts of the main column, the second", 1, false, false, false, -1, -1, "alpha,beta,gamma"},
        {"over the first column, which is not the main one", 1, false, false, false, 10, 60, ""},
        {"simple: over the first column", 1, false, true, false, 10, 60, ""},
        {"simple: over the main column", 1, false, true, false, 150, 190, "alpha,beta,gamma"},
        {"over the empty cell a text runs on into", 0, true, false, true, 130, 140, "alpha,beta,gamma"},
        {"over the empty cell, the text cut at its own", 0, false, false, true, 130, 140, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t(2, 300);
        t.options({toMultiSelect}, {});
        if (r.simple)
            t.options({toMultiSelect, toSimpleDrawSelection}, {});
        if (r.autoSpan)
            t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoSpanColumns);
        if (r.longTexts)
            for (int i = 0; i < 3; ++i)
                t.setTexts(i, {t.texts(t.node(i)).value(0) + QLatin1Char(' ') + longText, QString()});
        t->Header().SetMainColumn(r.main);
        t->ClearSelection();
        int x1 = r.x1;
        int x2 = r.x2;
        if (x1 < 0) {
            const platform::Rect text = t->GetDisplayRect(t.node(0), r.main, true);
            x1 = text.left + 12;
            x2 = text.left + 2;
        }
        t.band(x1, x2);
        QString selected = t.selection();
        if (r.longTexts)
            selected.replace(QLatin1Char(' ') + longText, QString());
        EXPECT_EQ(selected, QString::fromLatin1(r.selection));
    }
}

TEST(AutoSpan, AnEmptyCellBelongsToTheTextOnItsLeft)
{
    const QString longText = QStringLiteral("a text much too long for its column of a hundred pixels");
    struct Row {
        const char* name;
        bool autoSpan;
        int x;
        TColumnIndex column;
        bool label;
        bool ownerFillsColumn1 = false;
    };
    for (const Row& r : {Row{"the empty neighbour hits the text", true, 150, 0, true},
                         Row{"just past the empty neighbour's left edge", true, 104, 0, true},
                         Row{"without spanning it is a cell of its own", false, 150, 1, false},
                         Row{"a cell with text is its own", true, 506, 2, true},
                         Row{"a cell its owner calls filled is its own", true, 150, 1, false, true}}) {
        SCOPED_TRACE(r.name);
        GridTree t(3, 800);
        t->Header().Columns()[1]->SetWidth(400);
        t.setTexts(0, {longText, QString(), QStringLiteral("z")});
        if (r.ownerFillsColumn1)
            t->OnGetCellIsEmpty = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, bool& isEmpty) {
                isEmpty = column != 1;
            };
        if (r.autoSpan)
            t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoSpanColumns);
        const platform::Rect row = t->GetDisplayRect(t.node(0), NoColumn, false);
        THitInfo hit;
        t->GetHitTestInfoAt(r.x, (row.top + row.bottom) / 2, true, hit);
        EXPECT_EQ(hit.HitNode, t.node(0));
        EXPECT_EQ(hit.HitColumn, r.column);
        EXPECT_EQ(hit.HitPositions.contains(hiOnItemLabel), r.label);
    }
}

TEST(CellLayout, ATextIsPlacedAndHitWhereItsColumnShowsIt)
{
    // Column 1 spans x 100..300 and shows "xy" by its own alignment and reading direction,
    // whatever the tree's are.
    for (const CellLayoutCase& r : kCellLayoutCases) {
        SCOPED_TRACE(r.name);
        GridTree t(2, 300);
        t->Header().Columns()[1]->SetWidth(200);
        t.setTexts(0, {QStringLiteral("a"), QStringLiteral("xy")});
        t.applyLayout(r, 1);
        PLazyNode node = t.node(0);
        const auto [first, last] = t.inkOf(node, 1);
        ASSERT_GE(first, 100);
        const int ink = (first + last) / 2;
        switch (r.side) {
        case CellLayoutCase::Left:
            ASSERT_LT(ink, 150);
            break;
        case CellLayoutCase::Centre:
            ASSERT_GT(ink, 180);
            ASSERT_LT(ink, 220);
            break;
        case CellLayoutCase::Right:
            ASSERT_GT(ink, 250);
            break;
        }
        // The text's rectangle (the editor's, the hint's, scrolling into view) is where it shows.
        const platform::Rect text = t->GetDisplayRect(node, 1, true);
        EXPECT_LE(text.left, first);
        EXPECT_GE(text.right, last);
        EXPECT_LT(text.width(), 100);
        // A click on the text hits the label, a click on the cell's empty end does not.
        const platform::Rect row = t->GetDisplayRect(node, NoColumn, false);
        const int y = (row.top + row.bottom) / 2;
        THitInfo hit;
        t->GetHitTestInfoAt(ink, y, true, hit);
        EXPECT_EQ(hit.HitColumn, 1);
        EXPECT_TRUE(hit.HitPositions.contains(hiOnItemLabel));
        for (int x : {110, 290}) {
            if (std::abs(x - ink) < 50)
                continue;
            t->GetHitTestInfoAt(x, y, true, hit);
            EXPECT_EQ(hit.HitNode, node) << x;
            EXPECT_EQ(hit.HitColumn, 1) << x;
            EXPECT_FALSE(hit.HitPositions.contains(hiOnItemLabel)) << x;
        }
    }
}

// A static text stands beside its node's text wherever the column shows that: after it when the
// text stands on the left or in the middle, before it when on the right; never across the cell
// from it, never over it.
TEST(CellLayout, AStaticTextStandsBesideItsText)
{
    for (const CellLayoutCase& r : kCellLayoutCases) {
        SCOPED_TRACE(r.name);
        GridTree t(2, 300);
        t->Header().Columns()[1]->SetWidth(120);
        t.setTexts(0, {QStringLiteral("a"), QStringLiteral("Meter")});
        t->OnGetText = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType type, QString& text) {
            text = type == ttNormal ? t.texts(node).value(column) : column == 1 ? QStringLiteral("(kWh)") : QString();
        };
        t.applyLayout(r, 1);
        PLazyNode node = t.node(0);
        const auto [textFirst, textLast] = t.inkOf(node, 1);
        t->StringTreeOptions().SetStringOptions(t->StringTreeOptions().StringOptions() + toShowStaticText);
        QApplication::processEvents();
        const auto [first, last] = t.inkOf(node, 1);
        const int staticWidth = QFontMetrics(t->font()).horizontalAdvance(QStringLiteral("(kWh)"));
        const int textWidth = textLast - textFirst + 1;
        // The text stays where it was; the static text's ink adds on one side of it.
        EXPECT_TRUE(first == textFirst || last == textLast) << first << ".." << last;
        EXPECT_GE(last - first + 1, textWidth + staticWidth - 4) << "the static text lies over the text";
        EXPECT_LE(last - first + 1, textWidth + staticWidth + 3 * t->TextMargin()) << "the static text stands apart";
    }
}

TEST(AutoSpan, ACutTextIsPaintedOnOverEmptyCells)
{
    const QString longText = QStringLiteral("a text much too long for its column of a hundred pixels");
    for (bool autoSpan : {false, true}) {
        SCOPED_TRACE(autoSpan ? "spanning" : "not spanning");
        GridTree t(3, 800);
        t->Header().Columns()[1]->SetWidth(400);
        t.setTexts(0, {longText, QString(), QStringLiteral("z")});
        if (autoSpan)
            t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoSpanColumns);
        QStringList drawn;
        platform::Rect cell0;
        t->OnDrawText = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode node, TColumnIndex column, const QString& text,
                            const platform::Rect& cellRect, bool&) {
            if (node != t.node(0))
                return;
            drawn << QStringLiteral("%1:%2").arg(column).arg(text);
            if (column == 0)
                cell0 = cellRect;
        };
        t->viewport()->repaint();
        t->OnDrawText = nullptr;
        ASSERT_EQ(drawn.size(), 2) << drawn.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(drawn.value(1), QStringLiteral("2:z"));
        if (autoSpan) {
            EXPECT_EQ(drawn.value(0), QStringLiteral("0:") + longText);
            EXPECT_GT(cell0.right, 100) << "the text runs on into the empty column";
            EXPECT_LE(cell0.right, 500) << "and stops before the next text";
        } else {
            EXPECT_TRUE(drawn.value(0).endsWith(QLatin1String("..."))) << drawn.value(0).toStdString();
            EXPECT_LE(cell0.right, 100);
        }
    }
}

TEST(NodeHeight, SplittersOnlyInFixedColumns)
{
    struct Row {
        const char* name;
        bool fixedFirst;
        int x;
        bool tracking;
    };
    for (const Row& r : {Row{"a plain column", false, 50, false}, Row{"a fixed column", true, 50, true},
                         Row{"a plain column beside a fixed one", true, 150, false}}) {
        SCOPED_TRACE(r.name);
        GridTree t(2, 300);
        t.options({}, {toNodeHeightResize});
        if (r.fixedFirst) {
            TLazyTreeColumn* c = t->Header().Columns()[0];
            c->SetOptions(c->Options() + coFixed);
        }
        const platform::Rect row = t->GetDisplayRect(t.node(0), NoColumn, false);
        const QPoint p(r.x, row.bottom - 2);
        THitInfo hit;
        t->GetHitTestInfoAt(p.x(), p.y(), true, hit);
        ASSERT_TRUE(hit.HitPositions.contains(hiLowerSplitter));
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(t->TreeStates().contains(tsNodeHeightTrackPending), r.tracking);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, p);
    }
}

TEST(NodeHeight, ADoubleClickResetsTheHeightOnlyInAFixedColumn)
{
    // Elsewhere the double click on a row's lower edge toggles the node, as on the rest of it.
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "a fixed column" : "a plain column");
        GridTree t(2, 300);
        t.options({}, {toNodeHeightResize, toNodeHeightDblClickResize, toToggleOnDblClick});
        if (fixed) {
            TLazyTreeColumn* c = t->Header().Columns()[0];
            c->SetOptions(c->Options() + coFixed);
        }
        PLazyNode node = t.node(0);
        t.add(node, {QStringLiteral("child")});
        t->SetNodeHeight(node, 30);
        int asked = 0;
        t->OnNodeHeightDblClickResize = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TShiftState, QPoint, bool&) { ++asked; };
        const platform::Rect text = t->GetDisplayRect(node, 0, true);
        const platform::Rect row = t->GetDisplayRect(node, NoColumn, false);
        const QPoint p(text.left + 4, row.bottom - 2);
        THitInfo hit;
        t->GetHitTestInfoAt(p.x(), p.y(), true, hit);
        ASSERT_TRUE(hit.HitPositions.contains(hiLowerSplitter));
        ASSERT_TRUE(hit.HitPositions.contains(hiOnItemLabel));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(asked, fixed ? 1 : 0);
        EXPECT_EQ(t->NodeHeight(node), fixed ? 18u : 30u);
        EXPECT_EQ(t->Expanded(node), !fixed);
    }
}

TEST(NodeHeight, TheCursorSplitsOverAFixedColumnsSplitterAndIsHotOverALabel)
{
    GridTree t(2, 300);
    t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toHotTrack);
    t.options({}, {toNodeHeightResize});
    TLazyTreeColumn* c = t->Header().Columns()[0];
    c->SetOptions(c->Options() + coFixed);
    t->SetHotCursor(QCursor(Qt::PointingHandCursor));
    const platform::Rect text = t->GetDisplayRect(t.node(0), 0, true);
    const platform::Rect row = t->GetDisplayRect(t.node(0), NoColumn, false);
    const int middle = (row.top + row.bottom) / 2;
    struct Row {
        const char* name;
        QPoint at;
        Qt::CursorShape shape;
    };
    for (const Row& r : {Row{"over a label", QPoint(text.left + 4, middle), Qt::PointingHandCursor},
                         Row{"over the splitter of a fixed column", QPoint(text.left + 4, row.bottom - 2), Qt::SplitVCursor},
                         Row{"beside the texts", QPoint(280, middle), Qt::ArrowCursor}}) {
        SCOPED_TRACE(r.name);
        QTest::mouseMove(t->viewport(), r.at);
        EXPECT_EQ(t->viewport()->cursor().shape(), r.shape);
    }
}

// A row's upper edge resizes the row above it: the cursor splits there only when a press would
// resize that row, and the owner is asked about the row that would change.
TEST(NodeHeight, TheCursorOverARowsUpperEdgeSplitsWhereThePressResizesTheRowAbove)
{
    struct Row {
        const char* name;
        int node; // whose upper edge
        bool refuseFirst; // the owner keeps the first row's height
        bool allowAll; // the owner allows every resize it is asked about
        Qt::CursorShape shape;
        bool tracking;
    };
    const Row rows[] = {
        {"the second row's upper edge", 1, false, false, Qt::SplitVCursor, true},
        {"the first row's upper edge: no row above", 0, false, false, Qt::ArrowCursor, false},
        {"no row above, whatever the owner would allow", 0, false, true, Qt::ArrowCursor, false},
        {"the owner keeps the row above", 1, true, false, Qt::ArrowCursor, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t(2, 300);
        t.options({}, {toNodeHeightResize});
        TLazyTreeColumn* c = t->Header().Columns()[0];
        c->SetOptions(c->Options() + coFixed);
        QStringList asked;
        t->OnCanSplitterResizeNode = [&](TBaseLazyTree*, QPoint, PLazyNode node, TColumnIndex, bool& allowed) {
            asked << (node ? t.texts(node).value(0) : QStringLiteral("-"));
            if (r.refuseFirst && node == t.node(0))
                allowed = false;
            if (r.allowAll)
                allowed = true;
        };
        const platform::Rect text = t->GetDisplayRect(t.node(r.node), 0, true);
        const platform::Rect row = t->GetDisplayRect(t.node(r.node), NoColumn, false);
        const QPoint p(text.right + 10, row.top); // right of the text, within the fixed column
        THitInfo hit;
        t->GetHitTestInfoAt(p.x(), p.y(), true, hit);
        ASSERT_TRUE(hit.HitPositions.contains(hiUpperSplitter));
        ASSERT_EQ(hit.HitColumn, 0);
        QTest::mouseMove(t->viewport(), p);
        EXPECT_EQ(t->viewport()->cursor().shape(), r.shape);
        EXPECT_FALSE(asked.contains(t.texts(t.node(r.node)).value(0))) << asked.join(QLatin1Char(',')).toStdString();
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, p);
        EXPECT_EQ(t->TreeStates().contains(tsNodeHeightTrackPending), r.tracking);
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, p);
    }
}

// A click into the rows is a click on the column it lands in, by index wherever the column is
// shown, when it is pressed and released in the same column.
TEST(ColumnClick, AClickInACellClicksItsColumn)
{
    GridTree t(3, 300);
    t.options({toExtendedFocus}, {toGridExtensions});
    t->Header().Columns()[2]->SetPosition(0); // shown first
    QStringList clicks;
    t->OnColumnClick = [&](TBaseLazyTree*, TColumnIndex c, TShiftState) { clicks << QStringLiteral("click %1").arg(c); };
    t->OnColumnDblClick = [&](TBaseLazyTree*, TColumnIndex c, TShiftState) {
        clicks << QStringLiteral("double %1").arg(c);
    };
    auto cell = [&](int row, TColumnIndex column) {
        const platform::Rect r = t->GetDisplayRect(t.node(row), column, false);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QWidget* view = t->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, cell(1, 2));
    EXPECT_EQ(clicks, QStringList{"click 2"});
    QTest::mouseClick(view, Qt::LeftButton, {}, cell(2, 1));
    QTest::mouseDClick(view, Qt::LeftButton, {}, cell(2, 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cell(2, 1));
    EXPECT_EQ(clicks, (QStringList{"click 2", "click 1", "double 1", "click 1"}));
    // Pressed in one column and released in another: no column was clicked.
    clicks.clear();
    QTest::mousePress(view, Qt::LeftButton, {}, cell(0, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, cell(0, 1));
    EXPECT_TRUE(clicks.isEmpty());
}

// A click on a node's label focuses and selects it, asking OnFocusChanging with the column it
// leaves and the column it goes to, also where the focused column is none yet (the columns
// came after the options) or one that takes no focus any more.
TEST(ColumnFocus, AClickFocusesTheNodeWhateverColumnHadTheFocus)
{
    struct Row {
        const char* name;
        std::function<void(TextTree&)> setup;
        TColumnIndex left;
    };
    const Row rows[] = {
        {"no focused column yet", [](TextTree&) {}, NoColumn},
        {"a focused column that takes the focus no more",
         [](TextTree& t) {
             t->SetFocusedColumn(1);
             TLazyTreeColumn* c = t->Header().Columns()[1];
             c->SetOptions(c->Options() - coAllowFocus);
         },
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TextTree t(2);
        for (const char* name : {"alpha", "beta"})
            t.add(nullptr, {QString::fromLatin1(name), QStringLiteral("x")});
        t->resize(300, 200);
        t->show();
        QApplication::processEvents();
        r.setup(t);
        ASSERT_EQ(t->FocusedColumn(), r.left);
        std::vector<std::pair<TColumnIndex, TColumnIndex>> asked;
        t->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex from, TColumnIndex to, bool&) {
            asked.emplace_back(from, to);
        };
        PLazyNode beta = t.find(QStringLiteral("beta"));
        const platform::Rect label = t->GetDisplayRect(beta, 0, true);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(label.left + 2, (label.top + label.bottom) / 2));
        EXPECT_EQ(t->FocusedNode(), beta);
        EXPECT_TRUE(t->Selected(beta));
        EXPECT_EQ(t->FocusedColumn(), 0);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), std::make_pair(r.left, TColumnIndex(0)));
    }
}

// A right-to-left tree with a vertical scroll bar paints its columns where clicks find them:
// against the client's right edge when they are narrower than the client, and, when wider,
// scrolled to their right end with nothing of the outermost column cut off behind the edge.
TEST(ColumnPainting, ARightToLeftTreeWithAVerticalBarShowsItsColumnsWhereTheyAreHit)
{
    struct Row {
        const char* name;
        int clientWidth;
        int columnWidth;
        int nodes;
    };
    const Row rows[] = {
        {"columns narrower than the client", 300, 80, 40},
        {"columns wider than the client", 120, 100, 40},
        {"no vertical bar", 300, 80, 3},
    };
    const platform::Color colours[] = {platform::clYellow, platform::clAqua};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GridTree t(2, r.clientWidth);
        for (int i = 3; i < r.nodes; ++i)
            t.add(nullptr, {QStringLiteral("x%1").arg(i), QStringLiteral("y%1").arg(i)});
        for (int c = 0; c < 2; ++c) {
            t->Header().Columns()[c]->SetWidth(r.columnWidth);
            t->Header().Columns()[c]->SetColor(colours[c]);
        }
        t->SetBiDiMode(bdRightToLeft);
        QApplication::processEvents();
        ASSERT_EQ(t->verticalScrollBar()->isVisible(), r.nodes > 10);
        PLazyNode node = t.node(2); // a row without focus or selection
        const QImage rows = t->viewport()->grab().toImage();
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            const platform::Rect cell = t->GetDisplayRect(node, c, false);
            const int y = (cell.top + cell.bottom) / 2;
            const int left = std::max(cell.left, 0);
            const int right = std::min(cell.right, t->ClientWidth() - 1);
            ASSERT_LT(left, right);
            // The cell's far ends, beside its text, show the column's colour.
            const QString colour = platform::toQColor(colours[c]).name();
            EXPECT_EQ(QColor(rows.pixel(left + 1, y)).name(), colour) << left;
            EXPECT_EQ(QColor(rows.pixel(right - 1, y)).name(), colour) << right;
            THitInfo hit;
            t->GetHitTestInfoAt(left + 1, y, true, hit);
            EXPECT_EQ(hit.HitColumn, c);
        }
        // The outermost column ends at the client's right edge.
        EXPECT_EQ(t->GetDisplayRect(node, 1, false).right, t->ClientWidth() - 1);
    }
}

// A press on a node's check box is on the check box alone, also in the band along the row's
// edges that resizes the row; in report mode the cells beside the main column are only "on the
// node". Both hold read either way, with the main column moved last and a column hidden.
TEST(HitTest, CheckBoxesOverTheRowEdgesAndCellsInReportMode)
{
    struct Row {
        const char* name;
        bool rtl;
        bool moveMain; // the main column shown last
        bool hideMiddle;
    };
    for (const Row& r : {Row{"ltr", false, false, false}, Row{"rtl", true, false, false}, Row{"ltr moved", false, true, false},
                         Row{"rtl moved", true, true, false}, Row{"ltr hidden", false, false, true},
                         Row{"rtl moved hidden", true, true, true}}) {
        SCOPED_TRACE(r.name);
        GridTree t(3, 400);
        for (int c = 0; c < 3; ++c)
            t->Header().Columns()[c]->SetWidth(120);
        t.options({}, {toNodeHeightResize, toReportMode, toCheckSupport});
        PLazyNode node = t.node(1);
        t->SetCheckType(node, ctCheckBox);
        if (r.moveMain)
            t->Header().Columns()[0]->SetPosition(2);
        if (r.hideMiddle) {
            TLazyTreeColumn* c = t->Header().Columns()[1];
            c->SetOptions(c->Options() - coVisible);
        }
        if (r.rtl)
            t->SetBiDiMode(bdRightToLeft);
        QApplication::processEvents();
        const platform::Rect mainCell = t->GetDisplayRect(node, 0, false);
        const int check = t->CheckImages()->Width();
        const int checkX = r.rtl ? mainCell.right - 22 - check / 2 : mainCell.left + 22 + check / 2;
        THitInfo hit;
        for (int y : {mainCell.top, mainCell.top + 5, mainCell.bottom - 2}) {
            t->GetHitTestInfoAt(checkX, y, true, hit);
            EXPECT_EQ(hit.HitNode, node) << y;
            EXPECT_EQ(hit.HitColumn, 0) << y;
            EXPECT_EQ(hit.HitPositions.bits(), (THitPositions{hiOnItem, hiOnItemCheckbox}).bits()) << y;
        }
        const TColumnIndex other = 2;
        const platform::Rect text = t->GetDisplayRect(node, other, true);
        t->GetHitTestInfoAt((text.left + text.right) / 2, mainCell.top + 5, true, hit);
        EXPECT_EQ(hit.HitColumn, other);
        EXPECT_EQ(hit.HitPositions.bits(), THitPositions{hiOnItem}.bits());
        // Without report mode the text is the label.
        t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() - toReportMode);
        t->GetHitTestInfoAt((text.left + text.right) / 2, mainCell.top + 5, true, hit);
        EXPECT_EQ(hit.HitColumn, other);
        EXPECT_TRUE(hit.HitPositions.contains(hiOnItemLabel));
    }
}

// A click on the expand button or the check box acts where the tree draws it: read either way,
// without columns and in a moved main column, with themes on and off.
TEST(HitTest, AClickOnAButtonOrACheckBoxActsWhereItIsDrawn)
{
    struct Row {
        const char* name;
        int columns;
        bool rtl;
        bool moveMain;
        bool themes;
    };
    for (const Row& r : {Row{"ltr", 0, false, false, false}, Row{"rtl", 0, true, false, false},
                         Row{"rtl themed", 0, true, false, true}, Row{"ltr columns moved", 3, false, true, false},
                         Row{"rtl columns", 3, true, false, false}, Row{"rtl columns moved", 3, true, true, true}}) {
        SCOPED_TRACE(r.name);
        platform::SetThemeActive(r.themes);
        GridTree t(r.columns == 0 ? 0 : r.columns, 300);
        t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toShowTreeLines);
        t.options({}, {toCheckSupport});
        if (r.columns) {
            for (int c = 0; c < r.columns; ++c)
                t->Header().Columns()[c]->SetWidth(100);
            if (r.moveMain)
                t->Header().Columns()[0]->SetPosition(1);
        }
        if (r.rtl)
            t->SetBiDiMode(bdRightToLeft);
        PLazyNode parent = t.node(0);
        t.setTexts(0, {QString(), QString(), QString()});
        t.add(parent, {QStringLiteral("child")});
        PLazyNode checked = t.node(1);
        t.setTexts(1, {QString(), QString(), QString()});
        t->SetCheckType(checked, ctCheckBox);
        t.setTexts(2, {QString(), QString(), QString()});
        QApplication::processEvents();
        const TColumnIndex main = r.columns ? 0 : NoColumn;
        const auto [b0, b1] = t.inkOf(parent, main);
        ASSERT_GE(b0, 0);
        const platform::Rect prow = t->GetDisplayRect(parent, NoColumn, false);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint((b0 + b1) / 2, (prow.top + prow.bottom) / 2));
        EXPECT_TRUE(t->Expanded(parent)) << b0 << " " << b1;
        const auto [c0, c1] = t.inkOf(checked, main);
        ASSERT_GE(c0, 0);
        const platform::Rect crow = t->GetDisplayRect(checked, NoColumn, false);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint((c0 + c1) / 2, (crow.top + crow.bottom) / 2));
        EXPECT_EQ(checked->CheckState, csCheckedNormal) << c0 << " " << c1;
        platform::SetThemeActive(true);
    }
}

// A band drawn over the middle of the texts shown selects their nodes, read either way, in a
// tree whose rows are wider than its client scrolled to either end, where without columns the
// rows were taken to end at the client's width and a band over text beyond it selected nothing.
TEST(RubberBand, ABandOverTheTextsShownSelectsThemScrolledEitherWay)
{
    const QString longText = QStringLiteral("a text much too long for the client area of this small tree");
    struct Row {
        int columns;
        bool rtl;
        int offsetX;
    };
    for (const Row& r : {Row{0, false, 0}, Row{0, false, -1000}, Row{0, true, 0}, Row{0, true, -1000},
                         Row{2, false, -1000}, Row{2, true, 0}, Row{2, true, -1000}}) {
        SCOPED_TRACE(testing::Message() << r.columns << " columns, " << (r.rtl ? "right to left" : "left to right")
                                        << ", offset " << r.offsetX);
        GridTree t(r.columns, 200);
        if (r.columns) {
            t->Header().Columns()[0]->SetWidth(400);
            t->Header().Columns()[1]->SetWidth(90);
        }
        t.options({toMultiSelect}, {});
        for (int i = 0; i < 3; ++i)
            t.setTexts(i, {longText + QString::number(i), QString()});
        if (r.rtl)
            t->SetBiDiMode(bdRightToLeft);
        t->UpdateScrollBars(true);
        ASSERT_GT(int64_t(t->RangeX()), t->ClientWidth());
        t->SetOffsetX(r.offsetX);
        QApplication::processEvents();
        // The text of the middle node as far as the client shows it.
        const platform::Rect text = t->GetDisplayRect(t.node(1), r.columns ? 0 : NoColumn, true);
        const int first = std::max(text.left, 0);
        const int last = std::min(text.right, t->ClientWidth() - 1);
        ASSERT_LT(first + 10, last);
        const int mid = (first + last) / 2;
        t.band(mid - 2, mid + 2);
        EXPECT_EQ(t.selection(), QStringList({longText + "0", longText + "1", longText + "2"}).join(QLatin1Char(',')));
    }
}
