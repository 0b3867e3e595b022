#include "image/MasterImages.h"

#include "image/TableFile.h"
#include "mbus/DeviceList.h"
#include "mbus/ProjectFiles.h"
#include "mbus/Template.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlRowReader.h"
#include "workspace/Validators.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace image {

namespace {

constexpr int32_t kNodeSize = 34;
constexpr int32_t kReadVarSize = 10;
constexpr int32_t kWriteVarSize = 24;
constexpr int32_t kRequestSize = 33;
constexpr int32_t kObjectSize = 24;
constexpr int32_t kTextEntrySize = 128;
constexpr int32_t kTablesOffset = 2048;

// A text as the bytes of a 64-byte text field: one byte per UTF-16 code unit (its low 8 bits),
// no more than a field holds. Made once for a text that goes into many fields.
struct FieldBytes {
    std::array<uint8_t, 64> bytes{};
    size_t size = 0;
    FieldBytes() = default;
    explicit FieldBytes(const QString& text) : size(std::min<size_t>(static_cast<size_t>(text.size()), 64))
    {
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(text[static_cast<qsizetype>(i)].unicode() & 0xFF);
    }
};

// A 64-byte text field from the pieces of a text, cut at 64 and zero-filled after it, written at
// `out`, which has room for 128 bytes and holds zeros in its first 64: the 64 after the field
// are overwritten too. Each piece is copied with the zeros after its text (sixteen bytes for a
// short piece, else all 64), which the next piece overwrites; bytes beyond are zero already.
void writeTextField(uint8_t* out, std::initializer_list<const FieldBytes*> pieces)
{
    size_t n = 0;
    for (const FieldBytes* piece : pieces) {
        if (piece->size <= 16)
            std::memcpy(out + n, piece->bytes.data(), 16);
        else
            std::memcpy(out + n, piece->bytes.data(), 64);
        n = std::min<size_t>(n + piece->size, 64);
    }
}

std::array<uint8_t, 64> textField(std::initializer_list<const FieldBytes*> pieces)
{
    std::array<uint8_t, 128> f{};
    writeTextField(f.data(), pieces);
    std::array<uint8_t, 64> out;
    std::memcpy(out.data(), f.data(), 64);
    return out;
}

std::array<uint8_t, 64> textField(const QString& text)
{
    const FieldBytes b(text);
    return textField({&b});
}

// The MSB and SST of an object name take a "0" in front of a single character, the third field
// "00" or "0" in front of one or two.
QString twoDigits(const QString& s) { return s.size() == 1 ? QStringLiteral("0") + s : s; }
QString threeDigits(const QString& s)
{
    if (s.size() == 1)
        return QStringLiteral("00") + s;
    if (s.size() == 2)
        return QStringLiteral("0") + s;
    return s;
}

uint8_t dimensionOf(int32_t objectType) { return objectType == 3 || objectType == 4 || objectType == 5 ? 1 : 4; }

struct NameParts {
    FieldBytes msb, sst, third;
};

// Looks a child element's name up among the names a reader takes (thousands of children, each
// against up to twenty names): only the names of its length are compared.
template <size_t N>
class NameIndex {
public:
    explicit constexpr NameIndex(const std::string_view (&names)[N]) : names_(names)
    {
        for (auto& bucket : byLength_)
            bucket.fill(-1);
        for (size_t k = 0; k < N; ++k) {
            auto& bucket = byLength_[names[k].size()]; // a name too long does not compile
            size_t i = 0;
            while (bucket[i] >= 0)
                ++i;                                    // nor does a bucket too small
            bucket[i] = static_cast<int8_t>(k);
        }
    }
    // The place of `name` in the names, or -1.
    int find(std::string_view name) const
    {
        if (name.size() >= kLongest)
            return -1;
        for (const int8_t k : byLength_[name.size()]) {
            if (k < 0)
                return -1;
            if (platform::sameName(name, names_[k]))
                return k;
        }
        return -1;
    }

private:
    static constexpr size_t kLongest = 24;
    const std::string_view* names_;
    std::array<std::array<int8_t, 6>, kLongest> byLength_{};
};

// The elements of a template variable or request that the build reads.
enum ItemField : int {
    FrameNumber, PositionInFrame, ObjectType, Dimension, UsedInMoreVars, PostOperation, LengthWriteFrame, Units,
    Options, ON_Split1, ON_Split2, ON_Split3, ON_Split4, Description, Step, FrameLength, ByteToChange, Reply,
    NextStep, VariablesForFrame, kItemFields
};
constexpr std::string_view kItemFieldNames[kItemFields] = {
    "FrameNumber", "PositionInFrame", "ObjectType", "Dimension",  "UsedInMoreVars", "PostOperation", "LengthWriteFrame",
    "Units",       "Options",         "ON_Split1",  "ON_Split2",  "ON_Split3",      "ON_Split4",     "Description",
    "Step",        "FrameLength",     "ByteToChange", "Reply",    "NextStep",       "VariablesForFrame"};
constexpr NameIndex kItemFieldIndex(kItemFieldNames);
constexpr size_t kMaxFrame = 26;

// A text of the files as the DOM gives it: a leading byte-order mark is a character of it.
QString textOf(std::string_view utf8) { return platform::fromUtf8KeepingMarks(utf8); }

using platform::sameName;
using Event = platform::XmlRowReader::Event;

// A project file read in one pass with the streaming reader, element text included. A file the
// reader refuses is read again with the DOM, so that the message is the one every reader of the
// file gives.
std::unique_ptr<platform::XmlRowReader> openRows(const QString& path, const char* noun)
{
    auto r = std::make_unique<platform::XmlRowReader>(mbus::readFileBytes(path, noun));
    r->readText();
    return r;
}

[[noreturn]] void refused(const platform::XmlRowReader& r, const QString& path, const char* noun)
{
    const QString fileName = QFileInfo(path).fileName();
    platform::XmlDocument doc;
    mbus::parseFileBytes(doc, mbus::readFileBytes(path, noun), fileName, noun);
    throw platform::UserError(
        QStringLiteral("The %1 %2 cannot be read: %3").arg(QLatin1String(noun), fileName, r.error()));
}

// Hands the elements inside a project file's root (its first element) to `rows`, in one pass:
// rows.start(depth, name) at each start and rows.end(depth, name, text) at each end, depth 1
// being the root's children. Elements after the root at document level are passed over with
// all they hold. When the file has to be read again (as Windows-1252), rows.restart() drops
// what was gathered; a file the reader refuses stops the build with its message.
template <typename Rows>
void readRootRows(platform::XmlRowReader& r, const QString& path, const char* noun, Rows& rows)
{
    bool haveRoot = false, inRoot = false;
    for (;;) {
        const Event ev = r.next();
        if (ev == Event::Done)
            return;
        if (ev == Event::Error)
            refused(r, path, noun);
        if (ev == Event::Restart) {
            haveRoot = inRoot = false;
            rows.restart();
            continue;
        }
        const int depth = r.depth();
        if (depth == 0) {
            inRoot = ev == Event::StartElement && !haveRoot;
            haveRoot = true;
        } else if (!inRoot) {
        } else if (ev == Event::StartElement) {
            rows.start(depth, r.name());
        } else {
            rows.end(depth, r.name(), r.text());
        }
    }
}

// A `Var` or a `Request` of a template, read once for every device of the template: the first
// child element of each name the build reads, and the bytes of the first `Frame`. An element
// the build reads must be there, but only when it is read: a missing one stops the build at the
// device and the item where it is first needed, with the message of every reader of templates.
class TemplateItem {
public:
    // Item `number` (from 1) of its list in the template `file` ("Template <file name>"), a
    // "variable" or a "request".
    TemplateItem(const QString& file, const char* what, size_t number) : file_(file), what_(what), number_(number) {}

    // While the item is read: a child element (not the frame) with its text, and the text of a
    // `Byte_Frame` of the first `Frame`.
    void child(std::string_view name, std::string_view text)
    {
        const int k = kItemFieldIndex.find(name);
        if (k < 0)
            return;
        Field& f = fields_[static_cast<size_t>(k)];
        if (!f.present) {
            f.present = true;
            f.view = text;
            f.number = platform::toInt(text);
        }
    }
    // Whether a `Frame` starting now is the frame (the first one).
    bool frameStarts()
    {
        const bool first = !hasFrame_;
        hasFrame_ = true;
        return first;
    }
    void frameByte(std::string_view text)
    {
        if (frameLength_ < kMaxFrame)
            frame_[frameLength_++] = static_cast<uint8_t>(platform::toInt(text).value_or(0));
    }
    // At the item's end: what the build takes of its texts.
    void finish()
    {
        // A leading row carries the text "0" exactly ("00" is not one).
        const Field& frameNumber = fields_[FrameNumber];
        leading_ = frameNumber.present && frameNumber.view == "0";
        for (int k : {ON_Split1, ON_Split2, ON_Split3, ON_Split4})
            if (const Field& f = fields_[static_cast<size_t>(k)]; f.present)
                splits_[static_cast<size_t>(k - ON_Split1)] = FieldBytes(textOf(f.view));
        if (fields_[Description].present)
            description_ = textField(textOf(fields_[Description].view));
        prepare();
        // The views die with the reader; only the numbers and texts above are kept.
        for (Field& f : fields_)
            f.view = {};
    }

    // What the build takes of a variable, looked up once for all the devices of the template:
    // there when every element a variable is read for is (and the frame, for a write frame).
    // Without it the build reads the elements one by one and stops at the first one missing.
    struct VarValues {
        uint8_t frame;
        uint8_t position;
        int32_t objectType;
        uint8_t dimension;
        uint8_t moreVars;
        uint8_t postOperation;
        int32_t lengthWrite;
        uint16_t units;
        uint8_t options;
    };
    const VarValues* prepared() const { return prepared_ ? &*prepared_ : nullptr; }

    bool leading() const { return leading_; }
    int32_t number(ItemField k, int32_t def) const { return field(k).number.value_or(def); }
    // Split `i` (0..3) of the object name.
    const FieldBytes& nameSplit(int i) const
    {
        field(static_cast<ItemField>(ON_Split1 + i));
        return splits_[static_cast<size_t>(i)];
    }
    const std::array<uint8_t, 64>& descriptionField() const
    {
        field(Description);
        return description_;
    }
    // The first `N` bytes of the frame, zero after its end.
    template <size_t N>
    std::array<uint8_t, N> frame() const
    {
        static_assert(N <= kMaxFrame);
        if (!hasFrame_)
            throw platform::UserError(QStringLiteral("%1: the element Frame is missing.").arg(where()));
        std::array<uint8_t, N> out{};
        std::copy_n(frame_.begin(), N, out.begin());
        return out;
    }

private:
    struct Field {
        bool present = false;
        std::string_view view; // until finish()
        std::optional<int32_t> number;
    };
    void prepare()
    {
        for (int k : {FrameNumber, PositionInFrame, ObjectType, Dimension, UsedInMoreVars, PostOperation,
                      LengthWriteFrame, Units, Options, ON_Split1, ON_Split2, ON_Split3, ON_Split4, Description})
            if (!fields_[static_cast<size_t>(k)].present)
                return;
        auto value = [this](ItemField k, int32_t def) { return fields_[static_cast<size_t>(k)].number.value_or(def); };
        const int32_t lengthWrite = value(LengthWriteFrame, 0);
        if (lengthWrite > 0 && !hasFrame_)
            return;
        prepared_ = VarValues{static_cast<uint8_t>(value(FrameNumber, 1)),
                              static_cast<uint8_t>(value(PositionInFrame, 0)),
                              value(ObjectType, 0),
                              static_cast<uint8_t>(value(Dimension, 1)),
                              static_cast<uint8_t>(value(UsedInMoreVars, 0)),
                              static_cast<uint8_t>(value(PostOperation, 0)),
                              lengthWrite,
                              static_cast<uint16_t>(value(Units, 95)),
                              static_cast<uint8_t>(value(Options, 0))};
    }
    const Field& field(ItemField k) const
    {
        const Field& f = fields_[static_cast<size_t>(k)];
        if (!f.present)
            throw platform::UserError(
                QStringLiteral("%1: the element %2 is missing.").arg(where(), QLatin1String(kItemFieldNames[k].data(), kItemFieldNames[k].size())));
        return f;
    }
    QString where() const { return QStringLiteral("%1, %2 %3").arg(file_, QLatin1String(what_)).arg(number_); }
    QString file_; // shared with the file's own
    const char* what_;
    size_t number_;
    bool leading_ = false;
    std::array<Field, kItemFields> fields_{};
    std::array<FieldBytes, 4> splits_; // the object name's splits
    std::array<uint8_t, 64> description_{};
    bool hasFrame_ = false;
    size_t frameLength_ = 0;
    std::array<uint8_t, kMaxFrame> frame_{};
    std::optional<VarValues> prepared_;
};

// A template file, read once for all the devices that name it: the first `Device_Type` of the
// root and its first `Type`, and the `Var` and `Request` elements of the first `List_Variables`
// and the first `List_Requests`.
struct TemplateFile {
    QString where; // "Template <file name>"
    std::optional<QString> deviceType; // Device_Type/Type
    bool hasListVariables = false;
    bool hasListRequests = false;
    std::vector<TemplateItem> vars;     // every Var, the leading rows included
    std::vector<TemplateItem> requests; // every Request

    explicit TemplateFile(const QString& path)
    {
        where = QStringLiteral("Template %1").arg(QFileInfo(path).fileName());
        const std::unique_ptr<platform::XmlRowReader> reader = openRows(path, "template");
        Rows rows{*this};
        readRootRows(*reader, path, "template", rows);
    }

private:
    // The reading of the root's elements.
    struct Rows {
        TemplateFile& f;
        enum class Section { None, DeviceType, Vars, Requests };
        Section section = Section::None;
        bool hasDeviceType = false, hasType = false, inFrame = false;
        TemplateItem* item = nullptr;

        void restart()
        {
            f.deviceType.reset();
            f.hasListVariables = f.hasListRequests = false;
            f.vars.clear();
            f.requests.clear();
            section = Section::None;
            hasDeviceType = hasType = inFrame = false;
            item = nullptr;
        }
        void start(int depth, std::string_view name)
        {
            if (depth == 1) {
                section = Section::None;
                if (!hasDeviceType && sameName(name, "Device_Type")) {
                    hasDeviceType = true;
                    section = Section::DeviceType;
                } else if (!f.hasListVariables && sameName(name, "List_Variables")) {
                    f.hasListVariables = true;
                    section = Section::Vars;
                } else if (!f.hasListRequests && sameName(name, "List_Requests")) {
                    f.hasListRequests = true;
                    section = Section::Requests;
                }
            } else if (depth == 2) {
                item = nullptr;
                if (section == Section::Vars && sameName(name, "Var"))
                    item = &f.vars.emplace_back(f.where, "variable", f.vars.size() + 1);
                else if (section == Section::Requests && sameName(name, "Request"))
                    item = &f.requests.emplace_back(f.where, "request", f.requests.size() + 1);
            } else if (depth == 3 && item) {
                inFrame = sameName(name, "Frame") && item->frameStarts();
            }
        }
        void end(int depth, std::string_view name, std::string_view text)
        {
            if (depth == 1) {
                section = Section::None;
            } else if (depth == 2) {
                if (section == Section::DeviceType && !hasType && sameName(name, "Type")) {
                    hasType = true;
                    f.deviceType = textOf(text);
                }
                if (item)
                    item->finish();
                item = nullptr;
            } else if (depth == 3 && item) {
                if (!sameName(name, "Frame"))
                    item->child(name, text);
                inFrame = false;
            } else if (depth == 4 && item && inFrame && sameName(name, "Byte_Frame")) {
                item->frameByte(text);
            }
        }
    };
};

// The templates of one build, by the name the device list gives and by file.
class Templates {
public:
    explicit Templates(QString dir) : dir_(std::move(dir)) {}
    // The template of that name; nullptr when its file is missing.
    const TemplateFile* find(const QString& name)
    {
        auto p = paths_.find(name);
        if (p == paths_.end())
            p = paths_.emplace(name, mbus::findTemplateFile(dir_, name)).first;
        const QString& path = p->second;
        if (path.isEmpty())
            return nullptr;
        auto f = files_.find(path);
        if (f == files_.end())
            f = files_.emplace(path, std::make_unique<TemplateFile>(path)).first;
        return f->second.get();
    }

private:
    QString dir_;
    std::map<QString, QString> paths_;
    std::map<QString, std::unique_ptr<TemplateFile>> files_;
};

// Adds the object of a template variable, at the running data position. Its name and
// description are written only for a model with BACnet objects (`texts`); the elements they come
// from must be there either way. Every element is looked up before the object is added.
TVar_BACnet& addObject(std::vector<TVar_BACnet>& objects, const TemplateItem& v, uint8_t frame, const NameParts& np,
                       uint32_t& position, bool texts)
{
    int32_t positionInFrame, units, type, options;
    if (const TemplateItem::VarValues* p = v.prepared()) {
        positionInFrame = p->position;
        units = p->units;
        type = p->objectType;
        options = p->options;
    } else {
        positionInFrame = v.number(PositionInFrame, 0);
        units = v.number(Units, 95);
        type = v.number(ObjectType, 0);
        options = v.number(Options, 0);
    }
    const FieldBytes* splits[] = {&v.nameSplit(0), &v.nameSplit(1), &v.nameSplit(2), &v.nameSplit(3)};
    const std::array<uint8_t, 64>& description = v.descriptionField();
    // Thousands of objects: a copy of a blank one is cheaper than clearing a new one, and the
    // name is written in its place (running on into the description, which comes after it),
    // not made aside and copied, which would read the bytes back before they are stored.
    static constexpr TVar_BACnet kBlank{};
    TVar_BACnet& o = objects.emplace_back(kBlank);
    o.FrameNum = frame;
    o.Pos_Frame = static_cast<uint8_t>(positionInFrame);
    o.Units = static_cast<uint16_t>(units);
    o.ObjectType = type;
    o.Pos_Array = position;
    o.Dimension = dimensionOf(o.ObjectType);
    position += o.Dimension;
    o.Option = static_cast<uint8_t>(options);
    if (texts) {
        static_assert(std::is_trivially_copyable_v<TVar_BACnet> && std::is_standard_layout_v<TVar_BACnet>);
        static_assert(offsetof(TVar_BACnet, Description) == offsetof(TVar_BACnet, ObjectName) + 64);
        writeTextField(reinterpret_cast<uint8_t*>(&o) + offsetof(TVar_BACnet, ObjectName),
                       {splits[0], &np.msb, splits[1], &np.sst, splits[2], &np.third, splits[3]});
        o.Description = description;
    }
    return o;
}

// The place of each counted object type in kMasterObjectTypes, by type; -1 for the others.
constexpr size_t kGroupTypes = 64;
constexpr std::array<int8_t, kGroupTypes> makeGroups()
{
    std::array<int8_t, kGroupTypes> g{};
    for (int8_t& v : g)
        v = -1;
    for (size_t k = 0; k < kMasterObjectTypes.size(); ++k)
        g[static_cast<size_t>(kMasterObjectTypes[k])] = static_cast<int8_t>(k);
    return g;
}
constexpr std::array<int8_t, kGroupTypes> kGroups = makeGroups();

int typeGroup(int32_t objectType)
{
    return objectType >= 0 && static_cast<size_t>(objectType) < kGroupTypes ? kGroups[static_cast<size_t>(objectType)]
                                                                              : -1;
}

// The elements of a device that the build reads.
enum DeviceField : int { Template, ID_Type, ID_MBus, Node_State, Identification_Number, MSB, SST, Third_Field, kDeviceFields };
constexpr std::string_view kDeviceFieldNames[kDeviceFields] = {"Template", "ID_Type", "ID_MBus", "Node_State",
                                                          "Identification_Number", "MSB", "SST", "Third_Field"};
constexpr NameIndex kDeviceFieldIndex(kDeviceFieldNames);

// A `Device` element of the device list as views of the file's texts: the first child element
// of each name the build reads, and the `Enable` of each `Var` of its first `List_Vars` (none for
// a `Var` without one). An element the build reads must be there, as in every reader of the list.
class DeviceView {
public:
    explicit DeviceView(int index) : index_(index) {}

    // While the device is read: a child element with its text.
    void child(std::string_view name, std::string_view text)
    {
        const int k = kDeviceFieldIndex.find(name);
        if (k >= 0 && !fields_[static_cast<size_t>(k)])
            fields_[static_cast<size_t>(k)] = text;
    }

    std::string_view view(DeviceField k) const
    {
        const std::optional<std::string_view>& v = fields_[static_cast<size_t>(k)];
        if (!v)
            throw platform::UserError(QStringLiteral("M_Bus_Custom_QV.xml, device %1: the element %2 is missing.")
                                          .arg(index_ + 1)
                                          .arg(QLatin1String(kDeviceFieldNames[k].data(), kDeviceFieldNames[k].size())));
        return *v;
    }
    QString text(DeviceField k) const { return textOf(view(k)); }
    int32_t number(DeviceField k, int32_t def) const { return platform::toInt(view(k)).value_or(def); }

    // The `Enable` of a `Var`, decided while the file is read (a byte each, not a view of the
    // file to compare later).
    enum class Enable : uint8_t { Missing, On, Off };
    bool hasListVars = false;
    std::vector<Enable> vars;

private:
    int index_;
    std::array<std::optional<std::string_view>, kDeviceFields> fields_{};
};

// The `Device` elements of the first `List_Devices` of the device list's root, read in one pass.
// The views stay valid while `reader` lives.
std::vector<DeviceView> readDevices(platform::XmlRowReader& r, const QString& path)
{
    struct Rows {
        std::vector<DeviceView> devices;
        bool hasList = false, inList = false, inVars = false, inVar = false;
        DeviceView* device = nullptr;

        void restart() { *this = Rows{}; }
        void start(int depth, std::string_view name)
        {
            if (depth == 1) {
                inList = !hasList && sameName(name, "List_Devices");
                hasList = hasList || inList;
            } else if (depth == 2) {
                device = nullptr;
                if (inList && sameName(name, "Device")) {
                    // Devices mostly have as many variables as the one before.
                    const size_t room = devices.empty() ? 0 : devices.back().vars.size();
                    device = &devices.emplace_back(static_cast<int>(devices.size()));
                    device->vars.reserve(room);
                }
            } else if (depth == 3 && device) {
                inVars = !device->hasListVars && sameName(name, "List_Vars");
                device->hasListVars = device->hasListVars || inVars;
            } else if (depth == 4 && inVars) {
                inVar = sameName(name, "Var");
                if (inVar)
                    device->vars.push_back(DeviceView::Enable::Missing);
            }
        }
        void end(int depth, std::string_view name, std::string_view text)
        {
            if (depth == 1) {
                inList = false;
            } else if (depth == 2) {
                device = nullptr;
            } else if (depth == 3 && device) {
                device->child(name, text);
                inVars = false;
            } else if (depth == 4) {
                inVar = false;
            } else if (depth == 5 && inVar && device->vars.back() == DeviceView::Enable::Missing &&
                       sameName(name, "Enable")) {
                device->vars.back() = text == "1" ? DeviceView::Enable::On : DeviceView::Enable::Off;
            }
        }
    };
    Rows rows;
    readRootRows(r, path, "file", rows);
    return std::move(rows.devices);
}

void loadDevice(MasterModel& m, Templates& templates, const DeviceView& d, int index, uint32_t& position, bool texts)
{
    const DeviceView& dev = d;
    const QString templateName = dev.text(Template);
    const TemplateFile* tplFile = templates.find(templateName);
    if (!tplFile)
        return; // its template was deleted: the device is not configured
    const TemplateFile& tpl = *tplFile;
    const QString& tplWhere = tplFile->where;

    TNodo_Bank node;
    node.List_Vars_MBus.reserve(tpl.vars.size());
    if (!tpl.deviceType)
        throw platform::UserError(QStringLiteral("%1: the element Device_Type/Type is missing.").arg(tplWhere));
    node.Dev_Type = static_cast<uint16_t>(platform::toInt(*tpl.deviceType).value_or(0));
    node.ID_Type = static_cast<uint8_t>(dev.number(ID_Type, 0));
    node.ID_MBus = static_cast<uint32_t>(dev.number(ID_MBus, 0));
    const int32_t nodeState = dev.number(Node_State, 0);
    const int32_t identNumber = dev.number(Identification_Number, 0);
    node.Node_State = static_cast<uint8_t>(nodeState);
    node.Ide_Number = static_cast<uint8_t>(identNumber);
    const NameParts np{FieldBytes(twoDigits(dev.text(MSB))), FieldBytes(twoDigits(dev.text(SST))),
                       FieldBytes(threeDigits(dev.text(Third_Field)))};
    if (!tpl.hasListVariables)
        throw platform::UserError(QStringLiteral("%1: the element List_Variables is missing.").arg(tplWhere));
    if (!d.hasListVars)
        throw platform::UserError(
            QStringLiteral("M_Bus_Custom_QV.xml, device %1: the element List_Vars is missing.").arg(index + 1));

    size_t c = 0;
    bool nodeStateRow = true;
    for (const TemplateItem& v : tpl.vars) {
        if (v.leading()) {
            // The first leading row is the node state, every later one the identification.
            const bool first = nodeStateRow;
            nodeStateRow = false;
            if ((first ? nodeState : identNumber) != 1)
                continue;
            const TVar_BACnet& o = addObject(m.objects, v, 0, np, position, texts);
            (first ? node.Add_NS : node.Add_IN) = o.Pos_Array;
            workspace::Inc_Obj_Counter(o.ObjectType);
            continue;
        }
        if (c >= d.vars.size())
            throw platform::UserError(
                QStringLiteral("M_Bus_Custom_QV.xml, device %1: it has fewer variables than its template %2.")
                    .arg(index + 1)
                    .arg(templateName));
        const DeviceView::Enable enable = d.vars[c++];
        if (enable == DeviceView::Enable::Missing)
            throw platform::UserError(
                QStringLiteral("M_Bus_Custom_QV.xml, device %1, variable %2: the element Enable is missing.")
                    .arg(index + 1)
                    .arg(c));
        if (enable != DeviceView::Enable::On)
            continue;
        const TemplateItem::VarValues* p = v.prepared();
        const uint8_t frame = p ? p->frame : static_cast<uint8_t>(v.number(FrameNumber, 1));
        const uint8_t pos = p ? p->position : static_cast<uint8_t>(v.number(PositionInFrame, 0));
        const int32_t type = p ? p->objectType : v.number(ObjectType, 0);
        workspace::Inc_Obj_Counter(type);
        if (!Exists_Var_MBus(node, frame, pos)) {
            TVars_MBus& r = node.List_Vars_MBus.emplace_back(); // filled in place
            r.FrameNum = frame;
            r.Pos_Frame = pos;
            r.Dimension = p ? p->dimension : static_cast<uint8_t>(v.number(Dimension, 1));
            r.MoreVars = p ? p->moreVars : static_cast<uint8_t>(v.number(UsedInMoreVars, 0));
            r.ObjType = static_cast<uint8_t>(type);
            r.PostOpe = p ? p->postOperation : static_cast<uint8_t>(v.number(PostOperation, 0));
            r.Pos_Array = position;
            const int32_t lengthWrite = p ? p->lengthWrite : v.number(LengthWriteFrame, 0);
            if (lengthWrite > 0) {
                TVars_W_MBus& x = node.List_Vars_W_MBus.emplace_back(); // filled in place
                x.FrameNum = r.FrameNum;
                x.Pos_Frame = r.Pos_Frame;
                x.ObjType = r.ObjType;
                x.PostOpe = r.PostOpe;
                x.Dimension = r.Dimension;
                x.Pos_Array = r.Pos_Array;
                x.LenFrame = static_cast<uint8_t>(lengthWrite);
                x.Frame = v.frame<10>();
                const int32_t made = workspace::Get_Obj_Counter(type);
                x.ObjInstance = made > 0 ? static_cast<uint32_t>(made - 1) : 0;
            }
        }
        addObject(m.objects, v, frame, np, position, texts);
    }

    // Devices of one template share its request list.
    node.NoBank_ID_Req = Find_Device_Reqs(m, templateName);
    if (node.NoBank_ID_Req < 0) {
        if (!tpl.hasListRequests)
            throw platform::UserError(QStringLiteral("%1: the element List_Requests is missing.").arg(tplWhere));
        node.NoBank_ID_Req = static_cast<int>(m.templates.size());
        TDevice_Reqs reqs;
        reqs.Nome_File_Xml = templateName;
        for (const TemplateItem& r : tpl.requests) {
            TReqs_MBus q;
            q.Step = static_cast<uint8_t>(r.number(Step, 1));
            q.FrameNum = static_cast<uint8_t>(r.number(FrameNumber, 0));
            q.LenFrame = static_cast<uint8_t>(r.number(FrameLength, 0));
            q.Frame = r.frame<26>();
            q.ByteToChange = static_cast<uint8_t>(r.number(ByteToChange, 0));
            q.Reply = static_cast<uint8_t>(r.number(Reply, 0));
            q.NextStep = static_cast<uint8_t>(r.number(NextStep, 0));
            q.VarForFrame = static_cast<uint8_t>(r.number(VariablesForFrame, 0));
            reqs.List_Reqs_MBus.push_back(q);
        }
        m.templates.push_back(std::move(reqs));
    }
    m.nodes.push_back(std::move(node));
}

// Writes the tables of bank3, little-endian as BankWriter writes, into room that was measured
// against the bank before: thousands of records, each field without a check or a sum of its own.
class TableWriter {
public:
    TableWriter(BankBuffer& bank, int32_t offset) : begin_(bank.data()), p_(bank.data() + offset) {}
    TableWriter& u8(uint32_t v)
    {
        *p_++ = static_cast<uint8_t>(v);
        return *this;
    }
    TableWriter& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    TableWriter& u32(uint32_t v) { return u8(v).u8(v >> 8).u8(v >> 16).u8(v >> 24); }
    TableWriter& bytes(const uint8_t* from, size_t n)
    {
        std::memcpy(p_, from, n);
        p_ += n;
        return *this;
    }
    TableWriter& zeros(size_t n)
    {
        std::memset(p_, 0, n);
        p_ += n;
        return *this;
    }
    int32_t offset() const { return static_cast<int32_t>(p_ - begin_); }

private:
    uint8_t* begin_;
    uint8_t* p_;
};

size_t requestsBefore(const MasterModel& m, int templateIndex)
{
    size_t n = 0;
    for (int k = 0; k < templateIndex && k < static_cast<int>(m.templates.size()); ++k)
        n += m.templates[static_cast<size_t>(k)].List_Reqs_MBus.size();
    return n;
}

} // namespace

int Find_Device_Reqs(const MasterModel& m, const QString& name)
{
    for (size_t k = 0; k < m.templates.size(); ++k)
        if (m.templates[k].Nome_File_Xml == name)
            return static_cast<int>(k);
    return -1;
}

bool Exists_Var_MBus(const TNodo_Bank& node, uint8_t frame, uint8_t position)
{
    for (const TVars_MBus& v : node.List_Vars_MBus)
        if (v.FrameNum == frame && v.Pos_Frame == position)
            return true;
    return false;
}

void Load_Devices_QV(MasterModel& m, uint32_t deviceInstance, bool objectTexts)
{
    // Emptied, not made anew: a build of the same project again finds the room it needs taken.
    m.nodes.clear();
    m.objects.clear();
    m.templates.clear();
    m.bdt = BdtTable{};
    workspace::Reset_Obj_Counters();
    uint32_t position = 0;

    // The reset object takes no place in the data area: the next object starts at 0 as well.
    TVar_BACnet reset;
    reset.Units = 95;
    reset.Dimension = 1;
    reset.Option = 3;
    reset.ObjectType = 5;
    reset.ObjectName = textField(QStringLiteral("Device_%1_OSL_Reset_Converter").arg(deviceInstance));
    reset.Description = textField(QStringLiteral("OSL_Reset_Converter"));
    workspace::Inc_Obj_Counter(5);
    m.objects.push_back(reset);

    const workspace::Workspace& w = workspace::ws();
    Templates templates(w.Template_Dir);
    // The device list is read whole before the first device is loaded: a file that is not
    // well-formed stops the build before any template is read.
    if (platform::entryExists(w.Path_M_Bus_Custom_QV)) {
        const std::unique_ptr<platform::XmlRowReader> reader = openRows(w.Path_M_Bus_Custom_QV, "file");
        const std::vector<DeviceView> devices = readDevices(*reader, w.Path_M_Bus_Custom_QV);
        m.nodes.reserve(devices.size());
        for (size_t k = 0; k < devices.size(); ++k) {
            loadDevice(m, templates, devices[k], static_cast<int>(k), position, objectTexts);
            // Devices mostly share a few templates: the first one tells about how many objects
            // each brings (never more than bank4 could name).
            if (k == 0)
                m.objects.reserve(
                    std::min<size_t>(m.objects.size() * devices.size(), kMasterBank4Capacity / kTextEntrySize));
        }
    }

    Clear_BDT(m.bdt);
    Load_BDT(m.bdt, w.Path_BACnet_BDT, BdtExtraRows::Ignore);
}

void Build_Bin_QV(MasterImages& q, int32_t converterType)
{
    Default_Par_QV(q.par);
    if (converterType == 1002)
        Read_Par_Gen_QV_PROFINET(q.par);
    else if (converterType == 1003)
        Read_Par_Gen_QV_Modbus_TCP(q.par);
    else
        Read_Par_Gen_QV_BACnet(q.par);
    MasterModel& m = q.model;
    const bool bacnet = converterType != 1002 && converterType != 1003;
    Load_Devices_QV(m, q.par.BACnet_Device_Instance, bacnet);

    // Set_Addresses_QV
    int64_t vars = 0, writes = 0, requests = 0;
    for (const TNodo_Bank& n : m.nodes) {
        vars += static_cast<int64_t>(n.List_Vars_MBus.size());
        writes += static_cast<int64_t>(n.List_Vars_W_MBus.size());
    }
    for (const TDevice_Reqs& t : m.templates)
        requests += static_cast<int64_t>(t.List_Reqs_MBus.size());
    // The objects of the table in its order: grouped by type in the order of kMasterObjectTypes,
    // each group in the objects' order.
    std::array<uint32_t, kMasterObjectTypes.size()> groupCount{};
    std::vector<uint32_t> tableOrder;
    if (bacnet) {
        for (const TVar_BACnet& o : m.objects)
            if (const int g = typeGroup(o.ObjectType); g >= 0)
                ++groupCount[static_cast<size_t>(g)];
        std::array<uint32_t, kMasterObjectTypes.size()> next{};
        uint32_t n = 0;
        for (size_t g = 0; g < next.size(); ++g) {
            next[g] = n;
            n += groupCount[g];
        }
        tableOrder.resize(n);
        for (size_t k = 0; k < m.objects.size(); ++k)
            if (const int g = typeGroup(m.objects[k].ObjectType); g >= 0)
                tableOrder[next[static_cast<size_t>(g)]++] = static_cast<uint32_t>(k);
    }
    const auto tableObjects = static_cast<int64_t>(tableOrder.size());
    const int64_t nodes = static_cast<int64_t>(m.nodes.size());
    const int64_t objectTable = kNodeSize * nodes + kReadVarSize * vars + kWriteVarSize * writes + kRequestSize * requests;
    const int64_t bank3Length = kTablesOffset + objectTable + (bacnet ? kObjectSize * tableObjects + kBdtSize : 0);
    if (bank3Length > q.bank3.capacity())
        throw platform::UserError(QStringLiteral("The devices need %1 bytes in bank3 of the image; it has room for %2.")
                                      .arg(bank3Length)
                                      .arg(q.bank3.capacity()));
    const int64_t bank4Length = kTextEntrySize * static_cast<int64_t>(m.objects.size());
    if (bacnet && bank4Length > q.bank4.capacity())
        throw platform::UserError(
            QStringLiteral("The names of the BACnet objects need %1 bytes in bank4 of the image; it has room for %2.")
                .arg(bank4Length)
                .arg(q.bank4.capacity()));

    const uint32_t t0 = kMasterTableAddress;
    q.par.Node_Table_Address = t0;
    uint32_t nextVar = t0 + static_cast<uint32_t>(kNodeSize * nodes);
    uint32_t nextWrite = nextVar + static_cast<uint32_t>(kReadVarSize * vars);
    const uint32_t requestTable = nextWrite + static_cast<uint32_t>(kWriteVarSize * writes);
    for (TNodo_Bank& n : m.nodes) {
        n.Num_Vars = static_cast<uint16_t>(n.List_Vars_MBus.size());
        n.Add_Vars = nextVar;
        nextVar += static_cast<uint32_t>(kReadVarSize * n.List_Vars_MBus.size());
        n.Num_W_Vars = static_cast<uint16_t>(n.List_Vars_W_MBus.size());
        n.Add_W_Vars = nextWrite;
        nextWrite += static_cast<uint32_t>(kWriteVarSize * n.List_Vars_W_MBus.size());
        n.Add_Reqs = requestTable + static_cast<uint32_t>(kRequestSize * requestsBefore(m, n.NoBank_ID_Req));
        n.Num_Reqs = static_cast<uint8_t>(m.templates[static_cast<size_t>(n.NoBank_ID_Req)].List_Reqs_MBus.size());
    }
    const uint32_t t = t0 + static_cast<uint32_t>(objectTable);
    q.par.Object_Table_Address = t;
    // Just after the object records as written, which is where the BBMD table of 1001 starts.
    q.par.After_Object_Table = t + static_cast<uint32_t>(kObjectSize * tableObjects);
    for (size_t k = 0; k < m.objects.size(); ++k) {
        m.objects[k].PointerObjName = 1024 + kTextEntrySize * static_cast<uint32_t>(k);
        m.objects[k].PointerDesc = 1088 + kTextEntrySize * static_cast<uint32_t>(k);
    }

    // Count_Objects_QV
    q.par.Object_Count.fill(0);
    if (bacnet)
        q.par.Object_Count = groupCount;
    else
        for (const TVar_BACnet& o : m.objects)
            if (const int g = typeGroup(o.ObjectType); g >= 0)
                ++q.par.Object_Count[static_cast<size_t>(g)];
    q.par.Node_Count = static_cast<uint32_t>(nodes);

    // bank3
    Write_General_Record_QV(q.bank3, q.par, 0);
    TableWriter w(q.bank3, kTablesOffset); // bank3Length fits, checked above
    for (const TNodo_Bank& n : m.nodes) {
        w.u16(n.Dev_Type).u8(n.ID_Type).u32(n.ID_MBus).u16(n.Num_Vars).u32(n.Add_Vars).u16(n.Num_W_Vars);
        w.u32(n.Add_W_Vars).u8(n.Num_Reqs).u32(n.Add_Reqs).u8(n.Node_State).u32(n.Add_NS).u8(n.Ide_Number);
        w.u32(n.Add_IN);
    }
    for (const TNodo_Bank& n : m.nodes)
        for (const TVars_MBus& v : n.List_Vars_MBus)
            w.u8(v.FrameNum).u8(v.Pos_Frame).u8(v.Dimension).u8(v.MoreVars).u32(v.Pos_Array).u8(v.ObjType).u8(v.PostOpe);
    for (const TNodo_Bank& n : m.nodes)
        for (const TVars_W_MBus& v : n.List_Vars_W_MBus) {
            w.u8(v.FrameNum).u8(v.Pos_Frame).u8(v.LenFrame).u8(v.ObjType).bytes(v.Frame.data(), 10);
            w.u32(v.ObjInstance).u32(v.Pos_Array).u8(v.PostOpe).u8(v.Dimension);
        }
    for (const TDevice_Reqs& tpl : m.templates)
        for (const TReqs_MBus& r : tpl.List_Reqs_MBus) {
            w.u8(r.Step).u8(r.FrameNum).u8(r.LenFrame).bytes(r.Frame.data(), 26);
            w.u8(r.ByteToChange).u8(r.Reply).u8(r.NextStep).u8(r.VarForFrame);
        }
    if (bacnet) {
        for (const uint32_t k : tableOrder) {
            const TVar_BACnet& o = m.objects[k];
            w.u8(o.FrameNum).u8(o.Pos_Frame).zeros(2).u32(o.Pos_Array).u16(o.Units).u8(o.Dimension);
            w.u8(o.Option).u32(o.PointerObjName).u32(o.PointerDesc).zeros(4);
        }
        Write_BDT(q.bank3, m.bdt, w.offset());
        q.bank3.setLength(w.offset() + kBdtSize);
    } else {
        q.bank3.setLength(w.offset());
    }
    if (q.bank3.length() != bank3Length)
        throw platform::UserError(QStringLiteral("Internal error: the image does not fit its bank buffer."));

    // bank4, the object texts of the BACnet model
    if (bacnet) {
        // Measured against the bank above; its sum is no part of any record.
        uint8_t* t4 = q.bank4.data();
        for (const TVar_BACnet& o : m.objects) {
            std::memcpy(t4, o.ObjectName.data(), 64);
            std::memcpy(t4 + 64, o.Description.data(), 64);
            t4 += kTextEntrySize;
        }
        q.bank4.setLength(static_cast<int32_t>(bank4Length));
    } else {
        q.bank4.setLength(0);
    }
}

} // namespace image
