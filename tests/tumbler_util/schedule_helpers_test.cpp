/*
 * Follows a unit list text such as "1-5,7" through its stages. The syntax is checked, then the
 * numbers are read one by one into a TUnitSet with bit v set for each allowed value v, and finally
 * the set is matched against the value a moment has in a time unit. Time units include hour of
 * day, day of week and ISO week of year. Each stage is pinned by a table of cases built with the
 * bit helpers below.
 */
#include "tumbler/util/schedule_helpers.h"
#include <gtest/gtest.h>

namespace {

// Sets exactly the listed bits; Bits({1, 3}) gives binary 1010.
TUnitSet Bits(std::initializer_list<int> values)
{
    TUnitSet s = 0;
    for (int v : values)
        s |= TUnitSet(1) << v;
    return s;
}

// Sets every bit from from to to inclusive; Range(6, 18) sets 13 bits.
TUnitSet Range(int from, int to)
{
    TUnitSet s = 0;
    for (int v = from; v <= to; ++v)
        s |= TUnitSet(1) << v;
    return s;
}

TEST(NextNumber, ReadsTheNextNumberFromAPosition)
{
    // end is the position just after the number read, or the text length when no digit follows.
    // atEnd is true once end reaches the end of the text. A text without digits gives value 0.
    struct Case { const char* text; int pos; int value; int end; bool atEnd; };
    const Case cases[] = {
        {"1-5,7", 0, 1, 1, false},
        {"1-5,7", 1, 5, 3, false}, // skips to the next digit
        {"1-5,7", 3, 7, 5, true},
        {"12", 0, 12, 2, true},
        {"", 0, 0, 0, true},
        {"abc", 0, 0, 3, true},
        {"99999999999999999999", 0, 1000000, 20, true}, // capped, no overflow
    };
    for (const auto& c : cases) {
        const TNextNumber n = NextNumber(c.text, c.pos);
        EXPECT_EQ(n.value, c.value) << c.text << "@" << c.pos;
        EXPECT_EQ(n.end, c.end) << c.text << "@" << c.pos;
        EXPECT_EQ(n.atEnd, c.atEnd) << c.text << "@" << c.pos;
    }
}

TEST(IsUnitListText, ListSyntax)
{
    struct Case { const char* text; bool ok; };
    // Values must rise strictly across every comma and dash, so "3,1", "1,1" and "5-3" fail. Empty
    // items, stray separators, spaces and other characters are rejected. "1,05" passes but "10,05"
    // fails, which shows that later numbers are compared by value.
    const Case cases[] = {
        {"1", true}, {"6-18", true}, {"1,3,5", true}, {"1-5,7", true}, {"9,10", true},
        {"1-3-5", true}, {"1,05", true},
        {"", false}, {"0", false}, {"0-6", false}, {"01", false}, // no leading 0
        {"3,1", false}, {"1,1", false}, {"1-1", false}, {"5-3", false}, {"10,05", false},
        {"1,,2", false}, {"1,-2", false}, {"1-,2", false}, {"1--2", false},
        {"1-", false}, {"1,2,", false}, {",1", false}, {"-1", false},
        {"1 2", false}, {"1;2", false}, {"a", false}, {" 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUnitListText(c.text), c.ok) << c.text;
}

TEST(IsValidUnitValue, AllowedValuesPerUnit)
{
    struct Case { int value; int unit; bool ok; };
    // Upper bounds follow from the cases: hour of day 0..23, day of week 1..7, tuDWM up to 5, day
    // of month up to 31, week of month 1..5, week of year up to 53 and month up to 12. tuNone and
    // unit 8 accept no value.
    const Case cases[] = {
        {0, tuHOD, true}, {23, tuHOD, true}, {24, tuHOD, false}, {-1, tuHOD, false},
        {0, tuDOW, false}, {1, tuDOW, true}, {7, tuDOW, true}, {8, tuDOW, false},
        {5, tuDWM, true}, {6, tuDWM, false},
        {31, tuDOM, true}, {32, tuDOM, false},
        {0, tuWOM, false}, {5, tuWOM, true}, {6, tuWOM, false},
        {53, tuWOY, true}, {54, tuWOY, false},
        {12, tuMOY, true}, {13, tuMOY, false},
        {1, tuNone, false}, {1, 8, false}, {56, tuWOY, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUnitValue(c.value, c.unit), c.ok) << c.value << " unit " << c.unit;
}

TEST(ParseUnitList, ValueSetsAndValidity)
{
    struct Case { const char* text; int unit; bool valid; TUnitSet set; };
    // A list is valid only when its syntax passes and every value is allowed for the unit. "1-3-5"
    // gives 1, 2, 3 and 5 but not 4, so the dash after a range's end does not open a second range.
    const Case cases[] = {
        {"6-18", tuHOD, true, Range(6, 18)},
        {"1-5,7", tuDOW, true, Bits({1, 2, 3, 4, 5, 7})},
        {"1-3-5", tuMOY, true, Bits({1, 2, 3, 5})},
        {"53", tuWOY, true, Bits({53})},
        {"1-31", tuDOM, true, Range(1, 31)},
        {"1-8", tuDOW, false, 0},
        {"24", tuHOD, false, 0},
        {"5-6", tuDWM, false, 0},
        {"3,1", tuMOY, false, 0},
        {"0-6", tuHOD, false, 0},
        {"60", tuWOY, false, 0},
        {"1-99999999", tuDOM, false, 0}, // a huge range ends quickly
        {"1", tuNone, false, 0},
    };
    // The set is compared only for valid lists.
    for (const auto& c : cases) {
        const TUnitList l = ParseUnitList(c.text, c.unit);
        EXPECT_EQ(l.valid, c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(l.set, c.set) << c.text;
    }
    // smallest and largest are the lowest and highest values of the set, here 2 and 20.
    const TUnitList l = ParseUnitList("2,4-9,20", tuHOD);
    EXPECT_EQ(l.smallest, 2);
    EXPECT_EQ(l.largest, 20);
}

TEST(IsNowInSet, UnitValuesOfFixedMoments)
{
    struct Case { const char* moment; int unit; int value; };
    // Day of week runs from Monday as 1 to Sunday as 7. tuDWM counts days 1..7 as 1 and days 8..14
    // as 2, so day 29 gives 5. A week of month belongs to the month holding its Thursday, so a
    // date can fall in the previous or next month's week.
    const Case cases[] = {
        {"2011-03-07T18:30:00", tuHOD, 18},
        {"2011-03-07T00:10:00", tuHOD, 0},
        {"2011-03-07T12:00:00", tuDOW, 1}, // Monday
        {"2011-03-13T12:00:00", tuDOW, 7}, // Sunday
        {"2011-03-07T12:00:00", tuDWM, 1}, // days 1..7
        {"2011-03-08T12:00:00", tuDWM, 2},
        {"2011-03-29T12:00:00", tuDWM, 5},
        {"2011-02-28T12:00:00", tuDOM, 28},
        {"2021-01-01T12:00:00", tuWOY, 53}, // ISO: still the last week of 2020
        {"2019-12-30T12:00:00", tuWOY, 1},  // ISO: already week 1 of 2020
        {"2026-12-31T12:00:00", tuWOY, 53},
        {"2011-03-07T12:00:00", tuWOM, 2},  // the week of 28 Feb belongs to March (Thursday 3rd)
        {"2021-03-01T12:00:00", tuWOM, 1},
        {"2021-05-01T12:00:00", tuWOM, 5},  // Saturday of April's fifth week
        {"2021-06-30T12:00:00", tuWOM, 1},  // Wednesday of July's first week
        {"2022-05-01T12:00:00", tuWOM, 4},  // Sunday of April's fourth week
        {"2011-03-15T12:00:00", tuWOM, 3},
        {"2011-12-24T12:00:00", tuMOY, 12},
    };
    for (const auto& c : cases) {
        // Each moment is read in ISO form and asserted valid before its value is used.
        const QDateTime m = QDateTime::fromString(c.moment, Qt::ISODate);
        ASSERT_TRUE(m.isValid());
        EXPECT_EQ(UnitValueOf(c.unit, m), c.value) << c.moment << " unit " << c.unit;
        EXPECT_TRUE(IsNowInSet(c.unit, Bits({c.value}), m)) << c.moment;
        // The complement is cut to bits 0..55, so it allows every other value and only the
        // moment's own bit decides the result.
        EXPECT_FALSE(IsNowInSet(c.unit, ~Bits({c.value}) & Range(0, 55), m)) << c.moment;
    }
    // tuNone matches no moment, even against a set with every bit on.
    EXPECT_FALSE(IsNowInSet(tuNone, ~TUnitSet(0), QDateTime::currentDateTime()));
}

} // namespace
