#include "platform/fs/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int code)
{
    char buffer[256];
    // The GNU strerror_r returns the text (possibly not in the buffer).
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

const QRegularExpression& tempPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.~vn(\\d+)\\.[A-Za-z0-9]{6}$"));
    return re;
}

// The temporary files this process is writing now (another thread's save must not lose its
// file to our clean-up).
QMutex& inProgressMutex()
{
    static QMutex m;
    return m;
}
QSet<QString>& inProgress()
{
    static QSet<QString> s;
    return s;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The note of a set being put in place: a temporary name of ours, so that a folder handed on
// never carries it.
const QString kSetNoteStem = QStringLiteral("~vnset");

bool isSetNote(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.') + kSetNoteStem + QLatin1Char('.'));
}

// Whether a temporary file that names process `pid` belongs to no save still running.
bool staleTemp(const QString& full, qint64 pid)
{
    if (pid == ::getpid()) {
        const QMutexLocker lock(&inProgressMutex());
        return !inProgress().contains(full);
    }
    return !processAlive(pid);
}

void syncFolder(const QString& folder)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A name the note may give: a plain name in its own folder.
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// Puts in place the files of a set whose renames a kill interrupted, then removes its note. A
// note without its closing line was cut short before any file was renamed: it is only removed.
// Only temporary files of the note's own process are renamed.
void completeSet(const QString& folder, const QString& note, qint64 pid)
{
    const QByteArray ofProcess = ".~vn" + QByteArray::number(pid) + '.';
    const QString notePath = joinPath(folder, note);
    const std::optional<QByteArray> text = readWholeFile(notePath, nullptr, 1 << 20);
    if (text && text->endsWith("\n.\n")) {
        const QList<QByteArray> lines = text->left(text->size() - 2).split('\n');
        bool renamed = false;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> names = line.split('\t');
            if (names.size() != 2 || !plainName(names[0]) || !plainName(names[1]) ||
                !isWriteTempName(QFile::decodeName(names[0])) || !names[0].contains(ofProcess))
                continue;
            const QByteArray temp = QFile::encodeName(folder) + '/' + names[0];
            struct stat st {};
            if (::lstat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue; // renamed before the kill
            renamed |= ::rename(temp.constData(), (QFile::encodeName(folder) + '/' + names[1]).constData()) == 0;
        }
        if (renamed)
            syncFolder(folder);
    }
    QFile::remove(notePath);
}

} // namespace

void removeStaleWriteTemps(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.~vn*")}, QDir::Files | QDir::Hidden | QDir::System);
    // The sets first: their files are put in place before what is left is removed.
    for (const QString& n : names) {
        const QRegularExpressionMatch m = tempPattern().match(n);
        if (!m.hasMatch() || !isSetNote(n))
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (staleTemp(joinPath(folder, n), pid))
            completeSet(folder, n, pid);
    }
    for (const QString& n : names) {
        const QRegularExpressionMatch m = tempPattern().match(n);
        if (!m.hasMatch())
            continue;
        const QString full = joinPath(folder, n);
        if (staleTemp(full, m.captured(1).toLongLong()))
            QFile::remove(full);
    }
}

namespace {

QString tempNameFor(const QString& path)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    const QFileInfo info(path);
    return joinPath(info.path(), QStringLiteral(".%1.~vn%2.%3").arg(info.fileName()).arg(qint64(::getpid())).arg(suffix));
}

// Writes `bytes` to the new file `temp` and brings them to the disk; the system's text on
// failure.
bool writeTemp(const QString& temp, const QByteArray& bytes, std::optional<mode_t> keepMode, QString* error)
{
    const QByteArray native = QFile::encodeName(temp);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode.value_or(0666));
    if (fd < 0) {
        if (error)
            *error = systemError(errno);
        return false;
    }
    if (keepMode)
        (void)::fchmod(fd, *keepMode);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        p += n;
        left -= n;
    }
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (failure) {
        if (error)
            *error = systemError(failure);
        return false;
    }
    return true;
}

} // namespace

bool isWriteTempName(const QString& fileName) { return tempPattern().match(fileName).hasMatch(); }

namespace {

// A size limit as its messages give it: "64 MiB", or "1000 bytes" when it is no whole MiB.
QString sizeText(qint64 bytes)
{
    return bytes >= (1 << 20) && bytes % (1 << 20) == 0 ? QStringLiteral("%1 MiB").arg(bytes >> 20)
                                                        : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

namespace {
void runAccessHook(const QString& path);
}

std::optional<QByteArray> readWholeFile(const QString& path, QString* error, qint64 maxBytes)
{
    runAccessHook(path);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return std::nullopt;
    }
    QFile f(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error) {
            if (info.isDir())
                *error = QStringLiteral("it is a folder, not a file");
            else if (info.exists())
                *error = QStringLiteral("it is not a plain file");
            else if (info.isSymLink())
                *error = QStringLiteral("it is a link to nothing");
            else
                *error = QStringLiteral("no such file");
        }
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        if (error)
            *error = QStringLiteral("it is larger than %1").arg(sizeText(maxBytes));
        return std::nullopt;
    };
    const qint64 claimed = f.size();
    if (maxBytes >= 0 && claimed > maxBytes)
        return tooLarge();
    // Read in pieces until the end, so that memory follows the file; with a limit, one byte
    // beyond it tells a file of exactly the limit from a longer one. The room taken up front is
    // what the file claims, up to a bound: a sparse file may claim gigabytes it never gives.
    QByteArray data;
    constexpr qint64 kMostReserved = qint64(64) * 1024 * 1024;
    if (claimed > 0)
        data.reserve(qsizetype(std::min({claimed, maxBytes < 0 ? claimed : maxBytes + 1, kMostReserved})));
    constexpr qint64 kPiece = 1 << 16;
    for (;;) {
        const qint64 room = maxBytes < 0 ? kPiece : std::min(kPiece, maxBytes + 1 - qint64(data.size()));
        if (room <= 0)
            break;
        const QByteArray piece = f.read(room);
        if (piece.isEmpty())
            break;
        data.append(piece);
    }
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    if (maxBytes >= 0 && data.size() > maxBytes)
        return tooLarge();
    return data;
}

namespace {

// Why the file at `path` may not be replaced; no value when it may.
std::optional<QString> refusalToReplace(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("no file name");
    // A file without write permission is read-only to us even for the administrator: its
    // owner marked it so, and replacing it through a rename would bypass that.
    const QFileInfo info(path);
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!info.isWritable() || !(info.permissions() & writeBits)))
        return QStringLiteral("the file is read-only");
    if (info.isDir())
        return systemError(EISDIR);
    return std::nullopt;
}

// The permissions of the file a new one replaces, which the new one keeps.
std::optional<mode_t> modeToKeep(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_mode & 07777;
}

void setInProgress(const QString& temp, bool writing)
{
    const QMutexLocker lock(&inProgressMutex());
    if (writing)
        inProgress().insert(temp);
    else
        inProgress().remove(temp);
}

QMutex& renameHookMutex()
{
    static QMutex m;
    return m;
}
std::function<void(int)>& renameHook()
{
    static std::function<void(int)> h;
    return h;
}

QMutex& accessHookMutex()
{
    static QMutex m;
    return m;
}
std::function<void(const QString&)>& accessHook()
{
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

std::optional<QString> writeLimitRefusal(qint64 bytes, qint64 maxBytes)
{
    if (maxBytes < 0 || bytes <= maxBytes)
        return std::nullopt;
    return QStringLiteral("it would be larger than %1, more than the program reads back").arg(sizeText(maxBytes));
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, qint64 maxBytes)
{
    runAccessHook(path);
    if (const std::optional<QString> why = writeLimitRefusal(bytes.size(), maxBytes)) {
        if (error)
            *error = *why;
        return false;
    }
    if (const std::optional<QString> why = refusalToReplace(path)) {
        if (error)
            *error = *why;
        return false;
    }
    const QFileInfo info(path);
    const std::optional<mode_t> mode = modeToKeep(path);
    removeStaleWriteTemps(info.path());
    const QString temp = tempNameFor(path);
    setInProgress(temp, true);
    bool ok = writeTemp(temp, bytes, mode, error);
    if (ok && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = systemError(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(QFile::encodeName(temp).constData());
    setInProgress(temp, false);
    if (ok)
        syncFolder(info.path()); // the rename itself on disk
    return ok;
}

bool writeFileSet(const std::vector<FileToWrite>& files, QString* error, int* failed)
{
    const auto fail = [&](int index, const QString& why) {
        if (error)
            *error = why;
        if (failed)
            *failed = index;
        return false;
    };
    if (files.empty())
        return true;
    for (const FileToWrite& f : files)
        runAccessHook(f.path);
    const QString folder = QFileInfo(files[0].path).path();
    for (size_t i = 0; i < files.size(); ++i) {
        if (const std::optional<QString> why = refusalToReplace(files[i].path))
            return fail(int(i), *why);
        if (QFileInfo(files[i].path).path() != folder)
            return fail(int(i), QStringLiteral("it is not in the folder of the other files of its set"));
    }
    removeStaleWriteTemps(folder);

    // Every file on disk under its temporary name; a failure removes them all, the old files
    // untouched.
    std::vector<QString> temps;
    const auto dropTemps = [&temps] {
        for (const QString& t : temps) {
            ::unlink(QFile::encodeName(t).constData());
            setInProgress(t, false);
        }
    };
    QByteArray note;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString temp = tempNameFor(files[i].path);
        setInProgress(temp, true);
        temps.push_back(temp);
        QString why;
        if (!writeTemp(temp, files[i].bytes, modeToKeep(files[i].path), &why)) {
            dropTemps();
            return fail(int(i), why);
        }
        note += QFile::encodeName(QFileInfo(temp).fileName()) + '\t' + QFile::encodeName(QFileInfo(files[i].path).fileName()) +
                '\n';
    }
    note += ".\n";
    const QString notePath = tempNameFor(joinPath(folder, kSetNoteStem));
    temps.push_back(notePath);
    setInProgress(notePath, true);
    QString why;
    if (!writeTemp(notePath, note, std::nullopt, &why)) {
        dropTemps();
        return fail(-1, why);
    }
    // The files and the note are on disk before the first old file goes.
    syncFolder(folder);

    std::function<void(int)> hook;
    {
        const QMutexLocker lock(&renameHookMutex());
        hook = renameHook();
    }
    int renamed = 0;
    int renameFailed = -1;
    for (size_t i = 0; i < files.size(); ++i) {
        // Only a change of the folder between the checks and here stops a rename; the rest of
        // the set is still put in place and the failure reported.
        if (::rename(QFile::encodeName(temps[i]).constData(), QFile::encodeName(files[i].path).constData()) == 0) {
            ++renamed;
        } else if (renameFailed < 0) {
            renameFailed = int(i);
            why = systemError(errno);
        }
        if (hook)
            hook(renamed);
    }
    syncFolder(folder);
    dropTemps(); // the note, and a file that could not be renamed
    if (renameFailed >= 0)
        return fail(renameFailed, why);
    return true;
}

void setFileSetRenameHook(std::function<void(int renamed)> hook)
{
    const QMutexLocker lock(&renameHookMutex());
    renameHook() = std::move(hook);
}

namespace {
void runAccessHook(const QString& path)
{
    std::function<void(const QString&)> hook;
    {
        const QMutexLocker lock(&accessHookMutex());
        hook = accessHook();
    }
    if (hook)
        hook(path);
}
} // namespace

void setFileAccessHook(std::function<void(const QString& path)> hook)
{
    const QMutexLocker lock(&accessHookMutex());
    accessHook() = std::move(hook);
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool entryExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool makeFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return {};
    QString n = name;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (folder.endsWith(QLatin1Char('/')))
        return folder + n;
    return folder + QLatin1Char('/') + n;
}

} // namespace platform
