// An editor link as the grid's editor of a column: a combo box as its control reports what the
// user picks or types to the grid's OnComboChange while the link edits the cell, and only then;
// with goTabs, Tab stays in a control that wants tabs and ends the edit of one that does not; an
// arrow ends the edit also where the grid cannot follow it.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/column/LineEditLink.h"
#include "controls/grid/edit/EditLink.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace controls::grid;

namespace {

class ComboLink : public TEditLink {
public:
    using TEditLink::TEditLink;
    QComboBox* box = nullptr;

    QWidget* GetEditControl() override { return box; }
    void CreateEditor(QWidget* parent) override
    {
        if (!box) {
            box = new QComboBox(parent);
            box->setEditable(true);
            box->addItems({QStringLiteral("Modbus"), QStringLiteral("M-Bus"), QStringLiteral("KNX")});
        }
    }
    QString GetEditorValue() override { return box ? box->currentText() : QString(); }
    void SetEditorValue(const QString& value) override { box->setCurrentIndex(box->findText(value)); }
};

// Column 2 of the grid is edited through the link.
template <class Link>
class EditLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 300);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 480, 280);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->setOptions(grid->options() | platform::goEditing);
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
    // With goTabs the link's control takes Tab and Shift+Tab as keys of its own when it wants
    // tabs, also in a form with other controls to tab to: the focus stays in the control and
    // the edit goes on, where a control that cannot type the key simply keeps it.
    void tabsStayInTheControl(const char* kind, const QString& typedTab)
    {
        auto* before = new QLineEdit(&window);
        auto* after = new QLineEdit(&window);
        before->setGeometry(0, 285, 100, 14);
        after->setGeometry(110, 285, 100, 14);
        QWidget::setTabOrder(before, grid);
        QWidget::setTabOrder(grid, after);
        before->show();
        after->show();
        grid->setOptions(grid->options() | platform::goTabs);
        link.WantTabs = true;
        link.WantKeyHomeEnd = true;
        // Shift+Tab comes as Backtab, as the window system sends it.
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier}, {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
        int row = 1;
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(kind) + ", " + k.name);
            grid->SetCells(2, row, QStringLiteral("ab"));
            grid->MoveToCell(2, row);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_F2);
            QCoreApplication::processEvents();
            ASSERT_NE(link.edit, nullptr);
            ASSERT_TRUE(link.edit->hasFocus());
            QTest::keyClick(link.edit, Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            QCoreApplication::processEvents();
            EXPECT_TRUE(link.edit->isVisible() && link.edit->hasFocus()) << "the edit goes on in its cell";
            EXPECT_TRUE(grid->EditMode());
            EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(2, row));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->Cells(2, row), QStringLiteral("ab") + (k.key == Qt::Key_Tab ? typedTab : QString()) + QStringLiteral("c"));
            EXPECT_FALSE(grid->EditMode());
            grid->HideInplaceEdit();
            ++row;
        }
        link.WantKeyHomeEnd = false;
    }

    void TearDown() override
    {
        grid->OnComboChange = nullptr;
        grid->OnGetEditorType = nullptr;
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
    Link link;
};

using EditLinkComboTest = EditLinkTest<ComboLink>;
using EditLinkTabTest = EditLinkTest<gridtest::MemoEditLink>;
using EditLinkKeyTest = EditLinkTest<gridtest::LineEditLink>;

} // namespace

TEST_F(EditLinkComboTest, PicksAndTypedTextReachOnComboChangeWhileTheLinkEdits)
{
    using Report = std::tuple<int, int, int, QString>;
    std::vector<Report> reports;
    grid->OnComboChange = [&](TExtStringGridEdit*, int col, int row, int index, const QString& text) {
        reports.emplace_back(col, row, index, text);
    };
    grid->SetCells(2, 3, QStringLiteral("M-Bus"));
    grid->EditCell(2, 3);
    ASSERT_NE(link.box, nullptr);
    ASSERT_TRUE(link.box->isVisible());
    EXPECT_TRUE(reports.empty()) << "filling the box is not the user's change";
    link.box->setCurrentIndex(2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), Report(2, 3, 2, QStringLiteral("KNX")));
    // Text typed over the pick keeps the box's item index.
    reports.clear();
    link.box->setEditText(QStringLiteral("KN"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(std::get<2>(reports.back()), 2);
    // The edit over, changes of the box are not the cell's.
    grid->HideInplaceEdit();
    reports.clear();
    link.box->setCurrentIndex(0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(EditLinkTabTest, TabReachesAControlThatWantsItAndEndsTheEditOfOneThatDoesNot)
{
    grid->setOptions(grid->options() | platform::goTabs);
    struct Case {
        bool wantTabs;
        bool tabToNextAtEnd;
        const char* cellAfter; // the cell's text once the edit ended by Enter (or by the Tab)
        int colAfter;
    };
    const Case cases[] = {
        {true, false, "ab\tc", 2},
        {true, true, "ab\tc", 2},
        {false, false, "ab", 2},
        {false, true, "ab", 3},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WantTabs " << c.wantTabs << ", TabToNextAtEnd " << c.tabToNextAtEnd);
        link.WantTabs = c.wantTabs;
        grid->Navigation.TabToNextAtEnd = c.tabToNextAtEnd;
        grid->SetCells(2, row, QStringLiteral("ab"));
        grid->EditCell(2, row);
        ASSERT_NE(link.edit, nullptr);
        ASSERT_TRUE(link.edit->hasFocus());
        link.edit->moveCursor(QTextCursor::End);
        QTest::keyClick(link.edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (c.wantTabs) {
            EXPECT_TRUE(link.edit->isVisible()) << "the edit goes on in its cell";
            EXPECT_TRUE(link.edit->hasFocus());
            EXPECT_EQ(grid->col(), 2);
            QTest::keyClicks(link.edit, QStringLiteral("c"));
            QTest::keyClick(link.edit, Qt::Key_Return);
            QCoreApplication::processEvents();
        } else {
            EXPECT_FALSE(link.edit->isVisible() && link.edit->isEnabled() && link.edit->hasFocus())
                << "Tab ended the edit";
        }
        EXPECT_EQ(grid->Cells(2, row), QString::fromLatin1(c.cellAfter));
        EXPECT_EQ(grid->col(), c.colAfter);
        grid->HideInplaceEdit();
        ++row;
    }
}

TEST_F(EditLinkTabTest, TabsStayInAMemoThatWantsThemInAFormWithOtherControls)
{
    tabsStayInTheControl("memo", QStringLiteral("\t"));
}

TEST_F(EditLinkKeyTest, TabsStayInALineEditThatWantsThemInAFormWithOtherControls)
{
    tabsStayInTheControl("line edit", QString());
}

// An arrow that leaves the link towards a cell the grid does not move to (a fixed footer row, a
// fixed right column) ends the edit all the same: the value is written, and no half-open
// editor is left on the cell the grid stayed on.
TEST_F(EditLinkKeyTest, AnArrowTowardsAFixedFooterOrRightColumnEndsTheEdit)
{
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    const struct {
        Qt::Key key;
        int row;
    } cases[] = {{Qt::Key_Down, 4}, {Qt::Key_Right, 2}, {Qt::Key_Down, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " from row " + std::to_string(c.row));
        grid->SetCells(2, c.row, QStringLiteral("old"));
        grid->MoveToCell(2, c.row);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QCoreApplication::processEvents();
        ASSERT_NE(link.edit, nullptr);
        ASSERT_TRUE(link.edit->isVisible());
        link.edit->setText(QStringLiteral("new"));
        QTest::keyClick(link.edit, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->Cells(2, c.row), QStringLiteral("new"));
        EXPECT_FALSE(grid->EditMode());
        EXPECT_FALSE(link.edit->isVisible());
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->col(), 2);
        EXPECT_EQ(grid->row(), c.key == Qt::Key_Down && c.row == 2 ? 3 : c.row);
        // The grid's keys are its own again: F2 opens the link once more.
        QTest::keyClick(grid, Qt::Key_F2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(grid->EditMode());
        EXPECT_TRUE(link.edit->isVisible() && link.edit->isEnabled() && link.edit->hasFocus());
        grid->HideInplaceEdit();
    }
}
