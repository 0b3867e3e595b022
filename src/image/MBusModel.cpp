#include "image/MBusModel.h"

#include "mbus/ProjectFiles.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "platform/xml/XmlRowReader.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <string_view>

namespace image {

namespace {

using mbus::XmlAttributes;

// The attributes the builds read, of a node and of a variable.
enum NodeAttr : int {
    Enable_Node, MBus_Type, Node_ID_Type, ID_Primary, ID_Secondary, Send_SND_NKE, Reset_App, Cut_After, Node_State,
    Ident_Num, BCDtoINT_IN, Swap_IN, Var_List_Type, NS_VarType, Descrizione, wMBus_ManID, wMBus_Add, wMBus_Ver,
    wMBus_DevType, wMBus_En_Key, wMBus_Key_1, IN_VarType = wMBus_Key_1 + 16, kNodeAttrs
};
enum VarAttr : int {
    Enable, Type, Fun_Field, Dim, Unit, StoNumber, Tariff, VIFE, BCDtoINT, VIF_ASCII, Length, Position,
    BACnet_EngUnits, BACnet_DataType, Post_Operation, Desc, kVarAttrs
};

const std::array<std::string_view, kNodeAttrs> kNodeNames{
    "Enable_Node", "MBus_Type", "Node_ID_Type", "ID_Primary", "ID_Secondary", "Send_SND_NKE", "Reset_App",
    "Cut_After", "Node_State", "Ident_Num", "BCDtoINT_IN", "Swap_IN", "Var_List_Type", "NS_VarType", "Descrizione",
    "wMBus_ManID", "wMBus_Add", "wMBus_Ver", "wMBus_DevType", "wMBus_En_Key", "wMBus_Key_1", "wMBus_Key_2",
    "wMBus_Key_3", "wMBus_Key_4", "wMBus_Key_5", "wMBus_Key_6", "wMBus_Key_7", "wMBus_Key_8", "wMBus_Key_9",
    "wMBus_Key_10", "wMBus_Key_11", "wMBus_Key_12", "wMBus_Key_13", "wMBus_Key_14", "wMBus_Key_15", "wMBus_Key_16",
    // Written with every node and read by none of the images: known, so that looking it up is quick.
    "IN_VarType"};
const std::array<std::string_view, kVarAttrs> kVarNames{
    "Enable",     "Type",   "Fun_Field", "Dim",      "Unit",            "StoNumber",       "Tariff",         "VIFE",
    "BCDtoINT",   "VIF_ASCII", "Length", "Position", "BACnet_EngUnits", "BACnet_DataType", "Post_Operation", "Desc"};

// The texts of one element as the DOM reader kept them: the first attribute of each name.
class TextAttributes {
public:
    TextAttributes(const XmlAttributes& a, const std::string_view* names) : a_(a), names_(names) {}
    std::optional<QString> text(int k) const { return a_.value(QLatin1String(names_[k].data(), names_[k].size())); }
    std::optional<int32_t> number(int k) const
    {
        const std::optional<QString> v = text(k);
        return v ? platform::toInt(*v) : std::nullopt;
    }
    int32_t numberOr(int k, int32_t def) const { return number(k).value_or(def); }
    int64_t number64Or(int k, int64_t def) const
    {
        const std::optional<QString> v = text(k);
        return (v ? platform::toInt64(*v) : std::nullopt).value_or(def);
    }
    bool isOne(int k) const { return text(k) == QStringLiteral("1"); }
    // The text into `s`: null when the element has no such attribute.
    void setText(int k, QString& s) const { s = text(k).value_or(QString()); }

private:
    const XmlAttributes& a_;
    const std::string_view* names_;
};

// The number rules of the views. Nearly every value of the file is one or two plain digits; those
// are read here, inline where each field is read, so that the branches follow each field's own
// length row after row. Everything else goes through the general rule, which reads plain digits
// the same way.
[[gnu::always_inline]] inline bool fewDigits(std::string_view v, uint32_t& value)
{
    const size_t n = v.size();
    if (n - 1 > 1) // neither 1 nor 2 characters
        return false;
    const uint32_t first = static_cast<uint32_t>(static_cast<unsigned char>(v[0])) - '0';
    if (n == 1) {
        value = first;
        return first <= 9;
    }
    const uint32_t second = static_cast<uint32_t>(static_cast<unsigned char>(v[1])) - '0';
    value = first * 10 + second;
    return first <= 9 && second <= 9;
}

// The value, or `def` for a text that is no number. Plain integers, not optionals: an optional
// passed through memory is written in two parts and read back in one, which stalls.
[[gnu::always_inline]] inline int32_t viewIntOr(std::string_view v, int32_t def)
{
    uint32_t value;
    if (fewDigits(v, value))
        return static_cast<int32_t>(value);
    return platform::toInt(v).value_or(def);
}

[[gnu::always_inline]] inline int64_t viewInt64Or(std::string_view v, int64_t def)
{
    uint32_t value;
    if (fewDigits(v, value))
        return static_cast<int64_t>(value);
    return platform::toInt64(v).value_or(def);
}

// Puts a value of the streaming reading into `s` as the DOM gives it (a leading byte-order mark
// is a character of it). A build of the same project again finds last build's text here: a
// plain ASCII value is written into its room when it fits, instead of freeing it and taking new
// room for a text that is most often the same length.
void setViewText(QString& s, std::string_view v)
{
    const auto n = static_cast<qsizetype>(v.size());
    if (n > 0 && n <= s.capacity() && s.isDetached()) {
        bool ascii = true;
        for (const char c : v)
            ascii &= static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            s.resize(n);
            char16_t* out = reinterpret_cast<char16_t*>(s.data());
            for (qsizetype i = 0; i < n; ++i)
                out[i] = static_cast<char16_t>(v[static_cast<size_t>(i)]);
            return;
        }
    }
    s = platform::fromUtf8KeepingMarks(v);
}

// The same on the views of the streaming reading: one slot per attribute the builds read.
template <size_t N>
class ViewAttributes {
public:
    void setText(int k, QString& s) const
    {
        if (has(k))
            setViewText(s, values_[static_cast<size_t>(k)]);
        else
            s = QString();
    }
    // Whether the element has the attribute, and its value as written (empty when it has none).
    bool has(int k) const { return (present_ >> k) & 1u; }
    std::string_view view(int k) const { return values_[static_cast<size_t>(k)]; }
    std::optional<int32_t> number(int k) const
    {
        return has(k) ? platform::toInt(values_[static_cast<size_t>(k)]) : std::nullopt;
    }
    [[gnu::always_inline]] int32_t numberOr(int k, int32_t def) const
    {
        return has(k) ? viewIntOr(values_[static_cast<size_t>(k)], def) : def;
    }
    [[gnu::always_inline]] int64_t number64Or(int k, int64_t def) const
    {
        return has(k) ? viewInt64Or(values_[static_cast<size_t>(k)], def) : def;
    }
    bool isOne(int k) const { return has(k) && values_[static_cast<size_t>(k)] == "1"; }

    // Takes the element's attributes; `hints` remembers which slot each position held in the
    // last element, as the writer gives every element its attributes in the same order.
    void take(const std::array<std::string_view, N>& names, const platform::XmlRowAttribute* attrs, uint32_t count,
              std::array<int8_t, 64>& hints)
    {
        present_ = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const std::string_view name = attrs[i].name;
            int slot = -1;
            const int hint = i < hints.size() ? hints[i] : -1;
            if (hint >= 0 && platform::sameName(names[static_cast<size_t>(hint)], name)) {
                slot = hint;
            } else {
                for (size_t k = 0; k < N; ++k)
                    if (platform::sameName(names[k], name)) {
                        slot = static_cast<int>(k);
                        break;
                    }
                if (i < hints.size())
                    hints[i] = static_cast<int8_t>(slot);
            }
            if (slot >= 0 && !has(slot)) {
                present_ |= uint64_t(1) << slot;
                values_[static_cast<size_t>(slot)] = attrs[i].value;
            }
        }
    }

private:
    static_assert(N <= 64);
    std::array<std::string_view, N> values_{};
    uint64_t present_ = 0;
};

template <typename A>
[[gnu::always_inline]] inline int32_t numberOr(const A& a, int k, int32_t def)
{
    return a.numberOr(k, def);
}

template <typename A>
[[gnu::always_inline]] inline int64_t number64Or(const A& a, int k, int64_t def)
{
    return a.number64Or(k, def);
}

template <typename A>
[[gnu::always_inline]] inline uint8_t u8(const A& a, int k, int32_t def = 0)
{
    return static_cast<uint8_t>(numberOr(a, k, def));
}

// The node attributes every M-Bus image reads alike.
template <typename A>
void readNodeCommon(const A& a, NetworkReading reading, TMBus_Nodo& n)
{
    n.Node_State = u8(a, Node_State);
    n.Ident_Num = u8(a, Ident_Num);
    n.BCDtoINT_IN = u8(a, BCDtoINT_IN);
    n.Swap_IN = u8(a, Swap_IN);
    n.Var_Type = u8(a, Var_List_Type);
    // A node state published as an Analog Input object is marked in the high bit.
    if (reading != NetworkReading::Mstp && n.Node_State == 1 && numberOr(a, NS_VarType, 0) == 1)
        n.Node_State = 129;
}

template <typename A>
TMBus_Nodo wiredNode(const A& a, NetworkReading reading)
{
    TMBus_Nodo n;
    n.ID_Type = u8(a, Node_ID_Type);
    n.ID = static_cast<uint32_t>(number64Or(a, n.ID_Type != 0 ? ID_Secondary : ID_Primary, 0));
    n.SND_NKE = u8(a, Send_SND_NKE);
    n.Reset_App = u8(a, Reset_App);
    // The gateway counts the answer frames from 1; without a value it reads 250 of them.
    const std::optional<int32_t> cutNumber = a.number(Cut_After);
    n.Cut_After = cutNumber ? static_cast<uint8_t>(*cutNumber + 1) : 250;
    readNodeCommon(a, reading, n);
    return n;
}

template <typename A>
TMBus_Nodo wirelessNode(const A& a, WMBusMeter& m)
{
    m.ManID = static_cast<uint16_t>(number64Or(a, wMBus_ManID, 0));
    m.Add = static_cast<uint32_t>(number64Or(a, wMBus_Add, 0));
    m.Ver = static_cast<uint8_t>(number64Or(a, wMBus_Ver, 0));
    m.DevType = static_cast<uint8_t>(number64Or(a, wMBus_DevType, 0));
    m.En_Key = static_cast<uint8_t>(number64Or(a, wMBus_En_Key, 0));
    if (m.En_Key == 1)
        for (int k = 0; k < 16; ++k)
            m.Key[static_cast<size_t>(k)] = static_cast<uint8_t>(number64Or(a, wMBus_Key_1 + k, 0));
    TMBus_Nodo n;
    n.ID = m.Add;
    readNodeCommon(a, NetworkReading::Bank, n);
    return n;
}

template <typename A>
void variableNumbers(const A& a, TMBus_VarNumbers& v)
{
    v.Type_Of_Data = u8(a, Type);
    // The editor lists minimum before maximum; the frames code maximum as 1, minimum as 2.
    v.Function_Field = u8(a, Fun_Field);
    if (v.Function_Field == 1)
        v.Function_Field = 2;
    else if (v.Function_Field == 2)
        v.Function_Field = 1;
    v.Dimension = u8(a, Dim);
    v.Unita = u8(a, Unit);
    v.Storage_Num = static_cast<uint32_t>(number64Or(a, StoNumber, 0));
    v.Tarif = static_cast<uint32_t>(number64Or(a, Tariff, 0));
    v.VIFE = u8(a, VIFE);
    v.BCDtoINT = u8(a, BCDtoINT);
    v.Length = u8(a, Length);
    v.Position = u8(a, Position, 1);
    if (v.Dimension != 7)
        v.Length = 0;
    v.BACnet_EngUnit = static_cast<uint16_t>(numberOr(a, BACnet_EngUnits, 95));
    v.BACnet_DataType = static_cast<uint16_t>(numberOr(a, BACnet_DataType, 0));
    v.Post_Ope = u8(a, Post_Operation);
}

// Makes `v` the variable of these numbers and texts, with nothing computed yet. `setText(k, s)`
// puts the attribute's text into s; v's own texts are overwritten in their room.
template <typename SetText>
void setVariable(TMBus_Variabile& v, const TMBus_VarNumbers& n, const SetText& setText)
{
    TMBus_Variabile fresh;
    static_cast<TMBus_VarNumbers&>(fresh) = n;
    fresh.Desc.swap(v.Desc);
    fresh.VIF_ASCII.swap(v.VIF_ASCII);
    // The unit text only for type of data 21.
    if (fresh.Type_Of_Data == 21) {
        setText(VIF_ASCII, fresh.VIF_ASCII);
        fresh.Len_VIF_ASCII = static_cast<uint8_t>(fresh.VIF_ASCII.size());
    } else {
        fresh.VIF_ASCII = QString();
    }
    setText(Desc, fresh.Desc);
    v = std::move(fresh);
}

// The data addresses of one list, continuing from `d`.
void dataAddresses(std::vector<TMBus_Nodo>& nodes, std::vector<TMBus_Add_Nodo>& adds, NetworkReading reading,
                   uint32_t& d)
{
    const int lastSizedVife = reading == NetworkReading::Bank ? 146 : 125;
    // The MS/TP image counts a node state or identification of exactly 1; the others any value
    // but 0 (one that gives no object still keeps its place).
    auto published = [reading](uint8_t v) { return reading == NetworkReading::Mstp ? v == 1 : v != 0; };
    adds.clear();
    adds.reserve(nodes.size());
    for (TMBus_Nodo& n : nodes) {
        TMBus_Add_Nodo a;
        a.Add_NS = d;
        if (published(n.Node_State))
            d += 4;
        a.Add_IN = d;
        if (published(n.Ident_Num))
            d += 4;
        a.Add_Start_Var = d;
        for (TMBus_Variabile& v : n.Vars) {
            v.Data_Address = d;
            d += dataSize(n, v, lastSizedVife);
        }
        adds.push_back(a);
    }
}

} // namespace

void setDataAddresses(MBusNetworkModel& model, NetworkReading reading)
{
    uint32_t d = 0;
    dataAddresses(model.wired, model.wiredAdd, reading, d);
    dataAddresses(model.wireless, model.wirelessAdd, reading, d);
}

namespace {

// The rules of the model on any source of texts: `node(i)` and `var(i, k)` give the attributes
// of node i and of its k-th variable.
template <typename NodeSource>
void readModel(NodeSource& src, NetworkReading reading, bool wiredAllowed, MBusNetworkModel& model)
{
    // Filled in place: a build of the same project again finds its nodes, their variables and
    // the room of their texts where the last one left them, and overwrites them instead of
    // freeing them and taking them anew.
    size_t wiredUsed = 0;
    size_t wirelessUsed = 0;
    model.meters.clear();
    const size_t nodes = src.nodeCount();
    for (size_t i = 0; i < nodes; ++i) {
        const auto& a = src.node(i);
        if (numberOr(a, Enable_Node, 1) != 1)
            continue;
        const bool wired = reading != NetworkReading::Bank || numberOr(a, MBus_Type, 1) == 1;
        if (wired && !wiredAllowed)
            continue;
        // The node joins its list with its first taken variable.
        TMBus_Nodo* node = nullptr;
        size_t taken = 0;
        WMBusMeter meter;
        const size_t vars = src.varCount(i);
        for (size_t k = 0; k < vars; ++k) {
            if (!src.enabled(i, k))
                continue;
            if (!node) {
                std::vector<TMBus_Nodo>& list = wired ? model.wired : model.wireless;
                size_t& used = wired ? wiredUsed : wirelessUsed;
                if (used == list.size())
                    list.emplace_back();
                node = &list[used++];
                TMBus_Nodo fresh = wired ? wiredNode(a, reading) : wirelessNode(a, meter);
                fresh.Vars.swap(node->Vars);
                fresh.Desc.swap(node->Desc);
                a.setText(Descrizione, fresh.Desc);
                *node = std::move(fresh);
                node->Vars.reserve(vars);
            }
            if (taken == node->Vars.size())
                node->Vars.emplace_back();
            src.variable(i, k, node->Vars[taken++]);
        }
        if (!node)
            continue;
        node->Vars.erase(node->Vars.begin() + static_cast<std::ptrdiff_t>(taken), node->Vars.end());
        if (!wired)
            model.meters.push_back(meter);
    }
    model.wired.erase(model.wired.begin() + static_cast<std::ptrdiff_t>(wiredUsed), model.wired.end());
    model.wireless.erase(model.wireless.begin() + static_cast<std::ptrdiff_t>(wirelessUsed), model.wireless.end());
    setDataAddresses(model, reading);
}

class TextSource {
public:
    explicit TextSource(const mbus::NetworkTexts& t) : t_(t) {}
    size_t nodeCount() const { return t_.size(); }
    size_t varCount(size_t i) const { return t_[i].variables.size(); }
    TextAttributes node(size_t i) const { return {t_[i].attributes, kNodeNames.data()}; }
    bool enabled(size_t i, size_t k) const { return var(i, k).isOne(Enable); }
    void variable(size_t i, size_t k, TMBus_Variabile& v) const
    {
        const TextAttributes a = var(i, k);
        TMBus_VarNumbers n;
        variableNumbers(a, n);
        setVariable(v, n, [&a](int key, QString& s) { a.setText(key, s); });
    }

private:
    TextAttributes var(size_t i, size_t k) const { return {t_[i].variables[k], kVarNames.data()}; }

    const mbus::NetworkTexts& t_;
};

} // namespace

struct MBusNetworkFile::Rows {
    struct Node {
        uint32_t firstVar = 0;
        uint32_t varCount = 0;
    };
    std::unique_ptr<platform::XmlRowReader> reader; // holds the text every view points into
    std::vector<Node> nodes;
    // Looked up once, as the file is read, for every model made from it: the attributes of each
    // node, and the numbers of each variable as every build reads them. Its texts stay views
    // until a model takes the variable: made there, they go straight into the model, with no
    // string kept here to share and to free.
    struct Variable {
        bool enabled = false;
        // Flags and views, not optionals: those would be written in parts and read back whole.
        bool hasDesc = false;
        bool hasVifAscii = false;
        TMBus_VarNumbers numbers;
        std::string_view desc;
        std::string_view vifAscii;
    };
    std::vector<ViewAttributes<kNodeAttrs>> nodeValues;
    std::vector<Variable> varValues;
};

namespace {

class ViewSource {
public:
    explicit ViewSource(const MBusNetworkFile::Rows& r) : r_(r) {}
    size_t nodeCount() const { return r_.nodes.size(); }
    size_t varCount(size_t i) const { return r_.nodes[i].varCount; }
    const ViewAttributes<kNodeAttrs>& node(size_t i) const { return r_.nodeValues[i]; }
    bool enabled(size_t i, size_t k) const { return at(i, k).enabled; }
    void variable(size_t i, size_t k, TMBus_Variabile& v) const
    {
        const MBusNetworkFile::Rows::Variable& x = at(i, k);
        setVariable(v, x.numbers, [&x](int key, QString& s) {
            if (key == Desc ? x.hasDesc : x.hasVifAscii)
                setViewText(s, key == Desc ? x.desc : x.vifAscii);
            else
                s = QString();
        });
    }

private:
    const MBusNetworkFile::Rows::Variable& at(size_t i, size_t k) const
    {
        return r_.varValues[r_.nodes[i].firstVar + k];
    }
    const MBusNetworkFile::Rows& r_;
};

std::array<int8_t, 64> noHints()
{
    std::array<int8_t, 64> h;
    h.fill(-1);
    return h;
}

} // namespace

MBusNetworkFile::MBusNetworkFile(const QString& path) : rows_(std::make_unique<Rows>())
{
    if (path.isEmpty() || !platform::entryExists(path))
        return;
    parse(mbus::readFileBytes(path), QFileInfo(path).fileName());
}

MBusNetworkFile::MBusNetworkFile(QByteArray bytes, const QString& fileName) : rows_(std::make_unique<Rows>())
{
    parse(std::move(bytes), fileName);
}

MBusNetworkFile::~MBusNetworkFile() = default;

void MBusNetworkFile::parse(QByteArray bytes, const QString& fileName)
{
    Rows& rows = *rows_;
    rows.reader = std::make_unique<platform::XmlRowReader>(std::move(bytes));
    platform::XmlRowReader& r = *rows.reader;
    // The root is the first element at document level; its child elements are the nodes and
    // theirs the variables, whatever their names. Anything deeper or outside it is only checked:
    // a fault anywhere refuses the file.
    bool haveRoot = false;
    bool inRoot = false;
    std::array<int8_t, 64> nodeHints = noHints();
    std::array<int8_t, 64> varHints = noHints();
    ViewAttributes<kVarAttrs> a;
    for (;;) {
        const platform::XmlRowReader::Event ev = r.next();
        if (ev == platform::XmlRowReader::Event::Done)
            break;
        if (ev == platform::XmlRowReader::Event::Error)
            throw platform::UserError(QStringLiteral("The file %1 cannot be read: %2").arg(fileName, r.error()));
        if (ev == platform::XmlRowReader::Event::Restart) { // read again as Windows-1252
            haveRoot = inRoot = false;
            nodeHints = noHints();
            varHints = noHints();
            rows.nodes.clear();
            rows.nodeValues.clear();
            rows.varValues.clear();
            continue;
        }
        const int depth = r.depth();
        if (ev == platform::XmlRowReader::Event::EndElement) {
            if (depth == 0)
                inRoot = false;
            continue;
        }
        const std::span<const platform::XmlRowAttribute> attrs = r.attributes();
        const auto count = static_cast<uint32_t>(attrs.size());
        if (depth == 0) {
            inRoot = !haveRoot;
            haveRoot = true;
        } else if (inRoot && depth == 1) {
            rows.nodes.push_back({static_cast<uint32_t>(rows.varValues.size()), 0});
            rows.nodeValues.emplace_back().take(kNodeNames, attrs.data(), count, nodeHints);
        } else if (inRoot && depth == 2) {
            a.take(kVarNames, attrs.data(), count, varHints);
            Rows::Variable& out = rows.varValues.emplace_back();
            out.enabled = a.isOne(Enable);
            // Only a taken variable is ever read.
            if (out.enabled) {
                variableNumbers(a, out.numbers);
                out.hasDesc = a.has(Desc);
                out.hasVifAscii = a.has(VIF_ASCII);
                out.desc = a.view(Desc);
                out.vifAscii = a.view(VIF_ASCII);
            }
            ++rows.nodes.back().varCount;
        }
    }
}

void readMBusModel(const mbus::NetworkTexts& texts, NetworkReading reading, bool wiredAllowed, MBusNetworkModel& model)
{
    TextSource src(texts);
    readModel(src, reading, wiredAllowed, model);
}

void readMBusModel(const MBusNetworkFile& file, NetworkReading reading, bool wiredAllowed, MBusNetworkModel& model)
{
    ViewSource src(file.rows());
    readModel(src, reading, wiredAllowed, model);
}

void Load_MBus_Model(NetworkReading reading, bool wiredAllowed, MBusNetworkModel& model)
{
    readMBusModel(MBusNetworkFile(workspace::ws().Path_M_Bus), reading, wiredAllowed, model);
}

uint32_t dataSize(const TMBus_Nodo& node, const TMBus_Variabile& v, int lastSizedVife)
{
    if (v.Dimension == 7)
        return v.Length;
    if (node.Var_Type != 0) {
        switch (v.BACnet_DataType) {
        case 0: return 4;
        case 1: return 8;
        case 2: return 4;
        default: return 0;
        }
    }
    const int t = v.Type_Of_Data;
    if (t <= 18)
        return 4;
    if (t == 19) {
        const int e = v.VIFE;
        if (e == 0)
            return 0;
        if (e == 50)
            return 8;
        return e <= lastSizedVife ? 4 : 0;
    }
    if (t == 20)
        return 8;
    if (t <= 25)
        return 4;
    return 0;
}

uint8_t dimensionCode(uint8_t dimension)
{
    static const uint8_t kCodes[8] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension < 8 ? kCodes[dimension] : 2;
}

int64_t nodeTablesSize(const std::vector<TMBus_Nodo>& nodes)
{
    int64_t size = 0;
    for (const TMBus_Nodo& n : nodes) {
        size += kNodeRecordSize;
        for (const TMBus_Variabile& v : n.Vars)
            size += kVariableRecordSize + v.Len_VIF_ASCII;
    }
    return size;
}

void assignRecordAddresses(std::vector<TMBus_Nodo>& nodes, uint32_t nodeTable)
{
    size_t vars = 0;
    for (const TMBus_Nodo& n : nodes)
        vars += n.Vars.size();
    const uint32_t varTable = nodeTable + static_cast<uint32_t>(kNodeRecordSize * nodes.size());
    uint32_t nextVar = varTable;
    uint32_t nextText = varTable + static_cast<uint32_t>(kVariableRecordSize * vars);
    for (TMBus_Nodo& n : nodes) {
        n.Add = nextVar;
        nextVar += static_cast<uint32_t>(kVariableRecordSize * n.Vars.size());
        for (TMBus_Variabile& v : n.Vars) {
            v.Address_VIF_ASCII = nextText;
            nextText += v.Len_VIF_ASCII;
        }
    }
}

void writeNodeTables(BankWriter& w, const std::vector<TMBus_Nodo>& nodes, const std::vector<TMBus_Add_Nodo>& adds)
{
    writeRecords<kNodeRecordSize>(w, nodes.size(), [&](size_t i, uint8_t* r) {
        const TMBus_Nodo& n = nodes[i];
        const TMBus_Add_Nodo& a = adds[i];
        r[0] = n.ID_Type;
        r[1] = static_cast<uint8_t>(n.ID >> 24); // the one big-endian field
        r[2] = static_cast<uint8_t>(n.ID >> 16);
        r[3] = static_cast<uint8_t>(n.ID >> 8);
        r[4] = static_cast<uint8_t>(n.ID);
        putLE16(r + 5, static_cast<uint32_t>(n.Vars.size()));
        putLE32(r + 7, n.Add);
        r[11] = n.SND_NKE;
        r[12] = n.Reset_App;
        r[13] = n.Node_State;
        putLE16(r + 14, a.Add_NS);
        r[16] = n.Ident_Num;
        putLE16(r + 17, a.Add_IN);
        r[19] = n.BCDtoINT_IN;
        r[20] = n.Swap_IN;
        r[21] = n.Var_Type;
        r[22] = n.Cut_After;
    });
    // The variables of every node, one after the other: the records are encoded in order, so a
    // cursor walks through them.
    size_t vars = 0;
    for (const TMBus_Nodo& n : nodes)
        vars += n.Vars.size();
    size_t node = 0;
    size_t var = 0;
    writeRecords<kVariableRecordSize>(w, vars, [&](size_t, uint8_t* r) {
        while (var == nodes[node].Vars.size()) {
            ++node;
            var = 0;
        }
        const TMBus_Variabile& v = nodes[node].Vars[var++];
        r[0] = v.Type_Of_Data;
        r[1] = v.Function_Field;
        r[2] = dimensionCode(v.Dimension);
        putLE16(r + 3, v.Data_Address);
        r[5] = v.Unita;
        putLE32(r + 6, v.Storage_Num);
        putLE32(r + 10, v.Tarif);
        r[14] = v.VIFE;
        r[15] = v.BCDtoINT;
        r[16] = v.Length;
        r[17] = v.Len_VIF_ASCII;
        putLE32(r + 18, v.Address_VIF_ASCII);
        r[22] = v.Position;
        r[23] = v.Post_Ope;
    });
    // The gateway reads each unit text from its end.
    for (const TMBus_Nodo& n : nodes)
        for (const TMBus_Variabile& v : n.Vars)
            for (int k = v.Len_VIF_ASCII - 1; k >= 0; --k)
                w.u8(k < v.VIF_ASCII.size() ? v.VIF_ASCII[k].unicode() & 0xFF : 0);
}

MeterParams readMeterParams(const ParGenKeys& keys)
{
    auto required = [&keys](const char* name) {
        const QString key = QLatin1String(name);
        const std::optional<QString> text = keys.keyText(key);
        const std::optional<int32_t> v = text ? platform::toInt(*text) : std::nullopt;
        if (!v)
            throw platform::UserError(
                text ? QStringLiteral("ParGen.xml: the M-Bus setting %1 is not a whole number (\"%2\").").arg(key, *text)
                     : QStringLiteral("ParGen.xml: the M-Bus setting %1 is missing.").arg(key));
        return *v;
    };
    MeterParams m;
    m.baud = static_cast<uint8_t>(required("Meter_Baud"));
    m.parity = static_cast<uint8_t>(required("Meter_Par"));
    m.delay = static_cast<uint16_t>(required("Meter_Req_Delay"));
    m.nsErrorCode = static_cast<uint8_t>(keys.keyInt(QStringLiteral("Meter_NS_Error_Code"), 255));
    return m;
}

void writeMeterParams(BankWriter& w, const MeterParams& m, size_t nodes)
{
    w.u8(m.baud).u8(m.parity).u16(m.delay).u8(m.nsErrorCode).u8(static_cast<uint32_t>(nodes));
}

} // namespace image
