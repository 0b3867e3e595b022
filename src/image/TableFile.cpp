/*
 * Reads a table file in one streaming pass into flat arrays. The attributes of each element kept
 * form a run in attrs_; root children become Child entries, and their children become Row entries
 * in sectionRows_. TableRow objects are then made on demand as views over those runs. RowValues
 * searches a row's attributes by name on each call, while RowColumns resolves a fixed column list
 * once per row, guided by the places found in the previous row. A missing or malformed value
 * raises UserError with text from TableRow::place and errorText; every view lives only as long as
 * the TableFile.
 */
#include "image/TableFile.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"

#include <QFileInfo>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace image {

using platform::UserError;

namespace {

// A value as the table windows read it through the DOM: a leading U+FEFF is a character of it.
QString qs(std::string_view v) { return platform::fromUtf8KeepingMarks(v); }

} // namespace


// Keeps a reference to the row, so the TableRow must outlive this object.
RowValues::RowValues(const TableRow& row) : row_(row), attrs_(row.attributes()), count_(row.attributeCount()) {}

// A linear search on every call, comparing names with platform::sameName.
std::optional<std::string_view> RowValues::raw(std::string_view attr) const
{
    // The first attribute of the name counts, whatever the rows before held.
    for (int i = 0; i < count_; ++i)
        if (platform::sameName(attrs_[i].name, attr))
            return attrs_[i].value;
    return std::nullopt;
}

std::optional<QString> RowValues::text(std::string_view attr) const
{
    const std::optional<std::string_view> v = raw(attr);
    if (!v)
        return std::nullopt;
    return qs(*v);
}

QString RowValues::textOr(std::string_view attr, const QString& def) const
{
    const std::optional<std::string_view> v = raw(attr);
    return v ? qs(*v) : def;
}

bool RowValues::is(std::string_view attr, std::string_view upperWord) const
{
    const std::optional<std::string_view> v = raw(attr);
    return v && equalsUpperAscii(*v, upperWord);
}

QString TableRow::place() const
{
    QString where = *file_;
    if (!section_->isEmpty())
        where += QStringLiteral(", section \"%1\"").arg(*section_);
    return QStringLiteral("%1, row %2").arg(where).arg(number_);
}

QString TableRow::errorText(std::string_view attr, const QString& problem) const
{
    return QStringLiteral("%1: the attribute \"%2\" %3")
        .arg(place(), QString::fromLatin1(attr.data(), static_cast<qsizetype>(attr.size())), problem);
}

namespace {

// The typed reads of a value found (or not) under the attribute `attr` of `row`, shared by the
// lookups by name and by column.
std::string_view requiredRawOf(const TableRow& row, std::string_view attr, std::optional<std::string_view> t)
{
    // Only a missing attribute throws; an empty one passes as an empty view.
    if (!t)
        throw UserError(row.errorText(attr, QStringLiteral("is missing.")));
    return *t;
}

[[noreturn]] void notWholeNumber(const TableRow& row, std::string_view attr, std::string_view t)
{
    throw UserError(row.errorText(attr, QStringLiteral("must be a whole number, not \"%1\".").arg(qs(t))));
}

// Same as requiredIntOf but with platform::toInt64, for values beyond 32 bits.
int64_t requiredInt64Of(const TableRow& row, std::string_view attr, std::optional<std::string_view> raw)
{
    const std::string_view t = requiredRawOf(row, attr, raw);
    const std::optional<int64_t> v = platform::toInt64(t);
    if (!v)
        notWholeNumber(row, attr, t);
    return *v;
}

int32_t requiredIntOf(const TableRow& row, std::string_view attr, std::optional<std::string_view> raw)
{
    const std::string_view t = requiredRawOf(row, attr, raw);
    const std::optional<int32_t> v = platform::toInt(t);
    if (!v)
        notWholeNumber(row, attr, t);
    return *v;
}

// A missing attribute and text that is not a whole number both give def: intOr(Time, 1000) on
// "abc" gives 1000.
int32_t intOrOf(std::optional<std::string_view> t, int32_t def)
{
    if (!t)
        return def;
    return platform::toInt(*t).value_or(def);
}

} // namespace

std::string_view RowValues::requiredRaw(std::string_view attr) const { return requiredRawOf(row_, attr, raw(attr)); }

int64_t RowValues::requiredInt64(std::string_view attr) const { return requiredInt64Of(row_, attr, raw(attr)); }

int32_t RowValues::requiredInt(std::string_view attr) const { return requiredIntOf(row_, attr, raw(attr)); }

int32_t RowValues::intOr(std::string_view attr, int32_t def) const { return intOrOf(raw(attr), def); }

RowColumns::RowColumns(std::initializer_list<std::string_view> names)
{
    // Column numbers are positions in names, and bit c of found_ stands for names[c]; more than
    // kMaxColumns names would not fit the arrays.
    if (names.size() > static_cast<size_t>(kMaxColumns))
        throw std::length_error("RowColumns: too many columns");
    for (const std::string_view n : names)
        names_[static_cast<size_t>(count_++)] = n;
    // -1 means no hint, so the first row read searches every name.
    hints_.fill(-1);
}

int RowColumns::columnOf(std::string_view name) const
{
    for (int c = 0; c < count_; ++c)
        if (platform::sameName(name, names_[static_cast<size_t>(c)]))
            return c;
    return -1;
}

void RowColumns::read(const TableRow& row)
{
    row_ = &row;
    found_ = 0;
    // The mask of all columns, 0x1FFF for the 13 trap columns. Once every column is found the walk
    // stops, and the attributes after that are not examined.
    const uint32_t all = (1u << count_) - 1;
    const platform::XmlRowAttribute* attrs = row.attributes();
    const int n = row.attributeCount();
    for (int i = 0; i < n && found_ != all; ++i) {
        const std::string_view name = attrs[i].name;
        // Only the first kHintedPlaces attribute places keep hints; later places always search.
        int c = i < kHintedPlaces ? hints_[static_cast<size_t>(i)] : -1;
        // A hint is used only when the name at this place matches it. Otherwise the search result,
        // -1 included, replaces the hint for the next row.
        if (c < 0 || !platform::sameName(name, names_[static_cast<size_t>(c)])) {
            c = columnOf(name);
            if (i < kHintedPlaces)
                hints_[static_cast<size_t>(i)] = static_cast<int8_t>(c);
            if (c < 0)
                continue;
        }
        // Of a name the row repeats, the first one counts.
        const uint32_t bit = 1u << c;
        if (!(found_ & bit)) {
            found_ |= bit;
            values_[static_cast<size_t>(c)] = attrs[i].value;
        }
    }
}

std::string_view RowColumns::requiredRaw(int column) const
{
    // read() must have been called first; the message names the column's attribute.
    return requiredRawOf(*row_, names_[static_cast<size_t>(column)], raw(column));
}

std::optional<QString> RowColumns::text(int column) const
{
    const std::optional<std::string_view> v = raw(column);
    if (!v)
        return std::nullopt;
    return qs(*v);
}

QString RowColumns::textOr(int column, const QString& def) const
{
    const std::optional<std::string_view> v = raw(column);
    return v ? qs(*v) : def;
}

bool RowColumns::is(int column, std::string_view upperWord) const
{
    const std::optional<std::string_view> v = raw(column);
    return v && equalsUpperAscii(*v, upperWord);
}

int32_t RowColumns::requiredInt(int column) const
{
    return requiredIntOf(*row_, names_[static_cast<size_t>(column)], raw(column));
}

int64_t RowColumns::requiredInt64(int column) const
{
    return requiredInt64Of(*row_, names_[static_cast<size_t>(column)], raw(column));
}

int32_t RowColumns::intOr(int column, int32_t def) const { return intOrOf(raw(column), def); }

QString RowColumns::errorText(int column, const QString& problem) const
{
    return row_->errorText(names_[static_cast<size_t>(column)], problem);
}

// Only the base name of the path is kept, for messages.
TableFile::TableFile(const QString& path) : fileName_(QFileInfo(path).fileName())
{
    QString error;
    // The read is capped at kMaxProjectFileBytes, and a failure's message carries the read error.
    std::optional<QByteArray> bytes = platform::readWholeFile(path, &error, platform::kMaxProjectFileBytes);
    if (!bytes)
        throw UserError(QStringLiteral("The file %1 cannot be read: %2").arg(fileName_, error));
    // A table's attributes take some twenty bytes of text each: room for them up front spares
    // the copies of a growing list.
    attrs_.reserve(static_cast<size_t>(bytes->size()) / 12);
    reader_ = std::make_unique<platform::XmlRowReader>(std::move(*bytes));
    platform::XmlRowReader& r = *reader_;

    // The root is the first element at document level; its child elements and their child
    // elements are kept, anything deeper or outside it is only checked. The whole file is read
    // before any row is used: a fault anywhere refuses the file.
    bool haveRoot = false;
    bool inRoot = false;
    // The reader appends every element's attributes to attrs_; a row keeps its run of them, any
    // other element's are cut off again.
    r.appendAttributesTo(attrs_);
    // Called just after the reader appended the current element's attributes, so they are the last
    // count entries of attrs_.
    auto takeRow = [&]() {
        const auto count = static_cast<uint32_t>(r.attributes().size());
        return Row{r.name(), static_cast<uint32_t>(attrs_.size()) - count, count};
    };
    for (;;) {
        const platform::XmlRowReader::Event ev = r.next();
        if (ev == platform::XmlRowReader::Event::Done)
            break;
        if (ev == platform::XmlRowReader::Event::Error)
            throw UserError(QStringLiteral("The file %1 cannot be read: %2").arg(fileName_, r.error()));
        if (ev == platform::XmlRowReader::Event::Restart) { // read again as Windows-1252
            // Everything gathered in the first pass is dropped so that the second pass starts from
            // nothing.
            haveRoot = inRoot = false;
            attrs_.clear();
            children_.clear();
            sectionRows_.clear();
            continue;
        }
        const int depth = r.depth();
        if (ev == platform::XmlRowReader::Event::EndElement) {
            // Closing the root ends collection; any later document-level element is only checked.
            if (depth == 0)
                inRoot = false;
            continue;
        }
        if (depth == 0) {
            // Only the first document-level element becomes the root; a second one sets inRoot to
            // false.
            inRoot = !haveRoot;
            haveRoot = true;
        } else if (inRoot && depth == 1) {
            // A child starts with no rows, and the depth-2 elements that follow are counted into
            // it.
            children_.push_back({takeRow(), static_cast<uint32_t>(sectionRows_.size()), 0});
            continue;
        } else if (inRoot && depth == 2) {
            sectionRows_.push_back(takeRow());
            // The row belongs to the child pushed last, which is its enclosing element.
            ++children_.back().rowCount;
            continue;
        }
        // Elements at other depths, or outside the root, drop the attributes just appended, so
        // attrs_ holds only the kept runs.
        attrs_.resize(attrs_.size() - r.attributes().size());
    }
    // A document without any element is refused.
    if (!haveRoot)
        throw UserError(QStringLiteral("The file %1 holds no table.").arg(fileName_));
}

TableRow TableFile::rowAt(const Row& r, const QString* sectionName, int number) const
{
    // The pointer into attrs_ stays valid because attrs_ no longer changes once the constructor
    // has finished.
    return TableRow(&fileName_, sectionName, number, attrs_.data() + r.first, static_cast<int>(r.count));
}

const TableFile::Child* TableFile::findSection(std::string_view name) const
{
    // The name comparison is exact and case-sensitive, and the first child with the name wins.
    for (const Child& c : children_)
        if (c.self.name == name)
            return &c;
    return nullptr;
}

const QString* TableFile::keptName(const char* name) const
{
    // The unique_ptr keeps each QString at a fixed address while the vector grows, so rows can
    // hold the pointer.
    sectionNames_.push_back(std::make_unique<QString>(QString::fromLatin1(name)));
    return sectionNames_.back().get();
}

const TableFile::Child& TableFile::requiredSection(const char* name) const
{
    if (const Child* c = findSection(name))
        return *c;
    throw UserError(QStringLiteral("The file %1 has no section \"%2\".").arg(fileName_, QString::fromLatin1(name)));
}

std::vector<TableRow> TableFile::rowsOf(const Child& c, const char* name, std::optional<std::string_view> element) const
{
    const QString* n = keptName(name);
    std::vector<TableRow> rows;
    rows.reserve(c.rowCount);
    for (uint32_t k = 0; k < c.rowCount; ++k) {
        const Row& r = sectionRows_[c.firstRow + k];
        // Rows are numbered among those kept, so with an element filter the matches are numbered
        // 1, 2 and so on.
        if (!element || r.name == *element)
            rows.push_back(rowAt(r, n, static_cast<int>(rows.size()) + 1));
    }
    return rows;
}

std::vector<TableRow> TableFile::section(const char* name) const
{
    return rowsOf(requiredSection(name), name, std::nullopt);
}

bool TableFile::hasSection(const char* name) const { return findSection(name) != nullptr; }

std::vector<TableRow> TableFile::sectionElements(const char* section, std::string_view element) const
{
    const Child* c = findSection(section);
    // A missing section gives an empty list here instead of throwing as section() does.
    return c ? rowsOf(*c, section, element) : std::vector<TableRow>{};
}

std::vector<TableRow> TableFile::rootRows() const
{
    std::vector<TableRow> rows;
    rows.reserve(children_.size());
    for (size_t k = 0; k < children_.size(); ++k)
        rows.push_back(rowAt(children_[k].self, &noSection_, static_cast<int>(k) + 1));
    return rows;
}

} // namespace image
