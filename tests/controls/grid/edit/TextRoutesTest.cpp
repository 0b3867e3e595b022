// Every road by which text reaches an editor - typed, pasted with Ctrl+V, dropped on it, pasted
// with the middle button, committed by an input method, or through a context menu - meets the
// editor's own filter: whether typing is on, its edit type, its value check, its key and
// clipboard events, its length limit. One table of road x editor: each text enters by the roads
// its filter lets it through and leaves the editor as it was on the others; no editor opens a
// menu of its own. Text an input method replaces, and text dragged out of the multi-line
// editor, meet the same filters.
#include "controls/grid/dropdown/ExtDropDown.h"
#include "controls/grid/edit/GridEdit.h"
#include "controls/grid/edit/GridEditors.h"
#include "controls/grid/editors/XgrDateTimePicker.h"
#include "controls/grid/editors/XgrEdit.h"
#include "controls/grid/editors/XgrSpin.h"
#include "controls/grid/input/GridInput.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/grid/InplaceEdit.h"
#include "platform/core/DateTime.h"
#include "platform/exchange/Exchange.h"
#include "platform/grid/TextEntry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace controls::grid;
using controls::grid::dropdown::TExtCustomDropDown;

namespace {

enum class Road { Typing, CtrlV, Drop, MiddleButton, InputMethod, ContextMenu };
const Road everyRoad[] = {Road::Typing, Road::CtrlV, Road::Drop, Road::MiddleButton, Road::InputMethod, Road::ContextMenu};
// The roads that bring text where an editor takes it at all (a menu it never opens).
const std::set<Road> bringing = {Road::Typing, Road::CtrlV, Road::Drop, Road::MiddleButton, Road::InputMethod};
const std::set<Road> pastes = {Road::CtrlV, Road::Drop, Road::MiddleButton};
const std::set<Road> typed = {Road::Typing, Road::InputMethod};
// Ctrl+V arrives as its control character, which the number kinds of the spin editor take no
// more than a letter: Ctrl+V pastes nothing there (Shift+Insert does). The grid's text editor
// hands it on to its paste step in every kind, which checks the value.
const std::set<Road> intoNumbers = {Road::Typing, Road::Drop, Road::MiddleButton, Road::InputMethod};

const char* nameOf(Road r)
{
    switch (r) {
    case Road::Typing: return "typing";
    case Road::CtrlV: return "Ctrl+V";
    case Road::Drop: return "drop";
    case Road::MiddleButton: return "middle button";
    case Road::InputMethod: return "input method";
    case Road::ContextMenu: return "context menu";
    }
    return "";
}

// An editor as the table uses it: the widget that holds the text (it takes the focus and the
// input method's text) and what it holds.
struct Editor {
    QPointer<QWidget> edit;
    std::function<QString()> text;
    std::shared_ptr<QWidget> owner; // what goes at the end of the case
};

// Mouse events of a plain-text edit arrive at its viewport, those of a combo box at its field.
QWidget* mouseTarget(QWidget* edit)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
        return area->viewport();
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit())
        return combo->lineEdit();
    return edit;
}

QLineEdit* lineOf(QWidget* edit)
{
    if (auto* combo = qobject_cast<QComboBox*>(edit))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(edit);
}

// A point right of the (short) text: the caret lands at its end.
QPoint endOfText(QWidget* target) { return QPoint(target->width() - 30, std::min(target->height() / 2, 8)); }

void caretToEnd(QWidget* edit)
{
    if (QLineEdit* line = lineOf(edit))
        line->end(false);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->moveCursor(QTextCursor::End);
}

class DropDown : public TExtCustomDropDown {
public:
    explicit DropDown(QWidget* parent) : TExtCustomDropDown(parent) {}
};

class TextRoutesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        window.resize(640, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        platform::setSelectionTextSource({});
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::clipboard()->clear();
    }

    Editor standalone(QWidget* w, std::function<QString()> text)
    {
        w->setGeometry(10, 10, 160, 24);
        w->show();
        w->setFocus();
        QCoreApplication::processEvents();
        return Editor{w, std::move(text), std::shared_ptr<QWidget>(w)};
    }

    // A grid whose cell (1, 1) holds `cell`, its editor of `kind` open on it.
    Editor gridEditor(TEditorType kind, const QString& cell, TExtStringGridInput** made = nullptr)
    {
        auto* grid = new TExtStringGridInput(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->setColWidths(1, 160);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->DefaultEditor = kind;
        grid->SetCells(1, 1, cell);
        grid->show();
        grid->setFocus();
        const platform::Rect r = grid->cellRect(1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_F2);
        QCoreApplication::processEvents();
        if (made)
            *made = grid;
        const bool editBtn = kind == edEditBtn || kind == edNumericEditBtn || kind == edFloatEditBtn;
        const bool unitEditBtn = kind == edNumericUnitEditBtn || kind == edFloatUnitEditBtn;
        QWidget* edit = kind == edSpinEdit  ? static_cast<QWidget*>(grid->SpinEdit())
                        : editBtn  ? static_cast<QWidget*>(grid->EditBtn())
                        : unitEditBtn  ? static_cast<QWidget*>(grid->UnitEditBtn())
                        : kind == edComboEdit ? static_cast<QWidget*>(grid->EditCombo())
                        : kind == edDateEdit ? static_cast<QWidget*>(grid->GetDateEditor())
                                             : grid->NormalEdit()->editWidget();
        Editor e{edit, {}, std::shared_ptr<QWidget>(grid)};
        if (kind == edSpinEdit)
            e.text = [grid] { return grid->SpinEdit()->text(); };
        else if (editBtn)
            e.text = [grid] { return grid->EditBtn()->text(); };
        else if (unitEditBtn)
            e.text = [grid] { return grid->UnitEditBtn()->text(); };
        else if (kind == edComboEdit)
            e.text = [grid] { return grid->EditCombo()->Text(); };
        else if (kind == edDateEdit)
            e.text = [grid] { return grid->GetDateEditor()->Text(); };
        else
            e.text = [grid] { return grid->NormalEdit()->text(); };
        return e;
    }

    // Brings `text` to the editor by a road; false when a menu opened (its Paste was chosen).
    bool bring(Road road, const Editor& e, const QString& text)
    {
        QWidget* target = mouseTarget(e.edit);
        const QPoint at = endOfText(target);
        e.edit->setFocus();
        caretToEnd(e.edit);
        switch (road) {
        case Road::Typing: QTest::keyClicks(e.edit, text); break;
        case Road::CtrlV:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(e.edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case Road::Drop: {
            QMimeData mime;
            mime.setText(text);
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            break;
        }
        case Road::MiddleButton:
            platform::setSelectionTextSource([text]() -> std::optional<QString> { return text; });
            QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier, at);
            break;
        case Road::InputMethod: {
            // Composed over the whole value, selected, then committed: the composition takes
            // nothing away.
            if (QLineEdit* line = lineOf(e.edit))
                line->selectAll();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(e.edit.data()))
                plain->selectAll();
            QInputMethodEvent composing(text, {});
            QApplication::sendEvent(e.edit, &composing);
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(e.edit, &commit);
            break;
        }
        case Road::ContextMenu: {
            QApplication::clipboard()->setText(text);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &menu);
            QCoreApplication::processEvents();
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The user clicks Paste in the menu, or leaves a menu without it with Escape.
                QAction* paste = nullptr;
                for (QAction* a : popup->actions())
                    if (a->text().remove(u'&').startsWith(QStringLiteral("Paste")))
                        paste = a;
                if (paste)
                    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(paste).center());
                else
                    QTest::keyClick(popup, Qt::Key_Escape);
                QCoreApplication::processEvents();
                return false;
            }
            break;
        }
        }
        QCoreApplication::processEvents();
        return true;
    }

    QWidget window;
};

struct Case {
    const char* name;
    std::function<Editor(TextRoutesTest&)> make;
    QString text;
    std::set<Road> takenBy; // the roads it enters by; on the others the editor stays as it was
    // What the editor holds once the text entered (none: the text added at the end).
    std::function<QString(const QString& before)> after = {};
};

Editor spin(TextRoutesTest& t, bool typing)
{
    auto* s = new TXgrSpinEdit(&t.window);
    s->SetValue(5);
    s->SetEditorEnabled(typing);
    return t.standalone(s, [s] { return s->text(); });
}

Editor editBtn(TextRoutesTest& t, bool typing)
{
    auto* b = new TXgrEditBtn(&t.window);
    b->SetText(QStringLiteral("abc"));
    b->SetEditorEnabled(typing);
    return t.standalone(b, [b] { return b->text(); });
}

Editor dropDown(TextRoutesTest& t, bool typing)
{
    auto* d = new DropDown(&t.window);
    d->SetEditType(dropdown::etNumeric);
    d->SetText(QStringLiteral("12"));
    d->SetEditorEnabled(typing);
    return t.standalone(d, [d] { return d->text(); });
}

// A grid's editable combo on "abc"; `refuse` is a character its OnKeyPress drops.
Editor combo(TextRoutesTest& t, QChar refuse, int maxLength = 0)
{
    TExtStringGridInput* grid = nullptr;
    Editor e = t.gridEditor(edComboEdit, QStringLiteral("abc"), &grid);
    grid->OnKeyPress = [refuse](QObject*, QChar& key) {
        if (key == refuse)
            key = QChar();
    };
    grid->EditCombo()->SetMaxLength(maxLength);
    return e;
}

// A date picker on 15 March 2024, its day field selected: "25" typed makes it the 25th.
void onMarch15(platform::TDateTimePicker* p)
{
    p->SetFormat(QStringLiteral("dd.MM.yyyy"));
    p->SetDateTime(platform::EncodeDate(2024, 3, 15));
    p->ResetInput();
}
QString march25(const QString&) { return QStringLiteral("25.03.2024"); }

} // namespace

TEST_F(TextRoutesTest, EveryRoadIntoAnEditorMeetsItsFilter)
{
    const std::set<Road> none;
    auto datePicker = [](TextRoutesTest& t) {
        auto* p = new TXgrDateTimePicker(&t.window);
        onMarch15(p);
        return t.standalone(p, [p] { return p->Text(); });
    };
    auto gridDatePicker = [](TextRoutesTest& t) {
        TExtStringGridInput* grid = nullptr;
        Editor e = t.gridEditor(edDateEdit, QString(), &grid);
        onMarch15(grid->GetDateEditor());
        return e;
    };
    const Case cases[] = {
        {"spin editor, typing off", [](TextRoutesTest& t) { return spin(t, false); }, "7", none},
        {"spin editor, integer", [](TextRoutesTest& t) { return spin(t, true); }, "x", none},
        {"spin editor, integer", [](TextRoutesTest& t) { return spin(t, true); }, "7", intoNumbers},
        {"edit with button, typing off", [](TextRoutesTest& t) { return editBtn(t, false); }, "x", none},
        {"drop-down, numeric", [](TextRoutesTest& t) { return dropDown(t, true); }, "a", none},
        {"drop-down, numeric", [](TextRoutesTest& t) { return dropDown(t, true); }, "3", bringing},
        {"drop-down, typing off", [](TextRoutesTest& t) { return dropDown(t, false); }, "3", none},
        {"grid text editor, numeric cell", [](TextRoutesTest& t) { return t.gridEditor(edNumeric, QStringLiteral("12")); },
         "a", none},
        {"grid text editor, numeric cell", [](TextRoutesTest& t) { return t.gridEditor(edNumeric, QStringLiteral("12")); },
         "3", bringing},
        {"grid spin editor", [](TextRoutesTest& t) { return t.gridEditor(edSpinEdit, QStringLiteral("5")); }, "a", none},
        {"grid spin editor", [](TextRoutesTest& t) { return t.gridEditor(edSpinEdit, QStringLiteral("5")); }, "7",
         intoNumbers},
        // The combo's key press hears each typed character, and Ctrl+V for a paste.
        {"grid combo, key press dropping x", [](TextRoutesTest& t) { return combo(t, u'x'); }, "x", pastes},
        {"grid combo, key press dropping Ctrl+V", [](TextRoutesTest& t) { return combo(t, QChar(22)); }, "d", typed},
        {"grid combo, 4 characters at most", [](TextRoutesTest& t) { return combo(t, QChar(), 4); }, "de", bringing,
         [](const QString&) { return QStringLiteral("abcd"); }},
        // A picker takes digits into its fields, by keys only.
        {"date picker", datePicker, "x", none},
        {"date picker", datePicker, "25", {Road::Typing}, march25},
        {"grid date picker", gridDatePicker, "x", none},
        {"grid date picker", gridDatePicker, "25", {Road::Typing}, march25},
    };
    for (const Case& c : cases)
        for (Road road : everyRoad) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << nameOf(road) << ", " << c.text.toStdString());
            Editor e = c.make(*this);
            ASSERT_TRUE(e.edit);
            const QString before = e.text();
            const bool noMenu = bring(road, e, c.text);
            EXPECT_TRUE(noMenu) << "a menu of the editor's own opened";
            if (c.takenBy.count(road))
                EXPECT_EQ(e.text(), c.after ? c.after(before) : before + c.text);
            else
                EXPECT_EQ(e.text(), before);
            e.owner.reset();
            QCoreApplication::processEvents();
        }
}

// A drop and the middle button paste: the editor's paste events are asked, and refuse them.
TEST_F(TextRoutesTest, DropsAndTheMiddleButtonAskThePasteEvents)
{
    for (Road road : {Road::Drop, Road::MiddleButton})
        for (bool allow : {false, true}) {
            SCOPED_TRACE(testing::Message() << nameOf(road) << (allow ? ", allowed" : ", refused"));
            {
                auto* d = new DropDown(&window);
                d->SetText(QStringLiteral("12"));
                QStringList asked;
                d->OnClipboardPaste = [&](QObject*, const QString& value, bool& ok) {
                    asked << value;
                    ok = allow;
                };
                Editor e = standalone(d, [d] { return d->text(); });
                bring(road, e, QStringLiteral("3"));
                EXPECT_EQ(asked, QStringList{"123"});
                EXPECT_EQ(d->text(), allow ? "123" : "12");
            }
            for (TEditorType kind : {edNormal, edEditBtn}) {
                TExtStringGridInput* grid = nullptr;
                Editor e = gridEditor(kind, QStringLiteral("ab"), &grid);
                int asked = 0;
                grid->OnClipboardPaste = [&](QObject*, bool& ok) {
                    ++asked;
                    ok = allow;
                };
                bring(road, e, QStringLiteral("c"));
                EXPECT_EQ(asked, 1) << "editor kind " << int(kind);
                EXPECT_EQ(e.text(), allow ? "abc" : "ab") << "editor kind " << int(kind);
                grid->OnClipboardPaste = nullptr;
            }
        }
}


// An input method that replaces text around the caret (a reconversion, a correction): the text
// it names goes, through the same filter as a typed replacement or a Delete key, and the
// committed characters stand where it was.
TEST_F(TextRoutesTest, AnInputMethodReplacesTheTextItNamesThroughTheFilter)
{
    struct Replacement {
        const char* name;
        std::function<Editor(TextRoutesTest&)> make;
        QString commit;
        int start, length; // from the caret, at the end of the text
        QString expected;
    };
    auto numericCell = [](TextRoutesTest& t) { return t.gridEditor(edNumeric, QStringLiteral("12")); };
    auto textCell = [](TextRoutesTest& t) { return t.gridEditor(edNormal, QStringLiteral("abc")); };
    const Replacement cases[] = {
        {"grid numeric cell, digit over the last one", numericCell, "3", -1, 1, "13"},
        {"grid numeric cell, letter refused", numericCell, "a", -1, 1, "12"},
        {"grid numeric cell, nothing committed", numericCell, "", -2, 1, "2"},
        {"grid text cell, two over one", textCell, "xy", -2, 1, "axyc"},
        {"spin editor, digit over the value", [](TextRoutesTest& t) { return spin(t, true); }, "7", -1, 1, "7"},
        {"spin editor, typing off", [](TextRoutesTest& t) { return spin(t, false); }, "7", -1, 1, "5"},
        {"spin editor, typing off, nothing committed", [](TextRoutesTest& t) { return spin(t, false); }, "", -1, 1, "5"},
        {"drop-down, numeric", [](TextRoutesTest& t) { return dropDown(t, true); }, "9", -2, 2, "9"},
        {"grid combo", [](TextRoutesTest& t) { return combo(t, u'x'); }, "d", -1, 1, "abd"},
        {"grid combo, key press dropping x", [](TextRoutesTest& t) { return combo(t, u'x'); }, "x", -1, 1, "abc"},
        {"grid combo, nothing committed", [](TextRoutesTest& t) { return combo(t, u'x'); }, "", -3, 2, "c"},
    };
    for (const Replacement& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e = c.make(*this);
        ASSERT_TRUE(e.edit);
        e.edit->setFocus();
        caretToEnd(e.edit);
        QInputMethodEvent im;
        im.setCommitString(c.commit, c.start, c.length);
        QApplication::sendEvent(e.edit, &im);
        QCoreApplication::processEvents();
        EXPECT_EQ(e.text(), c.expected);
        e.owner.reset();
        QCoreApplication::processEvents();
    }
}

// Selected text dragged out of the multi-line cell editor: a copy, and a move (the text leaves
// the cell) only where a cut would be allowed.
TEST_F(TextRoutesTest, ADragOutOfTheMultiLineEditorMovesTextOnlyWhereACutMay)
{
    struct Drag {
        bool cutAllowed;
        platform::DropEffect targetTakes;
        bool movable;    // the drag offers a move
        QString remains; // in the editor once it ends
    };
    const Drag drags[] = {
        {true, platform::DropEffect::Move, true, "ab"},
        {true, platform::DropEffect::Copy, true, "abcd"},
        {false, platform::DropEffect::Move, false, "abcd"},
        {false, platform::DropEffect::Copy, false, "abcd"},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(testing::Message() << "cut " << (d.cutAllowed ? "allowed" : "refused") << ", target "
                                        << int(d.targetTakes));
        TExtStringGridInput* grid = nullptr;
        Editor e = gridEditor(edNormal, QStringLiteral("abcd"), &grid);
        auto* plain = qobject_cast<QPlainTextEdit*>(e.edit.data());
        ASSERT_TRUE(plain) << "the cell's editor is one line";
        int asked = 0;
        grid->OnClipboardCut = [&](QObject*, bool& ok) {
            ++asked;
            ok = d.cutAllowed;
        };
        std::vector<platform::DragRequest> started;
        const platform::DragRunner before = platform::setDragRunner([&](const platform::DragRequest& r) {
            started.push_back(r);
            return r.allowMove || d.targetTakes != platform::DropEffect::Move ? d.targetTakes : platform::DropEffect::Copy;
        });
        QTextCursor c = plain->textCursor();
        c.setPosition(2);
        c.setPosition(4, QTextCursor::KeepAnchor);
        plain->setTextCursor(c);
        const QRect on = plain->cursorRect(plain->textCursor());
        const QPoint press = on.center() - QPoint(4, 0);
        QWidget* viewport = plain->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
        QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(40, 0)), viewport->mapToGlobal(QPointF(press + QPoint(40, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 0));
        platform::setDragRunner(before);
        ASSERT_EQ(started.size(), 1u) << "no drag started";
        EXPECT_EQ(started[0].data.text(), "cd");
        EXPECT_EQ(started[0].allowMove, d.movable);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(e.text(), d.remains);
        grid->OnClipboardCut = nullptr;
        e.owner.reset();
        QCoreApplication::processEvents();
    }
}

// The keys that take the selected text away - Delete, Backspace, Shift+Delete, Ctrl+X - meet
// the same filter: typing off, a cut OnClipboardCut refuses, a combo whose key press drops
// Ctrl+X.
TEST_F(TextRoutesTest, NoKeyTakesTextAwayPastTheFilter)
{
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key erasing[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier},
                           {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                           {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
                           {"Ctrl+X", Qt::Key_X, Qt::ControlModifier}};
    const Key cutting[] = {erasing[2], erasing[3]};
    struct Refusal {
        const char* name;
        std::function<Editor(TextRoutesTest&)> make;
        std::vector<Key> keys;
    };
    const std::vector<Key> allKeys(std::begin(erasing), std::end(erasing));
    const std::vector<Key> cutKeys(std::begin(cutting), std::end(cutting));
    const Refusal refusals[] = {
        {"spin editor, typing off", [](TextRoutesTest& t) { return spin(t, false); }, allKeys},
        {"edit with button, typing off", [](TextRoutesTest& t) { return editBtn(t, false); }, allKeys},
        {"drop-down, typing off", [](TextRoutesTest& t) { return dropDown(t, false); }, allKeys},
        {"grid text editor, cut refused",
         [](TextRoutesTest& t) {
             TExtStringGridInput* grid = nullptr;
             Editor e = t.gridEditor(edNormal, QStringLiteral("abc"), &grid);
             grid->OnClipboardCut = [](QObject*, bool& ok) { ok = false; };
             return e;
         },
         cutKeys},
        {"grid combo, key press dropping Ctrl+X", [](TextRoutesTest& t) { return combo(t, QChar(24)); },
         {erasing[3]}},
    };
    for (const Refusal& r : refusals)
        for (const Key& k : r.keys) {
            SCOPED_TRACE(testing::Message() << r.name << ", " << k.name);
            Editor e = r.make(*this);
            ASSERT_TRUE(e.edit);
            e.edit->setFocus();
            if (QLineEdit* line = lineOf(e.edit))
                line->selectAll();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(e.edit.data()))
                plain->selectAll();
            const QString before = e.text();
            QTest::keyClick(e.edit, k.key, k.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(e.text(), before);
            e.owner.reset();
            QCoreApplication::processEvents();
        }
}

// The grid's combo editor takes the system's look as the grid found it (where the system draws
// its own combo boxes, the style paints the editor unless it is given a button colour).
TEST(GridComboLook, TheComboTakesTheSystemLookItsGridWasMadeWith)
{
    TExtStringGridInput grid;
    TGridCombo* combo = grid.EditCombo();
    EXPECT_EQ(combo->IsWinXP, IsWinXPOrLater());
    EXPECT_EQ(combo->IsVista, IsVistaOrLater() && IsComCtl32Version6());
}

namespace {

// The grid's editor with a button pastes into its text as read where the caret stands, and into
// an edit mask's places as typing fills them, as one step that Ctrl+Z takes back; a paste that
// would push a character out of the mask is refused, and the cell keeps the editor's text.
// Before, the paste wrote the whole text anew, which ended the editor's history, and a mask cut
// the characters it had no places left for.
TEST_F(TextRoutesTest, TheEditorWithAButtonPastesAsOneStepIntoItsMask)
{
    const struct {
        const char* mask;
        const char* cell;
        int caret;
        const char* pasted;
        const char* shown; // after the paste
    } cases[] = {
        {"", "abcdef", 3, "xy", "abcxydef"},
        {"999 999;1; ", "12", 1, "9", "192    "},
        {"999 999;1; ", "", 0, "123456", "123 456"},
        {"999 999;1; ", "123 456", 1, "9", "123 456"}, // the 6 would be cut off
    };
    for (const auto& c : cases) {
        for (const bool shiftInsert : {false, true}) {
            SCOPED_TRACE(std::string(c.mask) + " / " + c.cell + " / " + c.pasted + (shiftInsert ? " / Shift+Insert" : " / Ctrl+V"));
            auto grid = std::make_unique<TExtStringGridInput>(&window);
            grid->setGeometry(0, 0, 620, 380);
            grid->SetColCount(4);
            grid->SetRowCount(6);
            grid->setColWidths(1, 160);
            grid->setOptions(grid->options() | platform::goEditing);
            grid->DefaultEditor = edMaskEditBtn;
            grid->EditMask = QString::fromLatin1(c.mask);
            grid->SetCells(1, 1, QString::fromLatin1(c.cell));
            grid->show();
            grid->setFocus();
            const platform::Rect r = grid->cellRect(1, 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QCoreApplication::processEvents();
            TXgrEditBtn* edit = grid->EditBtn();
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->hasFocus());
            const QString before = edit->displayText();
            edit->setCursorPosition(c.caret);
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            if (shiftInsert)
                QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
            EXPECT_EQ(grid->Cells(1, 1), edit->text());
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(edit->displayText(), before);
            EXPECT_EQ(edit->cursorPosition(), c.caret);
        }
    }
}

} // namespace

namespace {

// The grid's own text editor pastes into its text as read, where the caret and the selection
// stand in it (a line break read as CR LF, a mask's blanks and left-out literals as none of its
// characters), and Ctrl+Z takes the paste back in one step, never with the key typed before it:
// the one-line editor to the selection the paste found, the multi-line one with the caret where
// its document's undo leaves it. Before, the paste wrote the whole text anew, which
// ended the editor's history, and used the caret's place in the text shown as the index into the
// text as read.
TEST_F(TextRoutesTest, TheGridsTextEditorPastesAsOneStepWhereTheCaretStands)
{
    const struct {
        const char* name;
        TEditorType kind;
        const char* mask;
        const char* cell;
        const char* typed;    // typed after F2, before the selection
        int selectLeft;       // Shift+Left presses after that
        const char* pasted;
        const char* text;     // after the paste
        const char* selected; // after the paste
        const char* undone;   // after the first Ctrl+Z
        const char* undoneSelected;
    } cases[] = {
        {"at the end", edNormal, "", "abc", "", 0, "x", "abcx", "", "abc", ""},
        {"after a typed key", edNormal, "", "abc", "d", 0, "x", "abcdx", "", "abcd", ""},
        {"over a selection", edNormal, "", "abcdef", "", 2, "XY", "abcdXY", "XY", "abcdef", ""},
        {"behind a line break", edNormal, "", "a\r\nb", "", 0, "x", "a\r\nbx", "", "a\r\nb", ""},
        {"over a line break", edNormal, "", "a\r\nbc", "", 3, "x", "ax", "x", "a\r\nbc", ""},
        {"rewritten by the kind", edUpperCase, "", "abc", "", 0, "x", "ABCX", "", "abc", ""},
        {"into a mask that leaves its literals out", edNormal, "000-000;0;_", "123456", "", 3, "9", "1239", "9",
         "123456", "456"},
        {"into a mask behind its blanks", edNormal, "999-999;1;_", "12-", "", 0, "7", "12-7", "", "12-", ""},
    };
    for (const auto& c : cases) {
        for (const bool shiftInsert : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shiftInsert ? " / Shift+Insert" : " / Ctrl+V"));
            auto grid = std::make_unique<TExtStringGridInput>(&window);
            grid->setGeometry(0, 0, 620, 380);
            grid->SetColCount(4);
            grid->SetRowCount(6);
            grid->setColWidths(1, 160);
            grid->setOptions(grid->options() | platform::goEditing);
            grid->DefaultEditor = c.kind;
            const QString mask = QString::fromUtf8(c.mask);
            grid->onGetEditMask = [mask](platform::TStringGrid*, int, int, QString& m) { m = mask; };
            grid->SetCells(1, 1, QString::fromUtf8(c.cell));
            grid->show();
            grid->setFocus();
            const platform::Rect r = grid->cellRect(1, 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QCoreApplication::processEvents();
            TExtInplaceEdit* editor = grid->NormalEdit();
            ASSERT_NE(editor, nullptr);
            QWidget* edit = editor->editWidget();
            ASSERT_TRUE(edit->hasFocus());
            ASSERT_EQ(editor->text(), QString::fromUtf8(c.cell));
            QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            for (int i = 0; i < c.selectLeft; ++i)
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
            auto selected = [edit] {
                if (QLineEdit* line = lineOf(edit))
                    return line->selectedText();
                return static_cast<QPlainTextEdit*>(edit)->textCursor().selectedText();
            };
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            if (shiftInsert)
                QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(selected(), QString::fromUtf8(c.selected));
            EXPECT_EQ(grid->Cells(1, 1), editor->text());
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.undone));
            EXPECT_EQ(selected(), QString::fromUtf8(c.undoneSelected));
            EXPECT_EQ(grid->Cells(1, 1), editor->text());
        }
    }
}

} // namespace

namespace {

// A paste into an editor with a button of a number kind meets the kind's rule as a whole: one that
// leaves no number is refused and the editor and the cell keep their text, as in the grid's text
// editor of the same kind. Before, the paste went in whatever it held, past the filter that refuses
// the same characters typed.
TEST_F(TextRoutesTest, ANumberEditorWithAButtonRefusesAPasteThatLeavesNoNumber)
{
    const QChar point = GetDecimalSeparator();
    const struct {
        TEditorType kind;
        QString pasted;
        QString after; // the cell "12" once the paste went in at its end
    } cases[] = {
        {edNumericEditBtn, "3", "123"},
        {edNumericEditBtn, "3a", "12"},
        {edNumericEditBtn, "-3", "12"},
        {edNumericEditBtn, QString(point) + "5", "12"},
        {edFloatEditBtn, QString(point) + "5", QString("12") + point + "5"},
        {edFloatEditBtn, "x", "12"},
        {edFloatEditBtn, QString(point) + "5" + point, "12"},
        {edNumericUnitEditBtn, "3", "123"},
        {edNumericUnitEditBtn, "a", "12"},
        // A copied cell: the line break that ends it is no part of the number.
        {edNumericEditBtn, "3\r\n", "123"},
        {edNumericUnitEditBtn, "3\r\n", "123"},
        {edFloatUnitEditBtn, "3\r\n", "123"},
        {edFloatUnitEditBtn, "e", "12"},
        {edEditBtn, "a", "12a"}, // no number kind: every text goes in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", pasted " << c.pasted.toStdString());
        TExtStringGridInput* grid = nullptr;
        const Editor e = gridEditor(c.kind, QStringLiteral("12"), &grid);
        const bool unit = c.kind == edNumericUnitEditBtn || c.kind == edFloatUnitEditBtn;
        auto* edit = qobject_cast<TXgrEditBtn*>(e.edit.data());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->hasFocus());
        ASSERT_EQ(edit->text(), "12");
        QTest::keyClick(edit, Qt::Key_End);
        // Shift+Insert: the integer kinds' filter takes Ctrl+V's character no more than a letter.
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(edit->text(), c.after);
        if (!unit) {
            EXPECT_EQ(grid->Cells(1, 1), c.after);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 1), c.after);
    }
}

} // namespace


namespace {

// Ctrl+Z in a password cell takes back a paste, to the text and selection it found, and never
// empties the cell: the line edit's own undo of a hidden text throws the whole of it away. Before,
// Ctrl+Z after a paste or a typed key left the cell's editor empty.
TEST_F(TextRoutesTest, CtrlZInAPasswordCellTakesBackAPasteAndLosesNothing)
{
    for (const int selected : {0, 2}) {
        SCOPED_TRACE(selected);
        TExtStringGridInput* grid = nullptr;
        const Editor e = gridEditor(edPassword, QStringLiteral("abc"), &grid);
        auto* line = qobject_cast<QLineEdit*>(e.edit.data());
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->echoMode(), QLineEdit::Password);
        QTest::keyClick(line, Qt::Key_End);
        for (int i = 0; i < selected; ++i)
            QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
        QApplication::clipboard()->setText(QStringLiteral("xy"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e.text(), selected ? "axy" : "abcxy");
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.text(), "abc");
        EXPECT_EQ(line->cursorPosition(), 3 - selected);
        EXPECT_EQ(line->selectionLength(), selected);
        // A key typed: Ctrl+Z keeps it rather than empty the cell.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("d"));
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.text(), "abcd");
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 1), "abcd");
    }
}

// Keys typed after a paste into a hidden text are kept by Ctrl+Z, also where the text they leave
// shows as the paste left it (as many bullets, or nothing at all); Ctrl+Z right after a paste
// still takes the paste back.
TEST_F(TextRoutesTest, CtrlZInAHiddenTextKeepsTheKeysTypedAfterAPaste)
{
    const struct {
        TEditorType kind;
        QLineEdit::EchoMode echo;
    } cases[] = {
        {edPassword, QLineEdit::Password},
        {edEditBtn, QLineEdit::Password},
        {edEditBtn, QLineEdit::NoEcho},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", echo " << int(c.echo));
        TExtStringGridInput* grid = nullptr;
        const Editor e = gridEditor(c.kind, QStringLiteral("abc"), &grid);
        auto* line = qobject_cast<QLineEdit*>(e.edit.data());
        ASSERT_NE(line, nullptr);
        if (c.kind != edPassword)
            line->setEchoMode(c.echo);
        ASSERT_EQ(line->echoMode(), c.echo);
        QTest::keyClick(line, Qt::Key_End);
        QApplication::clipboard()->setText(QStringLiteral("xy"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(e.text(), "abcxy");
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, QStringLiteral("z"));
        ASSERT_EQ(e.text(), "abcxz");
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.text(), "abcxz");
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(e.text(), "abcxzxy");
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.text(), "abcxz");
        EXPECT_EQ(line->cursorPosition(), 5);
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 1), "abcxz");
    }
}

} // namespace
