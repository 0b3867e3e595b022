#include "controls/grid/core/RichText.h"

#include "platform/richedit/Rtf.h"

namespace controls::grid {

namespace {

// The text of a document: paragraph and line marks as CR LF.
class PlainSink : public platform::RtfSink {
public:
    QString out;
    void text(const QString& run, const platform::RtfFormat&) override { out += run; }
    void paragraph(const platform::RtfFormat&) override { out += QStringLiteral("\r\n"); }
    void lineBreak(const platform::RtfFormat&) override { out += QStringLiteral("\r\n"); }
};

} // namespace

bool IsRichText(const QString& text) { return platform::IsRtfText(text); }

QString RichTextToPlain(const QString& rtf)
{
    if (!IsRichText(rtf))
        return rtf;
    PlainSink sink;
    platform::ReadRtf(rtf, sink);
    QString out = std::move(sink.out);
    // The editor's last paragraph mark ends the document, not a line of the cell.
    if (out.endsWith(QStringLiteral("\r\n")))
        out.chop(2);
    return out;
}

QString PlainToRichText(const QString& plain, const QString& fontName, int fontSize)
{
    const QString body = platform::RtfEscapeText(plain);
    QString font = fontName;
    font.replace(u'\\', QStringLiteral("\\\\")).replace(u'{', QStringLiteral("\\{")).replace(u'}', QStringLiteral("\\}"));
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 ") + font + QStringLiteral(";}}\\uc1\\f0\\fs")
           + QString::number(fontSize * 2) + QLatin1Char(' ') + body + QStringLiteral("\\par }");
}

} // namespace controls::grid
