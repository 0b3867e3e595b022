#pragma once
// An editor link for the tests: its control is a line edit of its own whose keys go through the
// link first, as an application's control wired to EditKeyDown does.
#include "controls/grid/edit/EditLink.h"
#include "platform/grid/Keys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace gridtest {

class LineEditLink : public controls::grid::TEditLink {
public:
    using TEditLink::TEditLink;
    QLineEdit* edit = nullptr;
    int created = 0;

    QWidget* GetEditControl() override { return edit; }
    void CreateEditor(QWidget* parent) override
    {
        ++created;
        if (!edit) {
            edit = new KeyedEdit(parent, this);
        } else if (edit->parentWidget() != parent) {
            edit->setParent(parent);
        }
    }
    void DestroyEditor() override {}
    QString GetEditorValue() override { return edit ? edit->text() : QString(); }
    void SetEditorValue(const QString& value) override { edit->setText(value); }

private:
    class KeyedEdit : public QLineEdit {
    public:
        KeyedEdit(QWidget* parent, TEditLink* link) : QLineEdit(parent), m_link(link) {}

    protected:
        void keyPressEvent(QKeyEvent* e) override
        {
            if (quint16 k = platform::virtualKeyOf(*e)) {
                m_link->EditKeyDown(this, k, platform::shiftStateOf(e->modifiers()));
                if (k == 0)
                    return;
            }
            QLineEdit::keyPressEvent(e);
        }

    private:
        TEditLink* m_link;
    };
};

} // namespace gridtest
