/*
 * Reads and writes project files whole through the platform file layer, with reads and writes both
 * capped at platform::kMaxProjectFileBytes. Every failure becomes a platform::UserError that names
 * only the file's last path component. Read and parse failures share cannotRead, so both read "The
 * <noun> <name> cannot be read: <why>".
 */
#include "mbus/ProjectFiles.h"

#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "platform/xml/XmlDom.h"

#include <QFileInfo>

namespace mbus {

namespace {

// Builds the read-failure message for both readFileBytes and parseFileBytes; `why` is the
// platform's or the parser's own error text.
[[noreturn]] void cannotRead(const char* noun, const QString& fileName, const QString& why)
{
    throw platform::UserError(
        QStringLiteral("The %1 %2 cannot be read: %3").arg(QLatin1String(noun), fileName, why));
}

} // namespace

QByteArray readFileBytes(const QString& path, const char* noun)
{
    QString error;
    std::optional<QByteArray> bytes = platform::readWholeFile(path, &error, platform::kMaxProjectFileBytes);
    if (!bytes)
        cannotRead(noun, QFileInfo(path).fileName(), error);
    return std::move(*bytes);
}

void refuseWhatIsNoFile(const QString& path, const char* noun)
{
    // An entry that is there but is not a plain file is handed to readFileBytes, so the refusal
    // carries the platform's reason; if that read succeeds, its bytes are dropped.
    if (platform::entryExists(path) && !platform::fileExists(path))
        readFileBytes(path, noun);
}

void parseFileBytes(platform::XmlDocument& doc, const QByteArray& bytes, const QString& fileName, const char* noun)
{
    QString error;
    if (!doc.loadBytes(bytes, &error))
        cannotRead(noun, fileName, error);
}

QByteArray savedBytes(const platform::XmlDocument& doc)
{
    platform::XmlSaveOptions options;
    options.indent = QStringLiteral("  ");
    return doc.toBytes(options);
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QString error;
    // Uses the same cap as the read, so nothing gets written that readFileBytes would refuse
    // later.
    if (!platform::writeWholeFile(path, bytes, &error, platform::kMaxProjectFileBytes))
        throw platform::UserError(
            QStringLiteral("The file %1 cannot be written: %2").arg(QFileInfo(path).fileName(), error));
}

} // namespace mbus
