/*
 * Implements the grid's mini-HTML text routines as free functions whose only shared state is
 * read-only tables built on first use. Entity coding scans the text once and looks names up in
 * kEntities. The visible-text helpers map positions between the text with its tags and without
 * them, and AddHighlightTags uses that mapping to put open and close tags around matches found in
 * the visible text. The control-tag routines all start from controlTags, which finds each
 * "<CONTROL " tag, and ParseControlTag, which reads its attributes through attribute;
 * SetControlValue writes a whole new tag in place of the old one.
 */
#include "controls/grid/html/HTMLUtil.h"

#include "platform/core/Conversions.h"
#include "platform/text/Text.h"

#include <climits>
#include <cstring>
#include <utility>

namespace controls::grid {

namespace {

// One named entity: the UTF-16 unit it stands for and its full name, "&" and ";" included, which
// DecodeHTMLEntities matches as a prefix and EncodeHTMLEntities writes whole.
struct Entity {
    char16_t ch;
    const char* name;
};

// The accented letters and signs of the Western code page and their names, in the order they
// are tried.
constexpr Entity kEntities[] = {
    {u'\u00E9', "&eacute;"}, {u'\u00E8', "&egrave;"}, {u'\u00EB', "&euml;"},   {u'\u00EA', "&ecirc;"},
    {u'\u00F3', "&oacute;"}, {u'\u00F2', "&ograve;"}, {u'\u00F6', "&ouml;"},   {u'\u00F4', "&ocirc;"},
    {u'\u00ED', "&iacute;"}, {u'\u00EC', "&igrave;"}, {u'\u00EF', "&iuml;"},   {u'\u00EE', "&icirc;"},
    {u'\u00FA', "&uacute;"}, {u'\u00F9', "&ugrave;"}, {u'\u00FC', "&uuml;"},   {u'\u00FB', "&ucirc;"},
    {u'\u00E1', "&aacute;"}, {u'\u00E0', "&agrave;"}, {u'\u00E4', "&auml;"},   {u'\u00E2', "&acirc;"},
    {u'\u00C9', "&Eacute;"}, {u'\u00C8', "&Egrave;"}, {u'\u00CB', "&Euml;"},   {u'\u00CA', "&Ecirc;"},
    {u'\u00D3', "&Oacute;"}, {u'\u00D2', "&Ograve;"}, {u'\u00D6', "&Ouml;"},   {u'\u00D4', "&Ocirc;"},
    {u'\u00CD', "&Iacute;"}, {u'\u00CC', "&Igrave;"}, {u'\u00CF', "&Iuml;"},   {u'\u00CE', "&Icirc;"},
    {u'\u00DA', "&Uacute;"}, {u'\u00D9', "&Ugrave;"}, {u'\u00DC', "&Uuml;"},   {u'\u00DB', "&Ucirc;"},
    {u'\u00C1', "&Aacute;"}, {u'\u00C0', "&Agrave;"}, {u'\u00C4', "&Auml;"},   {u'\u00C2', "&Acirc;"},
    {u'\u00E7', "&ccedil;"}, {u'\u00C7', "&Ccedil;"}, {u'\u00F8', "&oslash;"}, {u'\u00D8', "&Oslash;"},
    {u'\u00E5', "&aring;"},  {u'\u00C5', "&Aring;"},  {u'\u00A9', "&copy;"},   {u'\u00AE', "&reg;"},
    {u'\u20AC', "&euro;"},   {u'\u00AB', "&laquo;"},  {u'\u00BB', "&raquo;"},  {u'\u00E3', "&atilde;"},
    {u'\u00C3', "&Atilde;"}, {u'\u00F5', "&otilde;"}, {u'\u00D5', "&Otilde;"},
};
// Every name ends with ";" and no two are equal, so at most one name can match at any place in the
// text and the order changes no result; the count is the 55 the header states.
static_assert(std::size(kEntities) == 55);

// Callers use positions found in the upper-cased result on the original string, so the two must
// line up character for character.
QString upper(const QString& s) { return platform::upperAscii(s); }

// The tags "<CONTROL ...>": start (index of "<") and end (index of ">") in the text.
struct TagSpan {
    qsizetype lt;
    qsizetype gt;
    QString tag; // between "<" and ">"
};

// Each "<CONTROL " tag, in any case and followed by a space, in order of position; a tag ends at
// the first ">" after its "<". A "<CONTROL " with no ">" after it stops the scan, so no later tag
// is found.
std::vector<TagSpan> controlTags(const QString& text)
{
    std::vector<TagSpan> tags;
    const QString u = upper(text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype lt = u.indexOf(QStringLiteral("<CONTROL "), from);
        if (lt < 0)
            break;
        const qsizetype gt = text.indexOf(u'>', lt);
        if (gt < 0)
            break;
        tags.push_back({lt, gt, text.mid(lt + 1, gt - lt - 1)});
        // Resuming after this tag's ">" means a "<CONTROL " written inside one tag is not taken
        // for a tag of its own.
        from = gt + 1;
    }
    return tags;
}

// Value of attribute name in a tag's text, without its quotes; the name is matched ignoring case,
// the value is returned as written. Example: for tag `CONTROL TYPE="EDIT" ID="E1"` and name "ID",
// "ID=" is found outside the quotes and the text between the next two quotes, "E1", is returned.
// No such name, or fewer than two quotes after it, gives an empty string.
QString attribute(const QString& tag, const char* name)
{
    // The name as it stands between the attributes, not inside a quoted value: a value the
    // user typed may read "TYPE=x" or "WIDTH=9", and it must not stand for the tag's own.
    const QString u = upper(tag);
    const QString key = QLatin1String(name) + QLatin1Char('=');
    qsizetype p = -1;
    bool inside = false;
    for (qsizetype i = 0; i < u.size(); ++i) {
        // Every double quote flips the state, so a value must hold no raw quote;
        // EncodeHTMLEntities writes one as "&quot;".
        if (u[i] == u'"')
            inside = !inside;
        else if (!inside && QStringView(u).mid(i).startsWith(key)) {
            p = i;
            break;
        }
    }
    if (p < 0)
        return QString();
    const qsizetype q1 = tag.indexOf(u'"', p + 1);
    if (q1 < 0)
        return QString();
    const qsizetype q2 = tag.indexOf(u'"', q1 + 1);
    if (q2 < 0)
        return QString();
    return tag.mid(q1 + 1, q2 - q1 - 1);
}

} // namespace

// With full false only the four basic names are decoded; with full true the names of kEntities are
// tried after them. Text between entities is copied in runs found with indexOf, and an "&" that
// starts no known name is kept and the scan resumes just after it, so "a & b" and "&nbsp;" stay as
// they are.
QString DecodeHTMLEntities(const QString& text, bool full)
{
    // One pass: the text an entity stands for is never read again, so "&amp;lt;" is "&lt;".
    static const std::pair<const char*, char16_t> kBasic[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}, {"&quot;", u'"'}};
    QString s;
    s.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) {
            s += QStringView(text).mid(i);
            break;
        }
        s += QStringView(text).mid(i, amp - i);
        const QStringView rest = QStringView(text).mid(amp);
        qsizetype used = 0;
        for (const auto& [name, ch] : kBasic) {
            if (rest.startsWith(QLatin1String(name))) {
                s += QChar(ch);
                used = qsizetype(strlen(name));
                break;
            }
        }
        if (used == 0 && full) {
            for (const Entity& e : kEntities) {
                if (rest.startsWith(QLatin1String(e.name))) {
                    s += QChar(e.ch);
                    used = qsizetype(strlen(e.name));
                    break;
                }
            }
        }
        if (used == 0) {
            s += u'&';
            used = 1;
        }
        i = amp + used;
    }
    return s;
}

// Codes "&", the double quote, "<" and ">" always, and with full each character of kEntities,
// found by a linear search of the table; every other character, the apostrophe among them, passes
// through. Example: "a<é" gives "a&lt;é", and with full "a&lt;&eacute;".
QString EncodeHTMLEntities(const QString& text, bool full)
{
    QString s;
    // An eighth more than the input leaves room for a few coded characters; a longer result simply
    // grows the string.
    s.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            s += QStringLiteral("&amp;");
            break;
        case u'"':
            s += QStringLiteral("&quot;");
            break;
        case u'<':
            s += QStringLiteral("&lt;");
            break;
        case u'>':
            s += QStringLiteral("&gt;");
            break;
        default: {
            bool coded = false;
            if (full) {
                for (const Entity& e : kEntities) {
                    if (e.ch == c.unicode()) {
                        s += QLatin1String(e.name);
                        coded = true;
                        break;
                    }
                }
            }
            if (!coded)
                s += c;
        }
        }
    }
    return s;
}

// Every single space becomes "&nbsp;", not just runs of them; other white space stays.
QString SpacesToNbsp(const QString& text)
{
    QString s = text;
    return s.replace(u' ', QStringLiteral("&nbsp;"));
}

QString StripHTMLTags(const QString& text)
{
    QString s = text;
    // The line tags become CR LF before the tag scan below, which would otherwise drop them with
    // the rest.
    s.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("<HR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    QString r;
    r.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0) {
            r += QStringView(s).mid(i);
            break;
        }
        const qsizetype gt = s.indexOf(u'>', lt);
        if (gt < 0) {
            r += QStringView(s).mid(i);
            break;
        }
        r += QStringView(s).mid(i, lt - i);
        i = gt + 1;
    }
    return r;
}

QString LineBreaksToBR(const QString& text, bool convert)
{
    QString s = text;
    if (convert)
        s.replace(u'\r', QStringLiteral("<BR>"));
    else
        s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// Drops the "<" of each "<#" and the first ">" after it, keeping what lies between: "a<#Name>b"
// gives "a#Nameb". A "<#" with no ">" after it loses only its "<".
QString UnwrapHashTags(const QString& text)
{
    QString s = text;
    qsizetype p = 0;
    // p stays on the removed "<", where the "#" now stands, so the next search starts there and an
    // immediately following "<#" is still found.
    while ((p = s.indexOf(QStringLiteral("<#"), p)) >= 0) {
        s.remove(p, 1);
        const qsizetype gt = s.indexOf(u'>', p);
        if (gt >= 0)
            s.remove(gt, 1);
    }
    return s;
}

// One "*" per UTF-16 unit, so a character outside the basic plane shows as two.
QString PasswordMask(const QString& text) { return QString(text.size(), u'*'); }

// Exact, case-sensitive match against the lower-case names, so "clRed" gives 0. The values keep
// red in the low byte and blue in the high one, the layout HTMLHexColorToColor builds.
Color HTMLColorNameToColor(const QString& name)
{
    // Static, so the system colours are read from platform::systemColor once, on the first call,
    // and kept from then on.
    static const std::pair<const char*, Color> kNames[] = {
        {"clred", 0x0000FF},   {"clblack", 0x000000}, {"clblue", 0xFF0000},    {"clgreen", 0x008000},
        {"claqua", 0xFFFF00},  {"clyellow", 0x00FFFF}, {"clfuchsia", 0xFF00FF}, {"clwhite", 0xFFFFFF},
        {"cllime", 0x00FF00},  {"clsilver", 0xC0C0C0}, {"clgray", 0x808080},    {"clolive", 0x008080},
        {"clnavy", 0x800000},  {"clpurple", 0x800080}, {"clteal", 0x808000},    {"clmaroon", 0x000080},
        {"clbackground", platform::systemColor(1)}, {"clactivecaption", platform::systemColor(2)},
        {"clinactivecaption", platform::systemColor(3)}, {"clmenu", platform::systemColor(4)},
        {"clwindow", platform::systemColor(5)}, {"clwindowframe", platform::systemColor(6)},
        {"clmenutext", platform::systemColor(7)}, {"clwindowtext", platform::systemColor(8)},
        {"clcaptiontext", platform::systemColor(9)}, {"clactiveborder", platform::systemColor(10)},
        {"clinactiveborder", platform::systemColor(11)}, {"clappworkspace", platform::systemColor(12)},
        {"clhighlight", platform::systemColor(13)}, {"clhighlighttext", platform::systemColor(14)},
        {"clbtnface", platform::systemColor(15)}, {"clbtnshadow", platform::systemColor(16)},
        {"clgraytext", platform::systemColor(17)}, {"clbtntext", platform::systemColor(18)},
        {"clinactivecaptiontext", platform::systemColor(19)}, {"clbtnhighlight", platform::systemColor(20)},
        {"cl3ddkshadow", platform::systemColor(21)}, {"cl3dlight", platform::systemColor(22)},
        {"clinfotext", platform::systemColor(23)}, {"clinfobk", platform::systemColor(24)},
    };
    for (const auto& [n, c] : kNames)
        if (name == QLatin1String(n))
            return c;
    return 0;
}

// Reads only the first two characters; fewer than two give 0. Example: "1f" is 16 * 1 + 15 = 31,
// and "G1" is 0 + 1 = 1.
int HexPairToByte(const QString& pair)
{
    if (pair.size() < 2)
        return 0;
    // Any character that is not a hex digit counts as 0, so the result is always a byte.
    auto value = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'A' && u <= u'F')
            return int(u - u'A') + 10;
        if (u >= u'a' && u <= u'f')
            return int(u - u'a') + 10;
        return 0;
    };
    return 16 * value(pair[0]) + value(pair[1]);
}

// Character 0, normally "#", is skipped unread; pairs 1-2, 3-4 and 5-6 are red, green and blue,
// and a pair cut short by the end of the text reads as 0. Example: "#FF8000" gives 255 | 128 << 8
// | 0 << 16 = 0x0080FF.
Color HTMLHexColorToColor(const QString& text)
{
    const Color r = Color(HexPairToByte(text.mid(1, 2)));
    const Color g = Color(HexPairToByte(text.mid(3, 2)));
    const Color b = Color(HexPairToByte(text.mid(5, 2)));
    return r | g << 8 | b << 16;
}

// Drops each "<...>" span that starts before the next ">"; once a ">" comes before the next "<",
// or either is missing, the rest is kept whole. Example: "a<b>c" gives "ac", but "x>y<z>" stays as
// it is, because its first ">" precedes its first "<".
QString VisibleHTMLText(const QString& text)
{
    QString r;
    r.reserve(text.size());
    qsizetype i = 0;
    for (;;) {
        const qsizetype lt = text.indexOf(u'<', i);
        const qsizetype gt = text.indexOf(u'>', i);
        if (lt < 0 || gt < 0 || gt < lt) {
            r += QStringView(text).mid(i);
            break;
        }
        r += QStringView(text).mid(i, lt - i);
        i = gt + 1;
    }
    return r;
}

// 1-based raw position where visible character visiblePos begins, taken before any tag in front of
// it; one past the last visible character gives n + 1, and anything else out of range gives 0.
// Characters from "<" through ">" are not counted, while a ">" outside a tag is. Example: in
// "a<B>b" visible 2 gives 2 (the "<") and visible 3 gives 6.
int VisibleToRawIndex(const QString& text, int visiblePos)
{
    int counter = 1;
    bool inTag = false;
    const int n = int(text.size());
    for (int i = 1; i <= n; ++i) {
        if (counter == visiblePos)
            return i;
        const QChar c = text[i - 1];
        if (c == u'<')
            inTag = true;
        if (!inTag)
            ++counter;
        else if (c == u'>')
            inTag = false;
    }
    return counter == visiblePos ? n + 1 : 0;
}

namespace {

// Raw position of the visible character number visiblePos (tags skipped); 0 when there is none.
int rawPosOfVisibleChar(const QString& text, int visiblePos)
{
    // Unlike VisibleToRawIndex this counts a character before comparing, so it lands on the
    // character itself, after any tag in front of it: in "a<B>b" visible 2 gives 5.
    int counter = 0;
    bool inTag = false;
    for (int i = 1; i <= int(text.size()); ++i) {
        const QChar c = text[i - 1];
        if (c == u'<')
            inTag = true;
        if (!inTag) {
            if (++counter == visiblePos)
                return i;
        } else if (c == u'>') {
            inTag = false;
        }
    }
    return 0;
}

} // namespace

// from is a 0-based index into text; the result is a 1-based position in the whole text, also
// stored in pos, and 0 for an empty search, a from outside 0..size or no match. Example: "c" in
// "abcabc" from 3 gives 3 + 2 + 1 = 6. Without caseSensitive both strings pass through
// platform::AnsiUpperCase before the search.
int PosFrom(const QString& search, const QString& text, int from, int& pos, bool caseSensitive)
{
    pos = 0;
    if (search.isEmpty() || from < 0 || from > text.size())
        return 0;
    const QString rest = text.mid(from);
    qsizetype p;
    if (caseSensitive)
        p = rest.indexOf(search);
    else
        p = platform::AnsiUpperCase(rest).indexOf(platform::AnsiUpperCase(search));
    if (p < 0)
        return 0;
    pos = from + int(p) + 1;
    return pos;
}

// Matches are sought in the visible text, and each match's visible positions are mapped to raw
// ones again after every insertion, because the tags added so far shift them. Example: text "ab",
// search "b" and tag "B" give "a<B>b</B>". When the search occurs in the raw text and the visible
// text holds a "<" or ">", the text's own tags are dropped: the visible text with its brackets
// coded becomes the base, and the search is coded the same way to match it.
void AddHighlightTags(const QString& text, const QString& search, const QString& tag, QString& result,
                      bool caseSensitive)
{
    QString raw = text;
    QString find = search;
    QString visible = VisibleHTMLText(raw);
    // The search text occurs under the search's own case rule: ignoring the case, a match beside
    // a bare "<" is highlighted in the coded text as well.
    int found = 0;
    if (!find.isEmpty() && PosFrom(find, raw, 0, found, caseSensitive) > 0
        && (visible.contains(u'<') || visible.contains(u'>'))) {
        visible.replace(u'<', QStringLiteral("&lt;"));
        visible.replace(u'>', QStringLiteral("&gt;"));
        // raw now holds no tags, so the position mapping below skips only the highlight tags it
        // inserts.
        raw = visible;
        find.replace(u'<', QStringLiteral("&lt;"));
        find.replace(u'>', QStringLiteral("&gt;"));
    }
    if (find.isEmpty()) {
        result = raw;
        return;
    }
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    int from = 0;
    int p = 0;
    while (PosFrom(find, visible, from, p, caseSensitive) > 0) {
        const int len = int(find.size());
        // The opening tag goes right before the first matched character (after any tag in
        // front of it, so that a match right after another one does not open inside the
        // other's closing tag); the closing tag right after the last matched character.
        const int start = rawPosOfVisibleChar(raw, p);
        if (start > 0)
            raw.insert(start - 1, open);
        // p + len is the visible position just past the match; VisibleToRawIndex puts the close
        // before any tag that follows it.
        const int end = VisibleToRawIndex(raw, p + len);
        if (end > 0)
            raw.insert(end - 1, close);
        // from becomes the 0-based index just after the match, so matches never overlap: "aa" in
        // "aaa" is wrapped once.
        from = p - 1 + len;
    }
    result = raw;
}

// Removes every opening and closing tag of that name in any case, then turns each "&lt;" and
// "&gt;" back into "<" and ">", undoing the coding AddHighlightTags may apply; coded brackets the
// text held beforehand are decoded too.
QString RemoveHighlightTags(const QString& text, const QString& tag)
{
    QString s = text;
    s.remove(QLatin1Char('<') + tag + QLatin1Char('>'), Qt::CaseInsensitive);
    s.remove(QStringLiteral("</") + tag + QLatin1Char('>'), Qt::CaseInsensitive);
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return s;
}

// Type is upper-cased so the comparisons with "BUTTON", "CHECK" and "RADIO" ignore case; VALUE and
// PROP are decoded with the full entity list, the other attributes are kept as written, and a
// missing one is empty.
TControlTag ParseControlTag(const QString& tag)
{
    TControlTag t;
    t.Type = upper(attribute(tag, "TYPE"));
    t.ID = attribute(tag, "ID");
    t.Value = DecodeHTMLEntities(attribute(tag, "VALUE"), true);
    t.Width = attribute(tag, "WIDTH");
    t.Height = attribute(tag, "HEIGHT");
    t.Prop = DecodeHTMLEntities(attribute(tag, "PROP"), true);
    t.MaxLen = attribute(tag, "MAXLEN");
    return t;
}

// Looser than controlTags, as no space is needed after "<CONTROL", so this can be true where the
// other routines find no tag.
bool HasControlTag(const QString& text) { return upper(text).contains(QStringLiteral("<CONTROL")); }

// ID of the first control after the one with currentID whose type is not BUTTON, CHECK or RADIO;
// an empty currentID starts at the first tag. Example: tags E1 (EDIT), B1 (BUTTON), E2 (EDIT) with
// currentID "E1" give "E2". An unknown currentID, or no such control after it, gives an empty
// string, with no wrap to the start.
QString GetNextControlID(const QString& text, const QString& currentID)
{
    bool passed = currentID.isEmpty();
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (!passed) {
            passed = t.ID == currentID;
            continue;
        }
        if (t.Type != QStringLiteral("BUTTON") && t.Type != QStringLiteral("CHECK") && t.Type != QStringLiteral("RADIO"))
            return t.ID;
    }
    return QString();
}

// The first tag with that ID wins; value is left untouched when no tag has it.
bool GetControlValue(const QString& text, const QString& id, QString& value)
{
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (t.ID == id) {
            value = t.Value;
            return true;
        }
    }
    return false;
}

QString GetControlProp(const QString& text, const QString& id)
{
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (t.ID == id)
            return t.Prop;
    }
    return QString();
}

// MAXLEN is read by IntValue, so a missing, empty or non-numeric value gives 0.
int GetControlMaxLen(const QString& text, const QString& id)
{
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (t.ID == id)
            return IntValue(t.MaxLen);
    }
    return 0;
}

// Rewrites the first tag with that ID whole, in a fixed order: ID, VALUE, WIDTH and TYPE always,
// empty ones as "", then HEIGHT, PROP and MAXLEN when present. Attributes other than these seven
// are not carried over, and TYPE comes back upper-cased as ParseControlTag gives it. The new value
// is entity-coded, so a "<", ">" or quote in it cannot end the tag or its value. Returns false,
// with text unchanged, when no tag has the ID.
bool SetControlValue(QString& text, const QString& id, const QString& value)
{
    auto quoted = [](const QString& v) { return QLatin1Char('"') + v + QLatin1Char('"'); };
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (t.ID != id)
            continue;
        QString tag = QStringLiteral("CONTROL ID=") + quoted(t.ID) + QStringLiteral(" VALUE=")
                      + quoted(EncodeHTMLEntities(value, true)) + QStringLiteral(" WIDTH=") + quoted(t.Width)
                      + QStringLiteral(" TYPE=") + quoted(t.Type);
        // The height sets the control's line (and a button's box): a new value keeps it.
        if (!t.Height.isEmpty())
            tag += QStringLiteral(" HEIGHT=") + quoted(t.Height);
        if (!t.Prop.isEmpty())
            tag += QStringLiteral(" PROP=") + quoted(EncodeHTMLEntities(t.Prop, true));
        if (!t.MaxLen.isEmpty())
            tag += QStringLiteral(" MAXLEN=") + quoted(t.MaxLen);
        tag += QLatin1Char('>');
        // Keeps the old tag's "<" and everything after its ">"; the new tag ends with its own ">".
        text = text.left(span.lt + 1) + tag + text.mid(span.gt + 1);
        return true;
    }
    return false;
}

// The spans come from the original text, but SetControlValue finds each tag again in s, so the
// length changes of earlier rewrites do not matter.
QString ClearRadioControls(const QString& text)
{
    QString s = text;
    for (const TagSpan& span : controlTags(text)) {
        const TControlTag t = ParseControlTag(span.tag);
        if (t.Type == QStringLiteral("RADIO"))
            SetControlValue(s, t.ID, QStringLiteral("FALSE"));
    }
    return s;
}

// 1-based position of sub in s, exact case; 0 when sub is empty or absent, and pos gets the same
// value.
int HTMLVarPos(const QString& sub, const QString& s, int& pos)
{
    pos = sub.isEmpty() ? 0 : int(s.indexOf(sub)) + 1;
    return pos;
}

// Both strings are upper-cased, so case is ignored; the position is 1-based, 0 for none.
int PosNoCase(const QString& sub, const QString& s)
{
    if (sub.isEmpty())
        return 0;
    return int(upper(s).indexOf(upper(sub))) + 1;
}

// Only s is upper-cased, so sub must already be upper-case to be found: "ab" in "xAB" gives 0,
// "AB" gives 2.
int VarPosUpper(const QString& sub, const QString& s, int& pos)
{
    pos = sub.isEmpty() ? 0 : int(upper(s).indexOf(sub)) + 1;
    return pos;
}

// Replaces the first case-blind match of sub with with, over as many characters as sub has; false
// when there is no match.
bool ReplaceFirstNoCase(QString& s, const QString& sub, const QString& with)
{
    const int p = PosNoCase(sub, s);
    if (p == 0)
        return false;
    s.replace(p - 1, sub.size(), with);
    return true;
}

// Example: " -$1F" gives -31 and "12ab" gives 12.
int IntValue(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // Hexadecimal after "$", "x" or "0x", as the program's integer texts are read everywhere.
    int base = 10;
    // A lone "x" counts as a prefix too, so "xyz" reads as hexadecimal with no digits and gives 0.
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    auto digit = [base](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (base == 16 && ((u | 0x20) >= u'a' && (u | 0x20) <= u'f'))
            return int((u | 0x20) - u'a') + 10;
        return -1;
    };
    long long v = 0;
    bool any = false;
    while (i < s.size() && digit(s[i]) >= 0) {
        any = true;
        // Once v passes INT_MAX it stops growing but the remaining digits are still consumed; v *
        // 16 + 15 from at most INT_MAX fits in long long.
        if (v <= INT_MAX)
            v = v * base + digit(s[i]);
        ++i;
    }
    if (!any)
        return 0;
    // "-2147483648" reaches 2147483648, over INT_MAX, and so gives INT_MIN exactly; any larger
    // magnitude gives INT_MIN or INT_MAX by sign.
    if (v > INT_MAX)
        v = negative ? -(long long)INT_MAX - 1 : INT_MAX;
    else if (negative)
        v = -v;
    return int(v);
}

} // namespace controls::grid
