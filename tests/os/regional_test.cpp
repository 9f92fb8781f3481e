/*
 * Checks locale-driven number and date text conversion, together with the day-serial form of
 * dates. Regional values built from Czech and US locales are compared on the same inputs, so each
 * case shows how separators and field order change the result. Parsing a date can fill missing
 * parts from the clock. For that reason the tests fix the clock with SetClock and clear it again
 * with an empty function before they finish.
 */
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include <gtest/gtest.h>

using namespace platform::os;

namespace {

// Fixed locale names keep the results independent of the machine's own settings.
Regional Cz() { return Regional::FromLocale(QLocale("cs_CZ")); }
Regional Us() { return Regional::FromLocale(QLocale("en_US")); }

} // namespace

TEST(Regional, SeparatorsAndPatterns)
{
    const Regional cz = Cz(), us = Us();
    EXPECT_EQ(cz.decimalSeparator, QChar(','));
    EXPECT_EQ(cz.dateSeparator, QChar('.'));
    // dateOrder spells the field order as letters: day-month-year for Czech, month-day-year for
    // US.
    EXPECT_EQ(cz.dateOrder(), "DMY");
    EXPECT_TRUE(cz.shortDateFormat.contains("yyyy"));
    EXPECT_FALSE(cz.longTimeFormat.contains('t'));
    EXPECT_EQ(us.decimalSeparator, QChar('.'));
    EXPECT_EQ(us.dateSeparator, QChar('/'));
    EXPECT_EQ(us.dateOrder(), "MDY");
    EXPECT_FALSE(us.longTimeFormat.contains('t'));
}

TEST(Regional, NumberTexts)
{
    const Regional cz = Cz(), us = Us();
    struct Case {
        QString pattern;
        double v;
        QString czText, usText;
    } fmt[] = {
        {"0.##", 3.75, "3,75", "3.75"},
        {"0.##", 3.0, "3", "3"},
        {"0.##", 0.005, "0,01", "0.01"},
        {"0.##", -2.5, "-2,5", "-2.5"},
        {"0.##", -0.001, "0", "0"},
        {"0.##", 1234567.891, "1234567,89", "1234567.89"},
        {"0.00", 1.5, "1,50", "1.50"},
    };
    // '0.##' keeps up to two decimals and drops trailing zeros, while '0.00' always keeps two.
    // 0.005 rounds up to 0.01, but -0.001 rounds to zero with no minus sign. The large value shows
    // no grouping.
    for (const Case& c : fmt) {
        EXPECT_EQ(cz.FormatFloat(c.pattern, c.v), c.czText) << c.v;
        EXPECT_EQ(us.FormatFloat(c.pattern, c.v), c.usText) << c.v;
    }
    EXPECT_EQ(cz.FloatToStr(44197.5), "44197,5");
    EXPECT_EQ(us.FloatToStr(44197.5), "44197.5");
    // In binary, 0.1 + 0.2 is 0.30000000000000004, which prints as 0.3 once cut to that precision.
    EXPECT_EQ(us.FloatToStr(0.1 + 0.2), "0.3"); // 15 significant digits
    // Very large and very small magnitudes switch to an upper-case E with no exponent padding,
    // while 0.0001 and 100 stay in plain form.
    EXPECT_EQ(us.FloatToStr(1e20), "1E20");
    EXPECT_EQ(us.FloatToStr(-1.5e-7), "-1.5E-7");
    EXPECT_EQ(us.FloatToStr(0.0001), "0.0001");
    EXPECT_EQ(us.FloatToStr(100), "100");
    // 12.3456 keeps all four decimals, with the Czech comma.
    EXPECT_EQ(cz.CurrToStr(12.3456), "12,3456");
}

TEST(Regional, NumberParsing)
{
    const Regional cz = Cz(), us = Us();
    struct Case {
        QString text;
        bool czOk;
        double czValue;
        bool usOk;
        double usValue;
    } cases[] = {
        {"3,75", true, 3.75, false, 0},
        {"3.75", false, 0, true, 3.75},
        {" -12 ", true, -12, true, -12},
        {"+1e3", true, 1000, true, 1000},
        {"1,2,3", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"12a", false, 0, false, 0},
        {",5", true, 0.5, false, 0},
        {"1 000", false, 0, false, 0},
    };
    // Only the locale's own decimal separator is accepted. Surrounding spaces, a sign and an
    // exponent pass. A second separator, trailing letters, an empty text or an inner space fail. v
    // is compared only when parsing succeeds.
    for (const Case& c : cases) {
        double v = -999;
        EXPECT_EQ(cz.TryStrToFloat(c.text, v), c.czOk) << c.text.toStdString();
        if (c.czOk) {
            EXPECT_DOUBLE_EQ(v, c.czValue);
        }
        EXPECT_EQ(us.TryStrToFloat(c.text, v), c.usOk) << c.text.toStdString();
        if (c.usOk) {
            EXPECT_DOUBLE_EQ(v, c.usValue);
        }
    }
}

TEST(Regional, DatesAndTimes)
{
    // The clock is fixed in 2026, so a text without a year, such as '24.12.', takes 2026.
    SetClock([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
    const Regional cz = Cz(), us = Us();
    struct Case {
        const Regional* r;
        QString text;
        QDateTime expect; // invalid = parse fails
    } cases[] = {
        {&cz, "1.1.2021 12:00:00", QDateTime(QDate(2021, 1, 1), QTime(12, 0))},
        {&cz, "01.01.2021", QDateTime(QDate(2021, 1, 1), QTime(0, 0))},
        {&cz, "31.12.99", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {&cz, "5.3.21 7:05", QDateTime(QDate(2021, 3, 5), QTime(7, 5))},
        {&cz, "24.12.", QDateTime(QDate(2026, 12, 24), QTime(0, 0))},
        {&cz, "31.2.2021", QDateTime()},
        {&cz, "1/1/2021", QDateTime()},
        {&cz, "25:00", QDateTime()},
        {&us, "1/2/2021 1:30:00 PM", QDateTime(QDate(2021, 1, 2), QTime(13, 30))},
        {&us, "12/31/2021 12:00 AM", QDateTime(QDate(2021, 12, 31), QTime(0, 0))},
        {&us, "13/1/2021", QDateTime()},
        {&us, "2021/3/4", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
        {&us, "10:15", QDateTime(QDate(1899, 12, 30), QTime(10, 15))},
    };
    // Two-digit years map to a century: '99' gives 1999 and '21' gives 2021. A time alone gets the
    // date 30 Dec 1899, which is day serial zero. The Czech order rejects slashes and 31 February.
    // The US order rejects month 13 but accepts a year-first text.
    for (const Case& c : cases) {
        QDateTime dt;
        const bool ok = c.r->TryStrToDateTime(c.text, dt);
        EXPECT_EQ(ok, c.expect.isValid()) << c.text.toStdString();
        if (ok) {
            EXPECT_EQ(dt, c.expect) << c.text.toStdString();
        }
    }
    // An empty function brings back the real clock for the tests that follow.
    SetClock({});

    const QDateTime noon(QDate(2021, 1, 1), QTime(12, 0));
    EXPECT_EQ(cz.DateTimeToStr(noon), "01.01.2021 12:00:00");
    // The US text has no leading zeros and uses a 12-hour clock with PM.
    EXPECT_EQ(us.DateTimeToStr(noon), "1/1/2021 12:00:00 PM");
    EXPECT_EQ(cz.DateTimeToStr(QDateTime(QDate(2021, 1, 1), QTime(0, 0))), "01.01.2021"); // midnight: date only
    // What the texts show parses back.
    QDateTime back;
    ASSERT_TRUE(us.TryStrToDateTime(us.DateTimeToStr(noon), back));
    EXPECT_EQ(back, noon);
}

// A serial is the day count from 30 Dec 1899 plus the time as a fraction of a day. For example, 1
// Jan 1900 06:00 is 2 days plus 0.25, giving 2.25. Likewise 1 Jan 2021 12:00 is 44197 plus 0.5,
// giving 44197.5.
TEST(DaySerial, BothWays)
{
    struct Case {
        QDateTime dt;
        double serial;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},
        {QDateTime(QDate(2021, 1, 1), QTime(12, 0)), 44197.5},
        {QDateTime(QDate(1900, 1, 1), QTime(6, 0)), 2.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // before the epoch the time counts forward
        {QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59, 999)), 46371 + 86399999.0 / 86400000.0},
    };
    // Each case is checked in both directions, including the last millisecond of a day, so the
    // conversion must be exact to the millisecond.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToSerial(c.dt), c.serial) << c.dt.toString().toStdString();
        EXPECT_EQ(SerialToDateTime(c.serial), c.dt) << c.serial;
    }
    // A fraction a hair below the next day rounds onto it instead of showing 24:00.
    EXPECT_EQ(SerialToDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST(DaySerial, ClockCanBeFixed)
{
    const QDateTime fixed(QDate(2021, 1, 1), QTime(12, 0));
    // Now and Today both follow the fixed clock. Once it is cleared, Now returns the real time and
    // differs.
    SetClock([&] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    EXPECT_EQ(Today(), fixed.date());
    SetClock({});
    EXPECT_NE(Now(), fixed);
}
