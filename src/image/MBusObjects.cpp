/*
 * Turns an M-Bus network model into the BACnet object table of an image. kindOf sorts each
 * variable into one of four object kinds, and plan walks the nodes once per kind to list the
 * objects in table order. Make_MBus_Objects adds four command objects, checks the room in the
 * table and the name pool, then fills the entries and writes each name into the pool;
 * Count_MBus_Objects runs the same plan only to count. The Write functions copy a filled table and
 * its whole pool into a bank at an offset.
 */
#include "image/MBusObjects.h"

#include "platform/text/UserError.h"

#include <algorithm>
#include <array>

namespace image {

namespace {

// A variable of kind None matches no pass, so it makes no object.
enum class Kind { None, AnalogInput, DateTime, PositiveInteger, String };

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The kind of object a variable gives. A node read by position says it with its BACnet data
// type; a node read by type with the type of data and, for type 19, the VIFE code.
Kind kindOf(const TMBus_Nodo& n, const TMBus_Variabile& v, bool bank)
{
    // Dimension 7 is checked first, so it gives a string object whatever the node's Var_Type or
    // type of data.
    if (v.Dimension == 7)
        return Kind::String;
    if (n.Var_Type != 0) {
        switch (v.BACnet_DataType) {
        case 0: return Kind::AnalogInput;
        case 1: return Kind::DateTime;
        case 2: return Kind::PositiveInteger;
        default: return Kind::None;
        }
    }
    const int t = v.Type_Of_Data;
    if (t <= 18)
        return Kind::AnalogInput;
    // Type of data 19 splits on the VIFE code. The bank adds 131 and 137 to 146 as analog inputs,
    // and 126 to 130 and 132 to 136 as positive integers, so outside the bank a VIFE of 140 gives
    // None.
    if (t == 19) {
        const int e = v.VIFE;
        if (e == 38 || e == 39 || in(e, 51, 69) || (bank && (e == 131 || in(e, 137, 146))))
            return Kind::AnalogInput;
        if (e == 50)
            return Kind::DateTime;
        if (in(e, 1, 37) || in(e, 40, 49) || in(e, 70, 125) || (bank && (in(e, 126, 130) || in(e, 132, 136))))
            return Kind::PositiveInteger;
        return Kind::None;
    }
    if (t == 20)
        return Kind::DateTime;
    // Types 21 to 25 give positive integers; 26 and above give no object.
    if (t <= 25)
        return Kind::PositiveInteger;
    return Kind::None;
}

// An object to make. Its name is `prefix` ("NS_", "IN_" or none) followed by `text`; both are
// joined only as they are written into the name pool.
struct Planned {
    uint32_t position;
    uint16_t unit;
    uint8_t size;
    uint8_t flags;
    const char* prefix; // 3 characters, or nullptr
    const QString* text;
    qsizetype nameLength() const { return (prefix ? 3 : 0) + text->size(); }
};

struct NodeList {
    const std::vector<TMBus_Nodo>* nodes;
    const std::vector<TMBus_Add_Nodo>* adds;
};

std::vector<NodeList> listsOf(const MBusNetworkModel& m, bool bank)
{
    // Wired nodes come first; wireless nodes are listed only in the bank, so outside it they make
    // no objects.
    std::vector<NodeList> lists{{&m.wired, &m.wiredAdd}};
    if (bank)
        lists.push_back({&m.wireless, &m.wirelessAdd});
    return lists;
}

// Every object of the four passes, in table order, and the counts per kind.
std::vector<Planned> plan(const MBusNetworkModel& m, bool bank, MBusObjectCounts& counts)
{
    const std::vector<NodeList> lists = listsOf(m, bank);
    // The kind of every variable, found once for the four passes.
    std::vector<Kind> kinds;
    size_t objects = 0;
    for (const NodeList& l : lists)
        for (const TMBus_Nodo& n : *l.nodes) {
            // Two per node covers a node-state and an identification object. Each takes one value,
            // matched by at most one pass, so this is an upper bound.
            objects += 2 + n.Vars.size();
            for (const TMBus_Variabile& v : n.Vars)
                kinds.push_back(kindOf(n, v, bank));
        }
    std::vector<Planned> out;
    out.reserve(objects + 4); // the command objects follow
    // `k` walks the variables in the same order as the loop that filled `kinds`, so every pass
    // must visit the lists and nodes in that order.
    auto pass = [&](Kind kind, uint32_t& count, uint8_t nodeValue) {
        size_t k = 0;
        for (const NodeList& l : lists)
            for (size_t i = 0; i < l.nodes->size(); ++i) {
                const TMBus_Nodo& n = (*l.nodes)[i];
                const TMBus_Add_Nodo& a = (*l.adds)[i];
                // A nodeValue of 0 turns node objects off for the pass. A Node_State of 129 gives
                // an analog-input NS_ object in the first pass, 1 a positive-integer one in the
                // third, and any other value none; Ident_Num is read the same way.
                if (nodeValue != 0 && n.Node_State == nodeValue) {
                    out.push_back({a.Add_NS, 95, 4, 0, "NS_", &n.Desc});
                    ++count;
                }
                if (nodeValue != 0 && n.Ident_Num == nodeValue) {
                    out.push_back({a.Add_IN, 95, 4, 0, "IN_", &n.Desc});
                    ++count;
                }
                for (const TMBus_Variabile& v : n.Vars) {
                    if (kinds[k++] != kind)
                        continue;
                    // Strings take the variable's Length, date-times 8 bytes, all other kinds 4.
                    const uint8_t size = kind == Kind::String ? v.Length : kind == Kind::DateTime ? 8 : 4;
                    out.push_back({v.Data_Address, v.BACnet_EngUnit, size, 0, nullptr, &v.Desc});
                    ++count;
                }
            }
    };
    // The order of the passes is the table order: analog inputs, then date-times, positive
    // integers and strings.
    pass(Kind::AnalogInput, counts.analogInput, 129);
    pass(Kind::DateTime, counts.dateTime, 0);
    pass(Kind::PositiveInteger, counts.positiveInteger, 1);
    pass(Kind::String, counts.string, 0);
    return out;
}

} // namespace

uint32_t Count_MBus_Objects(const MBusNetworkModel& model, bool bank, uint8_t descCharsLimitFlag)
{
    MBusObjectCounts counts;
    plan(model, bank, counts);
    // The count is capped at the table's entries for the flag: 1024 when it is set, 2048
    // otherwise.
    return std::min<uint32_t>(counts.variables(), descCharsLimitFlag ? 1024 : 2048);
}

MBusObjectCounts Make_MBus_Objects(BacnetObjectTable& t, const MBusNetworkModel& model, const MBusObjectRules& rules,
                                   int maxEntries)
{
    MBusObjectCounts counts;
    std::vector<Planned> objects = plan(model, rules.bank, counts);
    // The four command objects end the table, each at position 0 with flag 1. In the bank their
    // names carry the device instance: instance 12 in the short form gives Dev12_Addr.
    static const char* const kPlain[4] = {"AppReset_SUBCODE", "Address", "Execute_Command", "Reset_Converter"};
    static const char* const kShort[4] = {"_ApReS", "_Addr", "_ExCom", "_ResCo"};
    static const char* const kLong[4] = {"_AppReset_SUBCODE", "_Address", "_Execute_Command", "_Reset_Converter"};
    const QString n = QString::number(rules.deviceInstance);
    std::array<QString, 4> commandNames;
    for (size_t k = 0; k < 4; ++k) {
        QString& name = commandNames[k];
        name = QLatin1String(kPlain[k]);
        if (rules.bank)
            name = rules.descCharsLimitFlag ? QStringLiteral("Device") + n + QLatin1String(kLong[k])
                                            : QStringLiteral("Dev") + n + QLatin1String(kShort[k]);
        // `&name` stays valid while the entries are written below, since commandNames lives to the
        // end of the function.
        objects.push_back({0, 95, 4, 1, nullptr, &name});
    }
    counts.command = 4;

    // Names are cut to the limit; an empty one takes no room in the pool.
    const qsizetype limit = objectNameLimit(rules.descCharsLimitFlag);
    int64_t poolBytes = 1;
    for (const Planned& o : objects)
        if (const qsizetype length = std::min(o.nameLength(), limit); length > 0)
            poolBytes += length + 1;
    // Both room checks run before Clear_BACnet_Objects, so a network that does not fit leaves the
    // table as it was.
    if (static_cast<int64_t>(objects.size()) > maxEntries)
        throw platform::UserError(
            QStringLiteral("The M-Bus network makes %1 BACnet objects; the BACnet object table of the image has room "
                           "for %2.")
                .arg(objects.size())
                .arg(maxEntries));
    if (poolBytes > kMnemonicPoolSize)
        throw platform::UserError(
            QStringLiteral("The object names of the M-Bus network take %1 bytes; the name pool of the image has room "
                           "for %2.")
                .arg(poolBytes)
                .arg(kMnemonicPoolSize));

    Clear_BACnet_Objects(t);
    for (const Planned& o : objects) {
        BacnetObjectEntry& e = t.entries[static_cast<size_t>(t.count++)];
        e.Position = o.position;
        e.Eng_Unit = o.unit;
        e.Length = o.size;
        e.Flags = o.flags;
        const qsizetype length = std::min(o.nameLength(), limit);
        // An empty name points at the pool base and writes nothing into the pool.
        if (length == 0) {
            e.Mnemonic_Address = rules.poolBase;
            continue;
        }
        e.Mnemonic_Address = rules.poolBase + static_cast<uint32_t>(t.poolNext);
        uint8_t* out = t.pool.data() + t.poolNext;
        qsizetype k = 0;
        // The prefix is copied first and counts toward the limit. With NS_ and Boiler under a
        // limit of 6, the length is 6, the prefix fills k 0 to 2, and the text adds Boi.
        if (o.prefix)
            for (; k < 3 && k < length; ++k)
                *out++ = static_cast<uint8_t>(o.prefix[k]);
        const QChar* text = o.text->constData();
        for (const qsizetype from = k; k < length; ++k)
            *out++ = static_cast<uint8_t>(text[k - from].unicode() & 0xFF);
        *out = 0;
        t.poolNext += static_cast<int32_t>(length + 1);
    }
    return counts;
}

uint32_t fullAreaPoolBase(uint8_t flag) { return flag ? 0x64000 : 0x68000; }

uint32_t compactAreaPoolBase(int32_t a, uint32_t objectCount)
{
    // The pool lies 16 bytes per object above a + 0x124000, so 10 objects put it 160 bytes higher.
    return static_cast<uint32_t>(a) + 0x124000 + 16 * objectCount;
}

uint32_t bankAreaPoolBase(uint8_t flag) { return 325632 + (flag ? 0x4000 : 0x8000); }

int32_t Write_MBus_Objects(BankBuffer& bank, const BacnetObjectTable& t, uint8_t flag, int32_t offset)
{
    BankWriter w(bank, offset);
    // Writes 1024 or 2048 entry slots by the flag, as Count_MBus_Objects caps them, then the whole
    // pool whatever part of it is used. It returns the offset after the pool.
    writeObjectEntries(w, t, flag ? 1024 : 2048);
    w.bytes(t.pool.data(), kMnemonicPoolSize);
    return w.offset();
}

int32_t Write_MBus_Objects_Compact(BankBuffer& bank, const BacnetObjectTable& t, int n, int32_t a)
{
    BankWriter w(bank, a);
    // Here the number of entry slots is `n`, given by the caller.
    writeObjectEntries(w, t, n);
    w.bytes(t.pool.data(), kMnemonicPoolSize);
    return w.offset();
}

} // namespace image
