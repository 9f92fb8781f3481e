#pragma once
// The run schedule of a template: every [TIMETABLECONTROL] entry must allow the moment.
#include "tumbler/engine/shake_rec.h"
#include <QDateTime>
#include <cstdint>

constexpr std::uint8_t kScheduleInvalid = 0x40;  // unknown unit or bad list
constexpr std::uint8_t kScheduleNotNow = 0x80;   // the moment is not in an entry's list

// Unit number 1..7 of a unit text; the last of HOD, DOW, DOM, DWM, WOM, MOY, WOY found decides.
int TimeUnitOf(const QString& unitName);

// 0, or 0x40 and/or 0x80, for the given moment.
std::uint8_t CheckTimeTable(const TTimeTableControlList& timeTable, const QDateTime& moment);
// The same for the local clock.
std::uint8_t CheckTimeTable(const TTimeTableControlList& timeTable);
