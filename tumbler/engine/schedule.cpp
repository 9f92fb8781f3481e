/*
 * Checks a template's [TIMETABLECONTROL] entries against a moment. Each entry's unit text selects
 * a unit, and its list is parsed for that unit. The failures of all entries are OR-ed into one
 * byte, so one bad entry plus one entry rejecting the moment gives 0xC0.
 */
#include "tumbler/engine/schedule.h"
#include "platform/os/day_serial.h"
#include "tumbler/util/schedule_helpers.h"

int TimeUnitOf(const QString& unitName)
{
    static const struct { const char* text; int unit; } units[] = {
        {"HOD", tuHOD}, {"DOW", tuDOW}, {"DOM", tuDOM}, {"DWM", tuDWM},
        {"WOM", tuWOM}, {"MOY", tuMOY}, {"WOY", tuWOY},
    };
    int unit = tuNone;
    for (const auto& u : units)
        if (unitName.contains(QLatin1String(u.text)))
            unit = u.unit;
    return unit;
}

std::uint8_t CheckTimeTable(const TTimeTableControlList& timeTable, const QDateTime& moment)
{
    std::uint8_t result = 0;
    // At most kMaxTimeTable entries are checked, whatever ttCount says.
    const int count = std::min(timeTable.ttCount, kMaxTimeTable);
    for (int i = 0; i < count; ++i) {
        const TTimeTableControlRec& e = timeTable.ttItems[i];
        const int unit = TimeUnitOf(e.unitName);
        // An unknown unit gets a default TUnitList, which the valid check below reports as 0x40.
        const TUnitList list = unit == tuNone ? TUnitList() : ParseUnitList(e.unitList, unit);
        if (!list.valid)
            result |= kScheduleInvalid;
        else if (!IsNowInSet(unit, list.set, moment))
            result |= kScheduleNotNow;
    }
    return result;
}

std::uint8_t CheckTimeTable(const TTimeTableControlList& timeTable)
{
    return CheckTimeTable(timeTable, platform::os::Now());
}
