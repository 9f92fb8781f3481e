#include "tumbler/util/day_numbers.h"
#include "platform/os/day_serial.h"
#include <QDate>

std::optional<int> FirstOfMonthDayNo(int month, int year)
{
    if (month == 0) {
        month = 12;
        --year;
    } else if (month == 13) {
        month = 1;
        ++year;
    }
    const QDate d(year, month, 1);
    // The day is written with a four-digit year (01.mm.yyyy), so years 1..9999 only.
    if (month < 1 || month > 12 || year < 1 || year > 9999 || !d.isValid())
        return std::nullopt;
    return int(platform::os::DateToSerial(d)) - 2;
}
