/*
 * Writes device templates as XML and reads them back as raw element texts, turning them into
 * numbers with defaults only in templateVariables. templateXml builds the Template root with
 * List_Variables, List_Requests and Device_Type, writing every value as decimal text and every
 * frame as Byte_Frame children, and savedBytes renders it. parseTemplateTexts parses through
 * parseFileBytes and gathers each Var or Request into a TemplateItemTexts, keeping the first
 * element of each name and the first Frame. The remaining helpers split and rebuild object-name
 * patterns and convert frames to and from hexadecimal text.
 */
#include "mbus/Template.h"

#include "mbus/ProjectFiles.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "platform/xml/XmlDom.h"

#include <QDir>
#include <QFileInfo>

namespace mbus {

namespace {

// Widens to int64_t so uint8_t frame bytes are written as numbers 0..255, not as characters.
QString dec(int64_t v) { return QString::number(v); }

// One Frame element with one Byte_Frame child per byte, in order; an empty vector still writes an
// empty Frame.
void appendFrame(platform::XmlNode parent, const std::vector<uint8_t>& bytes)
{
    platform::XmlNode frame = parent.appendElement(QStringLiteral("Frame"));
    for (uint8_t b : bytes)
        frame.appendTextElement(QStringLiteral("Byte_Frame"), dec(b));
}

// Only the first text of each element name is kept, because ElementTexts::set ignores later
// duplicates. Inside Frame, only Byte_Frame children count.
TemplateItemTexts itemTexts(const platform::XmlNode& item)
{
    TemplateItemTexts t;
    for (platform::XmlNode e = item.firstElement(); e; e = e.nextElement()) {
        const QString name = e.name();
        if (name == QLatin1String("Frame")) {
            // hasFrame is set even by an empty first Frame, so a later Frame never replaces it.
            if (t.hasFrame())
                continue; // the first Frame is the frame
            QStringList bytes;
            for (platform::XmlNode b = e.firstElement(); b; b = b.nextElement())
                if (b.name() == QLatin1String("Byte_Frame"))
                    bytes << b.text();
            t.setFrame(bytes);
        } else {
            t.set(name, e.text());
        }
    }
    return t;
}

// Only direct child elements named `itemName` become items; other names are skipped.
std::vector<TemplateItemTexts> itemsOf(const platform::XmlNode& list, const QString& itemName)
{
    std::vector<TemplateItemTexts> items;
    for (platform::XmlNode e = list.firstElement(); e; e = e.nextElement())
        if (e.name() == itemName)
            items.push_back(itemTexts(e));
    return items;
}

// The default covers both a missing element and a text platform::toInt cannot read. For example,
// FrameNumber "abc" gives 1 in templateVariables.
int32_t numberOr(const TemplateItemTexts& t, const QString& element, int32_t def)
{
    const std::optional<QString> v = t.value(element);
    if (!v)
        return def;
    return platform::toInt(*v).value_or(def);
}

} // namespace

// The element order inside Var and Request is fixed. LengthWriteFrame and FrameLength are written
// as stored, not taken from the frame's size.
QByteArray templateXml(const std::vector<TStruct_BACnet>& variables, const std::vector<TStruct_MBus>& requests)
{
    platform::XmlDocument doc;
    platform::XmlNode root = doc.appendElement(QStringLiteral("Template"));
    platform::XmlNode vars = root.appendElement(QStringLiteral("List_Variables"));
    for (const TStruct_BACnet& v : variables) {
        platform::XmlNode e = vars.appendElement(QStringLiteral("Var"));
        e.appendTextElement(QStringLiteral("FrameNumber"), dec(v.FrameNumber));
        e.appendTextElement(QStringLiteral("PositionInFrame"), dec(v.PositionInFrame));
        e.appendTextElement(QStringLiteral("Dimension"), dec(v.Dimension));
        e.appendTextElement(QStringLiteral("UsedInMoreVars"), dec(v.UsedInMoreVars));
        e.appendTextElement(QStringLiteral("ObjectType"), dec(v.ObjectType));
        e.appendTextElement(QStringLiteral("PostOperation"), dec(v.PostOperation));
        e.appendTextElement(QStringLiteral("LengthWriteFrame"), dec(v.LengthWriteFrame));
        appendFrame(e, v.WriteFrame);
        e.appendTextElement(QStringLiteral("Units"), dec(v.Units));
        e.appendTextElement(QStringLiteral("Options"), dec(v.Options));
        e.appendTextElement(QStringLiteral("ObjectName"), v.ObjectName);
        e.appendTextElement(QStringLiteral("ON_Split1"), v.ON_Split1);
        e.appendTextElement(QStringLiteral("ON_Split2"), v.ON_Split2);
        e.appendTextElement(QStringLiteral("ON_Split3"), v.ON_Split3);
        e.appendTextElement(QStringLiteral("ON_Split4"), v.ON_Split4);
        e.appendTextElement(QStringLiteral("Description"), v.Description);
    }
    platform::XmlNode reqs = root.appendElement(QStringLiteral("List_Requests"));
    for (const TStruct_MBus& r : requests) {
        platform::XmlNode e = reqs.appendElement(QStringLiteral("Request"));
        e.appendTextElement(QStringLiteral("Step"), dec(r.Step));
        e.appendTextElement(QStringLiteral("FrameNumber"), dec(r.FrameNumber));
        e.appendTextElement(QStringLiteral("FrameLength"), dec(r.FrameLength));
        appendFrame(e, r.Frame);
        e.appendTextElement(QStringLiteral("ByteToChange"), dec(r.ByteToChange));
        e.appendTextElement(QStringLiteral("Reply"), dec(r.Reply));
        e.appendTextElement(QStringLiteral("NextStep"), dec(r.NextStep));
        e.appendTextElement(QStringLiteral("VariablesForFrame"), dec(r.VariablesForFrame));
    }
    root.appendElement(QStringLiteral("Device_Type")).appendTextElement(QStringLiteral("Type"), QStringLiteral("0"));
    return savedBytes(doc);
}

void Create_Template_XML_File(const QString& file_Template, const std::vector<TStruct_BACnet>& variables,
                              const std::vector<TStruct_MBus>& requests)
{
    writeFileBytes(file_Template, templateXml(variables, requests));
}

// Each marker is searched for only in the text after the previous one. For example, "AI
// xx'.yy'-zzz' end" gives "AI", "'.", "'-" and "' end". On a missing marker the pieces found so
// far are discarded.
std::optional<std::array<QString, 4>> Split_Object_Name(const QString& pattern, int* failedSplit)
{
    static const QString kMarkers[3] = {QStringLiteral("xx'"), QStringLiteral("yy'"), QStringLiteral("zzz'")};
    std::array<QString, 4> pieces;
    QString rest = platform::trim(pattern);
    for (int k = 0; k < 3; ++k) {
        const qsizetype at = rest.indexOf(kMarkers[k]);
        if (at < 0) {
            if (failedSplit)
                *failedSplit = k + 1;
            return std::nullopt;
        }
        pieces[static_cast<size_t>(k)] = platform::trim(rest.left(at));
        // The marker's apostrophe opens the next piece.
        rest = platform::trim(rest.mid(at + kMarkers[k].size() - 1));
    }
    // Already trimmed by the last pass of the loop.
    pieces[3] = rest;
    if (failedSplit)
        *failedSplit = 0;
    return pieces;
}

// Never shortens: "7" at width 2 gives "07", while "123" stays "123". A width of 0 or less returns
// the text unchanged.
QString Pad_Zero_Left(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

// With the pieces of "AI xx'.yy'-zzz' end", msb "1", sst "5" and third field "42", this gives
// "AI01'.05'-042' end".
QString completedObjectName(const std::array<QString, 4>& s, const QString& msb, const QString& sst,
                            const QString& thirdField)
{
    return s[0] + Pad_Zero_Left(msb, 2) + s[1] + Pad_Zero_Left(sst, 2) + s[2] + Pad_Zero_Left(thirdField, 3) + s[3];
}

// Every byte, the last included, is followed by a blank; no bytes give the empty text.
QString frameDisplayText(const std::vector<int32_t>& bytes)
{
    QString s;
    for (int32_t b : bytes)
        s += platform::intToHex(static_cast<uint32_t>(b), 2) + QLatin1Char(' ');
    return s;
}

// "ABC" becomes "0ABC" and then bytes 0x0A and 0xBC. Each pair is read by platform::toInt with
// "0x" in front, so a blank inside the text makes its pair fail and refuses the whole frame.
std::optional<std::vector<uint8_t>> frameFromHexText(const QString& text)
{
    QString t = platform::trim(text);
    if (t.size() % 2 != 0)
        t.prepend(QLatin1Char('0'));
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(t.size() / 2));
    for (qsizetype i = 0; i < t.size(); i += 2) {
        const std::optional<int32_t> v = platform::toInt(QStringLiteral("0x") + t.mid(i, 2));
        if (!v || *v < 0 || *v > 255)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*v));
    }
    return bytes;
}

// Tells an absent element (no value) apart from one with empty text.
std::optional<QString> ElementTexts::value(const QString& element) const
{
    const auto it = values_.constFind(element);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

// First wins: a later element of the same name leaves the stored text as it is.
void ElementTexts::set(const QString& element, const QString& text)
{
    if (!values_.contains(element))
        values_.insert(element, text);
}

// Marks the frame as present even for an empty list, which is what stops itemTexts from taking a
// later Frame.
void TemplateItemTexts::setFrame(const QStringList& bytes)
{
    frame_ = bytes;
    hasFrame_ = true;
}

// Compares the untrimmed text, so " 0" is no leading row. A Var without FrameNumber is none
// either, and templateVariables keeps it with FrameNumber 1.
bool isLeadingRow(const TemplateItemTexts& var) { return var.value(QStringLiteral("FrameNumber")) == QStringLiteral("0"); }

// A document without a root element gives empty texts with both flags false. Each list records its
// presence separately, so an empty List_Variables differs from a missing one.
TemplateTexts parseTemplateTexts(const QByteArray& bytes, const QString& fileName)
{
    platform::XmlDocument doc;
    parseFileBytes(doc, bytes, fileName, "template");
    TemplateTexts t;
    const platform::XmlNode root = doc.rootElement();
    if (!root)
        return t;
    if (const platform::XmlNode kind = root.element(QStringLiteral("Device_Type")))
        t.deviceType = kind.elementText(QStringLiteral("Type"));
    if (const platform::XmlNode vars = root.element(QStringLiteral("List_Variables"))) {
        t.hasListVariables = true;
        t.variables = itemsOf(vars, QStringLiteral("Var"));
    }
    if (const platform::XmlNode reqs = root.element(QStringLiteral("List_Requests"))) {
        t.hasListRequests = true;
        t.requests = itemsOf(reqs, QStringLiteral("Request"));
    }
    return t;
}

TemplateTexts readTemplateTexts(const QString& path)
{
    // Read errors and parse errors both name the file by its last path component, with the noun
    // "template".
    return parseTemplateTexts(readFileBytes(path, "template"), QFileInfo(path).fileName());
}

// Names that could reach outside the folder are refused before any path is joined.
QString findTemplateFile(const QString& templateDir, const QString& name)
{
    if (templateDir.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    // Whatever stands under the name (a folder too) is the template, so that reading it names
    // what is wrong instead of taking it for a template that is gone.
    const QString exact = platform::joinPath(templateDir, name);
    if (platform::entryExists(exact))
        return exact;
    const QDir dir(templateDir);
    const QDir::Filters anyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Files are searched first, so a file whose name differs only in case wins over a folder named
    // the same way. The QDir::Name sort makes the choice among several case variants repeatable.
    for (const QDir::Filters kinds : {QDir::Filters(QDir::Files), anyEntry})
        for (const QString& f : dir.entryList(kinds, QDir::Name))
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return platform::joinPath(templateDir, f);
    return {};
}

int32_t templateDeviceKind(const TemplateTexts& t)
{
    // A missing or non-numeric Type gives 0, which is also the value templateXml always writes.
    return t.deviceType ? platform::toInt(*t.deviceType).value_or(0) : 0;
}

// Leading rows are skipped and the rest keep file order. A frame byte that is not a number becomes
// 0, missing splits, Options and Description become empty, and Options stays as text.
std::vector<TemplateVariable> templateVariables(const TemplateTexts& t)
{
    std::vector<TemplateVariable> vars;
    for (const TemplateItemTexts& x : t.variables) {
        if (isLeadingRow(x))
            continue;
        TemplateVariable v;
        v.FrameNumber = numberOr(x, QStringLiteral("FrameNumber"), 1);
        v.PositionInFrame = numberOr(x, QStringLiteral("PositionInFrame"), 1);
        v.ObjectType = numberOr(x, QStringLiteral("ObjectType"), 0);
        v.PostOperation = numberOr(x, QStringLiteral("PostOperation"), 0);
        v.Units = numberOr(x, QStringLiteral("Units"), 0);
        std::vector<int32_t> frame;
        for (const QString& b : x.frame())
            frame.push_back(platform::toInt(b).value_or(0));
        v.Frame = frameDisplayText(frame);
        for (int k = 0; k < 4; ++k)
            v.splits[static_cast<size_t>(k)] = x.value(QStringLiteral("ON_Split%1").arg(k + 1)).value_or(QString());
        v.Options = x.value(QStringLiteral("Options")).value_or(QString());
        v.Description = x.value(QStringLiteral("Description")).value_or(QString());
        vars.push_back(v);
    }
    return vars;
}

} // namespace mbus
