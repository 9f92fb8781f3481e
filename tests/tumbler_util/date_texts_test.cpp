/*
 * Checks ZeroPad, DateTimeText and ByteToHex against fixed inputs, including ZeroPad's overflow
 * flag, zero years and signed numbers.
 */
#include "tumbler/util/date_texts.h"
#include <gtest/gtest.h>

namespace {

TEST(ZeroPad, PadsAndReportsOverflow)
{
    struct Case { qint64 n; int width; const char* text; bool overflow; };
    // Padding -5 to width 3 gives 0-5: the sign counts toward the length, and the zero goes before
    // it.
    const Case cases[] = {
        {7, 2, "07", false},
        {42, 2, "42", false},
        {123, 2, "00", true}, // too long: "0", padded
        {2011, 4, "2011", false},
        {0, 0, "0", true}, // even "0" is longer than width 0
        {5, 0, "0", true},
        {-5, 3, "0-5", false},
    };
    for (const auto& c : cases) {
        // Starts the flag at the opposite of the expected value, so the check proves ZeroPad sets
        // it either way.
        bool overflow = !c.overflow;
        EXPECT_EQ(ZeroPad(c.n, c.width, overflow), QString(c.text)) << c.n << "/" << c.width;
        EXPECT_EQ(overflow, c.overflow) << c.n << "/" << c.width;
    }
}

TEST(DateTimeText, DayMonthYearAndTime)
{
    const QDateTime m(QDate(2011, 3, 7), QTime(6, 5, 9));
    EXPECT_EQ(DateTimeText(false, m), "07.03.2011 06:05:09");
    EXPECT_EQ(DateTimeText(true, m), "07.03.2011");
    // Year 999 is padded to four digits as 0999.
    EXPECT_EQ(DateTimeText(false, QDateTime(QDate(999, 12, 31), QTime(23, 59, 0))),
              "31.12.0999 23:59:00");
}

TEST(ByteToHex, TwoUpperCaseDigits)
{
    EXPECT_EQ(ByteToHex(0), "00");
    EXPECT_EQ(ByteToHex(0x08), "08");
    EXPECT_EQ(ByteToHex(170), "AA");
    EXPECT_EQ(ByteToHex(240), "F0");
    EXPECT_EQ(ByteToHex(255), "FF");
    EXPECT_EQ(ByteToHex(0x1c), "1C");
}

} // namespace
