/*
 * The in-place rich text editor of a grid cell: it is made hidden on the grid's viewport and hands
 * Escape, Tab and the vertical arrows back to its grid. Each change of the document's laid-out
 * size reaches RequestResize, which records the size and, while editing in place, unlocked and
 * with SizeWhileTyping.Height set, grows the current row to fit. The sub- and superscript setters
 * and queries share one vertical-alignment helper pair. A focus move to the grid or its viewport
 * ends the edit through HideInplaceEdit, unless the grid is already hiding it.
 */
#include "controls/grid/edit/ExtRichEdit.h"

#include "controls/grid/edit/GridEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextCharFormat>

namespace controls::grid {

namespace {

// A single press is sent synchronously; no release follows it.
void sendKeyToGrid(TExtStringGridEdit* grid, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(grid, &press);
}

} // namespace

// With no grid the editor gets no parent; m_grid is a QPointer, so it reads null once the grid is
// destroyed.
TExtRichEdit::TExtRichEdit(TExtStringGridEdit* grid) : platform::TRichEdit(grid ? grid->viewport() : nullptr), m_grid(grid)
{
    hide();
    setTabChangesFocus(false);
    // Sizes are rounded to the nearest pixel: a width of 120.4 gives 120, and 120.5 gives 121.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { RequestResize(int(size.width() + 0.5), int(size.height() + 0.5)); });
}

void TExtRichEdit::ReCreate()
{
    const QString html = toHtml();
    // The flag is read before clear and set again after setHtml, so the rebuild leaves it as it
    // was.
    const bool modified = Modified();
    clear();
    setHtml(html);
    SetModified(modified);
}

void TExtRichEdit::setOffset(int alignment)
{
    QTextCharFormat f;
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(alignment));
    QTextCursor c = textCursor();
    // The cursor merge changes the selected text; the editor's merge also sets the format typed
    // next.
    c.mergeCharFormat(f);
    mergeCurrentCharFormat(f);
}

void TExtRichEdit::SelNormal() { setOffset(QTextCharFormat::AlignNormal); }
void TExtRichEdit::SelSubscript() { setOffset(QTextCharFormat::AlignSubScript); }
void TExtRichEdit::SelSuperscript() { setOffset(QTextCharFormat::AlignSuperScript); }

int TExtRichEdit::selectionOffset() const
{
    // A selection answers by its first character, whichever end the caret is at; without one
    // the format typed next answers.
    QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const int first = c.selectionStart();
        // A cursor reports the format of the character before its position, so spanning first to
        // first + 1 reads the first selected character.
        c.setPosition(first);
        c.setPosition(first + 1, QTextCursor::KeepAnchor);
    }
    return c.charFormat().verticalAlignment();
}

bool TExtRichEdit::IsSelNormal() const { return selectionOffset() == QTextCharFormat::AlignNormal; }
bool TExtRichEdit::IsSelSubscript() const { return selectionOffset() == QTextCharFormat::AlignSubScript; }
bool TExtRichEdit::IsSelSuperscript() const { return selectionOffset() == QTextCharFormat::AlignSuperScript; }

bool TExtRichEdit::event(QEvent* e)
{
    // Escape belongs to the open edit, not to a shortcut or the window's cancel button.
    if (e->type() == QEvent::ShortcutOverride && m_grid && InPlace
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        e->accept();
        return true;
    }
    return platform::TRichEdit::event(e);
}

void TExtRichEdit::keyPressEvent(QKeyEvent* e)
{
    TExtStringGridEdit* grid = m_grid;
    if (grid && InPlace && e->key() == Qt::Key_Escape) {
        // The edit ends and the cell keeps the text it had.
        e->accept();
        grid->CancelRichEdit();
        return;
    }
    // Shift+Tab arrives as a key of its own: it walks back.
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    // The focus moves first so the forwarded press is handled as a grid key; then a new in-place
    // edit opens on the cell reached.
    if (grid && tab && grid->options().testFlag(platform::goTabs)) {
        e->accept();
        grid->setFocus();
        sendKeyToGrid(grid, e->key(), e->modifiers());
        grid->ShowInplaceEdit();
        return;
    }
    platform::TRichEdit::keyPressEvent(e);
    // The editor has already moved its own caret; the grid steps too only when its cells are
    // single-line.
    if (grid && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !grid->WordWrap() && !grid->Multilinecells) {
        grid->setFocus();
        sendKeyToGrid(grid, e->key(), e->modifiers());
    }
}

void TExtRichEdit::focusOutEvent(QFocusEvent* e)
{
    TExtStringGridEdit* grid = m_grid;
    QWidget* next = QApplication::focusWidget();
    // HidingEditor keeps this from hiding again while the grid is already hiding the editor.
    if (grid && !grid->HidingEditor() && (next == grid || next == grid->viewport()))
        grid->HideInplaceEdit();
    platform::TRichEdit::focusOutEvent(e);
}

void TExtRichEdit::RequestResize(int width, int height)
{
    m_reqWidth = width;
    m_reqHeight = height;
    TExtStringGridEdit* grid = m_grid;
    // The requested size is stored before this guard, so ReqWidth and ReqHeight stay current even
    // when no row grows.
    if (!grid || !InPlace || m_locked || !grid->SizeWhileTyping.Height)
        return;
    const int row = grid->row();
    const platform::Rect cell = grid->cellRect(grid->col(), row);
    // For a height of 40, the row grows only if it is shorter than 45 and the cell top plus 45
    // fits the viewport; the editor becomes 49 tall and the row 50.
    if (grid->rowHeights(row) < height + 5 && cell.top + height + 5 <= grid->viewport()->height()) {
        resize(this->width(), height + 9);
        grid->setRowHeights(row, height + 10);
        if (grid->OnEndRowSize)
            grid->OnEndRowSize(grid, row);
    }
}

} // namespace controls::grid
