/*
 * Helpers shared by the export code. They turn failures into platform::UserError messages: writing
 * text lines to a file, opening a table file only when it exists, reading a section's "row"
 * elements, and loading the parameter file from the workspace path. A loaded parameter file can
 * then be checked for its device instance against the workspace's converter type.
 */
#include "exports/ExportFile.h"

#include <QFileInfo>

#include "parameters/ParGen.h"
#include "parameters/ParGenCheck.h"
#include "parameters/ParGenFile.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

namespace exports {

using platform::UserError;

void writeExportFile(const QString& path, const QStringList& lines, platform::LinesEncoding encoding)
{
    QString error;
    // writeTextLines reports failure through its result and the error text. The message names the
    // full path.
    if (!platform::writeTextLines(path, lines, encoding, &error))
        throw UserError(QStringLiteral("The file %1 could not be written: %2").arg(path, error));
}

std::unique_ptr<image::TableFile> openProjectTable(const QString& path)
{
    // A missing path gives nullptr rather than an exception, so callers must test the pointer
    // before use.
    if (!platform::entryExists(path))
        return nullptr;
    return std::make_unique<image::TableFile>(path);
}

std::vector<image::TableRow> sectionRows(const image::TableFile& table, const char* section)
{
    return table.sectionElements(section, "row");
}

bool loadParGen(parameters::ParGenFile& parGen)
{
    const QString& path = workspace::ws().Path_ParGen;
    QString error;
    // NoFile returns false so the caller can go on without parameters. Damaged throws with only
    // the file name, not the full path. Loaded returns true.
    switch (parGen.load(path, &error)) {
    case parameters::ParGenFile::Status::NoFile: return false;
    case parameters::ParGenFile::Status::Damaged:
        throw UserError(QStringLiteral("The file %1 cannot be read: %2").arg(QFileInfo(path).fileName(), error));
    case parameters::ParGenFile::Status::Loaded: break;
    }
    return true;
}

void checkDeviceInstance(const parameters::ParGenFile& parGen)
{
    const int32_t type = workspace::ws().Converter_Type;
    // The values are read for the workspace's converter type, and the same type is passed to the
    // check.
    const parameters::CheckResult r = parameters::checkDeviceInstance(parameters::readParGen(parGen, type), type);
    if (!r.ok)
        throw UserError(r.message());
}

} // namespace exports
