#pragma once
// The widest of many texts in one font, as measuring each with QFontMetrics::horizontalAdvance
// would find it, without shaping every text. Each text's width is first estimated from the
// advances of its characters and the kerning of each pair of neighbours (every character and
// every pair measured once); then the texts are measured in full in descending order of their
// estimates, until no estimate left can reach the widest found. The estimate is exact wherever
// shaping maps one character to one glyph and only neighbours adjust each other, so it covers
// only the Latin, Greek and Cyrillic letters with their punctuation and symbols: a text with any
// other character (a control, a combining mark, a character of another script) is always
// measured. Should a text measure wider than its estimate, the estimates are not trusted and
// every text left is measured.
#include <QFont>
#include <QStringList>
#include <vector>

namespace controls::grid {

struct TWidestText {
    // The width of the widest text, 0 without texts.
    int Width = 0;
    // The texts wider than Width - 1 unrounded: every text that a layout rounding widths up
    // may find the widest.
    std::vector<qsizetype> Widest;
    // Every text is one line drawn in the font's own glyphs (no line break or other control
    // character, no character the font lacks), so that all of them are equally high.
    bool SameHeight = true;
};

TWidestText WidestText(const QFont& font, const QStringList& texts);

} // namespace controls::grid
