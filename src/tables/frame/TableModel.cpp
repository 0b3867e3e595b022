/*
 * Provides the shared table machinery. A TableDescription names the root element, its sections and
 * their columns. A TableModel holds each section as a fixed number of text rows, reached by
 * 1-based row and column. Loading fills a fresh model from an XML file or from rows already
 * parsed, and counts the rows read and the rows not shown. Checking walks the used rows with a row
 * callback and then a table callback. Saving writes the same used rows back as XML. usedRows
 * decides which rows count, and both checking and saving rely on it.
 */
#include "tables/frame/TableModel.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/xml/XmlDom.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tables {

// The first comment registered for converterType wins; otherComment is the fallback.
QString TableDescription::versionComment(int converterType) const
{
    for (const auto& [type, text] : comments)
        if (type == converterType)
            return text;
    return otherComment;
}

// --- model -----------------------------------------------------------------------------------

RowCells TableModel::freshRow(const SectionDescription& section)
{
    RowCells cells;
    cells.reserve(qsizetype(section.columns.size()));
    for (const ColumnDescription& c : section.columns)
        cells.push_back(c.fresh);
    return cells;
}

// Every section gets capacity rows of fresh cells; a negative capacity gives empty sections.
TableModel TableModel::fresh(const TableDescription& desc, int capacity)
{
    TableModel m;
    m.sections.reserve(desc.sections.size());
    for (const SectionDescription& s : desc.sections)
        m.sections.emplace_back(size_t(std::max(capacity, 0)), freshRow(s));
    return m;
}

// Rows and columns are 1-based. Any index out of range gives an empty text here, and setCell
// ignores it in the same way.
QString TableModel::cell(int section, int row, int col) const
{
    if (section < 0 || size_t(section) >= sections.size())
        return {};
    const auto& rows = sections[size_t(section)];
    if (row < 1 || size_t(row) > rows.size())
        return {};
    const RowCells& cells = rows[size_t(row - 1)];
    if (col < 1 || col > cells.size())
        return {};
    return cells[col - 1];
}

void TableModel::setCell(int section, int row, int col, const QString& text)
{
    if (section < 0 || size_t(section) >= sections.size())
        return;
    auto& rows = sections[size_t(section)];
    if (row < 1 || size_t(row) > rows.size())
        return;
    RowCells& cells = rows[size_t(row - 1)];
    if (col < 1 || col > cells.size())
        return;
    cells[col - 1] = text;
}

// --- load ------------------------------------------------------------------------------------

namespace {

QString sectionName(const SectionDescription& s, const TableDescription& desc)
{
    return s.element.isEmpty() ? desc.root : s.element;
}

// The line of a parse error from the parser's "... at offset N" (1 when it names none).
int errorLine(const QByteArray& bytes, const QString& why)
{
    static const QRegularExpression re(QStringLiteral("at offset (\\d+)$"));
    const QRegularExpressionMatch m = re.match(why);
    if (!m.hasMatch())
        return 1;
    const qsizetype offset = std::min<qsizetype>(m.captured(1).toLongLong(), bytes.size());
    return int(std::count(bytes.constBegin(), bytes.constBegin() + offset, '\n')) + 1;
}

QString extraRowsWarning(const QString& name, int extra)
{
    if (extra <= 0)
        return {};
    return QStringLiteral("Warning! The file %1 holds %2 rows more than the table shows; they are not "
                          "shown and OK would not save them.")
        .arg(name)
        .arg(extra);
}

} // namespace

// A missing file is not an error: it gives a fresh model and leaves exists at its default. A file
// that exists but cannot be read, or that exceeds kMaxProjectFileBytes, sets exists and an error.
LoadResult loadTable(const TableDescription& desc, const QString& path, int capacity)
{
    const QString name = QFileInfo(path).fileName();
    if (!platform::entryExists(path)) {
        LoadResult r;
        r.model = TableModel::fresh(desc, capacity);
        r.notShown.assign(desc.sections.size(), 0);
        r.rowsRead.assign(desc.sections.size(), 0);
        return r;
    }
    QString why;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, &why, platform::kMaxProjectFileBytes);
    if (!bytes) {
        LoadResult r;
        r.exists = true;
        r.model = TableModel::fresh(desc, capacity);
        r.notShown.assign(desc.sections.size(), 0);
        r.rowsRead.assign(desc.sections.size(), 0);
        r.error = QStringLiteral("Error! The file %1 cannot be read: %2.").arg(name, why);
        return r;
    }
    return loadTableBytes(desc, *bytes, name, capacity);
}

namespace {

// A column repeats a few texts row after row (a type, a flag, a port): each column keeps the
// first distinct texts it reads and hands out its own copy when one comes again, so that two
// thousand rows of "Holding Register" share one string instead of holding two thousand.
class RepeatedTexts {
public:
    QString take(QString text)
    {
        // Empty texts are neither searched for nor stored.
        if (text.isEmpty())
            return text;
        for (const QString& t : texts_)
            if (t == text)
                return t;
        // Once kKept texts are collected, new texts are still returned but no longer stored.
        if (texts_.size() < kKept)
            texts_.push_back(text);
        return text;
    }

private:
    // More than the longest pick list of a column; a column of free texts stops collecting here.
    static constexpr size_t kKept = 24;
    std::vector<QString> texts_;
};

} // namespace

// The result starts with a fresh model, so every early return still hands back a usable model with
// the error set.
LoadResult loadTableBytes(const TableDescription& desc, const QByteArray& bytes, const QString& name, int capacity)
{
    LoadResult r;
    r.exists = true;
    r.model = TableModel::fresh(desc, capacity);
    r.notShown.assign(desc.sections.size(), 0);
    r.rowsRead.assign(desc.sections.size(), 0);

    platform::XmlDocument doc;
    QString why;
    if (!doc.loadBytes(bytes, &why)) {
        r.error = QStringLiteral("Error! The file %1 cannot be read (line %2): %3.")
                      .arg(name)
                      .arg(errorLine(bytes, why))
                      .arg(why);
        return r;
    }
    // The root is the first element: a declaration or a remark before it is passed over.
    const platform::XmlNode root = doc.rootElement();
    if (!root || root.name() != desc.root) {
        r.error = QStringLiteral("Error! The file %1 does not hold the table %2.").arg(name, desc.root);
        return r;
    }

    int extra = 0;
    for (size_t s = 0; s < desc.sections.size(); ++s) {
        const SectionDescription& sec = desc.sections[s];
        platform::XmlNode node = root;
        if (!sec.element.isEmpty()) {
            node = root.element(sec.element);
            if (!node) {
                // A missing section records only the first error; the other sections are still
                // loaded.
                if (r.error.isEmpty())
                    r.error = QStringLiteral("Error! The file %1 has no section %2.").arg(name, sec.element);
                continue;
            }
        }
        const int n = node.elementCount();
        auto& rows = r.model.sections[s];
        // Elements beyond the section's capacity are counted in notShown and in the warning, but
        // are not read.
        const int shown = std::min(n, int(rows.size()));
        r.notShown[s] = n - shown;
        extra += n - shown;
        // One walk over the section's elements (indexing each row would walk them again).
        std::vector<RepeatedTexts> repeated(sec.columns.size());
        platform::XmlNode e = node.elementAt(0);
        for (int i = 0; i < shown; ++i, e = e.nextSibling()) {
            // Non-element nodes, such as comments, are skipped so that each row reads an element.
            while (!e.isElement())
                e = e.nextSibling();
            RowCells& cells = rows[size_t(i)];
            for (size_t c = 0; c < sec.columns.size(); ++c) {
                const ColumnDescription& col = sec.columns[c];
                if (std::optional<QString> v = e.attribute(col.attribute)) {
                    cells[qsizetype(c)] = repeated[c].take(std::move(*v));
                } else if (col.absent) {
                    cells[qsizetype(c)] = *col.absent;
                } else {
                    // Stop here: this row and the ones after it stay fresh.
                    cells = TableModel::freshRow(sec);
                    r.error = QStringLiteral("Error! The file %1: row %2 of %3 lacks the attribute %4; the rows "
                                             "from there on were not loaded.")
                                  .arg(name)
                                  .arg(i + 1)
                                  .arg(sectionName(sec, desc), col.attribute);
                    // The load stops at the first row that lacks an attribute: that row is reset
                    // to fresh, later sections stay fresh, and no extra-rows warning is set.
                    r.notShown[s] = 0;
                    return r;
                }
            }
            // rowsRead counts only complete rows.
            r.rowsRead[s] = i + 1;
        }
    }
    r.warning = extraRowsWarning(name, extra);
    return r;
}

// Fills a fresh model from rows already parsed. Cells beyond either row's width are left fresh,
// sections without supplied rows stay fresh, and rows past capacity are counted as not shown.
LoadResult loadedRows(const TableDescription& desc, const std::vector<std::vector<RowCells>>& rows,
                      const QString& fileName, int capacity, bool exists, const QString& error)
{
    LoadResult r;
    r.exists = exists;
    r.error = error;
    r.model = TableModel::fresh(desc, capacity);
    r.notShown.assign(desc.sections.size(), 0);
    r.rowsRead.assign(desc.sections.size(), 0);
    int extra = 0;
    for (size_t s = 0; s < desc.sections.size() && s < rows.size(); ++s) {
        auto& model = r.model.sections[s];
        const int shown = std::min(int(rows[s].size()), int(model.size()));
        for (int i = 0; i < shown; ++i) {
            RowCells& cells = model[size_t(i)];
            const RowCells& from = rows[s][size_t(i)];
            for (qsizetype c = 0; c < cells.size() && c < from.size(); ++c)
                cells[c] = from[c];
        }
        r.notShown[s] = int(rows[s].size()) - shown;
        r.rowsRead[s] = shown;
        extra += r.notShown[s];
    }
    r.warning = extraRowsWarning(fileName, extra);
    return r;
}

// --- check -----------------------------------------------------------------------------------

QString RowView::trimmed(int col) const { return platform::trim(cell(col)); }
// The text is trimmed before ASCII upper-casing.
QString RowView::upper(int col) const { return platform::upperAscii(trimmed(col)); }
// A cell that does not parse as an integer gives def.
int RowView::number(int col, int def) const { return platform::toIntDef(cell(col), def); }

// The row number is added only when prefixText is 0 or more; table-level failures pass row 0.
QString failureMessage(const Failure& f, int row)
{
    QString m;
    if (f.prefixText >= 0)
        m = workspace::text(f.prefixText) + QString::number(row);
    return m + workspace::text(f.messageText) + f.bound;
}

bool keyEmpty(const TableDescription& desc, const TableModel& model, int section, int row)
{
    // keyColumn is 1-based. A value of 0 or less means the section has no key, so no row ever
    // counts as keyless.
    const SectionDescription& sec = desc.sections[size_t(section)];
    if (sec.keyColumn <= 0)
        return false;
    const QString key = model.cell(section, row, sec.keyColumn);
    return sec.keyTrimmed ? platform::trim(key).isEmpty() : key.isEmpty();
}

// With skipEmptyKeys set, keyless rows are skipped; otherwise the list ends at the first keyless
// row. For keys A, "", B, the result is {1, 3} when skipping and {1} when not.
std::vector<int> usedRows(const TableDescription& desc, const TableModel& model, int section)
{
    std::vector<int> rows;
    const int n = model.rowCount(section);
    for (int r = 1; r <= n; ++r) {
        if (keyEmpty(desc, model, section, r)) {
            if (desc.skipEmptyKeys)
                continue;
            break;
        }
        rows.push_back(r);
    }
    return rows;
}

// Rows whose enable column is not "Y" (after trimming and upper-casing) are skipped and not
// counted. The first failing row returns its message together with its section and row. A
// table-level failure reports section -1.
CheckResult Controllo_dati(const TableDescription& desc, const TableModel& model, const RowCheck& rowCheck,
                           const TableCheck& tableCheck)
{
    std::vector<int> checked(desc.sections.size(), 0);
    for (size_t s = 0; s < desc.sections.size(); ++s) {
        const SectionDescription& sec = desc.sections[s];
        for (int r : usedRows(desc, model, int(s))) {
            if (sec.enableColumn > 0 &&
                platform::upperAscii(platform::trim(model.cell(int(s), r, sec.enableColumn))) != QLatin1String("Y"))
                continue;
            ++checked[s];
            // Without a row check, rows are still counted for the table check.
            if (!rowCheck)
                continue;
            if (const std::optional<Failure> f = rowCheck(RowView(desc, model, int(s), r)))
                return CheckResult{false, failureMessage(*f, r), int(s), r};
        }
    }
    if (tableCheck)
        if (const std::optional<Failure> f = tableCheck(checked))
            return CheckResult{false, failureMessage(*f, 0), -1, 0};
    return {};
}

// Checkbox columns never make a row count as used. Any other cell does when its trimmed text is
// non-empty and differs from its trimmed fresh value.
bool rowInUse(const SectionDescription& section, const RowCells& cells)
{
    for (size_t c = 0; c < section.columns.size() && qsizetype(c) < cells.size(); ++c) {
        const ColumnDescription& column = section.columns[c];
        const QString text = platform::trim(cells[qsizetype(c)]);
        if (column.editor != Editor::DataCheckBox && !text.isEmpty() && text != platform::trim(column.fresh))
            return true;
    }
    return false;
}

// Finds the first row that has data but no key, which saving would leave out.
std::optional<RowRef> firstKeylessRow(const TableDescription& desc, const TableModel& model)
{
    for (size_t s = 0; s < desc.sections.size(); ++s) {
        const int n = model.rowCount(int(s));
        for (int r = 1; r <= n; ++r) {
            if (!keyEmpty(desc, model, int(s), r))
                continue;
            if (rowInUse(desc.sections[s], model.sections[s][size_t(r - 1)]))
                return RowRef{int(s), r};
            if (!desc.skipEmptyKeys)
                break; // the rows below are firstDroppedRow's
        }
    }
    return std::nullopt;
}

// When empty keys end the list, this finds the first row below the first keyless row that still
// holds data. For keys A, "", B, row 3 is returned when it is in use. Without a keyless row, r
// becomes n + 2 and nothing is searched.
std::optional<RowRef> firstDroppedRow(const TableDescription& desc, const TableModel& model)
{
    if (desc.skipEmptyKeys)
        return std::nullopt;
    for (size_t s = 0; s < desc.sections.size(); ++s) {
        const int n = model.rowCount(int(s));
        int r = 1;
        while (r <= n && !keyEmpty(desc, model, int(s), r))
            ++r;
        for (++r; r <= n; ++r)
            if (rowInUse(desc.sections[s], model.sections[s][size_t(r - 1)]))
                return RowRef{int(s), r};
    }
    return std::nullopt;
}

// --- save ------------------------------------------------------------------------------------

QByteArray tableXml(const TableDescription& desc, const TableModel& model, int converterType)
{
    platform::XmlDocument doc;
    platform::XmlNode root = doc.appendElement(desc.root);
    const QString comment = desc.versionComment(converterType);
    if (!comment.isEmpty())
        doc.appendComment(comment);
    // Empty section elements are written before the data sections.
    for (const QString& empty : desc.emptySections)
        root.appendElement(empty);
    for (size_t s = 0; s < desc.sections.size(); ++s) {
        const SectionDescription& sec = desc.sections[s];
        platform::XmlNode node = sec.element.isEmpty() ? root : root.appendElement(sec.element);
        for (int r : usedRows(desc, model, int(s))) {
            platform::XmlNode e = node.appendElement(desc.rowElement);
            // Every column is written as an attribute, including empty ones.
            for (size_t c = 0; c < sec.columns.size(); ++c)
                e.setAttribute(sec.columns[c].attribute, model.cell(int(s), r, int(c) + 1));
        }
    }
    platform::XmlSaveOptions options;
    options.indent = QStringLiteral("  ");
    return doc.toBytes(options);
}

bool saveTable(const TableDescription& desc, const TableModel& model, const QString& path, int converterType,
               QString* error)
{
    QString why;
    // An empty path means no project is open, so nothing is written.
    if (path.isEmpty())
        why = QStringLiteral("no project is open");
    else if (platform::writeWholeFile(path, tableXml(desc, model, converterType), &why, platform::kMaxProjectFileBytes))
        return true;
    // The error text is set only when the caller passes a pointer for it.
    if (error)
        *error = QStringLiteral("Error! The file %1 cannot be written: %2").arg(QFileInfo(path).fileName(), why);
    return false;
}

} // namespace tables
