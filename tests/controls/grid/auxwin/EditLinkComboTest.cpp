// An editor link whose control is a combo box: what the user picks or types in it reaches the
// grid's OnComboChange while the link edits the cell, and only then.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/edit/EditLink.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace controls::grid;

namespace {

// Link whose control is an editable combo box with three items. It is created on the first edit
// and kept for the ones after.
class ComboLink : public TEditLink {
public:
    using TEditLink::TEditLink;
    QComboBox* box = nullptr;

    QWidget* GetEditControl() override { return box; }
    void CreateEditor(QWidget* parent) override
    {
        // The box is built only once, so every edit of column 2 reuses the same combo and the
        // test's pointer stays valid.
        if (!box) {
            box = new QComboBox(parent);
            box->setEditable(true);
            box->addItems({QStringLiteral("Modbus"), QStringLiteral("M-Bus"), QStringLiteral("KNX")});
        }
    }
    QString GetEditorValue() override { return box ? box->currentText() : QString(); }
    // findText gives −1 for text that is not an item, and setCurrentIndex(−1) leaves the box with
    // no item selected.
    void SetEditorValue(const QString& value) override { box->setCurrentIndex(box->findText(value)); }
};

class EditLinkComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 300);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 480, 280);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->setOptions(grid->options() | platform::goEditing);
        // Only column 2 gets edCustom, so only its cells are edited through the link.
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
    void TearDown() override
    {
        // OnComboChange captures the test's local report list by reference, so it is cleared
        // before that list is gone.
        grid->OnComboChange = nullptr;
        grid->OnGetEditorType = nullptr;
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
    ComboLink link;
};

} // namespace

TEST_F(EditLinkComboTest, PicksAndTypedTextReachOnComboChangeWhileTheLinkEdits)
{
    using Report = std::tuple<int, int, int, QString>;
    std::vector<Report> reports;
    grid->OnComboChange = [&](TExtStringGridEdit*, int col, int row, int index, const QString& text) {
        reports.emplace_back(col, row, index, text);
    };
    grid->SetCells(2, 3, QStringLiteral("M-Bus"));
    // The edit fills the box from the cell's "M-Bus"; that fill must produce no report.
    grid->EditCell(2, 3);
    ASSERT_NE(link.box, nullptr);
    ASSERT_TRUE(link.box->isVisible());
    EXPECT_TRUE(reports.empty()) << "filling the box is not the user's change";
    // Index 2 is "KNX", so the report carries column 2, row 3, index 2 and that text.
    link.box->setCurrentIndex(2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), Report(2, 3, 2, QStringLiteral("KNX")));
    // Text typed over the pick keeps the box's item index.
    reports.clear();
    // setEditText changes only the edit text and not the current index, so the report still gives
    // index 2.
    link.box->setEditText(QStringLiteral("KN"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(std::get<2>(reports.back()), 2);
    // The edit over, changes of the box are not the cell's.
    grid->HideInplaceEdit();
    reports.clear();
    link.box->setCurrentIndex(0);
    EXPECT_TRUE(reports.empty());
}
