/*
 * Converts STV values between texts, typed QVariants and SQL. Private helpers read a number,
 * date-time or Boolean out of a QVariant of any kind. TextToStvValue parses a text by STV type in
 * the regional format. StvValueToSqlText writes an SQL literal, using a fixed decimal-point format
 * for numbers and a SqlLiteralStyle for dates and texts. StvValueToParam calls StvValueToSqlText
 * first and builds the parameter only when it succeeds, so the two fail together.
 */
#include "tumbler/util/stv_values.h"
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include "tumbler/util/text_tests.h"
#include <cmath>
#include <limits>

using platform::os::Regional;

namespace {

constexpr double kCurrencyMax = 922337203685477.0; // the fixed-point money range

double RoundCurrency(double v)
{
    // Rounds to four decimals: 1.23456 becomes 12345.6, rounds to 12346, and gives 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

// Reads a number from a value of any kind; texts in the regional format or with a point.
std::optional<double> NumberOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True reads as -1, the same number written as the Boolean literal further down.
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid()
            ? std::optional<double>(platform::os::DateTimeToSerial(v.toDateTime())) : std::nullopt;
    case QMetaType::QDate:
        return v.toDate().isValid()
            ? std::optional<double>(platform::os::DateToSerial(v.toDate())) : std::nullopt;
    case QMetaType::QString: {
        const QString s = v.toString();
        double d = 0;
        // The regional format is tried first, then a trimmed plain text with a point, so "1.5" can
        // still be read where the decimal separator is a comma.
        if (Regional::Current().TryStrToFloat(s, d))
            return d;
        bool ok = false;
        d = s.trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> DateTimeOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            return v.toDateTime();
        return std::nullopt;
    case QMetaType::QDate:
        // A date alone becomes that day at midnight.
        if (v.toDate().isValid())
            return QDateTime(v.toDate(), QTime(0, 0));
        return std::nullopt;
    case QMetaType::QString: {
        QDateTime dt;
        if (Regional::Current().TryStrToDateTime(v.toString(), dt))
            return dt;
        dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        if (dt.isValid())
            return dt;
        return std::nullopt;
    }
    default:
        // Any other kind of value is read as a number and taken as a day serial; infinities and
        // NaN are rejected before the conversion.
        if (const auto n = NumberOf(v); n && std::isfinite(*n)) {
            const QDateTime dt = platform::os::SerialToDateTime(*n);
            if (dt.isValid())
                return dt;
        }
        return std::nullopt;
    }
}

std::optional<bool> BoolOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.compare("True", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare("False", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Dates and date-times never count as Booleans, though NumberOf would turn them into nonzero
    // serials.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return std::nullopt;
    if (const auto n = NumberOf(v))
        return *n != 0;
    return std::nullopt;
}

// Number texts inside statements always use the decimal point.
const Regional& SqlNumbers()
{
    // Built once, on first use, so literals always use '.' as the decimal separator, whatever the
    // user's regional settings.
    static const Regional r = [] {
        Regional x;
        x.decimalSeparator = '.';
        x.thousandSeparator = ',';
        return x;
    }();
    return r;
}

// Text of a value as the value's own text (dates and numbers in the regional format).
QString TextOf(const QVariant& v)
{
    const Regional& reg = Regional::Current();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // "True" and "False" are the words BoolOf and TextToStvValue read back.
        return v.toBool() ? "True" : "False";
    case QMetaType::Double:
    case QMetaType::Float:
        return reg.FloatToStr(v.toDouble());
    case QMetaType::QDateTime:
        return reg.DateTimeToStr(v.toDateTime());
    case QMetaType::QDate:
        return reg.DateToStr(v.toDate());
    default:
        return v.toString();
    }
}

} // namespace

int StvTypeOf(const QString& text)
{
    // The first keyword found wins, so a text holding both "STVNUMBER" and "STVSTRING" gives
    // stvNumber.
    const QString u = text.toUpper();
    if (u.contains("STVBOOLEAN"))
        return stvBoolean;
    if (u.contains("STVDATETIME"))
        return stvDateTime;
    if (u.contains("STVCURRENCY"))
        return stvCurrency;
    if (u.contains("STVNUMBER"))
        return stvNumber;
    if (u.contains("STVSTRING"))
        return stvString;
    return stvNone;
}

std::optional<double> TextToNumber(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    const Regional& reg = Regional::Current();
    const QString set = QStringLiteral("+-0123456789") + reg.decimalSeparator;
    // Only signs, digits and the regional decimal separator pass, so exponents and any other
    // separator are rejected before parsing.
    if (!CharsInSet(text, set, '=', false, 0))
        return std::nullopt;
    double d = 0;
    if (!reg.TryStrToFloat(text, d))
        return std::nullopt;
    return d;
}

QVariant TextToStvValue(const QString& text, int type, bool& ok)
{
    ok = false;
    const Regional& reg = Regional::Current();
    switch (type) {
    case stvString:
        ok = true;
        return text;
    case stvNumber: {
        // With n = 0, an empty text passes IsDigitText but fails toLongLong. A digit run beyond
        // the qlonglong range also fails there rather than being read as a double.
        if (IsDigitText(text, '=', 0)) {
            bool conv = false;
            const qlonglong n = text.toLongLong(&conv);
            if (!conv)
                return {};
            ok = true;
            return n;
        }
        const auto d = TextToNumber(text);
        if (!d)
            return {};
        ok = true;
        return *d;
    }
    case stvCurrency: {
        double d = 0;
        // Amounts beyond the fixed-point money range are refused before rounding to four decimals.
        if (!reg.TryStrToFloat(text, d) || std::fabs(d) > kCurrencyMax)
            return {};
        ok = true;
        return RoundCurrency(d);
    }
    case stvDateTime: {
        QDateTime dt;
        if (!reg.TryStrToDateTime(text, dt))
            return {};
        ok = true;
        return dt;
    }
    case stvBoolean: {
        if (text.compare("True", Qt::CaseInsensitive) == 0) {
            ok = true;
            return true;
        }
        if (text.compare("False", Qt::CaseInsensitive) == 0) {
            ok = true;
            return false;
        }
        // Otherwise a regional number counts, with any nonzero value being true: "2" gives true.
        double d = 0;
        if (!reg.TryStrToFloat(text, d))
            return {};
        ok = true;
        return d != 0;
    }
    default:
        return {};
    }
}

QString SqlLiteralStyle::DefaultDateLiteral(const QDateTime& dt)
{
    // The C locale keeps the digits and the layout free of regional settings.
    return "'" + QLocale::c().toString(dt, "yyyy-MM-dd HH:mm:ss") + "'";
}

QString SqlLiteralStyle::DefaultTextLiteral(const QString& s)
{
    QString t = s;
    // A text like it's becomes 'it''s'.
    t.replace("'", "''");
    return "'" + t + "'";
}

QString SqlLiteralStyle::BackslashTextLiteral(const QString& s)
{
    QString t = s;
    // Backslashes are doubled too: a\b becomes 'a\\b'.
    t.replace("\\", "\\\\");
    t.replace("'", "''");
    return "'" + t + "'";
}

QString SqlLiteralStyle::date(const QDateTime& dt) const
{
    // An empty std::function falls back to the default literal.
    return dateLiteral ? dateLiteral(dt) : DefaultDateLiteral(dt);
}

QString SqlLiteralStyle::text(const QString& s) const
{
    return textLiteral ? textLiteral(s) : DefaultTextLiteral(s);
}

QString StvValueToSqlText(const QVariant& value, int type, bool& ok, const SqlLiteralStyle& style)
{
    ok = false;
    const bool empty = !value.isValid() || value.isNull();
    switch (type) {
    case stvString:
        ok = true;
        // An empty value still succeeds, as the literal ''.
        return style.text(empty ? QString() : TextOf(value));
    case stvNumber: {
        if (empty)
            return {};
        if (value.typeId() == QMetaType::QString) {
            bool conv = false;
            const qlonglong n = value.toString().toLongLong(&conv);
            if (conv) {
                ok = true;
                return QString::number(n);
            }
        }
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::Long || value.typeId() == QMetaType::Short) {
            ok = true;
            return QString::number(value.toLongLong());
        }
        if (value.typeId() == QMetaType::ULongLong) {
            ok = true;
            return QString::number(value.toULongLong());
        }
        const auto d = NumberOf(value);
        if (!d || !std::isfinite(*d))
            return {};
        ok = true;
        // Whole numbers as integers; anything else keeps its fraction.
        if (std::trunc(*d) == *d && std::fabs(*d) < 9.0e15)
            return QString::number(qlonglong(*d));
        return SqlNumbers().FloatToStr(*d);
    }
    case stvCurrency: {
        const auto d = empty ? std::nullopt : NumberOf(value);
        if (!d || !std::isfinite(*d) || std::fabs(*d) > kCurrencyMax)
            return {};
        ok = true;
        return SqlNumbers().CurrToStr(RoundCurrency(*d));
    }
    case stvDateTime: {
        const auto dt = empty ? std::nullopt : DateTimeOf(value);
        if (!dt)
            return {};
        ok = true;
        return style.date(*dt);
    }
    case stvBoolean: {
        const auto b = empty ? std::nullopt : BoolOf(value);
        if (!b)
            return {};
        ok = true;
        // Booleans are written as -1 and 0, matching NumberOf's reading of true.
        return *b ? "-1" : "0";
    }
    default:
        return {};
    }
}

QVariant StvValueToParam(const QVariant& value, int type, bool& ok)
{
    // Only ok and, for numbers, the literal's form are used: an integer literal yields a qlonglong
    // parameter.
    const QString literal = StvValueToSqlText(value, type, ok);
    if (!ok)
        return {};
    const bool empty = !value.isValid() || value.isNull();
    switch (type) {
    case stvString:
        // An empty value gives an empty, non-null text, matching the '' literal.
        return empty ? QStringLiteral("") : TextOf(value);
    case stvNumber: {
        bool conv = false;
        const qlonglong n = literal.toLongLong(&conv);
        if (conv)
            return n;
        // The optional holds a value here and below, because StvValueToSqlText succeeded through
        // the same helper for this type.
        return *NumberOf(value);
    }
    case stvCurrency:
        return RoundCurrency(*NumberOf(value));
    case stvDateTime:
        return *DateTimeOf(value);
    case stvBoolean:
        return *BoolOf(value);
    default:
        ok = false;
        return {};
    }
}
