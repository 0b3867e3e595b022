/*
 * XmlNode and XmlAttribute hold raw pugixml node and attribute pointers and wrap them in a pugi
 * handle on each call. A null pointer stands for absence, and pugixml's null handles make reads on
 * it return empty values. XmlDocument owns the pugi document. loadBytes turns 8-bit encodings into
 * UTF-8 before parsing. toBytes writes UTF-8, then encodes to a declared Latin-1 or CP1252 when
 * the text survives that, and otherwise rewrites the declaration to name UTF-8. Nodes and the
 * const char* views point into the document, so load, loadBytes and clear, which all reset it,
 * leave them dangling.
 */
#include "platform/xml/XmlDom.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/xml/XmlEncoding.h"

#include <QRegularExpression>
#include <pugixml.hpp>
#include <sstream>

namespace platform {

namespace {

// The handle only borrows the pointer; nothing is owned or copied.
pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }
// toStdString gives UTF-8, the encoding pugixml is parsed and saved in here.
std::string u8(const QString& s) { return s.toStdString(); }
// A leading U+FEFF in a node's text is a character (pugixml has taken the document's mark off
// already).
QString qs(const char* s) { return fromUtf8KeepingMarks(s); }

// A value made only of blanks is still a value (a blank device name, a blank cell), so text that is
// an element's only child is kept even when it is all white space.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_comments | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

} // namespace

XmlNodeKind XmlNode::kind() const
{
    // PCDATA and CDATA both count as Text; processing instructions, doctypes and the document node
    // fall to Other.
    switch (wrap(node_).type()) {
    case pugi::node_null:
        return XmlNodeKind::Null;
    case pugi::node_element:
        return XmlNodeKind::Element;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        return XmlNodeKind::Text;
    case pugi::node_comment:
        return XmlNodeKind::Comment;
    case pugi::node_declaration:
        return XmlNodeKind::Declaration;
    default:
        return XmlNodeKind::Other;
    }
}

QString XmlNode::name() const { return qs(wrap(node_).name()); }

QString XmlNode::text() const
{
    const pugi::xml_node n = wrap(node_);
    // Text, CDATA and comment nodes give their own value. An element gives its first PCDATA or
    // CDATA child through pugi's text().
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
        return qs(n.value());
    return qs(n.text().get());
}

void XmlNode::setText(const QString& text)
{
    pugi::xml_node n = wrap(node_);
    if (!n)
        return;
    // Comment and PCDATA nodes take the text as their own value. For an element, text().set
    // replaces its first text child or appends one.
    if (n.type() == pugi::node_comment || n.type() == pugi::node_pcdata) {
        n.set_value(u8(text).c_str());
        return;
    }
    n.text().set(u8(text).c_str());
}

// Counts every node kind and walks the whole list each call.
int XmlNode::childCount() const
{
    int c = 0;
    for (pugi::xml_node ch = wrap(node_).first_child(); ch; ch = ch.next_sibling())
        ++c;
    return c;
}

XmlNode XmlNode::child(int index) const
{
    if (index < 0)
        return {};
    pugi::xml_node ch = wrap(node_).first_child();
    // An index past the last child ends on a null node.
    for (int i = 0; ch && i < index; ++i)
        ch = ch.next_sibling();
    return XmlNode(ch.internal_object());
}

XmlNode XmlNode::firstChild() const { return XmlNode(wrap(node_).first_child().internal_object()); }

XmlNode XmlNode::element(const QString& name) const
{
    return XmlNode(wrap(node_).child(u8(name).c_str()).internal_object());
}

// The optional tells a missing element from one whose text is empty.
std::optional<QString> XmlNode::elementText(const QString& name) const
{
    const XmlNode e = element(name);
    if (!e)
        return std::nullopt;
    return e.text();
}

int XmlNode::elementCount() const
{
    int c = 0;
    for (pugi::xml_node ch = wrap(node_).first_child(); ch; ch = ch.next_sibling())
        if (ch.type() == pugi::node_element)
            ++c;
    return c;
}

XmlNode XmlNode::elementAt(int index) const
{
    if (index < 0)
        return {};
    int i = 0;
    for (pugi::xml_node ch = wrap(node_).first_child(); ch; ch = ch.next_sibling())
        if (ch.type() == pugi::node_element && i++ == index)
            return XmlNode(ch.internal_object());
    return {};
}

std::optional<QString> XmlNode::attribute(const QString& name) const
{
    const pugi::xml_attribute a = wrap(node_).attribute(u8(name).c_str());
    if (!a)
        return std::nullopt;
    return qs(a.value());
}

// An attribute that is present but empty gives the empty string, not `def`.
QString XmlNode::attributeOr(const QString& name, const QString& def) const
{
    auto v = attribute(name);
    return v ? *v : def;
}

void XmlNode::setAttribute(const QString& name, const QString& value)
{
    pugi::xml_node n = wrap(node_);
    if (!n)
        return;
    const std::string key = u8(name);
    // An existing attribute is changed where it stands; a new one goes after the last.
    pugi::xml_attribute a = n.attribute(key.c_str());
    if (!a)
        a = n.append_attribute(key.c_str());
    a.set_value(u8(value).c_str());
}

int XmlNode::attributeCount() const
{
    int c = 0;
    for (pugi::xml_attribute a = wrap(node_).first_attribute(); a; a = a.next_attribute())
        ++c;
    return c;
}

int XmlNode::attributeViews(XmlAttributeView* out, int max) const
{
    int n = 0;
    // Stops after `max`, so `out` must hold at least `max` entries; the pointers are the
    // document's own strings, not copies.
    for (pugi::xml_attribute a = wrap(node_).first_attribute(); a && n < max; a = a.next_attribute())
        out[n++] = {a.name(), a.value()};
    return n;
}

XmlAttribute XmlNode::firstAttribute() const
{
    return XmlAttribute(wrap(node_).first_attribute().internal_object());
}

QString XmlAttribute::name() const { return qs(pugi::xml_attribute(attr_).name()); }
QString XmlAttribute::value() const { return qs(pugi::xml_attribute(attr_).value()); }
const char* XmlAttribute::nameView() const { return pugi::xml_attribute(attr_).name(); }
const char* XmlAttribute::valueView() const { return pugi::xml_attribute(attr_).value(); }
XmlAttribute XmlAttribute::next() const
{
    return XmlAttribute(pugi::xml_attribute(attr_).next_attribute().internal_object());
}

QString XmlNode::attributeName(int index) const
{
    // A negative or too large index matches nothing and gives an empty string.
    int i = 0;
    for (pugi::xml_attribute a = wrap(node_).first_attribute(); a; a = a.next_attribute())
        if (i++ == index)
            return qs(a.name());
    return {};
}

QString XmlNode::attributeValue(int index) const
{
    int i = 0;
    for (pugi::xml_attribute a = wrap(node_).first_attribute(); a; a = a.next_attribute())
        if (i++ == index)
            return qs(a.value());
    return {};
}

XmlNode XmlNode::appendElement(const QString& name)
{
    return XmlNode(wrap(node_).append_child(u8(name).c_str()).internal_object());
}

XmlNode XmlNode::appendTextElement(const QString& name, const QString& text)
{
    XmlNode e = appendElement(name);
    // Empty text adds no text child, so the element is saved with no content.
    if (!text.isEmpty())
        e.setText(text);
    return e;
}

void XmlNode::appendComment(const QString& text)
{
    wrap(node_).append_child(pugi::node_comment).set_value(u8(text).c_str());
}

void XmlNode::removeChild(const XmlNode& child) { wrap(node_).remove_child(wrap(child.node_)); }

void XmlNode::removeAllChildren()
{
    pugi::xml_node n = wrap(node_);
    // Removes from the front until no child is left.
    while (n.first_child())
        n.remove_child(n.first_child());
}

XmlNode XmlNode::parent() const { return XmlNode(wrap(node_).parent().internal_object()); }
XmlNode XmlNode::nextSibling() const { return XmlNode(wrap(node_).next_sibling().internal_object()); }

XmlNode XmlNode::firstElement() const
{
    pugi::xml_node ch = wrap(node_).first_child();
    // Skips text, comments and other non-element children.
    while (ch && ch.type() != pugi::node_element)
        ch = ch.next_sibling();
    return XmlNode(ch.internal_object());
}

XmlNode XmlNode::nextElement() const
{
    pugi::xml_node ch = wrap(node_).next_sibling();
    while (ch && ch.type() != pugi::node_element)
        ch = ch.next_sibling();
    return XmlNode(ch.internal_object());
}

const char* XmlNode::nameView() const { return wrap(node_).name(); }

const char* XmlNode::textView() const
{
    const pugi::xml_node n = wrap(node_);
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment)
        return n.value();
    return n.text().get();
}

// The same conversion as name() and text(), so a leading U+FEFF is kept as a character.
QString XmlNode::viewText(const char* utf8) { return qs(utf8); }

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::load(const QString& path, QString* error)
{
    // Reset first so that a failed read leaves the document empty.
    doc_->reset();
    QString readError;
    // Files over kMaxProjectFileBytes are refused by the read itself.
    auto bytes = readWholeFile(path, &readError, kMaxProjectFileBytes);
    if (!bytes) {
        if (error)
            *error = readError;
        return false;
    }
    return loadBytes(*bytes, error);
}

bool XmlDocument::loadBytes(const QByteArray& bytes, QString* error)
{
    doc_->reset();
    // 8-bit files are turned into UTF-8 here (platform/xml/XmlEncoding.h); a byte-order mark,
    // UTF-16 and every other declared encoding are left to the parser.
    const xml::EightBit eightBit = xml::eightBitEncoding(bytes);
    const QByteArray utf8 = xml::eightBitToUtf8(bytes, eightBit);
    // After an 8-bit conversion the buffer is UTF-8 and the parser is told so; otherwise pugixml
    // detects the encoding from the mark or the declaration.
    const pugi::xml_encoding encoding = eightBit == xml::EightBit::None ? pugi::encoding_auto : pugi::encoding_utf8;
    const QByteArray& buffer = utf8;
    const pugi::xml_parse_result r =
        doc_->load_buffer(buffer.constData(), size_t(buffer.size()), kParseFlags, encoding);
    if (!r) {
        // Reset so that no partial tree remains. The message reads like "<description> at offset
        // 42".
        doc_->reset();
        if (error)
            *error = QStringLiteral("%1 at offset %2").arg(qs(r.description())).arg(qlonglong(r.offset));
        return false;
    }
    return true;
}

void XmlDocument::clear() { doc_->reset(); }

// May be a declaration or a comment; rootElement skips to the first element.
XmlNode XmlDocument::firstNode() const { return XmlNode(doc_->first_child().internal_object()); }

XmlNode XmlDocument::rootElement() const { return XmlNode(doc_->document_element().internal_object()); }

// The document node is taken as an XmlNode to reuse its child walk.
int XmlDocument::childCount() const { return XmlNode(doc_->internal_object()).childCount(); }

XmlNode XmlDocument::child(int index) const { return XmlNode(doc_->internal_object()).child(index); }

XmlNode XmlDocument::appendElement(const QString& name)
{
    return XmlNode(doc_->append_child(u8(name).c_str()).internal_object());
}

void XmlDocument::appendComment(const QString& text)
{
    doc_->append_child(pugi::node_comment).set_value(u8(text).c_str());
}

QByteArray XmlDocument::toBytes(const XmlSaveOptions& options) const
{
    std::ostringstream out;
    // format_no_declaration only stops pugixml adding a declaration; one kept in the document is
    // still written. format_default brings indentation, which format_raw turns off when the indent
    // is empty.
    unsigned flags = pugi::format_no_declaration;
    if (options.declaration)
        flags = pugi::format_default;
    if (options.indent.isEmpty())
        flags |= pugi::format_raw;
    else
        flags |= pugi::format_indent;
    doc_->save(out, u8(options.indent).c_str(), flags, pugi::encoding_utf8);
    const std::string s = out.str();
    const QByteArray utf8(s.data(), qsizetype(s.size()));

    // A declaration kept from the file names the encoding the file is read in again: write in
    // that encoding, or, when the text does not fit it (or it is one this program does not
    // write), name UTF-8 in the declaration instead.
    const std::optional<std::string_view> declared = xml::declaredEncoding(utf8);
    // No declared encoding: the UTF-8 is returned as written.
    if (!declared)
        return utf8;
    // Lower-cased so that "UTF-8" and "utf-8" both match.
    const QByteArray name = QByteArray(declared->data(), qsizetype(declared->size())).toLower();
    if (name == "utf-8" || name == "utf8")
        return utf8;
    const xml::EightBit charset = xml::eightBitOfName(*declared);
    const QString text = QString::fromUtf8(utf8);
    if (charset == xml::EightBit::Latin1) {
        const QByteArray latin1 = text.toLatin1();
        // A character outside the charset does not survive the round trip; "€" in Latin-1, for
        // example, falls through to the rewrite below.
        if (QString::fromLatin1(latin1) == text)
            return latin1;
    } else if (charset == xml::EightBit::Cp1252) {
        const QByteArray cp1252 = encodeCp1252(text);
        if (decodeCp1252(cp1252) == text)
            return cp1252;
    }
    // Anchored at the start, so only the encoding attribute of a leading <?xml ...?> is rewritten;
    // the backreference makes the closing quote match the opening one.
    static const QRegularExpression re(QStringLiteral("^(<\\?xml[^>]*?\\sencoding\\s*=\\s*)([\"'])[^\"']*\\2"));
    QString rewritten = text;
    rewritten.replace(re, QStringLiteral("\\1\"UTF-8\""));
    return rewritten.toUtf8();
}

bool XmlDocument::save(const QString& path, const XmlSaveOptions& options, QString* error) const
{
    // writeWholeFile applies the same size limit that load uses.
    return writeWholeFile(path, toBytes(options), error, kMaxProjectFileBytes);
}

} // namespace platform
