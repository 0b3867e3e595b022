/*
 * Builds, checks and counts the devices of the M-Bus master customer configuration, with no window
 * involved. A device starts as the nine texts of a DeviceFields. checkDeviceFields validates them,
 * then deviceFromFields or modifyDevice copies them into a TDevice_QV and takes the kind and
 * variables from the named template file. Used_Bytes and the ParGen.xml load and save handle the
 * PROFINET byte budget. Check_Configuration compares the whole list with the chosen converter
 * variant's capacities and that budget. The template helpers list the offered files and report
 * devices whose template file is gone.
 */
#include "mbus/master/CustomerConfig.h"

#include "parameters/ParGenFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace mbus::master {

using workspace::text;

namespace {

// One entry per converter variant, in variant list order: {heating controllers, devices} allowed.
// converterCodes and converterCapacity both index into this table, so their orders must stay the
// same.
constexpr Capacity kCapacities[kConverterVariants] = {{1, 10}, {3, 25}, {15, 50}, {30, 75}, {50, 100}};

// A text that is not a number reads as -1. Every caller passes 0 as the lower bound, so such a
// text always fails the check.
bool numberIn(const QString& t, int32_t lo, int32_t hi)
{
    const int32_t v = platform::toInt(t).value_or(-1);
    return v >= lo && v <= hi;
}

QString yesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// The template's kind and variables when its file is in the folder.
struct TemplateRead {
    bool found = false;
    int32_t kind = 0;
    std::vector<TemplateVariable> variables;
};

// Returns found == false when no file for the name is in the folder. The read helpers are what
// throw platform::UserError for a file that exists but cannot be read.
TemplateRead readTemplate(const QString& templateDir, const QString& name)
{
    TemplateRead t;
    const QString path = findTemplateFile(templateDir, name);
    if (path.isEmpty())
        return t;
    const TemplateTexts texts = readTemplateTexts(path);
    t.found = true;
    t.kind = templateDeviceKind(texts);
    t.variables = templateVariables(texts);
    return t;
}

// Copies only the nine window fields. Device_Type and Vars_List are left for the callers to set
// from the template.
void takeFields(TDevice_QV& d, const DeviceFields& f)
{
    d.Template_File = f.templateName;
    d.Description = f.description;
    d.ID_Type = f.idType;
    d.ID_MBus = f.idMBus;
    d.Node_State = f.nodeState;
    d.Ide_Number = f.ideNumber;
    d.MSB = f.msb;
    d.SST = f.sst;
    d.Third_Field = f.thirdField;
}

} // namespace

QStringList converterCodes(int32_t deviceType)
{
    // Types 1002 and 1003 have their own model prefix. Any other type, 1001 included, gets the
    // third one.
    const QLatin1String model = deviceType == 1002   ? QLatin1String("GX30130")
                                : deviceType == 1003 ? QLatin1String("GX30129")
                                                     : QLatin1String("GX30128");
    QStringList codes;
    for (const Capacity& c : kCapacities)
        codes << QStringLiteral("%1-IP-B2-%2-%3").arg(model).arg(c.heatingControllers).arg(c.devices);
    return codes;
}

Capacity converterCapacity(int index)
{
    // -1 is what the combo box gives with nothing chosen. It falls back to variant 0, which is the
    // most restrictive (1 heating controller, 10 devices).
    return index >= 0 && index < kConverterVariants ? kCapacities[index] : kCapacities[0];
}

// Kind 0, which a device gets when its template file is not found, does not count as a heating
// controller.
bool isHeatingController(int32_t deviceKind) { return deviceKind == 1 || deviceKind > 5; }

DeviceFields fieldsOf(const TDevice_QV& d)
{
    DeviceFields f;
    f.templateName = d.Template_File;
    f.description = d.Description;
    f.idType = d.ID_Type;
    f.idMBus = d.ID_MBus;
    f.nodeState = d.Node_State;
    f.ideNumber = d.Ide_Number;
    f.msb = d.MSB;
    f.sst = d.SST;
    f.thirdField = d.Third_Field;
    return f;
}

std::optional<int> checkDeviceFields(const DeviceFields& f)
{
    // A name made only of spaces fails as well.
    if (platform::trim(f.templateName).isEmpty())
        return 1215;
    // A secondary address (idType 1) may be up to eight digits. Any other idType is taken as
    // primary and limited to 0..255, so "300" fails with 1216.
    if (f.idType == 1) {
        if (!numberIn(f.idMBus, 0, 99999999))
            return 1217;
    } else if (!numberIn(f.idMBus, 0, 255)) {
        return 1216;
    }
    if (!numberIn(f.msb, 0, 99))
        return 1218;
    if (!numberIn(f.sst, 0, 99))
        return 1219;
    if (!numberIn(f.thirdField, 0, 999))
        return 1220;
    return std::nullopt;
}

TDevice_QV deviceFromFields(const DeviceFields& fields, const QString& templateDir)
{
    TDevice_QV d;
    takeFields(d, fields);
    // With no template file, the device keeps kind 0 and an empty variable list instead of
    // failing.
    const TemplateRead t = readTemplate(templateDir, d.Template_File);
    d.Device_Type = t.kind;
    for (const TemplateVariable& v : t.variables)
        d.Vars_List.push_back(deviceVariable(v, d.MSB, d.SST, d.Third_Field));
    return d;
}

void modifyDevice(TDevice_QV& d, const DeviceFields& fields, const QString& templateDir)
{
    // The template is read before anything is written. A throw from the read therefore leaves the
    // device exactly as it was.
    const TemplateRead t = readTemplate(templateDir, fields.templateName);
    takeFields(d, fields);
    // The fields are written even when the file is missing. The kind and the variables then keep
    // their old values.
    if (!t.found)
        return;
    d.Device_Type = t.kind;
    const size_t n = d.Vars_List.size();
    // Example: a device with 4 variables and a template with 6. Variables 0..3 are rebuilt and
    // keep their own Enable, and 4..5 are appended with whatever Enable deviceVariable gives them.
    // With a template of 2, variables 0..1 are rebuilt and the resize below drops 2..3.
    for (size_t k = 0; k < t.variables.size(); ++k) {
        TVar_Dev v = deviceVariable(t.variables[k], d.MSB, d.SST, d.Third_Field);
        if (k < n) {
            v.Enable = d.Vars_List[k].Enable;
            d.Vars_List[k] = std::move(v);
        } else {
            d.Vars_List.push_back(std::move(v));
        }
    }
    if (t.variables.size() < n)
        d.Vars_List.resize(t.variables.size());
}

QStringList deviceRowTexts(const TDevice_QV& d, const QString& primary, const QString& secondary)
{
    // Any nonzero ID_Type shows the secondary text.
    return {d.Template_File, d.ID_Type != 0 ? secondary : primary, d.ID_MBus, yesNo(d.Node_State),
            yesNo(d.Ide_Number), d.MSB, d.SST, d.Third_Field, d.Description};
}

QStringList variableRowTexts(const TVar_Dev& v, int number)
{
    return {QString::number(number), yesNo(v.Enable), QString::number(v.Frame_Num), QString::number(v.Position),
            QString::number(v.Object_Type), QString::number(v.Post_Ope), v.Frame, QString::number(v.Units),
            v.ObjectName, v.Description};
}

int32_t Used_Bytes(const std::vector<TDevice_QV>& devices)
{
    // Example: a device with both flags on and three variables of type 2 adds 4 + 4 + 3 × 4 = 20
    // bytes. Variables of any other type add nothing.
    int32_t sum = 0;
    for (const TDevice_QV& d : devices) {
        if (d.Node_State)
            sum += 4;
        if (d.Ide_Number)
            sum += 4;
        for (const TVar_Dev& v : d.Vars_List)
            if (v.Object_Type == 2 || v.Object_Type == 13 || v.Object_Type == 23)
                sum += 4;
    }
    return sum;
}

ByteLimit Load_Num_Byte_ParGen(const QString& parGenPath)
{
    ByteLimit limit;
    parameters::ParGenFile file;
    // A file that does not load gives the defaults: limit 1439 and no automatic count.
    if (file.load(parGenPath) != parameters::ParGenFile::Status::Loaded)
        return limit;
    limit.Num_Byte_Max = file.keyInt(QStringLiteral("PROFINET_NB_OUT"), kDefaultByteLimit);
    limit.Auto_Calc_Byte = file.keyFlag(QStringLiteral("PROFINET_AUTO_CALC_BYTE_USED"));
    // With the automatic count on, the stored PROFINET_NB_OUT holds the count written earlier, not
    // a limit, so it is ignored here.
    if (limit.Auto_Calc_Byte)
        limit.Num_Byte_Max = kDefaultByteLimit;
    return limit;
}

void Save_Num_Byte_ParGen(const QString& parGenPath, int32_t usedBytes)
{
    // No ParGen.xml means nothing to update. This is not treated as an error.
    if (!platform::entryExists(parGenPath))
        return;
    const QString name = QFileInfo(parGenPath).fileName();
    parameters::ParGenFile file;
    QString why;
    if (file.load(parGenPath, &why) != parameters::ParGenFile::Status::Loaded)
        throw platform::UserError(
            QStringLiteral("The file %1 cannot be read: %2. The bytes used were not written into it.").arg(name, why));
    // setKeyText failing means the file loaded but has nothing to put the key into. The message
    // reports this as a file with no parameters.
    if (!file.setKeyText(QStringLiteral("PROFINET_NB_OUT"), QString::number(usedBytes)))
        throw platform::UserError(
            QStringLiteral("The file %1 holds no parameters. The bytes used were not written into it.").arg(name));
    if (!file.save(parGenPath, &why))
        throw platform::UserError(QStringLiteral("The file %1 cannot be written: %2").arg(name, why));
}

std::optional<QString> Check_Configuration(const std::vector<TDevice_QV>& devices, int converterIndex,
                                           int32_t deviceType, const ByteLimit& limit, int keptDevices)
{
    const Capacity capacity = converterCapacity(converterIndex);
    const auto heating = std::count_if(devices.begin(), devices.end(),
                                       [](const TDevice_QV& d) { return isHeatingController(d.Device_Type); });
    // Checks run in this order, and only the first failure is reported.
    if (heating > capacity.heatingControllers)
        return text(1280);
    // Example: variant 1 allows 25 devices, so 22 shown plus 4 kept devices fails with 1281.
    if (int(devices.size()) + keptDevices > capacity.devices)
        return text(1281);
    // Only type 1002 has a byte budget. A count equal to the limit also fails, so the count must
    // stay strictly below Num_Byte_Max.
    if (deviceType == 1002 && Used_Bytes(devices) >= limit.Num_Byte_Max)
        return text(1927) + QString::number(limit.Num_Byte_Max);
    return std::nullopt;
}

QStringList templateFileList(const QString& templateDir)
{
    // An empty path would make QDir list the current directory instead.
    if (templateDir.isEmpty())
        return {};
    QStringList names;
    const QFileInfoList entries =
        QDir(templateDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        // A read-only file is not offered: it is nobody's template to pick.
        if (!fi.fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
            !(fi.permissions() & QFileDevice::WriteOwner))
            continue;
        names << fi.fileName();
    }
    // Names that differ only in letter case compare equal ignoring case. The case-sensitive
    // comparison then fixes their order, e.g. "A.xml" comes before "a.xml".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QStringList devicesWithoutTemplate(const DeviceListTexts& texts, const QString& templateDir)
{
    QStringList lines;
    for (size_t i = 0; i < texts.devices.size(); ++i) {
        const ElementTexts& v = texts.devices[i].values;
        // A device with no Template key has an empty name and goes through the same lookup.
        const QString name = v.value(QStringLiteral("Template")).value_or(QString());
        if (findTemplateFile(templateDir, name).isEmpty())
            lines << QStringLiteral("device %1 (ID %2): %3")
                         .arg(i + 1)
                         .arg(v.value(QStringLiteral("ID_MBus")).value_or(QString()), name);
    }
    return lines;
}

QStringList devicesWithoutTemplate(const QString& deviceListPath, const QString& templateDir)
{
    const std::optional<DeviceListTexts> texts = readDeviceListTexts(deviceListPath);
    // When there is no device list, nothing is reported.
    return texts ? devicesWithoutTemplate(*texts, templateDir) : QStringList();
}

QString devicesLeftOutQuestion(const QStringList& missing)
{
    return QStringLiteral("The templates of these devices no longer exist in the folder TEMPLATE:\n%1\nThe devices are "
                          "left out. Go on without them?")
        .arg(missing.join(QLatin1Char('\n')));
}

} // namespace mbus::master
