#pragma once
// Field types of a data set and a read-only view of one row, shared by the data set,
// its filter and sort, and the grid.
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace platform::data {

enum class FieldType {
    Unknown,
    Boolean,  // stored as 0/1
    Integer,  // 64-bit
    Float,    // double
    Currency, // double, four decimals
    DateTime, // day serial (days since 30 December 1899, time as the fraction)
    Text,
    Blob,
};

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Unknown;
};

// One row of a data set, read by column index.
class RowView {
public:
    virtual ~RowView() = default;
    virtual bool isNull(int col) const = 0;
    virtual qint64 asInt(int col) const = 0;        // Boolean, Integer
    virtual double asFloat(int col) const = 0;      // Integer, Float, Currency, DateTime
    virtual QStringView asText(int col) const = 0;  // Text
    virtual QVariant value(int col) const = 0;      // any type; QDateTime for DateTime
};

} // namespace platform::data
