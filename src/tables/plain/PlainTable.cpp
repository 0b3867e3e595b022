/*
 * Loads a table file to its root element, giving the user a message that names only the file, and
 * lists that root's child elements in file order.
 */
#include "tables/plain/PlainTable.h"

#include "platform/fs/Files.h"

#include <QFileInfo>

namespace tables {

QString loadTableRoot(platform::XmlDocument& doc, const QString& path, platform::XmlNode& root)
{
    QString why;
    // The reason the document gives is appended after the file name.
    if (!doc.load(path, &why))
        return QStringLiteral("The file %1 cannot be read: %2").arg(QFileInfo(path).fileName(), why);
    root = doc.rootElement();
    if (!root)
        return QStringLiteral("The file %1 holds no table.").arg(QFileInfo(path).fileName());
    return {};
}

std::vector<platform::XmlNode> rootElements(platform::XmlDocument& doc, const QString& path, QString& error)
{
    std::vector<platform::XmlNode> rows;
    // A missing file yields no rows and leaves `error` as the caller passed it.
    if (!platform::entryExists(path))
        return rows;
    platform::XmlNode root;
    error = loadTableRoot(doc, path, root);
    if (!error.isEmpty())
        return rows;
    for (platform::XmlNode e = root.firstElement(); e; e = e.nextElement())
        rows.push_back(e);
    return rows;
}

} // namespace tables
