#include "platform/fs/Files.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testing_support::TempDir;

TEST(Files, WriteThenReadWhole)
{
    TempDir t;
    const QString p = t.file(QStringLiteral("a.bin"));
    const QByteArray bytes("\x00\x01\xFF", 3);
    QString err;
    ASSERT_TRUE(writeWholeFile(p, bytes, &err)) << err.toStdString();
    EXPECT_EQ(readWholeFile(p), bytes);
    ASSERT_TRUE(writeWholeFile(p, QByteArray("new")));
    EXPECT_EQ(readWholeFile(p), QByteArray("new"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.bin")});
}

TEST(Files, FailedWriteKeepsThePreviousFile)
{
    TempDir t;
    const QString p = t.write(QStringLiteral("keep.xml"), "old");
    QFile::setPermissions(p, QFileDevice::ReadOwner);
    QString err;
    EXPECT_FALSE(writeWholeFile(p, "new", &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(readWholeFile(p), QByteArray("old"));
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_FALSE(writeWholeFile(t.file(QStringLiteral("missing/x.bin")), "x", &err));
    EXPECT_FALSE(writeWholeFile(QString(), "x", &err));
}

TEST(Files, ReadErrors)
{
    TempDir t;
    QString err;
    EXPECT_FALSE(readWholeFile(t.file(QStringLiteral("none")), &err).has_value());
    EXPECT_FALSE(readWholeFile(t.path(), &err).has_value()); // a folder is no file
    EXPECT_FALSE(readWholeFile(QString(), &err).has_value());
}

TEST(Files, WhatStandsInAFilesPlaceIsToldFromNothingAndNamedWhenRead)
{
    TempDir t;
    const QString file = t.write(QStringLiteral("ParGen.xml"), "<Par_Gen/>");
    QDir().mkpath(t.file(QStringLiteral("M_Bus.xml")));
    const QString dangling = t.file(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(t.file(QStringLiteral("gone.xml")), dangling));
    struct Case {
        QString path;
        bool entry;
        bool file;
        const char* why; // the reason a read gives, empty when it reads
    } cases[] = {
        {file, true, true, ""},
        {t.file(QStringLiteral("M_Bus.xml")), true, false, "it is a folder, not a file"},
        {dangling, true, false, "it is a link to nothing"},
        {t.file(QStringLiteral("none.xml")), false, false, "no such file"},
        {QString(), false, false, "no file name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryExists(c.path), c.entry) << c.path.toStdString();
        EXPECT_EQ(fileExists(c.path), c.file) << c.path.toStdString();
        QString why;
        EXPECT_EQ(readWholeFile(c.path, &why).has_value(), c.file) << c.path.toStdString();
        EXPECT_EQ(why, QLatin1String(c.why)) << c.path.toStdString();
    }
}

TEST(Files, ReadWithALimitRefusesOnlyLongerFiles)
{
    TempDir t;
    const QString p = t.write(QStringLiteral("l.lng"), "12345");
    QString err;
    EXPECT_EQ(readWholeFile(p, &err, 5), QByteArray("12345"));
    EXPECT_EQ(readWholeFile(p, &err, 6), QByteArray("12345"));
    EXPECT_FALSE(readWholeFile(p, &err, 4).has_value());
    EXPECT_EQ(err, QStringLiteral("it is larger than 4 bytes"));
    EXPECT_FALSE(readWholeFile(p, nullptr, 0).has_value());
    EXPECT_EQ(readWholeFile(t.write(QStringLiteral("empty"), ""), nullptr, 0), QByteArray());

    // A sparse file that claims 8 GiB is refused by its claim, before a byte is read.
    QFile sparse(t.file(QStringLiteral("ParGen.xml")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(8) << 30));
    sparse.close();
    EXPECT_FALSE(readWholeFile(sparse.fileName(), &err, kMaxProjectFileBytes).has_value());
    EXPECT_EQ(err, QStringLiteral("it is larger than 64 MiB"));
}

// A write under its reader's limit refuses the bytes the reader would refuse, before anything is
// written: the old file stays, and no temporary file is left.
TEST(Files, WriteWithALimitRefusesWhatTheReaderWouldRefuse)
{
    TempDir t;
    const QString p = t.write(QStringLiteral("DNETM_DefOff.xml"), "old");
    QString err;
    ASSERT_TRUE(writeWholeFile(p, "12345", &err, 5)) << err.toStdString();
    EXPECT_EQ(readWholeFile(p, &err, 5), QByteArray("12345"));
    EXPECT_FALSE(writeWholeFile(p, "123456", &err, 5));
    EXPECT_EQ(err, QStringLiteral("it would be larger than 5 bytes, more than the program reads back"));
    EXPECT_FALSE(writeWholeFile(p, QByteArray(kMaxProjectFileBytes + 1, 'x'), &err, kMaxProjectFileBytes));
    EXPECT_EQ(err, QStringLiteral("it would be larger than 64 MiB, more than the program reads back"));
    EXPECT_EQ(readWholeFile(p), QByteArray("12345"));
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DNETM_DefOff.xml")});
}

TEST(Files, JoinNeverReachesTheRoot)
{
    EXPECT_EQ(joinPath(QString(), QStringLiteral("/ParGen.xml")), QString());
    EXPECT_EQ(joinPath(QStringLiteral("/p"), QStringLiteral("/ParGen.xml")), QStringLiteral("/p/ParGen.xml"));
    EXPECT_EQ(joinPath(QStringLiteral("/p/"), QStringLiteral("bin")), QStringLiteral("/p/bin"));
    EXPECT_FALSE(fileExists(QString()));
    EXPECT_FALSE(folderExists(QString()));
    EXPECT_FALSE(makeFolder(QString()));
}

// A save killed between writing and renaming leaves its complete temporary file. Our
// temporary files carry a name of their own; the next save into the folder removes those of
// ended processes, and leaves other files, and those of a running process, alone.
TEST(Files, StaleTemporaryFilesAreRemovedByTheNextSave)
{
    TempDir t;
    t.write(QStringLiteral("bank1.bin"), "old");
    const QString stale = QStringLiteral(".bank1.bin.~vn999999999.Ab12Cd"); // no such process
    const QString running = QStringLiteral(".bank2.bin.~vn1.Xy34Zw");       // process 1 runs
    const QString foreign = QStringLiteral("bank1.bin.Ab12Cd");             // not ours
    for (const QString& n : {stale, running, foreign})
        t.write(n, "complete copy");
    EXPECT_TRUE(isWriteTempName(stale));
    EXPECT_FALSE(isWriteTempName(foreign));
    EXPECT_FALSE(isWriteTempName(QStringLiteral("bank1.bin")));

    QString err;
    ASSERT_TRUE(writeWholeFile(t.file(QStringLiteral("bank2.bin")), "new", &err)) << err.toStdString();
    QStringList left = QDir(t.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected{running, QStringLiteral("bank1.bin"), foreign, QStringLiteral("bank2.bin")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

namespace {

// Three bank files of one build, and what the folder holds besides them (hidden files included).
struct BankSet {
    TempDir t;
    std::vector<FileToWrite> files(const QByteArray& build) const
    {
        return {{t.file(QStringLiteral("bank1.bin")), build + " 1"},
                {t.file(QStringLiteral("bank2.bin")), build + " 2"},
                {t.file(QStringLiteral("bank3.bin")), build + " 3"}};
    }
    QStringList banks() const
    {
        return {QString::fromLatin1(t.read(QStringLiteral("bank1.bin"))), QString::fromLatin1(t.read(QStringLiteral("bank2.bin"))),
                QString::fromLatin1(t.read(QStringLiteral("bank3.bin")))};
    }
    QStringList entries() const
    {
        QStringList e = QDir(t.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        e.sort();
        return e;
    }
};

const QStringList kBankNames{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"), QStringLiteral("bank3.bin")};

} // namespace

// A set is checked and written whole before its first file replaces an old one: a file that may
// not be replaced, or a folder in a file's place, leaves every old file as it was.
TEST(Files, ASetReplacesItsFilesOnlyWhenEveryOneIsWritten)
{
    {
        BankSet s;
        ASSERT_TRUE(writeFileSet(s.files("old")));
        EXPECT_EQ(s.banks(), (QStringList{"old 1", "old 2", "old 3"}));
        const QString third = s.t.file(QStringLiteral("bank3.bin"));
        ASSERT_TRUE(QFile::setPermissions(third, QFileDevice::ReadOwner));
        QString err;
        int failed = -1;
        EXPECT_FALSE(writeFileSet(s.files("new"), &err, &failed));
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(err, QStringLiteral("the file is read-only"));
        EXPECT_EQ(s.banks(), (QStringList{"old 1", "old 2", "old 3"}));
        EXPECT_EQ(s.entries(), kBankNames);
        // Writable again: the whole set is replaced and keeps the permissions of the files.
        ASSERT_TRUE(QFile::setPermissions(third, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QFileDevice::Permissions before = QFile::permissions(third);
        ASSERT_TRUE(writeFileSet(s.files("new"), &err)) << err.toStdString();
        EXPECT_EQ(s.banks(), (QStringList{"new 1", "new 2", "new 3"}));
        EXPECT_EQ(QFile::permissions(third), before);
        EXPECT_EQ(s.entries(), kBankNames);
    }
    {
        BankSet s;
        s.t.write(QStringLiteral("bank1.bin"), "old 1");
        ASSERT_TRUE(QDir().mkpath(s.t.file(QStringLiteral("bank2.bin"))));
        int failed = -1;
        EXPECT_FALSE(writeFileSet(s.files("new"), nullptr, &failed));
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(s.t.read(QStringLiteral("bank1.bin")), QByteArray("old 1"));
        EXPECT_EQ(s.entries(), (QStringList{"bank1.bin", "bank2.bin"}));
    }
}

// A save killed between the renames of its set (in a child process that ends there) leaves the
// old files and the new ones side by side; the next clean-up of the folder puts the rest of the
// new set in place. A note of a set cut short before its closing line renames nothing.
TEST(Files, ASetKilledBetweenItsRenamesIsCompletedByTheNextCleanUp)
{
    for (int killedAfter : {1, 2, 3}) {
        BankSet s;
        ASSERT_TRUE(writeFileSet(s.files("old")));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setFileSetRenameHook([killedAfter](int renamed) {
                if (renamed == killedAfter)
                    _exit(0);
            });
            writeFileSet(s.files("new"));
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << killedAfter;
        QStringList mixed;
        for (int i = 1; i <= 3; ++i)
            mixed << QStringLiteral("%1 %2").arg(QLatin1String(i <= killedAfter ? "new" : "old")).arg(i);
        EXPECT_EQ(s.banks(), mixed) << killedAfter;

        removeStaleWriteTemps(s.t.path());
        EXPECT_EQ(s.banks(), (QStringList{"new 1", "new 2", "new 3"})) << killedAfter;
        EXPECT_EQ(s.entries(), kBankNames) << killedAfter;
    }

    BankSet s;
    ASSERT_TRUE(writeFileSet(s.files("old")));
    const QString temp = QStringLiteral(".bank1.bin.~vn999999999.Ab12Cd"); // no such process
    s.t.write(temp, "new 1");
    s.t.write(QStringLiteral(".~vnset.~vn999999999.Xy34Zw"), (temp + QStringLiteral("\tbank1.bin\n")).toUtf8());
    ASSERT_TRUE(writeWholeFile(s.t.file(QStringLiteral("other.bin")), "x")); // cleans up first
    EXPECT_EQ(s.banks(), (QStringList{"old 1", "old 2", "old 3"}));
    EXPECT_EQ(s.entries(), (QStringList{"bank1.bin", "bank2.bin", "bank3.bin", "other.bin"}));
}

// A set whose second bank cannot be written whole (the disk fills half way; a file size limit
// stands in for the full disk) fails naming that bank and leaves the old banks. No temporary file
// of it stays in the folder: the clean-up that runs before the folder goes to the updater must not
// find any, since it passes over the files this process is still writing.
TEST(Files, ASetCutShortByAFullDiskLeavesNoTemporaryFile)
{
    BankSet s;
    ASSERT_TRUE(writeFileSet(s.files("old")));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(9);
        std::vector<FileToWrite> files = s.files("new");
        files[1].bytes = QByteArray(1 << 20, 'x');
        QString err;
        int failed = -1;
        const bool written = writeFileSet(files, &err, &failed);
        removeStaleWriteTemps(s.t.path()); // as before the hand-over to the updater
        _exit(written ? 1 : failed != 1 ? 2 : err != QStringLiteral("File too large") ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(s.banks(), (QStringList{"old 1", "old 2", "old 3"}));
    EXPECT_EQ(s.entries(), kBankNames);
}

TEST(Files, WriteKeepsThePermissionsOfTheFileItReplaces)
{
    TempDir t;
    const QString p = t.write(QStringLiteral("x.xml"), "old");
    ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QFileDevice::Permissions before = QFile::permissions(p);
    ASSERT_TRUE(writeWholeFile(p, "new"));
    EXPECT_EQ(QFile::permissions(p), before);
    EXPECT_EQ(readWholeFile(p), QByteArray("new"));
}

// A full disk is reported in the system's words, and the previous file stays.
TEST(Files, FullDiskIsReportedAsSuch)
{
    TempDir t;
    const QString mount = t.file(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mount));
    const QByteArray m = QFile::encodeName(mount);
    if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + m.toStdString() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString p = joinPath(mount, QStringLiteral("bank1.bin"));
    ASSERT_TRUE(writeWholeFile(p, "old"));
    QString err;
    EXPECT_FALSE(writeWholeFile(p, QByteArray(1 << 20, 'x'), &err));
    EXPECT_EQ(err, QStringLiteral("No space left on device"));
    EXPECT_EQ(readWholeFile(p), QByteArray("old"));
    EXPECT_EQ(QDir(mount).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bank1.bin")});
    (void)std::system(("umount '" + m.toStdString() + "'").c_str());
}

// Memory follows the file, not the limit: a small language file under a large limit.
TEST(Files, ReadingASmallFileUnderALargeLimitReservesLittle)
{
    TempDir t;
    const QString p = t.write(QStringLiteral("English.lng"), "STR0 =Begin\r\n");
    const std::optional<QByteArray> data = readWholeFile(p, nullptr, 64 * 1024 * 1024);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, QByteArray("STR0 =Begin\r\n"));
    EXPECT_LT(data->capacity(), 4096);
}

TEST(FilesTest, TheAccessHookSeesEveryWholeFileReadAndWriteAsItBegins)
{
    TempDir t;
    const QString a = t.file(QStringLiteral("a.xml"));
    const QString b = t.file(QStringLiteral("b.xml"));
    QStringList seen;
    // What the hook sees is the file as it was before the write: the hook runs first.
    std::optional<bool> existedWhenWriteBegan;
    setFileAccessHook([&](const QString& path) {
        seen << QFileInfo(path).fileName();
        if (!existedWhenWriteBegan)
            existedWhenWriteBegan = QFileInfo::exists(path);
    });
    ASSERT_TRUE(writeWholeFile(a, "one"));
    ASSERT_TRUE(readWholeFile(a).has_value());
    EXPECT_FALSE(readWholeFile(t.file(QStringLiteral("missing.xml"))).has_value()); // a failed read too
    ASSERT_TRUE(writeFileSet({{a, "two"}, {b, "three"}}));
    setFileAccessHook({});
    ASSERT_TRUE(readWholeFile(b).has_value());
    EXPECT_EQ(seen, (QStringList{"a.xml", "a.xml", "missing.xml", "a.xml", "b.xml"}));
    EXPECT_EQ(existedWhenWriteBegan, false);
}
