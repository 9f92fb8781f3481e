// The runner's text and value helpers, without a window or a database.
#include "kestrel/query/query_runner.h"
#include "kestrel/query/query_view.h"
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

double Serial(int y, int mo, int d, int h = 0, int mi = 0)
{
    return platform::os::DateTimeToSerial(QDateTime(QDate(y, mo, d), QTime(h, mi)));
}

} // namespace

TEST(WrapText, BreaksAfterTheFirstSeparatorAtOrBeyondTheWidth)
{
    struct Case {
        QString text;
        int width;
        QString wrapped;
    } cases[] = {
        {"", 80, ""},
        {"abc def", 3, "abc \r\ndef"},         // the blank is the 4th character: counter 4 >= 3
        {"ab cd", 3, "ab \r\ncd"},            // the blank is the 3rd character: counter 3 >= 3
        {"a,b;c d", 1, "a,\r\nb;\r\nc \r\nd"}, // comma, semicolon and blank all break
        {"abc\ndef ghi", 4, "abc\ndef \r\nghi"}, // a line feed restarts the count
        {"abc\rdef ghi", 4, "abc\rdef \r\nghi"}, // a carriage return alone does not
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width), c.wrapped) << c.text.toStdString() << " @" << c.width;
}

TEST(WrapText, NeverBreaksTextWithoutSeparators)
{
    const QString text(5000, u'x');
    EXPECT_EQ(WrapText(text, 80), text);
    EXPECT_EQ(WrapText(QStringLiteral("a.b-c(d)e'f'") + text, 1), QStringLiteral("a.b-c(d)e'f'") + text);
}

TEST(WrapText, LongStatementIsBrokenAfterEachEightiethColumn)
{
    // 200 characters: words of 9 letters and a blank.
    QString text;
    while (text.size() < 200)
        text += QStringLiteral("abcdefghi ");
    const QString wrapped = WrapText(text, 80);
    const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 80); // the 80th character is a blank
    EXPECT_EQ(lines[1].size(), 80);
    EXPECT_EQ(lines[2].size(), 40);
    EXPECT_EQ(QString(wrapped).remove(QStringLiteral("\r\n")), text);

    // Without a separator at the 80th character the break waits for the next one.
    const QString odd = QString(85, u'y') + QStringLiteral(" z,") + QString(100, u'w');
    EXPECT_EQ(WrapText(odd, 80), QString(85, u'y') + QStringLiteral(" \r\nz,") + QString(100, u'w'));
}

TEST(DateStamp, AllFormats)
{
    const double t = Serial(2021, 2, 7, 0, 48);
    const char* expected[] = {"2021/02",     "02.21",          "07.02.21", "070221", "210207",
                              "07.02 00:48", "07.02.21 00:48", "00:48",    "210207", "210207 00:48"};
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(DateStamp(f, t), QString::fromUtf8(expected[f])) << "format " << f;

    EXPECT_EQ(DateStamp(7, Serial(2024, 12, 31, 9, 5)), "09:05");
    EXPECT_EQ(DateStamp(6, Serial(1999, 11, 30, 23, 59)), "30.11.99 23:59");
    // A fraction just short of a minute still shows that minute (no truncation to 00:47).
    EXPECT_EQ(DateStamp(7, Serial(2021, 2, 7) + 48.0 / 1440.0), "00:48");
}

TEST(DateStamp, NotAvailableUpToTheHundredthDay)
{
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(DateStamp(f, 0.0), "N/A");
        EXPECT_EQ(DateStamp(f, 100.0), "N/A");    // 9 April 1900 00:00
        EXPECT_EQ(DateStamp(f, -5.5), "N/A");
        EXPECT_NE(DateStamp(f, 100.5), "N/A");    // noon of that day
    }
    EXPECT_EQ(DateStamp(2, 100.5), "09.04.00");
}

TEST(KeepCharSet, DeletesOnlyCodesUpTo255OutsideTheSet)
{
    const TCharSet digits = MakeCharSet(u"0123456789");
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("1 234,50 Kč"), QStringLiteral("123450č")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("\xE1\xE9 12"), QStringLiteral("12")},   // á é are codes 225 and 233: deleted
        {QStringLiteral("€5−3"), QStringLiteral("€5−3")},          // € and − are above 255: kept
    };
    for (Case& c : cases) {
        QString s = c.in;
        KeepCharSet(s, digits);
        EXPECT_EQ(s, c.out) << c.in.toStdString();
    }
    QString s = QStringLiteral("-1.5e3,x");
    KeepCharSet(s, MakeCharSet(u"0123456789.-"));
    EXPECT_EQ(s, "-1.53");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceInPlace)
{
    struct Case {
        QString text, searched, replacement, out;
    } cases[] = {
        {"1,5,7", ",", ".", "1.5.7"},
        {"1 000 000,25", " ", "", "1000000,25"},
        {"aaaa", "aa", "b", "bb"},
        {"abc", "x", "y", "abc"},
        {"", ",", ".", ""},
        {"abc", "", "y", "abc"}, // nothing searched: unchanged
    };
    for (Case& c : cases) {
        QString s = c.text;
        ReplaceAll(s, c.searched, c.replacement);
        EXPECT_EQ(s, c.out) << c.text.toStdString();
    }
}

TEST(VariantToReal, ConvertsValuesAndRejectsText)
{
    platform::os::Regional cz;
    cz.decimalSeparator = u',';
    platform::os::Regional::SetCurrent(cz);
    EXPECT_EQ(VariantToReal(QVariant()), 0.0);
    EXPECT_EQ(VariantToReal(qint64(12)), 12.0);
    EXPECT_EQ(VariantToReal(2.5), 2.5);
    EXPECT_EQ(VariantToReal(QStringLiteral("3,25")), 3.25);
    EXPECT_EQ(VariantToReal(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_THROW(VariantToReal(QStringLiteral("abc")), VariantConvertError);
    EXPECT_THROW(VariantToReal(QStringLiteral("")), VariantConvertError);
    platform::os::Regional::ResetToSystem();
}

TEST(EditorText, LinesPositionAndCellFilter)
{
    EXPECT_TRUE(EditorLines("").isEmpty());
    EXPECT_EQ(EditorLines("SELECT 1"), QStringList{"SELECT 1"});
    EXPECT_EQ(EditorLines("a\nb\n"), (QStringList{"a", "b"}));
    EXPECT_EQ(EditorLines("\n"), QStringList{""}); // one empty line
    EXPECT_EQ(EditorLines("a\n\nb"), (QStringList{"a", "", "b"}));

    EXPECT_EQ(QueryPositionText(1, 57), QStringLiteral(" 1. záznam z 57"));
    EXPECT_EQ(QueryPositionText(3, 120, kSuffixAvailable), QStringLiteral(" 3. záznam z 120 dostupných"));

    EXPECT_EQ(CellFilterText("NAZEV", "O'Neil"), "NAZEV = 'O''Neil'");
    EXPECT_EQ(CellFilterText("N", ""), "N = ''");
    EXPECT_EQ(CellFilterText("N", "''"), "N = ''''''");
}
