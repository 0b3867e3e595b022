// Text that reaches an editor without a key - dropped on it, pasted with the middle button,
// committed by an input method, or through a context menu - meets the editor's own filter:
// whether typing is on, its edit type, its value check and its clipboard events. One table of
// road x editor: a text the filter refuses leaves the editor as it was on every road, a text it
// takes enters where it landed; no editor opens a menu of its own.
#include "controls/grid/dropdown/ExtDropDown.h"
#include "controls/grid/edit/GridEdit.h"
#include "controls/grid/edit/GridEditors.h"
#include "controls/grid/editors/XgrEdit.h"
#include "controls/grid/editors/XgrSpin.h"
#include "controls/grid/input/GridInput.h"
#include "platform/grid/InplaceEdit.h"
#include "platform/grid/TextEntry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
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

using namespace controls::grid;
using controls::grid::dropdown::TExtCustomDropDown;

namespace {

enum class Road { Drop, MiddleButton, InputMethod, ContextMenu };

const char* nameOf(Road r)
{
    switch (r) {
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

// Mouse events of a plain-text edit arrive at its viewport.
QWidget* mouseTarget(QWidget* edit)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
        return area->viewport();
    return edit;
}

// A point right of the (short) text: the caret lands at its end.
QPoint endOfText(QWidget* target) { return QPoint(target->width() - 30, std::min(target->height() / 2, 8)); }

void caretToEnd(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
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
        QWidget* edit = kind == edSpinEdit ? static_cast<QWidget*>(grid->SpinEdit())
                        : kind == edEditBtn ? static_cast<QWidget*>(grid->EditBtn())
                                            : grid->NormalEdit()->editWidget();
        Editor e{edit, {}, std::shared_ptr<QWidget>(grid)};
        if (kind == edSpinEdit)
            e.text = [grid] { return grid->SpinEdit()->text(); };
        else if (kind == edEditBtn)
            e.text = [grid] { return grid->EditBtn()->text(); };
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
            if (auto* line = qobject_cast<QLineEdit*>(e.edit.data()))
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
                for (QAction* a : popup->actions())
                    if (a->text().remove(u'&').startsWith(QStringLiteral("Paste")))
                        a->trigger();
                popup->close();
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
    QString refused;  // entered by no road
    QString accepted; // entered by the roads that bring text (none when empty)
};

} // namespace

TEST_F(TextRoutesTest, EveryRoadIntoAnEditorMeetsItsFilter)
{
    const Case cases[] = {
        {"spin editor, typing off",
         [](TextRoutesTest& t) {
             auto* s = new TXgrSpinEdit(&t.window);
             s->SetValue(5);
             s->SetEditorEnabled(false);
             return t.standalone(s, [s] { return s->text(); });
         },
         "7", ""},
        {"spin editor, integer",
         [](TextRoutesTest& t) {
             auto* s = new TXgrSpinEdit(&t.window);
             s->SetValue(5);
             return t.standalone(s, [s] { return s->text(); });
         },
         "x", "7"},
        {"edit with button, typing off",
         [](TextRoutesTest& t) {
             auto* b = new TXgrEditBtn(&t.window);
             b->SetText(QStringLiteral("abc"));
             b->SetEditorEnabled(false);
             return t.standalone(b, [b] { return b->text(); });
         },
         "x", ""},
        {"drop-down, numeric",
         [](TextRoutesTest& t) {
             auto* d = new DropDown(&t.window);
             d->SetEditType(dropdown::etNumeric);
             d->SetText(QStringLiteral("12"));
             return t.standalone(d, [d] { return d->text(); });
         },
         "a", "3"},
        {"drop-down, typing off",
         [](TextRoutesTest& t) {
             auto* d = new DropDown(&t.window);
             d->SetText(QStringLiteral("abc"));
             d->SetEditorEnabled(false);
             return t.standalone(d, [d] { return d->text(); });
         },
         "x", ""},
        {"grid text editor, numeric cell", [](TextRoutesTest& t) { return t.gridEditor(edNumeric, QStringLiteral("12")); },
         "a", "3"},
        {"grid spin editor", [](TextRoutesTest& t) { return t.gridEditor(edSpinEdit, QStringLiteral("5")); }, "a", "7"},
    };
    for (const Case& c : cases)
        for (Road road : {Road::Drop, Road::MiddleButton, Road::InputMethod, Road::ContextMenu})
            for (bool refused : {true, false}) {
                if (!refused && (c.accepted.isEmpty() || road == Road::ContextMenu))
                    continue;
                SCOPED_TRACE(testing::Message() << c.name << ", " << nameOf(road) << ", "
                                                << (refused ? c.refused : c.accepted).toStdString());
                Editor e = c.make(*this);
                ASSERT_TRUE(e.edit);
                const QString before = e.text();
                const bool noMenu = bring(road, e, refused ? c.refused : c.accepted);
                EXPECT_TRUE(noMenu) << "a menu of the editor's own opened";
                EXPECT_EQ(e.text(), refused ? before : before + c.accepted);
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
