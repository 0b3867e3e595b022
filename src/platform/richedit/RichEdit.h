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
//
// FormatRange draws the content with its formatting on a canvas, laid out at the width of the
// target rectangle (long lines wrap at word breaks) and clipped to it, whatever the control's own
// size; a hidden control of no size renders text this way. LayoutSize is the size the content
// needs laid out at a width (or on unbroken lines).
#include "platform/draw/Canvas.h"
#include "platform/draw/Color.h"

#include <QRect>
#include <QTextEdit>
#include <functional>

namespace platform {

class TRichEdit : public QTextEdit {
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    void LoadFromText(const QString& text);
    // Takes the text as it is, also when it looks like RTF.
    void LoadPlainText(const QString& text);
    QString SaveToRtf() const;
    // The content as plain text, lines joined with CR LF.
    QString PlainText() const;
    void Clear();
    // The font of the text at the caret (name, size and style).
    QFont SelAttributes() const;
    // Every character of the content in this colour.
    void SetAllTextColor(Color color);

    // `zoom` enlarges or shrinks the content on top of the surface's resolution.
    void FormatRange(Canvas& canvas, const Rect& target, Color autoColor = clWindowText, double zoom = 1.0);
    // The resolution the content is laid out in (the unit of LayoutSize).
    double LayoutDpi() const;
    // The width of the widest line and the height of the content, laid out at `width` with
    // wordWrap, else on unbroken lines.
    QSize LayoutSize(int width, bool wordWrap);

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
