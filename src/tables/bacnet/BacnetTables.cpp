/*
 * Describes the BACnet object tables (set access and mod slave) and the broadcast distribution
 * table as TableDescription values, and checks their rows. The factories build columns from shared
 * helpers and constant rule tables; the row checks take a RowView and ByteLimits and return the
 * first Failure met, or nothing. Byte limits come from the general parameters through
 * modSlaveByteLimits. objectsOutsideQuestion ties these together: it loads the parameters and the
 * mod slave table, works out the limits and lists the rows whose bytes fall outside them.
 */
#include "tables/bacnet/BacnetTables.h"

#include "parameters/ParGenFile.h"
#include "platform/text/Text.h"
#include "workspace/Validators.h"
#include "workspace/Workspace.h"

#include <array>

namespace tables::bacnet {

namespace {

// The eight bit numbers offered in the Bit column's pick list, 0 through 7.
const QStringList kBits = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};

// The thirteen read types shared by both read pages; each table appends its own string types to
// the returned copy.
QStringList readTypes13()
{
    return {QStringLiteral("Analog Input"),      QStringLiteral("Analog Value"),
            QStringLiteral("Binary Input"),      QStringLiteral("Binary Value"),
            QStringLiteral("Positive Integer Value"), QStringLiteral("Large Analog Value"),
            QStringLiteral("Integer Value"),     QStringLiteral("Multi State Input"),
            QStringLiteral("Multi State Value"), QStringLiteral("Life Safety Point"),
            QStringLiteral("Life Safety Zone"),  QStringLiteral("Access Door"),
            QStringLiteral("Accumulator")};
}

// The ten write types shared by both write pages; callers append string types as their model
// allows.
QStringList writeTypes10()
{
    return {QStringLiteral("Analog Out"),         QStringLiteral("Analog Value"),
            QStringLiteral("Binary Out"),         QStringLiteral("Binary Value"),
            QStringLiteral("Positive Integer Value"), QStringLiteral("Large Analog Value"),
            QStringLiteral("Integer Value"),      QStringLiteral("Multi State Output"),
            QStringLiteral("Multi State Value"),  QStringLiteral("Access Door")};
}

// The six (or, with `Swap`, seven) data columns of one page of an object table.
std::vector<ColumnDescription> objectColumns(int firstHeader, const QStringList& types, ListFill fill, bool swap,
                                      bool swapShown, bool lengthReadOnly)
{
    // Push order is column order: header texts run on from firstHeader, and the Swap column takes
    // no number. With firstHeader 360, for example, Data_Type is 360 and Mnemonic is 365.
    std::vector<ColumnDescription> c;
    c.push_back({.headerText = firstHeader, .attribute = QStringLiteral("Data_Type"), .editor = Editor::ComboList,
                 .items = types, .width = 150, .colour = 0xE0FAFE});
    c.push_back({.headerText = firstHeader + 1, .attribute = QStringLiteral("Eng_Unit"), .width = 100,
                 .colour = 0xE0FAFE});
    // Position is picked from a list built by `fill`: the input bytes on a read page, the output
    // bytes on a write page.
    c.push_back({.headerText = firstHeader + 2, .attribute = QStringLiteral("Position"), .editor = Editor::ComboList,
                 .fill = fill, .width = 64, .colour = 0xFCD6F4});
    c.push_back({.headerText = firstHeader + 3, .attribute = QStringLiteral("Bit"), .editor = Editor::ComboList,
                 .items = kBits, .width = 64, .colour = 0xFCD6F4});
    // Length can be made read-only, which the mod slave write page does for models that do not let
    // the user type it.
    c.push_back({.headerText = firstHeader + 4, .attribute = QStringLiteral("Length"), .width = 64,
                 .colour = 0xFCD6F4, .readOnly = lengthReadOnly});
    // Swap is hidden rather than left out, so every mod slave table has the same columns whatever
    // the model. A row without the attribute reads as "N".
    if (swap)
        c.push_back({.attribute = QStringLiteral("Swap"), .editor = Editor::DataCheckBox, .absent = QStringLiteral("N"),
                     .width = 40, .colour = 0xFFFFA8, .centred = true, .hidden = !swapShown,
                     .fixedHeader = QStringLiteral("Swap")});
    c.push_back({.headerText = firstHeader + 5, .attribute = QStringLiteral("Mnemonic"), .width = 250,
                 .colour = 0xFFFFFF});
    return c;
}

// Element, page and grid names all follow from `read`; only the page and number-header texts come
// from the caller.
SectionDescription objectPage(bool read, int pageText, int numberHeader)
{
    SectionDescription s;
    s.element = read ? QStringLiteral("BACnet_in_Read") : QStringLiteral("BACnet_in_Write");
    s.pageText = pageText;
    s.pageName = read ? QStringLiteral("TS_BACnet_in_Read") : QStringLiteral("TS_BACnet_in_Write");
    s.gridName = read ? QStringLiteral("ACG_BACnet_in_Read") : QStringLiteral("ACG_BACnet_in_Write");
    s.numberHeaderText = numberHeader;
    // The Data_Type column is the page's key column.
    s.keyColumn = ColType;
    return s;
}

// `bound` carries a value for the message, such as the highest allowed Position. With text -1 it
// carries the whole message.
Failure fail(int prefix, int text, QString bound = {})
{
    return Failure{prefix, text, std::move(bound)};
}

// Both ends are inclusive: inRange(65535, 0, 65535) holds.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// A read-page length rule: the exact type text, the bounds and the message.
struct LengthRule {
    // Compared exactly against the cell, so case and surrounding spaces must match the list's
    // text.
    const char* type;
    int lo, hi;
    int text;
};

// Types whose read-page Length has no rule of its own; a Length below 1 would make the object
// end before it starts.
bool openLengthType(const QString& type)
{
    // These types take any Length of 1 or more. Integer Value is among them because the read rule
    // tables hold no entry for it.
    return type == QLatin1String("Integer Value") || type == QLatin1String("Octet String") ||
           type == QLatin1String("CharacterString Value");
}

// A binary object's Length has no rule of its own, yet the image builder stores it and stops at
// a text that is no whole number: refused here, while the user can still mend it.
std::optional<Failure> binaryLengthNumber(const RowView& r, int prefix, const QString& page)
{
    // Accepted as soon as platform::toInt gives a value for the cell; its size is not checked
    // here.
    if (platform::toInt(r.cell(ColLength)))
        return std::nullopt;
    // Uses text -1, so the literal message itself travels as the bound.
    return fail(prefix, -1,
                QStringLiteral("!! [BACnet in %1] Length with variable \"%2\" must be a number").arg(page, r.cell(ColType)));
}

// The read page of both object tables; only the texts differ.
struct ReadTexts {
    // Message text numbers: the prefix, then one text per check, in the order checkReadRow applies
    // them.
    int prefix, engUnit, position, bit, end;
    std::array<LengthRule, 10> lengths;
};

// Checks run in order: unit, Position, the type's own rule, and last whether the object ends
// inside the area. For example, with nByteIn 244, an Analog Input at Position 240 with Length 4
// ends at 243 and passes; at 241 it ends at 244 and fails with t.end.
std::optional<Failure> checkReadRow(const RowView& r, const ReadTexts& t, int nByteIn)
{
    if (!inRange(r.number(ColEngUnit), 0, 65535))
        return fail(t.prefix, t.engUnit);
    const int pos = r.number(ColPosition);
    // Positions run from 0 to nByteIn - 1. With nByteIn 0 every Position is refused and the bound
    // shows "-1".
    if (!inRange(pos, 0, nByteIn - 1))
        return fail(t.prefix, t.position, QString::number(nByteIn - 1));
    const QString type = r.cell(ColType);
    int end = pos;
    // A binary object sits inside one byte, so its end stays at its Position and only a non-empty
    // Bit is needed.
    if (type == QLatin1String("Binary Input") || type == QLatin1String("Binary Value")) {
        if (r.cell(ColBit).isEmpty())
            return fail(t.prefix, t.bit);
        if (const std::optional<Failure> f = binaryLengthNumber(r, t.prefix, QStringLiteral("Read")))
            return f;
    } else {
        const int len = r.number(ColLength, 0);
        // A type has at most one entry in each table, so at most one rule applies. A type with no
        // entry and no open length is bounded only by the end check.
        for (const LengthRule& rule : t.lengths)
            if (type == QLatin1String(rule.type) && !inRange(len, rule.lo, rule.hi))
                return fail(t.prefix, rule.text);
        if (openLengthType(type) && len < 1)
            return fail(t.prefix, -1,
                        QStringLiteral("!! [BACnet in Read] Length with variable \"%1\" must be 1 or more").arg(type));
        // `end` is the last byte the object covers: Position 10 with Length 4 gives 13.
        end = pos + len - 1;
    }
    if (end >= nByteIn)
        return fail(t.prefix, t.end);
    return std::nullopt;
}

// Texts of the set access table's read page, under prefix 373.
const ReadTexts kMasterRead{373, 374, 375, 376, 377,
                            {{{"Analog Input", 1, 4, 1028},
                              {"Positive Integer Value", 1, 4, 1029},
                              {"Large Analog Value", 1, 8, 1030},
                              {"Analog Value", 1, 4, 1031},
                              {"Multi State Input", 1, 4, 1032},
                              {"Multi State Value", 1, 4, 1033},
                              {"Life Safety Point", 1, 2, 1034},
                              {"Life Safety Zone", 1, 2, 1035},
                              {"Access Door", 1, 1, 1036},
                              {"Accumulator", 1, 4, 1037}}}};

// The same rules for the mod slave read page; only the text numbers differ.
const ReadTexts kSlaveRead{464, 465, 466, 470, 471,
                           {{{"Analog Input", 1, 4, 467},
                             {"Positive Integer Value", 1, 4, 468},
                             {"Large Analog Value", 1, 8, 469},
                             {"Analog Value", 1, 4, 931},
                             {"Multi State Input", 1, 4, 932},
                             {"Multi State Value", 1, 4, 933},
                             {"Life Safety Point", 1, 2, 934},
                             {"Life Safety Zone", 1, 2, 935},
                             {"Access Door", 1, 1, 936},
                             {"Accumulator", 1, 4, 937}}}};

// Write-page length rules of the DMX and SNMP manager models.
const std::array<LengthRule, 8> kSlaveWriteLengths{{{"Analog Out", 1, 4, 1288},
                                                     {"Analog Value", 1, 4, 1289},
                                                     {"Positive Integer Value", 1, 4, 1290},
                                                     {"Large Analog Value", 1, 8, 1291},
                                                     {"Integer Value", 1, 4, 1292},
                                                     {"Multi State Output", 1, 4, 1293},
                                                     {"Multi State Value", 1, 4, 1294},
                                                     {"Access Door", 1, 1, 1295}}};

// The version comment saved with a mod slave table. Type 2016 shares 16's text, and any unlisted
// type gets the same text as type 2.
QString modSlaveComment(int type)
{
    switch (type) {
    case 2: return QStringLiteral("SW_VERSION = 1.301");
    case 4: return QStringLiteral("SW_VERSION = 1.103");
    case 6: return QStringLiteral("SW_VERSION = 1.203");
    case 7: return QStringLiteral("SW_VERSION = 1.201");
    case 8: return QStringLiteral("SW_VERSION = 1.002");
    case 9: return QStringLiteral("SW_VERSION = 1.302");
    case 10: return QStringLiteral("SW_VERSION = 1.000");
    case 11: return QStringLiteral("SW_VERSION = 1.001");
    case 12: return QStringLiteral("SW_VERSION = 1.004");
    case 13:
    case 14:
    case 15: return QStringLiteral("SW_VERSION = 1.000");
    case 16:
    case 2016: return QStringLiteral("SW_VERSION = 1.009");
    case 17: return QStringLiteral("SW_VERSION = 1.302");
    case 18: return QStringLiteral("SW_VERSION = 1.003");
    case 19: return QStringLiteral("SW_VERSION = 1.201");
    default: return QStringLiteral("SW_VERSION = 1.301");
    }
}

} // namespace

// --- object tables ---------------------------------------------------------------------------

TableDescription bacnetSetAccessTable()
{
    // Set access has a fixed layout: no Swap column, and Length is editable on both pages.
    TableDescription s;
    s.window = {.className = QStringLiteral("FBACnetSetAccess"), .captionText = 351, .descText = 352,
                .clientWidth = 784};
    s.buttons = {.ok = 353, .cancel = 354, .delRow = 355, .insRow = 356};
    s.deleteQuestionText = 382;
    s.path = [] { return workspace::ws().Path_BACnet_SetAccess; };
    s.root = QStringLiteral("BACnet_to_Modbus");
    s.comments = {{0, QStringLiteral("SW_VERSION = 1.702")}, {3, QStringLiteral("SW_VERSION = 1.405")}};
    // This table adds Octet String on both pages but never CharacterString Value.
    QStringList read = readTypes13();
    read << QStringLiteral("Octet String");
    QStringList write = writeTypes10();
    write << QStringLiteral("Octet String");
    SectionDescription r = objectPage(true, 357, 359);
    r.columns = objectColumns(360, read, ListFill::BytesIn, false, false, false);
    SectionDescription w = objectPage(false, 358, 366);
    w.columns = objectColumns(367, write, ListFill::BytesOut, false, false, false);
    s.sections = {r, w};
    // Up to 2000 objects, with 1439 bytes for each direction.
    s.capacity = 2000;
    s.limits = {1439, 1439};
    return s;
}

// The Swap column is 40 wide, which is why the window grows from 764 to 804 when it is shown.
TableDescription bacnetModSlaveTable(int converterType)
{
    const bool swapShown = modSlaveShowsSwap(converterType);
    TableDescription s;
    s.window = {.className = QStringLiteral("FBACnetSetAccess_ModSlave"), .captionText = 442, .descText = 443,
                .clientWidth = swapShown ? 804 : 764};
    s.buttons = {.ok = 444, .cancel = 445, .delRow = 446, .insRow = 447};
    s.deleteQuestionText = 476;
    s.path = [] { return workspace::ws().Path_BACnet_SetAccess_ModSlave; };
    s.root = QStringLiteral("BACnet_to_Modbus");
    s.otherComment = modSlaveComment(converterType);
    QStringList read = readTypes13();
    QStringList write = writeTypes10();
    // Only model 16 gets both string types, 19 gets Octet String alone, and every other model gets
    // neither.
    if (converterType == 16) {
        read << QStringLiteral("Octet String") << QStringLiteral("CharacterString Value");
        write << QStringLiteral("Octet String") << QStringLiteral("CharacterString Value");
    } else if (converterType == 19) {
        read << QStringLiteral("Octet String");
        write << QStringLiteral("Octet String");
    }
    SectionDescription r = objectPage(true, 448, 450);
    r.columns = objectColumns(451, read, ListFill::BytesIn, true, swapShown, false);
    SectionDescription w = objectPage(false, 449, 457);
    // The write Length is read-only except for models 16, 18 and 19.
    w.columns = objectColumns(458, write, ListFill::BytesOut, true, swapShown,
                              !modSlaveWriteLengthEditable(converterType));
    s.sections = {r, w};
    s.capacity = 2000;
    s.limits = {1439, 1439};
    return s;
}

// Trims and upper-cases first, so case and outer spaces do not matter. It returns a write type's
// fixed byte length, -1 for Octet String (variable length) and 0 for any other text,
// CharacterString Value and the read-only types included.
int CheckLengthData(const QString& type)
{
    const QString t = platform::upperAscii(platform::trim(type));
    if (t == QLatin1String("ANALOG OUT") || t == QLatin1String("ANALOG VALUE"))
        return 4;
    if (t == QLatin1String("BINARY OUT") || t == QLatin1String("BINARY VALUE"))
        return 1;
    if (t == QLatin1String("POSITIVE INTEGER VALUE") || t == QLatin1String("INTEGER VALUE"))
        return 4;
    if (t == QLatin1String("LARGE ANALOG VALUE"))
        return 8;
    if (t == QLatin1String("MULTI STATE OUTPUT") || t == QLatin1String("MULTI STATE VALUE"))
        return 4;
    if (t == QLatin1String("ACCESS DOOR"))
        return 1;
    if (t == QLatin1String("OCTET STRING"))
        return -1;
    return 0;
}

// For example, "Large Analog Value" gives "8" and "Octet String" gives "1". "CharacterString
// Value" gives "1" only for a mod slave table, and an unknown type gives nothing.
std::optional<QString> lengthForPickedType(const QString& picked, bool modSlave)
{
    // A picked type carries the list's own text: only its fixed length matters; the strings
    // start at one byte.
    const int fixed = CheckLengthData(picked);
    if (fixed > 0)
        return QString::number(fixed);
    // Upper-cased but not trimmed here, so a padded string type gives nothing.
    const QString t = platform::upperAscii(picked);
    if (t == QLatin1String("OCTET STRING") || (modSlave && t == QLatin1String("CHARACTERSTRING VALUE")))
        return QStringLiteral("1");
    return std::nullopt;
}

bool descLimitSet(const parameters::ParGenFile& parGen)
{
    // A missing or damaged file reads as one without the key.
    return parGen.keyFlag(QStringLiteral("BACnet_Desc_Chars_Limit"));
}

namespace {
// A byte count of the general parameters. 0 is the user's own count (an area of no bytes, where
// every Position is refused); a number outside `least` .. `most` (only a hand-edited file holds
// one, and a huge one would fill a pick list without end) counts as missing.
int byteCount(const parameters::ParGenFile& parGen, const char* key, int def, int most = 1440, int least = 0)
{
    // Falls back to `def` when the value is out of range. For example, EtherNetIP_NB_OUT of 2000
    // gives 500, while 0 stays 0.
    const int n = parGen.keyInt(QLatin1String(key), def);
    return n >= least && n <= most ? n : def;
}
} // namespace

ByteLimits modSlaveByteLimits(int converterType, const parameters::ParGenFile& parGen)
{
    // Models without a case of their own keep 1439 bytes each way.
    ByteLimits l{1439, 1439};
    switch (converterType) {
    case 6:
        l.in = byteCount(parGen, "PROFIBUS_SLAVE_NB_IN", 244);
        l.out = byteCount(parGen, "PROFIBUS_SLAVE_NB_OUT", 244);
        break;
    case 11:
        l.in = byteCount(parGen, "DNETS_NB_IN", 455);
        l.out = byteCount(parGen, "DNETS_NB_OUT", 455);
        break;
    case 12:
        l.in = byteCount(parGen, "EtherNetIP_NB_IN", 496);
        l.out = byteCount(parGen, "EtherNetIP_NB_OUT", 500);
        break;
    // Model 17 has a fixed 1024 bytes each way, whatever the parameters say.
    case 17: l = {1024, 1024}; break;
    case 18:
        // One byte per DMX channel, at most a universe's 512.
        l.in = byteCount(parGen, "DMX_Num_Channels", 512, 512, 1);
        l.out = l.in;
        break;
    // Model 19 has a fixed 1440 bytes each way.
    case 19: l = {1440, 1440}; break;
    default: break;
    }
    return l;
}

int dmxDirection(const parameters::ParGenFile& parGen)
{
    // Defaults to 1. objectsOutsideQuestion reads 0 as the read page only and any other value as
    // the write page only.
    return parGen.keyInt(QStringLiteral("DMX_DMX"), 1);
}

bool modSlaveShowsSwap(int converterType)
{
    // The models whose tables show the Swap column; the column exists for every model, hidden or
    // not.
    return converterType == 6 || converterType == 9 || converterType == 16 || converterType == 18;
}

bool modSlaveWriteLengthEditable(int converterType)
{
    // The models whose write Length the user types and whose write rules check it.
    return converterType == 16 || converterType == 18 || converterType == 19;
}

std::optional<Failure> checkBacnetSetAccessRow(const RowView& r, const ByteLimits& limits)
{
    // The read page shares checkReadRow with the mod slave table, using this table's texts.
    if (r.section() == ReadPage)
        return checkReadRow(r, kMasterRead, limits.in);
    constexpr int prefix = 373;
    if (!inRange(r.number(ColEngUnit), 0, 65535))
        return fail(prefix, 378);
    const int pos = r.number(ColPosition);
    if (!inRange(pos, 0, limits.out - 1))
        return fail(prefix, 379, QString::number(limits.out - 1));
    const QString type = r.cell(ColType);
    const int len = r.number(ColLength, -1);
    const int fixed = CheckLengthData(type);
    // A type with a fixed length needs exactly that length. A Large Analog Value with Length 4,
    // for example, fails with the bound "8", and a type CheckLengthData does not know requires
    // Length 0.
    if (fixed >= 0 && len != fixed)
        return fail(prefix, 1931, QString::number(fixed));
    // Only Octet String, matched exactly once trimmed, takes 1 to 50 bytes.
    if (fixed < 0 && platform::trim(type) == QLatin1String("Octet String") && !inRange(len, 1, 50))
        return fail(prefix, 1932);
    int end = pos;
    if (type == QLatin1String("Binary Out") || type == QLatin1String("Binary Value")) {
        if (r.cell(ColBit).isEmpty())
            return fail(prefix, 380);
    } else {
        // The end is worked out from the Length cell again, with 0 as the fallback this time.
        end = pos + r.number(ColLength, 0) - 1;
    }
    if (end >= limits.out)
        return fail(prefix, 381);
    return std::nullopt;
}

std::optional<Failure> checkBacnetModSlaveRow(const RowView& r, int converterType, const ByteLimits& limits)
{
    // Read rows use the mod slave texts; only the write page differs from set access.
    if (r.section() == ReadPage)
        return checkReadRow(r, kSlaveRead, limits.in);
    constexpr int prefix = 464;
    if (!inRange(r.number(ColEngUnit), 0, 65535))
        return fail(prefix, 472);
    const int pos = r.number(ColPosition);
    if (!inRange(pos, 0, limits.out - 1))
        return fail(prefix, 473, QString::number(limits.out - 1));
    const QString type = r.cell(ColType);
    int end = pos;
    if (type == QLatin1String("Binary Out") || type == QLatin1String("Binary Value")) {
        if (r.cell(ColBit).isEmpty())
            return fail(prefix, 474);
        if (const std::optional<Failure> f = binaryLengthNumber(r, prefix, QStringLiteral("Write")))
            return f;
    } else {
        const int len = r.number(ColLength, 0);
        // The models whose write Length the user types have rules for it.
        if (modSlaveWriteLengthEditable(converterType)) {
            for (const LengthRule& rule : kSlaveWriteLengths)
                if (type == QLatin1String(rule.type) && !inRange(len, rule.lo, rule.hi))
                    return fail(prefix, rule.text);
            if (type == QLatin1String("Octet String") && !inRange(len, 1, 50))
                return fail(prefix, 1943);
            if (openLengthType(type) && len < 1)
                return fail(prefix, -1,
                            QStringLiteral("!! [BACnet in Write] Length with variable \"%1\" must be 1 or more").arg(type));
        }
        // With Length 0 this gives pos - 1, so such an object passes the end check.
        end = pos + len - 1;
    }
    if (end >= limits.out)
        return fail(prefix, 475);
    return std::nullopt;
}

// For example, read and write counts of 1500 and 600 make 2100, above a capacity of 2000, and fail
// with the bound "2000".
std::optional<Failure> checkObjectCount(const std::vector<int>& checked, int capacity)
{
    int total = 0;
    for (int n : checked)
        total += n;
    if (total > capacity)
        return fail(-1, 1154, QString::number(capacity));
    return std::nullopt;
}

// --- objects outside the byte areas ----------------------------------------------------------

bool hasModSlaveTable(int converterType)
{
    // The same models that modSlaveComment names, 2016 included.
    switch (converterType) {
    case 2: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 16: case 2016: case 17: case 18: case 19:
        return true;
    default:
        return false;
    }
}

QStringList objectsOutsideByteAreas(const TableDescription& desc, const TableModel& table, const ByteLimits& limits,
                                    int onlyPage)
{
    QStringList lines;
    // onlyPage -1 checks both pages; otherwise only the named page is checked.
    for (const int page : {int(ReadPage), int(WritePage)}) {
        if (onlyPage >= 0 && page != onlyPage)
            continue;
        // Kept in 64 bits so that Position plus Length cannot overflow when compared.
        const qint64 size = page == ReadPage ? limits.in : limits.out;
        const QLatin1String pageName(page == ReadPage ? "BACnet in Read" : "BACnet in Write");
        // Rows are numbered from 1 up to rowCount inclusive.
        for (int row = 1; row <= table.rowCount(page); ++row) {
            const RowView r(desc, table, page, row);
            if (r.trimmed(ColType).isEmpty())
                continue;
            const int pos = r.number(ColPosition);
            // Negative positions are passed over and not listed.
            if (pos < 0)
                continue;
            const QString type = r.cell(ColType);
            // Binary Value is binary on both pages, Binary Input only on the read page and Binary
            // Out only on the write page.
            const bool binary = type == QLatin1String("Binary Value") ||
                                type == QLatin1String(page == ReadPage ? "Binary Input" : "Binary Out");
            const qint64 end = binary ? pos : qint64(pos) + r.number(ColLength, 0) - 1;
            // For example, with 244 bytes, Position 240 and Length 8 end at 247, so the row is
            // listed.
            if (pos < size && end < size)
                continue;
            // A binary row names its Bit and any other row its Length, each as the cell holds it.
            lines << QStringLiteral("%1, row %2: Position %3, %4 %5")
                         .arg(pageName)
                         .arg(row)
                         .arg(pos)
                         .arg(binary ? QStringLiteral("Bit") : QStringLiteral("Length"),
                              r.cell(binary ? ColBit : ColLength));
        }
    }
    return lines;
}

std::optional<QString> objectsOutsideQuestion(int converterType)
{
    // Models without a mod slave table have nothing to ask about.
    if (!hasModSlaveTable(converterType))
        return std::nullopt;
    const workspace::Workspace& w = workspace::ws();
    parameters::ParGenFile parGen;
    // Damaged parameters, or a damaged table below, lead to no question rather than a guess.
    if (parGen.load(w.Path_ParGen) == parameters::ParGenFile::Status::Damaged)
        return std::nullopt;
    const TableDescription desc = bacnetModSlaveTable(converterType);
    const LoadResult table = loadTable(desc, w.Path_BACnet_SetAccess_ModSlave, objectCapacity(false));
    if (table.damaged())
        return std::nullopt;
    const ByteLimits limits = modSlaveByteLimits(converterType, parGen);
    const bool dmx = converterType == 18;
    // A DMX gateway uses a single direction, so only that page is checked.
    const int onlyPage = !dmx ? -1 : dmxDirection(parGen) == 0 ? int(ReadPage) : int(WritePage);
    QStringList lines = objectsOutsideByteAreas(desc, table.model, limits, onlyPage);
    if (lines.isEmpty())
        return std::nullopt;
    // A count lowered to 0 can leave a whole table outside: the box names the first ones.
    constexpr int kNamed = 20;
    // For example, 25 lines keep the first 20 and gain "... and 5 more".
    if (lines.size() > kNamed) {
        const qsizetype more = lines.size() - kNamed;
        lines.erase(lines.begin() + kNamed, lines.end());
        lines << QStringLiteral("... and %1 more").arg(more);
    }
    // For DMX only the channel count is named, since both directions share it.
    const QString areas =
        dmx ? QStringLiteral("%1 DMX channels").arg(limits.in)
            : QStringLiteral("BACnet in Read: %1 bytes, BACnet in Write: %2 bytes").arg(limits.in).arg(limits.out);
    return QStringLiteral("These BACnet objects lie outside the byte areas of the general parameters (%1):\n%2\n"
                          "The gateway has no bytes for them. Go on with them as they are?")
        .arg(areas, lines.join(QLatin1Char('\n')));
}

// --- broadcast distribution table ------------------------------------------------------------

TableDescription bdtTable()
{
    // One page of broadcast peers; its columns carry hint texts, and it has copy and paste
    // buttons.
    TableDescription s;
    s.window = {.className = QStringLiteral("FBACnet_BDT"), .captionText = 2100, .descText = 2101,
                .clientWidth = 824};
    s.buttons = {.ok = 2102, .cancel = 2103, .delRow = 2104, .insRow = 2105, .copyRow = 2106, .pasteRow = 2107,
                 .okHint = 2108, .cancelHint = 2109, .delRowHint = 2110, .insRowHint = 2111, .copyRowHint = 2112,
                 .pasteRowHint = 2113};
    s.deleteQuestionText = 2129;
    s.path = [] { return workspace::ws().Path_BACnet_BDT; };
    s.root = QStringLiteral("BACnet_BDT");
    s.comments = {{0, QStringLiteral("SW_VERSION = 1.702")},  {2, QStringLiteral("SW_VERSION = 1.301")},
                  {7, QStringLiteral("SW_VERSION = 1.201")},  {8, QStringLiteral("SW_VERSION = 1.002")},
                  {9, QStringLiteral("SW_VERSION = 1.302")},  {1001, QStringLiteral("SW_VERSION = 1.102")}};
    SectionDescription g;
    g.gridName = QStringLiteral("ACG");
    g.numberHeaderText = 2114;
    // The IP address is the key, and the Enable column switches a row on or off.
    g.keyColumn = BdtIp;
    g.enableColumn = BdtEnable;
    // Every attribute has a default: a hand-shortened row still loads whole.
    g.columns = {{.headerText = 2115, .attribute = QStringLiteral("Enable"), .editor = Editor::DataCheckBox,
                  .fresh = QStringLiteral("Y"), .absent = QStringLiteral("Y"), .width = 50, .colour = 0xFFD8B0,
                  .centred = true, .hintText = 2120},
                 {.headerText = 2116, .attribute = QStringLiteral("IP_Address"), .absent = QString(), .width = 130,
                  .colour = 0xE0FAFE, .maxLength = 15, .hintText = 2121},
                 {.headerText = 2117, .attribute = QStringLiteral("SubNet_Mask"), .absent = QString(), .width = 130,
                  .colour = 0xE0FAFE, .hintText = 2122},
                 {.headerText = 2118, .attribute = QStringLiteral("Port"), .absent = QString(), .width = 100,
                  .colour = 0xE0FAFE, .hintText = 2123},
                 {.headerText = 2119, .attribute = QStringLiteral("Mnemonic"), .absent = QString(), .width = 350,
                  .colour = 0xFFFFFF, .hintText = 2124}};
    s.sections = {g};
    // At most 10 peers. There are no byte areas, so both limits are 0.
    s.capacity = 10;
    s.limits = {0, 0};
    // An empty address in the middle is passed over by the check; the save passes it over too,
    // so every checked peer is kept.
    s.skipEmptyKeys = true;
    s.autoSizeOnDoubleClick = true;
    s.enterMovesToNextCell = true;
    return s;
}

std::optional<Failure> checkBdtRow(const RowView& r)
{
    constexpr int prefix = 2125;
    uint8_t b[4];
    // A true result from IP_Text_To_Bytes refuses the row. The mask is read by the same address
    // parser.
    if (workspace::IP_Text_To_Bytes(r.cell(BdtIp), b[0], b[1], b[2], b[3]))
        return fail(prefix, 2126);
    if (workspace::IP_Text_To_Bytes(r.cell(BdtMask), b[0], b[1], b[2], b[3]))
        return fail(prefix, 2127);
    // The port must lie between 0 and 65535.
    if (!inRange(r.number(BdtPort), 0, 65535))
        return fail(prefix, 2128);
    return std::nullopt;
}

} // namespace tables::bacnet
