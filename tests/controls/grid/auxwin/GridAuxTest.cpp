// The grid with its auxiliary windows as the user works with it: fixed-cell editors, form
// controls in HTML cells, anchors under the mouse, hints and balloons, the floating picture of
// cells and the moving of columns by mouse.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/GridControls.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/html/PictureContainer.h"
#include "controls/grid/util/BalloonTip.h"
#include "platform/draw/Graphics.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

class GridAuxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(10);
        for (int c = 0; c < 6; ++c)
            grid->SetCells(c, 0, QStringLiteral("H%1").arg(c));
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    QPoint center(int c, int r) const
    {
        const platform::Rect rect = grid->CellRect(c, r);
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    void move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent e(QEvent::MouseMove, p, grid->viewport()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &e);
    }

    // From now on the links the grid follows are noted in `clicked`, and the grid does no more.
    void recordAnchorClicks(std::vector<QString>& clicked)
    {
        grid->OnAnchorClick = [&clicked](TExtStringGridInput*, int, int, const QString& a, bool& autoHandle) {
            clicked.push_back(a);
            autoHandle = false;
        };
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(GridAuxTest, ADoubleClickOnAHeaderOpensTheFixedCellList)
{
    grid->MouseActions.FixedRowsEdit = fceDblClick;
    grid->MouseActions.FixedRowsEditor = fceComboList;
    grid->MouseActions.FixedComboValues.AddStrings(QStringList{"Name", "Type", "Unit"});
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(3, 0));
    TGridTransCombo* combo = grid->ComboTrans();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->Col, 3);
    EXPECT_EQ(combo->Row, 0);
    const platform::Rect r = grid->CellRect(3, 0).inflated(-1, -1);
    EXPECT_EQ(combo->geometry().left(), r.left - 1);
    EXPECT_EQ(combo->geometry().top(), r.top - 1);

    // Typing in the editable combo reports each change with the cell, once; so does a pick from
    // its list.
    grid->MouseActions.FixedRowsEditor = fceComboEdit;
    combo->setCurrentIndex(1);
    ASSERT_TRUE(combo->StopEdit());
    std::vector<QString> changes;
    grid->OnEditChange = [&](TExtStringGridEdit*, int c, int r, const QString& v) {
        EXPECT_EQ(c, 2);
        EXPECT_EQ(r, 0);
        changes.push_back(v);
    };
    EXPECT_EQ(grid->Cells(3, 0), QStringLiteral("Type"));
    grid->StartFixedCellEdit(2, 0);
    ASSERT_TRUE(combo->isEditable());
    EXPECT_TRUE(changes.empty());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("ab")}));
    changes.clear();
    combo->setCurrentIndex(2);
    EXPECT_EQ(changes, std::vector<QString>{QStringLiteral("Unit")});
    grid->OnEditChange = nullptr;
}

TEST_F(GridAuxTest, AFixedCellEditAsksRowFirstAndReportsOnlyTheUsersChanges)
{
    // The can-edit event takes (row, column) for a header cell as for any other cell.
    std::vector<std::pair<int, int>> asked;
    grid->OnCanEditCell = [&](TExtStringGrid*, int row, int col, bool& can) {
        asked.emplace_back(row, col);
        can = !(row == 0 && col == 3);
    };
    grid->StartFixedCellEdit(3, 0);
    EXPECT_FALSE(grid->EditTrans()->isVisible());
    grid->StartFixedCellEdit(2, 0);
    EXPECT_TRUE(grid->EditTrans()->isVisible());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 3}, {0, 2}}));
    ASSERT_TRUE(grid->EditTrans()->StopEdit());
    grid->OnCanEditCell = nullptr;

    // Filling the combo and loading the cell's text report nothing; a choice of the user does.
    grid->MouseActions.FixedRowsEditor = fceComboList;
    grid->MouseActions.FixedComboValues.AddStrings(QStringList{"Name", "Type", "Unit"});
    grid->SetCells(4, 0, QStringLiteral("Unit"));
    std::vector<QString> changes;
    grid->OnEditChange = [&](TExtStringGridEdit*, int, int, const QString& v) { changes.push_back(v); };
    for (const int c : {4, 1}) {
        changes.clear();
        grid->StartFixedCellEdit(c, 0);
        ASSERT_TRUE(grid->ComboTrans()->isVisible());
        EXPECT_TRUE(changes.empty()) << c;
        ASSERT_TRUE(grid->ComboTrans()->StopEdit());
    }
    EXPECT_EQ(grid->Cells(4, 0), QStringLiteral("Unit"));
    grid->StartFixedCellEdit(4, 0);
    EXPECT_EQ(grid->ComboTrans()->currentText(), QStringLiteral("Unit"));
    grid->ComboTrans()->setCurrentIndex(1);
    EXPECT_EQ(changes, std::vector<QString>{QStringLiteral("Type")});
    ASSERT_TRUE(grid->ComboTrans()->StopEdit());
    EXPECT_EQ(grid->Cells(4, 0), QStringLiteral("Type"));
    grid->OnEditChange = nullptr;
}

TEST_F(GridAuxTest, LeavingAListWithoutAChoiceKeepsAValueThatIsNoneOfItsItems)
{
    // A form control's drop-down list.
    grid->setOptions(grid->options() | platform::goEditing);
    grid->setColWidths(2, 200);
    grid->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c1\" VALUE=\"four\" WIDTH=\"70\">"));
    grid->OnControlComboList = [](TExtStringGridAux*, int, int, const QString&, const QString&, const QString&,
                                  QStringList& values, bool& edit, int&) {
        values = QStringList{"one", "two", "three"};
        edit = false;
    };
    std::vector<QString> done;
    grid->OnControlEditDone = [&](TExtStringGridAux*, int, int, const QString&, const QString&, const QString& v) {
        done.push_back(v);
    };
    QString value;
    for (const int choice : {-1, 1}) {
        grid->EditCellControl(2, 2, QString());
        ASSERT_TRUE(grid->ControlComboBox()->isVisible());
        EXPECT_EQ(grid->ControlComboBox()->currentIndex(), -1);
        if (choice >= 0)
            grid->ControlComboBox()->setCurrentIndex(choice);
        grid->EndControlEdit();
        EXPECT_TRUE(GetControlValue(grid->Cells(2, 2), QStringLiteral("c1"), value));
        EXPECT_EQ(value, choice < 0 ? QStringLiteral("four") : QStringLiteral("two"));
        grid->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c1\" VALUE=\"four\" WIDTH=\"70\">"));
    }
    EXPECT_EQ(done, (std::vector<QString>{QStringLiteral("four"), QStringLiteral("two")}));
    grid->OnControlComboList = nullptr;
    grid->OnControlEditDone = nullptr;

    // A header cell's drop-down list.
    grid->MouseActions.FixedRowsEditor = fceComboList;
    grid->MouseActions.FixedComboValues.AddStrings(QStringList{"Name", "Type"});
    grid->StartFixedCellEdit(1, 0);
    ASSERT_TRUE(grid->ComboTrans()->isVisible());
    ASSERT_TRUE(grid->ComboTrans()->StopEdit());
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("H1"));
    grid->StartFixedCellEdit(1, 0);
    grid->ComboTrans()->setCurrentIndex(1);
    ASSERT_TRUE(grid->ComboTrans()->StopEdit());
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("Type"));
}

TEST_F(GridAuxTest, FixedCellEditsAreValidated)
{
    grid->MouseActions.FixedRowsEdit = fceLeftClick;
    int refusals = 1;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
        if (refusals-- > 0)
            valid = false;
        else
            value = value.toUpper();
    };
    int done = 0;
    grid->OnEditingDone = [&](TExtStringGrid*) { ++done; };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(2, 0));
    TGridTransEdit* edit = grid->EditTrans();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("H2"));
    edit->setText(QStringLiteral("temp"));
    // Refused: the edit stays open and the cell keeps its text; Enter brings no line break.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("temp"));
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("H2"));
    EXPECT_EQ(done, 0);
    // Accepted with the handler's change.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("TEMP"));
    EXPECT_EQ(done, 1);

    // A refused OnCanEditCell opens nothing; near a border a press sizes instead.
    grid->OnCanEditCell = [](TExtStringGrid*, int, int, bool& can) { can = false; };
    grid->StartFixedCellEdit(3, 0);
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(GridAuxTest, FormControlsAreEditedInPlace)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->setColWidths(2, 200);
    grid->SetCells(2, 2,
                   QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"abc\" WIDTH=\"60\" MAXLEN=\"5\">"
                                  "<CONTROL TYPE=\"COMBO\" ID=\"c1\" VALUE=\"one\" WIDTH=\"70\">"
                                  "<CONTROL TYPE=\"CHECK\" ID=\"k1\" VALUE=\"FALSE\" WIDTH=\"20\">"));
    std::vector<QString> done;
    grid->OnControlEditDone = [&](TExtStringGridAux*, int row, int col, const QString& id, const QString& type,
                                  const QString& value) {
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 2);
        done.push_back(id + QLatin1Char('/') + type + QLatin1Char('=') + value);
    };
    grid->OnControlComboList = [](TExtStringGridAux*, int, int, const QString&, const QString&, const QString&,
                                  QStringList& values, bool& edit, int&) {
        values = QStringList{"one", "two", "three"};
        edit = false;
    };

    // A press on the edit control opens its box with its length limit.
    const platform::Rect cell = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 20, cell.top + 6));
    ASSERT_TRUE(grid->ControlEditing());
    TControlEdit* edit = grid->ControlEditBox();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1234567"));
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    // Tab ends it and moves to the next control of the cell, the combo.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], QStringLiteral("e1/EDIT=12345"));
    EXPECT_FALSE(edit->isVisible());
    TControlCombo* combo = grid->ControlComboBox();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("one"));
    combo->setCurrentIndex(2);
    grid->EndControlEdit();
    grid->EndControlEdit(); // nothing is being edited any more
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], QStringLiteral("c1/COMBO=three"));
    // Only those controls' values changed.
    QString value;
    EXPECT_TRUE(GetControlValue(grid->Cells(2, 2), QStringLiteral("e1"), value));
    EXPECT_EQ(value, QStringLiteral("12345"));
    EXPECT_TRUE(GetControlValue(grid->Cells(2, 2), QStringLiteral("c1"), value));
    EXPECT_EQ(value, QStringLiteral("three"));
    EXPECT_TRUE(GetControlValue(grid->Cells(2, 2), QStringLiteral("k1"), value));
    EXPECT_EQ(value, QStringLiteral("FALSE"));

    // A press on the check box ticks it.
    std::vector<QString> clicks;
    grid->OnControlClick = [&](TExtStringGridAux*, int, int, const QString& id, const QString&, const QString&) {
        clicks.push_back(id);
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 1 + 60 + 70 + 8, cell.top + 10));
    EXPECT_TRUE(GetControlValue(grid->Cells(2, 2), QStringLiteral("k1"), value));
    EXPECT_EQ(value, QStringLiteral("TRUE"));
    EXPECT_EQ(clicks, std::vector<QString>{QStringLiteral("k1")});

    // Enter on the cell edits its first control.
    grid->SetCol(2);
    grid->SetRow(2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(grid->ControlEditBox()->isVisible());
    EXPECT_EQ(grid->ControlEditBox()->ControlID, QStringLiteral("e1"));
    grid->EndControlEdit();
}

TEST_F(GridAuxTest, AnchorsAreEnteredAndLeft)
{
    grid->setColWidths(1, 200);
    grid->SetCells(1, 3, QStringLiteral("<a href=\"first\">one</a> plain <a href=\"second\">two</a>"));
    std::vector<QString> events;
    grid->OnAnchorEnter = [&](TExtStringGridAux*, int, int, const QString& a) { events.push_back("enter " + a); };
    grid->OnAnchorExit = [&](TExtStringGridAux*, int, int, const QString& a) { events.push_back("exit " + a); };
    const platform::Rect cell = grid->CellRect(1, 3);
    const int y = cell.top + 8; // the text stands at the top of the cell
    move(QPoint(cell.left + 5, y));
    EXPECT_EQ(grid->HoveredAnchor(), QStringLiteral("first"));
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    move(QPoint(cell.left + 7, y)); // still on it: nothing new
    move(QPoint(cell.right - 40, y)); // on "plain"
    move(QPoint(cell.left + 5, grid->CellRect(1, 5).top + 5)); // another cell
    EXPECT_EQ(events, (std::vector<QString>{"enter first", "exit first"}));
    EXPECT_TRUE(grid->HoveredAnchor().isNull());
}

// A link is found under the mouse where the cell shows it: wrapped onto the next line, after
// a picture standing before the text, right to left after a picture standing after it (the
// picture then at the text's left), after a child row's indent (in the nodes' column), beside
// the current row's indicator, right to left after a drop-down button every cell shows, and in
// the larger font of a zoom. Hovering there enters it and a click there follows it; where the
// link would stand without wrapping, picture, indent, indicator, button or zoom, nothing of it
// is shown and nothing is found.
TEST_F(GridAuxTest, ALinkIsFoundWhereTheCellShowsIt)
{
    const QFontMetrics fm(grid->font());
    const int line = fm.height();
    const QPoint offset = grid->XYOffset;
    const int firstLine = offset.y() + line / 2;
    platform::Bitmap picture(40, 10, platform::rgb(0, 120, 0));
    QString word = QStringLiteral("m");
    while (fm.horizontalAdvance(word) < 80)
        word += u'm';
    const int wordWidth = fm.horizontalAdvance(word);
    // The grid's font six points larger, as a zoom of 6 shows it.
    QFont zoomedFont = grid->font();
    if (zoomedFont.pointSize() > 0)
        zoomedFont.setPointSize(zoomedFont.pointSize() + 6);
    else
        zoomedFont.setPixelSize(zoomedFont.pixelSize() + 8);
    const QFontMetrics zoomed(zoomedFont);
    using Place = std::function<QPoint(const platform::Rect&)>;
    struct Case {
        const char* name;
        int col;
        std::function<QString()> setUp; // gives the cell's text
        Place shown; // on the painted link
        Place stale; // where the link would stand laid out otherwise
    };
    const std::vector<Case> cases{
        {"wrapped onto its second line", 2,
         [&] {
             grid->setColWidths(2, wordWidth + 40);
             grid->setRowHeights(3, 3 * line + 10);
             grid->SetWordWrap(true);
             return word + QStringLiteral(" <a href=\"go\">linklinklink</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + offset.x() + 6, c.top + firstLine + line); },
         [&](const platform::Rect& c) { return QPoint(c.left + offset.x() + wordWidth + 12, c.top + firstLine); }},
        {"after a picture before the text", 2,
         [&] {
             grid->setColWidths(2, 200);
             grid->AddBitmap(2, 3, &picture, false, haBeforeText, vaTop);
             return QStringLiteral("<a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + 40 + offset.x() + 6, c.top + firstLine); },
         [&](const platform::Rect& c) { return QPoint(c.left + 5, c.top + firstLine); }},
        {"right to left, a picture after the text at its left", 2,
         [&] {
             grid->setColWidths(2, 200);
             grid->setLayoutDirection(Qt::RightToLeft);
             grid->AddBitmap(2, 3, &picture, false, haAfterText, vaTop);
             return QStringLiteral("<a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + 40 + offset.x() + 6, c.top + firstLine); },
         [&](const platform::Rect& c) { return QPoint(c.left + 5, c.top + firstLine); }},
        {"in a child row of a node", 0,
         [&] {
             grid->SetFixedCols(0); // the nodes' column takes data
             grid->setColWidths(0, 200);
             grid->AddNode(2, 3);
             EXPECT_GE(grid->GetNodeIndent(3), 10);
             return QStringLiteral("<a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + grid->GetNodeIndent(3) + offset.x() + 6, c.top + firstLine); },
         [&](const platform::Rect& c) { return QPoint(c.left + 5, c.top + firstLine); }},
        {"beside the current row's indicator", 0,
         [&] {
             grid->setColWidths(0, 200);
             grid->SetRowIndicator(platform::Bitmap(30, 10, platform::clRed));
             grid->SetRow(3);
             return QStringLiteral("<a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + 32 + offset.x() + 6, c.top + firstLine); },
         [&](const platform::Rect& c) { return QPoint(c.left + offset.x() + 3, c.top + firstLine); }},
        {"right to left, after a drop-down button shown in every cell at its left", 2,
         [&] {
             grid->setColWidths(2, 200);
             grid->setLayoutDirection(Qt::RightToLeft);
             grid->ControlLook.SetDropDownAlwaysVisible(true);
             grid->DefaultEditor = edComboList;
             return QStringLiteral("<a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) { return QPoint(c.left + 16 + offset.x() + 6, c.top + firstLine); },
         [&](const platform::Rect& c) { return QPoint(c.left + offset.x() + 3, c.top + firstLine); }},
        {"zoomed, after a word in the larger font", 2,
         [&] {
             grid->setColWidths(2, 400);
             grid->Zoom(6);
             return QStringLiteral("mmmmmmmm <a href=\"go\">link</a>");
         },
         [&](const platform::Rect& c) {
             return QPoint(c.left + offset.x() + zoomed.horizontalAdvance(QStringLiteral("mmmmmmmm link")) - 4,
                           c.top + offset.y() + zoomed.height() / 2);
         },
         [&](const platform::Rect& c) {
             return QPoint(c.left + offset.x() + fm.horizontalAdvance(QStringLiteral("mmmmmmmm l")),
                           c.top + offset.y() + zoomed.height() / 2);
         }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        delete grid; // each case on a grid of its own
        SetUp();
        const QString text = t.setUp();
        grid->SetCells(t.col, 3, text);
        QCoreApplication::processEvents();
        std::vector<QString> clicked;
        recordAnchorClicks(clicked);
        const platform::Rect cell = grid->CellRect(t.col, 3);
        move(t.stale(cell));
        EXPECT_TRUE(grid->HoveredAnchor().isNull());
        const QPoint at = t.shown(cell);
        ASSERT_TRUE(cell.contains(at.x(), at.y()));
        move(at);
        EXPECT_EQ(grid->HoveredAnchor(), QStringLiteral("go"));
        EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(clicked, std::vector<QString>{QStringLiteral("go")});
    }
}

// A link in a merged block whose base column (and row) is hidden is followed where the block
// shows it, also in the nodes' column, where a press off the link only reports the click.
TEST_F(GridAuxTest, ALinkInABlockWhoseBaseIsHiddenIsFollowed)
{
    struct Case {
        const char* name;
        int col; // the block's base, three columns wide
        int rows; // rows the block covers
        bool hideCol;
        bool hideRow;
        bool nodes;
    };
    const Case cases[] = {
        {"nothing hidden", 2, 1, false, false, false},
        {"base column hidden", 2, 1, true, false, false},
        {"base column and row hidden", 2, 2, true, true, false},
        {"nothing hidden in the nodes' column", 0, 1, false, false, true},
        {"base column hidden in the nodes' column", 0, 1, true, false, true},
        {"base column and row hidden in the nodes' column", 0, 2, true, true, true},
    };
    for (const bool saveHidden : {false, true}) {
        for (const Case& t : cases) {
            SCOPED_TRACE(t.name);
            SCOPED_TRACE(saveHidden ? "SaveHiddenCells on" : "SaveHiddenCells off");
            delete grid; // each case on a grid of its own
            SetUp();
            grid->SaveHiddenCells = saveHidden;
            if (t.nodes) {
                grid->SetFixedCols(0); // the nodes' column takes data
                grid->AddNode(6, 2);
            }
            for (int c = 0; c < 6; ++c)
                grid->setColWidths(c, 60);
            grid->SetCells(t.col, 3, QStringLiteral("<a href=\"go\">linklinklink</a>"));
            grid->MergeCells(t.col, 3, 3, t.rows);
            if (t.hideCol)
                grid->HideColumn(t.col);
            if (t.hideRow)
                grid->HideRow(3);
            QCoreApplication::processEvents();
            std::vector<QString> clicked;
            recordAnchorClicks(clicked);
            // Shown column t.col is the block's: its base's, or the next one where that is hidden.
            const platform::Rect cell = grid->CellRect(t.col, 3);
            ASSERT_FALSE(cell.isEmpty());
            const QPoint at(cell.left + grid->XYOffset.x() + 8, cell.top + grid->XYOffset.y() + 4);
            move(at);
            EXPECT_EQ(grid->HoveredAnchor(), QStringLiteral("go"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(clicked, std::vector<QString>{QStringLiteral("go")});
        }
    }
}

// The hint window is shared: a hint of another control takes no images from the grid that
// showed the last one, which may be gone with its images by then.
TEST_F(GridAuxTest, AHintOfAnotherControlTakesNoImagesFromTheLastGridsHint)
{
    auto images = std::make_unique<platform::TImageList>(16, 16);
    images->Add(platform::Bitmap(16, 16, platform::clRed));
    auto* other = new TExtStringGridAux(&window);
    other->setGeometry(0, 0, 300, 200);
    other->SetGridImages(images.get());
    other->HintShowCells = true;
    other->HTMLHint = true;
    other->SetCells(1, 1, QStringLiteral("<IMG src=\"idx:0\"> pump"));
    other->show();
    const platform::Rect r = other->CellRect(1, 1);
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QHelpEvent gridHelp(QEvent::ToolTip, other->viewport()->mapTo(other, at), other->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(other, &gridHelp);
    ASSERT_TRUE(GridHintWindow()->isVisible());
    ASSERT_EQ(GridHintWindow()->Images, images.get());
    delete other;
    images.reset();

    QWidget label(&window);
    label.setGeometry(600, 380, 30, 20);
    label.setToolTip(QStringLiteral("<IMG src=\"idx:0\"> valve"));
    label.show();
    grid->SetUseHTMLHints(true);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&label, &help);
    EXPECT_TRUE(GridHintWindow()->isVisible());
    EXPECT_EQ(GridHintWindow()->Images, nullptr);
    EXPECT_EQ(GridHintWindow()->PictureContainer, nullptr);
    GridHintWindow()->grab(); // painted without them
    GridHintWindow()->hide();
    grid->SetUseHTMLHints(false);
}

// Nor does it keep the font and colour of the last grid's hint: a hint of another control shows
// in the system's hint font on the hint colour.
TEST_F(GridAuxTest, AHintOfAnotherControlShowsInThePlainLookAfterAGridsHint)
{
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPixelSize(3 * QFontMetrics(QToolTip::font()).height());
    grid->setFont(big);
    grid->HintColor = platform::clYellow;
    grid->HintShowCells = true;
    grid->HTMLHint = true;
    grid->SetCells(2, 3, QStringLiteral("<b>Boiler</b>"));
    QHelpEvent gridHelp(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(2, 3)),
                        grid->viewport()->mapToGlobal(center(2, 3)));
    QCoreApplication::sendEvent(grid, &gridHelp);
    THTMLHintWindow* hint = GridHintWindow();
    ASSERT_TRUE(hint->isVisible());
    ASSERT_EQ(hint->font(), big);
    ASSERT_EQ(hint->Color(), platform::clYellow);
    const int gridTextHeight = hint->TextHeight();

    QWidget label(&window);
    label.setGeometry(600, 380, 30, 20);
    label.setToolTip(QStringLiteral("<b>Boiler</b>"));
    label.show();
    grid->SetUseHTMLHints(true);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&label, &help);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->font(), QToolTip::font());
    EXPECT_EQ(hint->Color(), platform::clInfoBk);
    EXPECT_LT(hint->TextHeight(), gridTextHeight) << "measured in the grid's font";

    // The grid's next hint takes the grid's look again.
    QCoreApplication::sendEvent(grid, &gridHelp);
    EXPECT_EQ(hint->font(), big);
    EXPECT_EQ(hint->Color(), platform::clYellow);
    hint->hide();
    grid->SetUseHTMLHints(false);
}

TEST_F(GridAuxTest, HTMLHintsShowInTheHintWindow)
{
    grid->HintShowCells = true;
    grid->HTMLHint = true;
    grid->HintColor = platform::clYellow;
    grid->SetCells(2, 4, QStringLiteral("<b>Boiler</b> temperature"));
    grid->SetCells(3, 4, QStringLiteral("plain T<5"));
    QPoint at;
    bool html = false;
    EXPECT_EQ(grid->BuildCellHint(center(2, 4), at, html), QStringLiteral("<b>Boiler</b> temperature"));
    EXPECT_TRUE(html);
    EXPECT_EQ(at.y(), grid->CellRect(2, 4).top);
    EXPECT_EQ(grid->LastHintPos(), (TGridCoord{2, 4}));

    QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(2, 4)), grid->viewport()->mapToGlobal(center(2, 4)));
    QCoreApplication::sendEvent(grid, &help);
    THTMLHintWindow* hint = GridHintWindow();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), QStringLiteral("<b>Boiler</b> temperature"));
    EXPECT_EQ(hint->Color(), platform::clYellow);
    // Moving into another cell takes it away.
    move(center(3, 6));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(grid->LastHintPos(), (TGridCoord{-1, -1}));

    EXPECT_EQ(grid->BuildCellHint(center(3, 4), at, html), QStringLiteral("plain T<5"));
    EXPECT_FALSE(html);
}

namespace {

// A picture of one colour named name in the container.
void addColourPicture(TPictureContainer& container, const QString& name, Qt::GlobalColor color)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TPictureItem* item = container.Items().Add();
    item->Name = name;
    item->Picture().LoadFromStream(png);
}

bool imageShows(const QImage& image, Qt::GlobalColor color)
{
    const QRgb want = QColor(color).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == want)
                return true;
    return false;
}

} // namespace

// The grid and its hint window draw the pictures of a container they do not own: a container
// put in another's place is drawn from, and once the container they name is destroyed its
// picture is drawn as missing, on the grid and in a hint that is still up.
TEST_F(GridAuxTest, PicturesOfAContainerThatIsGoneDrawAsMissing)
{
    grid->HintShowCells = true;
    grid->HTMLHint = true;
    grid->SetCells(2, 4, QStringLiteral("<IMG SRC=\"meter\"> meter"));
    const platform::Rect r = grid->CellRect(2, 4);
    const QRect cell(r.left, r.top, r.width(), r.height());
    auto cellShows = [&](Qt::GlobalColor color) { return imageShows(grid->viewport()->grab(cell).toImage(), color); };
    auto showHint = [&] {
        move(center(3, 6)); // another cell takes the last hint away
        QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(2, 4)),
                        grid->viewport()->mapToGlobal(center(2, 4)));
        QCoreApplication::sendEvent(grid, &help);
        THTMLHintWindow* hint = GridHintWindow();
        EXPECT_TRUE(hint->isVisible());
        return hint;
    };
    auto red = std::make_unique<TPictureContainer>();
    addColourPicture(*red, QStringLiteral("meter"), Qt::red);
    grid->PictureContainer = red.get();
    EXPECT_TRUE(cellShows(Qt::red));
    THTMLHintWindow* hint = showHint();
    EXPECT_TRUE(imageShows(hint->grab().toImage(), Qt::red));

    // Another container in its place; the first one going leaves the grid's alone.
    auto blue = std::make_unique<TPictureContainer>();
    addColourPicture(*blue, QStringLiteral("meter"), Qt::blue);
    grid->PictureContainer = blue.get();
    red.reset();
    EXPECT_EQ(grid->PictureContainer, blue.get());
    EXPECT_TRUE(cellShows(Qt::blue));
    EXPECT_EQ(hint->PictureContainer, nullptr) << "the hint up took the container that went";
    EXPECT_FALSE(imageShows(hint->grab().toImage(), Qt::red));
    hint = showHint();
    EXPECT_TRUE(imageShows(hint->grab().toImage(), Qt::blue));

    blue.reset();
    EXPECT_EQ(grid->PictureContainer, nullptr);
    EXPECT_EQ(hint->PictureContainer, nullptr);
    EXPECT_FALSE(cellShows(Qt::blue));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(imageShows(hint->grab().toImage(), Qt::blue));
    hint = showHint();
    EXPECT_EQ(hint->Text(), QStringLiteral("<IMG SRC=\"meter\"> meter"));
    EXPECT_FALSE(imageShows(hint->grab().toImage(), Qt::blue));
    move(center(3, 6));
}

// A grid (and the hint it showed) gone before the container: the container, destroyed later,
// leaves what is gone alone.
TEST(GridAuxPictures, AGridGoneBeforeItsContainerIsLeftAlone)
{
    auto container = std::make_unique<TPictureContainer>();
    addColourPicture(*container, QStringLiteral("meter"), Qt::red);
    {
        QWidget window;
        window.resize(300, 200);
        auto* grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 280, 180);
        grid->HintShowCells = true;
        grid->HTMLHint = true;
        grid->SetCells(1, 1, QStringLiteral("<IMG SRC=\"meter\"> meter"));
        grid->PictureContainer = container.get();
        window.show();
        const platform::Rect r = grid->CellRect(1, 1);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, at), grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid, &help);
        ASSERT_EQ(GridHintWindow()->PictureContainer, container.get());
        EXPECT_TRUE(imageShows(grid->viewport()->grab().toImage(), Qt::red));
        ASSERT_TRUE(GridHintWindow()->isVisible());
    }
    // The gone grid's hint went with it, and the window keeps nothing of the grid.
    EXPECT_FALSE(GridHintWindow()->isVisible());
    EXPECT_EQ(GridHintWindow()->Images, nullptr);
    container.reset();
    EXPECT_EQ(GridHintWindow()->PictureContainer, nullptr);
}

TEST_F(GridAuxTest, PlainHintsTakeTheHintColourAndWrapAtTheLooksMaximumWidth)
{
    grid->HintShowCells = true;
    grid->HintColor = platform::clYellow;
    const QString words = QStringLiteral("supply water temperature of the second boiler circuit");
    grid->SetCells(2, 4, words);
    auto showHint = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, at), grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid, &help);
        return grid->PlainHintWindow();
    };
    const struct {
        const char* name;
        int maxWidth;
        bool wrapped;
    } cases[] = {{"no maximum", 0, false}, {"wide enough", 2000, false}, {"narrow", 80, true}};
    int oneLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ControlLook.HintMaxWidth = c.maxWidth;
        QWidget* hint = showHint(center(2, 4));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->grab().toImage().pixelColor(hint->width() / 2, 1), QColor(Qt::yellow));
        if (!c.wrapped) {
            oneLine = oneLine ? oneLine : hint->height();
            EXPECT_EQ(hint->height(), oneLine);
        } else {
            EXPECT_EQ(hint->width(), 80);
            EXPECT_GT(hint->height(), 2 * oneLine - 8) << "the text runs over several lines";
        }
        move(center(3, 6)); // another cell takes it away
        EXPECT_FALSE(hint->isVisible());
    }
}

// The look's maximum width holds the HTML hint window as it holds the plain hint: the text
// wraps within it.
TEST_F(GridAuxTest, HTMLHintsWrapAtTheLooksMaximumWidth)
{
    grid->HintShowCells = true;
    grid->HTMLHint = true;
    grid->SetCells(2, 4, QStringLiteral("<b>supply water temperature of the second boiler circuit in the north wing of "
                                        "the old building by the gate</b>"));
    THTMLHintWindow* hint = GridHintWindow();
    const struct {
        const char* name;
        int maxWidth;
        bool wrapped;
    } cases[] = {{"no maximum", 0, false}, {"narrow", 120, true}};
    int oneLine = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ControlLook.HintMaxWidth = c.maxWidth;
        QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(2, 4)),
                        grid->viewport()->mapToGlobal(center(2, 4)));
        QCoreApplication::sendEvent(grid, &help);
        ASSERT_TRUE(hint->isVisible());
        if (!c.wrapped) {
            oneLine = hint->height();
            EXPECT_GT(hint->width(), 300);
        } else {
            EXPECT_LE(hint->width(), 120);
            EXPECT_GT(hint->height(), 2 * oneLine - 8) << "the text runs over several lines";
        }
        move(center(3, 6)); // another cell takes it away
        EXPECT_FALSE(hint->isVisible());
    }
}

// A password cell shows its text masked: no hint shows it, and the hint and balloon events are
// not handed it, whichever setting brings the cell's text into a hint. The same text in a cell
// that is no password shows.
TEST_F(GridAuxTest, NoHintShowsAPasswordCellsText)
{
    const QString secret = QStringLiteral("<a href=\"opensesame\">opensesame opensesame opensesame opensesame</a>");
    grid->SetCells(2, 4, secret); // the password cell
    grid->SetCells(3, 4, secret);
    grid->OnIsPasswordCell = [](TExtStringGrid*, int a, int b, bool& password) {
        password = (a == 2 && b == 4) || (a == 4 && b == 2);
    };
    std::vector<QString> handedOut;
    grid->OnGridHint = [&](TExtStringGrid*, int, int, QString& hint) { handedOut.push_back(hint); };
    grid->OnCellBalloon = [&](TExtStringGridAux*, int, int, QString&, QString& text, int&) { handedOut.push_back(text); };
    auto reset = [this] {
        grid->HintShowCells = grid->HintShowLargeText = grid->HTMLHint = grid->AnchorHint = false;
    };
    const struct {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        {"cells", [this] { grid->HintShowCells = true; }},
        {"cells as HTML", [this] { grid->HintShowCells = grid->HTMLHint = true; }},
        {"large text", [this] { grid->HintShowLargeText = true; }},
        {"large text as HTML", [this] { grid->HintShowLargeText = grid->HTMLHint = true; }},
        {"anchor", [this] { grid->AnchorHint = true; }},
    };
    auto onText = [this](int c) { return QPoint(grid->CellRect(c, 4).left + 6, center(c, 4).y()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.set();
        for (int col : {2, 3}) {
            handedOut.clear();
            QPoint at;
            bool html = false;
            const QString shown = grid->BuildCellHint(onText(col), at, html);
            const QString plainShown = grid->BuildCellHint(onText(col));
            const bool leaked = shown.contains(QStringLiteral("opensesame")) || plainShown.contains(QStringLiteral("opensesame"))
                                || std::any_of(handedOut.begin(), handedOut.end(),
                                               [](const QString& h) { return h.contains(QStringLiteral("opensesame")); });
            EXPECT_EQ(leaked, col == 3) << "column " << col;
        }
    }
    reset();
    for (int col : {2, 3}) {
        handedOut.clear();
        QString title, text;
        int icon = 0;
        grid->BalloonText(col, 4, title, text, icon);
        EXPECT_EQ(text.contains(QStringLiteral("opensesame")), col == 3) << "balloon of column " << col;
        ASSERT_EQ(handedOut.size(), 1u);
        EXPECT_EQ(handedOut[0].contains(QStringLiteral("opensesame")), col == 3);
    }
    grid->OnIsPasswordCell = nullptr;
    grid->OnGridHint = nullptr;
    grid->OnCellBalloon = nullptr;
}

TEST_F(GridAuxTest, BalloonsWaitTheirInitialAndReshowDelays)
{
    grid->SetCells(1, 2, QStringLiteral("first"));
    grid->SetCells(1, 5, QStringLiteral("second"));
    grid->Balloon.InitialDelay = 40;
    grid->Balloon.ReshowDelay = 10;
    grid->Balloon.SetEnable(true);
    const QTimer* timer = grid->BalloonTimer();
    move(center(1, 2));
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 40);
    // The system's own hint request does not bring it earlier.
    QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(1, 2)),
                    grid->viewport()->mapToGlobal(center(1, 2)));
    QCoreApplication::sendEvent(grid, &help);
    auto shownText = [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = dynamic_cast<TBalloonTip*>(w); tip && tip->isVisible() && tip != GridBalloonTip())
                return tip->Text();
        return QString();
    };
    EXPECT_TRUE(shownText().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownText() == QStringLiteral("first"); }, 5000)) << shownText().toStdString();
    // Straight into another cell: the balloon goes, the next one comes after the reshow delay.
    move(center(1, 5));
    EXPECT_TRUE(shownText().isEmpty());
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownText() == QStringLiteral("second"); }, 5000)) << shownText().toStdString();
    // Leaving the grid stops a pending balloon.
    move(center(2, 7));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(grid->viewport(), &leave);
    EXPECT_FALSE(timer->isActive());
    grid->Balloon.SetEnable(false);
}

// The balloon's hide delay and transparency take effect when the next balloon shows, also when
// the program sets them after switching balloons on, and going back to -1 and 0 gives back the
// tip's own delay and a solid balloon.
TEST_F(GridAuxTest, BalloonsTakeTheirDelayAndTransparencySetAfterEnable)
{
    grid->SetCells(1, 2, QStringLiteral("first"));
    grid->Balloon.SetEnable(true);
    auto shownTip = [&]() -> TBalloonTip* {
        QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(1, 2)),
                        grid->viewport()->mapToGlobal(center(1, 2)));
        QCoreApplication::sendEvent(grid, &help);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = dynamic_cast<TBalloonTip*>(w); tip && tip->isVisible() && tip != GridBalloonTip())
                return tip;
        return nullptr;
    };
    const int ownDelay = TBalloonTip::DefaultAutoHideDelay;
    const struct {
        int autoHide, transparency;
        int wantDelay;
        double wantOpacity;
    } cases[] = {{1234, 128, 1234, 127 / 255.0}, {-1, 0, ownDelay, 1.0}, {50, 200, 50, 55 / 255.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.autoHide << " ms, transparency " << k.transparency);
        grid->Balloon.AutoHideDelay = k.autoHide;
        grid->Balloon.Transparency = quint8(k.transparency);
        TBalloonTip* tip = shownTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->AutoHideDelay, k.wantDelay);
        EXPECT_NEAR(tip->windowOpacity(), k.wantOpacity, 0.01);
        tip->Pop();
    }
    grid->Balloon.SetEnable(false);
}

TEST_F(GridAuxTest, BalloonsCarryTheCellTextOrItsOwnTexts)
{
    grid->SetCells(1, 2, QStringLiteral("\r\n<b>x</b>\ty") + QString(3000, u'z'));
    QString title, text;
    int icon = 0;
    ASSERT_TRUE(grid->BalloonText(1, 2, title, text, icon));
    EXPECT_EQ(title, QStringLiteral(" "));
    EXPECT_EQ(icon, 1);
    EXPECT_EQ(text.size(), 2048);
    EXPECT_TRUE(text.startsWith(QStringLiteral("x yzz")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("...")));
    // A rich-text cell's balloon shows its text, leading paragraph marks skipped.
    grid->SetCells(2, 2, QStringLiteral("{\\rtf1 \\par {\\b bold}\\tab text\\par}"));
    ASSERT_TRUE(grid->BalloonText(2, 2, title, text, icon));
    EXPECT_EQ(text, QStringLiteral("bold text"));
    grid->AddBalloon(1, 2, QStringLiteral("Own"), QStringLiteral("own text"), biError);
    grid->OnCellBalloon = [](TExtStringGridAux*, int, int, QString& t, QString&, int&) { t += QString(120, u'!'); };
    ASSERT_TRUE(grid->BalloonText(1, 2, title, text, icon));
    EXPECT_EQ(text, QStringLiteral("own text"));
    EXPECT_EQ(icon, 3);
    EXPECT_EQ(title.size(), 100);
    EXPECT_TRUE(title.endsWith(QStringLiteral("...")));

    // Switching the balloon off and on again makes one new window.
    grid->Balloon.SetEnable(true);
    EXPECT_TRUE(grid->BalloonActive());
    grid->Balloon.SetEnable(false);
    EXPECT_FALSE(grid->BalloonActive());
    grid->Balloon.SetEnable(true);
    EXPECT_TRUE(grid->BalloonActive());
}

TEST_F(GridAuxTest, ARefusedValueShowsTheBalloonOfItsTexts)
{
    // Either text alone is enough for the balloon, whatever the icon; with neither there is none.
    struct Case {
        const char* what;
        QString title;
        QString text;
        TInvalidEntryIcon icon;
        bool shown;
    } cases[] = {
        {"title and text", QStringLiteral("Invalid"), QStringLiteral("Only numbers"), ieWarning, true},
        {"text only", QString(), QStringLiteral("Only numbers"), ieWarning, true},
        {"text only, no icon", QString(), QStringLiteral("Only numbers"), ieNone, true},
        {"title only", QStringLiteral("Invalid"), QString(), ieError, true},
        {"neither", QString(), QString(), ieWarning, false},
    };
    EXPECT_EQ(grid->InvalidEntryIcon, ieWarning); // the warning icon by default
    grid->setOptions(grid->options() | platform::goEditing);
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString&, bool& valid) { valid = false; };
    grid->SetCells(1, 1, QStringLiteral("5"));
    TBalloonTip* tip = GridBalloonTip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->InvalidEntryTitle = c.title;
        grid->InvalidEntryText = c.text;
        grid->InvalidEntryIcon = c.icon;
        tip->Pop();
        grid->HideInplaceEdit();
        grid->SetRow(2);
        grid->SetCol(1);
        grid->SetRow(1);
        grid->ShowInplaceEdit();
        ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
        grid->NormalEdit()->setText(QStringLiteral("abc"));
        EXPECT_FALSE(grid->ValidateCell(QStringLiteral("abc")));
        EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("5"));
        EXPECT_EQ(tip->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(tip->Title(), c.title);
            EXPECT_EQ(tip->Text(), c.text);
            EXPECT_EQ(tip->Icon(), int(c.icon));
        }
    }
    tip->Pop();
}

TEST_F(GridAuxTest, SelectionToFormPicturesTheCells)
{
    const platform::Rect cell = grid->CellRect(2, 3);
    std::unique_ptr<TNoActiveForm> form(grid->SelectionToForm(TGridRect{2, 3, 2, 3}));
    EXPECT_EQ(form->size(), QSize(cell.width() + 1, cell.height() + 1));
    EXPECT_EQ(form->AlphaBlendValue(), 192);
    std::unique_ptr<TNoActiveForm> block(grid->SelectionToForm(TGridRect{3, 4, 1, 2}));
    const platform::Rect a = grid->CellRect(1, 2), b = grid->CellRect(3, 4);
    EXPECT_EQ(block->size(), QSize(b.right - a.left + 1, b.bottom - a.top + 1));
}

// The picture of cells takes a merged block whole, also where it sticks out past the cells, and
// keeps the cells' size when a corner is scrolled out of view.
TEST_F(GridAuxTest, SelectionToFormTakesWholeBlocksAndCellsOutOfView)
{
    grid->SetRowCount(40);
    QCoreApplication::processEvents();
    // Sizes of plain cells from (c0, r0) to (c1, r1), taken before any block is merged.
    auto span = [this](int c0, int r0, int c1, int r1) {
        const platform::Rect a = grid->CellRect(c0, r0), b = grid->CellRect(c1, r1);
        return QSize(b.right - a.left + 1, b.bottom - a.top + 1);
    };
    // Rows 10 to 30, most of them below the view, all of one height.
    const int pitch = grid->CellRect(1, 11).top - grid->CellRect(1, 10).top;
    const int tall = 20 * pitch + grid->CellRect(1, 10).height() + 1;
    const struct {
        const char* name;
        TGridRect cells;
        QSize size;
    } cases[] = {
        {"the block's base alone", TGridRect{2, 3, 2, 3}, span(2, 3, 3, 5)},
        {"a block sticking out below and right", TGridRect{1, 2, 2, 4}, span(1, 2, 3, 5)},
        {"a block sticking out above and left", TGridRect{3, 5, 4, 6}, span(2, 3, 4, 6)},
        {"cells down to rows out of view", TGridRect{1, 10, 1, 30}, QSize(grid->colWidths(1) + 1, tall)},
    };
    const QSize scrolled = span(1, 2, 3, 6); // with the block's second column
    grid->MergeCells(2, 3, 2, 3); // columns 2-3, rows 3-5
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TNoActiveForm> form(grid->SelectionToForm(c.cells));
        EXPECT_EQ(form->size(), c.size);
    }
    // Scrolled down, a top corner out of view still gives the cells' whole size, the block's
    // included.
    grid->setTopRow(5);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->CellRect(1, 2), platform::Rect{});
    std::unique_ptr<TNoActiveForm> form(grid->SelectionToForm(TGridRect{1, 2, 2, 6}));
    EXPECT_EQ(form->size(), scrolled);
}

TEST_F(GridAuxTest, AColumnDraggedByItsHeaderLandsWithItsWidthAndData)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->DragDropSettings.ShowCells = false; // the floating header, not an image of the cells
    grid->setColWidths(1, 90);
    for (int r = 1; r < 10; ++r)
        grid->SetCells(1, r, QStringLiteral("v%1").arg(r));
    std::vector<int> moving;
    grid->OnColumnMoving = [&](TExtStringGridAux*, int index, bool&) { moving.push_back(index); };
    const QPoint from = center(1, 0);
    const QPoint to = center(4, 0);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    ASSERT_EQ(grid->gridState(), platform::TGridState::gsColMoving);
    move(from + QPoint(10, 0), Qt::LeftButton);
    EXPECT_TRUE(grid->MoveButton()->isVisible());
    EXPECT_EQ(grid->MoveButton()->Caption(), QStringLiteral("H1"));
    EXPECT_EQ(grid->MoveButton()->width(), 90);
    move(to, Qt::LeftButton);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::DragMoveCursor);
    ASSERT_FALSE(moving.empty());
    EXPECT_EQ(moving.back(), 4);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(grid->MoveButton()->isVisible());
    EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
    EXPECT_EQ(grid->Cells(4, 0), QStringLiteral("H1"));
    EXPECT_EQ(grid->Cells(4, 5), QStringLiteral("v5"));
    EXPECT_EQ(grid->colWidths(4), 90);
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("H2"));

    // With ShowCells an image of the column follows the mouse instead.
    grid->DragDropSettings.ShowCells = true;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(2, 0));
    move(center(2, 0) + QPoint(10, 0), Qt::LeftButton);
    ASSERT_NE(grid->MoveForm(), nullptr);
    EXPECT_TRUE(grid->MoveForm()->isVisible());
    EXPECT_FALSE(grid->MoveButton()->isVisible());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(2, 0) + QPoint(10, 0));
    EXPECT_EQ(grid->MoveForm(), nullptr);
    EXPECT_EQ(grid->Cells(2, 0), QStringLiteral("H3")); // released on itself: nothing moved
}

TEST_F(GridAuxTest, ARefusedPlaceOrMoveMovesNothing)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->OnColumnMoving = [](TExtStringGridAux*, int, bool& allow) { allow = false; };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(1, 0));
    move(center(1, 0) + QPoint(8, 0), Qt::LeftButton);
    move(center(3, 0), Qt::LeftButton);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(3, 0));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("H1"));
    EXPECT_EQ(grid->Cells(3, 0), QStringLiteral("H3"));

    grid->OnColumnMoving = nullptr;
    grid->OnColumnMove = [](TExtStringGridAux*, int, bool& allow) { allow = false; };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(1, 0));
    move(center(3, 0), Qt::LeftButton);
    EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(3, 0));
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("H1"));
}

// However a header drag ends, its end is told to whoever heard of its start (a popup blocks its
// closing meanwhile), and its windows go.
TEST_F(GridAuxTest, EveryWayAColumnDragEndsEndsItsBlock)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->DragDropSettings.ShowCells = false;
    int starts = 0, ends = 0;
    grid->OnStartBlockFocus = [&](TExtStringGrid*) { ++starts; };
    grid->OnEndBlockFocus = [&](TExtStringGrid*) { ++ends; };
    const QPoint to = center(3, 0);
    auto release = [&] { QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to); };
    TExtStringGridInput* input = grid;
    struct Way {
        const char* what;
        std::function<void()> end;
    };
    const Way ways[] = {
        {"dropped", release},
        {"refused half way",
         [&] {
             grid->OnColumnMove = [](TExtStringGridAux*, int, bool& allow) { allow = false; };
             move(to, Qt::LeftButton);
             grid->OnColumnMove = nullptr;
             release();
         }},
        {"refused by the plain grid's event",
         [&] {
             input->OnColumnMove = [](TExtStringGridInput*, int, bool& allow) { allow = false; };
             move(to, Qt::LeftButton);
             input->OnColumnMove = nullptr;
             release();
         }},
        {"the grid hidden, its release lost",
         [&] {
             grid->hide();
             grid->show();
         }},
        {"released after EnhRowColMove went off",
         [&] {
             grid->EnhRowColMove = false;
             release();
             grid->EnhRowColMove = true;
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        starts = ends = 0;
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(1, 0));
        move(center(1, 0) + QPoint(10, 0), Qt::LeftButton);
        ASSERT_EQ(starts, 1);
        ASSERT_TRUE(grid->MoveButton()->isVisible());
        w.end();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
        EXPECT_FALSE(grid->MoveButton()->isVisible());
    }
}

// The fixed right columns and the fixed footer rows are the last ones by their places: a column
// (row) dragged into them, or one of them dragged among the data, moves nothing, with the
// grid's own move as with the enhanced one, and beside a hidden column too.
TEST_F(GridAuxTest, FixedRightColumnsAndFooterRowsKeepTheirPlacesUnderAMove)
{
    grid->setOptions(grid->options() | platform::goColMoving | platform::goRowMoving);
    grid->DragDropSettings.ShowCells = false;
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 6; ++c)
            grid->SetCells(c, r, QStringLiteral("%1.%2").arg(c).arg(r));
    auto cells = [this] {
        QStringList out;
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                out << grid->Cells(grid->RealColIndex(c), r);
        return out;
    };
    // Over a place that takes no move the arrows show no place.
    bool arrowsShown = false;
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        move(from + QPoint(6, 6), Qt::LeftButton);
        move(to, Qt::LeftButton);
        move(to + QPoint(1, 1), Qt::LeftButton);
        arrowsShown = false;
        for (int i = 0; i < 4; ++i)
            arrowsShown = arrowsShown || grid->Arrow(i)->isVisible();
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    };
    for (const bool hidden : {false, true}) {
        if (hidden)
            grid->HideColumn(1);
        const int right = grid->FirstFixedRightCol();
        const int footer = grid->RowCount() - 1;
        const struct {
            const char* what;
            QPoint from, to;
            bool ontoFixed;
        } cases[] = {
            {"a data column onto the fixed right column", center(2, 0), center(right, 0), true},
            {"the fixed right column onto a data column", center(right, 0), center(2, 0), false},
            {"a data row onto the footer row", center(0, 3), center(0, footer), true},
            {"the footer row onto a data row", center(0, footer), center(0, 3), false},
        };
        for (const bool enhanced : {true, false}) {
            grid->EnhRowColMove = enhanced;
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << c.what << (enhanced ? ", enhanced" : ", plain")
                                                << (hidden ? ", a column hidden" : ""));
                const QStringList before = cells();
                drag(c.from, c.to);
                if (enhanced && c.ontoFixed) {
                    EXPECT_FALSE(arrowsShown);
                }
                EXPECT_EQ(cells(), before);
                EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
                EXPECT_FALSE(grid->MoveButton()->isVisible());
            }
        }
    }
    // Among the data columns a move still moves.
    grid->EnhRowColMove = true;
    const QString moved = grid->Cells(grid->RealColIndex(2), 0);
    drag(center(2, 0), center(3, 0));
    EXPECT_EQ(grid->Cells(grid->RealColIndex(3), 0), moved);
}

// A move whose release never reached the grid (a window opened meanwhile took it) ends with the
// next move of the mouse without the button: its windows go, its block ends, nothing moves.
TEST_F(GridAuxTest, AMoveWhoseReleaseWentElsewhereEndsWithTheNextMove)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->DragDropSettings.ShowCells = false;
    int ends = 0;
    grid->OnEndBlockFocus = [&](TExtStringGrid*) { ++ends; };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(1, 0));
    move(center(1, 0) + QPoint(10, 0), Qt::LeftButton);
    ASSERT_TRUE(grid->MoveButton()->isVisible());
    move(center(3, 0), Qt::NoButton);
    EXPECT_EQ(grid->gridState(), platform::TGridState::gsNormal);
    EXPECT_FALSE(grid->MoveButton()->isVisible());
    EXPECT_EQ(ends, 1);
    move(center(4, 0), Qt::NoButton);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("H1"));
    EXPECT_EQ(grid->Cells(3, 0), QStringLiteral("H3"));
}

TEST_F(GridAuxTest, HTMLHintsForTheWholeApplication)
{
    QWidget other(&window);
    other.setGeometry(600, 380, 30, 20);
    other.setToolTip(QStringLiteral("<b>Every</b> hint"));
    other.show();
    grid->SetUseHTMLHints(true);
    EXPECT_TRUE(grid->UseHTMLHints());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), other.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&other, &help);
    EXPECT_TRUE(GridHintWindow()->isVisible());
    EXPECT_EQ(GridHintWindow()->Text(), QStringLiteral("<b>Every</b> hint"));
    GridHintWindow()->hide();
    grid->SetUseHTMLHints(false);
    EXPECT_FALSE(UseHTMLHintsActive());
    QCoreApplication::sendEvent(&other, &help);
    EXPECT_FALSE(GridHintWindow()->isVisible());
}

// The mark of panning stands with its corner at the press and shows the directions the grid
// pans in: arrows up and down, left and right, or all four.
TEST_F(GridAuxTest, ThePanningMarkShowsTheDirectionsOfItsMode)
{
    grid->SetRowCount(60);
    const QPoint press(100, 60);
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, press, grid->viewport()->mapToGlobal(press), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &e);
    };
    const struct {
        const char* name;
        TIntelliPan mode;
        bool vertical, horizontal;
    } cases[] = {{"vertical", ipVertical, true, false}, {"horizontal", ipHorizontal, false, true}, {"both", ipBoth, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->IntelliPan = k.mode;
        mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
        mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
        ASSERT_TRUE(grid->Panning());
        const QImage img = grid->viewport()->grab().toImage();
        auto ink = [&](int x, int y) { return qGray(img.pixel(press + QPoint(x, y))) < 60; };
        EXPECT_TRUE(ink(16, 16)) << "the dot in the middle";
        EXPECT_EQ(ink(16, 7), k.vertical) << "up";
        EXPECT_EQ(ink(16, 24), k.vertical) << "down";
        EXPECT_EQ(ink(7, 16), k.horizontal) << "left";
        EXPECT_EQ(ink(24, 16), k.horizontal) << "right";
        // The plate is white around them.
        EXPECT_EQ(img.pixel(press + QPoint(12, 13)), qRgb(255, 255, 255));
        mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
        mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton);
        ASSERT_FALSE(grid->Panning());
    }
}

TEST_F(GridAuxTest, TheMiddleButtonPansOnItsTimerAloneNotWithTheMouse)
{
    // The timer's tick is run by hand.
    struct PanGrid : TExtStringGridAux {
        using TExtStringGridAux::TExtStringGridAux;
        using TExtStringGridAux::wmTimer;
    };
    delete grid;
    auto* pan = new PanGrid(&window);
    grid = pan;
    grid->setGeometry(0, 0, 620, 380);
    grid->SetColCount(6);
    grid->SetRowCount(60);
    grid->show();
    grid->IntelliPan = ipBoth;
    const QPoint press(100, 60);
    auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, grid->viewport()->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &e);
    };
    const int top = grid->TopRow(), left = grid->leftCol(), row = grid->Row();
    mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
    ASSERT_TRUE(grid->Panning());
    // A drag before any tick moves nothing: neither the view nor the current cell.
    for (int dy = 20; dy <= 100; dy += 20)
        mouse(QEvent::MouseMove, press + QPoint(0, dy), Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, press + QPoint(0, 100), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(grid->TopRow(), top);
    EXPECT_EQ(grid->leftCol(), left);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_TRUE(grid->Panning()) << "a release does not end panning";

    // Each tick moves the current row one towards the pointer, whatever the distance.
    const QPoint cursor = QCursor::pos();
    QCursor::setPos(grid->viewport()->mapToGlobal(press + QPoint(0, 100)));
    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), row + 1);
    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), row + 2);
    EXPECT_EQ(grid->Col(), 1);

    // A left press ends it: no tick steps after.
    mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(grid->Panning());
    const int after = grid->Row();
    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), after);
    QCursor::setPos(cursor);
}

// While panning, the cursor shows where the grid pans: a plate at rest, within five pixels of the
// press or across the direction the mode does not pan in, else an arrow out of it towards the
// pointer. Moves between the ticks keep it; the end of panning gives back the cursor from before.
TEST_F(GridAuxTest, ThePanningCursorPointsWhereTheGridPans)
{
    struct PanGrid : TExtStringGridAux {
        using TExtStringGridAux::TExtStringGridAux;
        using TExtStringGridAux::wmTimer;
    };
    delete grid;
    auto* pan = new PanGrid(&window);
    grid = pan;
    grid->setGeometry(0, 0, 620, 380);
    grid->SetColCount(30);
    grid->SetRowCount(60);
    grid->SetCells(2, 2, QStringLiteral("http://example.com"));
    grid->SetURLShow(true);
    grid->show();
    QCoreApplication::processEvents();
    const QPoint press(200, 150);
    auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, grid->viewport()->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &e);
    };
    // The direction the cursor's picture points to: an arrow's ink a little outside its plate,
    // {0, 0} for the plate alone; {9, 9} for ink in more than one direction.
    auto shown = [&]() -> QPoint {
        const QCursor cursor = grid->viewport()->cursor();
        if (cursor.shape() != Qt::BitmapCursor)
            return {8, 8};
        const QImage img = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint hot = cursor.hotSpot();
        auto ink = [&](QPoint p) {
            const QRgb c = img.pixel(hot + p);
            return qAlpha(c) == 255 && qGray(c) < 60;
        };
        EXPECT_TRUE(ink({0, 0})) << "the dot at the hot spot";
        QPoint found;
        int arrows = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int reach = dx != 0 && dy != 0 ? 8 : 11;
                if ((dx != 0 || dy != 0) && ink({dx * reach, dy * reach})) {
                    found = {dx, dy};
                    ++arrows;
                }
            }
        return arrows > 1 ? QPoint(9, 9) : found;
    };
    const struct {
        QPoint offset; // the pointer from the press
        QPoint vertical, horizontal, both;
    } cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{5, -5}, {0, 0}, {0, 0}, {0, 0}}, // five pixels off is still at rest
        {{-5, 5}, {0, 0}, {0, 0}, {0, 0}},
        {{0, -6}, {0, -1}, {0, 0}, {0, -1}},
        {{0, 40}, {0, 1}, {0, 0}, {0, 1}},
        {{-6, 0}, {0, 0}, {-1, 0}, {-1, 0}},
        {{90, 3}, {0, 0}, {1, 0}, {1, 0}},
        {{6, -6}, {0, -1}, {1, 0}, {1, -1}},
        {{-30, -6}, {0, -1}, {-1, 0}, {-1, -1}},
        {{40, 60}, {0, 1}, {1, 0}, {1, 1}},
        {{-6, 100}, {0, 1}, {-1, 0}, {-1, 1}},
    };
    mouse(QEvent::MouseMove, center(2, 2), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(grid->viewport()->cursor().shape(), Qt::PointingHandCursor) << "the hand over the link";
    const QPoint cursorPos = QCursor::pos();
    for (const TIntelliPan mode : {ipVertical, ipHorizontal, ipBoth}) {
        grid->IntelliPan = mode;
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " at " << k.offset.x() << "," << k.offset.y());
            const QPoint want = mode == ipVertical ? k.vertical : mode == ipHorizontal ? k.horizontal : k.both;
            QCursor::setPos(grid->viewport()->mapToGlobal(press));
            mouse(QEvent::MouseMove, press, Qt::NoButton, Qt::NoButton);
            const Qt::CursorShape before = grid->viewport()->cursor().shape();
            mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
            mouse(QEvent::MouseButtonRelease, press, Qt::MiddleButton, Qt::NoButton);
            ASSERT_TRUE(grid->Panning());
            EXPECT_EQ(shown(), QPoint(0, 0)) << "the press shows the plate at rest";
            QCursor::setPos(grid->viewport()->mapToGlobal(press + k.offset));
            mouse(QEvent::MouseMove, press + k.offset, Qt::NoButton, Qt::NoButton);
            pan->wmTimer(kPanTimerId);
            EXPECT_EQ(shown(), want);
            // A move between the ticks, over a link cell too, and the mouse leaving the grid
            // leave it as it is.
            mouse(QEvent::MouseMove, center(2, 2), Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(shown(), want);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(grid->viewport(), &leave);
            EXPECT_EQ(shown(), want);
            mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
            mouse(QEvent::MouseButtonRelease, press, Qt::MiddleButton, Qt::NoButton);
            ASSERT_FALSE(grid->Panning());
            EXPECT_EQ(grid->viewport()->cursor().shape(), before);
        }
    }

    // A cursor the program set comes back when panning ends, by a key as by a press.
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "a key ends panning" : "the middle button ends panning");
        grid->viewport()->setCursor(Qt::IBeamCursor);
        mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
        mouse(QEvent::MouseButtonRelease, press, Qt::MiddleButton, Qt::NoButton);
        ASSERT_TRUE(grid->Panning());
        QCursor::setPos(grid->viewport()->mapToGlobal(press + QPoint(0, 50)));
        pan->wmTimer(kPanTimerId);
        EXPECT_EQ(shown(), QPoint(0, 1));
        if (byKey) {
            QTest::keyClick(grid, Qt::Key_Shift);
        } else {
            mouse(QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
            mouse(QEvent::MouseButtonRelease, press, Qt::MiddleButton, Qt::NoButton);
        }
        ASSERT_FALSE(grid->Panning());
        EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::IBeamCursor);
        grid->viewport()->unsetCursor();
    }
    QCursor::setPos(cursorPos);
}

// Panning moves the current cell as a key moves it: the cell selection is asked, an open editor
// ends on its own cell, the view follows, and the cell stays among the data cells (left of the
// fixed right columns, above the footer row). No hint shows while it runs.
TEST_F(GridAuxTest, PanningMovesTheCurrentCellAsAKeyDoes)
{
    struct PanGrid : TExtStringGridAux {
        using TExtStringGridAux::TExtStringGridAux;
        using TExtStringGridAux::wmTimer;
    };
    delete grid;
    auto* pan = new PanGrid(&window);
    grid = pan;
    grid->setGeometry(0, 0, 620, 380);
    grid->SetColCount(6);
    grid->SetRowCount(60);
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    grid->setOptions(grid->options() | platform::goEditing);
    grid->IntelliPan = ipBoth;
    grid->HintShowCells = true;
    grid->SetCells(3, 3, QStringLiteral("a hint"));
    grid->show();
    grid->setFocus();
    QCoreApplication::processEvents();
    grid->SetCol(2);
    grid->SetRow(2);
    grid->ShowInplaceEdit();
    TExtInplaceEdit* editor = grid->NormalEdit();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->setText(QStringLiteral("typed"));
    std::vector<int> asked;
    int refuse = -1;
    grid->onSelectCell = [&](platform::TStringGrid*, int, int r, bool& can) {
        asked.push_back(r);
        can = r != refuse;
    };
    const QPoint press(100, 60);
    QMouseEvent down(QEvent::MouseButtonPress, press, grid->viewport()->mapToGlobal(press), Qt::MiddleButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &down);
    ASSERT_TRUE(grid->Panning());
    const QPoint cursor = QCursor::pos();
    QCursor::setPos(grid->viewport()->mapToGlobal(press + QPoint(100, 100))); // right and down

    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("typed"));
    EXPECT_EQ(grid->Cells(3, 3), QStringLiteral("a hint"));
    EXPECT_NE(std::find(asked.begin(), asked.end(), 3), asked.end());
    // A refused row holds the cell there.
    refuse = 4;
    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), 3);
    refuse = -1;

    // No hint while panning.
    QHelpEvent help(QEvent::ToolTip, grid->viewport()->mapTo(grid, center(3, 3)),
                    grid->viewport()->mapToGlobal(center(3, 3)));
    QCoreApplication::sendEvent(grid, &help);
    EXPECT_TRUE(!grid->PlainHintWindow() || !grid->PlainHintWindow()->isVisible());

    for (int i = 0; i < 30; ++i)
        pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Col(), grid->FirstFixedRightCol() - 1);
    EXPECT_EQ(grid->Row(), 33);
    EXPECT_GE(grid->Row(), grid->TopRow());
    EXPECT_LT(grid->Row(), grid->TopRow() + grid->visibleRowCount());
    for (int i = 0; i < 30; ++i)
        pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), grid->RowCount() - 2); // the last data row, above the footer

    // Hidden, the grid hears no press or key to end panning: panning ends with the next tick.
    grid->SetRow(10);
    grid->hide();
    pan->wmTimer(kPanTimerId);
    EXPECT_FALSE(grid->Panning());
    grid->show();
    pan->wmTimer(kPanTimerId);
    EXPECT_EQ(grid->Row(), 10);
    QCursor::setPos(cursor);
    grid->onSelectCell = nullptr;
}

// Panning follows the pointer as the user sees it: right to left the columns after the current
// one stand to its left, so a pointer left of the press moves on to them, and in both directions
// the view scrolls towards the pointer.
TEST_F(GridAuxTest, PanningGoesTowardsThePointerRightToLeftToo)
{
    struct PanGrid : TExtStringGridAux {
        using TExtStringGridAux::TExtStringGridAux;
        using TExtStringGridAux::wmTimer;
    };
    delete grid;
    auto* pan = new PanGrid(&window);
    grid = pan;
    grid->setGeometry(0, 0, 620, 380);
    grid->SetColCount(40);
    grid->SetRowCount(20);
    grid->show();
    QCoreApplication::processEvents();
    const QPoint press(300, 150);
    const QPoint cursor = QCursor::pos();
    const struct {
        const char* name;
        bool rtl;
        TWheelAction action;
        int pointerDx; // the pointer's side of the press on the screen
        int step;      // the column step per tick it gives
    } cases[] = {
        {"left to right, pointer right, moving", false, waMoveSelection, 100, 1},
        {"left to right, pointer left, moving", false, waMoveSelection, -100, -1},
        {"right to left, pointer left, moving", true, waMoveSelection, -100, 1},
        {"right to left, pointer right, moving", true, waMoveSelection, 100, -1},
        {"left to right, pointer right, scrolling", false, waScroll, 100, 1},
        {"right to left, pointer left, scrolling", true, waScroll, -100, 1},
        {"right to left, pointer right, scrolling", true, waScroll, 100, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setLayoutDirection(k.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        grid->MouseActions.SetWheelAction(k.action);
        grid->IntelliPan = ipHorizontal;
        grid->setLeftCol(10);
        grid->SetCol(15);
        grid->SetRow(3);
        QCoreApplication::processEvents();
        QMouseEvent down(QEvent::MouseButtonPress, press, grid->viewport()->mapToGlobal(press), Qt::MiddleButton,
                         Qt::MiddleButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &down);
        ASSERT_TRUE(grid->Panning());
        QCursor::setPos(grid->viewport()->mapToGlobal(press + QPoint(k.pointerDx, 0)));
        const int col = grid->Col(), left = grid->leftCol();
        pan->wmTimer(kPanTimerId);
        if (k.action == waMoveSelection)
            EXPECT_EQ(grid->Col(), col + k.step);
        else
            EXPECT_EQ(grid->leftCol(), left + k.step);
        QTest::keyClick(grid, Qt::Key_Shift);
        ASSERT_FALSE(grid->Panning());
    }
    grid->setLayoutDirection(Qt::LeftToRight);
    QCursor::setPos(cursor);
}

TEST_F(GridAuxTest, TheInPlaceRichEditGrowsItsRowAndAComboReportsItsChoice)
{
    TExtRichEdit edit(grid);
    grid->SetRow(2);
    const int before = grid->rowHeights(2);
    int ended = -1;
    grid->OnEndRowSize = [&](TExtStringGrid*, int row) { ended = row; };
    edit.RequestResize(50, 40);
    EXPECT_EQ(edit.ReqHeight(), 40);
    EXPECT_EQ(grid->rowHeights(2), before); // not in place, not asked for
    edit.InPlace = true;
    grid->SizeWhileTyping.Height = true;
    edit.Lock();
    edit.RequestResize(50, 40);
    EXPECT_EQ(grid->rowHeights(2), before);
    edit.Unlock();
    edit.RequestResize(50, 40);
    EXPECT_EQ(grid->rowHeights(2), 50);
    EXPECT_EQ(edit.height(), 49);
    EXPECT_EQ(ended, 2);

    // A COMBO control's list choice is reported with the item.
    grid->setOptions(grid->options() | platform::goEditing);
    grid->SetCells(1, 4, QStringLiteral("<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"b\" WIDTH=\"60\">"));
    grid->OnControlComboList = [](TExtStringGridAux*, int, int, const QString&, const QString&, const QString&,
                                  QStringList& values, bool&, int&) { values = QStringList{"a", "b", "c"}; };
    QString chosen;
    int index = -1;
    grid->OnControlComboSelect = [&](TExtStringGridAux*, int row, int col, int i, const QString& id, const QString& v) {
        EXPECT_EQ(row, 4);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(id, QStringLiteral("c"));
        index = i;
        chosen = v;
    };
    grid->EditCellControl(1, 4, QString());
    ASSERT_TRUE(grid->ControlComboBox()->isVisible());
    EXPECT_EQ(grid->ControlComboBox()->currentText(), QStringLiteral("b"));
    grid->ControlComboBox()->setCurrentIndex(2);
    grid->ControlComboSelect(grid->ControlComboBox());
    EXPECT_EQ(index, 2);
    EXPECT_EQ(chosen, QStringLiteral("c"));
    grid->EndControlEdit();
}

TEST_F(GridAuxTest, ColourTonesDressTheComboEditor)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->OnGetEditorType = [](TExtStringGrid*, int, int, TEditorType& e) { e = edComboList; };
    grid->SetCol(2);
    grid->SetRow(2);
    grid->ShowInplaceEdit();
    ASSERT_NE(grid->EditCombo(), nullptr);
    grid->HideInplaceEdit();
    TColorTones t;
    t.Background = TColorTone{0xFAFAFA, 0x999999, 0x111111};
    t.Hover = TColorTone{0xEEDDCC, 0, 0};
    t.Selected = TColorTone{0xCC8844, 0, 0};
    grid->SetColorTones(t);
    TGridCombo* combo = grid->EditCombo();
    EXPECT_EQ(combo->ButtonColor, 0xFAFAFAu);
    EXPECT_EQ(combo->ButtonColorHot, 0xEEDDCCu);
    EXPECT_EQ(combo->ButtonColorDown, 0xCC8844u);
    EXPECT_EQ(combo->ButtonBorderColor, 0x999999u);
    EXPECT_EQ(combo->BorderColor(), 0xFAFAFAu);
    EXPECT_TRUE(combo->Flat());
}

TEST_F(GridAuxTest, AnEditorInUseFollowsTheGridsWordWrapAndLengthLimit)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->SetCol(1);
    grid->SetRow(1);
    grid->ShowInplaceEdit();
    TExtInplaceEdit* editor = grid->NormalEdit();
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_TRUE(editor->wordWrap());

    grid->SetWordWrap(false);
    EXPECT_FALSE(editor->wordWrap());
    grid->SetWordWrap(true);
    EXPECT_TRUE(editor->wordWrap());

    grid->SetMaxEditLength(3);
    EXPECT_EQ(editor->maxLength(), 3);
    EXPECT_EQ(editor->LengthLimit(), 3);
    editor->setText(QString());
    editor->editWidget()->setFocus();
    QTest::keyClicks(editor->editWidget(), QStringLiteral("abcd"));
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    grid->SetMaxEditLength(0);
    EXPECT_EQ(editor->LengthLimit(), 0);
    grid->HideInplaceEdit();
}

TEST_F(GridAuxTest, ArrowColorColoursTheFourMoveArrows)
{
    grid->SetArrowColor(platform::clRed);
    EXPECT_EQ(grid->ArrowColor(), platform::clRed);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->Arrow(i)->ArrowColor(), platform::clRed) << i;
}

TEST_F(GridAuxTest, WhileDesignedTheMouseWorksTheQuickConfigurationPanel)
{
    grid->SetDesigning(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    const int h = QFontMetrics(f).height();
    const int right = grid->viewport()->width();
    const int top = grid->viewport()->height() - (4 * h + 18);
    const QPoint columnNumbers(right - 140, top + 2 * (h + 2) + 6);
    const QPoint allowEdit(right - 140, top + h + 2 + 6);

    // The item under the mouse is followed as it moves.
    move(columnNumbers);
    EXPECT_EQ(grid->DesignChoice(), 2);
    move(allowEdit);
    EXPECT_EQ(grid->DesignChoice(), 1);
    move(center(2, 2));
    EXPECT_EQ(grid->DesignChoice(), -1);

    // A click on an item does what the item says; one on the cells changes nothing of it.
    const bool numbers = grid->ShowColNrs;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, columnNumbers);
    EXPECT_NE(grid->ShowColNrs, numbers);
    const bool editing = grid->options().testFlag(platform::goEditing);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, allowEdit);
    EXPECT_NE(grid->options().testFlag(platform::goEditing), editing);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center(2, 2));
    EXPECT_NE(grid->options().testFlag(platform::goEditing), editing);

    // Without the panel the items are not there to click.
    grid->SetShowDesignHelper(false);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, allowEdit);
    EXPECT_NE(grid->options().testFlag(platform::goEditing), editing);
    grid->SetDesigning(false);
}

// The keys of a form control's box in a cell behind a hidden column, with another control on
// the form: Enter ends the edit and the grid has the focus; Tab from the cell's last control
// ends it and the grid has the focus; Tab with AdvanceAuto goes on to the next cell.
TEST_F(GridAuxTest, EnterAndTabInAFormControlsBoxEndItsEditInTheGrid)
{
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 385, 100, 14);
    other->show();
    grid->setOptions(grid->options() | platform::goEditing);
    grid->HideColumn(1);
    grid->setColWidths(2, 200);
    // Real column 3 shows at display column 2.
    grid->SetCells(3, 2,
                   QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"abc\" WIDTH=\"60\">"
                                  "<CONTROL TYPE=\"EDIT\" ID=\"e2\" VALUE=\"xyz\" WIDTH=\"60\">"));
    std::vector<QString> done;
    grid->OnControlEditDone = [&](TExtStringGridAux*, int, int, const QString& id, const QString&, const QString& value) {
        done.push_back(id + QLatin1Char('=') + value);
    };
    ASSERT_EQ(grid->RealColIndex(2), 3);
    const platform::Rect cell = grid->CellRect(2, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 20, cell.top + 6));
    TControlEdit* edit = grid->ControlEditBox();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->ControlID, QStringLiteral("e1"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(done, std::vector<QString>{QStringLiteral("e1=abc")});
    // Tab from the last control: there is no next one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 1 + 60 + 20, cell.top + 6));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->ControlID, QStringLiteral("e2"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(done.size(), 2u);
    // With AdvanceAuto Tab goes on from the current cell: a click beside the controls makes the
    // cell current, one on a control edits it.
    grid->Navigation.SetAdvanceAuto(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right - 10, cell.top + 6));
    ASSERT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 20, cell.top + 6));
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 2));
    grid->OnControlEditDone = nullptr;
}

// A column dragged by its header scrolls the columns at the grid's edges: over the fixed columns
// back, past the far side forward; right to left the fixed columns stand at the right and the
// far side is the left.
TEST_F(GridAuxTest, AColumnDraggedToAnEdgeScrollsTheColumnsThatWay)
{
    grid->setOptions(grid->options() | platform::goColMoving);
    grid->DragDropSettings.ShowCells = false;
    grid->SetColCount(30);
    const struct {
        const char* name;
        bool rtl;
        bool fixedSide; // over the fixed columns, else past the far side
        int step;       // the change of the left column
    } cases[] = {
        {"left to right, over the fixed column", false, true, -1},
        {"left to right, past the far side", false, false, 1},
        {"right to left, over the fixed column", true, true, -1},
        {"right to left, past the far side", true, false, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->setLayoutDirection(k.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        grid->setLeftCol(6);
        QApplication::processEvents();
        const QPoint from = center(8, 0);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        ASSERT_EQ(grid->gridState(), platform::TGridState::gsColMoving);
        move(from + QPoint(10, 0), Qt::LeftButton);
        const int width = grid->viewport()->width();
        const bool atLeft = k.fixedSide != k.rtl;
        const QPoint edge(atLeft ? (k.fixedSide ? 5 : -5) : (k.fixedSide ? width - 5 : width + 5), from.y());
        move(edge, Qt::LeftButton);
        EXPECT_EQ(grid->leftCol(), 6 + k.step);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}
