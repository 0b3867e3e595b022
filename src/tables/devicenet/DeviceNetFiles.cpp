#include "tables/devicenet/DeviceNetFiles.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlRowReader.h"
#include "tables/plain/PlainTable.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace tables::devicenet {

namespace {

QString attributeMessage(const QString& where, const QString& attr, const QString& problem)
{
    return QStringLiteral("%1: the attribute \"%2\" %3").arg(where, attr, problem);
}

// A whole number in `low`..`high`; otherwise the message.
std::optional<int> numberIn(const QString& text, int low, int high, const QString& where, const QString& attr,
                            QString& error)
{
    const std::optional<int32_t> v = platform::toInt(text);
    if (!v) {
        error = attributeMessage(where, attr, QStringLiteral("must be a whole number, not \"%1\".").arg(text));
        return std::nullopt;
    }
    if (*v < low || *v > high) {
        error = attributeMessage(where, attr, QStringLiteral("must lie between %1 and %2, not %3.").arg(low).arg(high).arg(*v));
        return std::nullopt;
    }
    return *v;
}

// The texts of the offsets file's rows as the slaves keep them. A full network is over eight
// million rows that name a few thousand positions: each distinct `Offset` text is read and
// checked once and its string shared by every row that holds it, and a description equal to the
// row's before it shares that row's string.
class RowTexts {
public:
    struct Offset {
        QString text;
        std::optional<int32_t> outside; // a position outside the byte array
    };
    const Offset& offset(std::string_view utf8)
    {
        auto it = offsets_.find(utf8);
        if (it == offsets_.end()) {
            Offset o{platform::fromUtf8KeepingMarks(utf8), std::nullopt};
            if (const std::optional<int32_t> p = platform::toInt(o.text); p && (*p < 0 || *p >= kByteArraySize))
                o.outside = *p;
            it = offsets_.emplace(utf8, std::move(o)).first;
        }
        return it->second;
    }
    const QString& mnemonic(std::string_view utf8)
    {
        if (!haveLast_ || utf8 != last_) {
            haveLast_ = true;
            last_ = utf8;
            lastText_ = utf8.empty() ? QString() : platform::fromUtf8KeepingMarks(utf8);
        }
        return lastText_;
    }

private:
    // Keys are views of the reader's copy of the file, which outlives this.
    std::unordered_map<std::string_view, Offset> offsets_;
    bool haveLast_ = false;
    std::string_view last_;
    QString lastText_;
};

// A row of "ByteIN" or "ByteOUT" as the file holds it: the first `Offset` and `Mnemonic`.
struct ByteRow {
    std::optional<std::string_view> offset;
    std::optional<std::string_view> mnemonic;
};

// What the file holds for one slave: per direction, whether the element is there (the first of
// its name counts) and its rows, as far as the slave has bytes.
struct NodeRows {
    std::array<bool, 2> present{};
    std::array<std::vector<ByteRow>, 2> rows;
};

// The bytes of one direction of a slave from its rows.
QString takeBytes(const NodeRows& node, int direction, QStringList& offsets, QStringList& mnemonics,
                  const QString& slave, RowTexts& texts)
{
    const char* name = direction == 0 ? "ByteIN" : "ByteOUT";
    const std::vector<ByteRow>& rows = node.rows[size_t(direction)];
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto where = [&] { return QStringLiteral("%1, %2 byte %3").arg(slave, QLatin1String(name)).arg(i); };
        if (!rows[i].offset)
            return attributeMessage(where(), QStringLiteral("Offset"), QStringLiteral("is missing."));
        if (!rows[i].mnemonic)
            return attributeMessage(where(), QStringLiteral("Mnemonic"), QStringLiteral("is missing."));
        const RowTexts::Offset& o = texts.offset(*rows[i].offset);
        if (o.outside)
            return attributeMessage(where(), QStringLiteral("Offset"),
                                    QStringLiteral("must be \"None\" or a position between 0 and %1, not %2.")
                                        .arg(kByteArraySize - 1)
                                        .arg(*o.outside));
        offsets[qsizetype(i)] = o.text;
        mnemonics[qsizetype(i)] = texts.mnemonic(*rows[i].mnemonic);
    }
    return {};
}

// The bytes appendAttributeValue() gives for `text`.
qsizetype attributeValueSize(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (c < 0x80)
            n += c == '&' ? 5 : c == '<' ? 4 : c == '"' ? 6 : c < 32 ? 5 : 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            n += 4, ++i;
        else if (QChar::isSurrogate(c))
            n += 1; // a lone one becomes "?"
        else
            n += 3;
    }
    return n;
}

// The XML layer's writing of an attribute value: UTF-8, cut at a NUL character, with '&', '<',
// '"' and every other character below 32 escaped.
void appendAttributeValue(QByteArray& out, const QString& text)
{
    const qsizetype at = out.size();
    out.resize(at + attributeValueSize(text));
    char* w = out.data() + at;
    const auto put = [&w](std::string_view s) {
        std::memcpy(w, s.data(), s.size());
        w += s.size();
    };
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end) {
        const char16_t c = p->unicode();
        if (c >= 0x80) {
            const QChar* run = p;
            while (p < end && p->unicode() >= 0x80)
                ++p;
            const QByteArray utf8 = QStringView(run, p).toUtf8();
            if (const qsizetype used = w - out.constData(); used + utf8.size() > out.size()) {
                out.resize(used + utf8.size() + (end - p) * 6); // the room counted fell short
                w = out.data() + used;
            }
            put(std::string_view(utf8.constData(), size_t(utf8.size())));
            continue;
        }
        ++p;
        if (c == 0)
            break;
        switch (c) {
        case '&': put("&amp;"); break;
        case '<': put("&lt;"); break;
        case '"': put("&quot;"); break;
        default:
            if (c < 32) {
                const char escaped[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
                put(std::string_view(escaped, sizeof escaped));
            } else {
                *w++ = char(c);
            }
        }
    }
    out.resize(w - out.constData());
}

void appendText(QByteArray& out, std::string_view s) { out.append(s.data(), qsizetype(s.size())); }

} // namespace

NetTable readNetTable(const QString& path)
{
    NetTable t;
    platform::XmlDocument doc;
    const std::vector<platform::XmlNode> rows = rootElements(doc, path, t.error);
    const QString file = QFileInfo(path).fileName();
    static const std::array<QString, 4> kAttrs{QStringLiteral("ID"), QStringLiteral("NB_IN"), QStringLiteral("NB_OUT"),
                                               QStringLiteral("Mnemonic")};
    // A hand-made file with more rows than the grid has would otherwise fill the editor past
    // its last row and give each extra slave up to twice 65535 bytes to hold.
    const size_t kept = std::min(rows.size(), static_cast<size_t>(kMaxSlaves));
    for (size_t i = 0; i < kept; ++i) {
        const platform::XmlNode& row = rows[i];
        std::array<QString, 4> values;
        for (size_t a = 0; a < kAttrs.size(); ++a) {
            const std::optional<QString> v = row.attribute(kAttrs[a]);
            if (!v) {
                t.error = attributeMessage(QStringLiteral("%1, row %2").arg(file).arg(i + 1), kAttrs[a],
                                           QStringLiteral("is missing."));
                return t;
            }
            values[a] = *v;
        }
        t.rows.push_back({values[0], values[1], values[2], values[3]});
    }
    if (rows.size() > kept)
        t.error = QStringLiteral("%1 holds %2 slaves; the network has room for %3.").arg(file).arg(rows.size()).arg(kMaxSlaves);
    return t;
}

SlaveList Load_Slave_DN(const QString& netPath)
{
    return slavesFromNet(readNetTable(netPath), QFileInfo(netPath).fileName());
}

SlaveList slavesFromNet(const NetTable& net, const QString& file)
{
    SlaveList list;
    for (size_t i = 0; i < net.rows.size(); ++i) {
        const NetRow& r = net.rows[i];
        const QString where = QStringLiteral("%1, row %2").arg(file).arg(i + 1);
        QString error;
        const std::optional<int> id = numberIn(r.ID, 0, kMaxNodeId, where, QStringLiteral("ID"), error);
        const std::optional<int> in = id ? numberIn(r.NB_IN, 0, kMaxByteCount, where, QStringLiteral("NB_IN"), error)
                                         : std::nullopt;
        const std::optional<int> out = in ? numberIn(r.NB_OUT, 0, kMaxByteCount, where, QStringLiteral("NB_OUT"), error)
                                          : std::nullopt;
        if (!out) {
            list.error = error;
            return list;
        }
        Slave s;
        s.ID = static_cast<uint8_t>(*id);
        s.ByteIN = static_cast<uint16_t>(*in);
        s.ByteOUT = static_cast<uint16_t>(*out);
        const QString none = QStringLiteral("None");
        s.List_ByteIN = QStringList(s.ByteIN, none);
        s.List_ByteIN_M = QStringList(s.ByteIN, QString());
        s.List_ByteOUT = QStringList(s.ByteOUT, none);
        s.List_ByteOUT_M = QStringList(s.ByteOUT, QString());
        list.slaves.push_back(std::move(s));
    }
    list.error = net.error;
    return list;
}

QString Load_Offset_Slave_DN(SlaveList& list, const QString& defOffPath, int* nodes)
{
    if (nodes)
        *nodes = 0;
    if (!platform::entryExists(defOffPath))
        return {};
    const QString file = QFileInfo(defOffPath).fileName();
    QString why;
    std::optional<QByteArray> bytes = platform::readWholeFile(defOffPath, &why, kMaxOffsetsFileBytes);
    if (!bytes)
        return QStringLiteral("The file %1 cannot be read: %2").arg(file, why);

    // Read as a stream rather than into a document: a full network's document took gigabytes.
    // The root is the first element at document level, each child element of it a slave's
    // "Nodo_DNET" by position; the whole file is read before any byte takes a value, so a file
    // that cannot be read changes no byte.
    platform::XmlRowReader r(std::move(*bytes));
    const size_t slaves = list.slaves.size();
    std::vector<NodeRows> read(slaves);
    bool haveRoot = false;
    bool inRoot = false;
    int nodeCount = 0;
    int direction = -1; // the "ByteIN" (0) or "ByteOUT" (1) whose rows come, of a slave
    for (bool done = false; !done;) {
        switch (r.next()) {
        case platform::XmlRowReader::Event::Done: done = true; break;
        case platform::XmlRowReader::Event::Error: return QStringLiteral("The file %1 cannot be read: %2").arg(file, r.error());
        case platform::XmlRowReader::Event::Restart: // read again as Windows-1252
            read.assign(slaves, NodeRows{});
            haveRoot = inRoot = false;
            nodeCount = 0;
            direction = -1;
            break;
        case platform::XmlRowReader::Event::EndElement:
            if (r.depth() == 0)
                inRoot = false;
            else if (r.depth() == 2)
                direction = -1;
            break;
        case platform::XmlRowReader::Event::StartElement: {
            const int depth = r.depth();
            if (depth == 0) {
                inRoot = !haveRoot;
                haveRoot = true;
            } else if (inRoot && depth == 1) {
                ++nodeCount;
            } else if (inRoot && depth == 2 && size_t(nodeCount) <= slaves) {
                NodeRows& node = read[size_t(nodeCount - 1)];
                const int d = platform::sameName(r.name(), "ByteIN") ? 0 : platform::sameName(r.name(), "ByteOUT") ? 1 : -1;
                if (d >= 0 && !node.present[size_t(d)]) {
                    node.present[size_t(d)] = true;
                    direction = d;
                }
            } else if (inRoot && depth == 3 && direction >= 0) {
                const Slave& s = list.slaves[size_t(nodeCount - 1)];
                std::vector<ByteRow>& rows = read[size_t(nodeCount - 1)].rows[size_t(direction)];
                const size_t count = direction == 0 ? s.ByteIN : s.ByteOUT;
                if (rows.empty())
                    rows.reserve(count); // the lists of the slave have that room already
                if (rows.size() < count) {
                    ByteRow row;
                    for (const platform::XmlRowAttribute& a : r.attributes()) {
                        if (!row.offset && platform::sameName(a.name, "Offset"))
                            row.offset = a.value;
                        else if (!row.mnemonic && platform::sameName(a.name, "Mnemonic"))
                            row.mnemonic = a.value;
                    }
                    rows.push_back(row);
                }
            }
            break;
        }
        }
    }
    if (!haveRoot)
        return QStringLiteral("The file %1 holds no table.").arg(file);
    if (nodes)
        *nodes = nodeCount;

    RowTexts texts;
    for (size_t k = 0; k < slaves && k < size_t(nodeCount); ++k) {
        Slave& s = list.slaves[k];
        const QString slave = QStringLiteral("%1, slave %2 (ID %3)").arg(file).arg(k + 1).arg(s.ID);
        if (QString e = takeBytes(read[k], 0, s.List_ByteIN, s.List_ByteIN_M, slave, texts); !e.isEmpty())
            return e;
        if (QString e = takeBytes(read[k], 1, s.List_ByteOUT, s.List_ByteOUT_M, slave, texts); !e.isEmpty())
            return e;
    }
    return {};
}

std::optional<int> offsetPosition(const QString& offset)
{
    const std::optional<int32_t> v = platform::toInt(offset);
    if (!v)
        return std::nullopt;
    return *v;
}

std::optional<OffsetClash> Check_Data(const std::vector<Slave>& slaves)
{
    // Who took each position first: slave ID and byte number.
    std::vector<std::pair<int, int>> taken(kByteArraySize, {-1, -1});
    for (const Slave& s : slaves) {
        for (int i = 0; i < s.List_ByteOUT.size(); ++i) {
            const int position = offsetPosition(s.List_ByteOUT[i]).value_or(-1);
            if (position < 0)
                continue; // "None"
            if (position >= kByteArraySize)
                return OffsetClash{-1, -1, s.ID, i, position, true};
            std::pair<int, int>& first = taken[static_cast<size_t>(position)];
            if (first.first >= 0)
                return OffsetClash{first.first, first.second, s.ID, i, position, false};
            first = {s.ID, i};
        }
    }
    return std::nullopt;
}

namespace {

// The pieces of the offsets file around its values.
constexpr std::string_view kEmpty = "<Define_Offset />\n<!--SW_VERSION = 1.000-->\n";
constexpr std::string_view kRootStart = "<Define_Offset>\n";
constexpr std::string_view kRootEnd = "</Define_Offset>\n<!--SW_VERSION = 1.000-->\n";
constexpr std::string_view kNodeStart = "  <Nodo_DNET>\n";
constexpr std::string_view kNodeEnd = "  </Nodo_DNET>\n";
constexpr std::string_view kDirectionStart = "    <";
constexpr std::string_view kDirectionEmpty = " />\n";
constexpr std::string_view kDirectionOpen = ">\n";
constexpr std::string_view kDirectionEnd = "    </";
constexpr std::string_view kRowStart = "      <row Offset=\"";
constexpr std::string_view kRowMiddle = "\" Mnemonic=\"";
constexpr std::string_view kRowEnd = "\" />\n";
constexpr std::string_view kDirections[] = {"ByteIN", "ByteOUT"};

std::array<std::pair<const QStringList*, const QStringList*>, 2> directionsOf(const Slave& s)
{
    return {{{&s.List_ByteIN, &s.List_ByteIN_M}, {&s.List_ByteOUT, &s.List_ByteOUT_M}}};
}

// The length of offsetsXml(slaves), counted before it is built.
qint64 offsetsXmlSize(const std::vector<Slave>& slaves)
{
    if (slaves.empty())
        return qint64(kEmpty.size());
    // Texts are shared by many bytes (a position, a description copied down): a text that is
    // the one counted before, by its very characters, is not counted again.
    struct Counted {
        const QChar* data = nullptr;
        qsizetype length = -1;
        qint64 size = 0;
        qint64 operator()(const QString& text)
        {
            if (text.constData() != data || text.size() != length) {
                data = text.constData();
                length = text.size();
                size = attributeValueSize(text);
            }
            return size;
        }
    } offsetSize, mnemonicSize;
    qint64 size = qint64(kRootStart.size() + kRootEnd.size());
    for (const Slave& s : slaves) {
        size += qint64(kNodeStart.size() + kNodeEnd.size());
        for (int d = 0; d < 2; ++d) {
            const auto [offsets, mnemonics] = directionsOf(s)[size_t(d)];
            const qint64 name = qint64(kDirections[d].size());
            if (offsets->isEmpty()) {
                size += qint64(kDirectionStart.size() + kDirectionEmpty.size()) + name;
                continue;
            }
            size += qint64(kDirectionStart.size() + kDirectionOpen.size() + kDirectionEnd.size() + kDirectionOpen.size()) +
                    2 * name;
            for (qsizetype i = 0; i < offsets->size(); ++i)
                size += qint64(kRowStart.size() + kRowMiddle.size() + kRowEnd.size()) + offsetSize(offsets->at(i)) +
                        mnemonicSize(mnemonics->value(i));
        }
    }
    return size;
}

} // namespace

QByteArray offsetsXml(const std::vector<Slave>& slaves)
{
    // Written here rather than through a document, byte for byte as the XML layer would save one:
    // a full network's document of eight million rows took a minute and gigabytes to build. The
    // length is counted first: growing a buffer of hundreds of megabytes copies it each time.
    const qint64 size = offsetsXmlSize(slaves);
    QByteArray out;
    out.reserve(qsizetype(size));
    if (slaves.empty()) {
        appendText(out, kEmpty);
        return out;
    }
    appendText(out, kRootStart);
    for (const Slave& s : slaves) {
        appendText(out, kNodeStart);
        for (int d = 0; d < 2; ++d) {
            const auto [offsets, mnemonics] = directionsOf(s)[size_t(d)];
            appendText(out, kDirectionStart);
            appendText(out, kDirections[d]);
            if (offsets->isEmpty()) {
                appendText(out, kDirectionEmpty);
                continue;
            }
            appendText(out, kDirectionOpen);
            for (qsizetype i = 0; i < offsets->size(); ++i) {
                appendText(out, kRowStart);
                appendAttributeValue(out, offsets->at(i));
                appendText(out, kRowMiddle);
                appendAttributeValue(out, mnemonics->value(i));
                appendText(out, kRowEnd);
            }
            appendText(out, kDirectionEnd);
            appendText(out, kDirections[d]);
            appendText(out, kDirectionOpen);
        }
        appendText(out, kNodeEnd);
    }
    appendText(out, kRootEnd);
    Q_ASSERT(out.size() == size); // the limit is held to the count, before the bytes are built
    return out;
}

bool Save_Offset_Slave_DN(const std::vector<Slave>& slaves, const QString& path, QString* error)
{
    QString why;
    if (path.isEmpty())
        why = QStringLiteral("no project is open");
    // Refused before the bytes are built: descriptions pasted by the megabyte could ask for more
    // memory than there is.
    else if (const std::optional<QString> tooLarge = platform::writeLimitRefusal(offsetsXmlSize(slaves), kMaxOffsetsFileBytes))
        why = *tooLarge;
    else if (platform::writeWholeFile(path, offsetsXml(slaves), &why, kMaxOffsetsFileBytes))
        return true;
    if (error)
        *error = QStringLiteral("Error! The file %1 cannot be written: %2").arg(QFileInfo(path).fileName(), why);
    return false;
}

} // namespace tables::devicenet
