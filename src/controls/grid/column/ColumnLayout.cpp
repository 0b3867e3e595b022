// The column grid's layout kept outside the window: the columns stream and the column
// position keys.
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/io/ColumnStates.h"
#include "controls/grid/io/ComponentStream.h"
#include "controls/grid/io/EnumNames.h"
#include "controls/grid/io/IniFile.h"

#include <set>

namespace controls::grid {

using namespace io;

namespace {

// The name lists are looked up by index. NameOf turns an enum value into its name, and identValue
// turns a name back into its index, which is cast straight to the enum. Moving an entry therefore
// changes what every saved stream means.
inline constexpr TNames<4> kBorderNames{"cbTop", "cbLeft", "cbRight", "cbBottom"};
inline constexpr TNames<3> kPenStyleNames{"psSolid", "psDot", "psClear"};
inline constexpr TNames<20> kSortStyleNames{"ssAutomatic", "ssAlphabetic", "ssNumeric", "ssDate", "ssAlphaNoCase",
                                            "ssAlphaCase", "ssShortDateEU", "ssShortDateUS", "ssCustom",
                                            "ssFinancial", "ssAnsiAlphaCase", "ssAnsiAlphaNoCase", "ssRaw",
                                            "ssHTML", "ssImages", "ssCheckBox", "ssDateTime", "ssTime",
                                            "ssAlphaNumeric", "ssAlphaNumericNoCase"};

// Copies the string list line by line into a QStringList, the form the writer's StringList takes
// for "ComboItems.Strings" and "Filter.Strings".
QStringList linesOf(const platform::TStringList& l)
{
    QStringList out;
    for (int i = 0; i < l.Count(); ++i)
        out << l.Strings(i);
    return out;
}

// Writes a pen as three dotted properties, "<name>.Color", "<name>.Style" and "<name>.Width".
// checkItem's penPart reads them back by the same "<name>." prefix, so these sub-names must match
// it.
void writePen(TComponentWriter& w, const QString& name, const platform::Pen& pen)
{
    w.Integer(name + ".Color", qint64(pen.color));
    w.Ident(name + ".Style", NameOf(kPenStyleNames, int(pen.style)));
    w.Integer(name + ".Width", pen.width);
}

// Writes a font as four dotted properties: the colour, the point size, the family name, and the
// styles as a set of names. checkItem's fontPart accepts exactly these four parts and rejects any
// other.
void writeFont(TComponentWriter& w, const QString& name, const platform::Font& f)
{
    w.Integer(name + ".Color", qint64(f.color));
    w.Integer(name + ".Size", FontPointSize(f.font));
    w.Text(name + ".Name", f.font.family());
    w.Set(name + ".Style", SetNames(kFontStyleNames, FontStylesOf(f.font)));
}

// One item's properties as read and checked, applied only when the whole stream is good.
struct ItemValues {
    // Each checked property becomes one closure that sets it on an item. No item is touched until
    // every item in the stream has been checked, so a bad property in the last item still leaves
    // the collection as it was.
    std::vector<std::function<void(TGridColumnItem&)>> apply;
};

// Every check in this file fails through here. The EReadError leaves LoadColumnsFromStream before
// it resizes or changes the collection.
[[noreturn]] void badProperty(const QString& name)
{
    throw EReadError(QStringLiteral("Invalid property value of %1").arg(name));
}

// Accepts any integer tag and returns the 64-bit value unchanged; each caller clamps it or
// range-checks it itself.
int64_t intValue(const TStreamValue& v, const QString& name)
{
    if (!v.IsInteger())
        badProperty(name);
    return v.Int;
}

// Only the vaTrue and vaFalse tags count as a boolean. An integer 0 or 1 is rejected, not
// converted.
bool boolValue(const TStreamValue& v, const QString& name)
{
    if (v.Tag != vaTrue && v.Tag != vaFalse)
        badProperty(name);
    return v.Int != 0;
}

QString textValue(const TStreamValue& v, const QString& name)
{
    if (!v.IsText())
        badProperty(name);
    return v.Text;
}

// The value must be an identifier found in names, and its index is the result. For example,
// "ssNumeric" in kSortStyleNames gives 2. An unknown name or a non-identifier tag throws.
template <size_t N>
int identValue(const TStreamValue& v, const QString& name, const TNames<N>& names)
{
    const int i = v.Tag == vaIdent ? IndexOfName(names, v.Text) : -1;
    if (i < 0)
        badProperty(name);
    return i;
}

// Every element must be text. One non-text element rejects the whole list rather than skipping
// that element.
QStringList listValue(const TStreamValue& v, const QString& name)
{
    if (v.Tag != vaList)
        badProperty(name);
    QStringList out;
    for (const TStreamValue& e : v.List)
        out << textValue(e, name);
    return out;
}

// For each property the dotted font and pen groups are tried first, then the plain integer,
// boolean and text properties, then those with their own checks. A name none of them knows throws.
// If a name appears twice, both closures are kept and run in order, so the later value wins.
ItemValues checkItem(const TStreamItem& props)
{
    ItemValues out;
    auto add = [&out](std::function<void(TGridColumnItem&)> f) { out.apply.push_back(std::move(f)); };
    for (const TStreamProperty& p : props) {
        const QString& n = p.Name;
        const TStreamValue& v = p.Value;
        // Returns false when the name is not "<prefix>.<part>", letting the next group try.
        // Otherwise it adds a closure or throws. "HeaderFont.Size" does not start with "Font.", so
        // the three font prefixes never catch each other's names.
        auto fontPart = [&](const QString& prefix, std::function<platform::Font(TGridColumnItem&)> get,
                            std::function<void(TGridColumnItem&, const platform::Font&)> set) -> bool {
            if (!n.startsWith(prefix + u'.'))
                return false;
            const QString part = n.mid(prefix.size() + 1);
            if (part == QLatin1String("Color")) {
                const Color c = Color(quint32(intValue(v, n)));
                // Each closure reads the item's current font, changes one part and sets it back,
                // so the four parts combine in any order.
                add([=](TGridColumnItem& i) { platform::Font f = get(i); f.color = c; set(i, f); });
            } else if (part == QLatin1String("Size")) {
                // Out-of-range sizes are clamped rather than rejected: 0 becomes 1 and 5000
                // becomes 1000.
                const int size = int(std::clamp<int64_t>(intValue(v, n), 1, 1000));
                add([=](TGridColumnItem& i) { platform::Font f = get(i); f.font.setPointSize(size); set(i, f); });
            } else if (part == QLatin1String("Name")) {
                const QString family = textValue(v, n);
                add([=](TGridColumnItem& i) { platform::Font f = get(i); f.font.setFamily(family); set(i, f); });
            } else if (part == QLatin1String("Style")) {
                if (v.Tag != vaSet)
                    badProperty(n);
                const unsigned bits = SetBits(kFontStyleNames, v.Set);
                add([=](TGridColumnItem& i) { platform::Font f = get(i); ApplyFontStyles(f.font, bits); set(i, f); });
            } else {
                badProperty(n);
            }
            return true;
        };
        // Works the same way as fontPart, but for the three pen parts. Width is clamped to 0..100
        // and Style must name one of kPenStyleNames.
        auto penPart = [&](const QString& prefix, std::function<platform::Pen(TGridColumnItem&)> get,
                           std::function<void(TGridColumnItem&, const platform::Pen&)> set) -> bool {
            if (!n.startsWith(prefix + u'.'))
                return false;
            const QString part = n.mid(prefix.size() + 1);
            if (part == QLatin1String("Color")) {
                const Color c = Color(quint32(intValue(v, n)));
                add([=](TGridColumnItem& i) { platform::Pen pen = get(i); pen.color = c; set(i, pen); });
            } else if (part == QLatin1String("Width")) {
                const int width = int(std::clamp<int64_t>(intValue(v, n), 0, 100));
                add([=](TGridColumnItem& i) { platform::Pen pen = get(i); pen.width = width; set(i, pen); });
            } else if (part == QLatin1String("Style")) {
                const auto style = platform::PenStyle(identValue(v, n, kPenStyleNames));
                add([=](TGridColumnItem& i) { platform::Pen pen = get(i); pen.style = style; set(i, pen); });
            } else {
                badProperty(n);
            }
            return true;
        };
        // The first group that claims the name ends this property's handling; a group that claims
        // it but finds a bad value has already thrown.
        if (fontPart("Font", [](TGridColumnItem& i) { return i.Font(); },
                     [](TGridColumnItem& i, const platform::Font& f) { i.SetFont(f); })
            || fontPart("HeaderFont", [](TGridColumnItem& i) { return i.HeaderFont(); },
                        [](TGridColumnItem& i, const platform::Font& f) { i.SetHeaderFont(f); })
            || fontPart("PrintFont", [](TGridColumnItem& i) { return i.PrintFont; },
                        [](TGridColumnItem& i, const platform::Font& f) { i.PrintFont = f; })
            || penPart("BorderPen", [](TGridColumnItem& i) { return i.BorderPen(); },
                       [](TGridColumnItem& i, const platform::Pen& p2) { i.SetBorderPen(p2); })
            || penPart("PrintBorderPen", [](TGridColumnItem& i) { return i.PrintBorderPen; },
                       [](TGridColumnItem& i, const platform::Pen& p2) { i.PrintBorderPen = p2; }))
            continue;
        // Integers are clamped to the int range before they are stored. For example, 3000000000
        // becomes 2147483647.
        auto intProp = [&](const char* name, std::function<void(TGridColumnItem&, int)> set) {
            if (n != QLatin1String(name))
                return false;
            const int x = int(std::clamp<int64_t>(intValue(v, n), INT32_MIN, INT32_MAX));
            add([=](TGridColumnItem& i) { set(i, x); });
            return true;
        };
        auto boolProp = [&](const char* name, std::function<void(TGridColumnItem&, bool)> set) {
            if (n != QLatin1String(name))
                return false;
            const bool x = boolValue(v, n);
            add([=](TGridColumnItem& i) { set(i, x); });
            return true;
        };
        auto textProp = [&](const char* name, std::function<void(TGridColumnItem&, const QString&)> set) {
            if (n != QLatin1String(name))
                return false;
            const QString x = textValue(v, n);
            add([=](TGridColumnItem& i) { set(i, x); });
            return true;
        };
        // Properties that the item exposes through setters (Color, Fixed, Password, ShowBands,
        // FloatFormat, Header) are applied through them, the others by direct assignment.
        if (intProp("AutoMinSize", [](TGridColumnItem& i, int x) { i.AutoMinSize = x; })
            || intProp("AutoMaxSize", [](TGridColumnItem& i, int x) { i.AutoMaxSize = x; })
            || intProp("Color", [](TGridColumnItem& i, int x) { i.SetColor(Color(quint32(x))); })
            || intProp("DropDownCount", [](TGridColumnItem& i, int x) { i.DropDownCount = x; })
            || intProp("EditLength", [](TGridColumnItem& i, int x) { i.EditLength = x; })
            || intProp("MinSize", [](TGridColumnItem& i, int x) { i.MinSize = x; })
            || intProp("MaxSize", [](TGridColumnItem& i, int x) { i.MaxSize = x; })
            || intProp("PrintColor", [](TGridColumnItem& i, int x) { i.PrintColor = Color(quint32(x)); })
            || intProp("SpinMax", [](TGridColumnItem& i, int x) { i.SpinMax = x; })
            || intProp("SpinMin", [](TGridColumnItem& i, int x) { i.SpinMin = x; })
            || intProp("SpinStep", [](TGridColumnItem& i, int x) { i.SpinStep = x; })
            || intProp("Tag", [](TGridColumnItem& i, int x) { i.Tag = x; })
            || boolProp("FilterCaseSensitive", [](TGridColumnItem& i, bool x) { i.FilterCaseSensitive = x; })
            || boolProp("Fixed", [](TGridColumnItem& i, bool x) { i.SetFixed(x); })
            || boolProp("Password", [](TGridColumnItem& i, bool x) { i.SetPassword(x); })
            || boolProp("PrintBorderCustom", [](TGridColumnItem& i, bool x) { i.PrintBorderCustom = x; })
            || boolProp("PrintFontCustom", [](TGridColumnItem& i, bool x) { i.PrintFontCustom = x; })
            || boolProp("ReadOnly", [](TGridColumnItem& i, bool x) { i.ReadOnly = x; })
            || boolProp("ShowBands", [](TGridColumnItem& i, bool x) { i.SetShowBands(x); })
            || textProp("CheckFalse", [](TGridColumnItem& i, const QString& x) { i.CheckFalse = x; })
            || textProp("CheckTrue", [](TGridColumnItem& i, const QString& x) { i.CheckTrue = x; })
            || textProp("EditMask", [](TGridColumnItem& i, const QString& x) { i.EditMask = x; })
            || textProp("FloatFormat", [](TGridColumnItem& i, const QString& x) { i.SetFloatFormat(x); })
            || textProp("Header", [](TGridColumnItem& i, const QString& x) { i.SetHeader(x); })
            || textProp("Name", [](TGridColumnItem& i, const QString& x) { i.Name = x; })
            || textProp("SortPrefix", [](TGridColumnItem& i, const QString& x) { i.SortPrefix = x; })
            || textProp("SortSuffix", [](TGridColumnItem& i, const QString& x) { i.SortSuffix = x; }))
            continue;
        // Width is range-checked instead of clamped: any value outside 0..32767 fails the whole
        // stream.
        if (n == QLatin1String("Width")) {
            const int w = int(intValue(v, n));
            if (w < 0 || w > 32767)
                badProperty(n);
            add([=](TGridColumnItem& i) { i.SetWidth(w); });
        } else if (n == QLatin1String("Alignment") || n == QLatin1String("HeaderAlignment")) {
            const auto a = platform::Alignment(identValue(v, n, kAlignmentNames));
            const bool header = n == QLatin1String("HeaderAlignment");
            add([=](TGridColumnItem& i) { header ? i.SetHeaderAlignment(a) : i.SetAlignment(a); });
        } else if (n == QLatin1String("Borders") || n == QLatin1String("PrintBorders")) {
            if (v.Tag != vaSet)
                badProperty(n);
            const unsigned bits = SetBits(kBorderNames, v.Set);
            const bool print = n == QLatin1String("PrintBorders");
            add([=](TGridColumnItem& i) { print ? void(i.PrintBorders = bits) : i.SetBorders(bits); });
        } else if (n == QLatin1String("Editor")) {
            const auto e = TEditorType(identValue(v, n, kEditorNames));
            add([=](TGridColumnItem& i) { i.SetEditor(e); });
        } else if (n == QLatin1String("SortStyle")) {
            const auto st = TSortStyle(identValue(v, n, kSortStyleNames));
            add([=](TGridColumnItem& i) { i.SortStyle = st; });
        } else if (n == QLatin1String("ComboItems.Strings") || n == QLatin1String("Filter.Strings")) {
            const QStringList lines = listValue(v, n);
            const bool combo = n.startsWith(QLatin1String("Combo"));
            add([=](TGridColumnItem& i) {
                platform::TStringList l;
                l.AddStrings(lines);
                combo ? i.SetComboItems(l) : i.SetFilter(l);
            });
        } else {
            badProperty(n);
        }
    }
    return out;
}

} // namespace

// Writes one object holding an "Items" collection, with one entry for every item, hidden columns
// included. Properties are written in a fixed order, but checkItem does not depend on that order.
void TExtColumnGrid::SaveColumnsToStream(QByteArray& out)
{
    TComponentWriter w(out);
    w.BeginObject(QStringLiteral("TExtColumnGridIO"));
    w.BeginCollection(QStringLiteral("Items"));
    for (int c = 0; c < Columns().Count(); ++c) {
        const TGridColumnItem& i = *Columns().Items(c);
        w.BeginItem();
        w.Integer(QStringLiteral("AutoMinSize"), i.AutoMinSize);
        w.Integer(QStringLiteral("AutoMaxSize"), i.AutoMaxSize);
        w.Ident(QStringLiteral("Alignment"), NameOf(kAlignmentNames, int(i.Alignment())));
        w.Set(QStringLiteral("Borders"), SetNames(kBorderNames, i.Borders()));
        writePen(w, QStringLiteral("BorderPen"), i.BorderPen());
        w.Text(QStringLiteral("CheckFalse"), i.CheckFalse);
        w.Text(QStringLiteral("CheckTrue"), i.CheckTrue);
        w.Integer(QStringLiteral("Color"), qint64(i.GetColor()));
        // An empty combo list is not written. On loading, an item whose stream entry lacks it
        // keeps the list it already has.
        if (!i.ComboItems().IsEmpty())
            w.StringList(QStringLiteral("ComboItems.Strings"), linesOf(i.ComboItems()));
        w.Integer(QStringLiteral("DropDownCount"), i.DropDownCount);
        w.Integer(QStringLiteral("EditLength"), i.EditLength);
        w.Text(QStringLiteral("EditMask"), i.EditMask);
        w.Ident(QStringLiteral("Editor"), NameOf(kEditorNames, int(i.Editor())));
        if (!i.Filter().IsEmpty())
            w.StringList(QStringLiteral("Filter.Strings"), linesOf(i.Filter()));
        w.Boolean(QStringLiteral("FilterCaseSensitive"), i.FilterCaseSensitive);
        w.Boolean(QStringLiteral("Fixed"), i.Fixed());
        w.Text(QStringLiteral("FloatFormat"), i.FloatFormat());
        writeFont(w, QStringLiteral("Font"), i.Font());
        w.Text(QStringLiteral("Header"), i.Header());
        w.Ident(QStringLiteral("HeaderAlignment"), NameOf(kAlignmentNames, int(i.HeaderAlignment())));
        writeFont(w, QStringLiteral("HeaderFont"), i.HeaderFont());
        w.Integer(QStringLiteral("MinSize"), i.MinSize);
        w.Integer(QStringLiteral("MaxSize"), i.MaxSize);
        w.Text(QStringLiteral("Name"), i.Name);
        w.Boolean(QStringLiteral("Password"), i.Password());
        // ColumnPopupType, PrintBorderCustom and PrintFontCustom are not copied into the
        // stream's items: they stay at their defaults (and the defaults are not written).
        w.Set(QStringLiteral("PrintBorders"), SetNames(kBorderNames, i.PrintBorders));
        writePen(w, QStringLiteral("PrintBorderPen"), i.PrintBorderPen);
        w.Integer(QStringLiteral("PrintColor"), qint64(i.PrintColor));
        writeFont(w, QStringLiteral("PrintFont"), i.PrintFont);
        w.Boolean(QStringLiteral("ReadOnly"), i.ReadOnly);
        w.Boolean(QStringLiteral("ShowBands"), i.ShowBands());
        w.Ident(QStringLiteral("SortStyle"), NameOf(kSortStyleNames, int(i.SortStyle)));
        w.Text(QStringLiteral("SortPrefix"), i.SortPrefix);
        w.Text(QStringLiteral("SortSuffix"), i.SortSuffix);
        w.Integer(QStringLiteral("SpinMax"), i.SpinMax);
        w.Integer(QStringLiteral("SpinMin"), i.SpinMin);
        w.Integer(QStringLiteral("SpinStep"), i.SpinStep);
        w.Integer(QStringLiteral("Tag"), i.Tag);
        // Items count hidden columns as well: the item's width is its real column's (a hidden
        // column's the width it had when hidden; an item past the grid's columns the default).
        w.Integer(QStringLiteral("Width"), i.Width());
        w.EndItem();
    }
    w.EndCollection();
    w.EndObject();
}

// Reads one object starting at pos and checks all of it before changing anything. Any throw before
// the resizing below leaves both the items and pos as they were.
void TExtColumnGrid::LoadColumnsFromStream(const QByteArray& data, qsizetype& pos)
{
    TComponentReader reader(data, pos);
    const TStreamObject o = reader.ReadObject();
    if (o.ClassName != QLatin1String("TExtColumnGridIO"))
        throw EReadError(QStringLiteral("Invalid stream format: TExtColumnGridIO expected"));
    std::vector<ItemValues> items;
    for (const TStreamProperty& p : o.Properties) {
        // Only "Items" collections are allowed at object level. Several of them are read one after
        // another into a single list of items.
        if (p.Name != QLatin1String("Items") || p.Value.Tag != vaCollection)
            badProperty(p.Name);
        for (const TStreamItem& item : p.Value.Collection)
            items.push_back(checkItem(item));
    }
    // The whole stream is good: the collection becomes the stream's items.
    const int cols = ColCount();
    // The collection is resized with NoRecursiveUpdate set. The column count saved above is
    // restored at the end if the resizing changed it.
    Columns().NoRecursiveUpdate = true;
    // Surplus items are deleted from the end. For example, with 5 items and 3 in the stream, items
    // 3 and 4 go and items 0..2 are reused.
    while (Columns().Count() > int(items.size()))
        Columns().Delete(Columns().Count() - 1);
    // Missing items are added at the end, each taking the look of the current last column before
    // its stream values are applied.
    while (Columns().Count() < int(items.size()))
        Columns().Add();
    // Reused items keep any property their stream entry does not name. The three properties never
    // written to the stream are set back to their defaults here.
    for (size_t k = 0; k < items.size(); ++k) {
        TGridColumnItem& item = *Columns().Items(int(k));
        item.PrintBorderCustom = true;
        item.PrintFontCustom = true;
        item.ColumnPopupType = cpFixedCellsRClick;
        // An item's width reaches its real column through the item (SetWidth).
        for (const auto& apply : items[k].apply)
            apply(item);
    }
    Columns().NoRecursiveUpdate = false;
    if (ColCount() != cols)
        SetColCount(cols);
    // pos moves past the object only after the items have been applied, so the caller can go on
    // reading the next object.
    pos = reader.Position();
    invalidate();
}

// Writes CP0..CP<n-1>, one key per item, each holding the DefIdx of the item now at that position.
// UpdateFile then writes the INI file out.
void TExtColumnGrid::SaveColumnPositions(const QString& key, const QString& section)
{
    TIniFile ini(key);
    for (int n = 0; n < Columns().Count(); ++n)
        ini.WriteInteger(section, QStringLiteral("CP%1").arg(n), Columns().Items(n)->DefIdx);
    ini.UpdateFile();
}

// Reads and checks all n keys before changing the order. Only a complete permutation of 0..n-1 is
// applied.
void TExtColumnGrid::LoadColumnPositions(const QString& key, const QString& section)
{
    const TIniFile ini(key);
    const int n = Columns().Count();
    std::vector<int> values;
    std::set<int> seen;
    for (int i = 0; i < n; ++i) {
        const int v = ini.ReadInteger(section, QStringLiteral("CP%1").arg(i), -1);
        // A missing key, a value outside the items or a duplicate: nothing changes.
        if (v < 0 || v >= n || !seen.insert(v).second)
            return;
        values.push_back(v);
    }
    // Tracing values {2,0,1}: the first loop gives item 2 DefIdx 0, item 0 DefIdx 1 and item 1
    // DefIdx 2. ResetOrganization runs on those indices. The last loop then gives the items at
    // positions 0, 1 and 2 the DefIdx 2, 0 and 1 read from the file.
    ResetColumnOrder();
    for (int i = 0; i < n; ++i)
        Columns().Items(values[size_t(i)])->DefIdx = i;
    Columns().ResetOrganization();
    for (int i = 0; i < n; ++i)
        Columns().Items(i)->DefIdx = values[size_t(i)];
}

// With an INI file location the CP keys keep the items' designed indices. Any other location uses
// the string grid's position keys.
void TExtColumnGrid::SaveColPositions()
{
    if (ColumnSize.Location == clIniFile)
        SaveColumnPositions(ColumnSize.Key, ColumnSize.Section);
    else
        io::SaveColPositions(*this);
}

// Loads from the same place SaveColPositions writes to, chosen by ColumnSize.Location in the same
// way.
void TExtColumnGrid::LoadColPositions()
{
    if (ColumnSize.Location == clIniFile)
        LoadColumnPositions(ColumnSize.Key, ColumnSize.Section);
    else
        io::LoadColPositions(*this);
}

} // namespace controls::grid
