// The rich-text editor of edRichEdit cells as the user works with it: it opens over the cell with
// the cell's formatting, takes typing and formatting, writes the content back as RTF when the
// edit ends, puts the cell back with Escape, and shows damaged rich text as the text it can read.
#include "InputGridFixture.h"
#include "controls/grid/edit/ExtRichEdit.h"
#include "controls/grid/edit/GridEdit.h"
#include "controls/grid/input/GridInput.h"
#include "platform/richedit/Rtf.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

const QString kCell =
    QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 Hello "
                   "{\\b bold} {\\cf1 red} world\\par}");

class RichEditorTest : public gridtest::InputGridTest {
protected:
    void SetUp() override
    {
        ShowGrid(4, 6, edRichEdit);
        grid->setColWidths(1, 160);
        grid->setColWidths(2, 160);
        QCoreApplication::processEvents();
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focused() ? focused() : grid, k, m);
        QCoreApplication::processEvents();
    }

    void type(const QString& text)
    {
        for (QChar ch : text) {
            QTest::keyClick(focused() ? focused() : grid, ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }

    // A click on the cell makes it current.
    void goTo(int col, int row)
    {
        const platform::Rect r = grid->cellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->col(), col);
        ASSERT_EQ(grid->row(), row);
    }

    // Opens the editor on a cell with F2.
    TExtRichEdit* open(int col, int row)
    {
        goTo(col, row);
        key(Qt::Key_F2);
        return grid->InplaceRichEdit();
    }

    // Ends the edit the way a click back into the grid does: the grid takes the focus.
    void leave()
    {
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    // The characters of a document that show bold.
    static QString boldText(const QTextDocument& doc)
    {
        QString out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                    out += it.fragment().text() + u'|';
        return out;
    }

    static QString boldTextOfCell(const QString& rtf)
    {
        QTextDocument doc;
        platform::RtfToDocument(rtf, doc);
        return boldText(doc);
    }
};

} // namespace

TEST_F(RichEditorTest, OpensOverTheCellShowingTheCellsFormatting)
{
    EXPECT_TRUE(grid->findChildren<TExtRichEdit*>().isEmpty()) << "made on first use";
    std::vector<QPoint> props;
    grid->OnGetEditorProp = [&](TExtStringGridEdit*, int col, int row) { props.emplace_back(col, row); };
    grid->SetCells(1, 2, kCell);
    TExtRichEdit* editor = open(1, 2);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->EditControl(), edRichEdit);
    EXPECT_EQ(grid->EditCtrl(), editor);
    EXPECT_EQ(focused(), editor);
    // The editor, and at most the hidden converter that paints the rich cell.
    const QList<TExtRichEdit*> edits = grid->findChildren<TExtRichEdit*>();
    EXPECT_LE(edits.size(), 2);
    for (TExtRichEdit* e : edits)
        EXPECT_TRUE(e == editor || (!e->InPlace && !e->isVisible() && e == grid->RichEdit()));
    EXPECT_EQ(props, std::vector<QPoint>{QPoint(1, 2)});

    // Over the cell, one pixel of grid line left free on the right and at the bottom; the text
    // laid out 2 pixels inside.
    const platform::Rect r = grid->cellRect(1, 2);
    EXPECT_EQ(editor->geometry(), QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    EXPECT_EQ(editor->FormattingRect(), QRect(2, 2, r.width() - 4, r.height() - 4));
    EXPECT_TRUE(editor->Borderless());
    EXPECT_FALSE(editor->HideSelection());
    EXPECT_EQ(editor->GetColor(), grid->color());

    // The cell's formatting shows: the bold word, the red word, the font.
    EXPECT_EQ(editor->PlainText(), QStringLiteral("Hello bold red world"));
    EXPECT_EQ(boldText(*editor->document()), QStringLiteral("bold|"));
    QTextCursor c(editor->document());
    c.setPosition(13);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(c.charFormat().fontPointSize(), 10.0);
    // Navigation.EditSelectAll (on by default) selects the whole text.
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Hello bold red world"));
    EXPECT_FALSE(editor->Modified());
    key(Qt::Key_Escape);
}

TEST_F(RichEditorTest, TypingAndBoldGoBackIntoTheCellAsRichText)
{
    int editingDone = 0;
    std::vector<QPoint> cellDone;
    QStringList validated;
    grid->OnEditingDone = [&](TExtStringGrid*) { ++editingDone; };
    grid->OnEditCellDone = [&](TExtStringGridEdit*, int col, int row) { cellDone.emplace_back(col, row); };
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { validated << value; };
    grid->SetCells(1, 1, kCell);
    TExtRichEdit* editor = open(1, 1);
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral(" again"));
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(editor->textCursor().selectedText(), QStringLiteral("again"));
    editor->setFontWeight(QFont::Bold); // what a Bold button of the form does to the selection
    leave();

    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->isEnabled());
    const QString stored = grid->Cells(1, 1);
    EXPECT_TRUE(platform::IsRtfText(stored));
    EXPECT_EQ(grid->RichTextPlain(stored), QStringLiteral("Hello bold red world again"));
    EXPECT_EQ(boldTextOfCell(stored), QStringLiteral("bold|again|"));
    QTextDocument doc;
    platform::RtfToDocument(stored, doc);
    QTextCursor c(&doc);
    c.setPosition(13);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0)) << "the formatting the cell had stays";
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});

    EXPECT_EQ(editingDone, 1);
    EXPECT_EQ(validated, QStringList{stored});
    QCoreApplication::processEvents();
    EXPECT_EQ(cellDone, std::vector<QPoint>{QPoint(1, 1)});
}

TEST_F(RichEditorTest, FocusOnAnotherControlKeepsTheEditOpenUntilTheGridHasItAgain)
{
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 382, 100, 16);
    other->show();
    grid->SetCells(1, 1, kCell);
    TExtRichEdit* editor = open(1, 1);
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("+"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(grid->EditMode());
    EXPECT_EQ(grid->Cells(1, 1), kCell);
    leave();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 1)), QStringLiteral("Hello bold red world+"));
}

TEST_F(RichEditorTest, EscapeLeavesTheCellAsItWas)
{
    int changes = 0;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString&, bool&) { ++changes; };
    grid->SetCells(1, 3, kCell);
    TExtRichEdit* editor = open(1, 3);
    type(QStringLiteral("xyz"));
    editor->selectAll();
    editor->setFontItalic(true);
    ASSERT_EQ(editor->PlainText(), QStringLiteral("xyz"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(grid->Cells(1, 3), kCell);
    EXPECT_EQ(changes, 0);

    // Ended by the program instead, the edit writes what was typed.
    open(1, 3);
    type(QStringLiteral("new"));
    grid->HideCellEdit();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 3)), QStringLiteral("new"));
}

TEST_F(RichEditorTest, TheKeyThatOpensTheEditorIsTyped)
{
    grid->SetCells(1, 1, kCell);
    goTo(1, 1);
    type(QStringLiteral("Q"));
    TExtRichEdit* editor = grid->InplaceRichEdit();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->PlainText(), QStringLiteral("Q")) << "the selected text is replaced";
    leave();
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 1)), QStringLiteral("Q"));

    // Without EditSelectAll the caret starts at the beginning.
    grid->Navigation.EditSelectAll = false;
    grid->SetCells(2, 1, QStringLiteral("abc"));
    goTo(2, 1);
    type(QStringLiteral("Z"));
    EXPECT_EQ(editor->PlainText(), QStringLiteral("Zabc"));
    leave();
    EXPECT_TRUE(platform::IsRtfText(grid->Cells(2, 1))) << "a plain cell the user changed becomes rich text";
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(2, 1)), QStringLiteral("Zabc"));
}

TEST_F(RichEditorTest, OpeningAndClosingWithoutAChangeKeepsTheCellAsItIs)
{
    const QString cells[] = {
        kCell,
        // A table and a picture this editor shows only the text of.
        QStringLiteral("{\\rtf1\\trowd\\cellx1000 a\\cell b\\cell\\row{\\pict\\pngblip 89504e47}}"),
        QStringLiteral("plain text \u03a9"),
        QString(),
    };
    for (const QString& text : cells) {
        SCOPED_TRACE(text.toStdString());
        grid->SetCells(2, 2, text);
        TExtRichEdit* editor = open(2, 2);
        ASSERT_TRUE(editor->isVisible());
        key(Qt::Key_Right);
        leave();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(2, 2), text);
    }
}

TEST_F(RichEditorTest, DamagedRichTextShowsAsTheTextThatCanBeRead)
{
    const struct {
        QString cell;
        QString shown;
    } cases[] = {
        {QStringLiteral("{\\rtf1 broken {\\b bold"), QStringLiteral("broken bold")},
        {QStringLiteral("{\\rtf1 cut \\'e"), QStringLiteral("cut ")},
        {QStringLiteral("{\\x"), QString()},
        {QStringLiteral("{\\rtf1 x}} after"), QStringLiteral("x")},
        {QStringLiteral("{\\rtf1 \\u99999999999 \\'zz\\bin77 }"), QString()},
        {QStringLiteral("{\\rtf1 ") + QString(300, u'{') + QStringLiteral("deep"), QString()},
        {QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Cut"), QString()},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.left(40).toStdString());
        grid->SetCells(1, row, c.cell);
        TExtRichEdit* editor = open(1, row);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->PlainText(), c.shown);
        EXPECT_EQ(editor->PlainText(), grid->RichTextPlain(c.cell)) << "as the cell is painted";
        key(Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral("!"));
        leave();
        EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, row)), c.shown + u'!');
        row = row % 5 + 1;
    }
}

TEST_F(RichEditorTest, TabAndTheVerticalArrowsHandTheKeyToTheGrid)
{
    grid->setOptions(grid->options() | platform::goTabs);
    grid->SetCells(1, 2, kCell);
    grid->SetCells(2, 2, QStringLiteral("{\\rtf1 next\\par}"));
    TExtRichEdit* editor = open(1, 2);
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("!"));
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 2)), QStringLiteral("Hello bold red world!"));
    EXPECT_EQ(grid->col(), 2);
    EXPECT_TRUE(grid->EditMode()) << "the next cell's editor opens";
    EXPECT_EQ(focused(), editor);
    EXPECT_EQ(editor->PlainText(), QStringLiteral("next"));

    // Without word wrap and multi-line cells, Down leaves the editor for the next row; with word
    // wrap it moves the caret in the editor.
    grid->SetWordWrap(false);
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("?"));
    key(Qt::Key_Down);
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(2, 2)), QStringLiteral("next?"));
    EXPECT_EQ(grid->row(), 3);
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(focused(), grid);
}

// Shift+Tab comes as a key of its own; it walks back as Tab walks on, also past a hidden
// column, whose neighbour takes what was typed.
TEST_F(RichEditorTest, ShiftTabWritesWalksBackAndOpensTheEditorThere)
{
    grid->setOptions(grid->options() | platform::goTabs);
    grid->HideColumn(2);
    ASSERT_EQ(grid->RealColIndex(2), 3);
    grid->SetCells(1, 2, QStringLiteral("{\\rtf1 before\\par}"));
    grid->SetCells(3, 2, QStringLiteral("{\\rtf1 edited\\par}"));
    TExtRichEdit* editor = open(2, 2);
    ASSERT_TRUE(editor->isVisible());
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("!"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(3, 2)), QStringLiteral("edited!"));
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 2)), QStringLiteral("before"));
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_TRUE(grid->EditMode()) << "the editor opens on the cell before";
    EXPECT_EQ(focused(), editor);
    EXPECT_EQ(editor->PlainText(), QStringLiteral("before"));
    key(Qt::Key_Escape);
    grid->UnHideColumn(2);
}

TEST_F(RichEditorTest, SelectionNoticesTheConverterAndGrowingRows)
{
    std::vector<QObject*> senders;
    grid->OnRichEditSelectionChange = [&](QObject* sender) { senders.push_back(sender); };
    grid->SetCells(1, 1, kCell);
    TExtRichEdit* editor = open(1, 1);
    senders.clear();
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(senders, (std::vector<QObject*>{editor, editor}));

    // The in-place editor grows its row while typing when asked to.
    grid->SizeWhileTyping.Height = true;
    int sized = -1;
    grid->OnEndRowSize = [&](TExtStringGrid*, int row) { sized = row; };
    const int before = grid->rowHeights(1);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type(QStringLiteral("third"));
    EXPECT_GT(grid->rowHeights(1), before);
    EXPECT_EQ(sized, 1);
    leave();
    EXPECT_EQ(grid->RichTextPlain(grid->Cells(1, 1)), QStringLiteral("Hello bold red world\r\n\r\nthird"));

    // The converter is another control: of zero size, without a border, never shown.
    TExtRichEdit* converter = grid->RichEdit();
    EXPECT_NE(converter, editor);
    EXPECT_EQ(grid->RichEdit(), converter);
    EXPECT_EQ(converter->size(), QSize(0, 0));
    EXPECT_TRUE(converter->Borderless());
    EXPECT_FALSE(converter->isVisible());
}

// Sub- and superscript are answered for the selection whichever way it was made: by its first
// character, never by the character before it.
TEST_F(RichEditorTest, TheSelectionsOffsetIsAnsweredWhicheverWayItWasMade)
{
    TExtRichEdit editor(grid);
    editor.setPlainText(QStringLiteral("abcdef"));
    auto select = [&](int anchor, int position) {
        QTextCursor c = editor.textCursor();
        c.setPosition(anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    };
    enum Offset { normal, sub, super };
    auto offset = [&] {
        EXPECT_EQ(int(editor.IsSelNormal()) + int(editor.IsSelSubscript()) + int(editor.IsSelSuperscript()), 1);
        return editor.IsSelSuperscript() ? super : editor.IsSelSubscript() ? sub : normal;
    };
    struct Made {
        int anchor, position;
    };
    for (const Made made : {Made{1, 4}, Made{4, 1}}) {
        SCOPED_TRACE(testing::Message() << "selected from " << made.anchor << " to " << made.position);
        select(made.anchor, made.position);
        editor.SelSuperscript();
        EXPECT_EQ(offset(), super);
        editor.SelSubscript();
        EXPECT_EQ(offset(), sub);
        editor.SelNormal();
        EXPECT_EQ(offset(), normal);
    }
    // "bcd" superscript: a selection reaching into it answers by its first character.
    select(1, 4);
    editor.SelSuperscript();
    const struct {
        int from, to;
        Offset expected;
    } cases[] = {{1, 4, super}, {2, 5, super}, {0, 2, normal}, {3, 6, super}, {4, 6, normal}};
    for (const auto& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << (backwards ? " backwards" : ""));
            backwards ? select(c.to, c.from) : select(c.from, c.to);
            EXPECT_EQ(offset(), c.expected);
        }
    }
}

// A value the validation refuses, then the program removes a row above the edited one: the edit
// ends with the cell as it was, the refused text is written into no cell, and the keys that follow
// open no edit that would write it.
TEST_F(RichEditorTest, ARefusedValueEndsBeforeTheProgramRemovesRowsAndIsWrittenNowhere)
{
    grid->SetWordWrap(false);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 6; ++r)
            grid->SetCells(c, r, QStringLiteral("{\\rtf1 c%1r%2\\par}").arg(c).arg(r));
    grid->SetCells(1, 3, kCell);
    QStringList refused;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int c, int r, QString& value, bool& valid) {
        refused << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(grid->RichTextPlain(value));
        valid = false;
    };
    open(1, 3);
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("+"));
    key(Qt::Key_Down);
    ASSERT_EQ(refused, QStringList{QStringLiteral("1,3 Hello bold red world+")});

    grid->RemoveRows(1, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->EditMode());
    grid->OnCellValidate = nullptr;
    key(Qt::Key_Return);
    if (grid->EditMode())
        key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditMode());
    QStringList wrong;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < grid->RowCount(); ++r) {
            const int was = r < 1 ? r : r + 1;
            const QString want = c == 1 && was == 3 ? grid->RichTextPlain(kCell) : QStringLiteral("c%1r%2").arg(c).arg(was);
            if (grid->RichTextPlain(grid->Cells(c, r)) != want)
                wrong << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(grid->RichTextPlain(grid->Cells(c, r)));
        }
    EXPECT_EQ(wrong, QStringList());
}
