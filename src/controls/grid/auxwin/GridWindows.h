#pragma once
// Small windows the string grid makes for itself:
//
//   THTMLHintWindow   the hint window that shows mini-HTML and wide-coded hints; it lays the
//                     text out within 1008 pixels, takes the text's size plus a margin and stays
//                     2 pixels inside the monitor it shows on;
//   TScrollControl    the thin scroll indicators of the ssMetro scroll type along the grid's
//                     right and bottom edges (thumb arithmetic below), which page and drag;
//   THeaderDragButton the floating header that follows the mouse while a column is dragged;
//   TDropList, TDropCheckList  the lists of a filter drop-down;
//   TNoActiveForm     a floating window that never takes the focus (the image of dragged
//                     cells).
//
// TScrollControl (lengths along its direction: rows, heights and the top row for sdVertical;
// columns, widths and the left column for sdHorizontal; "fixed" are the fixed rows or columns):
//   track  = length - the fixed sizes - the sizes of the fixed footer rows (right columns);
//   thumb  = round(track * visible / total), at least 20 pixels, at fixed size +
//            round(track * (top - fixed) / (total - fixed)), kept inside the control (rounding
//            to even on halves);
//   shown only while visible < total - fixed; a press before or after the thumb pages back or
//   forward (never beyond total - visible), on the thumb it drags: the top becomes
//   max(fixed, min(round((mouse - press) / (length - size of row 0) * total) + top at press,
//   total - visible)).
// The control is a child of the grid's viewport and draws only its thumb, so the cells below
// show through.
#include "controls/grid/html/PictureContainerRef.h"
#include "platform/draw/Canvas.h"

#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {
class TImageList;
}

namespace controls::grid {

class TExtStringGrid;
class TPictureContainer;

// --- the hint window ---------------------------------------------------------------------------

class THTMLHintWindow : public QWidget {
public:
    explicit THTMLHintWindow(QWidget* owner = nullptr);

    // Shows the hint with its top-left at rect's (screen coordinates), sized to the text. With a
    // maxWidth above 0 the window is at most that wide: its text wraps within it.
    void ActivateHint(QRect rect, const QString& hint, int maxWidth = 0);
    // Takes the grid's images and picture container when data is a grid (none otherwise), then
    // shows the hint.
    void ActivateHintData(QRect rect, const QString& hint, QObject* data, int maxWidth = 0);
    // The size the hint needs within maxWidth: (0, 0, width, height).
    QRect CalcHintRect(int maxWidth, const QString& hint, QObject* data);
    void ReleaseHandle() { hide(); }

    QString Text() const { return m_text; }
    void SetColor(platform::Color c);
    platform::Color Color() const { return m_color; }
    // The system's hint font and colour, the look of a hint that is no grid's (a grid sets its
    // own font and HintColor before it shows one).
    void SetPlainLook();
    const platform::TImageList* Images = nullptr;
    TPictureContainerRef PictureContainer;
    int TextWidth() const { return m_textWidth; }
    int TextHeight() const { return m_textHeight; }
    QString WideCaption() const { return m_wideCaption; }
    // The grid whose hint the window holds (none for another control's).
    const QObject* HintOwner() const { return m_owner; }
    void ForgetPictures() { takePicturesOf(nullptr); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Measures the text in the hint font, wrapped within maxWidth when wrap is set; returns the
    // extra width (8 wide-coded, 16 HTML).
    int measure(const QString& hint, int maxWidth, bool wrap = false);
    // The images and picture container of the grid that data is, none for anything else.
    void takePicturesOf(QObject* data);

    QString m_text;
    QString m_wideCaption;
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_wrapWidth = 0; // the width the text wraps within, 0 for none
    platform::Color m_color = platform::clInfoBk;
    const QObject* m_owner = nullptr;
};

// The hint window the grids of this process share (made on the first use).
THTMLHintWindow* GridHintWindow();
// A grid going away takes down the hint it shows and what the window took of it: the hint of a
// grid that is gone would stay on the screen, drawn with the gone grid's images.
void ForgetGridHint(const QObject* grid);

// While on, every tool tip of the application shows in the HTML hint window.
void SetUseHTMLHints(bool on);
bool UseHTMLHintsActive();

// --- Metro scroll indicators ---------------------------------------------------------------------

enum TScrollDirection { sdVertical, sdHorizontal };

class TScrollControl : public QWidget {
public:
    TScrollControl(TExtStringGrid* grid, TScrollDirection direction);

    TExtStringGrid* Grid() const { return m_grid; }
    TScrollDirection Direction() const { return m_direction; }
    platform::Color Color() const { return m_color; }
    void SetColor(platform::Color c);
    int ScrollWidth = 4;

    // The arithmetic above, for the grid as it is now.
    int Length() const;
    int TrackLength() const;
    int ThumbSize() const;
    int ThumbPos() const;
    bool ThumbShown() const;
    // Places the control along the grid's viewport edge.
    void Place();

    // The mouse steps, in the control's coordinates along its direction (from the right end for
    // a horizontal control of a right-to-left grid).
    void PressAt(int pos);
    void DragTo(int pos);
    void Release() { m_downOnScroller = false; }
    bool Dragging() const { return m_downOnScroller; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int total() const;
    int fixed() const;
    int visible() const;
    int top() const;
    void setTop(int value);
    int fixedSize() const;
    int footerSize() const;
    // Right to left the columns, and so the horizontal track, run from the control's right end.
    bool mirrored() const;
    int along(const QPoint& p) const;

    TExtStringGrid* m_grid;
    TScrollDirection m_direction;
    platform::Color m_color = 0xC0C0C0;
    bool m_downOnScroller = false;
    int m_downPos = 0;
    int m_downRow = 0;
};

// --- header drag button, drop-down lists, floating form ------------------------------------------

class THeaderDragButton : public QWidget {
public:
    explicit THeaderDragButton(TExtStringGrid* grid);
    TExtStringGrid* Grid() const { return m_grid; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Flat = false;
    // Paints the grid's header cell (column 0, row 0) into the button's rectangle.
    std::function<void(platform::Canvas& canvas, const platform::Rect& r)> PaintHeader;
    // The button's picture as it paints itself.
    void PaintTo(platform::Canvas& canvas);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TExtStringGrid* m_grid;
    QString m_caption;
};

class TDropListModel;

// A list that closes on Enter or a click and reports the item chosen; a click outside cancels
// (the list closes as the button comes up).
// Its entries are plain texts in a light model. While every entry is one line in the list's own
// font, every row takes one size, a line high and as wide as the widest entry, found by
// measuring only the entries that may be the widest: a list of a million entries opens at once.
// Otherwise each row is measured for itself.
class TDropList : public QListView {
public:
    using SelectEvent = std::function<void(QObject* sender, int itemIndex)>;
    explicit TDropList(QWidget* parent = nullptr);
    SelectEvent OnSelect;
    // Closing by a click outside: the grid forgets its filter column.
    std::function<void(QObject* sender)> OnCancel;
    // The platform's cancel mode: hides the list when the cursor lies outside it.
    void CancelMode(QPoint globalCursor);

    // The entries: SetItems replaces them, addItems adds to them, clear removes them.
    void SetItems(QStringList items);
    void addItems(const QStringList& items);
    void clear() { SetItems({}); }
    const QStringList& Items() const;
    int count() const { return int(Items().size()); }
    QString ItemText(int row) const { return Items().value(row); }
    int currentRow() const { return currentIndex().row(); }
    // Makes the row current and the only one selected (-1: none).
    void setCurrentRow(int row);
    // The text width of the widest entry in the list's font, 0 without entries.
    int WidestItemWidth() const { return m_widest; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Finds the widest entry and, where the rows may share one size, that size.
    void measureItems();
    TDropListModel* m_model;
    int m_widest = 0;
};

// The same with check boxes: toggling one reports item -1.
class TDropCheckList : public QListWidget {
public:
    using SelectEvent = std::function<void(QObject* sender, int itemIndex)>;
    explicit TDropCheckList(QWidget* parent = nullptr);
    SelectEvent OnSelect;
    std::function<void(QObject* sender)> OnCancel;
    void CancelMode(QPoint globalCursor);
    void AddCheckItem(const QString& text, bool checked);

protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class TNoActiveForm : public QWidget {
public:
    explicit TNoActiveForm(QWidget* owner = nullptr);
    // The picture shown, filling the form.
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return m_image; }
    int AlphaBlendValue() const { return m_alpha; }
    void SetAlphaBlendValue(int alpha);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_image;
    int m_alpha = 255;
};

} // namespace controls::grid
