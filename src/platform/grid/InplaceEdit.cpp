/*
 * The grid's in-place cell editor. It is a widget over the grid's viewport that holds one inner
 * control: a QLineEdit when single-line mode, a password character or an edit mask asks for one
 * line, and a QPlainTextEdit otherwise. Changing any of these settings rebuilds the control and
 * carries its text and focus over. The event filter catches the inner control's keys, turns them
 * into virtual-key and character messages and runs them through keyDown and keyPress, which hand
 * navigation keys to the grid, ask the grid whether the text may change and carry out the rest
 * themselves. Texts pass through shownForm and text(), which convert line breaks and strip mask
 * literals. m_settingText counts text changes made by code, so that only the user's edits reach
 * the grid's editorChanged.
 */
#include "platform/grid/InplaceEdit.h"

#include "platform/grid/MaskedText.h"
#include "platform/grid/StringGrid.h"
#include "platform/grid/TextEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Positions of the edit control's mask: true where the mask shows a literal.
std::vector<bool> literalPositions(const QString& qtMask)
{
    // One entry per position the mask shows, so the list lines up with the control's displayText.
    // For example, the Qt mask "00/00;_" gives false, false, true, false, false.
    std::vector<bool> result;
    for (int i = 0; i < qtMask.size(); ++i) {
        const QChar c = qtMask.at(i);
        // What follows the ";" is the blank character, not a position.
        if (c == u';')
            break;
        // Case switches take no place in the shown text.
        if (c == u'>' || c == u'<' || c == u'!')
            continue;
        // An escaped character shows as one literal; a backslash at the very end adds nothing.
        if (c == u'\\') {
            if (i + 1 < qtMask.size()) {
                result.push_back(true);
                ++i;
            }
            continue;
        }
        static const QString editable = QStringLiteral("AaNnXx90Dd#HhBb");
        result.push_back(!editable.contains(c));
    }
    return result;
}

// Every alignment is vertically centred; left-justify, and any value not listed, falls through to
// left.
Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// Turns a mask of the form "body;save literals;blank" into Qt's notation. For example,
// "99/99/0000;1;_" gives "00/00/9999;_", and saveLiterals is left at its default because the first
// field is not "0".
EditMaskPattern translateEditMask(const QString& mask)
{
    EditMaskPattern translated;
    if (mask.isEmpty())
        return translated;
    // Split off the two optional fields; a ";" after "\" belongs to the mask.
    QString body;
    QStringList fields;
    QString current;
    bool inBody = true;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // An escaped pair stays together only inside the body, so a ";" after "\" does not end it;
        // in the later fields a backslash is an ordinary character.
        if (inBody && c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
            continue;
        }
        if (c == u';') {
            if (inBody)
                body = current;
            else
                fields << current;
            inBody = false;
            current.clear();
            continue;
        }
        current += c;
    }
    if (inBody)
        body = current;
    else
        fields << current;
    // Only the field "0" exactly turns the saving of literals off.
    if (!fields.isEmpty() && fields.at(0) == QStringLiteral("0"))
        translated.saveLiterals = false;
    // The blank is "_" unless the second field gives a first character.
    QChar blank = u'_';
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        blank = fields.at(1).at(0);

    // Characters with a meaning in Qt's masks are escaped when they stand as plain literals in the
    // program's mask.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        // The digit codes swap: the program's required digit is Qt's 9, and its optional digit is
        // Qt's 0.
        case '0': out += u'9'; break; // required digit
        case '9': out += u'0'; break; // optional digit
        case '#': out += u'#'; break; // optional digit or sign
        case 'L': out += u'A'; break; // required letter
        case 'l': out += u'a'; break;
        case 'A': out += u'N'; break; // required letter or digit
        case 'a': out += u'n'; break;
        case 'C': out += u'X'; break; // required character
        case 'c': out += u'x'; break;
        case '!': break;              // leading blanks: no counterpart, ignored
        case '>': out += u'>'; break;
        // "<>" turns case conversion off, which Qt writes as "!".
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == u'>') {
                out += u'!';
                ++i;
            } else {
                out += u'<';
            }
            break;
        case '\\':
            if (i + 1 < body.size()) {
                out += u'\\';
                out += body.at(++i);
            }
            break;
        // An underscore in the body becomes a literal space in Qt's mask, because space is not in
        // qtSpecial.
        case '_': out += u' '; break; // a blank in the text
        default:
            if (qtSpecial.contains(c))
                out += u'\\';
            out += c;
            break;
        }
    }
    // The blank is appended only to a non-empty mask; text() and textIndex read it back as the
    // mask's last character.
    if (!out.isEmpty()) {
        out += u';';
        out += blank;
    }
    translated.qtMask = out;
    return translated;
}

// The editor starts hidden, and rebuild makes its first inner control before any text or setting
// is given.
TInplaceEdit::TInplaceEdit(TStringGrid* grid)
    : QWidget(grid->viewport())
    , m_grid(grid)
{
    setFocusPolicy(Qt::ClickFocus);
    hide();
    rebuild();
}

TInplaceEdit::~TInplaceEdit()
{
    // The inner control goes with this widget; its last events are not ours to handle.
    if (m_edit) {
        m_edit->removeEventFilter(this);
        if (m_plain)
            m_plain->viewport()->removeEventFilter(this);
        m_edit->disconnect(this);
    }
}

// The multi-line control is used only when multi-line mode is on and neither a password character
// nor a mask is set.
bool TInplaceEdit::wantsSingleLine() const
{
    return !m_multiLine || !m_passwordChar.isNull() || !m_editMask.isEmpty();
}

void TInplaceEdit::rebuild()
{
    // A new mask, length or kind of control reformats the text the editor holds: no change of
    // the user's, which the grid would store in the current cell (a cell opened with another
    // mask than the last one's lost its text so).
    ++m_settingText;
    const auto settled = qScopeGuard([this] { --m_settingText; });
    // There are two paths. When the existing control is of the kind wanted, only its settings are
    // applied. Otherwise it is replaced, and the recursive call further down lands in the first
    // path to apply the settings.
    const bool single = wantsSingleLine();
    if (m_edit && (single == (m_line != nullptr))) {
        // Same kind of control: only its settings follow.
        if (m_line) {
            m_line->setInputMask(m_mask.qtMask);
            m_line->setEchoMode(m_passwordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
            m_line->setStyleSheet(m_passwordChar.isNull()
                                      ? QString()
                                      : QStringLiteral("lineedit-password-character: %1").arg(int(m_passwordChar.unicode())));
            // A limit of 0 or less means none; 32767 is the QLineEdit default.
            m_line->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
            m_line->setAlignment(qtAlignment(m_alignment));
            m_line->setTextMargins(m_margins);
        } else {
            m_plain->setContentsMargins(m_margins);
            m_plain->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
            QTextOption o = m_plain->document()->defaultTextOption();
            // The document's text option takes only the horizontal part of the alignment.
            o.setAlignment(qtAlignment(m_alignment) & Qt::AlignHorizontal_Mask);
            m_plain->document()->setDefaultTextOption(o);
        }
        return;
    }
    QString keep;
    bool hadFocus = false;
    if (m_edit) {
        // The text and focus are saved before the old control goes, so that they can be given to
        // the new one.
        keep = rawText();
        hadFocus = m_edit->hasFocus() || window()->focusWidget() == m_edit;
        m_edit->removeEventFilter(this);
        m_edit->hide();
        m_edit->disconnect(this);
        // Deleted later: a rebuild may run inside the old control's own key handling.
        m_edit->deleteLater();
    }
    m_line = nullptr;
    m_plain = nullptr;
    // The paste step belongs to the old control's undo, so it is reset with it.
    m_pasteStep.reset();
    if (single) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        m_edit = m_line;
        connect(m_line, &QLineEdit::textChanged, this, [this]() { userChanged(); });
    } else {
        m_plain = new QPlainTextEdit(this);
        m_plain->setFrameStyle(QFrame::NoFrame);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setTabChangesFocus(false);
        m_plain->document()->setDocumentMargin(1);
        m_edit = m_plain;
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this]() { userChanged(); });
    }
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    // Paste, committed typing and the permission to cut on the new control are routed back to this
    // editor's pasteBrought, typeCommitted and mayCut.
    new TextEntryRoutes(m_edit, {[this](const QString& t) { pasteBrought(t); }, [this](QChar ch) { typeCommitted(ch); },
                                 [this] { return mayCut(); }});
    m_edit->setGeometry(rect());
    m_edit->installEventFilter(this);
    if (m_plain)
        m_plain->viewport()->installEventFilter(this);
    setFocusProxy(m_edit);
    m_edit->show();
    // The settings come before the kept text is put back, so the text is formatted by the new mask
    // and length.
    rebuild(); // settings of the new control
    ++m_settingText;
    if (m_line)
        m_line->setText(keep);
    else
        m_plain->setPlainText(keep);
    --m_settingText;
    if (hadFocus)
        m_edit->setFocus();
}

// --- text and selection --------------------------------------------------------------------

QString TInplaceEdit::rawText() const
{
    // The text as the control holds it: LF line breaks, mask literals included.
    return m_line ? m_line->text() : m_plain->toPlainText();
}

// With a mask that does not save literals, the shown text is filtered: literal positions and blank
// characters are dropped. For example, "12/3_" under "00/00;_" gives "123". A typed character
// equal to the blank is dropped as well.
QString TInplaceEdit::text() const
{
    QString t;
    if (m_line && !m_mask.qtMask.isEmpty() && !m_mask.saveLiterals) {
        const std::vector<bool> literal = literalPositions(m_mask.qtMask);
        const QString shown = m_line->displayText();
        // translateEditMask always ends a non-empty mask with ";" and the blank.
        const QChar blank = m_mask.qtMask.back();
        for (int i = 0; i < shown.size(); ++i) {
            if (i < int(literal.size()) && literal[size_t(i)])
                continue;
            if (shown.at(i) != blank)
                t += shown.at(i);
        }
    } else {
        t = rawText();
    }
    // Line breaks go back to CR LF when the text was given in that form or had no breaks.
    if (m_crlf)
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

// This sets m_crlf, which later text() and textIndex calls depend on. "a\r\nb" gives true and is
// shown as "a\nb"; "a\nb" gives false and stays as it is.
QString TInplaceEdit::shownForm(const QString& text)
{
    // A line break typed is CR LF, as the program's own texts are; a text whose line breaks are
    // LF alone keeps that form.
    m_crlf = !text.contains(u'\n') || text.contains(QStringLiteral("\r\n"));
    QString shown = text;
    if (m_crlf)
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void TInplaceEdit::setText(const QString& text)
{
    const QString shown = shownForm(text);
    // A text set by code is not a user change: the paste step is reset, and m_settingText keeps
    // the change away from the grid.
    m_pasteStep.reset();
    ++m_settingText;
    if (m_line)
        m_line->setText(shown);
    else
        m_plain->setPlainText(shown);
    --m_settingText;
    change();
}

// Maps a position in the shown text to an index in text()'s form. Under CR LF, each LF before the
// place adds one: in "ab\ncd", place 4 becomes index 5, the place before "d" in "ab\r\ncd".
int TInplaceEdit::textIndex(int place) const
{
    if (m_line) {
        // Without a mask, in password mode, or when literals are saved, the index comes from
        // maskedTextIndex; otherwise only the characters text() keeps are counted.
        if (m_mask.qtMask.isEmpty() || m_line->echoMode() != QLineEdit::Normal || m_mask.saveLiterals)
            return maskedTextIndex(*m_line, place);
        // The text leaves the literals out: the characters before the place that text() reads.
        const std::vector<bool> literal = literalPositions(m_mask.qtMask);
        const QString shown = m_line->displayText();
        const QChar blank = m_mask.qtMask.back();
        int index = 0;
        for (int i = 0; i < place && i < shown.size(); ++i)
            if (!(i < int(literal.size()) && literal[size_t(i)]) && shown.at(i) != blank)
                ++index;
        return index;
    }
    const QString shown = m_plain->toPlainText();
    place = std::clamp(place, 0, int(shown.size()));
    return m_crlf ? place + int(shown.left(place).count(u'\n')) : place;
}

// Here text is the whole text after the paste. For the plain control, the pasted piece is found by
// comparing it with the current text. With "abcd", selection 1..3 and the new text "aXYZd": pasted
// = 5 - 4 + 2 = 3, keptAfter = 1, and "XYZ" replaces "bc". The method returns false only when the
// line paste is refused.
bool TInplaceEdit::writePasted(const QString& text, int start, int count, bool selectPasted)
{
    ++m_settingText;
    const auto settled = qScopeGuard([this] { --m_settingText; });
    if (m_line) {
        if (!writeLinePaste(*m_line, text, start, count, selectPasted, m_pasteStep))
            return false;
    } else {
        const QString before = m_plain->toPlainText();
        const QString shown = shownForm(text);
        QTextCursor c = m_plain->textCursor();
        const int from = c.selectionStart();
        const int length = c.selectionEnd() - from;
        const int pasted = int(shown.size() - before.size()) + length;
        const qsizetype keptAfter = before.size() - from - length;
        // One edit block: the document's undo takes it back whole, and never joins it to the
        // characters typed before or after it.
        c.beginEditBlock();
        // When the text before and after the selection is unchanged, only the selection is
        // replaced, which keeps the undo step small; otherwise the whole document is rewritten.
        if (pasted >= 0 && shown.left(from) == before.left(from) && shown.right(keptAfter) == before.right(keptAfter)) {
            c.insertText(shown.mid(from, pasted));
        } else {
            // The kind rewrote the text around the paste (its case): the whole text is replaced.
            c.select(QTextCursor::Document);
            c.insertText(shown);
        }
        c.endEditBlock();
        // In the replace-all case pasted may be negative or too large, so the end is clamped to
        // the new text.
        const int end = std::clamp(from + pasted, 0, int(shown.size()));
        c.setPosition(selectPasted ? from : end);
        if (selectPasted)
            c.setPosition(end, QTextCursor::KeepAnchor);
        m_plain->setTextCursor(c);
        m_plain->ensureCursorVisible();
    }
    change();
    return true;
}

int TInplaceEdit::selStart() const
{
    // With no selection, the start is the caret.
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_plain->textCursor().selectionStart();
}

int TInplaceEdit::selLength() const
{
    if (m_line)
        return m_line->hasSelectedText() ? int(m_line->selectedText().size()) : 0;
    const QTextCursor c = m_plain->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

int TInplaceEdit::shownLength() const
{
    return int(m_line ? m_line->displayText().size() : m_plain->toPlainText().size());
}

void TInplaceEdit::setSel(int start, int length)
{
    // Both values are clamped to the shown text: with 5 characters, start 7 and length 3 become
    // start 5 and length 0, which puts the caret at the end.
    const int size = shownLength();
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (m_line) {
        if (length > 0)
            m_line->setSelection(start, length);
        else
            m_line->setCursorPosition(start);
        return;
    }
    QTextCursor c = m_plain->textCursor();
    c.setPosition(start);
    if (length > 0)
        c.setPosition(start + length, QTextCursor::KeepAnchor);
    m_plain->setTextCursor(c);
}

void TInplaceEdit::selectAll() { setSel(0, shownLength()); }

void TInplaceEdit::deselect() { setSel(shownLength(), 0); }

void TInplaceEdit::setMaxLength(int value)
{
    // The plain control has no limit of its own; insertText applies m_maxLength for it.
    m_maxLength = value;
    if (m_line)
        m_line->setMaxLength(value > 0 ? value : 32767);
}

void TInplaceEdit::setEditMask(const QString& mask)
{
    // An unchanged mask keeps the control and its text; a new one is translated before the rebuild
    // reads it.
    if (mask == m_editMask)
        return;
    m_editMask = mask;
    m_mask = translateEditMask(mask);
    rebuild();
}

void TInplaceEdit::setPasswordChar(QChar ch)
{
    if (ch == m_passwordChar)
        return;
    m_passwordChar = ch;
    rebuild();
}

void TInplaceEdit::setMultiLine(bool on)
{
    if (on == m_multiLine)
        return;
    m_multiLine = on;
    rebuild();
}

void TInplaceEdit::setWordWrap(bool on)
{
    if (on == m_wordWrap)
        return;
    m_wordWrap = on;
    rebuild();
}

void TInplaceEdit::setTextMargins(int left, int top, int right, int bottom)
{
    // Margins are not compared: every call rebuilds.
    m_margins = QMargins(left, top, right, bottom);
    rebuild();
}

void TInplaceEdit::setAlignment(Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    rebuild();
}

// Counts visual lines, wrapped ones included: all lines of the blocks before the caret's block,
// then the caret's line within its block. A block without a layout counts as one line.
int TInplaceEdit::caretLine() const
{
    if (m_line)
        return 0;
    const QTextCursor c = m_plain->textCursor();
    int line = 0;
    const QTextBlock here = c.block();
    for (QTextBlock b = m_plain->document()->begin(); b.isValid() && b != here; b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    if (here.layout()) {
        const QTextLine l = here.layout()->lineForTextPosition(c.positionInBlock());
        if (l.isValid())
            line += l.lineNumber();
    }
    return line;
}

int TInplaceEdit::lineCount() const
{
    if (m_line)
        return 1;
    int lines = 0;
    for (QTextBlock b = m_plain->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    return std::max(1, lines);
}

int TInplaceEdit::charFromPos(QPoint p) const
{
    // Positions are in this widget's coordinates and are mapped to the control, or to the plain
    // control's viewport, where its text is laid out.
    if (m_line)
        return m_line->cursorPositionAt(m_line->mapFrom(this, p));
    return m_plain->cursorForPosition(m_plain->viewport()->mapFrom(this, p)).position();
}

QPoint TInplaceEdit::posFromChar(int index) const
{
    // The x position is the width of the shown text before the index, measured from the control's
    // left edge.
    if (m_line) {
        const QFontMetrics fm(m_line->font());
        const int x = fm.horizontalAdvance(m_line->displayText().left(index));
        return m_line->mapTo(this, QPoint(x, 0));
    }
    QTextCursor c(m_plain->document());
    c.setPosition(std::clamp(index, 0, int(m_plain->toPlainText().size())));
    return m_plain->viewport()->mapTo(this, m_plain->cursorRect(c).topLeft());
}

// --- the grid's side -------------------------------------------------------------------------

void TInplaceEdit::updateContents()
{
    // A new mask is applied to an empty editor, so that the last cell's text is never read
    // through it (nor kept by a control made anew for it); with the same mask the cell's text
    // simply replaces the last one, set once (each set lays the text out anew).
    const QString mask = m_grid->getEditMask(m_grid->col(), m_grid->row());
    if (mask != m_editMask) {
        setText(QString());
        setEditMask(mask);
    }
    setText(m_grid->getEditText(m_grid->col(), m_grid->row()));
    // The length limit is applied after the text is set.
    setMaxLength(m_grid->getEditLimit());
}

void TInplaceEdit::moveTo(const Rect& loc) { internalMove(loc); }

void TInplaceEdit::updateLoc(const Rect& loc) { internalMove(loc); }

// An empty rectangle hides the editor instead of moving it.
void TInplaceEdit::internalMove(const Rect& loc)
{
    if (loc.isEmpty()) {
        hideEditor();
        return;
    }
    setGeometry(loc.toQRect());
    raise();
    show();
    boundsChanged();
    // The focus moves into the editor only when the grid itself holds the window's focus, so a
    // move never takes the focus from another control.
    if (m_grid->window()->focusWidget() == m_grid)
        m_edit->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::hideEditor()
{
    if (isHidden())
        return;
    const QWidget* f = window()->focusWidget();
    const bool hadFocus = f && (f == this || isAncestorOf(f));
    // The grid takes the focus before the editor hides, so that it never wanders elsewhere.
    if (hadFocus)
        m_grid->setFocus(Qt::OtherFocusReason);
    hide();
}

bool TInplaceEdit::posEqual(const Rect& loc) const { return geometry() == loc.toQRect(); }

void TInplaceEdit::setEditFocus()
{
    if (!isHidden())
        m_edit->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::change() {}

void TInplaceEdit::boundsChanged() { m_edit->setGeometry(rect()); }

void TInplaceEdit::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_edit)
        m_edit->setGeometry(rect());
}

void TInplaceEdit::userChanged()
{
    // Changes made by code (setText, rebuild, pasting) are counted in m_settingText and never
    // reach the grid.
    if (m_settingText)
        return;
    m_grid->editorChanged();
}

// --- keys ----------------------------------------------------------------------------------

int TInplaceEdit::wmGetDlgCode()
{
    // Tab is wanted only with goTabs; without it the event filter sends Tab to the next control.
    int result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    if (m_grid->options().testFlag(goTabs))
        result |= DLGC_WANTTAB;
    return result;
}

// keyDown may set the key to 0; it is written back so that the caller sees the key as consumed.
void TInplaceEdit::wmKeyDown(TWMKey& msg)
{
    quint16 key = msg.CharCode;
    keyDown(key, m_grid->keyState());
    msg.CharCode = key;
}

void TInplaceEdit::wmKeyUp(TWMKey& msg)
{
    quint16 key = msg.CharCode;
    keyUp(key, m_grid->keyState());
    msg.CharCode = key;
}

void TInplaceEdit::wmChar(TWMKey& msg)
{
    // keyPress may clear the character; only one that survives is carried out by defaultChar.
    QChar key(char16_t(msg.CharCode));
    keyPress(key);
    msg.CharCode = key.unicode();
    if (!key.isNull())
        defaultChar(key);
}

void TInplaceEdit::sendKeyToGrid(quint16& key, TShiftState shift)
{
    m_grid->keyDown(key, shift);
    key = 0;
}

void TInplaceEdit::keyDown(quint16& key, TShiftState shift)
{
    // Keys sent to the grid are consumed; the others are shown to the grid's OnKeyDown handler.
    auto sendToParent = [&]() {
        m_grid->keyDown(key, shift);
        key = 0;
    };
    auto parentEvent = [&]() {
        if (m_grid->onKeyDown)
            m_grid->onKeyDown(m_grid, key, shift);
    };
    const bool forwardMovement = m_grid->options().testFlag(goAlwaysShowEditor);
    const bool ctrl = shift.testFlag(ssCtrl);
    const int length = shownLength();
    const int start = selStart();
    const int end = start + selLength();
    // leftSide means the caret is at 0 or the whole text is selected; rightSide is the same for
    // the end. With 5 characters and all of them selected (0..5), both are true.
    const bool leftSide = start == 0 && (end == 0 || end == length);
    const bool rightSide = (start == 0 || end == start) && end == length;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: sendToParent(); break;
    // Insert alone goes to the grid; Shift+Insert is dropped when the grid refuses changes.
    case VK_INSERT:
        if (!shift)
            sendToParent();
        else if (shift == TShiftState(ssShift) && !m_grid->canEditModify())
            key = 0;
        break;
    // With goAlwaysShowEditor, Left and Home move the grid's cell instead of the caret when Ctrl
    // is held or the caret is already at the left edge.
    case VK_LEFT:
    case VK_HOME:
        if (forwardMovement && (ctrl || leftSide))
            sendToParent();
        break;
    case VK_RIGHT:
    case VK_END:
        if (forwardMovement && (ctrl || rightSide))
            sendToParent();
        break;
    // The handler runs first and may change the key. An F2 left as it is deselects, which puts the
    // caret at the end, and returns, so the handler is not called a second time.
    case VK_F2:
        parentEvent();
        if (key == VK_F2) {
            deselect();
            key = 0;
            return;
        }
        break;
    case VK_TAB:
        if (!shift.testFlag(ssAlt))
            sendToParent();
        break;
    case VK_DELETE:
        if (ctrl)
            sendToParent();
        else if (!m_grid->canEditModify())
            key = 0;
        break;
    default: break;
    }
    // A key not consumed still reaches the grid's handler before the control handles it.
    if (key != 0)
        parentEvent();
}

void TInplaceEdit::keyPress(QChar& key)
{
    // The grid's keyPress may change or clear the character before anything else. A printable
    // character that canEditAcceptKey refuses is dropped with a beep.
    m_grid->keyPress(key);
    if (key.unicode() >= 32 && !m_grid->canEditAcceptKey(key)) {
        key = QChar();
        QApplication::beep();
    }
    switch (key.unicode()) {
    // The Tab and Escape characters are never typed into the text.
    case 9:
    case 27: key = QChar(); break;
    // Enter toggles the selection: with everything selected (an empty text counts), the caret goes
    // to the end; otherwise the whole text is selected.
    case 13:
        if (selStart() == 0 && selLength() == shownLength())
            deselect();
        else
            selectAll();
        key = QChar();
        break;
    // Backspace, Ctrl+V and Ctrl+X change the text, so they need the grid's permission; Ctrl+C
    // passes.
    case 8:
    case 22:
    case 24:
        if (!m_grid->canEditModify())
            key = QChar();
        break;
    default:
        if (key.unicode() >= 32 && !m_grid->canEditModify())
            key = QChar();
        break;
    }
}

void TInplaceEdit::keyUp(quint16& key, TShiftState shift) { m_grid->keyUp(key, shift); }

void TInplaceEdit::dblClick() { m_grid->dblClick(); }

void TInplaceEdit::wmSetFocus() {}
void TInplaceEdit::wmKillFocus(QWidget*) {}

void TInplaceEdit::defaultChar(QChar ch)
{
    // Control codes are carried out here: 8 is backspace, 3 copy, 22 paste, 24 cut and 26 undo.
    switch (ch.unicode()) {
    case 8:
        if (m_line) {
            m_line->backspace();
        } else {
            QTextCursor c = m_plain->textCursor();
            if (c.hasSelection())
                c.removeSelectedText();
            else
                c.deletePreviousChar();
            m_plain->setTextCursor(c);
        }
        return;
    case 3: wmCopy(); return;
    case 22: wmPaste(); return;
    case 24: wmCut(); return;
    case 26:
        // The single-line control undoes through undoLine and the paste step; the plain control
        // uses its document's undo.
        if (m_line)
            undoLine(*m_line, m_pasteStep);
        else
            m_plain->undo();
        return;
    // A line break is inserted only into the plain control; the single-line control ignores it.
    case 10:
    case 13:
        if (m_plain)
            insertText(QStringLiteral("\n"));
        return;
    default:
        if (ch.unicode() >= 32)
            insertText(QString(ch));
        return;
    }
}

void TInplaceEdit::insertText(const QString& s)
{
    if (m_line) {
        // The one-line control types the characters itself, so that an edit mask steps over
        // its literals and the length limit holds.
        m_line->removeEventFilter(this);
        for (const QChar ch : s) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(m_line, &press);
        }
        m_line->installEventFilter(this);
        return;
    }
    QString t = s;
    // The room left is the limit minus the current length plus the selection that will be
    // replaced. With a limit of 10, 8 characters and 2 selected, room is 4, so "abcdef" is cut to
    // "abcd".
    if (m_maxLength > 0) {
        const int room = m_maxLength - int(m_plain->toPlainText().size()) + selLength();
        if (room <= 0)
            return;
        t = t.left(room);
    }
    m_plain->textCursor().insertText(t);
    m_plain->ensureCursorVisible();
}

void TInplaceEdit::replaceSelection(const QString& s) { insertText(s); }

// Pasting reads the text that m_pasteSource holds, not the clipboard directly.
QString TInplaceEdit::clipboardText() const { return m_pasteSource.text(); }

void TInplaceEdit::pasteBrought(const QString& text)
{
    // The brought text goes to m_pasteSource together with wmPaste as the step to run.
    m_pasteSource.bring(text, [this] { wmPaste(); });
}

void TInplaceEdit::typeCommitted(QChar ch)
{
    // A committed character carries no modifiers: the key state is cleared before it runs through
    // wmChar like a typed character.
    m_grid->m_keyState = {};
    TWMKey msg{ch.unicode(), 0, 0};
    wmChar(msg);
}

void TInplaceEdit::wmPaste()
{
    // Pasting is dropped when the grid refuses changes.
    if (!m_grid->canEditModify())
        return;
    if (m_line) {
        m_line->insert(clipboardText());
        return;
    }
    replaceSelection(clipboardText());
}

bool TInplaceEdit::mayCut() { return m_grid->canEditModify(); }

void TInplaceEdit::wmCut()
{
    if (!mayCut())
        return;
    if (m_line)
        m_line->cut();
    else
        m_plain->cut();
}

void TInplaceEdit::wmCopy()
{
    if (m_line)
        m_line->copy();
    else
        m_plain->copy();
}

// Walks the focus chain from the grid, skipping the grid's own children (this editor) and widgets
// of other windows. The first visible, enabled, tab-focusable widget gets the focus; the walk
// stops after a full circle.
void TInplaceEdit::focusNextControl(bool forward)
{
    QWidget* start = m_grid;
    QWidget* w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        if (m_grid->isAncestorOf(w) || w->window() != m_grid->window())
            continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TInplaceEdit::eventFilter(QObject* watched, QEvent* e)
{
    const bool onEdit = watched == m_edit;
    // The plain control's mouse input arrives at its viewport, so the viewport is watched too.
    const bool onPlainViewport = m_plain && watched == m_plain->viewport();
    if (!onEdit && !onPlainViewport)
        return QWidget::eventFilter(watched, e);
    // Lets the control handle the event first. The filter is taken off meanwhile so that the event
    // does not come back here, and put back afterwards.
    auto nativeFirst = [this, watched, e]() {
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, e);
        watched->installEventFilter(this);
    };
    switch (e->type()) {
    case QEvent::KeyPress: {
        if (!onEdit)
            break;
        auto* k = static_cast<QKeyEvent*>(e);
        m_grid->m_keyState = shiftStateOf(k->modifiers());
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        // A Tab without Ctrl or Alt, when the grid does not want tabs, leaves the grid. Backtab,
        // or Shift+Tab, goes to the previous control.
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !(wmGetDlgCode() & DLGC_WANTTAB)) {
            focusNextControl(k->key() == Qt::Key_Tab && !k->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
        const unsigned keyData = keyDataOf(*k);
        bool consumed = false;
        const quint16 vk = virtualKeyOf(*k);
        // The key goes through wmKeyDown as a virtual key; it counts as consumed when that set it
        // to 0.
        if (vk) {
            TWMKey down{vk, keyData, 0};
            wmKeyDown(down);
            consumed = down.CharCode == 0;
        }
        // An Enter taken by its key-down (a value checked there and refused) is done with: its
        // character would end the edit, and check the value, a second time.
        if (consumed && vk == VK_RETURN)
            return true;
        const QString chars = charsOf(*k);
        // Each character of the key goes through wmChar, and the control never sees the event.
        if (!chars.isEmpty()) {
            for (const QChar ch : chars) {
                TWMKey msg{ch.unicode(), keyData, 0};
                wmChar(msg);
            }
            return true;
        }
        // A consumed key that brings no character is done with.
        if (consumed)
            return true;
        // Clipboard shortcuts are handled here, so the grid's permission to change the text
        // governs paste and cut.
        if (k->matches(QKeySequence::Paste)) {
            wmPaste();
            return true;
        }
        if (k->matches(QKeySequence::Cut)) {
            wmCut();
            return true;
        }
        if (k->matches(QKeySequence::Copy)) {
            wmCopy();
            return true;
        }
        return false; // caret movement and deletion: the edit control's own handling
    }
    case QEvent::KeyRelease: {
        if (!onEdit)
            break;
        auto* k = static_cast<QKeyEvent*>(e);
        m_grid->m_keyState = shiftStateOf(k->modifiers());
        if (const quint16 vk = virtualKeyOf(*k)) {
            TWMKey up{vk, keyDataOf(*k), 0};
            wmKeyUp(up);
        }
        // The grid sees the release, and the control still handles it.
        return false;
    }
    case QEvent::FocusIn:
        if (!onEdit)
            break;
        nativeFirst();
        // The window active again after a moment away (a window manager's focus dance, a
        // grab): the edit goes on as it was, its text and selection untouched.
        if (std::exchange(m_windowAway, false) && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason)
            return true;
        wmSetFocus();
        return true;
    case QEvent::FocusOut:
        if (!onEdit)
            break;
        nativeFirst();
        // The window losing the activation is not leaving the editor: it keeps the focus within
        // its window, and what is typed once the window is back goes on in it. Closing it here
        // would send the next keys to the grid, which opens a new edit over the typed text.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && !isHidden()) {
            m_windowAway = true;
            return true;
        }
        wmKillFocus(QApplication::focusWidget());
        return true;
    case QEvent::MouseButtonDblClick:
        // The control handles the double click first, then the grid's dblClick runs.
        nativeFirst();
        dblClick();
        return true;
    case QEvent::Wheel: {
        // The wheel scrolls the grid, never the control.
        auto* w = static_cast<QWheelEvent*>(e);
        // Through the screen: the editor is no ancestor of the viewport to map from.
        m_grid->doMouseWheel(shiftStateOf(w->modifiers(), w->buttons()), w->angleDelta().y(),
                             m_grid->viewport()->mapFromGlobal(w->globalPosition().toPoint()));
        return true;
    }
    // Context menus are swallowed, matching the control's NoContextMenu policy.
    case QEvent::ContextMenu: return true;
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace platform
