#pragma once
// TExtRichEdit: the grid's rich edit control, a platform rich edit (platform/richedit) on the
// grid's client area. As the in-place rich editor of edRichEdit cells (InPlace) it is placed over
// the cell, filled with the cell's rich text and read back by the editing flow (GridEdit.h); it
// hands Tab and Shift+Tab (with goTabs) and the vertical arrows (without word wrap and multi-line cells) back
// to the grid, ends the edit when the focus goes to the grid (a focus given to another control
// leaves it open until the grid has the focus again), puts the cell back with Escape, keeps
// Enter for a new paragraph, and grows the current row while typing (SizeWhileTyping.Height).
// Sub- and superscript apply to the selection (and to what is typed next).
#include "platform/richedit/RichEdit.h"

#include <QPointer>

namespace controls::grid {

class TExtStringGridEdit;

class TExtRichEdit : public platform::TRichEdit {
public:
    explicit TExtRichEdit(TExtStringGridEdit* grid);
    TExtStringGridEdit* Grid() const { return m_grid; }
    // A new window: the content is kept.
    void ReCreate();
    void SelNormal();
    void SelSubscript();
    void SelSuperscript();
    bool IsSelNormal() const;
    bool IsSelSubscript() const;
    bool IsSelSuperscript() const;
    // Set while content is loaded: the size the text asks for then grows no row.
    void Lock() { m_locked = true; }
    void Unlock() { m_locked = false; }
    bool Locked() const { return m_locked; }
    // The size the text last asked for.
    int ReqWidth() const { return m_reqWidth; }
    int ReqHeight() const { return m_reqHeight; }
    // This editor edits the grid's current cell in place (it grows the row while typing).
    bool InPlace = false;
    // A request of the text to take this size (the document's size change calls it).
    void RequestResize(int width, int height);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void setOffset(int alignment);
    int selectionOffset() const;
    QPointer<TExtStringGridEdit> m_grid;
    bool m_locked = false;
    int m_reqWidth = 0;
    int m_reqHeight = 0;
};

} // namespace controls::grid
