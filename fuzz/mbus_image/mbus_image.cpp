// The image builder's reading of M_Bus.xml on arbitrary bytes, by each of its three builds:
// the model, its objects and its node tables come out or a UserError does, never a crash, and
// the tables take exactly the bytes that were counted for them. The builds' one-pass reading of
// the file refuses what the network's DOM reading refuses and makes the same models of the rest.
#include "image/MBusModel.h"
#include "image/MBusObjects.h"
#include "platform/text/UserError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Writes one node table pair into a bank of the size nodeTablesSize counted, and aborts unless the
// writer stops exactly at that size, so the count and the write agree byte for byte.
void writeTables(const std::vector<image::TMBus_Nodo>& nodes, const std::vector<image::TMBus_Add_Nodo>& adds)
{
    const int64_t size = image::nodeTablesSize(nodes);
    // Tables over 1 << 20 bytes (1048576) are skipped to keep the bank allocation bounded.
    if (size > (1 << 20))
        return;
    // Record addresses from 13 are assigned on a copy, leaving the model's nodes as they were
    // read.
    std::vector<image::TMBus_Nodo> copy = nodes;
    image::assignRecordAddresses(copy, 13);
    image::BankBuffer bank(static_cast<int32_t>(size));
    image::BankWriter w(bank, 0);
    image::writeNodeTables(w, copy, adds);
    if (w.offset() != size)
        std::abort();
}

// Everything of a model that reaches an image.
QByteArray modelBytes(const image::MBusNetworkModel& m)
{
    // Wired then wireless: each list's written tables, then every node and variable description
    // and unit, NUL separated, then each meter's fields and its 16 key bytes, so two models
    // compare equal only when all of these match.
    QByteArray out;
    for (const auto* list : {&m.wired, &m.wireless}) {
        std::vector<image::TMBus_Nodo> copy = *list;
        image::assignRecordAddresses(copy, 13);
        const std::vector<image::TMBus_Add_Nodo>& adds = list == &m.wired ? m.wiredAdd : m.wirelessAdd;
        const int64_t size = image::nodeTablesSize(copy);
        // Past 1 << 22 bytes the marker text alone stands for the model, for both readings alike.
        if (size > (1 << 22))
            return "too large";
        image::BankBuffer bank(static_cast<int32_t>(size));
        image::BankWriter w(bank, 0);
        image::writeNodeTables(w, copy, adds);
        out += bank.filled();
        for (const image::TMBus_Nodo& n : copy) {
            out += n.Desc.toUtf8() + '\0';
            for (const image::TMBus_Variabile& v : n.Vars)
                out += v.Desc.toUtf8() + '\0' + QByteArray::number(v.BACnet_EngUnit) + '\0';
        }
    }
    for (const image::WMBusMeter& e : m.meters)
        out += QByteArray::number(e.ManID) + ' ' + QByteArray::number(e.Add) + ' ' + QByteArray::number(e.Ver) + ' ' +
               QByteArray::number(e.DevType) + ' ' + QByteArray::number(e.En_Key) + ' ' +
               QByteArray(reinterpret_cast<const char*>(e.Key.data()), 16);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::unique_ptr<image::MBusNetworkFile> file;
    QString streamError;
    try {
        // The one-pass reading; its refusal message is kept for the comparison with the DOM
        // reading.
        file = std::make_unique<image::MBusNetworkFile>(bytes, QStringLiteral("M_Bus.xml"));
    } catch (const platform::UserError& e) {
        streamError = e.message();
    }
    mbus::NetworkTexts texts;
    try {
        texts = mbus::parseNetworkTexts(bytes);
    } catch (const platform::UserError& e) {
        // A DOM refusal must carry the same message as the one-pass refusal; either way the run
        // ends here.
        if (e.message() != streamError) {
            std::fprintf(stderr, "the DOM says \"%s\", the one-pass reading \"%s\"\n", qPrintable(e.message()),
                         qPrintable(streamError));
            std::abort();
        }
        return 0;
    }
    // The DOM reading accepted the bytes, so the one-pass reading must have as well.
    if (!file)
        std::abort();
    // One object table lives across runs; each Make_MBus_Objects call fills it.
    static const auto table = std::make_unique<image::BacnetObjectTable>();
    for (image::NetworkReading reading :
         {image::NetworkReading::BacnetIp, image::NetworkReading::Mstp, image::NetworkReading::Bank}) {
        for (bool wired : {true, false}) {
            image::MBusNetworkModel m;
            // For every reading and for wired and wireless, a model is built from the DOM texts
            // and one from the one-pass file, and their image bytes must match.
            image::readMBusModel(texts, reading, wired, m);
            image::MBusNetworkModel streamed;
            image::readMBusModel(*file, reading, wired, streamed);
            if (modelBytes(m) != modelBytes(streamed))
                std::abort();
            // Each wired node has one added entry, and each wireless node one meter.
            if (m.wired.size() != m.wiredAdd.size() || m.wireless.size() != m.meters.size())
                std::abort();
            writeTables(m.wired, m.wiredAdd);
            writeTables(m.wireless, m.wirelessAdd);
            image::MBusObjectRules rules;
            rules.bank = reading == image::NetworkReading::Bank;
            // 4294967295 is the largest 32-bit unsigned value.
            rules.deviceInstance = 4294967295u;
            for (uint8_t flag : {0, 1}) {
                rules.descCharsLimitFlag = flag;
                try {
                    // The last argument is 1024 with the limit flag set and 2048 without it; a
                    // build that succeeds must count variables plus commands equal to the table's
                    // count, while a UserError is an accepted end.
                    const image::MBusObjectCounts c = image::Make_MBus_Objects(*table, m, rules, flag ? 1024 : 2048);
                    if (static_cast<int>(c.variables() + c.command) != table->count)
                        std::abort();
                } catch (const platform::UserError&) {
                }
            }
        }
    }
    return 0;
}
