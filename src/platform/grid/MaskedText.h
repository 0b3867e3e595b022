#pragma once
// The text of a line edit with an input mask, as the edit reads it and as its places hold it.
// The edit shows every place of its mask, the ones the user left empty as the mask's blank; the
// text it reads leaves those blanks out. A paste goes into the text as read, and the edit writes
// that text anew from its first place on: these tell where a place stands in the text as read,
// whether the mask has room for a text, and where a part of a text written into it ends.
// Each answers for an edit without a mask (or showing its text hidden) as for a plain text.
#include <QString>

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

} // namespace platform
