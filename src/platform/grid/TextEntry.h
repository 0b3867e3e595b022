#pragma once
// The roads by which Qt's text widgets take text without a key: a drop of text, the middle
// button's paste of the window system's selection, and the text an input method commits. Left
// to the widget, each would change the text past the editor's filter (its edit type, whether
// typing is on, its value check, its clipboard events). TextEntryRoutes, installed on an edit
// widget (a QLineEdit, or a QPlainTextEdit and its viewport), takes these events from it:
//   a dropped text, and the selection that the middle button pastes, go to `paste` with the
//   caret already where the mouse let go, as a paste of that text (a drop never moves text);
//   each committed character goes to `type` as a typed one; the composition an input method
//   shows before it commits stays the widget's, which takes no selected text away with it
//   (the selection goes, the caret stays at its end).
// Where the window system keeps no selection, the middle button pastes nothing.
#include <QObject>
#include <QPoint>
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
    };
    // Owned by `edit`; installs itself on it and, for a plain-text edit, on its viewport.
    TextEntryRoutes(QWidget* edit, Filter filter);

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

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QWidget* m_edit;
    Filter m_filter;
    bool m_composing = false;
    bool m_sending = false;
};

} // namespace platform
