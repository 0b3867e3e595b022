// Rich-text cells come from files, the clipboard and drops, and the grid reads them through its
// hidden rich edit control. The control takes any text without a crash, and what it writes of a
// plain text reads back as that text.
#include "../GuiHarness.h"
#include "controls/grid/core/ExtStringGrid.h"

#include <cstdint>
#include <cstdlib>

VN_GUI_HARNESS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace controls::grid;
    static TExtStringGrid* grid = new TExtStringGrid;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = grid->RichTextPlain(text);
    if (text.startsWith(QLatin1String("{\\")) && plain.size() > text.size() + 1)
        std::abort();
    // Plain text without line ends of its own (a CR LF pair is one paragraph mark, and the
    // document's paragraph and line separators are line ends too), and without the two
    // noncharacters a text document keeps for its frame marks.
    QString sample = text;
    for (QChar end : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator),
                      QChar(0xFDD0), QChar(0xFDD1)})
        sample.remove(end);
    grid->RichToCell(1, 1, sample);
    if (grid->CellToRich(1, 1) != sample)
        std::abort();
    return 0;
}
