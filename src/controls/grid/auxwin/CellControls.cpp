#include "controls/grid/auxwin/CellControls.h"

#include "controls/grid/edit/GridEdit.h"
#include "platform/grid/InplaceEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace controls::grid {

namespace {

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The fixed-cell editors' stop: validate through the grid, then store or keep the edit open
// (or, with dropRefused, close it without storing).
bool stopFixedEdit(TExtStringGridEdit* grid, QWidget* control, int col, int row, const QString& text, bool dropRefused)
{
    if (!grid) {
        control->hide();
        return true;
    }
    QString value = text;
    bool valid = true;
    if (grid->OnCellValidate)
        grid->OnCellValidate(grid, col, row, value, valid);
    if (!valid && dropRefused) {
        control->hide();
        return false;
    }
    if (!valid) {
        grid->SetCol(grid->DisplColIndex(col));
        grid->SetRow(row);
        control->setFocus();
        return false;
    }
    if (grid->OnEditingDone)
        grid->OnEditingDone(grid);
    grid->SetCells(col, row, value);
    control->hide();
    return true;
}

// Hands a key to the grid as if it had been pressed there.
// The keys of a form control's box: Enter ends the edit and gives the grid the focus; Tab ends
// it and moves on, to the next cell with Navigation.AdvanceAuto, else to the cell's next
// control. True when the key was one of them.
bool controlBoxKey(QKeyEvent* e, TExtStringGridEdit* grid, bool focusGridOnEnter, const QString& controlID,
                   const std::function<void()>& exitEdit, const std::function<void(const QString&)>& nextControl)
{
    if (isEnter(e)) {
        e->accept();
        if (exitEdit)
            exitEdit();
        if (grid && focusGridOnEnter)
            grid->setFocus();
        return true;
    }
    if (e->key() != Qt::Key_Tab)
        return false;
    e->accept();
    const QString id = controlID; // the exit may change the box's state
    if (exitEdit)
        exitEdit();
    if (grid && grid->Navigation.AdvanceAuto())
        grid->AdvanceEdit(grid->col(), grid->row(), true, false, true, true, false);
    else if (nextControl)
        nextControl(id);
    return true;
}

} // namespace

// --- fixed-cell editors -------------------------------------------------------------------------------

TGridTransEdit::TGridTransEdit(TExtStringGridEdit* grid) : QLineEdit(grid ? grid->viewport() : nullptr), m_grid(grid)
{
    hide();
    setFrame(false);
    connect(this, &QLineEdit::textEdited, this, [this]() {
        if (OnChange)
            OnChange(this);
    });
}

bool TGridTransEdit::stop(bool dropRefused)
{
    const QScopedValueRollback<bool> stopping(m_stopping, true);
    return stopFixedEdit(m_grid, this, Col, Row, text(), dropRefused);
}

bool TGridTransEdit::StopEdit() { return stop(false); }

void TGridTransEdit::EndEdit() { stop(true); }

void TGridTransEdit::keyPressEvent(QKeyEvent* e)
{
    if (isEnter(e)) {
        e->accept(); // no beep and no line break
        StopEdit();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TGridTransEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (isVisible())
        StopEdit();
}

TGridTransCombo::TGridTransCombo(TExtStringGridEdit* grid) : QComboBox(grid ? grid->viewport() : nullptr), m_grid(grid)
{
    hide();
    connect(this, &QComboBox::currentTextChanged, this, [this]() {
        if (OnChange)
            OnChange(this);
    });
}

// The combo's text change already covers what is typed into its edit: the edit's own signal
// would report each typed change a second time.
void TGridTransCombo::SetEditable(bool editable) { setEditable(editable); }

bool TGridTransCombo::stop(bool dropRefused)
{
    const QScopedValueRollback<bool> stopping(m_stopping, true);
    // A header text that is none of the list's items shows no choice; leaving the list without
    // choosing keeps it rather than blanking the header.
    if (!isEditable() && currentIndex() < 0 && m_grid)
        return stopFixedEdit(m_grid, this, Col, Row, m_grid->Cells(Col, Row), dropRefused);
    return stopFixedEdit(m_grid, this, Col, Row, currentText(), dropRefused);
}

bool TGridTransCombo::StopEdit() { return stop(false); }

void TGridTransCombo::EndEdit() { stop(true); }

void TGridTransCombo::keyPressEvent(QKeyEvent* e)
{
    if (isEnter(e)) {
        e->accept();
        StopEdit();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TGridTransCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // The dropped list takes the focus for a while: that is no leaving.
    if (isVisible() && !view()->isVisible() && !isAncestorOf(QApplication::focusWidget()))
        StopEdit();
}

// --- form control editors -------------------------------------------------------------------------------

TControlEdit::TControlEdit(TExtStringGridEdit* grid) : QLineEdit(grid ? grid->viewport() : nullptr), m_grid(grid)
{
    hide();
    setFrame(false);
}

void TControlEdit::SetEditMask(const QString& mask)
{
    const platform::EditMaskPattern pattern = platform::translateEditMask(mask);
    setInputMask(mask.isEmpty() ? QString() : pattern.qtMask);
    m_saveLiterals = mask.isEmpty() || pattern.saveLiterals;
}

void TControlEdit::SetPasswordChar(QChar c) { setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password); }

QString TControlEdit::Text() const
{
    if (inputMask().isEmpty() || m_saveLiterals)
        return text();
    return displayText().isEmpty() ? QString() : text();
}

void TControlEdit::keyPressEvent(QKeyEvent* e)
{
    // Enter gives the grid the focus only when the box stands in a grid.
    const bool inGrid = parentWidget() && parentWidget()->parentWidget() == m_grid.data();
    if (!controlBoxKey(e, m_grid, inGrid, ControlID, OnExitEdit, OnNextControl))
        QLineEdit::keyPressEvent(e);
}

void TControlEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (isVisible() && OnExitEdit)
        OnExitEdit();
}

TControlCombo::TControlCombo(TExtStringGridEdit* grid) : TXgrComboBox(grid ? grid->viewport() : nullptr), m_grid(grid)
{
    hide();
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (OnSelect)
            OnSelect(this);
    });
}

void TControlCombo::keyPressEvent(QKeyEvent* e)
{
    if (!controlBoxKey(e, m_grid, true, ControlID, OnExitEdit, OnNextControl))
        TXgrComboBox::keyPressEvent(e);
}

void TControlCombo::focusOutEvent(QFocusEvent* e)
{
    TXgrComboBox::focusOutEvent(e);
    if (isVisible() && !view()->isVisible() && !isAncestorOf(QApplication::focusWidget()) && OnExitEdit)
        OnExitEdit();
}

} // namespace controls::grid
