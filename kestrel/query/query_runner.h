#pragma once
// The query runner: the one place where the workbench hands a statement to the database,
// with the small text and value helpers that other areas share.
#include "platform/data/data_set.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <bitset>
#include <stdexcept>

// Result codes of the runners.
enum : quint8 {
    kqrOpenedNone = 0,     // opened, no record
    kqrOpenedOne = 1,      // opened, one record
    kqrOpenedMany = 2,     // opened, more records, cursor on the first
    kqrExecNone = 3,       // executed, 0 affected rows
    kqrExecOne = 4,        // executed, 1 affected row
    kqrExecMany = 5,       // executed, more affected rows
    kqrExecNoCount = 6,    // executed, negative row count (memo runner only)
    kqrError = 7,          // failed (message shown); the simple runner's negative count too
};

// Only a text starting with upper-case "SELECT" at its very first character opens a result.
bool OpensResultSet(const QString& text);

// Runs one statement text on the query.
quint8 OpenOrExecXSimpleQuery(platform::data::DataSet& query, const QString& statement);
// Runs the editor's lines on the query; recordCount and rowsAffected are set to 0 first.
quint8 OpenOrExecMemoQuery(platform::data::DataSet& query, const QStringList& lines, int& recordCount,
                           qint64& rowsAffected);

// Breaks a line after the first blank, comma or semicolon at or beyond the width (CR LF).
QString WrapText(const QString& text, int width);
// Date stamp of a day serial in one of the formats 0..9; "N/A" for 100.0 or less.
QString DateStamp(int format, double dateTime);
// Replaces every occurrence of searched by replacement, in place.
void ReplaceAll(QString& text, const QString& searched, const QString& replacement);

using TCharSet = std::bitset<256>;
TCharSet MakeCharSet(QStringView chars);
// Deletes every character of code 0..255 that is not in the set; higher codes remain.
void KeepCharSet(QString& text, const TCharSet& allowed);

// A value that does not convert to a number.
class VariantConvertError : public std::runtime_error {
public:
    explicit VariantConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};
// Null gives 0; other values are converted to a number (VariantConvertError when they do not).
double VariantToReal(const QVariant& value);
