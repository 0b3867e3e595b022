/*
 * Converts between the device list file and TDevice_QV records in two stages each way. Reading
 * parses the bytes into plain texts (parseDeviceListTexts). devicesFromTexts then finds each
 * device's template in the template folder: it drops devices whose template is gone and sets
 * aside, as KeptDevice, those whose template cannot be read. Writing (deviceListXml) rebuilds the
 * whole document from the devices. It puts each kept device back at the position recorded when it
 * was read, so a save keeps the devices that only failed to load.
 */
#include "mbus/DeviceList.h"

#include "mbus/ProjectFiles.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "platform/xml/XmlDom.h"

#include <QFileInfo>
#include <limits>

namespace mbus {

namespace {

// Booleans are stored as the texts "1" and "0"; the readers take only the exact text "1" as true.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Collects the text of each direct child element under the child's name, so devicesFromTexts and
// appendKeptDevice can look values up by element name.
ElementTexts childTexts(const platform::XmlNode& e)
{
    ElementTexts t;
    for (platform::XmlNode c = e.firstElement(); c; c = c.nextElement())
        t.set(c.name(), c.text());
    return t;
}

// A kept device as the file held it: its elements in the order the writer gives them, the
// variables' `Enable` texts as they were.
void appendKeptDevice(platform::XmlNode& list, const DeviceTexts& t)
{
    platform::XmlNode e = list.appendElement(QStringLiteral("Device"));
    for (const char* name : {"Template", "Description", "ID_Type", "ID_MBus", "Node_State", "Identification_Number",
                             "MSB", "SST", "Third_Field", "Num_Variables"})
        if (const std::optional<QString> v = t.values.value(QLatin1String(name)))
            e.appendTextElement(QLatin1String(name), *v);
    // A device read without List_Vars is written back without one.
    if (!t.hasListVars)
        return;
    platform::XmlNode vars = e.appendElement(QStringLiteral("List_Vars"));
    for (const std::optional<QString>& enable : t.vars) {
        platform::XmlNode var = vars.appendElement(QStringLiteral("Var"));
        // A Var that had no Enable is written as an empty Var, so the number and order of the
        // variables stay as they were.
        if (enable)
            var.appendTextElement(QStringLiteral("Enable"), *enable);
    }
}

} // namespace

TVar_Dev deviceVariable(const TemplateVariable& tv, const QString& msb, const QString& sst, const QString& thirdField)
{
    // Only the template's fields are copied; the object name is the one value that depends on the
    // device.
    TVar_Dev x;
    x.Frame_Num = tv.FrameNumber;
    x.Position = tv.PositionInFrame;
    x.Object_Type = tv.ObjectType;
    x.Post_Ope = tv.PostOperation;
    x.Frame = tv.Frame;
    x.Units = tv.Units;
    x.ObjectName = completedObjectName(tv.splits, msb, sst, thirdField);
    x.Description = tv.Description;
    return x;
}

QByteArray deviceListXml(const std::vector<TDevice_QV>& devices, int32_t converterIndex,
                         const std::vector<KeptDevice>& kept)
{
    platform::XmlDocument doc;
    platform::XmlNode root = doc.appendElement(QStringLiteral("Configuration_MBus_BACnet"));
    doc.appendComment(QStringLiteral("SW_VERSION = 2.001"));
    root.appendElement(QStringLiteral("Type_Converter"))
        .appendTextElement(QStringLiteral("Index"), QString::number(converterIndex));
    platform::XmlNode list = root.appendElement(QStringLiteral("List_Devices"));
    // writeKept(i) writes every kept device not yet written whose `before` is at most i. Example:
    // two kept entries with before 0 and 2, around three devices, give kept, d0, d1, kept, d2. The
    // iterator only moves forward, so the entries must be sorted by before, which is the order
    // devicesFromTexts records them in.
    auto keptBefore = kept.begin();
    const auto writeKept = [&](size_t upTo) {
        for (; keptBefore != kept.end() && keptBefore->before <= upTo; ++keptBefore)
            appendKeptDevice(list, keptBefore->texts);
    };
    for (size_t i = 0; i < devices.size(); ++i) {
        writeKept(i);
        const TDevice_QV& d = devices[i];
        platform::XmlNode e = list.appendElement(QStringLiteral("Device"));
        e.appendTextElement(QStringLiteral("Template"), d.Template_File);
        e.appendTextElement(QStringLiteral("Description"), d.Description);
        e.appendTextElement(QStringLiteral("ID_Type"), QString::number(d.ID_Type));
        e.appendTextElement(QStringLiteral("ID_MBus"), d.ID_MBus);
        e.appendTextElement(QStringLiteral("Node_State"), flag(d.Node_State));
        e.appendTextElement(QStringLiteral("Identification_Number"), flag(d.Ide_Number));
        e.appendTextElement(QStringLiteral("MSB"), d.MSB);
        e.appendTextElement(QStringLiteral("SST"), d.SST);
        e.appendTextElement(QStringLiteral("Third_Field"), d.Third_Field);
        // Num_Variables and the count of Var elements follow Vars_List. Each Var is written with
        // Enable "1", whatever the variable's own Enable holds.
        e.appendTextElement(QStringLiteral("Num_Variables"), QString::number(d.Vars_List.size()));
        platform::XmlNode vars = e.appendElement(QStringLiteral("List_Vars"));
        for (size_t v = 0; v < d.Vars_List.size(); ++v)
            vars.appendElement(QStringLiteral("Var")).appendTextElement(QStringLiteral("Enable"), QStringLiteral("1"));
    }
    // Kept devices whose before equals the device count, meaning those after the last loaded
    // device, go at the end.
    writeKept(std::numeric_limits<size_t>::max());
    return savedBytes(doc);
}

void Save_Configuration(const QString& path, const std::vector<TDevice_QV>& devices, int32_t converterIndex,
                        const std::vector<KeptDevice>& kept)
{
    writeFileBytes(path, deviceListXml(devices, converterIndex, kept));
}

DeviceListTexts parseDeviceListTexts(const QByteArray& bytes, const QString& fileName)
{
    platform::XmlDocument doc;
    parseFileBytes(doc, bytes, fileName);
    DeviceListTexts t;
    const platform::XmlNode root = doc.rootElement();
    // A document without a root element gives an empty list with no index, not an error.
    if (!root)
        return t;
    if (const platform::XmlNode conv = root.element(QStringLiteral("Type_Converter")))
        t.index = conv.elementText(QStringLiteral("Index"));
    const platform::XmlNode list = root.element(QStringLiteral("List_Devices"));
    // A missing List_Devices gives no devices; children with any name other than Device are
    // skipped.
    for (platform::XmlNode e = list ? list.firstElement() : platform::XmlNode(); e; e = e.nextElement()) {
        if (e.name() != QLatin1String("Device"))
            continue;
        DeviceTexts d;
        d.values = childTexts(e);
        if (const platform::XmlNode vars = e.element(QStringLiteral("List_Vars"))) {
            d.hasListVars = true;
            // A Var without Enable still adds an empty entry, which keeps every Var in its
            // position.
            for (platform::XmlNode v = vars.firstElement(); v; v = v.nextElement())
                if (v.name() == QLatin1String("Var"))
                    d.vars.push_back(v.elementText(QStringLiteral("Enable")));
        }
        t.devices.push_back(std::move(d));
    }
    return t;
}

std::optional<DeviceListTexts> readDeviceListTexts(const QString& path)
{
    if (!platform::entryExists(path))
        return std::nullopt;
    return parseDeviceListTexts(readFileBytes(path), QFileInfo(path).fileName());
}

DeviceList devicesFromTexts(const DeviceListTexts& texts, const QString& templateDir)
{
    DeviceList list;
    // When a file exists the index always has a value: 0 when it is absent or not a whole number,
    // so "abc" gives 0.
    list.converterIndex = texts.index ? platform::toInt(*texts.index).value_or(0) : 0;
    int number = 0;
    for (const DeviceTexts& t : texts.devices) {
        // Counts every Device of the file from 1, skipped and kept ones included, so messages give
        // the device's own position in the file.
        ++number;
        const ElementTexts& v = t.values;
        const QString templateName = v.value(QStringLiteral("Template")).value_or(QString());
        const QString templatePath = findTemplateFile(templateDir, templateName);
        if (templatePath.isEmpty())
            continue; // its template was deleted: the device goes at the next save
        TemplateTexts tpl;
        // The kept entry's before is the number of devices loaded so far, so kept entries come out
        // in rising order of before, as deviceListXml needs.
        try {
            tpl = readTemplateTexts(templatePath);
        } catch (const platform::UserError& e) {
            // Another file's fault: the device stays in the list as it is, and the rest is read.
            list.kept.push_back({list.devices.size(), number, t, e.message()});
            continue;
        }
        TDevice_QV d;
        d.Template_File = templateName;
        d.Description = v.value(QStringLiteral("Description")).value_or(QString());
        d.ID_Type = platform::toInt(v.value(QStringLiteral("ID_Type")).value_or(QString())).value_or(0);
        // Elements missing from the file leave the struct defaults: ID_MBus "1", and MSB, SST and
        // Third_Field "0". An ID_Type that is not a whole number becomes 0.
        d.ID_MBus = v.value(QStringLiteral("ID_MBus")).value_or(d.ID_MBus);
        // Any text but the exact "1", a missing element included, reads as false.
        d.Node_State = v.value(QStringLiteral("Node_State")) == QStringLiteral("1");
        d.Ide_Number = v.value(QStringLiteral("Identification_Number")) == QStringLiteral("1");
        d.MSB = v.value(QStringLiteral("MSB")).value_or(d.MSB);
        d.SST = v.value(QStringLiteral("SST")).value_or(d.SST);
        d.Third_Field = v.value(QStringLiteral("Third_Field")).value_or(d.Third_Field);
        d.Device_Type = templateDeviceKind(tpl);
        // The variables follow the template as it is now, whatever the list held.
        for (const TemplateVariable& tv : templateVariables(tpl))
            d.Vars_List.push_back(deviceVariable(tv, d.MSB, d.SST, d.Third_Field));
        list.devices.push_back(std::move(d));
    }
    return list;
}

DeviceList Load_Configuration(const QString& path, const QString& templateDir)
{
    const std::optional<DeviceListTexts> texts = readDeviceListTexts(path);
    // No file gives an empty list whose converterIndex has no value; read and parse errors from
    // readDeviceListTexts propagate.
    return texts ? devicesFromTexts(*texts, templateDir) : DeviceList{};
}

} // namespace mbus
