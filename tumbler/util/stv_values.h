#pragma once
// STV value types of the mixer and the conversions of value texts by type.
//
// Typed values are QVariants: empty (invalid), bool, qlonglong (integer), double (number,
// or currency rounded to four decimals), QDateTime, or QString.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

enum : int {
    stvNone = 0,
    stvString = 1,
    stvNumber = 2,
    stvCurrency = 3,
    stvDateTime = 4,
    stvBoolean = 5,
};

// 0..5 by the keyword found in the upper-cased text (STVBOOLEAN first, STVSTRING last).
int StvTypeOf(const QString& text);

// A number text with the regional decimal separator. An empty text gives 0; a text that is
// not a number in the regional format gives no value.
std::optional<double> TextToNumber(const QString& text);

// Converts a value text by STV type, reading numbers and dates in the regional format.
// Failure gives the empty value and ok = false.
QVariant TextToStvValue(const QString& text, int type, bool& ok);

// How the connection's dialect writes literals inside a statement. An empty function
// stands for the default: 'yyyy-mm-dd hh:mm:ss' for date-times, apostrophes doubled for texts.
struct SqlLiteralStyle {
    std::function<QString(const QDateTime&)> dateLiteral;
    std::function<QString(const QString&)> textLiteral;

    QString date(const QDateTime& dt) const;
    QString text(const QString& s) const;

    static QString DefaultDateLiteral(const QDateTime& dt);
    static QString DefaultTextLiteral(const QString& s);
    // Apostrophes doubled and backslashes escaped, for servers that read backslash escapes.
    static QString BackslashTextLiteral(const QString& s);
};

// An SQL literal for a value of an STV type, in SQL syntax whatever the regional settings:
// numbers with a decimal point, dates as the style's date literal, texts quoted and escaped.
// Failure gives an empty text and ok = false.
QString StvValueToSqlText(const QVariant& value, int type, bool& ok,
                          const SqlLiteralStyle& style = SqlLiteralStyle());

// The value of an STV type as a statement parameter, standing for the literal that
// StvValueToSqlText writes: the text, an integer or number, a currency amount, a date-time or
// a Boolean. Fails (empty value, ok = false) exactly when StvValueToSqlText fails.
QVariant StvValueToParam(const QVariant& value, int type, bool& ok);
