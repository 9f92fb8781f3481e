#pragma once
// Helpers of the run schedule: unit value lists ("1-5,7") and their value sets.
#include <QDateTime>
#include <QString>
#include <cstdint>

// Schedule units, as numbered by the schedule.
enum : int {
    tuNone = 0,
    tuHOD = 1, // hour of the day 0..23
    tuDOW = 2, // day of the week, Monday 1 .. Sunday 7
    tuDWM = 3, // which occurrence of the weekday in the month 1..5
    tuDOM = 4, // day of the month 1..31
    tuWOM = 5, // week of the month (weeks belong to the month of their Thursday) 1..5
    tuWOY = 6, // ISO 8601 week of the year 1..53
    tuMOY = 7, // month of the year 1..12
};

// A set of the numbers 0..55, bit v for the number v.
using TUnitSet = std::uint64_t;
constexpr int kUnitSetMax = 55;

struct TNextNumber {
    int value = 0;     // the number (capped far above any unit value)
    int end = 0;       // index right after its last digit
    bool atEnd = true; // end reached the end of the text
};

// The next decimal number at or after index pos (0-based); no digit left gives 0 at the end.
TNextNumber NextNumber(const QString& text, int pos);

// List syntax: digits, "," and "-" only, first a digit 1..9, last a digit, no ",," ",-" "-,"
// "--", numbers strictly increasing from left to right.
bool IsUnitListText(const QString& text);

bool IsValidUnitValue(int value, int unit);

struct TUnitList {
    bool valid = false;
    TUnitSet set = 0;
    int smallest = 65535;
    int largest = 0;
};

TUnitList ParseUnitList(const QString& text, int unit);

// The unit's value of the moment.
int UnitValueOf(int unit, const QDateTime& moment);
bool IsNowInSet(int unit, TUnitSet set, const QDateTime& moment);
