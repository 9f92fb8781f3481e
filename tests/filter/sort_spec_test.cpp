/*
 * Tests SortSpec, which parses a comma-separated list of field names, each with an optional ASC or
 * DESC, and then orders rows through Compare. Sorted() applies the spec with std::stable_sort to
 * the six rows of Table() and returns their IDs, so rows that compare equal must keep table order.
 * Other tests check the exact parse error messages and the field indexes that Columns reports.
 * They also check that copies outlive the original and that PrefixKey never orders two rows
 * against Compare.
 */
#include "platform/data/data_error.h"
#include "platform/data/sort_spec.h"
#include "tests/filter/variant_rows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

using platform::data::DataError;
using platform::data::SortSpec;
using namespace filter_test;

namespace {

// These positions are what Columns() reports: NAZEV is 1, Cena celkem is 5 and ID is 0.
const QList<FieldInfo> kFields = {
    {"ID", FieldType::Integer},     {"NAZEV", FieldType::Text},   {"CENA", FieldType::Float},
    {"DATUM", FieldType::DateTime}, {"AKTIVNI", FieldType::Boolean}, {"Cena celkem", FieldType::Currency},
    {"X", FieldType::Unknown},      {"DATA", FieldType::Blob},
};

const QVariant N; // Null

// Rows 2, 4 and 6 have names that differ only in case, and rows 1 and 4 share a date. This makes
// ties, and the later keys that break them, show up in the results.
std::vector<VariantRow> Table()
{
    return MakeRows(kFields, {
        {1, "beta", 10, QDate(2020, 3, 1), true, 5, 10, N},
        {2, "Alfa", 2, QDate(2019, 1, 1), false, 5, 9, N},
        {3, N, 100, N, N, N, 100, N},
        {4, "alfa", N, QDate(2020, 3, 1), true, 1.5, N, N},
        {5, "Gama", 10, QDate(2021, 1, 1), false, N, -1, N},
        {6, "ALFA", 2, QDateTime(QDate(2019, 1, 1), QTime(12, 0)), true, 5, 10, N},
    });
}

// IDs in the order a stable sort by the spec leaves them.
QList<int> Sorted(const QString& text)
{
    const SortSpec spec = SortSpec::Parse(text, kFields);
    const auto rows = Table();
    // Starts from table order; stable_sort moves only rows that Compare ranks strictly apart.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // An empty spec leaves the rows in table order without sorting.
    if (!spec.IsEmpty())
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return spec.Compare(rows[a], rows[b]) < 0; });
    QList<int> ids;
    for (size_t i : order)
        ids.append(int(rows[i].asInt(0)));
    return ids;
}

struct SortCase {
    const char* text;
    QList<int> ids;
};

TEST(SortSpecTest, OrdersByTypedKeysStablyWithNullFirst)
{
    // Worked: "CENA" puts Null row 4 first, then rows 2 and 6 (both 2) in table order, rows 1 and
    // 5 (both 10), then row 3 (100). DESC reverses the keys but not the order inside a tie, and
    // moves Null last. X holds 10, 9, 100, Null, -1 and 10, and sorts as 4, 5, 2, 1, 6, 3, so 9
    // comes before 10 as numbers. "DATUM DESC, ID DESC" puts row 6 before row 2 because of row 6's
    // noon time on the same day.
    const SortCase cases[] = {
        {"", {1, 2, 3, 4, 5, 6}},
        {"  ", {1, 2, 3, 4, 5, 6}},
        // Numbers by value (100 after 10), Null first ascending and last descending, ties keep order.
        {"CENA", {4, 2, 6, 1, 5, 3}},
        {"CENA ASC", {4, 2, 6, 1, 5, 3}},
        {"cena desc", {3, 1, 5, 2, 6, 4}},
        {" CENA   DESC ,  ID  ", {3, 1, 5, 2, 6, 4}},
        // Text ignoring case: Alfa, alfa and ALFA tie and keep their order.
        {"NAZEV", {3, 2, 4, 6, 1, 5}},
        {"NAZEV DESC", {5, 1, 2, 4, 6, 3}},
        {"nazev asc, CENA desc", {3, 2, 6, 4, 1, 5}},
        // Dates with their time, Booleans false first, currency, several keys.
        {"DATUM DESC, ID DESC", {5, 4, 1, 6, 2, 3}},
        {"AKTIVNI, CENA", {3, 2, 5, 4, 6, 1}},
        {"[Cena celkem] DESC, ID", {1, 2, 6, 4, 3, 5}},
        {"Cena celkem DESC,ID", {1, 2, 6, 4, 3, 5}},
        {"[Cena celkem]", {3, 5, 4, 1, 2, 6}},
        // A field of unknown type holding numbers orders them as numbers.
        {"X", {4, 5, 2, 1, 6, 3}},
    };
    for (const SortCase& c : cases)
        EXPECT_EQ(Sorted(QString::fromUtf8(c.text)), c.ids) << c.text;
}

TEST(SortSpecTest, BadSortTextsSayWhatIsWrong)
{
    // Positions count from 1: in "CENA," the empty item is at 6, just past the comma.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"NEZNAME", "Neznámé pole 'NEZNAME' v řazení"},
        {"NEZNAME DESC", "Neznámé pole 'NEZNAME' v řazení"},
        {"CENA UP", "Neplatný směr řazení 'UP' u pole 'CENA' (povoleno ASC nebo DESC)"},
        {"NAZEV CENA", "Neplatný směr řazení 'CENA' u pole 'NAZEV' (povoleno ASC nebo DESC)"},
        {"[CENA] DOWN", "Neplatný směr řazení 'DOWN' u pole 'CENA' (povoleno ASC nebo DESC)"},
        {"CENA,", "Prázdná položka řazení na pozici 6"},
        {", CENA", "Prázdná položka řazení na pozici 1"},
        {"[CENA", "Neukončený název pole (chybí ]) na pozici 1 v řazení"},
        {"DATA", "Podle pole 'DATA' s binárními daty nelze řadit"},
    };
    for (const auto& c : cases) {
        try {
            SortSpec::Parse(QString::fromUtf8(c.text), kFields);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

TEST(SortSpecTest, ColumnsListTheKeysAndCopiesShareThem)
{
    SortSpec copy;
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(copy.Columns().isEmpty());
    {
        const SortSpec s = SortSpec::Parse("NAZEV, [Cena celkem] DESC, ID", kFields);
        copy = s;
    }
    // Field indexes in key order, as written in the spec.
    EXPECT_EQ(copy.Columns(), (QList<int>{1, 5, 0}));
    const auto rows = Table();
    // Row 3's Null name sorts before row 1's "beta" on the first key.
    EXPECT_LT(copy.Compare(rows[2], rows[0]), 0); // Null name first
    EXPECT_LT(copy.Compare(rows[1], rows[5]), 0); // Alfa and ALFA, both 5: ID 2 before 6
    EXPECT_EQ(copy.Compare(rows[1], rows[1]), 0);
}

TEST(SortSpecTest, PrefixKeyNeverContradictsCompare)
{
    const QList<FieldInfo> fields = {{"T", FieldType::Text}, {"F", FieldType::Float}, {"I", FieldType::Integer}};
    // The pieces include a NUL character, a lone high surrogate and a letter outside the BMP. The
    // floats include NaN, both zeros and both infinities, and the ints reach both ends of qint64.
    const QString pieces[] = {"a", "A", "alfabet", "ALFABE", QString::fromUtf8("ž"), QString::fromUtf8("Ž"),
                              QString(QChar(0x017F)), "s", QString::fromUtf8("\xF0\x90\x90\x80"), QString(QChar(0)),
                              QString(QChar(0xD801)), "~"};
    const QVariant floats[] = {N, std::numeric_limits<double>::quiet_NaN(), -0.0, 0.0, -1e300, 1e-300, -1.5, 1.5,
                               2.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const QVariant ints[] = {N, std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), qint64(1),
                             std::numeric_limits<qint64>::max()};
    std::mt19937 rng(11);
    std::vector<QVariantList> values;
    for (int r = 0; r < 300; ++r) {
        QVariant text;
        // About one row in eight gets a Null text.
        if (rng() % 8 != 0) {
            QString t;
            for (int n = int(rng() % 5); n > 0; --n)
                t += pieces[rng() % std::size(pieces)];
            text = t;
        }
        values.push_back({text, floats[rng() % std::size(floats)], ints[rng() % std::size(ints)]});
    }
    const auto rows = MakeRows(fields, values);
    for (const char* text : {"T", "T DESC", "F", "F DESC", "I", "I DESC, T"}) {
        const SortSpec spec = SortSpec::Parse(text, fields);
        std::vector<quint64> keys;
        for (const VariantRow& r : rows)
            keys.push_back(spec.PrefixKey(r));
        // Every ordered pair of the 300 rows is checked for each spec. Only a strictly smaller key
        // is tested: equal keys may leave the decision to Compare, but a smaller key must never
        // belong to a row that Compare puts later or equal.
        for (size_t a = 0; a < rows.size(); ++a)
            for (size_t b = 0; b < rows.size(); ++b)
                if (keys[a] < keys[b]) {
                    ASSERT_LT(spec.Compare(rows[a], rows[b]), 0) << text << " rows " << a << ", " << b;
                }
    }
}

} // namespace
