/*
 * Tests how typed values travel between text, QVariant and SQL. StvTypeOf picks a type code from
 * keywords in a text. TextToStvValue reads text under the current regional settings into a
 * QVariant of that type. StvValueToSqlText writes a value as an SQL literal whose form depends
 * only on the SqlLiteralStyle given. RegionalScope switches between cs_CZ and en_US per case, and
 * each check covers both the result and the ok flag.
 */
#include "platform/data/sql_dialect.h"
#include "tests/tumbler_util/regional_scope.h"
#include "tumbler/util/dialect_literals.h"
#include "tumbler/util/stv_values.h"
#include <gtest/gtest.h>

namespace {

TEST(StvTypeOf, KeywordsInOrderOfPrecedence)
{
    // The codes are 1 string, 2 number, 3 currency, 4 date-time, 5 Boolean and 0 none. Boolean
    // also wins over date-time, a keyword counts even inside a longer word, and the exact
    // spelling, underscore included, is required.
    struct Case { const char* text; int type; };
    const Case cases[] = {
        {"STVSTRING", 1},
        {"stvnumber", 2}, // upper-cased first
        {"StvCurrency", 3},
        {"STVDATETIME", 4},
        {"STVBOOLEAN", 5},
        {"STVSTRING STVNUMBER", 2}, // number is tested before string
        {"xSTVBOOLEANx STVDATETIME", 5},
        {"", 0},
        {"STV_NUMBER", 0},
        {"NUMBER", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StvTypeOf(c.text), c.type) << c.text;
}

// One conversion case: the locale in force, the input text, the type code, the expected ok flag
// and the expected value.
struct ValueCase {
    const char* locale;
    const char* text;
    int type;
    bool ok;
    QVariant value; // expected; its type is checked too
};

TEST(TextToStvValue, ConvertsByTypeInTheRegionalFormat)
{
    // A digit-only text becomes a qlonglong. A sign or separator makes a double read with the
    // locale's decimal separator. Currency is rounded to four decimals. A date-time may omit the
    // time, which then is midnight. A Boolean accepts true or false in any case, or any number,
    // where nonzero means true. Failures give an invalid QVariant.
    const ValueCase cases[] = {
        {"cs_CZ", "abc", 1, true, QString("abc")},
        {"cs_CZ", "", 1, true, QString("")},
        {"cs_CZ", "", 2, false, QVariant()},        // an empty text is no integer
        {"cs_CZ", "007", 2, true, qlonglong(7)},
        {"cs_CZ", "-5", 2, true, -5.0},             // not digits only: a float
        {"cs_CZ", "+7", 2, true, 7.0},
        {"cs_CZ", "12,5", 2, true, 12.5},
        {"en_US", "12.5", 2, true, 12.5},
        {"en_US", "12,5", 2, false, QVariant()},
        {"cs_CZ", "1,2,3", 2, false, QVariant()},
        {"cs_CZ", "99999999999999999999", 2, false, QVariant()}, // integer out of range
        {"cs_CZ", "12,3456", 3, true, 12.3456},
        {"cs_CZ", "12,34567", 3, true, 12.3457},    // four decimals
        {"en_US", "1234.5", 3, true, 1234.5},
        {"cs_CZ", "1234.5", 3, false, QVariant()},
        {"cs_CZ", "", 3, false, QVariant()},
        {"cs_CZ", "7.3.2011 6:05:09", 4, true, QDateTime(QDate(2011, 3, 7), QTime(6, 5, 9))},
        {"cs_CZ", "7.3.2011", 4, true, QDateTime(QDate(2011, 3, 7), QTime(0, 0))},
        {"en_US", "3/7/2011 6:05:09 AM", 4, true, QDateTime(QDate(2011, 3, 7), QTime(6, 5, 9))},
        {"cs_CZ", "3/7/2011", 4, false, QVariant()},
        {"cs_CZ", "31.2.2011", 4, false, QVariant()},
        {"cs_CZ", "true", 5, true, true},
        {"cs_CZ", "FALSE", 5, true, false},
        {"cs_CZ", "0", 5, true, false},
        {"cs_CZ", "-1", 5, true, true},
        {"cs_CZ", "0,5", 5, true, true},
        {"cs_CZ", "yes", 5, false, QVariant()},
        {"cs_CZ", "", 5, false, QVariant()},
        {"cs_CZ", "1", 0, false, QVariant()},
        {"cs_CZ", "1", 6, false, QVariant()},
    };
    for (const auto& c : cases) {
        RegionalScope regional(c.locale);
        // ok starts opposite to the expected flag, so the check proves the function sets it.
        bool ok = !c.ok;
        const QVariant v = TextToStvValue(c.text, c.type, ok);
        EXPECT_EQ(ok, c.ok) << c.locale << " '" << c.text << "' type " << c.type;
        // Type ids are compared first, so qlonglong 7 and double 7.0 count as different results.
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.locale << " '" << c.text << "' type " << c.type;
        // Doubles are compared with EXPECT_DOUBLE_EQ so rounding in the last bits does not matter.
        if (c.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.value.toDouble()) << c.text;
        else
            EXPECT_EQ(v, c.value) << c.locale << " '" << c.text << "' type " << c.type;
    }
}

// A number written with the other separator than the regional one is not silently 0.
TEST(TextToStvValue, NumberInTheWrongFormatFailsInsteadOfGivingZero)
{
    {
        RegionalScope regional("cs_CZ");
        bool ok = true;
        // Under cs_CZ a point is no decimal separator, so "12.5" gives an invalid value and clears
        // ok.
        EXPECT_FALSE(TextToStvValue("12.5", stvNumber, ok).isValid());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(TextToNumber("12.5").has_value());
        EXPECT_DOUBLE_EQ(TextToNumber("12,5").value(), 12.5);
    }
    {
        RegionalScope regional("en_US");
        bool ok = false;
        EXPECT_DOUBLE_EQ(TextToStvValue("12.5", stvNumber, ok).toDouble(), 12.5);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(TextToNumber("12,5").has_value());
        EXPECT_FALSE(TextToNumber("1e5").has_value());
        // TextToNumber reads an empty text as 0, unlike a number conversion through
        // TextToStvValue, and rejects exponent notation.
        EXPECT_DOUBLE_EQ(TextToNumber("").value(), 0.0);
    }
}

// One literal case: the value, its type code, the expected ok flag and the SQL text, which is
// empty in every case where ok is false.
struct SqlCase {
    QVariant value;
    int type;
    bool ok;
    const char* sql;
};

// Literals are SQL syntax whatever the regional settings: the same table under both locales.
TEST(StvValueToSqlText, WritesSqlLiteralsUnderAnyRegionalSettings)
{
    const QDateTime moment(QDate(2011, 3, 7), QTime(6, 5, 9));
    // Strings double each single quote, and a null value gives ''. Numbers use a point, drop a
    // zero fraction and switch to E notation for large values. Currency keeps four decimals.
    // Date-times are quoted as year-month-day with seconds. Booleans give -1 or 0, also from the
    // text "True" or from an integer. Unreadable input and unknown type codes fail.
    const SqlCase cases[] = {
        {QString("O'Neil"), 1, true, "'O''Neil'"},
        {QString(""), 1, true, "''"},
        {QVariant(), 1, true, "''"},
        {qlonglong(7), 2, true, "7"},
        {-5.0, 2, true, "-5"},
        {12.5, 2, true, "12.5"},         // the fraction is kept, with a point
        {0.1, 2, true, "0.1"},
        {1e20, 2, true, "1E20"},
        {QString("42"), 2, true, "42"},
        {QString("abc"), 2, false, ""},
        {QVariant(), 2, false, ""},
        {1234.5, 3, true, "1234.5"},
        {12.34567, 3, true, "12.3457"},
        {qlonglong(10), 3, true, "10"},
        {moment, 4, true, "'2011-03-07 06:05:09'"},
        {QDateTime(QDate(2011, 3, 7), QTime(0, 0)), 4, true, "'2011-03-07 00:00:00'"},
        {QVariant(), 4, false, ""},
        {QString("nodate"), 4, false, ""},
        {true, 5, true, "-1"},
        {false, 5, true, "0"},
        {QString("True"), 5, true, "-1"},
        {qlonglong(0), 5, true, "0"},
        {QString("maybe"), 5, false, ""},
        {QString("x"), 0, false, ""},
        {QString("x"), 9, false, ""},
    };
    // The same table runs under both locales, showing no literal depends on the regional
    // separators.
    for (const char* locale : {"cs_CZ", "en_US"}) {
        RegionalScope regional(locale);
        for (const auto& c : cases) {
            bool ok = !c.ok;
            EXPECT_EQ(StvValueToSqlText(c.value, c.type, ok), QString(c.sql))
                << locale << " " << c.value.toString().toStdString() << " type " << c.type;
            EXPECT_EQ(ok, c.ok) << locale << " " << c.value.toString().toStdString();
        }
    }
}

TEST(StvValueToSqlText, ReadsTextValuesInTheRegionalFormat)
{
    RegionalScope regional("cs_CZ");
    bool ok = false;
    // Text input is first read in the regional format, so the Czech "12,5" still becomes 12.5.
    EXPECT_EQ(StvValueToSqlText(QString("12,5"), stvNumber, ok), "12.5");
    EXPECT_TRUE(ok);
    EXPECT_EQ(StvValueToSqlText(QString("7.3.2011"), stvDateTime, ok), "'2011-03-07 00:00:00'");
    EXPECT_TRUE(ok);
}

TEST(StvValueToSqlText, UsesTheDialectsLiteralForms)
{
    SqlLiteralStyle style;
    // A custom date form replaces the default one, and BackslashTextLiteral doubles each backslash
    // as well as each quote.
    style.dateLiteral = [](const QDateTime& dt) { return "#" + dt.toString("MM/dd/yyyy") + "#"; };
    style.textLiteral = SqlLiteralStyle::BackslashTextLiteral;
    bool ok = false;
    EXPECT_EQ(StvValueToSqlText(QDateTime(QDate(2011, 3, 7), QTime(0, 0)), stvDateTime, ok, style),
              "#03/07/2011#");
    // The input is a, backslash, b, quote, c; in the result both the backslash and the quote are
    // doubled.
    EXPECT_EQ(StvValueToSqlText(QString("a\\b'c"), stvString, ok, style), "'a\\\\b''c'");
    EXPECT_TRUE(ok);
}

TEST(StvValueToSqlText, LiteralsOfEachDialect)
{
    using platform::data::SqlDialect;
    const QDateTime moment(QDate(2011, 3, 7), QTime(6, 5, 9));
    struct Case { SqlDialect::Kind kind; const char* date; const char* text; };
    // Only MySql doubles the backslash. SqlServer writes the date without separators, Access
    // writes it between # signs, and MySql and SQLite write it with dashes.
    const Case cases[] = {
        {SqlDialect::Kind::SqlServer, "'20110307 06:05:09'", "'a\\b''c'"},
        {SqlDialect::Kind::Access, "#03/07/2011 06:05:09#", "'a\\b''c'"},
        {SqlDialect::Kind::MySql, "'2011-03-07 06:05:09'", "'a\\\\b''c'"},
        {SqlDialect::Kind::SQLite, "'2011-03-07 06:05:09'", "'a\\b''c'"},
    };
    for (const auto& c : cases) {
        const SqlLiteralStyle style = SqlLiteralStyleOf(SqlDialect(c.kind));
        bool ok = false;
        EXPECT_EQ(StvValueToSqlText(moment, stvDateTime, ok, style), QString(c.date));
        EXPECT_TRUE(ok);
        EXPECT_EQ(StvValueToSqlText(QString("a\\b'c"), stvString, ok, style), QString(c.text));
        EXPECT_TRUE(ok);
    }
}

} // namespace
