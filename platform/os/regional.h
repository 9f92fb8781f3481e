#pragma once
// Regional settings of the user (decimal separator, date and time patterns) and the
// number and date texts that follow them, read from the system locale.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform::os {

class Regional {
public:
    QChar decimalSeparator = '.';
    QChar thousandSeparator = ',';
    QChar dateSeparator = '/';
    QChar timeSeparator = ':';
    QString shortDateFormat = "M/d/yyyy"; // Qt pattern, four-digit year
    QString longTimeFormat = "h:mm:ss AP"; // Qt pattern, no time-zone part
    QString amText = "AM", pmText = "PM";

    static Regional FromLocale(const QLocale& locale);
    // The settings in force: the system locale unless a test or caller set others.
    static const Regional& Current();
    static void SetCurrent(const Regional& r);
    static void ResetToSystem();

    // Order of day, month and year in the short date: "DMY", "MDY" or "YMD".
    QString dateOrder() const;

    // Numbers. FormatFloat takes a pattern of "0", "#", "." and "," ("0.##").
    QString FormatFloat(const QString& pattern, double value) const;
    // General float form: 15 significant digits, no trailing zeros.
    QString FloatToStr(double value) const;
    // Currency in plain decimal form (up to 4 decimals, no trailing zeros).
    QString CurrToStr(double value) const;
    // Decimal number with the regional separator, optional sign and exponent, blanks around allowed.
    bool TryStrToFloat(const QString& text, double& value) const;

    // Dates and times.
    QString DateToStr(const QDate& d) const;
    QString TimeToStr(const QTime& t) const;
    // Short date, a blank and the long time; the time is left out at exactly midnight.
    QString DateTimeToStr(const QDateTime& dt) const;
    // Numbers separated by the date separator in the short date's order; a two-digit year
    // falls within 50 years of now, a missing year is the current one.
    bool TryStrToDate(const QString& text, QDate& d) const;
    // h[:m[:s[.zzz]]] with an optional AM/PM mark.
    bool TryStrToTime(const QString& text, QTime& t) const;
    // A date, optionally followed by a blank and a time.
    bool TryStrToDateTime(const QString& text, QDateTime& dt) const;
};

} // namespace platform::os
