#include "platform/data/filter_support.h"
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include <QRegularExpression>
#include <cmath>

namespace platform::data::detail {

int FindField(const QList<FieldInfo>& fields, QStringView name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (QStringView(fields[i].name) == name)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ParseFilterNumber(QStringView text, double& value)
{
    QString clean;
    clean.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    // The sign must come before the "$", so "-$1.5e3" becomes "-1.5e3", which is -1500, while
    // "$-1" is refused.
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        clean += text[i++];
    if (i < n && text[i] == u'$')
        ++i;
    int digits = 0;
    while (isDigit(i)) {
        clean += text[i++];
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        clean += text[i++];
        while (isDigit(i)) {
            clean += text[i++];
            ++digits;
        }
    }
    // Digits are counted on both sides of the point, so "1." and ".5" pass, but "." or an empty
    // text does not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        clean += text[i++];
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            clean += text[i++];
        // An exponent needs at least one digit, so "1e" and "1e+" are refused.
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            clean += text[i++];
    }
    // Any trailing character, as in "12abc", refuses the whole text.
    if (i != n)
        return false;
    bool ok = false;
    const double v = clean.toDouble(&ok);
    // An overflow such as "1e400" is refused here rather than stored as infinity.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseTextNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    double v = 0;
    // The regional form is tried first, so "1,5" reads as 1.5 where the comma is the decimal mark.
    // Otherwise the written form with a dot applies.
    if (platform::os::Regional::Current().TryStrToFloat(t, v) && std::isfinite(v)) {
        value = v;
        return true;
    }
    return ParseFilterNumber(t, value);
}

namespace {

// hh:mm[:ss[.zzz]] with an optional AM/PM mark.
bool ParseClock(const QString& text, QTime& t)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*(AM|PM)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    int ms = 0;
    if (!m.captured(4).isEmpty()) {
        ms = m.captured(4).toInt();
        // A short fraction is padded on the right: ".5" gives 500 ms and ".05" gives 50 ms.
        for (qsizetype k = m.captured(4).size(); k < 3; ++k)
            ms *= 10;
    }
    const QString mark = m.captured(5).toUpper();
    if (!mark.isEmpty()) {
        // With a mark, hours must be 1 to 12. "12 AM" maps to 0, "12 PM" to 12 and "1 PM" to 13.
        if (h < 1 || h > 12)
            return false;
        h = h % 12 + (mark == u"PM" ? 12 : 0);
    }
    // QTime rejects out-of-range parts such as minute 60 or hour 24.
    const QTime r(h, mi, s, ms);
    if (!r.isValid())
        return false;
    t = r;
    return true;
}

// Splits "date[ time]" (or "dateTtime" when allowT) and reads the time part.
bool SplitTime(const QString& text, bool allowT, QString& datePart, QTime& t)
{
    // The first blank splits the text, and "T" is looked for only when there is no blank. Without
    // a split the time is midnight. A split whose time part fails to parse fails the whole date.
    qsizetype cut = text.indexOf(u' ');
    if (cut < 0 && allowT)
        cut = text.indexOf(u'T');
    t = QTime(0, 0);
    if (cut < 0) {
        datePart = text;
        return true;
    }
    datePart = text.left(cut);
    return ParseClock(text.mid(cut + 1), t);
}

double ToSerial(const QDate& d, const QTime& t)
{
    return platform::os::DateTimeToSerial(QDateTime(d, t, Qt::UTC));
}

bool ParseIso(const QString& text, double& serial)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QString datePart;
    QTime t;
    if (!SplitTime(text, true, datePart, t))
        return false;
    const auto m = re.match(datePart);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    serial = ToSerial(d, t);
    return true;
}

bool ParseUs(const QString& text, double& serial)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})$"));
    QString datePart;
    QTime t;
    if (!SplitTime(text, false, datePart, t))
        return false;
    const auto m = re.match(datePart);
    if (!m.hasMatch())
        return false;
    int y = m.captured(3).toInt();
    // Texts of one or two digits take the century that lands within 50 years of now. With a base
    // of 1975, "30" gives 1930, which is below the base, so it becomes 2030, while "80" gives
    // 1980. A three-digit year is taken as written.
    if (m.captured(3).size() <= 2) {
        // Two-digit year: within 50 years of now, as the regional dates read it.
        const int base = platform::os::Today().year() - 50;
        y += base / 100 * 100;
        if (y < base)
            y += 100;
    }
    // The first group is the month and the second the day.
    const QDate d(y, m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid())
        return false;
    serial = ToSerial(d, t);
    return true;
}

} // namespace

bool ParseFilterDate(const QString& text, double& serial)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // ISO goes first, so yyyy-mm-dd is never left to the regional reader.
    if (ParseIso(s, serial))
        return true;
    QDateTime dt;
    // The regional reader runs before m/d/y, so in a day-first locale "3/4/yy" is read day-first.
    // The US form is reached only when the regional reader refuses the text.
    if (platform::os::Regional::Current().TryStrToDateTime(s, dt) && dt.isValid()) {
        serial = ToSerial(dt.date(), dt.time());
        return true;
    }
    return ParseUs(s, serial);
}

} // namespace platform::data::detail
