// Tab in an editor link's control with goTabs: a link that wants tabs keeps them in its control
// (a memo types them), one that does not hands Tab to the grid, which ends the edit.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/edit/EditLink.h"
#include "platform/grid/Keys.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

// A link whose control is a memo wired to the link's key protocol, as an application's is.
class MemoLink : public TEditLink {
public:
    using TEditLink::TEditLink;
    QPlainTextEdit* memo = nullptr;

    QWidget* GetEditControl() override { return memo; }
    // A single memo is made on the first edit and reused by all four cases.
    void CreateEditor(QWidget* parent) override
    {
        if (!memo)
            memo = new KeyedMemo(parent, this);
    }
    QString GetEditorValue() override { return memo ? memo->toPlainText() : QString(); }
    void SetEditorValue(const QString& value) override { memo->setPlainText(value); }

private:
    // Memo that offers each key it maps to the link's EditKeyDown before its own handling. This is
    // how a link decides whether Tab stays in the memo.
    class KeyedMemo : public QPlainTextEdit {
    public:
        KeyedMemo(QWidget* parent, TEditLink* link) : QPlainTextEdit(parent), m_link(link) {}

    protected:
        void keyPressEvent(QKeyEvent* e) override
        {
            // Keys that virtualKeyOf maps to 0 go straight to the memo.
            if (quint16 k = platform::virtualKeyOf(*e)) {
                m_link->EditKeyDown(this, k, platform::shiftStateOf(e->modifiers()));
                // A key that is 0 after EditKeyDown is not passed on to the memo. Any other key is
                // typed or handled by QPlainTextEdit, which is how a tab character lands in the
                // text.
                if (k == 0)
                    return;
            }
            QPlainTextEdit::keyPressEvent(e);
        }

    private:
        TEditLink* m_link;
    };
};

class EditLinkTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 300);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 480, 280);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        // goTabs lets Tab act inside the grid, so a link that declines Tab hands it to the grid
        // rather than to the window's focus chain.
        grid->setOptions(grid->options() | platform::goEditing | platform::goTabs);
        grid->OnGetEditorType = [](TExtStringGrid*, int col, int, TEditorType& kind) {
            if (col == 2)
                kind = edCustom;
        };
        grid->SetEditLink(&link);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { grid->OnGetEditorType = nullptr; }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
    MemoLink link;
};

} // namespace

TEST_F(EditLinkTabTest, TabReachesAControlThatWantsItAndEndsTheEditOfOneThatDoesNot)
{
    struct Case {
        bool wantTabs;
        bool tabToNextAtEnd;
        const char* cellAfter; // the cell's text once the edit ended by Enter (or by the Tab)
        int colAfter;
    };
    // With WantTabs, the tab is typed after "ab", and "c" plus Enter store "ab\tc" with the column
    // still 2. Without it, Tab ends the edit with "ab" kept, and moves to column 3 only when
    // TabToNextAtEnd is set.
    const Case cases[] = {
        {true, false, "ab\tc", 2},
        {true, true, "ab\tc", 2},
        {false, false, "ab", 2},
        {false, true, "ab", 3},
    };
    // Each case edits a fresh row of column 2, so no case sees the text an earlier one stored.
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WantTabs " << c.wantTabs << ", TabToNextAtEnd " << c.tabToNextAtEnd);
        link.WantTabs = c.wantTabs;
        grid->Navigation.TabToNextAtEnd = c.tabToNextAtEnd;
        grid->SetCells(2, row, QStringLiteral("ab"));
        grid->EditCell(2, row);
        ASSERT_NE(link.memo, nullptr);
        ASSERT_TRUE(link.memo->hasFocus());
        // With the caret at the end, the typed tab and "c" follow "ab" rather than standing before
        // it.
        link.memo->moveCursor(QTextCursor::End);
        QTest::keyClick(link.memo, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (c.wantTabs) {
            EXPECT_TRUE(link.memo->isVisible()) << "the edit goes on in its cell";
            EXPECT_TRUE(link.memo->hasFocus());
            EXPECT_EQ(grid->col(), 2);
            QTest::keyClicks(link.memo, QStringLiteral("c"));
            QTest::keyClick(link.memo, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            // Any one of hidden, disabled or unfocused is accepted as the edit having ended.
            EXPECT_FALSE(link.memo->isVisible() && link.memo->isEnabled() && link.memo->hasFocus())
                << "Tab ended the edit";
        }
        EXPECT_EQ(grid->Cells(2, row), QString::fromLatin1(c.cellAfter));
        EXPECT_EQ(grid->col(), c.colAfter);
        // Closes any edit still open so the next case starts from the grid alone.
        grid->HideInplaceEdit();
        ++row;
    }
}
