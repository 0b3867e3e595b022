#pragma once
// TRichEdit: the rich edit control as the program uses it, over QTextEdit.
//
// Content goes in and out as text, the way the platform control streams it: LoadFromText takes
// an RTF document (a text that begins with "{\") with its formatting, any other text as plain
// text (CR LF, CR and LF as line ends), and clears the control for an empty text; the loaded
// content counts as unmodified and leaves nothing to undo. SaveToRtf gives the content as RTF
// (Rtf.h). Plain text runs take the control's font.
//
// The formatting rectangle is the part of the control the text is laid out in (client
// coordinates, right and bottom edges excluded); it starts as the whole client area. With
// HideSelection on (the default) the selection shows only while the control has the focus.
// OnSelectionChange follows every move of the caret or the selection's anchor.
#include "platform/draw/Color.h"

#include <QRect>
#include <QTextEdit>
#include <functional>

namespace platform {

class TRichEdit : public QTextEdit {
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    void LoadFromText(const QString& text);
    QString SaveToRtf() const;
    // The content as plain text, lines joined with CR LF.
    QString PlainText() const;
    void Clear();

    bool Modified() const;
    void SetModified(bool on);

    void SetBorderless(bool on);
    bool Borderless() const;
    void SetHideSelection(bool on);
    bool HideSelection() const { return m_hideSelection; }
    void SetFormattingRect(const QRect& rect);
    QRect FormattingRect() const;
    void SetColor(Color color);
    Color GetColor() const { return m_color; }

    std::function<void(QObject* sender)> OnSelectionChange;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void applySelectionPalette();
    void applyFormattingRect();
    void selectionMoved();
    bool m_hideSelection = true;
    bool m_hasFormattingRect = false;
    QRect m_formattingRect;
    Color m_color = clWindow;
    int m_lastPosition = -1;
    int m_lastAnchor = -1;
};

} // namespace platform
