/*
 * Formats numbers with leading zeros, dates as dd.mm.yyyy with an optional time, and bytes as two
 * hexadecimal digits.
 */
#include "tumbler/util/date_texts.h"

QString ZeroPad(qint64 n, int width, bool& overflow)
{
    QString s = QString::number(n);
    // ZeroPad(123, 2) gives "00" with overflow set, and ZeroPad(7, 3) gives "007".
    overflow = s.size() > width;
    if (overflow)
        s = "0";
    while (s.size() < width)
        s.prepend('0');
    return s;
}

QString ZeroPad(qint64 n, int width)
{
    bool overflow = false;
    return ZeroPad(n, width, overflow);
}

QString DateTimeText(bool dateOnly, const QDateTime& moment)
{
    const QDate d = moment.date();
    QString s = ZeroPad(d.day(), 2) + "." + ZeroPad(d.month(), 2) + "." + ZeroPad(d.year(), 4);
    if (!dateOnly) {
        const QTime t = moment.time();
        s += " " + ZeroPad(t.hour(), 2) + ":" + ZeroPad(t.minute(), 2) + ":" + ZeroPad(t.second(), 2);
    }
    return s;
}

QString ByteToHex(std::uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s;
    // 0x3C gives "3C".
    s += QChar(digits[b >> 4]);
    s += QChar(digits[b & 0x0F]);
    return s;
}
