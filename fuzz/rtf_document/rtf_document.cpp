// Rich-text cells are loaded into the rich-text editor with their formatting. Any text reads into
// a document without a crash, and what the writer makes of that document reads back as the same
// text in 7-bit RTF.
#include "../GuiHarness.h"
#include "platform/richedit/Rtf.h"

#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

VN_GUI_HARNESS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    platform::RtfToDocument(text, doc);
    const QString rtf = platform::DocumentToRtf(doc);
    for (QChar c : rtf)
        if (c.unicode() >= 0x80)
            std::abort();
    QTextDocument back;
    platform::RtfToDocument(rtf, back);
    if (back.toPlainText() != doc.toPlainText())
        std::abort();
    return 0;
}
