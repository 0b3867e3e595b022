/*
 * Checks GridCellStore, a sparse store of texts and object pointers addressed by (column, row),
 * against plain reference models. A std::map model keyed by (row, col) covers single-cell writes
 * and row and column moves, including a seeded random mix. A vector-of-rows model covers the block
 * operations: rotate, swap, clear, take and put, permute, insert and remove. Other tests check
 * that bad indexes throw EInvalidGridOperation and leave the store unchanged, that memory follows
 * only written cells, and that a row keeps its cells sorted by column. A last test checks that
 * rotating rows moves row references instead of copying texts.
 */
#include "platform/grid/GridCellStore.h"

#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <random>

using namespace platform;

namespace {

// Produces distinct, non-null pointer values, 16 apart, for the store to hold. The tests only
// compare these pointers.
void* obj(int n) { return reinterpret_cast<void*>(quintptr(0x1000 + 16 * n)); }

// A plain reference model: every cell as a map entry.
struct Model {
    // The key is (row, col), the reverse of the store's (col, row) arguments.
    std::map<std::pair<int, int>, QString> texts;   // (row, col)
    std::map<std::pair<int, int>, void*> objects;

    // Renumbers rows the way a single row move does. For example, with from=2 and to=5, row 2
    // becomes 5 and rows 3 to 5 become 2 to 4. With from=5 and to=2, rows 2 to 4 become 3 to 5.
    // When from equals to, nothing changes.
    template <typename M>
    static void moveRows(M& m, int from, int to)
    {
        M out;
        for (const auto& [key, v] : m) {
            int r = key.first;
            if (r == from)
                r = to;
            else if (from < to && r > from && r <= to)
                --r;
            else if (from > to && r >= to && r < from)
                ++r;
            out[{r, key.second}] = v;
        }
        m.swap(out);
    }
    // Works like moveRows on the column part of the key. With from=1 and to=3, column 1 becomes 3
    // and columns 2 and 3 become 1 and 2.
    template <typename M>
    static void moveCols(M& m, int from, int to)
    {
        M out;
        for (const auto& [key, v] : m) {
            int c = key.second;
            if (c == from)
                c = to;
            else if (from < to && c > from && c <= to)
                --c;
            else if (from > to && c >= to && c < from)
                ++c;
            out[{key.first, c}] = v;
        }
        m.swap(out);
    }
};

// Compares every cell in [0, maxCol] by [0, maxRow] and stops at the first mismatch. It then
// compares the counts, so a cell outside that area, or an empty text the store still counts, also
// fails.
void expectSame(const GridCellStore& s, const Model& m, int maxCol, int maxRow)
{
    for (int r = 0; r <= maxRow; ++r) {
        for (int c = 0; c <= maxCol; ++c) {
            const auto t = m.texts.find({r, c});
            ASSERT_EQ(s.text(c, r), t == m.texts.end() ? QString() : t->second) << "text at " << c << "," << r;
            const auto o = m.objects.find({r, c});
            ASSERT_EQ(s.object(c, r), o == m.objects.end() ? nullptr : o->second) << "object at " << c << "," << r;
        }
    }
    EXPECT_EQ(s.textCount(), qsizetype(m.texts.size()));
    EXPECT_EQ(s.objectCount(), qsizetype(m.objects.size()));
}

} // namespace

// Every call, reads included, must throw with the same message. Afterwards the cell (1,1) and both
// counts must be unchanged.
TEST(GridCellStore, NegativeIndexesRaiseAndChangeNothing)
{
    GridCellStore s;
    s.setText(1, 1, QStringLiteral("keep"));
    s.setObject(1, 1, obj(1));
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"text col", [&] { (void)s.text(-1, 0); }},
        {"text row", [&] { (void)s.text(0, -1); }},
        {"set text", [&] { s.setText(-1, 1, QStringLiteral("x")); }},
        {"set text row", [&] { s.setText(1, -3, QStringLiteral("x")); }},
        {"object", [&] { (void)s.object(-2, 1); }},
        {"set object", [&] { s.setObject(1, -1, obj(2)); }},
        {"move row from", [&] { s.moveRow(-1, 1); }},
        {"move row to", [&] { s.moveRow(1, -1); }},
        {"move col from", [&] { s.moveColumn(-1, 1); }},
        {"move col to", [&] { s.moveColumn(1, -5); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            // Reached only when the call did not throw.
            ADD_FAILURE() << name << ": no error";
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Grid index out of range")) << name;
        }
        EXPECT_EQ(s.text(1, 1), QStringLiteral("keep")) << name;
        EXPECT_EQ(s.object(1, 1), obj(1)) << name;
        EXPECT_EQ(s.textCount(), 1) << name;
        EXPECT_EQ(s.objectCount(), 1) << name;
    }
}

TEST(GridCellStore, TakesMemoryOnlyForWhatIsWritten)
{
    GridCellStore s;
    // Reading at row 2e9 must not create anything, so storage is not sized by the highest index.
    EXPECT_EQ(s.text(400, 2'000'000'000), QString());
    EXPECT_EQ(s.storedRowCount(), 0) << "reading creates nothing";
    s.setText(3, 900'000, QStringLiteral("far"));
    s.setText(2'000'000'000, 2'000'000'000, QStringLiteral("very far"));
    EXPECT_EQ(s.storedRowCount(), 2);
    EXPECT_EQ(s.textCount(), 2);
    EXPECT_EQ(s.text(3, 900'000), QStringLiteral("far"));
    EXPECT_EQ(s.text(2'000'000'000, 2'000'000'000), QStringLiteral("very far"));
    // An empty text with no object is no cell: the rows go away again.
    s.setText(3, 900'000, QString());
    s.setText(2'000'000'000, 2'000'000'000, QString());
    EXPECT_EQ(s.storedRowCount(), 0);
    // A cell holding only an object stays until the object goes too.
    s.setObject(0, 5, obj(1));
    s.setText(0, 5, QStringLiteral("t"));
    // Clearing the text does not remove a cell that still holds an object.
    s.setText(0, 5, QString());
    EXPECT_EQ(s.object(0, 5), obj(1));
    s.setObject(0, 5, nullptr);
    EXPECT_EQ(s.storedRowCount(), 0);
}

TEST(GridCellStore, ARowFilledCellByCellHoldsItsCellsInOrderWithLittleRoomToSpare)
{
    // Written left to right (as a table is filled), right to left, and in a scattered order
    // that inserts in the middle whenever the row grows.
    struct Case {
        const char* name;
        int width;
        // Maps the i-th write to its column. For "scattered", 10 and 37 share no factor, so
        // (i*10)%37 reaches each of the 37 columns once: 0, 10, 20, 30, 3, and so on.
        std::function<int(int)> colOf; // the column written i-th
    };
    const Case cases[] = {
        {"one column", 1, [](int i) { return i; }},
        {"table row", 17, [](int i) { return i; }},
        {"wide row", 300, [](int i) { return i; }},
        {"right to left", 17, [](int i) { return 16 - i; }},
        {"scattered", 37, [](int i) { return (i * 10) % 37; }},
    };
    for (const Case& c : cases) {
        GridCellStore s;
        for (int i = 0; i < c.width; ++i)
            s.setText(c.colOf(i), 7, QStringLiteral("c%1").arg(c.colOf(i)));
        const GridRow* row = s.row(7);
        ASSERT_NE(row, nullptr) << c.name;
        // The row holds exactly one entry per written column, kept in column order whatever order
        // the writes came in.
        ASSERT_EQ(row->texts().size(), size_t(c.width)) << c.name;
        for (int col = 0; col < c.width; ++col) {
            EXPECT_EQ(row->texts()[size_t(col)].col, col) << c.name;
            EXPECT_EQ(row->texts()[size_t(col)].text, QStringLiteral("c%1").arg(col)) << c.name;
        }
        // Capacity may exceed the size by at most half plus 2. For 300 columns that is at most 452
        // entries.
        EXPECT_LE(row->texts().capacity(), size_t(c.width) + size_t(c.width) / 2 + 2) << c.name;
    }
}

TEST(GridCellStore, RowMovesCarryTextsAndObjects)
{
    // Between stored rows, onto and off stored rows, across empty stretches; both directions.
    struct Case {
        int from;
        int to;
    };
    const Case cases[] = {{0, 9}, {9, 0}, {2, 600}, {600, 2}, {255, 256}, {256, 255}, {10, 2000},
                          {2000, 10}, {511, 1}, {3, 3}, {700, 1000}, {1000, 700}};
    for (const Case& c : cases) {
        GridCellStore s;
        Model m;
        // Texts go in columns 0 and 3 and, on even rows only, an object goes in column 1. Texts
        // and objects therefore sit in different cells and must all move together.
        const int rows[] = {0, 1, 2, 9, 10, 255, 256, 257, 511, 600, 700, 1999, 2000};
        for (int r : rows) {
            for (int col : {0, 3}) {
                const QString t = QStringLiteral("%1/%2").arg(col).arg(r);
                s.setText(col, r, t);
                m.texts[{r, col}] = t;
            }
            if (r % 2 == 0) {
                s.setObject(1, r, obj(r));
                m.objects[{r, 1}] = obj(r);
            }
        }
        s.moveRow(c.from, c.to);
        Model::moveRows(m.texts, c.from, c.to);
        Model::moveRows(m.objects, c.from, c.to);
        SCOPED_TRACE(testing::Message() << "move " << c.from << " -> " << c.to);
        // The check runs to row 2100 and column 3, past the highest stored row and column.
        expectSame(s, m, 3, 2100);
    }
}

TEST(GridCellStore, ColumnMovesAndRandomMixAgreeWithTheModel)
{
    // The fixed seed makes every run repeat the same 3000 steps.
    std::mt19937 rng(11);
    GridCellStore s;
    Model m;
    for (int step = 0; step < 3000; ++step) {
        // Ops 0 and 1 write a text, op 2 sets an object, op 3 moves a row and op 4 moves a column.
        // Op 5 does nothing.
        const int op = int(rng() % 6);
        const int col = int(rng() % 12);
        const int row = int(rng() % 700);
        switch (op) {
        case 0:
        case 1: {
            // About one write in five is empty, which must remove the cell from the store just as
            // it is erased from the model.
            const QString t = (rng() % 5 == 0) ? QString() : QStringLiteral("v%1").arg(step);
            s.setText(col, row, t);
            if (t.isEmpty())
                m.texts.erase({row, col});
            else
                m.texts[{row, col}] = t;
            break;
        }
        case 2: {
            // About one object write in four is null, which must remove the object.
            void* o = (rng() % 4 == 0) ? nullptr : obj(step);
            s.setObject(col, row, o);
            if (o)
                m.objects[{row, col}] = o;
            else
                m.objects.erase({row, col});
            break;
        }
        case 3: {
            const int to = int(rng() % 700);
            s.moveRow(row, to);
            Model::moveRows(m.texts, row, to);
            Model::moveRows(m.objects, row, to);
            break;
        }
        case 4: {
            const int to = int(rng() % 12);
            s.moveColumn(col, to);
            Model::moveCols(m.texts, col, to);
            Model::moveCols(m.objects, col, to);
            break;
        }
        default: break;
        }
    }
    expectSame(s, m, 12, 700);
    // clear() leaves no texts and no stored rows.
    s.clear();
    EXPECT_EQ(s.textCount(), 0);
    EXPECT_EQ(s.storedRowCount(), 0);
}

namespace {

// A second plain model for the block operations: rows as a vector, each row a map of cells.
struct RowModel {
    // A default Cell, with an empty text and a null object, means "no cell". The defaulted == lets
    // such cells be found and erased.
    struct Cell {
        QString text;
        void* object = nullptr;
        bool operator==(const Cell&) const = default;
    };
    using Row = std::map<int, Cell>;
    // Indexed by row number. A row with no cells is an empty map.
    std::vector<Row> rows;

    // Only grows the vector, never shrinks it.
    void ensure(size_t n)
    {
        if (rows.size() < n)
            rows.resize(n);
    }
    // Follows std::rotate on [first, last), so the row at middle becomes the row at first. It
    // first grows the vector to at least last rows.
    void rotate(int first, int middle, int last)
    {
        ensure(size_t(last));
        std::rotate(rows.begin() + first, rows.begin() + middle, rows.begin() + last);
    }
};

// A missing row gives an empty map, so a row the store never created equals an empty model row.
RowModel::Row modelOf(const GridRow* row)
{
    RowModel::Row out;
    if (!row)
        return out;
    for (const auto& t : row->texts())
        out[t.col].text = t.text;
    for (const auto& o : row->objects())
        out[o.col].object = o.object;
    return out;
}

// Takes the model by value, so growing it here leaves the caller's copy alone. The stored-row
// count must equal the number of non-empty model rows, so the store has to drop rows it emptied.
void expectRows(const GridCellStore& s, RowModel m, int upTo)
{
    m.ensure(size_t(upTo));
    for (int r = 0; r < upTo; ++r)
        ASSERT_EQ(modelOf(s.row(r)), m.rows[size_t(r)]) << "row " << r;
    qsizetype stored = 0;
    for (const auto& row : m.rows)
        stored += row.empty() ? 0 : 1;
    EXPECT_EQ(s.storedRowCount(), stored);
}

// Returns up to count distinct values from [first, last), in ascending order.
std::vector<int> randomSubset(std::mt19937& rng, int first, int last, int count)
{
    std::vector<int> all;
    for (int i = first; i < last; ++i)
        all.push_back(i);
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(size_t(std::min<int>(count, int(all.size()))));
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

TEST(GridCellStore, BlockOperationsAgreeWithAPlainModel)
{
    constexpr int kRows = 120;
    std::mt19937 rng(2024);
    GridCellStore s;
    RowModel m;
    // The model gets 40 spare rows because ranges reach up to kRows+20 and blocks of up to 4 rows
    // are erased beyond them.
    m.ensure(kRows + 40);
    for (int step = 0; step < 4000; ++step) {
        const int op = int(rng() % 11);
        const int a = int(rng() % kRows), b = int(rng() % kRows), c = int(rng() % kRows);
        // Sorts the three samples into lo ≤ mid ≤ hi. For example, a=7, b=2, c=5 gives lo=2 and
        // hi=7, and the sum minus both ends gives mid=5.
        int lo = std::min({a, b, c}), hi = std::max({a, b, c});
        int mid = a + b + c - lo - hi;
        switch (op) {
        case 0:
        case 1: { // writes, sparse: many rows stay empty
            const int col = int(rng() % 6);
            if (rng() % 3 == 0) {
                void* o = rng() % 4 == 0 ? nullptr : obj(step);
                s.setObject(col, a, o);
                m.rows[size_t(a)][col].object = o;
            } else {
                const QString t = rng() % 5 == 0 ? QString() : QStringLiteral("v%1").arg(step);
                s.setText(col, a, t);
                m.rows[size_t(a)][col].text = t;
            }
            auto& row = m.rows[size_t(a)];
            // A cell left with an empty text and a null object is erased, matching the store
            // dropping it.
            if (row[col] == RowModel::Cell())
                row.erase(col);
            break;
        }
        case 2:
            s.rotateRows(lo, mid, hi);
            m.rotate(lo, mid, hi);
            break;
        case 3:
            // The model shows a move as a rotation. With a=2 and b=5, rotating [2,6) by one shifts
            // rows 3 to 5 up and puts row 2 at 5. With a=5 and b=2, rotating [2,6) puts row 5 at
            // 2.
            s.moveRow(a, b);
            if (a < b)
                m.rotate(a, a + 1, b + 1);
            else if (a > b)
                m.rotate(b, a, a + 1);
            break;
        case 4:
            s.swapRows(a, b);
            std::swap(m.rows[size_t(a)], m.rows[size_t(b)]);
            break;
        case 5:
            // The range is half-open, so row hi is not cleared.
            s.clearRows(lo, hi);
            for (int r = lo; r < hi; ++r)
                m.rows[size_t(r)].clear();
            break;
        case 6: { // take some rows out of [lo, hi) and put them back elsewhere in the range
            if (hi - lo < 2)
                break;
            const std::vector<int> taken = randomSubset(rng, lo, hi, 1 + int(rng() % 6));
            // The model mirrors takeRows by removing each taken row and inserting an empty one at
            // hi-1, going from the highest index down so lower indexes stay valid. The remaining
            // rows close up and the empty rows collect at the end of the range. `expected` ends up
            // in ascending order of the taken rows.
            std::vector<GridRowPtr> rows = s.takeRows(taken, hi);
            std::vector<RowModel::Row> expected;
            for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
                expected.insert(expected.begin(), m.rows[size_t(*it)]);
                m.rows.erase(m.rows.begin() + *it);
                m.rows.insert(m.rows.begin() + (hi - 1), RowModel::Row());
            }
            ASSERT_EQ(rows.size(), taken.size());
            for (size_t i = 0; i < rows.size(); ++i)
                ASSERT_EQ(modelOf(rows[i].get()), expected[i]) << "taken row " << taken[i];
            const int end = hi - int(taken.size());
            const std::vector<int> places = randomSubset(rng, lo, hi, int(taken.size()));
            // The empty rows from end to hi are removed and the taken rows go in at places, in
            // ascending order, so each place is a final index. For example, with lo=2, hi=6 and
            // taken {3,5}, the range becomes r2, r4, empty, empty. Putting at {2,5} then gives r3,
            // r2, r4, r5.
            s.putRows(places, std::move(rows), end);
            m.rows.erase(m.rows.begin() + end, m.rows.begin() + hi);
            for (size_t i = 0; i < places.size(); ++i)
                m.rows.insert(m.rows.begin() + places[i], expected[i]);
            break;
        }
        case 7: {
            std::vector<int> order(size_t(hi - lo));
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::shuffle(order.begin(), order.end(), rng);
            // New row lo+i takes the old row lo+order[i].
            s.permuteRows(lo, order);
            std::vector<RowModel::Row> before(m.rows.begin() + lo, m.rows.begin() + hi);
            for (size_t i = 0; i < order.size(); ++i)
                m.rows[size_t(lo) + i] = before[size_t(order[i])];
            break;
        }
        case 8: { // columns
            const int c1 = int(rng() % 7), c2 = int(rng() % 7), c3 = int(rng() % 7);
            const int cl = std::min({c1, c2, c3}), ch = std::max({c1, c2, c3}), cm = c1 + c2 + c3 - cl - ch;
            // Columns [cl, cm) move right by ch-cm and columns [cm, ch) move left by cm-cl. For
            // example, with cl=1, cm=3 and ch=6, columns 1 and 2 become 4 and 5, and columns 3 to
            // 5 become 1 to 3.
            s.rotateColumns(cl, cm, ch);
            for (auto& row : m.rows) {
                RowModel::Row out;
                for (auto& [col, cell] : row) {
                    int n = col;
                    if (col >= cl && col < cm)
                        n = col + (ch - cm);
                    else if (col >= cm && col < ch)
                        n = col - (cm - cl);
                    out[n] = cell;
                }
                row.swap(out);
            }
            break;
        }
        default: { // an empty block in, or a block out, within [lo, hi); a range reaching past
                   // every stored row leaves the renumbering owed
            if (rng() % 2)
                hi = kRows + 20;
            const int count = std::min(hi - lo, 1 + int(rng() % 4));
            if (rng() % 2) {
                // The model shifts rows lo to hi-1 down by count into the count places from hi,
                // dropping what those places held. It leaves count empty rows at lo.
                s.insertRows(lo, count, hi);
                m.rows.erase(m.rows.begin() + hi, m.rows.begin() + hi + count);
                m.rows.insert(m.rows.begin() + lo, size_t(count), RowModel::Row());
            } else {
                // The rows after the removed block move up and count empty rows fill the end of
                // the range. Rows from hi on keep their places.
                s.removeRows(lo, count, hi);
                m.rows.erase(m.rows.begin() + lo, m.rows.begin() + lo + count);
                m.rows.insert(m.rows.begin() + (hi - count), size_t(count), RowModel::Row());
            }
            break;
        }
        }
        // The trace names the step and op, so a failure can be replayed from the fixed seed.
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        expectRows(s, m, kRows + 40);
        // After the first mismatch, every later step would differ as well, so the test stops
        // there.
        if (HasFatalFailure())
            return;
    }
    expectRows(s, m, kRows + 40);
}

TEST(GridCellStore, BlockOperationsRefuseBadIndexesAndChangeNothing)
{
    GridCellStore s;
    s.setText(0, 3, QStringLiteral("keep"));
    // In order, these calls have middle before first, a backwards range, unsorted taken rows, a
    // taken row not below the limit of 9, two places for no rows, a repeated permutation entry, a
    // permutation entry outside its length, and a negative swap index.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"rotate order", [&] { s.rotateRows(5, 2, 9); }},
        {"rotate negative", [&] { s.rotateRows(-1, 2, 9); }},
        {"clear backwards", [&] { s.clearRows(4, 2); }},
        {"take unsorted", [&] { (void)s.takeRows({4, 3}, 9); }},
        {"take beyond", [&] { (void)s.takeRows({3, 9}, 9); }},
        {"put mismatch", [&] { s.putRows({1, 2}, {}, 9); }},
        {"permute twice", [&] { s.permuteRows(0, {0, 0, 1}); }},
        {"permute range", [&] { s.permuteRows(0, {0, 3}); }},
        {"swap negative", [&] { s.swapRows(-2, 3); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(call(), EInvalidGridOperation) << name;
        // After each refused call, the only stored row still holds its text.
        EXPECT_EQ(s.text(0, 3), QStringLiteral("keep")) << name;
        EXPECT_EQ(s.storedRowCount(), 1) << name;
    }
}

TEST(GridCellStore, InsertAtTheTopMovesReferencesNotTexts)
{
    GridCellStore s;
    for (int r = 0; r < 1000; ++r)
        s.setText(0, r, QStringLiteral("row %1").arg(r));
    // The test keeps the address of row 500's text to check later that the text was not copied.
    const QString* before = s.row(500)->findText(0);
    // Rotating [0,1001) by 1000 brings empty row 1000 to the top and shifts every filled row down
    // by one.
    s.rotateRows(0, 1000, 1001); // one empty row in at the top
    EXPECT_EQ(s.row(0), nullptr);
    // The same address now belongs to row 501, which shows the rotation moved row references
    // instead of texts.
    EXPECT_EQ(s.row(501)->findText(0), before) << "the text stayed where it was in memory";
    EXPECT_EQ(s.text(0, 1000), QStringLiteral("row 999"));
    // Rotating by one sends the empty top row back to the end, so every row returns to its old
    // number and address.
    s.rotateRows(0, 1, 1001); // and out again
    EXPECT_EQ(s.row(500)->findText(0), before);
    EXPECT_EQ(s.text(0, 0), QStringLiteral("row 0"));
}
