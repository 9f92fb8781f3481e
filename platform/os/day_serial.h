#pragma once
// Date-times as day serials (days since 30 December 1899, time of day as the fraction), and the clock.
#include <QDateTime>
#include <functional>

namespace platform::os {

double DateTimeToSerial(const QDateTime& dt);
double DateToSerial(const QDate& d);
QDateTime SerialToDateTime(double serial);

// The local clock; tests can fix it.
QDateTime Now();
QDate Today();
void SetClock(std::function<QDateTime()> clock); // empty function restores the real clock

} // namespace platform::os
