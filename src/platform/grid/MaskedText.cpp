#include "platform/grid/MaskedText.h"

#include <QLineEdit>

namespace platform {

namespace {

struct MaskParts {
    QString body;
    QChar blank;
    // A character found nowhere in the mask: shown for each place to fill by a mask that takes
    // it as its blank, so that the places are told apart from the literals by the mask, not by
    // the characters.
    QChar marker;
};

MaskParts partsOf(const QString& inputMask)
{
    const qsizetype semicolon = inputMask.indexOf(u';');
    MaskParts parts;
    parts.blank = semicolon >= 0 && semicolon + 1 < inputMask.size() ? inputMask.at(semicolon + 1) : QChar(u' ');
    parts.body = semicolon >= 0 ? inputMask.left(semicolon) : inputMask;
    char16_t marker = 0xE000;
    while (parts.body.contains(QChar(marker)))
        ++marker;
    parts.marker = QChar(marker);
    return parts;
}

// The mask's places as shown: the marker for each place to fill, the literals as they are.
QString placesOf(const MaskParts& parts, int copies = 1)
{
    QLineEdit places;
    places.setInputMask(parts.body.repeated(copies) + u';' + parts.marker);
    return places.displayText();
}

} // namespace

int maskedTextIndex(const QLineEdit& box, int place)
{
    if (box.inputMask().isEmpty() || box.echoMode() != QLineEdit::Normal)
        return place;
    const MaskParts parts = partsOf(box.inputMask());
    const QString shownPlaces = placesOf(parts);
    const QString shown = box.displayText();
    int index = 0;
    for (int i = 0; i < place && i < shown.size(); ++i)
        if (!(shown.at(i) == parts.blank && i < shownPlaces.size() && shownPlaces.at(i) == parts.marker))
            ++index;
    return qMin(index, int(box.text().size()));
}

bool maskTakesWhole(const QString& inputMask, const QString& text)
{
    if (inputMask.isEmpty())
        return true;
    const MaskParts parts = partsOf(inputMask);
    // Written into the mask twice over, the characters the mask has no place for go on into the
    // second copy by the same rules (a character no place takes is dropped in both); a place of
    // that copy filled is a character the edit would cut off.
    const int length = int(placesOf(parts).size());
    const QString shownPlaces = placesOf(parts, 2);
    QLineEdit twice;
    twice.setInputMask(parts.body.repeated(2) + u';' + parts.blank);
    twice.setText(text);
    const QString shown = twice.displayText();
    for (int i = length; i < shown.size() && i < shownPlaces.size(); ++i)
        if (shownPlaces.at(i) == parts.marker && shown.at(i) != parts.blank)
            return false;
    return true;
}

QString maskedShowing(const QString& inputMask, const QString& text)
{
    QLineEdit written;
    written.setInputMask(inputMask);
    written.setText(text);
    return written.displayText();
}

int maskedPlaceAfter(const QString& inputMask, const QString& text, int count)
{
    count = qBound(0, count, int(text.size()));
    if (inputMask.isEmpty())
        return count;
    const MaskParts parts = partsOf(inputMask);
    const QString shownPlaces = placesOf(parts);
    QLineEdit written;
    written.setInputMask(parts.body + u';' + parts.blank);
    written.setText(text.left(count));
    const QString shown = written.displayText();
    // Behind the last place the characters fill, and past the literals after it, as a character
    // typed into the edit leaves the caret.
    int after = 0;
    for (int i = 0; i < shown.size() && i < shownPlaces.size(); ++i)
        if (shownPlaces.at(i) == parts.marker && shown.at(i) != parts.blank)
            after = i + 1;
    if (after > 0)
        while (after < shownPlaces.size() && shownPlaces.at(after) != parts.marker)
            ++after;
    return after;
}

bool writeLinePaste(QLineEdit& box, const QString& result, int start, int count, bool selectPasted,
                    std::optional<LinePasteStep>& step)
{
    const QString mask = box.echoMode() == QLineEdit::Normal ? box.inputMask() : QString();
    if (mask.isEmpty() ? result.size() > box.maxLength() : !maskTakesWhole(box.inputMask(), result))
        return false;
    LinePasteStep found{box.displayText(), QString(), box.text(), QString(), box.cursorPosition(), box.cursorPosition()};
    if (box.hasSelectedText()) {
        found.anchor = box.selectionStart() == box.cursorPosition() ? box.selectionEnd() : box.selectionStart();
    }
    // The whole text is replaced in one insert: taking away a selection starts a new step of the
    // edit's history, so the paste is never joined to the keys typed before it, and a mask takes
    // the text written from its first place on.
    box.selectAll();
    box.insert(result);
    if (!mask.isEmpty() && box.displayText() != maskedShowing(mask, result)) {
        box.setText(result);
        step.reset();
    } else {
        found.to = box.displayText();
        found.toText = box.text();
        step = found;
    }
    const int end = maskedPlaceAfter(mask, result, start + count);
    if (selectPasted) {
        const int anchor = maskedPlaceAfter(mask, result, start);
        box.setSelection(anchor, end - anchor);
    } else {
        box.setCursorPosition(end);
    }
    return true;
}

void undoLine(QLineEdit& box, std::optional<LinePasteStep>& step)
{
    const bool hidden = box.echoMode() != QLineEdit::Normal;
    const bool pasteIsLast = step && (hidden ? step->toText == box.text() : step->to == box.displayText());
    if (hidden) {
        // The line edit's undo of a hidden text empties it, whatever the last step was.
        if (!pasteIsLast)
            return;
        box.setText(step->fromText);
    } else {
        box.undo();
    }
    if (pasteIsLast && (hidden || step->from == box.displayText())) {
        if (step->anchor == step->caret)
            box.setCursorPosition(step->caret);
        else
            box.setSelection(step->anchor, step->caret - step->anchor);
        step.reset();
    }
}

} // namespace platform
