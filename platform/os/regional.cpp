/*
 * Holds the regional settings (separators, date and time patterns, AM/PM texts) and formats and
 * parses numbers, dates and times with them. Current builds the settings from the system locale on
 * first use and keeps them in g_current under g_mu until SetCurrent or ResetToSystem replaces
 * them. The Try parsers accept only fully consumed text and leave their output untouched on
 * failure. TryStrToDateTime combines the date and time parsers.
 */
#include "platform/os/regional.h"
#include "platform/os/day_serial.h"
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

namespace platform::os {

namespace {

std::mutex g_mu;
std::optional<Regional> g_current;

// Widens a two-digit year of a pattern to four digits, as the desktop's short date has.
QString FourDigitYear(QString f)
{
    if (f.contains("yyyy"))
        return f;
    // Every run of "y" is widened, so "dd/MM/yy" becomes "dd/MM/yyyy".
    f.replace(QRegularExpression("y+"), "yyyy");
    return f;
}

// Drops the time-zone part ("t", "tt", "tttt") of a time pattern.
QString WithoutZone(QString f)
{
    // Removes each run of "t" together with the blanks before it: "HH:mm:ss t" becomes "HH:mm:ss".
    f.remove(QRegularExpression("\\s*t+"));
    return f.trimmed();
}

QChar FirstSeparator(const QString& pattern, QChar fallback)
{
    // The first character that is not a letter, blank or quote is taken, so "dd.MM.yyyy" gives
    // '.'.
    for (QChar c : pattern)
        if (!c.isLetter() && !c.isSpace() && c != '\'')
            return c;
    return fallback;
}

// Digits (mantissa without point) and decimal exponent of |v| with 15 significant digits.
void Digits15(double v, QString& digits, int& exp)
{
    char buf[40];
    // "%.14e" gives one digit before the point and fourteen after, 15 significant digits in all.
    // For 1234.5 it gives "1.23450000000000e+03": digits "12345" after the zeros are chopped, and
    // exp 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const QString s = QString::fromLatin1(buf);
    const int e = s.indexOf('e');
    digits = s.left(e);
    digits.remove('.');
    exp = s.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
}

bool ReadUInt(const QString& s, int& pos, int& value, int& len)
{
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    const int start = pos;
    value = 0;
    // At most nine ASCII digits are read, so value cannot overflow an int; a longer number leaves
    // digits for the caller, which then rejects the text.
    while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128 && pos - start < 9)
        value = value * 10 + (s[pos++].unicode() - '0');
    // len counts digits only; the blanks skipped on either side are not counted, so callers can
    // tell two-digit from four-digit years.
    len = pos - start;
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    return len > 0;
}

} // namespace

Regional Regional::FromLocale(const QLocale& locale)
{
    Regional r;
    // Only the first character of each locale separator is used, with '.' and ' ' as fallbacks
    // when the locale gives none.
    r.decimalSeparator = locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint()[0];
    r.thousandSeparator = locale.groupSeparator().isEmpty() ? QChar(' ') : locale.groupSeparator()[0];
    r.shortDateFormat = FourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    r.longTimeFormat = WithoutZone(locale.timeFormat(QLocale::LongFormat));
    r.dateSeparator = FirstSeparator(r.shortDateFormat, '.');
    r.timeSeparator = FirstSeparator(r.longTimeFormat, ':');
    r.amText = locale.amText();
    r.pmText = locale.pmText();
    return r;
}

const Regional& Regional::Current()
{
    std::lock_guard lock(g_mu);
    // Built lazily under the lock on first use.
    if (!g_current)
        g_current = FromLocale(QLocale::system());
    return *g_current;
}

void Regional::SetCurrent(const Regional& r)
{
    std::lock_guard lock(g_mu);
    g_current = r;
}

void Regional::ResetToSystem()
{
    std::lock_guard lock(g_mu);
    g_current.reset();
}

QString Regional::dateOrder() const
{
    QString order;
    // Takes the first appearance of each of D, M and Y in any case: "dd.MM.yyyy" gives "DMY". A
    // pattern lacking any of them falls back to "DMY".
    for (QChar c : shortDateFormat) {
        const QChar u = c.toUpper();
        if ((u == 'D' || u == 'M' || u == 'Y') && !order.contains(u))
            order.append(u);
    }
    return order.size() == 3 ? order : QStringLiteral("DMY");
}

QString Regional::FormatFloat(const QString& pattern, double value) const
{
    const int dot = pattern.indexOf('.');
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // In the pattern, '0' counts mandatory digits and '#' optional decimals, and a ',' in the
    // integer part turns on grouping: "#,##0.00" means at least one integer digit, grouped, with
    // exactly two decimals.
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');
    const int minDec = int(decPart.count('0'));
    const int maxDec = minDec + int(decPart.count('#'));

    char buf[400];
    // The number is printed with the most decimals allowed, and trailing zeros are cut back to the
    // minimum. With "0.####", 2.5 prints as "2.5000" and ends as "2.5".
    std::snprintf(buf, sizeof buf, "%.*f", maxDec, std::fabs(value));
    QString num = QString::fromLatin1(buf);
    QString ip = num, dp;
    if (const int p = num.indexOf('.'); p >= 0) {
        ip = num.left(p);
        dp = num.mid(p + 1);
    }
    while (dp.size() > minDec && dp.endsWith('0'))
        dp.chop(1);
    // With no mandatory integer digit a zero integer part is dropped: "#.##" formats 0.5 as ".5".
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    if (group) {
        // Separators are inserted from the right every three digits: "1234567" becomes "1 234 567"
        // with a blank separator.
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, thousandSeparator);
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += decimalSeparator + dp;
    if (out.isEmpty())
        out = "0";
    // A value that rounds to all zeros gets no minus sign: -0.001 with "0.00" gives "0.00".
    const bool zero = !out.contains(QRegularExpression("[1-9]"));
    return (value < 0 && !zero) ? "-" + out : out;
}

QString Regional::FloatToStr(double value) const
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    QString digits;
    int exp = 0;
    Digits15(value, digits, exp);
    QString out;
    // Decimal exponents from -5 to 14 are written in plain form, others in E notation. 1234.5
    // gives "1234,5" with a comma separator, 100 gives "100", 0.0001234 gives "0,0001234", and
    // 1e15 gives "1E15".
    if (exp < 15 && exp >= -5) {
        if (exp >= 0) {
            QString ip = digits.left(exp + 1);
            // digits may be shorter than the integer part, as with 100 ("1", exp 2), so zeros fill
            // it up.
            while (ip.size() < exp + 1)
                ip.append('0');
            const QString dp = digits.mid(exp + 1);
            out = dp.isEmpty() ? ip : ip + decimalSeparator + dp;
        } else {
            out = "0" + QString(decimalSeparator) + QString(-exp - 1, '0') + digits;
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += decimalSeparator + digits.mid(1);
        out += "E" + QString::number(exp);
    }
    return value < 0 ? "-" + out : out;
}

QString Regional::CurrToStr(double value) const
{
    // Up to four decimals, no grouping and no mandatory decimals.
    return FormatFloat("0.####", value);
}

bool Regional::TryStrToFloat(const QString& text, double& value) const
{
    const QString t = text.trimmed();
    QByteArray ascii;
    ascii.reserve(t.size());
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ascii.append(char(t[i++].unicode()));
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ascii.append(char(t[i++].unicode()));
        ++digits;
    }
    if (i < n && t[i] == decimalSeparator) {
        ascii.append('.');
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii.append(char(t[i++].unicode()));
            ++digits;
        }
    }
    // Digits may stand on either side of the separator alone, so ".5" and "5." are accepted, while
    // a lone sign or separator is not.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ascii.append('e');
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ascii.append(char(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii.append(char(t[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double v = ascii.toDouble(&ok);
    // Text that converts to infinity or NaN, such as a huge exponent, is rejected.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString Regional::DateToStr(const QDate& d) const
{
    // The C locale is used, so any month or day names in the pattern come out in English.
    return QLocale::c().toString(d, shortDateFormat);
}

QString Regional::TimeToStr(const QTime& t) const
{
    QString s = QLocale::c().toString(t, longTimeFormat);
    if (longTimeFormat.contains("AP", Qt::CaseInsensitive)) {
        // The C locale writes "AM"/"PM"; these are swapped for the regional texts.
        s.replace("AM", amText).replace("PM", pmText);
    }
    return s;
}

QString Regional::DateTimeToStr(const QDateTime& dt) const
{
    const QString d = DateToStr(dt.date());
    // A time of exactly midnight is left out, so a pure date prints as the date alone.
    if (dt.time().msecsSinceStartOfDay() == 0)
        return d;
    return d + ' ' + TimeToStr(dt.time());
}

bool Regional::TryStrToDate(const QString& text, QDate& d) const
{
    const QString s = text.trimmed();
    int pos = 0;
    int nums[3] = {0, 0, 0}, lens[3] = {0, 0, 0};
    int count = 0;
    // Reads two or three numbers joined by the date separator. One trailing separator is allowed
    // after the second or third number ("5.6." or "5.6.2000."), but not after the first; any text
    // after a third number makes the date invalid.
    while (count < 3) {
        if (!ReadUInt(s, pos, nums[count], lens[count]))
            return false;
        ++count;
        if (pos >= s.size())
            break;
        if (s[pos] != dateSeparator)
            return false;
        ++pos;
        if (pos >= s.size() && count >= 2)
            break;
    }
    if (pos < s.size())
        return false;
    if (count < 2)
        return false;
    const QString order = dateOrder();
    int y = 0, m = 0, day = 0;
    int yearLen = 0;
    if (count == 3) {
        // A first field of three or more digits forces year-month-day order whatever the pattern
        // says.
        const QString ord = lens[0] > 2 ? QStringLiteral("YMD") : order;
        for (int i = 0; i < 3; ++i) {
            const QChar c = ord[i];
            (c == 'Y' ? y : c == 'M' ? m : day) = nums[i];
            if (c == 'Y')
                yearLen = lens[i];
        }
    } else if (order == "DMY") {
        // With two fields, only a "DMY" order puts the day first; every other order reads month
        // then day.
        day = nums[0];
        m = nums[1];
    } else {
        m = nums[0];
        day = nums[1];
    }
    const int thisYear = Today().year();
    if (count == 2) {
        // A date without a year falls in the current year.
        y = thisYear;
    } else if (yearLen <= 2) {
        // Two-digit year: within 50 years of now.
        const int base = thisYear - 50;
        // A year of one or two digits becomes the year ending in those digits within the hundred
        // years that start fifty years before now; three- and four-digit years are taken as
        // written.
        y += base / 100 * 100;
        if (y < base)
            y += 100;
    }
    // QDate rejects impossible dates such as 31 February, so the fields need no range checks here.
    const QDate r(y, m, day);
    if (!r.isValid())
        return false;
    d = r;
    return true;
}

bool Regional::TryStrToTime(const QString& text, QTime& t) const
{
    QString s = text.trimmed();
    int pm = -1; // -1 none, 0 am, 1 pm
    auto stripMark = [&](const QString& mark, int val) {
        if (!mark.isEmpty() && s.endsWith(mark, Qt::CaseInsensitive)) {
            s.chop(mark.size());
            s = s.trimmed();
            pm = val;
            return true;
        }
        return false;
    };
    // The regional AM/PM texts are tried before the English ones, all ignoring case, and at most
    // one mark is removed from the end.
    if (!stripMark(amText, 0) && !stripMark(pmText, 1) && !stripMark("AM", 0))
        stripMark("PM", 1);
    int pos = 0, len = 0;
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!ReadUInt(s, pos, h, len))
        return false;
    bool hasMinutes = false;
    if (pos < s.size() && s[pos] == timeSeparator) {
        ++pos;
        if (!ReadUInt(s, pos, m, len))
            return false;
        hasMinutes = true;
        if (pos < s.size() && s[pos] == timeSeparator) {
            ++pos;
            if (!ReadUInt(s, pos, sec, len))
                return false;
            // After the seconds, either '.' or the decimal separator starts up to three fraction
            // digits, scaled to milliseconds: ".5" becomes 500 and ".05" becomes 50.
            if (pos < s.size() && (s[pos] == '.' || s[pos] == decimalSeparator)) {
                ++pos;
                if (!ReadUInt(s, pos, ms, len) || len > 3)
                    return false;
                for (int i = len; i < 3; ++i)
                    ms *= 10;
            }
        }
    }
    if (pos != s.size())
        return false;
    // An hour alone counts as a time only with an AM/PM mark, as in "3 PM".
    if (!hasMinutes && pm < 0)
        return false;
    if (pm >= 0) {
        if (h < 1 || h > 12)
            return false;
        // Maps the 12-hour clock onto 24 hours: 12 AM gives 0, 12 PM gives 12, and 3 PM gives 15.
        h = (h % 12) + (pm == 1 ? 12 : 0);
    }
    const QTime r(h, m, sec, ms);
    if (!r.isValid())
        return false;
    t = r;
    return true;
}

bool Regional::TryStrToDateTime(const QString& text, QDateTime& dt) const
{
    const QString s = text.trimmed();
    QDate d;
    if (TryStrToDate(s, d)) {
        dt = QDateTime(d, QTime(0, 0));
        return true;
    }
    // A date followed by a time: try every blank as the split point.
    for (int i = int(s.indexOf(' ')); i > 0; i = int(s.indexOf(' ', i + 1))) {
        QTime t;
        if (TryStrToDate(s.left(i), d) && TryStrToTime(s.mid(i + 1), t)) {
            dt = QDateTime(d, t);
            return true;
        }
    }
    QTime t;
    if (TryStrToTime(s, t)) {
        // A time without a date is placed on day 0 of the day serials, 30 December 1899.
        dt = QDateTime(QDate(1899, 12, 30), t);
        return true;
    }
    return false;
}

} // namespace platform::os
