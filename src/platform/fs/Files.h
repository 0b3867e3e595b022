#pragma once
// Whole-file reading and writing. A write goes to a temporary file in the same folder and
// replaces the target only when every byte is on disk, so a failed save never leaves a half
// file and the previous file stays as it was.
//
// The temporary file is hidden and named so that it is ours to recognise:
// ".<target name>.~vn<process id>.<6 letters>". A save that was killed leaves one behind; the
// next save into that folder removes every such file whose process has ended (or that this
// process is not writing), so a folder handed on whole (an updater's bin folder) holds no stray
// copy. Failures carry the system's own text ("No space left on device").
//
// Files that are only of use together (the bank files of one image) are written as a set: every
// file goes to its temporary file and to the disk first; only then is a note of the set written
// beside them (".~vnset.~vn<process id>.<6 letters>": one line "<temporary name> TAB <name>" per
// file, then a line "."), and the files are put in place, one rename each. A failure before the
// renames leaves every old file as it was. A kill between the renames leaves the note and the
// temporary files not yet renamed; whatever next cleans the folder (the next save into it, or
// removeStaleWriteTemps before the folder is handed on) first puts them in place, so the folder
// holds the old set or the new one, never a mix of two.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// The whole file, or no value when it cannot be read; `error` (optional) gets the reason.
// With `maxBytes` not negative, a file longer than that gives no value either ("it is larger
// than 64 MiB"): one that claims more is refused before a byte is read, and otherwise the length
// is what can be read, whatever size the file system claims. Memory follows the file, not the
// limit nor the size the file claims.
std::optional<QByteArray> readWholeFile(const QString& path, QString* error = nullptr, qint64 maxBytes = -1);
// The limit of the program's own files read whole (a project's files, the templates, the
// settings). A real project file stays within a few MiB; a larger one is no project file and
// is refused, naming it, instead of taking the memory it claims.
constexpr qint64 kMaxProjectFileBytes = qint64(64) * 1024 * 1024;
// Writes all bytes through a temporary file and rename. False with the reason on failure.
// With `maxBytes` not negative (the limit the file's reader reads with), more bytes than that
// are refused before anything is written ("it would be larger than 64 MiB, more than the program
// reads back"): the old file, which its reader takes, stays in place of one it would refuse.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr, qint64 maxBytes = -1);
// The reason writeWholeFile gives for `bytes` over `maxBytes`; none when they are not over: for a
// writer that knows the size before it builds the bytes.
std::optional<QString> writeLimitRefusal(qint64 bytes, qint64 maxBytes);
// Whether a file name is one of writeWholeFile's temporary files.
bool isWriteTempName(const QString& fileName);
// Removes from `folder` the temporary files that killed saves left behind (those whose process
// has ended), after putting in place the rest of a set whose renames a kill interrupted;
// writeWholeFile and writeFileSet do this themselves, a folder handed on whole calls it first.
void removeStaleWriteTemps(const QString& folder);

struct FileToWrite {
    QString path;
    QByteArray bytes;
};
// Writes the files, all in one folder, as one set (see above). False with the reason on failure;
// `failed` (optional) then gets the index of the file the reason is about. Every file is checked
// and written before the first one replaces its old file.
bool writeFileSet(const std::vector<FileToWrite>& files, QString* error = nullptr, int* failed = nullptr);
// For tests of a kill part way: runs after each rename of writeFileSet with the number of files
// put in place so far. An empty function removes it.
void setFileSetRenameHook(std::function<void(int renamed)> hook);
// For tests of what a window shows while it works on a file: runs as a whole-file read or write
// (writeWholeFile, each file of writeFileSet) begins, with the file's path. An empty function
// removes it.
void setFileAccessHook(std::function<void(const QString& path)> hook);

bool fileExists(const QString& path);   // a file, not a folder
// Whether anything stands at the path: a file, a folder, any other entry, a link that leads
// nowhere. A reader that takes a missing file as "nothing yet" asks this, so that whatever else
// stands in the file's place is read, fails and is reported with its name.
bool entryExists(const QString& path);
bool folderExists(const QString& path); // a folder
// Creates the folder and its parents; true when it exists afterwards.
bool makeFolder(const QString& path);
// Joins a folder and a name with exactly one "/" between them. An empty folder means "no
// folder" and gives an empty path, never a path at the root of the file system.
QString joinPath(const QString& folder, const QString& name);

} // namespace platform
