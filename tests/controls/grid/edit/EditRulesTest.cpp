/*
 * Checks the grid editor's rules with table-driven cases. The cases cover which typed character
 * each editor kind passes, refuses or drops and how it may recase it, and what text a paste into
 * an editor leaves. They also cover which cell an advance from a cell leads to and with what
 * action, and which keys leave a combo editor. AdvanceShape builds the GridShape the advance
 * reads, answering its block queries from the test's own list of merged blocks through a context
 * pointer to itself. The character and paste rules get the valid characters "ABC" as a context
 * field or a plain argument.
 */
#include "controls/grid/edit/EditRules.h"

#include "platform/grid/Keys.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace controls::grid;

namespace {

struct FilterCase {
    TEditorType kind;
    QString text;
    int selStart;
    int selLength;
    char16_t ch;
    bool ctrl;
    TCharAction expected;
    char16_t becomes; // the character handed on (0: unchanged)
};

// Every case shares the separators given and the valid characters "ABC". The character is passed
// by reference, so after the call it is compared with what the rule should have handed on.
void runFilterCases(const std::vector<FilterCase>& cases, QChar decimal, QChar thousand)
{
    for (const FilterCase& c : cases) {
        TCharContext ctx;
        ctx.text = c.text;
        ctx.selStart = c.selStart;
        ctx.selLength = c.selLength;
        ctx.ctrl = c.ctrl;
        ctx.decimalSeparator = decimal;
        ctx.thousandSeparator = thousand;
        ctx.validChars = QStringLiteral("ABC");
        QChar ch(c.ch);
        EXPECT_EQ(FilterEditorChar(c.kind, ch, ctx), c.expected)
            << "kind " << c.kind << " text '" << c.text.toStdString() << "' char " << int(c.ch);
        // A becomes of 0 means the character must come back as typed.
        EXPECT_EQ(ch, QChar(c.becomes ? c.becomes : c.ch)) << "kind " << c.kind << " char " << int(c.ch);
    }
}

TEST(FilterEditorCharTest, CharactersPerKind)
{
    using A = TCharAction;
    // Refuse and Drop both turn a character away but are kept apart: a minus sign in a positive
    // float is dropped, while in a positive integer it is refused. A float takes its decimal
    // separator once unless the selection covers the one already there, and Ctrl+V passes whatever
    // the text. The case kinds change the character itself, even an accented one.
    runFilterCases(
        {
            {edNormal, "x", 1, 0, u'%', false, A::Pass, 0},
            {edPassword, "", 0, 0, u'\t', false, A::Pass, 0},
            // edNumeric: a sign only at position 0 of a text without one.
            {edNumeric, "12", 0, 0, u'-', false, A::Pass, 0},
            {edNumeric, "-12", 0, 0, u'-', false, A::Refuse, 0},
            {edNumeric, "12", 1, 0, u'-', false, A::Refuse, 0},
            {edNumeric, "12", 2, 0, u'a', false, A::Refuse, 0},
            {edNumeric, "12", 2, 0, u'7', false, A::Pass, 0},
            {edNumeric, "12", 2, 0, u'\b', false, A::Pass, 0},
            {edPositiveNumeric, "", 0, 0, u'-', false, A::Refuse, 0},
            {edPositiveNumeric, "", 0, 0, u'\r', false, A::Pass, 0},
            // edFloat with "." as decimal separator and "," as thousand separator.
            {edFloat, "1", 1, 0, u'.', false, A::Pass, 0},
            {edFloat, "1.5", 3, 0, u'.', false, A::Drop, 0},
            {edFloat, "1.5", 1, 1, u'.', false, A::Pass, 0}, // the selection holds the separator
            {edFloat, "1.5", 3, 0, u',', false, A::Drop, 0},
            {edFloat, "1.5", 3, 0, u'x', false, A::Drop, 0},
            {edFloat, "1.5", 3, 0, u'\x16', true, A::Pass, 0}, // Ctrl+V
            {edFloat, "15", 0, 0, u'-', false, A::Pass, 0},
            {edFloat, "15", 1, 0, u'-', false, A::Refuse, 0},
            {edFloat, "-15", 0, 1, u'-', false, A::Pass, 0}, // replaces the selected sign
            {edPositiveFloat, "15", 0, 0, u'-', false, A::Drop, 0},
            {edCapital, "", 0, 0, u'a', false, A::Pass, u'A'},
            {edUpperCase, "", 0, 0, u'\u00e9', false, A::Pass, u'\u00c9'},
            {edLowerCase, "", 0, 0, u'A', false, A::Pass, u'a'},
            {edMixedCase, "ab", 2, 0, u'C', false, A::Pass, 0},
            {edValidChars, "", 0, 0, u'A', false, A::Pass, 0},
            {edValidChars, "", 0, 0, u'D', false, A::Refuse, 0},
            {edValidChars, "", 0, 0, u'\b', false, A::Pass, 0},
            {edValidChars, "", 0, 0, u'\r', false, A::Pass, 0},
            {edValidChars, "", 0, 0, u'\t', false, A::Refuse, 0},
            {edComboList, "", 0, 0, u'a', false, A::Drop, 0},
        },
        u'.', u',');
}

TEST(FilterEditorCharTest, FloatUnderACommaLocale)
{
    using A = TCharAction;
    // With ',' as decimal separator and '.' as thousand separator the roles swap: a second ',' and
    // any '.' are dropped.
    runFilterCases(
        {
            {edFloat, "1", 1, 0, u',', false, A::Pass, 0},
            {edFloat, "1,5", 3, 0, u',', false, A::Drop, 0},
            {edFloat, "1,5", 3, 0, u'.', false, A::Drop, 0}, // the thousand separator
            {edPositiveFloat, "1", 1, 0, u',', false, A::Pass, 0},
        },
        u',', u'.');
}

TEST(FilterEditorCharTest, ValidCharsFromTheGridSetWhenEmpty)
{
    // validChars is left empty, so the grid-wide validCharSet decides.
    TCharContext ctx;
    ctx.validCharSet = QStringLiteral("0123456789abc");
    QChar a(u'a'), z(u'z'), euro(u'\u20ac');
    EXPECT_EQ(FilterEditorChar(edValidChars, a, ctx), TCharAction::Pass);
    EXPECT_EQ(FilterEditorChar(edValidChars, z, ctx), TCharAction::Refuse);
    // Adding the euro sign to the set does not make it pass.
    ctx.validCharSet += euro;
    EXPECT_EQ(FilterEditorChar(edValidChars, euro, ctx), TCharAction::Refuse); // above 255
}

// PastedEditorText gives the whole text after the paste replaces the selection, or nullopt where
// the result breaks the kind's rule or the limit.
TEST(PastedEditorTextTest, KindsAndLimits)
{
    const struct {
        TEditorType kind;
        QString text;
        int selStart, selLength;
        QString paste;
        int limit;
        std::optional<QString> expected;
    } cases[] = {
        {edNumeric, "", 0, 0, "12\r\n", 0, QString("12")},         // the copied cell's line break goes
        {edNumeric, "", 0, 0, "1\r\n2", 0, std::nullopt},           // two lines are no integer
        {edNumeric, "", 0, 0, "12\r\n\r\n", 0, std::nullopt},       // only a break at the very end goes
        {edNumeric, "5", 1, 0, "-3", 0, std::nullopt},              // "5-3"
        {edNumeric, "", 0, 0, "-3", 0, QString("-3")},
        {edPositiveNumeric, "", 0, 0, "-3", 0, std::nullopt},
        {edFloat, "1", 1, 0, ".25", 0, QString("1.25")},
        {edFloat, "1", 1, 0, "e5", 0, std::nullopt},                // scientific notation is refused
        {edPositiveFloat, "", 0, 0, "-1.5", 0, std::nullopt},
        {edMixedCase, "", 0, 0, "two WORDS", 0, QString("Two Words")},
        {edLowerCase, "Ab", 2, 0, "CD", 0, QString("abcd")},
        {edUpperCase, "ab", 0, 2, "cd", 0, QString("CD")},
        {edValidChars, "A", 1, 0, "BC", 0, QString("ABC")},
        {edValidChars, "A", 1, 0, "BD", 0, std::nullopt},
        {edNormal, "hello", 1, 3, "EL", 0, QString("hELo")},
        {edNormal, "ab", 2, 0, "cd", 3, std::nullopt},              // the result would pass the limit
        {edNormal, "ab", 0, 2, "cde", 3, QString("cde")},
        {edNormal, "", 0, 0, "abcd", 3, std::nullopt},
    };
    // The trailing CRLF a copied cell brings is cut once. A limit of 0 sets no bound, as "Two
    // Words" shows, while a limit of 3 is checked against the result: "ab" plus "cd" is refused
    // but "cde" replacing "ab" is kept. Mixed case capitalises each word.
    for (const auto& c : cases)
        EXPECT_EQ(PastedEditorText(c.kind, c.text, c.selStart, c.selLength, c.paste, c.limit, "ABC"), c.expected)
            << "kind " << c.kind << " paste '" << c.paste.toStdString() << "'";
}

namespace {

// A grid shape for the advance: counts of real columns and rows, the hidden ones, the frame, and
// merged blocks in real cells (found through the test's own list of shown rows).
struct AdvanceShape {
    // Corners of a merged block in real cells, both inclusive.
    struct Block {
        int col, row, lastCol, lastRow;
    };
    // shownRows lists the real rows not hidden, so its index n is the n-th shown row.
    std::vector<int> hiddenCols, hiddenRows, shownRows;
    std::vector<Block> blocks;
    GridShape shape;

    // cols and rows count every real column and row, hidden ones included. One fixed column and
    // one fixed row are always set, and rightCols and footers add the fixed right columns and
    // footer rows.
    AdvanceShape(int cols, int rows, int rightCols, int footers, std::vector<Block> b = {},
                 std::vector<int> hideCols = {}, std::vector<int> hideRows = {})
        : hiddenCols(std::move(hideCols))
        , hiddenRows(std::move(hideRows))
        , blocks(std::move(b))
    {
        for (int r = 0; r < rows; ++r)
            if (std::find(hiddenRows.begin(), hiddenRows.end(), r) == hiddenRows.end())
                shownRows.push_back(r);
        // The shown counts leave the hidden columns and rows out.
        shape.shownCols = cols - int(hiddenCols.size());
        shape.shownRows = int(shownRows.size());
        shape.fixedCols = 1;
        shape.fixedRows = 1;
        shape.fixedRightCols = rightCols;
        shape.fixedFooters = footers;
        shape.hiddenCols = hiddenCols;
        shape.hiddenRows = hiddenRows;
        // The callback finds this object through blockContext, so the shape must keep its address;
        // copying is deleted because a copy's GridShape would still point at the original.
        shape.blockContext = this;
        shape.blockAt = [](const void* context, StoreCell cell, RealCell& base, RealCell& last) {
            const auto* self = static_cast<const AdvanceShape*>(context);
            // The store row is a shown-row index and is mapped to its real row, and at() throws
            // for a row past the shown ones. The column is compared with the blocks as it comes.
            const int r = self->shownRows.at(size_t(cell.row.value()));
            // The first listed block holding the cell wins; its base and last corners are handed
            // back and true is returned.
            for (const Block& b : self->blocks)
                if (cell.col.value() >= b.col && cell.col.value() <= b.lastCol && r >= b.row && r <= b.lastRow) {
                    base = RealCell{RealCol(b.col), RealRow(b.row)};
                    last = RealCell{RealCol(b.lastCol), RealRow(b.lastRow)};
                    return true;
                }
            // No block holds the cell, so it stands alone.
            return false;
        };
    }
    AdvanceShape(const AdvanceShape&) = delete;
};

} // namespace

TEST(AdvanceStepTest, Table)
{
    // 6 columns (1 fixed), 5 rows (1 fixed): data cells 1..5 x 1..4; a block over columns 2-3
    // of row 2.
    const AdvanceShape shape(6, 5, 0, 0, {{2, 2, 3, 2}});
    const GridGeometry geo(shape.shape);
    const TAdvanceGrid g{geo, 1};
    using A = TAdvanceAction;
    // Each case gives the cell, the direction, the forward flag, whether the advance may insert
    // and whether it loops. The expected step gives the target column and row, the action and a
    // flag that in this table is true only where a forward top-bottom walk leaves its column for
    // the next.
    const struct {
        int col, row;
        TAdvanceDirection dir;
        bool forward, insert, loop;
        TAdvanceStep expected;
    } cases[] = {
        // Along the row.
        {1, 2, adLeftRight, true, false, true, {2, 2, A::Move, false}},
        {2, 2, adLeftRight, true, false, true, {4, 2, A::Move, false}}, // a merged cell is passed whole
        {3, 2, adLeftRight, true, false, true, {4, 2, A::Move, false}}, // also from its member cell
        {5, 2, adLeftRight, true, false, true, {1, 3, A::Move, false}}, // last column of a middle row
        {5, 4, adLeftRight, true, false, true, {1, 1, A::Move, false}}, // last cell: back to the first
        {5, 4, adLeftRight, true, false, false, {5, 4, A::Stay, false}},
        {5, 4, adLeftRight, true, true, true, {1, 5, A::AddRow, false}},
        {5, 3, adLeftRightInRow, true, false, true, {1, 3, A::Move, false}},
        {5, 3, adLeftRightInRow, true, false, false, {5, 3, A::Stay, false}},
        // Down the column.
        {2, 1, adTopBottom, true, false, true, {2, 2, A::Move, false}},
        {4, 2, adTopBottom, true, false, true, {4, 3, A::Move, false}},
        {2, 4, adTopBottom, true, false, true, {3, 1, A::Move, true}},
        {5, 4, adTopBottom, true, false, true, {1, 1, A::Move, true}},
        {5, 4, adTopBottom, true, true, true, {6, 1, A::AddColumn, true}},
        {3, 4, adTopBottomInCol, true, false, true, {3, 1, A::Move, false}},
        // Backward.
        {5, 2, adLeftRight, false, false, true, {4, 2, A::Move, false}},
        {4, 2, adLeftRight, false, false, true, {2, 2, A::Move, false}}, // into the block at its base
        {1, 2, adLeftRight, false, false, true, {5, 1, A::Move, false}},
        {1, 1, adLeftRight, false, false, true, {5, 4, A::Move, false}}, // first data cell: the last cell
        {3, 3, adTopBottom, false, false, true, {3, 1, A::Move, false}}, // over the block's member cell
        {3, 1, adTopBottom, false, false, true, {2, 4, A::Move, false}},
        {1, 1, adTopBottom, false, false, true, {5, 4, A::Move, false}},
        {3, 2, adLeftRightInRow, false, false, true, {3, 2, A::Stay, false}},
    };
    // Along a row the last column wraps to column 1 of the next row. At the last cell, looping
    // returns to (1, 1), no loop stays, and insert asks for row 5. The InRow and InCol directions
    // wrap within their own row or column instead.
    for (const auto& c : cases)
        EXPECT_EQ(AdvanceStep(g, c.col, c.row, c.dir, c.forward, c.insert, c.loop), c.expected)
            << c.col << "," << c.row << " dir " << c.dir << (c.forward ? " fwd" : " back");

    // Fixed right columns and footers bound the walk.
    const AdvanceShape framed(6, 5, 1, 1);
    const GridGeometry fg(framed.shape);
    const TAdvanceGrid f{fg, 1};
    EXPECT_EQ(AdvanceStep(f, 4, 2, adLeftRight, true, false, true), (TAdvanceStep{1, 3, A::Move, false}));
    EXPECT_EQ(AdvanceStep(f, 4, 3, adLeftRight, true, false, true), (TAdvanceStep{1, 1, A::Move, false}));
    EXPECT_EQ(AdvanceStep(f, 2, 3, adTopBottom, true, false, true), (TAdvanceStep{3, 1, A::Move, true}));
    // The new column of an advance that adds one goes before the fixed right column.
    EXPECT_EQ(AdvanceStep(f, 4, 3, adTopBottom, true, true, true), (TAdvanceStep{5, 1, A::AddColumn, true}));
}

// Blocks over hidden columns and rows, and over two rows, are passed as they show.
TEST(AdvanceStepTest, PassesBlocksAsTheyShow)
{
    using A = TAdvanceAction;
    struct Case {
        const char* name;
        std::vector<AdvanceShape::Block> blocks;
        std::vector<int> hideCols, hideRows;
        int col, row;
        TAdvanceDirection dir;
        TAdvanceStep expected;
    };
    const Case cases[] = {
        {"right of a block with a hidden column inside", {{2, 2, 3, 2}}, {3}, {}, 2, 2, adLeftRight,
         {3, 2, A::Move, false}},
        {"down past a block with a hidden row inside", {{2, 1, 2, 3}}, {}, {2}, 2, 1, adTopBottom,
         {2, 3, A::Move, false}},
        {"along the next row past a member covered from above", {{1, 2, 1, 3}}, {}, {}, 5, 2, adLeftRight,
         {2, 3, A::Move, false}},
        {"down from a block over two rows", {{3, 1, 3, 2}}, {}, {}, 3, 1, adTopBottom, {3, 3, A::Move, false}},
        {"down from its member cell", {{3, 1, 3, 2}}, {}, {}, 3, 2, adTopBottom, {3, 3, A::Move, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Hidden columns and rows are added to the real counts, so six columns and five rows still
        // show.
        const AdvanceShape shape(6 + int(k.hideCols.size()), 5 + int(k.hideRows.size()), 0, 0, k.blocks, k.hideCols,
                                 k.hideRows);
        const GridGeometry geo(shape.shape);
        // Each case walks forward with looping and no insert.
        EXPECT_EQ(AdvanceStep(TAdvanceGrid{geo, 1}, k.col, k.row, k.dir, true, false, true), k.expected);
    }
}

TEST(ComboKeyLeavesTest, ByStyle)
{
    using namespace platform;
    // With the flag true, Tab, Return, Escape and the left and right arrows leave the combo, while
    // the vertical, page, Home and End keys stay in it. With the flag false, the vertical and page
    // keys and End leave, while the horizontal arrows, Home, Backspace, Delete and letters stay.
    for (quint16 k : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT})
        EXPECT_TRUE(ComboKeyLeaves(k, true)) << k;
    for (quint16 k : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_END, VK_HOME})
        EXPECT_FALSE(ComboKeyLeaves(k, true)) << k;
    for (quint16 k : {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN})
        EXPECT_TRUE(ComboKeyLeaves(k, false)) << k;
    for (quint16 k : {VK_LEFT, VK_RIGHT, VK_HOME, VK_BACK, VK_DELETE, quint16('A')})
        EXPECT_FALSE(ComboKeyLeaves(k, false)) << k;
}

} // namespace
