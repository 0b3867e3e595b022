#pragma once
// The text of a line edit with an input mask, as the edit reads it and as its places hold it.
// The edit shows every place of its mask, the ones the user left empty as the mask's blank; the
// text it reads leaves those blanks out. A paste goes into the text as read, and the edit writes
// that text anew from its first place on: these tell where a place stands in the text as read,
// whether the mask has room for a text, and where a part of a text written into it ends.
// Each answers for an edit without a mask (or showing its text hidden) as for a plain text.
#include <QString>

#include <optional>

class QLineEdit;

namespace platform {

// Where a place of the edit (a caret position) stands in its text as read: the characters shown
// before it less the blanks in the places to fill. A literal of the blank's character is read.
int maskedTextIndex(const QLineEdit& box, int place);

// Whether an edit with this input mask, written text, shows every character of it: the mask has
// room for so many, and a character it finds no place for is cut off at its end.
bool maskTakesWhole(const QString& inputMask, const QString& text);

// What an edit with this input mask shows, written text.
QString maskedShowing(const QString& inputMask, const QString& text);

// The place behind the first `count` characters of text written into an edit with this input
// mask: behind the last place they fill and the literals after it, as typing leaves the caret
// (0 where they fill none).
int maskedPlaceAfter(const QString& inputMask, const QString& text, int count);

// A paste a line edit took in one write of its whole text: what it showed before and after, and
// the selection the paste found, which the undo of that write puts back.
struct LinePasteStep {
    QString from;
    QString to;
    // The text before and after the paste: an edit that hides its text shows no more than its
    // length, or nothing, which cannot tell a later key's text from the paste's.
    QString fromText;
    QString toText;
    int anchor = 0;
    int caret = 0;
};

// Writes result, the edit's text as read once the paste put `count` characters at index `start`
// of it, as one step the edit's undo takes back (writing the text would end the edit's history),
// and leaves the caret behind the pasted characters, or them selected. Refused (false, the edit
// untouched) where the edit would cut a character off: past its maximum length, or past the
// places of its mask. `step` is what undoLine needs to put the selection back.
bool writeLinePaste(QLineEdit& box, const QString& result, int start, int count, bool selectPasted,
                    std::optional<LinePasteStep>& step);

// The edit's undo. Where it takes back the paste `step` tells of, the selection that paste found
// comes back too; the step is then spent. An edit that hides its text (a password) takes back
// only that paste: its own undo would empty it whole.
void undoLine(QLineEdit& box, std::optional<LinePasteStep>& step);

} // namespace platform
