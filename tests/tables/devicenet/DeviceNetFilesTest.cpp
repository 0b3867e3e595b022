/*
 * Exercises the DeviceNet table readers and writers against files written into a temporary
 * directory. readNetTable returns the raw network rows, and Load_Slave_DN turns them into checked
 * slaves whose byte lists are sized from NB_IN and NB_OUT. Load_Offset_Slave_DN fills those lists
 * from the offsets file by slave position, Check_Data looks for an output position used twice, and
 * Save_Offset_Slave_DN writes the offsets back. The offsets loader works on a SlaveList already
 * read from the network file, so every offsets case calls Load_Slave_DN first. Each case builds
 * its own Files, so no file outlives it.
 */
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "tables/devicenet/DeviceNetFiles.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace tables::devicenet;
namespace tf = testing_support::tables;

namespace {

struct Files {
    // Keep dir declared first: net and offsets are initialised from it in declaration order, and
    // both are paths that need not exist yet, so a case can read before it writes.
    testing_support::TempDir dir;
    QString net = dir.file(QStringLiteral("DNETM_Net.xml"));
    QString offsets = dir.file(QStringLiteral("DNETM_DefOff.xml"));

    // Replaces the whole network file with XML generated from the rows.
    void writeNet(const tf::Rows& rows) { dir.write(QStringLiteral("DNETM_Net.xml"), tf::dnetNetXml(rows)); }
    void writeOffsets(const std::vector<tf::DnetOffsets>& nodes)
    {
        dir.write(QStringLiteral("DNETM_DefOff.xml"), tf::dnetDefOffXml(nodes));
    }
};

// One offset row per position text, each described as "m" plus its position ("5" carries "m5"), so
// a description read back shows which offset row it came from.
tf::Rows offsetRows(const QStringList& offsets)
{
    tf::Rows rows;
    for (const QString& o : offsets)
        rows.push_back(tf::dnetOffsetRow(o, QStringLiteral("m") + o));
    return rows;
}

} // namespace

TEST(DeviceNetFiles, NetworkTableRowsAsWritten)
{
    Files f;
    // With no file at all the reader gives no rows and no error: a missing network reads as an
    // empty one.
    EXPECT_TRUE(readNetTable(f.net).rows.empty());
    EXPECT_TRUE(readNetTable(f.net).error.isEmpty());

    // The second row has blank and non-numeric values and is still returned, so readNetTable
    // checks only that attributes exist; the third lacks NB_OUT and stops the read, so the fourth
    // never appears.
    f.writeNet({tf::dnetSlaveRow("1", "4", "2", "pump"), tf::dnetSlaveRow(" ", "x", "", ""),
                tf::without(tf::dnetSlaveRow("3", "1", "1"), "NB_OUT"), tf::dnetSlaveRow("4", "1", "1")});
    const NetTable t = readNetTable(f.net);
    ASSERT_EQ(t.rows.size(), 2u); // the rows before the fault stay
    EXPECT_EQ(t.rows[0].Mnemonic, QStringLiteral("pump"));
    EXPECT_EQ(t.rows[1].ID, QStringLiteral(" "));
    EXPECT_EQ(t.error, QStringLiteral("DNETM_Net.xml, row 3: the attribute \"NB_OUT\" is missing."));

    // A truncated document fails as a whole file, not as one of its rows.
    f.dir.write(QStringLiteral("DNETM_Net.xml"), "<DNET_Net><row ID=\"1\"");
    EXPECT_TRUE(readNetTable(f.net).error.startsWith(QStringLiteral("The file DNETM_Net.xml cannot be read")));
}

TEST(DeviceNetFiles, SlaveNumbersOutsideTheirRangeStopTheList)
{
    // Each bad row sits second, between two good ones; rows count from 1 in the message, and only
    // the first slave is kept, so a range or number fault ends the list at the row before it.
    const struct {
        tf::Attrs bad;
        const char* error;
    } cases[] = {
        {tf::dnetSlaveRow("64", "1", "1"), "DNETM_Net.xml, row 2: the attribute \"ID\" must lie between 0 and 63, not 64."},
        {tf::dnetSlaveRow("-1", "1", "1"), "DNETM_Net.xml, row 2: the attribute \"ID\" must lie between 0 and 63, not -1."},
        {tf::dnetSlaveRow("5", "65536", "1"),
         "DNETM_Net.xml, row 2: the attribute \"NB_IN\" must lie between 0 and 65535, not 65536."},
        {tf::dnetSlaveRow("5", "1", "none"), "DNETM_Net.xml, row 2: the attribute \"NB_OUT\" must be a whole number, not \"none\"."},
    };
    for (const auto& c : cases) {
        Files f;
        // The first row gives its ID as $3F and NB_OUT as 0x10; the checks below read them as 63
        // and as 16 output bytes.
        f.writeNet({tf::dnetSlaveRow("$3F", "2", "0x10"), c.bad, tf::dnetSlaveRow("7", "1", "1")});
        const SlaveList list = Load_Slave_DN(f.net);
        EXPECT_EQ(list.error, QString::fromLatin1(c.error));
        ASSERT_EQ(list.slaves.size(), 1u);
        EXPECT_EQ(list.slaves[0].ID, 63);
        // A fresh slave has one "None" offset and one empty description per byte.
        EXPECT_EQ(list.slaves[0].List_ByteIN, QStringList({"None", "None"}));
        EXPECT_EQ(list.slaves[0].List_ByteOUT.size(), 16);
        EXPECT_EQ(list.slaves[0].List_ByteOUT_M, QStringList(16, QString()));
    }
}

// The network has 64 slaves at most: a longer hand-made file keeps its first 64 and says so.
TEST(DeviceNetFiles, MoreSlavesThanTheNetworkHoldsAreReported)
{
    // 64 rows is the limit exactly and reports nothing; 65 and 300 go over it. IDs stay within 0
    // to 63, so only the count can fail.
    for (int n : {64, 65, 300}) {
        Files f;
        tf::Rows rows;
        for (int i = 0; i < n; ++i)
            rows.push_back(tf::dnetSlaveRow(QString::number(i % 64), "65535", "65535"));
        f.writeNet(rows);
        const SlaveList list = Load_Slave_DN(f.net);
        ASSERT_EQ(list.slaves.size(), 64u) << n;
        // 65535 bytes each way still gives the last kept slave a full list.
        EXPECT_EQ(list.slaves[63].List_ByteOUT.size(), 65535);
        EXPECT_EQ(list.error, n == 64 ? QString()
                                      : QStringLiteral("DNETM_Net.xml holds %1 slaves; the network has room for 64.").arg(n));
        // The raw reader also keeps only the first 64 rows.
        EXPECT_EQ(readNetTable(f.net).rows.size(), 64u);
    }
}

TEST(DeviceNetFiles, OffsetsGoWithThePositionOfTheSlave)
{
    Files f;
    f.writeNet({tf::dnetSlaveRow("10", "2", "3"), tf::dnetSlaveRow("11", "0", "1"), tf::dnetSlaveRow("12", "1", "0")});
    // Fewer bytes than the slave has, more than it has, and no third node.
    f.writeOffsets({{offsetRows({"5"}), offsetRows({"0", "5999", "None", "7"})}, {offsetRows({"1", "2"}), {}}});
    SlaveList list = Load_Slave_DN(f.net);
    ASSERT_TRUE(list.error.isEmpty());
    // An empty message means success: surplus rows and a missing node are not faults.
    EXPECT_EQ(Load_Offset_Slave_DN(list, f.offsets), QString());
    EXPECT_EQ(list.slaves[0].List_ByteIN, QStringList({"5", "None"}));
    EXPECT_EQ(list.slaves[0].List_ByteIN_M, QStringList({"m5", ""}));
    EXPECT_EQ(list.slaves[0].List_ByteOUT, QStringList({"0", "5999", "None"}));
    EXPECT_TRUE(list.slaves[1].List_ByteIN.isEmpty());
    EXPECT_EQ(list.slaves[1].List_ByteOUT, QStringList({"None"}));
    EXPECT_EQ(list.slaves[2].List_ByteIN, QStringList({"None"}));
}

TEST(DeviceNetFiles, AnOffsetOutsideTheByteArrayIsReportedWithItsSlaveAndByte)
{
    // 6000 is one past the last position 5999; -2 and 70000 lie below and far above. The message
    // shows the value read as a number.
    for (const char* offset : {"6000", "-2", "70000"}) {
        Files f;
        f.writeNet({tf::dnetSlaveRow("10", "0", "1"), tf::dnetSlaveRow("20", "1", "3")});
        f.writeOffsets({{{}, offsetRows({"1"})}, {offsetRows({"4"}), offsetRows({"2", offset, "3"})}});
        SlaveList list = Load_Slave_DN(f.net);
        EXPECT_EQ(Load_Offset_Slave_DN(list, f.offsets),
                  QStringLiteral("DNETM_DefOff.xml, slave 2 (ID 20), ByteOUT byte 1: the attribute \"Offset\" must be "
                                 "\"None\" or a position between 0 and 5999, not %1.")
                      .arg(QString::fromLatin1(offset).toInt()));
        // The faulty byte and every byte after it stay "None", while bytes read before it,
        // including the input byte, keep their offsets.
        EXPECT_EQ(list.slaves[1].List_ByteOUT, QStringList({"2", "None", "None"}));
        EXPECT_EQ(list.slaves[1].List_ByteIN, QStringList({"4"}));
    }
    Files f;
    f.writeNet({tf::dnetSlaveRow("10", "1", "0")});
    // The message counts slaves from 1 and bytes from 0, and names the list the byte belongs to.
    f.writeOffsets({{{tf::without(tf::dnetOffsetRow("1"), "Mnemonic")}, {}}});
    SlaveList list = Load_Slave_DN(f.net);
    EXPECT_EQ(Load_Offset_Slave_DN(list, f.offsets),
              QStringLiteral("DNETM_DefOff.xml, slave 1 (ID 10), ByteIN byte 0: the attribute \"Mnemonic\" is missing."));
}

TEST(DeviceNetFiles, CheckOfTheOutputBytes)
{
    // Sets only the ID and the offset lists; the byte counts keep their defaults, so Check_Data is
    // driven by the lists alone.
    auto slave = [](uint8_t id, QStringList in, QStringList out) {
        Slave s;
        s.ID = id;
        s.List_ByteIN = in;
        s.List_ByteOUT = out;
        return s;
    };
    // Repeated input positions, "None" and the non-numeric "x" give no clash, so only numeric
    // output positions are compared.
    EXPECT_FALSE(Check_Data({slave(1, {"5", "5"}, {"None", "x", "0"}), slave(2, {"5"}, {"5999", "None"})}));

    // Two output bytes on one position: who took it first and who came second. ID 0, byte 0 and
    // position 0 are ordinary values, never "nobody".
    struct Clash {
        const char* what;
        std::vector<Slave> slaves;
        std::tuple<int, int, int, int, int> expected; // first ID, byte, second ID, byte, position
    } clashes[] = {
        {"two slaves", {slave(1, {}, {"3", "7"}), slave(2, {}, {"None", "7"})}, {1, 1, 2, 1, 7}},
        {"one slave", {slave(4, {}, {"9", "9"})}, {4, 0, 4, 1, 9}},
        {"first slave ID 0", {slave(0, {}, {"7"}), slave(1, {}, {"7"})}, {0, 0, 1, 0, 7}},
        {"position 0", {slave(0, {}, {"None", "0"}), slave(3, {}, {"0"})}, {0, 1, 3, 0, 0}},
    };
    for (const Clash& k : clashes) {
        SCOPED_TRACE(k.what);
        const std::optional<OffsetClash> found = Check_Data(k.slaves);
        ASSERT_TRUE(found);
        EXPECT_EQ(std::tie(found->firstId, found->firstByte, found->secondId, found->secondByte, found->position),
                  k.expected);
        EXPECT_FALSE(found->outOfRange);
    }

    // An out-of-range position is flagged in outOfRange, and the byte holding it is given in the
    // second slot.
    std::optional<OffsetClash> c;
    // A position the array does not have is reported, never looked up.
    c = Check_Data({slave(4, {}, {"6000"})});
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->outOfRange);
    EXPECT_EQ(c->position, 6000);
    EXPECT_EQ(c->secondByte, 0);
}

// The largest offsets file the dialog writes, a full network of 64 slaves with 65535 bytes each
// way, every byte placed (the widest position text) and described, reads back whole; so do the
// descriptions of the first bytes, which hold every character below 128, letters beyond Latin-1,
// a pair of surrogates, a lone one (written as "?") and a NUL (the text ends there).
TEST(DeviceNetFiles, TheLargestOffsetsFileWrittenReadsBackWhole)
{
    Files f;
    tf::Rows net;
    // A full network: kMaxSlaves slaves, each with kMaxByteCount bytes in and out.
    for (int i = 0; i < kMaxSlaves; ++i)
        net.push_back(tf::dnetSlaveRow(QString::number(i), QString::number(kMaxByteCount), QString::number(kMaxByteCount)));
    f.writeNet(net);
    // The output bytes of the first slave on positions of their own as far as the array goes,
    // every other byte on the last position; one description for all.
    const QString last = QString::number(kByteArraySize - 1);
    // Every byte placed on the last position, whose text is the widest.
    const QStringList widest(kMaxByteCount, last);
    QStringList firstOutputs = widest;
    // Only the first kByteArraySize output bytes of slave 0 get positions of their own; the rest
    // share the last one, as every other slave's outputs do, and the save and the read still
    // succeed.
    for (int p = 0; p < kByteArraySize; ++p)
        firstOutputs[p] = QString::number(p);
    const QStringList described(kMaxByteCount, QStringLiteral("Flow temperature"));
    QString every;
    // Every character from 1 to 127, leaving out NUL.
    for (char16_t c = 1; c < 128; ++c)
        every += QChar(c);
    const QString unusual[] = {every, QStringLiteral("caf\u00e9 \u6c34 \U0001F321 end"),
                               QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate"),
                               QString::fromUtf16(u"cut\0here", 8)};
    QStringList firstDescribed = described;
    QStringList firstReadBack = described;
    for (int i = 0; i < 4; ++i)
        firstDescribed[i] = firstReadBack[i] = unusual[i];
    firstReadBack[2] = QStringLiteral("lone ? surrogate");
    firstReadBack[3] = QStringLiteral("cut");
    {
        // The written list goes out of scope before the read, so everything checked later comes
        // from the files alone.
        SlaveList written = Load_Slave_DN(f.net);
        ASSERT_EQ(written.slaves.size(), size_t(kMaxSlaves));
        for (Slave& slave : written.slaves) {
            slave.List_ByteIN = widest;
            // The address comparison picks out the first slave inside the range loop.
            slave.List_ByteIN_M = &slave == &written.slaves[0] ? firstDescribed : described;
            slave.List_ByteOUT = &slave == &written.slaves[0] ? firstOutputs : widest;
            slave.List_ByteOUT_M = described;
        }
        QString error;
        ASSERT_TRUE(Save_Offset_Slave_DN(written.slaves, f.offsets, &error)) << error.toStdString();
    }

    SlaveList read = Load_Slave_DN(f.net);
    int nodes = 0;
    // The third argument receives the number of nodes read, here one per slave.
    EXPECT_EQ(Load_Offset_Slave_DN(read, f.offsets, &nodes), QString());
    EXPECT_EQ(nodes, kMaxSlaves);
    ASSERT_EQ(read.slaves.size(), size_t(kMaxSlaves));
    for (size_t s = 0; s < read.slaves.size(); ++s) {
        const Slave& slave = read.slaves[s];
        EXPECT_TRUE(slave.List_ByteIN == widest && slave.List_ByteIN_M == (s == 0 ? firstReadBack : described))
            << "slave " << s;
        EXPECT_TRUE(slave.List_ByteOUT == (s == 0 ? firstOutputs : widest) && slave.List_ByteOUT_M == described)
            << "slave " << s;
    }
}

// A file longer than the offsets file's limit is not written, and the old file stays: here one
// slave whose bytes all hold a description of 8200 characters, pasted down.
TEST(DeviceNetFiles, AnOffsetsFileBeyondItsLimitIsNotWritten)
{
    Files f;
    f.dir.write(QStringLiteral("DNETM_DefOff.xml"), "<Define_Offset />");
    std::vector<Slave> slaves(1);
    // The byte counts are set here because the lists are built by hand, not by the loader.
    slaves[0].ByteIN = slaves[0].ByteOUT = kMaxByteCount;
    slaves[0].List_ByteIN = slaves[0].List_ByteOUT = QStringList(kMaxByteCount, QStringLiteral("None"));
    // At least 2 × 65535 × 8200 = 1,074,774,000 characters of description, each one byte in the
    // file, already above 1024 MiB (1,073,741,824 bytes) before any markup.
    slaves[0].List_ByteIN_M = slaves[0].List_ByteOUT_M = QStringList(kMaxByteCount, QString(8200, QLatin1Char('d')));
    QString error;
    EXPECT_FALSE(Save_Offset_Slave_DN(slaves, f.offsets, &error));
    EXPECT_EQ(error, QStringLiteral("Error! The file DNETM_DefOff.xml cannot be written: it would be larger than 1024 "
                                    "MiB, more than the program reads back"));
    // The refused save leaves the earlier file unchanged byte for byte.
    EXPECT_EQ(f.dir.read(QStringLiteral("DNETM_DefOff.xml")), QByteArray("<Define_Offset />"));
}
