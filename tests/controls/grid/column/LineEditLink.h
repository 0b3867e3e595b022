#pragma once
// Editor links for the tests: the control is a line edit (or a memo) of its own whose keys go
// through the link first, as an application's control wired to EditKeyDown does.
#include "controls/grid/edit/EditLink.h"
#include "platform/grid/Keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace gridtest {

inline QString editorText(const QLineEdit* e) { return e->text(); }
inline QString editorText(const QPlainTextEdit* e) { return e->toPlainText(); }
inline void setEditorText(QLineEdit* e, const QString& text) { e->setText(text); }
inline void setEditorText(QPlainTextEdit* e, const QString& text) { e->setPlainText(text); }

template <class Control>
class KeyedEditLink : public controls::grid::TEditLink {
public:
    using TEditLink::TEditLink;
    Control* edit = nullptr;
    int created = 0;

    QWidget* GetEditControl() override { return edit; }
    void CreateEditor(QWidget* parent) override
    {
        ++created;
        if (!edit) {
            edit = new Keyed(parent, this);
        } else if (edit->parentWidget() != parent) {
            edit->setParent(parent);
        }
    }
    void DestroyEditor() override {}
    QString GetEditorValue() override { return edit ? editorText(edit) : QString(); }
    void SetEditorValue(const QString& value) override { setEditorText(edit, value); }

private:
    class Keyed : public Control {
    public:
        Keyed(QWidget* parent, TEditLink* link) : Control(parent), m_link(link) {}

    protected:
        void keyPressEvent(QKeyEvent* e) override
        {
            if (quint16 k = platform::virtualKeyOf(*e)) {
                m_link->EditKeyDown(this, k, platform::shiftStateOf(e->modifiers()));
                if (k == 0)
                    return;
            }
            Control::keyPressEvent(e);
        }

    private:
        TEditLink* m_link;
    };
};

using LineEditLink = KeyedEditLink<QLineEdit>;
// A memo types Tab when it gets it.
using MemoEditLink = KeyedEditLink<QPlainTextEdit>;

} // namespace gridtest
