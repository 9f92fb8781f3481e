/*
 * Converts any QVariant into the storage form of a field type, and turns stored values back into
 * display text. TryConvertToFieldType passes nulls and values already in storage form straight
 * through. Otherwise it applies one rule per target type, reading texts with the current regional
 * settings first and falling back to the C number form or the ISO date form. ConvertToFieldType
 * wraps it and throws DataError on failure. The Display functions work by field type, and
 * FieldTypeFromDeclared maps a declared column type by substring tests taken in a fixed order.
 */
#include "platform/data/value_convert.h"
#include "platform/data/data_error.h"
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include <QDate>
#include <cmath>

namespace platform::data {

namespace {

// Blank text fails. The regional form is tried first, so a locale with a comma separator reads
// "1,5" as 1.5; Qt's C form is tried next, so "1.5" is still read under such a locale.
bool TextToNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (platform::os::Regional::Current().TryStrToFloat(t, out))
        return true;
    bool ok = false;
    out = t.toDouble(&ok); // the C form as a second chance
    return ok;
}

// Reads exactly n ASCII digits starting at pos and returns their value, or -1 when the text ends
// early or a character is not a digit; for "2024-05-07", Digits(s, 5, 2) gives 5.
int Digits(QStringView s, qsizetype pos, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (pos + i >= s.size())
            return -1;
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

// Every part sits at a fixed position: the date at 0 to 9, a space or T at 10, hours at 11, a
// colon at 13, minutes at 14, then optional seconds at 17, a fraction and a trailing Z; any text
// left over makes the whole parse fail.
bool ParseIsoDateTime(QStringView s, double& serial)
{
    // yyyy-MM-dd
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return false;
    // The digit fields can parse while the date is impossible, as with 2023-02-30; QDate rejects
    // those.
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (s.size() > 10) {
        // Text longer than a bare date must carry at least hours and minutes, so a length from 11
        // to 15 fails here.
        if ((s[10] != u' ' && s[10] != u'T') || s.size() < 16 || s[13] != u':')
            return false;
        h = Digits(s, 11, 2);
        mi = Digits(s, 14, 2);
        if (h < 0 || mi < 0)
            return false;
        qsizetype p = 16;
        if (s.size() > 16) {
            if (s[16] != u':' || (sec = Digits(s, 17, 2)) < 0)
                return false;
            p = 19;
            if (s.size() > 19 && s[19] == u'.') {
                int scale = 100;
                // Fraction digits are weighted 100, 10, 1 and then 0: ".5" gives 500 ms, ".123"
                // gives 123 ms, and digits past the third are consumed but add nothing.
                for (p = 20; p < s.size() && s[p].isDigit(); ++p) {
                    ms += (s[p].unicode() - u'0') * scale;
                    scale /= 10;
                }
            }
            if (p < s.size() && s[p] == u'Z')
                ++p;
        }
        if (p != s.size())
            return false;
    }
    // Only upper bounds are checked, because a successful Digits is never negative; "24:00" and
    // "12:60" fail.
    if (h > 23 || mi > 59 || sec > 59)
        return false;
    // The day serial straight from the day number (no time-zone work per value).
    constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899
    const double days = double(date.toJulianDay() - kEpochJulianDay);
    const double frac = (((h * 60 + mi) * 60 + sec) * 1000.0 + ms) / 86400000.0;
    // Before the epoch the time fraction is subtracted, so that it lies further from zero. For
    // example, 29 December 1899 at 06:00 gives days -1 and frac 0.25, so the serial is -1.25.
    serial = days < 0 ? days - frac : days + frac;
    return true;
}

// Null input gives an invalid QVariant and succeeds for every type. Currency never has a storage
// form, so every currency value reaches the rounding below.
bool TryConvertToFieldType(FieldType type, const QVariant& value, QVariant& out)
{
    if (IsNullVariant(value)) {
        out = QVariant();
        return true;
    }
    const int id = value.typeId();
    if (HasStorageForm(type, id)) {
        out = value;
        return true;
    }
    // QChar and QByteArray take the same text parse as QString.
    const bool isText = id == QMetaType::QString || id == QMetaType::QChar || id == QMetaType::QByteArray;
    switch (type) {
    case FieldType::Boolean: {
        if (id == QMetaType::Bool) {
            out = value.toBool();
            return true;
        }
        if (isText) {
            // "true" and "false" are accepted in any case; any other text must be a number,
            // non-zero meaning true, so "0" gives false, "2.5" gives true and "yes" fails.
            const QString t = value.toString().trimmed();
            if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
                out = true;
                return true;
            }
            if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
                out = false;
                return true;
            }
            double d = 0;
            if (!TextToNumber(t, d))
                return false;
            out = d != 0;
            return true;
        }
        // Non-text, non-bool values such as integers go through QVariant's double conversion.
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return false;
        out = d != 0;
        return true;
    }
    case FieldType::Integer: {
        if (id == QMetaType::Bool) {
            out = qint64(value.toBool() ? 1 : 0);
            return true;
        }
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            // A double becomes an integer only when it is finite, whole and within about 9.2e18,
            // just inside qint64's range; 3.0 gives 3, while 3.5 and NaN fail.
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
                return false;
            out = qint64(d);
            return true;
        }
        bool ok = false;
        if (isText) {
            const QString t = value.toString().trimmed();
            // Integer text is read exactly first, so 9007199254740993 keeps every digit. Only when
            // that fails, as with "1e3", is the double route used, which here gives 1000.
            const qint64 v = t.toLongLong(&ok);
            if (ok) {
                out = v;
                return true;
            }
            double d = 0;
            if (!TextToNumber(t, d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
                return false;
            out = qint64(d);
            return true;
        }
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d = 0;
        // Date values are refused for Float and Currency rather than turned into a day serial.
        if (id == QMetaType::QDateTime || id == QMetaType::QDate) {
            return false;
        } else if (isText) {
            if (!TextToNumber(value.toString(), d))
                return false;
        } else {
            bool ok = false;
            d = value.toDouble(&ok);
            if (!ok)
                return false;
        }
        // Four decimal places are kept: 1.23456 scales to 12345.6, rounds to 12346 and gives
        // 1.2346.
        if (type == FieldType::Currency)
            d = std::round(d * 10000.0) / 10000.0;
        out = d;
        return true;
    }
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime) {
            out = value.toDateTime();
            return true;
        }
        if (id == QMetaType::QDate) {
            // A date on its own becomes that date at midnight.
            out = QDateTime(value.toDate(), QTime(0, 0));
            return true;
        }
        if (isText) {
            const QString t = value.toString().trimmed();
            QDateTime dt;
            // Regional date text is tried before the ISO form, so a text both could read follows
            // the locale.
            if (platform::os::Regional::Current().TryStrToDateTime(t, dt)) {
                out = dt;
                return true;
            }
            double serial = 0;
            if (ParseIsoDateTime(t, serial)) {
                out = platform::os::SerialToDateTime(serial);
                return true;
            }
            return false;
        }
        bool ok = false;
        // A number is taken as a day serial: 0 is the epoch day and 1.5 is noon on the day after.
        const double serial = value.toDouble(&ok);
        if (!ok)
            return false;
        out = platform::os::SerialToDateTime(serial);
        return true;
    }
    // Blob never fails: byte arrays stay as they are, and anything else becomes the UTF-8 bytes of
    // its text.
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            out = value.toByteArray();
        else
            out = value.toString().toUtf8();
        return true;
    case FieldType::Text:
    case FieldType::Unknown:
        break;
    }
    // Text and Unknown fields receive the value's display text, so a date or double stored into a
    // text field is written in regional form and a bool as True or False.
    if (id == QMetaType::QDateTime || id == QMetaType::QDate)
        out = DisplayVariant(FieldType::DateTime, value);
    else if (id == QMetaType::Double || id == QMetaType::Float)
        out = DisplayFloat(FieldType::Float, value.toDouble());
    else if (id == QMetaType::Bool)
        out = DisplayBool(value.toBool());
    else
        out = value.toString();
    return true;
}

QVariant ConvertToFieldType(FieldType type, const QVariant& value, const QString& fieldName)
{
    QVariant out;
    if (!TryConvertToFieldType(type, value, out))
        throw DataError(QStringLiteral("'%1' is not a valid value for the field '%2'.").arg(value.toString(), fieldName));
    return out;
}

QString DisplayInt(qint64 v) { return QString::number(v); }

QString DisplayFloat(FieldType type, double v)
{
    const auto& r = platform::os::Regional::Current();
    return type == FieldType::Currency ? r.CurrToStr(v) : r.FloatToStr(v);
}

QString DisplayDateTime(double daySerial)
{
    return platform::os::Regional::Current().DateTimeToStr(platform::os::SerialToDateTime(daySerial));
}

QString DisplayBool(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

QString DisplayVariant(FieldType type, const QVariant& v)
{
    // An invalid value and a typed null one both give an empty text.
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case FieldType::Boolean:
        return DisplayBool(v.toBool());
    case FieldType::Integer:
        return DisplayInt(v.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return DisplayFloat(type, v.toDouble());
    case FieldType::DateTime:
        // A DateTime value can be held as QDateTime or QDate, or as a day serial number; both
        // kinds display through the same regional form.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return platform::os::Regional::Current().DateTimeToStr(v.toDateTime());
        return DisplayDateTime(v.toDouble());
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

// The first matching test wins, so "TINYINT" is Integer, "TIMESTAMP" is DateTime, "NUMERIC" is
// Float, a declaration matching none of them such as "JSON" is Text, and an empty one is Unknown.
FieldType FieldTypeFromDeclared(const QString& declared)
{
    const QString d = declared.toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    if (d.contains(QStringLiteral("BOOL")) || d == QStringLiteral("BIT") || d.startsWith(QStringLiteral("BIT(")))
        return FieldType::Boolean;
    if (d.contains(QStringLiteral("INT")))
        return FieldType::Integer;
    if (d.contains(QStringLiteral("DATE")) || d.contains(QStringLiteral("TIME")))
        return FieldType::DateTime;
    if (d.contains(QStringLiteral("CHAR")) || d.contains(QStringLiteral("CLOB")) || d.contains(QStringLiteral("TEXT")))
        return FieldType::Text;
    if (d.contains(QStringLiteral("BLOB")) || d.contains(QStringLiteral("BINARY")) || d.contains(QStringLiteral("IMAGE")))
        return FieldType::Blob;
    if (d.contains(QStringLiteral("MONEY")) || d.contains(QStringLiteral("CURRENCY")))
        return FieldType::Currency;
    if (d.contains(QStringLiteral("REAL")) || d.contains(QStringLiteral("FLOA")) || d.contains(QStringLiteral("DOUB"))
        || d.contains(QStringLiteral("NUM")) || d.contains(QStringLiteral("DEC")))
        return FieldType::Float;
    return FieldType::Text;
}

} // namespace platform::data
