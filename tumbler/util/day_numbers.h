#pragma once
// Day numbers of the date restrictions: server day numbers count from 1 January 1900.
#include <optional>

// The server day number of the first day of month/year; month 0 is December of the year
// before, month 13 January of the year after. No value for any other month or a bad year.
std::optional<int> FirstOfMonthDayNo(int month, int year);
