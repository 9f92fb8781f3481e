/*
 * Reads schedule unit lists such as "1-5,7" into bit sets and tests a moment against them.
 * NextNumber scans one decimal number. IsUnitListText checks the list's syntax and that its
 * numbers rise strictly. ParseUnitList then walks the same numbers again, expanding each "a-b"
 * into every value from a to b and checking each value against the unit's range. UnitValueOf gives
 * a moment's value for a unit, and IsNowInSet tests that value's bit.
 */
#include "tumbler/util/schedule_helpers.h"
#include "tumbler/util/text_tests.h"

namespace {

constexpr int kNumberCap = 1000000; // far above any unit value; keeps reading overflow-free

bool InSet(TUnitSet set, int v)
{
    // The range check keeps the shift inside the 64-bit set, and UnitValueOf's -1 for an unknown
    // unit gives false.
    return v >= 0 && v <= kUnitSetMax && (set >> v) & 1u;
}

} // namespace

TNextNumber NextNumber(const QString& text, int pos)
{
    TNextNumber r;
    int i = pos < 0 ? 0 : pos;
    const int len = int(text.size());
    // Separators are skipped here, so a caller can pass the index just after the previous number.
    while (i < len && (text[i] < '0' || text[i] > '9'))
        ++i;
    int v = 0;
    while (i < len && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i].unicode() - '0');
        // Since v is at most 1000000 before the multiply, v * 10 + 9 stays far inside int, so a
        // long run such as "99999999999" reads as 1000000.
        if (v > kNumberCap)
            v = kNumberCap;
        ++i;
    }
    r.value = v;
    r.end = i;
    r.atEnd = i >= len;
    return r;
}

bool IsUnitListText(const QString& text)
{
    // With n = 0 the length rule is off, and required rejects an empty text, so front() and back()
    // below have a character.
    if (!CharsInSet(text, QStringLiteral(",-0123456789"), '=', true, 0))
        return false;
    if (text.front() < '1' || text.front() > '9')
        return false;
    if (text.back() < '0' || text.back() > '9')
        return false;
    for (const char* pair : {",,", ",-", "-,", "--"})
        if (text.contains(QLatin1String(pair)))
            return false;
    // The pair checks above put a digit after every separator, so each call finds a number;
    // "1-5,7" reads 1, 5, 7, while "3-3" or "5,2" fail.
    int pos = 0, previous = 0;
    bool first = true;
    while (pos < text.size()) {
        const TNextNumber n = NextNumber(text, pos);
        if (first ? n.value <= 0 : n.value <= previous)
            return false;
        first = false;
        previous = n.value;
        pos = n.end;
    }
    return true;
}

bool IsValidUnitValue(int value, int unit)
{
    if (value < 0 || value > kUnitSetMax)
        return false;
    switch (unit) {
    case tuHOD: return value <= 23;
    case tuDOW: return value >= 1 && value <= 7;
    case tuDWM: return value >= 1 && value <= 5;
    case tuDOM: return value >= 1 && value <= 31;
    case tuWOM: return value >= 1 && value <= 5;
    case tuWOY: return value >= 1 && value <= 53;
    case tuMOY: return value >= 1 && value <= 12;
    default: return false;
    }
}

TUnitList ParseUnitList(const QString& text, int unit)
{
    TUnitList r;
    if (!IsUnitListText(text))
        return r;
    // A number followed by '-' only opens a range, and the next number closes it: for "1-3,5" with
    // tuDOW, 1 sets inRange, 3 adds 1, 2, 3, and 5 adds 5.
    bool bad = false, inRange = false;
    int previous = 0, pos = 0;
    auto add = [&](int v) {
        if (IsValidUnitValue(v, unit))
            r.set |= TUnitSet(1) << v;
        else
            bad = true;
    };
    while (pos < text.size()) {
        const TNextNumber n = NextNumber(text, pos);
        r.smallest = std::min(r.smallest, n.value);
        r.largest = std::max(r.largest, n.value);
        if (inRange) {
            // Values above the set's range are invalid for every unit; stop counting there.
            const int last = std::min(n.value, kUnitSetMax + 1);
            for (int v = previous; v <= last; ++v)
                add(v);
            inRange = false;
        } else if (n.end < text.size() && text[n.end] == '-') {
            inRange = true;
        } else {
            add(n.value);
        }
        previous = n.value;
        pos = n.end;
    }
    // smallest and largest also cover the numbers that close a range. With no number at all,
    // smallest stays 65535 and fails.
    r.valid = !bad && IsValidUnitValue(r.smallest, unit) && IsValidUnitValue(r.largest, unit)
        && r.set != 0;
    return r;
}

int UnitValueOf(int unit, const QDateTime& moment)
{
    const QDate d = moment.date();
    switch (unit) {
    case tuHOD: return moment.time().hour();
    case tuDOW: return d.dayOfWeek();
    // Which occurrence of its weekday the day is: the 15th gives 14 / 7 + 1 = 3.
    case tuDWM: return (d.day() - 1) / 7 + 1;
    case tuDOM: return d.day();
    case tuWOM: {
        // This is the Thursday of the day's Monday-based week. On Monday the 1st it is the 4th,
        // giving week 1. A Sunday the 3rd maps to the previous month's Thursday, such as the 31st,
        // giving week 5.
        const QDate thursday = d.addDays(4 - d.dayOfWeek());
        return (thursday.day() - 1) / 7 + 1;
    }
    // QDate::weekNumber is the ISO 8601 week number.
    case tuWOY: return d.weekNumber();
    case tuMOY: return d.month();
    default: return -1;
    }
}

bool IsNowInSet(int unit, TUnitSet set, const QDateTime& moment)
{
    if (unit < tuHOD || unit > tuMOY)
        return false;
    return InSet(set, UnitValueOf(unit, moment));
}
