/*
 * Checks FilterExpr end to end: each expression text is parsed against kFields and run over the
 * eight rows from Table(), and the IDs of the rows it lets through are compared with the expected
 * list, in table order. A second group parses bad texts and expects a DataError with an exact
 * message, with character positions counted from 1. Every test runs under the Czech regional
 * settings that the fixture installs, so comma decimals and d.M.yyyy dates are understood. One
 * test swaps the settings itself to show how day-first and month-first dates are chosen.
 */
#include "platform/data/data_error.h"
#include "platform/data/filter_expr.h"
#include "platform/os/regional.h"
#include "tests/filter/variant_rows.h"
#include <gtest/gtest.h>

using platform::data::DataError;
using platform::data::FilterExpr;
using platform::os::Regional;
using namespace filter_test;

namespace {

// Covers each FieldType, including Blob and Unknown, plus one name with a blank, which the tests
// write both in brackets and bare. The position of a field here is the index of its value in every
// row of Table().
const QList<FieldInfo> kFields = {
    {"ID", FieldType::Integer},     {"NAZEV", FieldType::Text},         {"CENA", FieldType::Float},
    {"CASTKA", FieldType::Currency}, {"DATUM", FieldType::DateTime},     {"AKTIVNI", FieldType::Boolean},
    {"Cena celkem", FieldType::Float}, {"POZN", FieldType::Text},       {"DATA", FieldType::Blob},
    {"X", FieldType::Unknown},
};

// A default QVariant is invalid, which VariantRow::isNull reports as Null.
const QVariant N; // Null

// Values follow kFields order, and column 0 holds the ID that every test expects. Some rows are
// built to look alike: row 8 repeats row 1 with a different case, trailing zeros and a midnight
// QDateTime. Row 2 stores 0.1 + 0.2, which as a double is not exactly 0.3.
std::vector<VariantRow> Table()
{
    // Carries a time of day, so a filter matches this row by equality only if it gives that exact
    // time.
    const QDateTime feb1(QDate(2020, 2, 1), QTime(10, 30));
    return MakeRows(kFields, {
        {1, "Alfa", 10.5, 100.25, QDate(2020, 1, 15), true, 5, "první", QByteArray("x"), "abc"},
        {2, "ALFONS", 2, 0.1 + 0.2, feb1, false, 7, N, N, 12},
        {3, "beta", 100, 5, N, true, N, "Kůň", N, N},
        {4, "O'Neil", -3, 0, QDate(2019, 12, 31), false, 5, "", N, "ABC"},
        {5, N, N, N, QDate(2020, 1, 15), N, 1, "x", N, N},
        {6, "Žluťoučký kůň", 2.5, 1e6, QDate(2021, 6, 1), true, 0, "ŽLUŤOUČKÝ", N, N},
        {7, "a*b", 10, 10, QDate(2020, 1, 16), false, 3, "Alfa", N, N},
        {8, "alfa", 10.50, 100.2500, QDateTime(QDate(2020, 1, 15), QTime(0, 0)), true, 5, N, N, N},
    });
}

// IDs of the rows the filter lets through.
QList<int> Matching(const QString& text)
{
    // Parsing happens before any row is read, so a bad text throws here and not inside the loop.
    const FilterExpr f = FilterExpr::Parse(text, kFields);
    QList<int> ids;
    // Table() builds fresh rows on every call, and the ID is read through asInt(0).
    for (const VariantRow& r : Table())
        if (f.Matches(r))
            ids.append(int(r.asInt(0)));
    return ids;
}

// These are the settings of a Czech locale: comma decimals, a blank as thousands separator and
// day.month.year dates. They are why '10,5' and #15.1.2020# parse in the tests below.
Regional Czech()
{
    Regional r;
    r.decimalSeparator = ',';
    r.thousandSeparator = ' ';
    r.dateSeparator = '.';
    r.timeSeparator = ':';
    r.shortDateFormat = "d.M.yyyy";
    r.longTimeFormat = "H:mm:ss";
    return r;
}

class FilterExprTest : public ::testing::Test {
protected:
    // Installed for every test, so the results don't depend on the machine's own locale.
    void SetUp() override { Regional::SetCurrent(Czech()); }
    // Restores the system settings, so later tests in the same binary don't run under these.
    void TearDown() override { Regional::ResetToSystem(); }
};

struct MatchCase {
    const char* text;
    QList<int> ids;
};

// Blank text keeps every row. Text compares ignoring case, so 'alfa' hits both "Alfa" and "alfa".
// AND groups before OR, so "ID = 1 OR ID = 3 AND CENA > 1000" reads as 1 OR (3 AND false) and
// keeps only row 1.
TEST_F(FilterExprTest, ValidExpressionsSelectTheirRows)
{
    const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    // Worked cases: "NAZEV LIKE '*'" keeps every row except 5, whose name is Null. "POZN = ''"
    // keeps only row 4, because Null is not an empty string. "DATA = NULL" skips row 1, since a
    // Blob holding bytes is not Null. "DATUM = #15.1.2020#" keeps rows 1 and 5 (QDate) and row 8
    // (midnight QDateTime). "ID = 2.5" matches nothing, while "ID < 2.5" keeps rows 1 and 2.
    const MatchCase cases[] = {
        {"", all},
        {"   ", all},
        // Text: equal ignoring case, field names ignoring case, doubled apostrophe.
        {"NAZEV = 'alfa'", {1, 8}},
        {"nazev = 'ALFA'", {1, 8}},
        {"NAZEV = 'O''Neil'", {4}},
        {"NAZEV <> 'alfa'", {2, 3, 4, 6, 7}},
        {"NAZEV > 'b'", {3, 4, 6}},
        {"NAZEV < 'B'", {1, 2, 7, 8}},
        {"NAZEV = 'a*b'", {7}},
        {"POZN = ''", {4}},
        {"POZN = 'žluťoučký'", {6}},
        // LIKE: wildcard at the end, at both ends, alone; no wildcard compares equal.
        {"NAZEV LIKE 'A*'", {1, 2, 7, 8}},
        {"NAZEV like 'al%'", {1, 2, 8}},
        {"NAZEV LIKE '*KŮŇ*'", {6}},
        {"NAZEV LIKE '%a%'", {1, 2, 3, 7, 8}},
        {"NAZEV LIKE '*'", {1, 2, 3, 4, 6, 7, 8}},
        {"NAZEV LIKE 'alfa'", {1, 8}},
        {"POZN LIKE 'KŮ*'", {3}},
        // Null.
        {"NAZEV = NULL", {5}},
        {"nazev <> null", {1, 2, 3, 4, 6, 7, 8}},
        {"DATUM = NULL", {3}},
        {"DATA = NULL", {2, 3, 4, 5, 6, 7, 8}},
        // Numbers: typed, with "$", exponent, a quoted regional or point form.
        {"CENA = 10.5", {1, 8}},
        {"CENA > 2", {1, 3, 6, 7, 8}},
        {"CENA >= 2 AND CENA <= 10", {2, 6, 7}},
        {"CENA = -3", {4}},
        {"CENA = $10.5", {1, 8}},
        {"CENA = 1.05e1", {1, 8}},
        {"CENA = '10,5'", {1, 8}},
        {"CENA = '10.5'", {1, 8}},
        {"ID = 2.5", {}},
        {"ID < 2.5", {1, 2}},
        {"ID = '3'", {3}},
        {"CASTKA = 0.3", {2}},
        {"CASTKA > 99.9999", {1, 6, 8}},
        // Dates: regional, ISO, m/d/yyyy, quoted, with time.
        {"DATUM = #15.1.2020#", {1, 5, 8}},
        {"DATUM = #2020-01-15#", {1, 5, 8}},
        {"DATUM = #1/15/2020#", {1, 5, 8}},
        {"DATUM = '15.1.2020'", {1, 5, 8}},
        {"DATUM > #2020-01-15#", {2, 6, 7}},
        {"DATUM < #2020-01-01#", {4}},
        {"DATUM = #2020-02-01 10:30#", {2}},
        {"DATUM = #2020-02-01T10:30:00#", {2}},
        {"DATUM = #1.2.2020 10:30:00#", {2}},
        {"DATUM = #2/1/2020 10:30 AM#", {2}},
        // Booleans.
        {"AKTIVNI = TRUE", {1, 3, 6, 8}},
        {"AKTIVNI = false", {2, 4, 7}},
        {"AKTIVNI = -1", {1, 3, 6, 8}},
        {"AKTIVNI <> 'True'", {2, 4, 7}},
        // Names with blanks, brackets.
        {"[Cena celkem] = 5", {1, 4, 8}},
        {"Cena celkem = 5", {1, 4, 8}},
        {"[NAZEV] LIKE 'be*'", {3}},
        // A field of unknown type compares its text.
        {"X = 'abc'", {1, 4}},
        {"X = 12", {2}},
        {"X LIKE 'a*'", {1, 4}},
        // AND binds tighter than OR; parentheses group.
        {"ID = 1 OR ID = 3 AND CENA > 1000", {1}},
        {"(ID = 1 OR ID = 3) AND CENA > 50", {3}},
        {"ID = 1 OR (ID = 3 AND CENA > 50)", {1, 3}},
        {"NAZEV = 'Alfa' AND CENA = 10.5 AND AKTIVNI = TRUE OR ID = 4", {1, 4, 8}},
        {"((ID = 1))", {1}},
        {"ID=1 or id=2", {1, 2}},
        {"(ID = 1 OR ID = 2) AND (NAZEV LIKE 'A*' OR CENA < 0)", {1, 2}},
    };
    // Each failure reports its text, and one failing case doesn't stop the others from running.
    for (const MatchCase& c : cases)
        EXPECT_EQ(Matching(QString::fromUtf8(c.text)), c.ids) << c.text;
}

struct ErrorCase {
    const char* text;
    const char* message;
};

TEST_F(FilterExprTest, BadExpressionsSayWhatIsWrong)
{
    // Positions count characters from 1. "ID = 1)" points at the seventh character, the stray
    // bracket, and "NAZEV = 'abc" points at the ninth, the opening apostrophe. A bracketed name
    // such as "[Cena x]" is reported without its brackets.
    const ErrorCase cases[] = {
        {"NEZNAME = 1", "Neznámé pole 'NEZNAME' ve filtru"},
        {"[Cena x] = 1", "Neznámé pole 'Cena x' ve filtru"},
        {"ID != 1", "Chybí porovnávací operátor za polem 'ID'"},
        {"NAZEV 'A'", "Chybí porovnávací operátor za polem 'NAZEV'"},
        {"NAZEV = 'A' AND ID", "Chybí porovnávací operátor za polem 'ID'"},
        {"NAZEV IS NULL", "Chybí porovnávací operátor za polem 'NAZEV'"},
        {"Cena celkem NOT LIKE 'A*'", "Chybí porovnávací operátor za polem 'Cena celkem'"},
        {"NAZEV = \"abc\"", "Neplatná hodnota \"abc\" za polem 'NAZEV' (text patří do apostrofů)"},
        {"NAZEV =", "Chybí hodnota za operátorem = u pole 'NAZEV'"},
        {"NAZEV LIKE )", "Chybí hodnota za operátorem LIKE u pole 'NAZEV'"},
        {"NAZEV = 'abc", "Neukončený text v apostrofech na pozici 9"},
        {"DATUM = #2020-01-15", "Neukončené datum (chybí #) na pozici 9"},
        {"[Cena celkem = 5", "Neukončený název pole (chybí ]) na pozici 1"},
        {"(ID = 1", "Chybí závorka ')' k závorce na pozici 1"},
        {"ID = 1)", "Nadbytečná závorka ')' na pozici 7"},
        {"ID = 1 ID = 2", "Nadbytečný text 'ID = 2' na pozici 8"},
        {"ID = 1 AND", "Neúplný výraz: chybí název pole na konci filtru"},
        {"ID = 1 AND (", "Neúplný výraz: chybí název pole na konci filtru"},
        {"= 5", "Chybí název pole na pozici 1"},
        {"()", "Chybí název pole na pozici 2"},
        {"NAZEV = Praha", "Neplatná hodnota Praha za polem 'NAZEV' (text patří do apostrofů)"},
        {"CENA = 1e999", "Neplatná hodnota 1e999 za polem 'CENA' (text patří do apostrofů)"},
        {"NAZEV LIKE 'A*B'",
         "Neplatný vzor LIKE 'A*B': zástupný znak * nebo % smí stát jen na konci vzoru, nebo na jeho začátku i konci"},
        {"NAZEV LIKE '*A'",
         "Neplatný vzor LIKE '*A': zástupný znak * nebo % smí stát jen na konci vzoru, nebo na jeho začátku i konci"},
        {"CENA LIKE '1*'", "LIKE lze použít jen u textového pole (pole 'CENA')"},
        {"NAZEV LIKE 5", "Vzor LIKE musí být text v apostrofech (pole 'NAZEV')"},
        {"NAZEV LIKE NULL", "Hodnotu NULL lze porovnat jen operátorem = nebo <> (pole 'NAZEV')"},
        {"CENA < NULL", "Hodnotu NULL lze porovnat jen operátorem = nebo <> (pole 'CENA')"},
        {"CENA = 'abc'", "Hodnotu 'abc' nelze převést na číslo (pole 'CENA')"},
        {"DATUM = 'zítra'", "Hodnotu 'zítra' nelze převést na datum (pole 'DATUM')"},
        {"DATUM = #31.2.2020#", "Neplatné datum #31.2.2020# ve filtru"},
        {"AKTIVNI = 'možná'", "Hodnotu 'možná' nelze převést na logickou hodnotu (pole 'AKTIVNI')"},
        {"NAZEV = #2020-01-01#", "Hodnotu #2020-01-01# nelze porovnat s polem 'NAZEV'"},
        {"CENA = TRUE", "Hodnotu TRUE nelze porovnat s polem 'CENA'"},
        {"DATA = 'x'", "Pole 'DATA' s binárními daty nelze ve filtru porovnávat"},
    };
    // A text that parses without throwing is a failure of its own. An exception of any other type
    // escapes the catch and fails the test.
    for (const ErrorCase& c : cases) {
        try {
            FilterExpr::Parse(QString::fromUtf8(c.text), kFields);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text;
        }
    }
}

TEST_F(FilterExprTest, DeepNestingIsRefusedNotOverflowed)
{
    // 200 nested brackets are refused. The message points at the 101st '(', so the depth is
    // checked while brackets are opened, before the field is reached.
    const QString text = QString(200, '(') + "ID = 1" + QString(200, ')');
    try {
        FilterExpr::Parse(text, kFields);
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Příliš mnoho vnořených závorek na pozici 101"));
    }
    // 50 levels stay within the limit and still match row 1.
    const QString fine = QString(50, '(') + "ID = 1" + QString(50, ')');
    EXPECT_EQ(Matching(fine), QList<int>{1});
}

TEST_F(FilterExprTest, RegionalDateOrderComesBeforeMonthFirst)
{
    // Copies the Czech settings and changes only the date separator and the date order.
    Regional uk = Czech();
    uk.dateSeparator = '/';
    uk.shortDateFormat = "dd/MM/yyyy";
    Regional::SetCurrent(uk);
    // 1/2/2020 is 1 February here, and 8/24/2020 (no 24th month) falls back to month first.
    EXPECT_EQ(Matching("DATUM >= #1/2/2020# AND DATUM < #2/2/2020#"), QList<int>{2});
    EXPECT_EQ(Matching("DATUM = #1/6/2021#"), QList<int>{6});
    // Read as 24 August 2020, so only row 6 (1 June 2021) is later.
    EXPECT_EQ(Matching("DATUM > #8/24/2020#"), QList<int>{6});

    Regional us = uk;
    us.shortDateFormat = "M/d/yyyy";
    Regional::SetCurrent(us);
    // Read month first, the same text spans 2 January to 2 February 2020. That takes rows 1, 5 and
    // 8 (15 January), row 7 (16 January) and row 2 (1 February).
    EXPECT_EQ(Matching("DATUM >= #1/2/2020# AND DATUM < #2/2/2020#"), (QList<int>{1, 2, 5, 7, 8}));
}

TEST_F(FilterExprTest, FloatsEqualToTheirDisplayedDigits)
{
    // A clicked cell shows 0.1 + 0.2 as 0,3; filtering by that text must find the row.
    const QList<FieldInfo> fields = {{"CENA", FieldType::Float}};
    // Row 0 holds 0.1 + 0.2, slightly above 0.3 as a double, and row 3 holds negative zero.
    const auto rows = MakeRows(fields, {{0.1 + 0.2}, {0.3}, {0.30001}, {-0.0}});
    // Returns row indexes, not IDs, because these rows have no ID column.
    auto matching = [&](const char* text) {
        const FilterExpr f = FilterExpr::Parse(text, fields);
        QList<int> hits;
        for (int i = 0; i < int(rows.size()); ++i)
            if (f.Matches(rows[size_t(i)]))
                hits.append(i);
        return hits;
    };
    // Rows 0 and 1 both match, so equality compares the displayed digits and not the exact
    // doubles.
    EXPECT_EQ(matching("CENA = '0,3'"), (QList<int>{0, 1}));
    // Row 0 doesn't count as greater than 0.3 either; only 0.30001 does.
    EXPECT_EQ(matching("CENA > 0.3"), QList<int>{2});
    EXPECT_EQ(matching("CENA <= 0.3"), (QList<int>{0, 1, 3}));
    // Negative zero equals 0 here, as it does for doubles.
    EXPECT_EQ(matching("CENA = 0"), QList<int>{3});
}

TEST_F(FilterExprTest, CopiesShareTheCompiledFilter)
{
    FilterExpr copy;
    EXPECT_TRUE(copy.IsEmpty());
    {
        const FilterExpr f = FilterExpr::Parse("NAZEV LIKE 'be*'", kFields);
        // f goes out of scope right after this line, so the copy must keep working on its own.
        copy = f;
    }
    EXPECT_FALSE(copy.IsEmpty());
    const FilterExpr moved = std::move(copy);
    const auto rows = Table();
    // rows[2] is ID 3, "beta", and rows[0] is "Alfa". The moved-to filter still tells them apart.
    EXPECT_TRUE(moved.Matches(rows[2]));
    EXPECT_FALSE(moved.Matches(rows[0]));
}

} // namespace
