#include "ImageFixture.h"
#include "image/ImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace image;
using image_test::objectRow;
using image_test::Project;
using testing_support::toHex;

namespace {

// The lines of 16 bytes that hold something, as "offset: bytes"; the size last. A whole image
// of zeros and a few records reads as a short text.
QString sparseHexDump(const QByteArray& b)
{
    QString out;
    for (qsizetype at = 0; at < b.size(); at += 16) {
        const QByteArray line = b.mid(at, 16);
        if (line.count('\0') == line.size())
            continue;
        out += QStringLiteral("%1:").arg(at, 5, 16, QLatin1Char('0')).toUpper();
        for (const char c : line)
            out += QStringLiteral(" %1").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
        out += QLatin1Char('\n');
    }
    out += QStringLiteral("size %1\n").arg(b.size());
    return out;
}

void makeReadOnly(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

// The whole image of an empty project, byte for byte, against a golden dump: the model
// constants of each device type (protocol code, serial mode, the BBMD table's address) are in
// it, so a wrong constant fails here even though the record's checksum matches its bytes.
TEST(ImageBuilder, EmptyProjectOfEachModbusModelSavesItsGoldenBank)
{
    const struct {
        int32_t type;
        int size;
    } cases[] = {{3, 102400}, {0, 102520}, {2, 102520}, {4, 102400}};
    for (const auto& c : cases) {
        Project prj(c.type);
        const BuildResult built = Build_Bin(prj.st());
        ASSERT_TRUE(built.ok) << built.error.toStdString();
        const SaveResult saved = Save_Bin(prj.st());
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(saved.files, QStringList{prj.dir().file(QStringLiteral("bin/bank1.bin"))});
        const QByteArray file = prj.dir().read(QStringLiteral("bin/bank1.bin"));
        EXPECT_EQ(file.size(), c.size) << c.type;
        EXPECT_EQ(file, prj.bank1()) << c.type;
        const QString golden = QStringLiteral(VN_TEST_DATA_DIR "/image/empty_bank1_type%1.hex").arg(c.type);
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(sparseHexDump(file).toStdString(), QString::fromLatin1(g.readAll()).toStdString()) << c.type;
    }
}

TEST(ImageBuilder, ReadOnlyBankFileOrMissingBinFolderIsAnErrorAndNothingIsTouched)
{
    Project prj(3);
    const QString bank = prj.dir().write(QStringLiteral("bin/bank1.bin"), "old image");
    makeReadOnly(bank);
    ASSERT_TRUE(Build_Bin(prj.st()).ok);
    SaveResult saved = Save_Bin(prj.st());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(bank)) << saved.error.toStdString();
    EXPECT_TRUE(saved.files.isEmpty());
    EXPECT_EQ(prj.dir().read(QStringLiteral("bin/bank1.bin")), QByteArray("old image"));

    Project noBin(3, false);
    ASSERT_TRUE(Build_Bin(noBin.st()).ok);
    saved = Save_Bin(noBin.st());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(noBin.dir().file(QStringLiteral("bin")))) << saved.error.toStdString();
    EXPECT_FALSE(noBin.dir().exists(QStringLiteral("bin")));
}

// The banks of one build replace the old ones together: a bank that cannot be written, after
// banks that could, leaves every old bank as it was (the gateway must never get banks of two
// builds), and nothing of the new build stays in the folder.
TEST(ImageBuilder, BankFilesAreReplacedAsASet)
{
    const struct {
        int32_t type;
        QStringList banks;
        const char* blocked; // the last bank, unwritable
        bool folder;         // a folder in its place, else a read-only file
    } cases[] = {
        {1, {"bank1.bin", "bank2.bin", "bank3.bin"}, "bank3.bin", false},
        {1001, {"bank3.bin", "bank4.bin"}, "bank4.bin", true},
        {21, {"bank1.bin", "bank_T.bin"}, "bank_T.bin", false},
    };
    for (const auto& c : cases) {
        Project prj(c.type);
        const QString bin = prj.dir().file(QStringLiteral("bin"));
        for (const QString& b : c.banks)
            if (!(c.folder && b == QLatin1String(c.blocked)))
                prj.dir().write(QStringLiteral("bin/") + b, "old " + b.toLatin1());
        const QString blocked = prj.dir().file(QStringLiteral("bin/") + QLatin1String(c.blocked));
        if (c.folder)
            QDir().mkpath(blocked);
        else
            makeReadOnly(blocked);
        ASSERT_TRUE(Build_Bin(prj.st()).ok) << c.type;
        const SaveResult saved = Save_Bin(prj.st());
        EXPECT_FALSE(saved.ok) << c.type;
        EXPECT_TRUE(saved.error.contains(blocked)) << saved.error.toStdString();
        EXPECT_TRUE(saved.files.isEmpty()) << c.type;
        for (const QString& b : c.banks) {
            if (!(c.folder && b == QLatin1String(c.blocked))) {
                EXPECT_TRUE(prj.dir().read(QStringLiteral("bin/") + b) == "old " + b.toLatin1())
                    << c.type << " " << b.toStdString() << " replaced";
            }
        }
        QStringList left = QDir(bin).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral(".keep"));
        QStringList expected = c.banks;
        left.sort();
        expected.sort();
        EXPECT_EQ(left, expected) << c.type;

        // Once the bank can be written, the whole build goes in.
        if (c.folder)
            QDir(blocked).removeRecursively();
        else
            QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const SaveResult again = Save_Bin(prj.st());
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        ASSERT_EQ(again.files.size(), c.banks.size());
        for (const QString& b : c.banks)
            EXPECT_FALSE(prj.dir().read(QStringLiteral("bin/") + b) == "old " + b.toLatin1())
                << c.type << " " << b.toStdString() << " kept";
    }
}

TEST(ImageBuilder, FailedBuildWritesNoFileAndKeepsTheLastGoodImage)
{
    Project prj(3);
    prj.objects({objectRow("Analog Input", "1")});
    ASSERT_TRUE(Build_Bin(prj.st()).ok);
    const QByteArray good = prj.bank1();
    ASSERT_TRUE(Save_Bin(prj.st()).ok);

    prj.objects({objectRow("Analog Input", "one")});
    const BuildResult built = Build_Bin(prj.st());
    EXPECT_FALSE(built.ok);
    EXPECT_TRUE(built.error.contains(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml"))) << built.error.toStdString();
    EXPECT_TRUE(built.error.contains(QStringLiteral("Position"))) << built.error.toStdString();
    EXPECT_EQ(prj.bank1(), good);
    const SaveResult saved = Save_Bin(prj.st());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(prj.dir().read(QStringLiteral("bin/bank1.bin")), good);
}

TEST(ImageBuilder, EveryModelWithAnImageBuildsAndSavesItFromAnEmptyProject)
{
    for (int32_t type : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 20, 21, 1001, 1002, 1003, 2016}) {
        Project prj(type);
        const BuildResult built = Build_Bin(prj.st());
        EXPECT_TRUE(built.ok) << type << ": " << built.error.toStdString();
        const SaveResult saved = Save_Bin(prj.st());
        EXPECT_TRUE(saved.ok) << type << ": " << saved.error.toStdString();
        EXPECT_FALSE(saved.files.isEmpty()) << type;
        for (const QString& f : saved.files)
            EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    }
}

TEST(ImageBuilder, ModelsWithoutAnImageOfThisProgramLeaveTheFolderAlone)
{
    for (int32_t type : {10, 13, 14, 15}) {
        Project prj(type);
        prj.dir().write(QStringLiteral("bin/bank1.bin"), "theirs");
        EXPECT_TRUE(Build_Bin(prj.st()).ok);
        const SaveResult saved = Save_Bin(prj.st());
        EXPECT_TRUE(saved.ok);
        EXPECT_TRUE(saved.files.isEmpty());
        EXPECT_EQ(prj.dir().read(QStringLiteral("bin/bank1.bin")), QByteArray("theirs"));
    }
}

TEST(ImageBuilder, SaveReplacesAnOlderLongerFileWhole)
{
    Project prj(3);
    prj.dir().write(QStringLiteral("bin/bank1.bin"), QByteArray(200000, 'x'));
    ASSERT_TRUE(Build_Bin(prj.st()).ok);
    ASSERT_TRUE(Save_Bin(prj.st()).ok);
    EXPECT_EQ(prj.dir().read(QStringLiteral("bin/bank1.bin")).size(), 102400);
}

TEST(ImageBuilder, AFolderInPlaceOfAProjectFileStopsTheBuildNamingItAndWritesNothing)
{
    // The files a builder does not read in a project without them: the broadcast distribution
    // table is read only when the general parameters turn the BBMD on (there are none here,
    // except for the M-Bus masters, which always read it), a byte map only with its frames.
    // A folder in their place changes nothing.
    const auto unread = [](int32_t type, const QString& name) {
        if (name == QLatin1String("BACnet_BDT.xml"))
            return type < 1001 || type > 1003;
        return type == 7 && (name == QLatin1String("CAN_Rec_Info.xml") || name == QLatin1String("CAN_Send_Info.xml"));
    };
    for (int32_t type : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 20, 21, 1001, 1002, 1003, 2016}) {
        QStringList paths;
        {
            Project prj(type);
            const workspace::Workspace& w = prj.ws();
            for (const QString* p : {&w.Path_ParGen, &w.Path_BACnet_BDT, &w.Path_M_Bus, &w.Path_ModbusM_SetAccess,
                                     &w.Path_ModbusTCPM_SetAccess, &w.Path_BACnet_SetAccess, &w.Path_CAN_Rec_Frames,
                                     &w.Path_CAN_Send_Frames, &w.Path_CAN_Rec_Info, &w.Path_CAN_Send_Info,
                                     &w.Path_SDO_Server_CANopen, &w.Path_SDO_Client_CANopen, &w.Path_PDO_CANopen,
                                     &w.Path_KNX_SetAccess, &w.Path_SNMP_Trap, &w.Path_DMX_Default_Values,
                                     &w.Path_SNMP_Manager, &w.Path_M_Bus_Custom_QV})
                if (!p->isEmpty())
                    paths << QFileInfo(*p).fileName();
        }
        paths.removeDuplicates();
        for (const QString& name : paths) {
            Project prj(type);
            ASSERT_TRUE(QDir().mkpath(prj.dir().file(name)));
            const BuildResult built = Build_Bin(prj.st());
            if (unread(type, name)) {
                EXPECT_TRUE(built.ok) << type << " " << name.toStdString();
                continue;
            }
            EXPECT_FALSE(built.ok) << type << " " << name.toStdString();
            EXPECT_TRUE(built.error.contains(name) && built.error.contains(QStringLiteral("folder")))
                << type << " " << built.error.toStdString();
            EXPECT_FALSE(Save_Bin(prj.st()).ok) << type << " " << name.toStdString();
            EXPECT_EQ(QDir(prj.dir().file(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral(".keep")})
                << type << " " << name.toStdString();
        }
    }
}
