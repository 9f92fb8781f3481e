/*
 * Checks CheckTimeTable against fixed moments. Each case builds a time-table list of unit/list
 * entries with Table, parses an ISO moment with At, and compares the returned bit set. From the
 * cases, 0 means every entry matched the moment. 0x80 is set when some entry does not match. 0x40
 * is set when an entry cannot be used: an unknown unit, a value out of range, a list starting at
 * 0, a list that does not increase, or an empty list. Both bits can be set together, as in 0xC0.
 */
#include "tumbler/engine/schedule.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Fills ttItems from index 0 in the given order and leaves ttCount equal to the number of pairs,
// so an empty vector gives a list with no entries.
TTimeTableControlList Table(std::vector<std::pair<QString, QString>> entries)
{
    TTimeTableControlList t;
    for (const auto& [unit, list] : entries) {
        t.ttItems[t.ttCount].unitName = unit;
        t.ttItems[t.ttCount].unitList = list;
        ++t.ttCount;
    }
    return t;
}

// An ISO string without an offset is read as local time; a malformed string gives an invalid
// QDateTime.
QDateTime At(const char* iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

TEST(CheckTimeTable, EntriesAtFixedMoments)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> entries;
        const char* moment;
        int result;
    };
    const std::vector<Case> cases = {
        {"hour 18 in 6-18", {{"HOD", "6-18"}}, "2011-03-07T18:30:00", 0},
        {"hour 19 not in 6-18", {{"HOD", "6-18"}}, "2011-03-07T19:00:00", 0x80},
        {"Saturday not in 1-5", {{"DOW", "1-5"}}, "2011-03-12T10:00:00", 0x80},
        {"Monday in 1-5", {{"DOW", "1-5"}}, "2011-03-07T10:00:00", 0},
        {"list starting with 0", {{"HOD", "0-6"}}, "2011-03-07T03:00:00", 0x40},
        {"not increasing", {{"MOY", "3,1"}}, "2011-03-07T03:00:00", 0x40},
        {"week 53 in a 52-week year", {{"WOY", "53"}}, "2011-12-31T12:00:00", 0x80},
        {"week 53 that exists", {{"WOY", "53"}}, "2016-01-01T12:00:00", 0},
        {"first Monday", {{"DWM", "1"}}, "2011-03-07T12:00:00", 0},
        {"day 8 is the second", {{"DWM", "1"}}, "2011-03-08T12:00:00", 0x80},
        {"unit text with HOD and WOY is WOY", {{"HOD_WOY", "10"}}, "2011-03-14T10:00:00", 0x80},
        {"unit text with HOD and WOY is WOY (match)", {{"HOD_WOY", "10"}}, "2011-03-10T05:00:00", 0},
        {"week of the month", {{"WOM", "5"}}, "2021-05-01T12:00:00", 0},
        {"unknown unit and a failing entry", {{"XYZ", "1"}, {"HOD", "1-5"}}, "2011-03-07T12:00:00", 0xC0},
        {"value out of the unit's range", {{"DOW", "1-8"}}, "2011-03-07T12:00:00", 0x40},
        {"empty list", {{"HOD", ""}}, "2011-03-07T12:00:00", 0x40},
        {"no entries", {}, "2011-03-07T12:00:00", 0},
    };
    // The case name goes into the failure message, so a broken row can be told apart from the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(CheckTimeTable(Table(c.entries), At(c.moment)), c.result) << c.name;
}

TEST(CheckTimeTable, EveryDayOfFebruaryInDays1To31)
{
    const auto t = Table({{"DOM", "1-31"}});
    // Walks each of the 28 days of February 2011, showing that a list reaching 31 still matches
    // every day of a shorter month.
    for (QDate d(2011, 2, 1); d.month() == 2; d = d.addDays(1))
        EXPECT_EQ(CheckTimeTable(t, QDateTime(d, QTime(12, 0))), 0) << d.toString().toStdString();
}

TEST(CheckTimeTable, WeekdaysFromEightToFourPm)
{
    // Both entries must match at once: an hour from 8 to 16 and a weekday from 1 to 5. So 16:59:59
    // still counts as hour 16.
    const auto t = Table({{"HOD", "8-16"}, {"DOW", "1-5"}});
    struct Case { const char* moment; int result; };
    const Case cases[] = {
        {"2011-03-07T08:00:00", 0},
        {"2011-03-11T16:59:59", 0},    // Friday
        {"2011-03-07T07:59:59", 0x80},
        {"2011-03-07T17:00:00", 0x80},
        {"2011-03-12T10:00:00", 0x80}, // Saturday
        {"2011-03-13T20:00:00", 0x80}, // Sunday evening fails both, one bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTimeTable(t, At(c.moment)), c.result) << c.moment;
}

} // namespace
