#include "platform/xml/XmlRowReader.h"

#include "platform/xml/XmlEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

enum XmlRowReader::Status : int {
    NoDocumentElement,
    BadPi,
    BadComment,
    BadCdata,
    BadDoctype,
    BadStartElement,
    BadAttribute,
    BadEndElement,
    EndElementMismatch,
    UnrecognizedTag,
};

namespace {

// Character classes of the markup: names start with a letter, '_', ':' or any byte of a
// multi-byte character and go on with those, digits, '-' and '.'. The bytes of multi-byte
// characters also stop the scans of names, values and text, so that they are checked as UTF-8
// where the file's encoding is not decided yet.
enum : uint8_t {
    kSpace = 1, kNameStart = 2, kName = 4, kValueStop = 8, kNameAscii = 16, kTextStop = 32, kTextValueStop = 64
};

constexpr std::array<uint8_t, 256> makeClasses()
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint8_t v = 0;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            v |= kSpace;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '_' || c == ':' || c >= 0x80)
            v |= kNameStart | kName;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            v |= kName;
        if ((v & kName) && c < 0x80)
            v |= kNameAscii;
        if (c == 0 || c == '&' || c == '\r' || c == '\'' || c == '"' || c == '\n' || c == '\t' || c >= 0x80)
            v |= kValueStop;
        if (c == 0 || c == '<' || c >= 0x80)
            v |= kTextStop;
        if (c == 0 || c == '<' || c == '&' || c == '\r' || c >= 0x80)
            v |= kTextValueStop;
        t[static_cast<size_t>(c)] = v;
    }
    return t;
}
constexpr std::array<uint8_t, 256> kClasses = makeClasses();

inline bool is(char c, uint8_t cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool high(char c) { return static_cast<unsigned char>(c) >= 0x80; }
inline void skipSpace(char*& s)
{
    while (is(*s, kSpace))
        ++s;
}

// A character as UTF-8, written the way the DOM's parser writes it: any number below 2^32 gets
// bytes (values beyond U+10FFFF and surrogates are not refused, as there).
char* putUtf8(char* out, uint32_t ch)
{
    auto* o = reinterpret_cast<uint8_t*>(out);
    if (ch < 0x80) {
        o[0] = static_cast<uint8_t>(ch);
        return out + 1;
    }
    if (ch < 0x800) {
        o[0] = static_cast<uint8_t>(0xC0 | (ch >> 6));
        o[1] = static_cast<uint8_t>(0x80 | (ch & 0x3F));
        return out + 2;
    }
    if (ch < 0x10000) {
        o[0] = static_cast<uint8_t>(0xE0 | (ch >> 12));
        o[1] = static_cast<uint8_t>(0x80 | ((ch >> 6) & 0x3F));
        o[2] = static_cast<uint8_t>(0x80 | (ch & 0x3F));
        return out + 3;
    }
    o[0] = static_cast<uint8_t>(0xF0 | (ch >> 18));
    o[1] = static_cast<uint8_t>(0x80 | ((ch >> 12) & 0x3F));
    o[2] = static_cast<uint8_t>(0x80 | ((ch >> 6) & 0x3F));
    o[3] = static_cast<uint8_t>(0x80 | (ch & 0x3F));
    return out + 4;
}

// One '&' in an attribute value, `s` at it, `w` the write position (never past `s`). A known
// entity or a complete numeric reference is written decoded; anything else is kept as written
// up to the character that did not fit, which the caller reads next. Returns where to go on.
char* entity(char* s, char*& w, bool& zero)
{
    char* e = s + 1;
    auto keep = [&]() {
        const size_t n = static_cast<size_t>(e - s);
        if (w != s)
            std::memmove(w, s, n);
        w += n;
        return e;
    };
    auto put = [&](char c) {
        *w++ = c;
        return e + 1;
    };
    switch (*e) {
    case '#': {
        uint32_t code = 0;
        if (e[1] == 'x') {
            e += 2;
            if (*e == ';')
                return keep();
            for (;; ++e) {
                const char c = *e;
                if (c >= '0' && c <= '9')
                    code = 16 * code + static_cast<uint32_t>(c - '0');
                else if (((c | ' ') >= 'a') && ((c | ' ') <= 'f'))
                    code = 16 * code + static_cast<uint32_t>((c | ' ') - 'a' + 10);
                else if (c == ';')
                    break;
                else
                    return keep();
            }
        } else {
            ++e;
            if (*e == ';')
                return keep();
            for (;; ++e) {
                const char c = *e;
                if (c >= '0' && c <= '9')
                    code = 10 * code + static_cast<uint32_t>(c - '0');
                else if (c == ';')
                    break;
                else
                    return keep();
            }
        }
        if (code == 0)
            zero = true;
        w = putUtf8(w, code);
        return e + 1;
    }
    case 'a':
        ++e;
        if (*e == 'm') {
            if (*++e == 'p' && *++e == ';')
                return put('&');
        } else if (*e == 'p') {
            if (*++e == 'o' && *++e == 's' && *++e == ';')
                return put('\'');
        }
        return keep();
    case 'g':
        if (*++e == 't' && *++e == ';')
            return put('>');
        return keep();
    case 'l':
        if (*++e == 't' && *++e == ';')
            return put('<');
        return keep();
    case 'q':
        if (*++e == 'u' && *++e == 'o' && *++e == 't' && *++e == ';')
            return put('"');
        return keep();
    default:
        return keep();
    }
}

// --- encodings ---

void appendUtf8(QByteArray& out, uint32_t ch)
{
    char b[4];
    const char* e = putUtf8(b, ch);
    out.append(b, e - b);
}

QByteArray fromUtf16(const QByteArray& in, bool bigEndian)
{
    const auto* d = reinterpret_cast<const uint8_t*>(in.constData());
    const size_t n = static_cast<size_t>(in.size()) / 2;
    auto unit = [&](size_t i) {
        return static_cast<uint16_t>(bigEndian ? (d[2 * i] << 8) | d[2 * i + 1] : d[2 * i] | (d[2 * i + 1] << 8));
    };
    QByteArray out;
    out.reserve(static_cast<qsizetype>(n * 3 / 2 + 1));
    for (size_t i = 0; i < n;) {
        const uint16_t lead = unit(i);
        if (lead < 0xD800 || lead >= 0xE000) {
            appendUtf8(out, lead);
            i += 1;
        } else if (lead < 0xDC00 && i + 1 < n) {
            const uint16_t next = unit(i + 1);
            if (next >= 0xDC00 && next < 0xE000) {
                appendUtf8(out, 0x10000 + ((lead & 0x3FFu) << 10) + (next & 0x3FFu));
                i += 2;
            } else {
                i += 1; // a lone surrogate is dropped
            }
        } else {
            i += 1;
        }
    }
    return out;
}

QByteArray fromUtf32(const QByteArray& in, bool bigEndian)
{
    const auto* d = reinterpret_cast<const uint8_t*>(in.constData());
    const size_t n = static_cast<size_t>(in.size()) / 4;
    QByteArray out;
    out.reserve(static_cast<qsizetype>(n * 2 + 1));
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = d + 4 * i;
        const uint32_t ch = bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                                      : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        appendUtf8(out, ch);
    }
    return out;
}

// The bytes in UTF-8. `undecided` is set for a file that is UTF-8 only if its bytes are.
QByteArray toUtf8(QByteArray b, bool& undecided)
{
    if (b.size() < 4) // no room for an element: decided here at once, as the DOM decides it
        return xml::eightBitToUtf8(b, xml::eightBitEncoding(b));
    const auto* d = reinterpret_cast<const uint8_t*>(b.constData());
    const uint8_t d0 = d[0], d1 = d[1], d2 = d[2], d3 = d[3];
    if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF)
        return fromUtf32(b, true);
    if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0)
        return fromUtf32(b, false);
    if (d0 == 0xFE && d1 == 0xFF)
        return fromUtf16(b, true);
    if (d0 == 0xFF && d1 == 0xFE)
        return fromUtf16(b, false);
    if (d0 == 0xEF && d1 == 0xBB && d2 == 0xBF)
        return b;
    if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == '<')
        return fromUtf32(b, true);
    if (d0 == '<' && d1 == 0 && d2 == 0 && d3 == 0)
        return fromUtf32(b, false);
    if (d0 == 0 && d1 == '<')
        return fromUtf16(b, true);
    if (d0 == '<' && d1 == 0)
        return fromUtf16(b, false);
    if (const std::optional<xml::EightBit> encoding = xml::eightBitEncodingByMarks(b))
        return xml::eightBitToUtf8(b, *encoding);
    undecided = true;
    return b;
}

} // namespace

XmlRowReader::XmlRowReader(QByteArray bytes)
{
    bool undecided = false;
    buf_ = toUtf8(std::move(bytes), undecided);
    checkUtf8_ = undecided;
    attrs_.reserve(32);
    open_.reserve(8);
    if (buf_.isEmpty()) {
        empty_ = true;
        return;
    }
    // Parsing stops at the zero byte that ends the buffer, or at an earlier one.
    char* d = buf_.data();
    begin_ = d;
    end_ = d + buf_.size();
    s_ = d;
    if (s_[0] == '\xEF' && s_[1] == '\xBB' && s_[2] == '\xBF')
        s_ += 3;
}

const char* XmlRowReader::describe(int status)
{
    switch (status) {
    case NoDocumentElement: return "No document element found";
    case BadPi: return "Error parsing document declaration/processing instruction";
    case BadComment: return "Error parsing comment";
    case BadCdata: return "Error parsing CDATA section";
    case BadDoctype: return "Error parsing document type declaration";
    case BadStartElement: return "Error parsing start element tag";
    case BadAttribute: return "Error parsing element attribute";
    case BadEndElement: return "Error parsing end element tag";
    case EndElementMismatch: return "Start-end tags mismatch";
    default: return "Could not determine tag type";
    }
}

XmlRowReader::Event XmlRowReader::fail(Status status, const char* at)
{
    qlonglong offset = begin_ && at ? qlonglong(at - begin_) : 0;
    if (offset > 0 && offset == buf_.size()) // at the end: the last character is meant
        --offset;
    return failAt(status, offset);
}

XmlRowReader::Event XmlRowReader::failAt(Status status, qlonglong offset)
{
    error_ = QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(describe(status))).arg(offset);
    done_ = true;
    last_ = Event::Error;
    return last_;
}

XmlRowReader::Event XmlRowReader::finish()
{
    if (!open_.empty())
        return fail(EndElementMismatch, s_);
    if (!sawRoot_) // found missing once the whole file is read: placed just past its end
        return failAt(NoDocumentElement, begin_ ? buf_.size() : 0);
    done_ = true;
    last_ = Event::Done;
    return last_;
}

[[gnu::noinline]] char* XmlRowReader::highRun(char* s)
{
    auto* p = reinterpret_cast<uint8_t*>(s);
    if (!checkUtf8_ || notUtf8_) {
        while (*p >= 0x80)
            ++p;
        return reinterpret_cast<char*>(p);
    }
    // The rules of xml::isValidUtf8; the buffer's closing zero byte ends a cut sequence.
    while (*p >= 0x80) {
        const uint8_t c = *p;
        int n;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07u;
        } else {
            break;
        }
        int i = 1;
        for (; i <= n && (p[i] & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (p[i] & 0x3Fu);
        if (i <= n || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            break;
        p += n + 1;
    }
    if (*p >= 0x80) {
        notUtf8_ = true;
        while (*p >= 0x80)
            ++p;
    }
    return reinterpret_cast<char*>(p);
}

char* XmlRowReader::scanNameRest(char* s)
{
    for (;;) {
        s = highRun(s);
        while (is(*s, kNameAscii))
            ++s;
        if (!high(*s))
            return s;
    }
}

// Names and values are read by the ten thousand: their common case, ASCII, stays in line.
[[gnu::always_inline]] inline char* XmlRowReader::scanName(char* s)
{
    while (is(*s, kNameAscii))
        ++s;
    return high(*s) ? scanNameRest(s) : s;
}

void XmlRowReader::checkSpan(const char* from, const char* to)
{
    if (checkUtf8_ && !notUtf8_ && !xml::isValidUtf8(std::string_view(from, static_cast<size_t>(to - from))))
        notUtf8_ = true;
}

// Decodes a run of an attribute value (`Attribute`) or of element text in place from `s` on, with
// `w` the write position (never past `s`): references become their characters, the bytes from
// 0x80 are checked on the way, and line ends are normalized as the DOM does (CR LF and a lone CR
// become a space in a value, LF in text; tab and LF in a value become a space). Stops at `end`
// or at a zero byte and returns its position.
template <bool Attribute>
[[gnu::always_inline]] inline char* XmlRowReader::decodeInPlace(char* s, char*& w, char end, bool& zero)
{
    constexpr uint8_t stop = Attribute ? kValueStop : kTextValueStop;
    for (;;) {
        if (w == s) {
            while (!is(*s, stop))
                ++s;
            w = s;
        } else {
            while (!is(*s, stop))
                *w++ = *s++;
        }
        const char c = *s;
        if (c == end || c == 0)
            return s;
        if (high(c)) {
            char* e = highRun(s);
            if (w != s)
                std::memmove(w, s, static_cast<size_t>(e - s));
            w += e - s;
            s = e;
        } else if (c == '&') {
            beforeWrite();
            s = entity(s, w, zero);
        } else if (c == '\r') {
            beforeWrite();
            *w++ = Attribute ? ' ' : '\n';
            ++s;
            if (*s == '\n')
                ++s;
        } else if (Attribute && (c == '\t' || c == '\n')) {
            beforeWrite();
            *w++ = ' ';
            ++s;
        } else {
            *w++ = c; // in a value, the other quote
            ++s;
        }
    }
}

// An attribute value from just after its opening quote, decoded in place. Returns the position
// after the closing quote and sets `end`; nullptr when the document ends first.
[[gnu::always_inline]] inline char* XmlRowReader::attributeValue(char* s, char quote, char*& end, bool& zero)
{
    char* w = s;
    s = decodeInPlace<true>(s, w, quote, zero);
    if (*s == 0)
        return nullptr;
    end = w;
    return s + 1;
}

// Text inside the innermost open element, which has no text yet, from `s` (not '<'): taken as
// the element's text unless it is white space only and the element has a child before it or more
// children after it. Decoded in place; returns the position of the '<' or zero byte after it.
// Kept in the step's loop: in an indented file it runs after nearly every tag, mostly only to
// pass over a line's indentation.
[[gnu::always_inline]] inline char* XmlRowReader::elementText(char* s)
{
    Open& top = open_.back();
    char* const from = s;
    skipSpace(s);
    if ((*s == '<' || *s == 0) && (s[0] != '<' || s[1] != '/' || top.child))
        return s;
    s = from;
    char* w = s;
    bool zero = false;
    s = decodeInPlace<false>(s, w, '<', zero);
    size_t len = static_cast<size_t>(w - from);
    if (zero) // a reference to character 0 ends the text, as a C string would
        len = static_cast<size_t>(std::find(from, w, '\0') - from);
    top.text = std::string_view(from, len);
    top.hasText = true;
    top.child = true;
    return s;
}

XmlRowReader::TagEnd XmlRowReader::attributesOf(char*& s)
{
    for (;;) {
        skipSpace(s);
        if (is(*s, kNameStart)) {
            char* name = s;
            s = scanName(s);
            const std::string_view attrName(name, static_cast<size_t>(s - name));
            char ch = *s++;
            if (is(ch, kSpace)) {
                skipSpace(s);
                ch = *s++;
            }
            if (ch != '=') {
                fail(BadAttribute, s);
                return TagEnd::Failed;
            }
            skipSpace(s);
            if (*s != '"' && *s != '\'') {
                fail(BadAttribute, s);
                return TagEnd::Failed;
            }
            const char quote = *s++;
            char* value = s;
            char* end = nullptr;
            bool zero = false;
            s = attributeValue(s, quote, end, zero);
            if (!s) {
                fail(BadAttribute, value);
                return TagEnd::Failed;
            }
            size_t len = static_cast<size_t>(end - value);
            if (zero) // a reference to character 0 ends the value, as a C string would
                len = static_cast<size_t>(std::find(value, end, '\0') - value);
            out_->push_back({attrName, std::string_view(value, len)});
            if (is(*s, kNameStart)) {
                fail(BadAttribute, s);
                return TagEnd::Failed;
            }
        } else if (*s == '/') {
            ++s;
            if (*s == '>') {
                ++s;
                return TagEnd::Closed;
            }
            fail(BadStartElement, s);
            return TagEnd::Failed;
        } else if (*s == '>') {
            ++s;
            return TagEnd::Open;
        } else {
            fail(BadStartElement, s);
            return TagEnd::Failed;
        }
    }
}

// A declaration's pseudo-attributes: read and checked like a start tag's, never handed over.
XmlRowReader::TagEnd XmlRowReader::pseudoAttributes(char*& s)
{
    std::vector<XmlRowAttribute>* const out = out_;
    out_ = &attrs_;
    attrs_.clear();
    const TagEnd end = attributesOf(s);
    attrs_.clear();
    out_ = out;
    return end;
}

bool XmlRowReader::question(char*& s, Event& event)
{
    ++s;
    char* target = s;
    if (!is(*s, kNameStart)) {
        event = fail(BadPi, s);
        return false;
    }
    s = scanName(s);
    if (!*s) { // the file ends in the target
        event = fail(BadPi, s);
        return false;
    }
    auto closes = [](const char* p) { return p[0] == '?' && p[1] == '>'; };
    const bool declaration =
        s - target == 3 && (target[0] | ' ') == 'x' && (target[1] | ' ') == 'm' && (target[2] | ' ') == 'l';
    if (!declaration) {
        // A processing instruction: only its end matters.
        while (*s && !closes(s))
            ++s;
        if (!*s) {
            event = fail(BadPi, s);
            return false;
        }
        checkSpan(target, s);
        s += 2;
        if (open_.empty() || !open_.back().declaration)
            return true;
        // Inside a declaration left open, the DOM reads on after an instruction as if still in
        // the declaration's tag: more pseudo-attributes, then '>' or "/>".
        const TagEnd end = pseudoAttributes(s);
        if (end == TagEnd::Failed) {
            event = last_;
            return false;
        }
        if (end == TagEnd::Closed)
            open_.pop_back();
        return true;
    }
    if (!open_.empty()) {
        event = fail(BadPi, s);
        return false;
    }
    const std::string_view name(target, 3);
    const char ch = *s++;
    if (ch == '?') {
        if (*s != '>') {
            event = fail(BadPi, s);
            return false;
        }
        ++s;
        return true;
    }
    if (!is(ch, kSpace)) {
        event = fail(BadPi, s);
        return false;
    }
    skipSpace(s);
    char* value = s;
    while (*s && !closes(s))
        ++s;
    if (!*s) {
        event = fail(BadPi, s);
        return false;
    }
    // The declaration's pseudo-attributes are read like a start tag's, ended by "/>" in place of
    // "?>"; they must be well-formed, and are not handed over. The '?' is put back after: the
    // file may have to be read again as it came.
    char* close = s;
    *close = '/';
    const bool keptBefore = !original_.isNull();
    s = value;
    const TagEnd end = pseudoAttributes(s);
    *close = '?';
    if (!keptBefore && !original_.isNull()) // kept while the '/' stood there
        original_[static_cast<qsizetype>(close - begin_)] = '?';
    if (end == TagEnd::Failed) {
        event = last_;
        return false;
    }
    if (s <= close) {
        // Ended before its "?>" (by a '>' that leaves it open, or by a "/>"): the DOM reads what
        // follows with the '/' still in place of the '?'.
        beforeWrite();
        *close = '/';
    }
    if (end == TagEnd::Open)
        open_.emplace_back(name, true);
    return true;
}

bool XmlRowReader::doctypeGroup(char*& s)
{
    auto primitive = [this](char*& p) {
        if (*p == '"' || *p == '\'') {
            const char q = *p++;
            while (*p && *p != q)
                ++p;
            if (!*p)
                return fail(BadDoctype, p), false;
            ++p;
        } else if (p[0] == '<' && p[1] == '?') {
            p += 2;
            while (*p && !(p[0] == '?' && p[1] == '>'))
                ++p;
            if (!*p)
                return fail(BadDoctype, p), false;
            p += 2;
        } else if (p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-') {
            p += 4;
            while (*p && !(p[0] == '-' && p[1] == '-' && p[2] == '>'))
                ++p;
            if (!*p)
                return fail(BadDoctype, p), false;
            p += 3;
        } else {
            return fail(BadDoctype, p), false;
        }
        return true;
    };
    auto ignore = [this](char*& p) {
        size_t depth = 0;
        p += 3;
        while (*p) {
            if (p[0] == '<' && p[1] == '!' && p[2] == '[') {
                p += 3;
                ++depth;
            } else if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
                p += 3;
                if (depth == 0)
                    return true;
                --depth;
            } else {
                ++p;
            }
        }
        return fail(BadDoctype, p), false;
    };
    size_t depth = 0;
    s += 2;
    while (*s) {
        if (s[0] == '<' && s[1] == '!' && s[2] != '-') {
            if (s[2] == '[') {
                if (!ignore(s))
                    return false;
            } else {
                s += 2;
                ++depth;
            }
        } else if (s[0] == '<' || s[0] == '"' || s[0] == '\'') {
            if (!primitive(s))
                return false;
        } else if (*s == '>') {
            if (depth == 0)
                return true;
            --depth;
            ++s;
        } else {
            ++s;
        }
    }
    return fail(BadDoctype, s), false;
}

bool XmlRowReader::exclamation(char*& s)
{
    const char* from = s;
    ++s;
    if (*s == '-') {
        ++s;
        if (*s != '-')
            return fail(BadComment, s), false;
        char* const content = ++s;
        for (;; ++s) {
            if (*s == 0) // an open comment is placed where its text begins
                return fail(BadComment, content), false;
            if (s[0] == '-' && s[1] == '-' && s[2] == '>') {
                s += 3;
                checkSpan(from, s);
                childNode();
                return true;
            }
        }
    }
    if (*s == '[') {
        if (*++s == 'C' && *++s == 'D' && *++s == 'A' && *++s == 'T' && *++s == 'A' && *++s == '[') {
            char* const content = ++s;
            for (;; ++s) {
                if (*s == 0) // so is an open section
                    return fail(BadCdata, content), false;
                if (s[0] == ']' && s[1] == ']' && s[2] == '>') {
                    checkSpan(from, s + 3);
                    if (readText_ && !open_.empty() && !open_.back().hasText && !open_.back().declaration)
                        cdataText(content, s);
                    childNode();
                    s += 3;
                    return true;
                }
            }
        }
        return fail(BadCdata, s), false;
    }
    if (s[0] == 'D' && s[1] == 'O' && s[2] == 'C' && s[3] == 'T' && s[4] == 'Y' && s[5] == 'P' &&
        s[6] == 'E') {
        s -= 2;
        if (!open_.empty())
            return fail(BadDoctype, s), false;
        if (!doctypeGroup(s))
            return false;
        ++s;
        checkSpan(from, s);
        return true;
    }
    return fail(UnrecognizedTag, s), false;
}

// The contents of a CDATA section as the innermost open element's text: only line ends change
// (CR LF and a lone CR become LF).
void XmlRowReader::cdataText(char* from, char* to)
{
    char* w = from;
    for (char* s = from; s < to;) {
        if (*s == '\r') {
            beforeWrite();
            *w++ = '\n';
            ++s;
            if (s < to && *s == '\n')
                ++s;
        } else {
            *w++ = *s++;
        }
    }
    Open& top = open_.back();
    top.text = std::string_view(from, static_cast<size_t>(w - from));
    top.hasText = true;
}

XmlRowReader::Event XmlRowReader::settle(Event event)
{
    if (notUtf8_)
        return restart();
    if (event == Event::Done) {
        // Bytes after a zero byte that ended the document count as well.
        const char* end = begin_ + buf_.size();
        if (s_ < end && !xml::isValidUtf8(std::string_view(s_, static_cast<size_t>(end - s_))))
            return restart();
        checkUtf8_ = false;
    } else if (event == Event::Error) {
        // Refused before every byte was seen: the whole file as it came decides.
        const QByteArray& original = original_.isNull() ? buf_ : original_;
        if (!xml::isValidUtf8(std::string_view(original.constData(), static_cast<size_t>(original.size()))))
            return restart();
        checkUtf8_ = false;
    }
    return event;
}

void XmlRowReader::keepOriginal() { original_ = QByteArray(begin_, buf_.size()); }

XmlRowReader::Event XmlRowReader::restart()
{
    const QByteArray original = original_.isNull() ? std::move(buf_) : std::move(original_);
    buf_ = xml::eightBitToUtf8(original, xml::EightBit::Cp1252);
    original_ = QByteArray();
    checkUtf8_ = false;
    notUtf8_ = false;
    empty_ = buf_.isEmpty();
    begin_ = empty_ ? nullptr : buf_.data();
    end_ = empty_ ? nullptr : begin_ + buf_.size();
    s_ = begin_;
    pendingEnd_ = false;
    done_ = false;
    last_ = Event::Done;
    sawRoot_ = false;
    depth_ = 0;
    name_ = {};
    text_ = {};
    attrs_.clear();
    first_ = out_->size();
    open_.clear();
    error_.clear();
    markupEnd_ = nullptr;
    return Event::Restart;
}

XmlRowReader::Event XmlRowReader::step()
{
    if (done_)
        return last_;
    if (empty_)
        return fail(NoDocumentElement, nullptr);
    if (pendingEnd_) {
        pendingEnd_ = false;
        return Event::EndElement;
    }
    char* s = s_;
    while (*s != 0) {
        if (*s != '<') {
            if (readText_ && !open_.empty() && !open_.back().hasText && !open_.back().declaration) {
                s = elementText(s);
                continue;
            }
            // Text not asked for, or after an element's first: it has no part in the rows.
            while (!is(*s, kTextStop))
                ++s;
            if (high(*s))
                s = highRun(s);
            continue;
        }
        ++s;
        if (is(*s, kNameStart)) {
            char* start = s;
            s = scanName(s);
            name_ = std::string_view(start, static_cast<size_t>(s - start));
            text_ = {};
            childNode();
            depth_ = static_cast<int>(open_.size());
            if (out_ == &attrs_)
                attrs_.clear();
            first_ = out_->size();
            const char ch = *s++;
            bool open = true;
            if (ch == '>') {
            } else if (is(ch, kSpace)) {
                char* at = s; // a copy: `s` itself stays in a register
                const TagEnd end = attributesOf(at);
                s = at;
                if (end == TagEnd::Failed)
                    return last_;
                open = end == TagEnd::Open;
            } else if (ch == '/') {
                if (*s != '>')
                    return fail(BadStartElement, s);
                ++s;
                open = false;
            } else {
                // A name that runs into the end is refused on the end, not past it.
                return fail(BadStartElement, ch == 0 ? s - 1 : s);
            }
            if (depth_ == 0)
                sawRoot_ = true;
            if (open)
                open_.emplace_back(name_, false);
            else
                pendingEnd_ = true;
            s_ = s;
            return Event::StartElement;
        }
        if (*s == '/') {
            ++s;
            char* mark = s;
            if (open_.empty())
                return fail(EndElementMismatch, mark);
            // The name as it was opened, and then no more of a name. The fields are read one by
            // one: the element's flags were just written byte by byte, and a copy of the whole
            // entry waits for those writes.
            const Open& top = open_.back();
            const std::string_view name = top.name;
            const size_t n = name.size();
            if (static_cast<size_t>(end_ - s) < n || !sameName(std::string_view(s, n), name) || is(s[n], kName))
                return fail(EndElementMismatch, mark);
            s += n;
            const bool declaration = top.declaration;
            const std::string_view text = top.text;
            open_.pop_back();
            skipSpace(s);
            if (*s != '>')
                return fail(BadEndElement, s);
            ++s;
            if (declaration) {
                markupEnd_ = s;
                continue;
            }
            name_ = name;
            text_ = text;
            depth_ = static_cast<int>(open_.size());
            if (out_ == &attrs_)
                attrs_.clear();
            first_ = out_->size();
            s_ = s;
            return Event::EndElement;
        }
        if (*s == '?') {
            Event event = Event::Error;
            char* at = s;
            if (!question(at, event))
                return event;
            s = at;
            markupEnd_ = s;
            continue;
        }
        if (*s == '!') {
            char* at = s;
            if (!exclamation(at))
                return last_;
            s = at;
            markupEnd_ = s;
            continue;
        }
        // A file that ends in '<' after text in an open element: the DOM takes that text, meets
        // the end with the element still open, and says so. Text of white space only it passes
        // over, and then finds the '<' leads nowhere.
        if (*s == 0 && !open_.empty()) {
            // The text begins after the last markup: the last tag handed over, or anything
            // passed over since.
            const char* text = markupEnd_ && markupEnd_ > s_ ? markupEnd_ : s_;
            if (std::any_of(text, static_cast<const char*>(s - 1), [](char c) { return !is(c, kSpace); }))
                return fail(EndElementMismatch, s);
        }
        return fail(UnrecognizedTag, s);
    }
    s_ = s;
    return finish();
}

} // namespace platform
