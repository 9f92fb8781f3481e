#pragma once
// Fixed-width number and date texts, and result bytes in hexadecimal.
#include <QDateTime>
#include <QString>
#include <cstdint>

// Decimal text of n padded with leading "0" to width; a longer text becomes "0" (padded)
// and sets overflow.
QString ZeroPad(qint64 n, int width, bool& overflow);
QString ZeroPad(qint64 n, int width);
// dd.mm.yyyy, followed by " hh:nn:ss" unless dateOnly.
QString DateTimeText(bool dateOnly, const QDateTime& moment);
// Two upper-case hexadecimal digits, high nibble first.
QString ByteToHex(std::uint8_t b);
