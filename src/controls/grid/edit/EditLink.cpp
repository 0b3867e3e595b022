#include "controls/grid/edit/EditLink.h"
#include "platform/grid/HandOver.h"

#include "controls/grid/edit/GridEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace controls::grid {

using namespace platform;

namespace {

// The one pop-up window of the links: a new one replaces it.
QPointer<QWidget>& gridForm()
{
    static QPointer<QWidget> form;
    return form;
}

// Hands a key press straight to a widget's key handling, past the focus chain that takes Tab.
struct KeyDelivery : QWidget {
    static void press(QWidget* w, QKeyEvent* e) { (w->*&KeyDelivery::keyPressEvent)(e); }
};

} // namespace

TEditLink::TEditLink(QObject* owner) : QObject(owner) {}

TEditLink::~TEditLink()
{
    RestoreWinProc();
    if (m_popupForm && m_popupForm == gridForm())
        delete m_popupForm.data();
}

// --- the hooks a descendant fills in -------------------------------------------------------------

QWidget* TEditLink::GetEditControl() { return nullptr; }
void TEditLink::CreateEditor(QWidget*) {}
void TEditLink::DestroyEditor() {}
void TEditLink::SetProperties() {}
void TEditLink::SetCellProps(Color, const Font&) {}
QString TEditLink::GetEditorValue() { return QString(); }
void TEditLink::SetEditorValue(const QString&) {}

void TEditLink::SetVisible(bool value)
{
    if (QWidget* c = GetEditControl())
        c->setVisible(value);
}

void TEditLink::SetRect(const Rect& r)
{
    QWidget* c = GetEditControl();
    if (!c)
        return;
    const int line = m_owner ? m_owner->GridLineWidth() : 0;
    c->setGeometry(r.left, r.top, r.width() - line, r.height() - line);
}

void TEditLink::SetFocus(bool value)
{
    QWidget* c = GetEditControl();
    if (value && c) {
        if (!c->isVisible())
            c->setVisible(true);
        if (!c->isEnabled())
            c->setEnabled(true);
    }
    if (EditStyle == esInplace && c && !m_subClassed) {
        // The grid's look at the control's keys: with goTabs Tab is the link's, not the window's.
        c->installEventFilter(this);
        m_subclassedControl = c;
        m_subClassed = true;
    }
    if (value) {
        if (c)
            c->setFocus(Qt::OtherFocusReason);
    } else if (m_owner) {
        m_owner->setFocus(Qt::OtherFocusReason);
    }
}

void TEditLink::RestoreWinProc()
{
    if (EditStyle != esInplace || !m_subclassedControl)
        return;
    m_subclassedControl->removeEventFilter(this);
    m_subclassedControl->hide();
    m_subclassedControl = nullptr;
    m_subClassed = false;
}

bool TEditLink::eventFilter(QObject* watched, QEvent* e)
{
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    if (watched == m_subclassedControl && key && m_owner) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (e->type() == QEvent::KeyPress && isFocusTab(*k) && m_owner->options().testFlag(goTabs)) {
            if (WantTabs) {
                // Tab is the control's own (a memo types it): its key handling gets it, where the
                // window would have moved the focus on. A control that cannot type it (a line
                // edit, Shift+Tab in a memo) keeps it all the same: unaccepted, the key would go
                // on to the controls the editor lies on, and the focus leave the open edit.
                KeyDelivery::press(m_subclassedControl, k);
                k->accept();
            } else {
                quint16 vk = VK_TAB;
                EditKeyDown(watched, vk, shiftStateOf(k->modifiers()));
            }
            return true;
        }
        // The control's keys are its own, as in a window of its own: what it does not use never
        // reaches the grid it lies on.
        if (!tab) {
            watched->event(e);
            e->accept();
            return true;
        }
    }
    if (watched == m_popupForm && e->type() == QEvent::WindowDeactivate)
        FormExit(m_popupForm);
    return QObject::eventFilter(watched, e);
}

// --- cell value ---------------------------------------------------------------------------------------

QString TEditLink::GetCellValue()
{
    if (!m_owner)
        return QString();
    return m_owner->Cells(m_owner->RealColIndex(m_owner->col()), m_owner->row());
}

void TEditLink::SetCellValue(const QString& value)
{
    if (m_owner)
        m_owner->StoreEditText(m_owner->RealColIndex(m_owner->col()), m_owner->row(), value);
}

QWidget* TEditLink::GetParent()
{
    if (EditStyle == esPopup)
        return m_popupForm;
    return m_owner ? m_owner->viewport() : nullptr;
}

void TEditLink::HideEditor()
{
    SetCellValue(GetEditorValue());
    if (m_owner)
        m_owner->HideInplaceEdit();
    RestoreWinProc();
}

void TEditLink::EditExit(QObject*)
{
    HideEditor();
    if (EditStyle == esPopup && m_popupForm) {
        DestroyEditor();
        m_popupForm->hide();
    }
}

bool TEditLink::Editing() const
{
    return m_owner && m_owner->m_editMode && m_owner->m_editControl == edCustom && m_owner->EditLink() == this;
}

void TEditLink::FormExit(QObject* sender)
{
    if (!m_owner)
        return;
    if (!Editing()) {
        // The grid ended the edit before the pop-up lost the activation (a click on another
        // cell, say) and stored the value already; the current cell may be another one by now,
        // and its editor another's: the pop-up only closes.
        if (EditStyle == esPopup && m_popupForm && m_popupForm->isVisible()) {
            DestroyEditor();
            m_popupForm->hide();
        }
        return;
    }
    if (TExtInplaceEdit* edit = m_owner->NormalEdit())
        edit->setText(GetEditorValue());
    if (m_forcedExit) {
        SetCellValue(GetEditorValue());
        return;
    }
    EditExit(sender);
    m_owner->m_invokedFocusChange = true;
}

// --- showing ------------------------------------------------------------------------------------------------

void TEditLink::Open(TExtStringGridEdit* grid, int col, int row, const Rect& cell, Color color, const Font& font)
{
    m_owner = grid;
    m_editCell = QPoint(col, row);
    if (EditStyle == esPopup) {
        if (AutoPopupWidth)
            PopupWidth = cell.right - cell.left;
        if (!m_popupForm) {
            delete gridForm().data();
            auto* form = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            form->setObjectName(QStringLiteral("gridform"));
            form->installEventFilter(this);
            gridForm() = form;
            m_popupForm = form;
        }
        QPoint p(PopupLeft, PopupTop);
        if (PopupLeft == -1 || PopupTop == -1)
            p = grid->viewport()->mapToGlobal(QPoint(cell.left, cell.top));
        m_popupForm->move(p);
        m_popupForm->resize(0, 0);
        m_popupForm->show();
        m_popupForm->move(p);
        m_popupForm->resize(PopupWidth, PopupHeight);
        CreateEditor(m_popupForm);
        SetRect(Rect{0, 0, PopupWidth, PopupHeight});
    } else {
        CreateEditor(grid->viewport());
        SetRect(cell);
    }
    SetVisible(true);
    SetCellProps(color, font);
    SetProperties();
    grid->GetEditorProp(grid->RealColIndex(col), row);
    SetEditorValue(grid->getEditText(col, row));
    SetFocus(true);
    grid->m_editActive = true;
    QWidget* control = GetEditControl();
    if (control)
        grid->m_startCharTarget = control->focusProxy() ? control->focusProxy() : control;
    grid->m_editCtrl = control;
    WatchCombo(control);
}

void TEditLink::WatchCombo(QWidget* control)
{
    disconnect(m_comboPick);
    disconnect(m_comboText);
    auto* box = qobject_cast<QComboBox*>(control);
    if (!box)
        return;
    const auto report = [this, box]() {
        TExtStringGridEdit* grid = m_owner;
        if (!grid || !grid->m_editMode || grid->EditLink() != this || !grid->OnComboChange)
            return;
        const int index = box->currentIndex();
        grid->OnComboChange(grid, grid->col(), grid->row(), index, index >= 0 ? box->itemText(index) : QString());
    };
    m_comboPick = connect(box, &QComboBox::currentIndexChanged, this, report);
    m_comboText = connect(box, &QComboBox::editTextChanged, this, report);
}

void TEditLink::EndGridEdit()
{
    // The grid leaves its editor mode as well: an arrow handed to it afterwards that moves
    // nowhere (towards a fixed footer row or a fixed right column) would open the editor again
    // on the cell it stayed on, where the link then disables its control.
    m_owner->hideEditor();
    m_owner->HideEditControl(m_owner->col(), m_owner->row());
}

void TEditLink::ForcedGridFocus()
{
    m_forcedExit = true;
    m_owner->setFocus(Qt::OtherFocusReason);
    m_forcedExit = false;
}

// --- the key protocol -------------------------------------------------------------------------------------

void TEditLink::EditKeyDown(QObject*, quint16& key, TShiftState shift)
{
    TExtStringGridEdit* grid = m_owner;
    if (!grid)
        return;
    const TEditLinkWants wants{WantKeyLeftRight, WantKeyUpDown, WantKeyHomeEnd, WantKeyPriorNext,
                               WantKeyReturn,    WantKeyEscape, WantTabs};
    if (!EditLinkKeyLeaves(key, shift, wants))
        return;
    const bool back = shift.testFlag(ssShift) || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (key == VK_TAB) {
        if (grid->Navigation.TabToNextAtEnd) {
            ForcedGridFocus();
            EndGridEdit();
            if (grid->TabAdvance(back) && !grid->HasControlGraphic(grid->RealColIndex(grid->col()), grid->row()))
                platform::postHandOver(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
            key = 0;
            return;
        }
        key = 0;
    }
    if (key == VK_ESCAPE)
        SetEditorValue(grid->m_cellCache);
    ForcedGridFocus();
    EndGridEdit();
    if (EditStyle == esPopup)
        EditExit(this);
    grid->m_editMode = false;
    grid->selectCell(grid->col(), grid->row());
    if (!grid->m_lastValidation) {
        // Refused: the control opens again on the cell (unless the validation already did).
        grid->m_lastValidation = true;
        if (!grid->m_editActive) {
            grid->m_editControl = edCustom;
            grid->m_editMode = true;
            grid->ShowEditControl(grid->col(), grid->row());
        }
        return;
    }
    if (key == VK_RETURN) {
        grid->m_lastValidation = true;
        grid->AdvanceEdit(grid->col(), grid->row(), true, false, !shift.testFlag(ssShift), true, false);
        key = 0;
        return;
    }
    if (key == VK_ESCAPE) {
        key = 0;
        return;
    }
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)
        grid->keyDown(key, shift);
    if (QWidget* c = GetEditControl())
        c->setEnabled(false);
    ForcedGridFocus();
}

} // namespace controls::grid
