#pragma once
// Rich-text cells: a cell whose text begins with "{\" holds RTF. The grid paints, measures and
// copies such a cell through its plain text; RichTextToPlain takes the text out of RTF (the RTF
// reader of platform/richedit/Rtf.h, paragraph and line marks as CR LF, the document's last
// paragraph mark dropped), and PlainToRichText writes plain text as RTF in one font and size
// (line breaks as paragraphs, characters beyond the Western code page as Unicode escapes). The
// rich-text editor loads and writes a cell with its formatting (TExtStringGrid::CellToRich and
// RichToString with a rich edit control).
//
// The reader takes any text: unbalanced braces, cut escapes and deep nesting end the text that
// can be read, never the program.
#include <QString>

namespace controls::grid {

QString RichTextToPlain(const QString& rtf);
QString PlainToRichText(const QString& plain, const QString& fontName = QStringLiteral("Tahoma"), int fontSize = 8);
bool IsRichText(const QString& text);

} // namespace controls::grid
