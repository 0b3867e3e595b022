#pragma once
// The roads by which Qt's text widgets take text without a key: a drop of text, the middle
// button's paste of the window system's selection, and the text an input method commits. Left
// to the widget, each would change the text past the editor's filter (its edit type, whether
// typing is on, its value check, its clipboard events). TextEntryRoutes, installed on an edit
// widget (a QLineEdit, or a QPlainTextEdit and its viewport), takes these events from it:
//   a dropped text, and the selection that the middle button pastes, go to `paste` with the
//   caret already where the mouse let go, as a paste of that text (a drop never moves text);
//   each committed character goes to `type` as a typed one, over the text the input method
//   names to be replaced (selected first; a replacement with nothing committed is a Delete key
//   to the widget); the composition an input method shows before it commits stays the
//   widget's, which takes no selected text away with it (the selection goes, the caret stays
//   at its end).
// A plain-text edit's selected text dragged out of it is offered as a copy, and as a move only
// when `mayCut` allows taking it away (the editor's cut filter); a move takes it away as the
// user's change. A drop back on the edit itself is a paste there, as any drop.
// Where the window system keeps no selection, the middle button pastes nothing. The edit opens
// no menu of its own (whose Paste, Cut and Delete would pass the filter).
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class QLineEdit;
class QPlainTextEdit;
class QInputMethodEvent;

namespace platform {

// The text the middle button pastes: the window system's selection, where it keeps one. Tests
// put a source of their own in; an empty function puts the window system's back.
using SelectionTextSource = std::function<std::optional<QString>()>;
void setSelectionTextSource(SelectionTextSource source);
std::optional<QString> selectionText();

// What an editor's paste takes: the clipboard's text, or the text a drop or the middle button
// brings while it goes through that paste.
class PasteSource {
public:
    QString text() const;
    // Runs the editor's paste with `text` as what it takes.
    void bring(const QString& text, const std::function<void()>& paste);

private:
    std::optional<QString> m_brought;
};

class TextEntryRoutes : public QObject {
public:
    struct Filter {
        std::function<void(const QString& text)> paste;
        std::function<void(QChar ch)> type;
        // Whether the selected text may be taken away now; empty: never (drags only copy).
        std::function<bool()> mayCut;
    };
    // Owned by `edit`; installs itself on it and, for a plain-text edit, on its viewport.
    TextEntryRoutes(QWidget* edit, Filter filter);
    // The input method talks to `owner` instead of the edit (a combo box whose field passes its
    // focus on to the box): its events there take the same road.
    void TakeInputMethodOf(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The caret to the character under a point of the watched widget.
    void placeCaret(QObject* watched, QPoint at);
    void paste(QObject* watched, QPoint at, const QString& text);
    // No selection; the caret stays where it was.
    void collapseSelection();
    // An input method event of ours to the widget itself.
    void send(QObject* watched, QInputMethodEvent* e);
    bool inputMethod(QObject* watched, QInputMethodEvent* im);
    // Selects `length` characters from `start` characters after the caret (within the text).
    void selectAround(int start, int length);
    // The mouse on a plain-text edit's viewport: a press on the selection may start a drag.
    bool dragMouse(QEvent* e);
    void dragOut();

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QWidget* m_edit;
    // The plain-text edit's viewport (named apart: it outlives the edit's own part as the edit
    // goes).
    QPointer<QWidget> m_viewport;
    Filter m_filter;
    QWidget* m_imOwner = nullptr;
    bool m_composing = false;
    bool m_sending = false;
    // A left press on the selection of a plain-text edit, where it was; no press: none.
    std::optional<QPoint> m_dragStart;
};

} // namespace platform
