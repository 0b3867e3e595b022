// The drop-down cell editors: the key protocol, the wrappers, and the grid's steps that show one
// over a cell, fill it from the cell and read its value back.
#include "controls/grid/edit/GridDropDownEditors.h"

#include "platform/core/Conversions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace controls::grid {

using namespace platform;
using dropdown::TExtCustomDropDown;

namespace {

// The text in a memo as a grid cell stores it: each line followed by CR LF.
QString cellTextOfMemo(const QPlainTextEdit* memo)
{
    QString text;
    for (const QString& line : dropdown::MemoLinesOf(memo->toPlainText()))
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

// --- the key protocol -------------------------------------------------------------------------------------

TGridDropDownLink::TGridDropDownLink(TExtStringGridEdit* grid, TExtCustomDropDown* control, TDropDownEditorRules rules)
    : m_grid(grid), m_control(control), m_rules(std::move(rules))
{
}

bool TGridDropDownLink::Leaves(quint16 key, TShiftState shift) const
{
    if ((shift & ssAlt) && key == VK_DOWN)
        return false;
    if (m_rules.listKeysWhileOpen && m_control->DroppedDown())
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
        return true;
    case VK_HOME:
        return m_rules.colour;
    default:
        return false;
    }
}

bool TGridDropDownLink::CommitAndValidate(quint16& key, bool selectAll)
{
    const bool valid = m_grid->EditorCommit(m_rules.value ? m_rules.value() : m_control->GetText());
    if (m_rules.show)
        m_rules.show(m_grid->m_newCellText);
    else if (!m_rules.value && m_control->GetText() != m_grid->m_newCellText)
        m_control->SetEditText(m_grid->m_newCellText);
    if (valid)
        return true;
    if (selectAll)
        m_control->selectAll();
    else
        m_control->end(false);
    m_control->update();
    key = 0;
    return false;
}

bool TGridDropDownLink::KeyDown(quint16& key, TShiftState shift)
{
    Forced = false;
    WorkMode = key != VK_BACK && key != VK_DELETE;
    if (!Leaves(key, shift))
        return false;
    const bool open = m_control->DroppedDown();
    if (key == VK_ESCAPE) {
        m_control->SetEditText(m_grid->CurrentCell());
        m_grid->m_escapeRestore = true;
        m_grid->HideInplaceEdit();
        m_grid->setFocus(Qt::OtherFocusReason);
        key = 0;
        return true;
    }
    const bool writes = m_rules.colour ? key == VK_RETURN : (key == VK_RETURN || key == VK_UP || key == VK_DOWN);
    if (writes) {
        if (key == VK_RETURN && m_rules.beforeEnter)
            m_rules.beforeEnter();
        if (!CommitAndValidate(key, true)) {
            m_grid->m_noAutoAdvance = true;
            return true;
        }
    }
    if (key == VK_TAB && m_grid->HandlesTabKey()) {
        if (!CommitAndValidate(key, false))
            return true;
        if (m_grid->EditorTabHandOver(shift)) {
            key = 0;
            return true;
        }
    }
    if (open) {
        // The popup closes with the editor; the key moves the current cell no more.
        m_grid->HideInplaceEdit();
        if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
            key = 0;
    } else if (key == VK_END) {
        return false;
    }
    m_grid->EditorDone(key, shift);
    return true;
}

void TGridDropDownLink::KeyPress(QChar& key)
{
    if (m_grid->OnKeyPress)
        m_grid->OnKeyPress(m_control, key);
    const ushort c = key.unicode();
    if (c == 27 || c == 13 || c == 9)
        key = QChar();
}

void TGridDropDownLink::Changed()
{
    m_grid->EditorTextChanged(m_control->GetText());
    if (m_grid->OnEditChange)
        m_grid->OnEditChange(m_grid, m_grid->col(), m_grid->row(), m_control->GetText());
}

void TGridDropDownLink::Exit() { m_grid->EditorExit(); }

void TGridDropDownLink::FocusIn()
{
    if (!m_rules.caretUnderMouse || !m_grid->m_lButFlg)
        return;
    const QPoint p = m_control->mapFromGlobal(QCursor::pos());
    if (p.x() < 0 || p.y() < 0 || p.x() > m_control->width() || p.y() > m_control->height())
        return;
    const int at = m_control->cursorPositionAt(p);
    if (at < 0)
        return;
    m_control->setCursorPosition(at);
    m_control->deselect();
    m_grid->m_lButFlg = false;
}

// --- the wrappers --------------------------------------------------------------------------------------------

// The rules below are {colour, caretUnderMouse, listKeysWhileOpen, beforeEnter, value, show}.

TGridTrackbarDropDown::TGridTrackbarDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{false, true, false, {}, {}, {}})
{
}

TGridMemoDropDown::TGridMemoDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{false, true, false, {},
                                                     [this] {
                                                         // The open memo holds what was typed since it opened.
                                                         return DroppedDown() ? cellTextOfMemo(Memo())
                                                                              : MemoTextWithBreaks();
                                                     },
                                                     [this](const QString& value) {
                                                         if (value != (DroppedDown() ? cellTextOfMemo(Memo())
                                                                                     : MemoTextWithBreaks()))
                                                             SetMemoText(dropdown::MemoLinesOf(value));
                                                     }})
{
}

TGridCalculatorDropDown::TGridCalculatorDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{false, true, false,
                                                     [this] {
                                                         // An untouched cell text that is no number
                                                         // has nothing to compute (it would read 0).
                                                         if (!ShowsEditTextAsWritten() || TextIsNumber(GetText()))
                                                             CalcResult();
                                                     },
                                                     {}, {}})
{
}

TGridTimepickerDropDown::TGridTimepickerDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{})
{
    FocusDraw = false;
}

TGridGridDropDown::TGridGridDropDown(TExtStringGridEdit* grid) : TGridDropDownEditor(grid, TDropDownEditorRules{}) {}

TGridDetailPickerDropDown::TGridDetailPickerDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{false, false, true, {}, {}, {}})
{
}

// Enter in the open list takes the item under the mouse (or the wheel's) first, as the picker
// itself does: the value written is that item's.
TGridColorDropDown::TGridColorDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{true, false, true,
                                                     [this] {
                                                         if (!DroppedDown())
                                                             return;
                                                         if (ColorSelectionStyle() == dropdown::csList) {
                                                             SelectHotItem();
                                                         } else if (ColorSelectionStyle() == dropdown::csDiscrete &&
                                                                    BoxSelector() && BoxSelector()->ItemHot() >= 0) {
                                                             BoxSelector()->SetItemIndex(BoxSelector()->ItemHot());
                                                         }
                                                     },
                                                     [this] { return SelectedColorText(); }, {}})
{
}

// The value written and validated is the one the cell takes when the editor closes: the index of
// an image-data cell; any other cell keeps its text (the image's caption is no text of the cell).
TGridImageDropDown::TGridImageDropDown(TExtStringGridEdit* grid)
    : TGridDropDownEditor(grid, TDropDownEditorRules{false, false, false,
                                                     [this] {
                                                         if (DroppedDown())
                                                             SelectHotItem();
                                                     },
                                                     [this] {
                                                         TExtStringGridEdit* g = OwnerGrid();
                                                         const int realCol = g->RealColIndex(g->col());
                                                         return g->CellTypes(realCol, g->row()) == ctDataImage
                                                                    ? QString::number(ImageIndex())
                                                                    : g->CurrentCell();
                                                     },
                                                     {}})
{
}

// --- the grid's drop-down editors -------------------------------------------------------------------------

void AdoptDropDownEditor(TExtStringGridEdit* grid, TExtCustomDropDown* d, bool followsStyle)
{
    d->hide();
    d->setEnabled(false);
    d->SetComponentStyle(grid->Style());
    grid->RegisterEditor(followsStyle ? d : nullptr, d);
}

TGridTrackbarDropDown* TExtStringGridEdit::TrackbarDropDown()
{
    if (!m_editTrackBar) {
        m_editTrackBar = MakeDropDownEditor<TGridTrackbarDropDown>(this, false);
        m_editTrackBar->SetEditorEnabled(true);
    }
    return m_editTrackBar;
}

TGridMemoDropDown* TExtStringGridEdit::MemoDropDown()
{
    if (!m_editMemo) {
        m_editMemo = MakeDropDownEditor<TGridMemoDropDown>(this);
        // What is typed in the memo goes into the cell at once.
        m_editMemo->OnMemoChange = [this](QObject*) {
            if (!m_editMode || m_editStart)
                return;
            StoreEditText(RealColIndex(col()), row(), cellTextOfMemo(m_editMemo->Memo()));
        };
    }
    return m_editMemo;
}

TGridCalculatorDropDown* TExtStringGridEdit::CalculatorDropDown()
{
    if (!m_editCalculator) {
        m_editCalculator = MakeDropDownEditor<TGridCalculatorDropDown>(this);
        m_editCalculator->SetEditorEnabled(true);
    }
    return m_editCalculator;
}

TGridTimepickerDropDown* TExtStringGridEdit::TimePickerDropDown()
{
    if (!m_editTimePicker)
        m_editTimePicker = MakeDropDownEditor<TGridTimepickerDropDown>(this);
    return m_editTimePicker;
}

TGridDetailPickerDropDown* TExtStringGridEdit::DetailPickerDropDown()
{
    if (!m_editDetailPicker)
        m_editDetailPicker = MakeDropDownEditor<TGridDetailPickerDropDown>(this);
    return m_editDetailPicker;
}

TGridGridDropDown* TExtStringGridEdit::GridDropDown()
{
    if (!m_editGridPicker)
        m_editGridPicker = MakeDropDownEditor<TGridGridDropDown>(this);
    return m_editGridPicker;
}

TGridColorDropDown* TExtStringGridEdit::ColorPickerDropDown()
{
    if (!m_editColorPicker) {
        m_editColorPicker = MakeDropDownEditor<TGridColorDropDown>(this);
        m_editColorPicker->AddDefaultColors();
        m_editColorPicker->OnSelect = [this](QObject*) {
            ColorSelect(m_editColorPicker->SelectedColor(), m_editColorPicker->SelectedColorText());
        };
    }
    return m_editColorPicker;
}

TGridImageDropDown* TExtStringGridEdit::ImagePickerDropDown()
{
    if (!m_editImagePicker) {
        m_editImagePicker = MakeDropDownEditor<TGridImageDropDown>(this);
        m_editImagePicker->OnSelect = [this](QObject*) { ImageSelect(m_editImagePicker->ImageIndex()); };
    }
    return m_editImagePicker;
}

TExtCustomDropDown* TExtStringGridEdit::DropDownEditor(TEditorType kind)
{
    switch (kind) {
    case edTrackbarDropDown: return TrackbarDropDown();
    case edMemoDropDown: return MemoDropDown();
    case edCalculatorDropDown: return CalculatorDropDown();
    case edTimePickerDropDown: return TimePickerDropDown();
    case edDetailDropDown: return DetailPickerDropDown();
    case edGridDropDown: return GridDropDown();
    case edColorPickerDropDown: return ColorPickerDropDown();
    case edImagePickerDropDown: return ImagePickerDropDown();
    case edExtGridDropDown: return ExtGridDropDown();
    default: return nullptr;
    }
}

bool TExtStringGridEdit::ShowDropDownEditor(int col, int row, const Rect& r, int w, int h, Color color)
{
    const TEditorType kind = m_editControl;
    TExtCustomDropDown* d = DropDownEditor(kind);
    if (!d)
        return false;
    const int realCol = RealColIndex(col);
    const QString editText = getEditText(col, row);
    // The grid's drop-down header and footer (their look, caption, buttons and visibility).
    d->SetDropDownFooter(ControlLook.DropDownFooter);
    d->SetDropDownHeader(ControlLook.DropDownHeader);
    d->SetComponentStyle(Style());
    d->OnDropDownHeaderButtonClick = [this](QObject*, int index) {
        if (OnDropDownHeaderButtonClick)
            OnDropDownHeaderButtonClick(this, this->col(), this->row(), index);
    };
    d->OnDropDownFooterButtonClick = [this](QObject*, int index) {
        if (OnDropDownFooterButtonClick)
            OnDropDownFooterButtonClick(this, this->col(), this->row(), index);
    };
    const bool listKind = kind == edGridDropDown || kind == edExtGridDropDown;
    if (!listKind)
        GetEditorProp(realCol, row);
    d->setGeometry(r.left, r.top, 0, 0);
    d->setEnabled(true);
    d->setFrame(false);
    d->resize(w, h);
    switch (kind) {
    case edTrackbarDropDown: {
        TGridTrackbarDropDown* t = TrackbarDropDown();
        int position = 0;
        const bool whole = TryStrToInt(editText.trimmed(), position);
        t->SetPosition(whole ? position : 0);
        // The position of the cell edited before moves nothing when it is the same: the text that
        // cell's edit left (as its validation made it) would show and be written here. A text
        // that is no whole number shows as the cell holds it until the bar is moved.
        const QString shown = whole || editText.trimmed().isEmpty() ? QString::number(t->Position()) : editText;
        if (t->GetText() != shown)
            t->SetEditText(shown);
        break;
    }
    case edMemoDropDown:
        MemoDropDown()->SetMemoText(dropdown::MemoLinesOf(editText));
        break;
    case edCalculatorDropDown:
        // A number takes the calculator's decimals; any other text shows as the cell holds it
        // (as a number it would read 0 and replace the cell's text).
        if (editText.trimmed().isEmpty() || dropdown::TDropDownInput::TextIsNumber(editText))
            d->SetText(editText);
        else
            d->SetEditText(editText);
        break;
    case edTimePickerDropDown:
    case edDetailDropDown:
        d->SetText(editText);
        d->SetEditorEnabled(true);
        break;
    case edGridDropDown: {
        TGridGridDropDown* g = GridDropDown();
        g->SetColor(color);
        g->SetEditorEnabled(true);
        GetEditorProp(realCol, row);
        g->BeginUpdate();
        g->EndUpdate();
        g->SetItemIndex(editText.isEmpty() ? 0 : g->GetItemIndex(editText));
        g->SetText(editText);
        break;
    }
    case edColorPickerDropDown: {
        const bool shape = CellTypes(realCol, row) == ctShape;
        ColorPickerDropDown()->SetSelectedColor(shape ? GetShapeColor(realCol, row) : Colors(realCol, row));
        break;
    }
    case edImagePickerDropDown: {
        TGridImageDropDown* p = ImagePickerDropDown();
        const TCellType type = CellTypes(realCol, row);
        if (type == ctImageList || type == ctDataImage) {
            p->SetImages(GridImages());
            if (p->Items().Count() == 0)
                p->AddImagesFromImageList();
            int index = -1;
            if (type == ctImageList)
                GetImageIdx(realCol, row, index);
            else
                index = StrToIntDef(Cells(realCol, row).trimmed(), -1);
            p->SetImageIndex(index);
        }
        // The caption of the item chosen (the one holding the cell's image), wherever the program
        // put it among the items.
        const int at = p->ImageIndex() >= 0 ? p->ItemIndex() : -1;
        p->SetEditText(at >= 0 && at < p->Items().Count() ? p->Items()[at]->Caption() : QString());
        break;
    }
    case edExtGridDropDown:
        d->SetColor(color);
        d->SetEditorEnabled(true);
        FillExtGridDropDown(editText, realCol, row);
        break;
    default:
        break;
    }
    d->SetColor(color);
    d->show();
    d->raise();
    d->setFocus(Qt::OtherFocusReason);
    if (kind == edMemoDropDown) {
        d->setCursorPosition(0);
        d->deselect();
    } else if (kind == edDetailDropDown) {
        TGridDetailPickerDropDown* p = DetailPickerDropDown();
        const int found = p->Items().IndexOf(p->GetText());
        if (found >= 0)
            p->SetItemIndex(found);
    }
    m_startCharTarget = d;
    if (MouseActions.DirectComboDrop) {
        // The key that opened the editor goes into its text first: the list opens with that
        // text, and what the user types on goes where the first key went.
        const bool typed = !m_startEditChar.isNull();
        DeliverStartChar();
        d->ShowDropDown();
        if (typed && kind == edMemoDropDown && d->DroppedDown()) {
            QPlainTextEdit* memo = MemoDropDown()->Memo();
            QTextCursor caret = memo->textCursor();
            caret.setPosition(std::min(d->cursorPosition(), int(memo->document()->characterCount()) - 1));
            memo->setTextCursor(caret);
        }
    }
    m_editCtrl = d;
    return true;
}

void TExtStringGridEdit::HideDropDownEditor(int realCol, int row, bool escaped)
{
    TExtCustomDropDown* d = DropDownEditor(m_editControl);
    if (!d)
        return;
    // The popup goes first: it holds the focus while it is open.
    if (d->DroppedDown())
        d->HideDropDown(escaped);
    if (m_editMode) {
        m_editMode = false;
        if (escaped) {
            // Put back with Escape: the cell keeps the text it had (a memo wrote into it live).
            StoreEditText(realCol, row, m_cellCache);
        } else if (m_editControl == edMemoDropDown) {
            StoreEditText(realCol, row, m_editMemo->MemoTextWithBreaks());
        } else if (m_editControl == edColorPickerDropDown) {
            Color c = m_editColorPicker->SelectedColor();
            QString text = m_editColorPicker->SelectedColorText();
            if (OnColorSelected)
                OnColorSelected(this, realCol, row, c, text);
            StoreEditText(realCol, row, text);
            if (CellTypes(realCol, row) == ctShape)
                SetShapeColor(realCol, row, c);
            else
                SetColors(realCol, row, c);
        } else if (m_editControl == edImagePickerDropDown) {
            int index = m_editImagePicker->ImageIndex();
            if (OnImageSelected)
                OnImageSelected(this, realCol, row, index);
            const TCellType type = CellTypes(realCol, row);
            if (type == ctImageList)
                SetImageIdx(realCol, row, index);
            else if (type == ctDataImage)
                StoreEditText(realCol, row, QString::number(index));
        } else if (m_editControl == edTimePickerDropDown) {
            // A time typed in part is stored whole (blanks as zeros), never as the mask's bare
            // separators; what shows no time leaves the cell as it was.
            StoreEditText(realCol, row, m_editTimePicker->ValueText().value_or(m_cellCache));
        } else {
            StoreEditText(realCol, row, d->GetText());
        }
    }
    if (d->hasFocus())
        setFocus(Qt::OtherFocusReason);
    d->hide();
    d->setEnabled(false);
}

} // namespace controls::grid
