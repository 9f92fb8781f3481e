/*
 * Checks FirstOfMonthDayNo, the day number of a month's first day, with January 1900 giving 0 and
 * months 0 and 13 rolling over into the neighbouring year.
 */
#include "tumbler/util/day_numbers.h"
#include <gtest/gtest.h>

namespace {

TEST(FirstOfMonthDayNo, ServerDayNumbersWithMonthsZeroAndThirteen)
{
    struct Case { int month; int year; int dayNo; };
    const Case cases[] = {
        {2, 2011, 40573},
        {3, 2011, 40601},
        {0, 2011, 40511},  // December 2010
        {13, 2010, 40542}, // January 2011
        {1, 1900, 0},
        {3, 2024, 45350},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstOfMonthDayNo(c.month, c.year), c.dayNo) << c.month << "/" << c.year;
    // Months outside 0..13, and month 0 of year 1, give an empty optional instead of a number.
    EXPECT_FALSE(FirstOfMonthDayNo(14, 2011).has_value());
    EXPECT_FALSE(FirstOfMonthDayNo(-1, 2011).has_value());
    EXPECT_FALSE(FirstOfMonthDayNo(0, 1).has_value());
}

} // namespace
