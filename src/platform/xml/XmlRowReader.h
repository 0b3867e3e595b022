#pragma once
// A streaming reader for the project's table files.
//
// Why it exists: a table file holds thousands of rows of attributes and is read exactly once,
// front to back, to fill an image. Building a DOM for it and pulling every value back out of
// the tree costs more than the build itself; this reader walks the file's bytes in one pass and
// hands over each element as it comes (its depth, its name, its attributes), with nothing kept
// behind it but the stack of open element names.
//
// What it accepts is exactly what XmlDocument::load accepts, and the values it gives are the
// ones the DOM gives; the two readers are compared byte for byte by a differential test. That
// means the DOM's leniencies are kept on purpose, so that a file that loaded before still loads
// with the same values:
// - several elements at document level, and text beside them, are accepted (the first element
//   is the document's root); a document with no element at all is refused;
// - an attribute value may hold '<', a '&' that starts no reference and an unknown entity; they
//   stay as written. The five predefined entities and numeric character references are decoded;
//   a reference to character 0 ends the value there. Tab, CR and LF in a value become spaces
//   (CR LF as one space); characters written as references are not touched;
// - a repeated attribute name is kept twice, in document order;
// - declarations, processing instructions, comments and CDATA are checked for their end and
//   skipped; a DOCTYPE at document level is skipped, never loaded;
// - a zero byte ends the document, as the DOM's parser does.
// Refused: unbalanced or mismatched tags, a malformed start tag or attribute (missing '=' or
// quotes, an unterminated value), an unterminated comment, CDATA, processing instruction or
// DOCTYPE, markup that is no known kind of tag, a stray '<' at the end.
//
// Encodings: a UTF-8 byte-order mark is skipped; UTF-16 and UTF-32 files (by their mark, or by
// a leading '<' in that form) are converted to UTF-8 first, and so are the 8-bit files of
// platform/xml/XmlEncoding.h (ISO-8859-1 or Windows-1252 by their declaration, Windows-1252 for
// an undeclared file that is not UTF-8), as the DOM reads them; anything else is read as UTF-8
// as it stands.
//
// An undeclared file without a mark is read as UTF-8 and its bytes are checked as they are read,
// not in a pass of their own: a table runs to hundreds of kilobytes and a second walk over it
// costs about as much as reading it. When a byte turns out not to be UTF-8 (or the document is
// refused, or ends at a zero byte, while bytes not yet checked are not UTF-8) the file is
// Windows-1252: the reader converts it and starts again from its first byte, which next()
// reports as Restart. Everything handed over before a Restart is void (its views included);
// a reader of the events drops what it has gathered and goes on.
//
// Element text (asked for with readText()) is what the DOM gives as an element's text: its first
// text or CDATA child, wherever it stands among the element's children. Text is decoded as the
// DOM decodes it (the five entities and numeric references, CR LF and a lone CR as LF; CDATA
// keeps references as written), and text made only of white space counts only where it is the
// element's only child.
//
// Values are decoded in place in the reader's own copy of the file, so every name, value and
// text view stays valid as long as the reader lives.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct XmlRowAttribute {
    std::string_view name;
    std::string_view value;
};

namespace detail {
template <typename T>
T loadWord(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
} // namespace detail

// Whether two names (of attributes or elements) are the same. Readers look names up by the ten
// thousand and names are short: compared in two overlapping words (or bytes below four)
// instead of a call per name.
inline bool sameName(std::string_view a, std::string_view b)
{
    using detail::loadWord;
    const size_t n = a.size();
    if (n != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        if (n > 16)
            return std::memcmp(x, y, n) == 0;
        return loadWord<uint64_t>(x) == loadWord<uint64_t>(y) &&
               loadWord<uint64_t>(x + n - 8) == loadWord<uint64_t>(y + n - 8);
    }
    if (n >= 4)
        return loadWord<uint32_t>(x) == loadWord<uint32_t>(y) &&
               loadWord<uint32_t>(x + n - 4) == loadWord<uint32_t>(y + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

class XmlRowReader {
public:
    enum class Event { StartElement, EndElement, Done, Error, Restart };

    // Takes the whole file's bytes.
    explicit XmlRowReader(QByteArray bytes);
    XmlRowReader(const XmlRowReader&) = delete;
    XmlRowReader& operator=(const XmlRowReader&) = delete;

    // The next element start or end. An empty element gives a start and then an end. After
    // Done or Error every call gives the same again. Restart comes at most once, before Done or
    // Error (see above).
    Event next()
    {
        // Called once per element start and end: the common case stays in the caller.
        const Event event = step();
        if (checkUtf8_ && (notUtf8_ || event == Event::Done || event == Event::Error))
            return settle(event);
        return event;
    }

    // Of the element just started or ended: the number of elements open around it (0 for an
    // element at document level), its name and (for a start) its attributes in document order.
    int depth() const { return depth_; }
    std::string_view name() const { return name_; }
    std::span<const XmlRowAttribute> attributes() const
    {
        const std::span<const XmlRowAttribute> all(*out_);
        return first_ <= all.size() ? all.subspan(first_) : all.last(0);
    }

    // From now on every element's attributes are appended to `list` (which must outlive the
    // reader's use of it) instead of a list of the reader's own: a reader that keeps the rows
    // then copies none of them, and drops those it does not keep by cutting the list back to
    // its size before the element. attributes() gives the element's part of the list.
    void appendAttributesTo(std::vector<XmlRowAttribute>& list)
    {
        out_ = &list;
        first_ = list.size();
    }

    // From now on each element's text is gathered as well; text() gives it at the element's
    // end. Readers of attributes only leave it off: text is then passed over unread.
    void readText() { readText_ = true; }
    // Of the element just ended (with readText()): its text, empty when it has none. Empty at a
    // start.
    std::string_view text() const { return text_; }

    // Why the document was refused, with the byte offset: "Start-end tags mismatch at offset 40".
    const QString& error() const { return error_; }

private:
    struct Open {
        // Made in place, field by field: a whole entry made aside and copied in is read back
        // before its narrow writes have landed, which stalls.
        Open(std::string_view n, bool d) : name(n), declaration(d) {}
        std::string_view name;
        bool declaration; // a declaration closed by '>' opens a scope the DOM keeps as a node
        // With readText(): whether a child node (element, text, comment, CDATA) came yet, and
        // the first text or CDATA child.
        bool child = false;
        bool hasText = false;
        std::string_view text{};
    };
    enum Status : int;
    enum class TagEnd { Open, Closed, Failed };

    static const char* describe(int status);
    Event step();
    // Of an undecided file, after a step: a Restart once a byte is not UTF-8, else the file is
    // decided at its end (Done or Error).
    Event settle(Event event);
    Event restart();
    // The checks of an undecided file: a run of bytes from 0x80 up from `s` on (returns the
    // byte after it), and a span of text that the reader passes over.
    char* highRun(char* s);
    char* scanName(char* s);
    char* scanNameRest(char* s);
    void checkSpan(const char* from, const char* to);
    // Called before the first byte of the buffer is rewritten: keeps the file as it came while
    // it may still have to be read again.
    void beforeWrite()
    {
        if (checkUtf8_ && original_.isNull())
            keepOriginal();
    }
    void keepOriginal();
    template <bool Attribute>
    char* decodeInPlace(char* s, char*& w, char end, bool& zero);
    char* attributeValue(char* s, char quote, char*& end, bool& zero);
    char* elementText(char* s);
    void cdataText(char* from, char* to);
    void childNode()
    {
        if (readText_ && !open_.empty())
            open_.back().child = true;
    }
    // Refuses the file at `at`, and names the place as the DOM does: a fault met on the zero
    // byte that ends the buffer is placed on the last character.
    Event fail(Status status, const char* at);
    Event failAt(Status status, qlonglong offset);
    TagEnd attributesOf(char*& s);
    TagEnd pseudoAttributes(char*& s);
    bool question(char*& s, Event& event);
    bool exclamation(char*& s);
    bool doctypeGroup(char*& s);
    Event finish();

    QByteArray buf_;
    bool checkUtf8_ = false; // undecided: read as UTF-8, checked on the way
    bool notUtf8_ = false;   // a byte seen that is not UTF-8
    QByteArray original_;    // the bytes as they came, kept once the buffer is rewritten
    char* begin_ = nullptr;
    const char* end_ = nullptr; // the zero byte after the buffer's bytes
    char* s_ = nullptr;
    const char* markupEnd_ = nullptr; // just past the last comment, instruction or declaration end
    bool empty_ = false;
    bool pendingEnd_ = false;
    bool done_ = false;
    Event last_ = Event::Done;
    bool sawRoot_ = false;
    int depth_ = 0;
    std::string_view name_;
    bool readText_ = false;
    std::string_view text_;
    std::vector<XmlRowAttribute> attrs_;
    std::vector<XmlRowAttribute>* out_ = &attrs_; // where the attributes of elements go
    size_t first_ = 0;                             // the element's first attribute in *out_
    std::vector<Open> open_;
    QString error_;
};

} // namespace platform
