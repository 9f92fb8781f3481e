/*
 * Converts between QDateTime and day serials counted from 30 December 1899, with the time as the
 * fraction of the day. It also supplies the current time through a replaceable clock that a mutex
 * guards.
 */
#include "platform/os/day_serial.h"
#include <cmath>
#include <mutex>

namespace platform::os {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

std::mutex g_clockMu;
std::function<QDateTime()> g_clock;

} // namespace

double DateToSerial(const QDate& d)
{
    return double(kEpoch.daysTo(d));
}

double DateTimeToSerial(const QDateTime& dt)
{
    const double days = DateToSerial(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the day count is negative and the time of day still counts forward.
    return days < 0 ? days - frac : days + frac;
}

QDateTime SerialToDateTime(double serial)
{
    // The fraction is read from the distance to zero. For -1.25, whole is -1 and ms is 21600000,
    // which gives 29 December 1899 06:00.
    double whole = std::trunc(serial);
    qint64 ms = qint64(std::llround(std::fabs(serial - whole) * kMsPerDay));
    // Rounding can reach a whole day, as with 0.9999999999. The carry then moves whole one day
    // away from zero and sets ms to 0, which gives 31 December 1899 00:00.
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        whole += serial < 0 ? -1 : 1;
    }
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime Now()
{
    // The clock function is called while the lock is held, so it must not call SetClock.
    std::lock_guard lock(g_clockMu);
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(g_clockMu);
    g_clock = std::move(clock);
}

} // namespace platform::os
