#pragma once
// The small editor controls the string grid makes for itself:
//
//   TGridTransEdit, TGridTransCombo  the edit and the combo box laid over a fixed (header) cell.
//       StopEdit validates the text through the grid's OnCellValidate (which may change it):
//       refused, the grid's current cell goes to the edited cell and the control stays open;
//       accepted, OnEditingDone fires, the cell takes the text and the control hides. Leaving
//       the control stops the edit; Enter is swallowed (no beep, no line break). Each change of
//       the text goes to OnChange (the grid fires OnEditChange with the cell and the text).
//       EndEdit ends it for good before rows or columns move: stored as StopEdit stores it, but
//       a refused value is dropped and the control closes where it is.
//   TControlEdit, TControlCombo  the edit and the combo box over a form control embedded in an
//       HTML cell. Enter ends the edit (OnExitEdit) and gives the grid the focus; Tab ends it
//       and moves on: to the next cell with Navigation.AdvanceAuto, else to the cell's next
//       editable control (OnNextControl).
//   TExtRichEdit  (ExtRichEdit.h, with the editing flow that shows it over a cell).
#include "controls/grid/edit/ExtRichEdit.h"
#include "controls/grid/editors/XgrCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace controls::grid {

class TExtStringGridEdit;

class TGridTransEdit : public QLineEdit {
public:
    explicit TGridTransEdit(TExtStringGridEdit* grid);
    TExtStringGridEdit* Grid() const { return m_grid; }
    int Col = 0;
    int Row = 0;
    // Validates and stores the text; false when the value was refused.
    bool StopEdit();
    // The edit's cell is about to move: the text is validated and stored in that cell now; a
    // refused one is dropped. The control closes either way and the current cell stays.
    void EndEdit();
    // The text is being validated (the validation's own handler may move rows).
    bool Stopping() const { return m_stopping; }
    std::function<void(QObject* sender)> OnChange;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool stop(bool dropRefused);
    QPointer<TExtStringGridEdit> m_grid;
    bool m_stopping = false;
};

class TGridTransCombo : public QComboBox {
public:
    explicit TGridTransCombo(TExtStringGridEdit* grid);
    TExtStringGridEdit* Grid() const { return m_grid; }
    int Col = 0;
    int Row = 0;
    bool StopEdit();
    void EndEdit();
    bool Stopping() const { return m_stopping; }
    std::function<void(QObject* sender)> OnChange;
    // csDropDown (editable) or csDropDownList.
    void SetEditable(bool editable);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool stop(bool dropRefused);
    QPointer<TExtStringGridEdit> m_grid;
    bool m_stopping = false;
};

class TControlEdit : public QLineEdit {
public:
    explicit TControlEdit(TExtStringGridEdit* grid);
    // The platform's edit mask ("" for none) and password character (0 for none).
    void SetEditMask(const QString& mask);
    void SetPasswordChar(QChar c);
    // The text as typed (with an edit mask that keeps no literals, without them).
    QString Text() const;
    std::function<void()> OnExitEdit;
    std::function<void(const QString& currentID)> OnNextControl;
    QString ControlID;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    QPointer<TExtStringGridEdit> m_grid;
    bool m_saveLiterals = true;
};

class TControlCombo : public TXgrComboBox {
public:
    explicit TControlCombo(TExtStringGridEdit* grid);
    std::function<void()> OnExitEdit;
    std::function<void(const QString& currentID)> OnNextControl;
    std::function<void(QObject* sender)> OnSelect;
    QString ControlID;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    QPointer<TExtStringGridEdit> m_grid;
};

} // namespace controls::grid
