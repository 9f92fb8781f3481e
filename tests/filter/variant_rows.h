/*
 * Builds test rows from QVariant lists and exposes them through RowView, the interface that the
 * filter and sort code read. DateTime columns are stored as day serial numbers, so asFloat reads a
 * date as a number while value() turns it back into a QDateTime. The text of each column is
 * computed once at construction and kept, so asText can return a view into it.
 */
#pragma once
// A tiny in-memory table of QVariants with the row view the filter and sort read.
#include "platform/data/field_types.h"
#include "platform/os/day_serial.h"
#include <QDateTime>
#include <ostream>
#include <vector>

// Readable texts in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace filter_test {

using platform::data::FieldInfo;
using platform::data::FieldType;

class VariantRow : public platform::data::RowView {
public:
    // fields needs at least as many entries as values, because each value's index is looked up in
    // fields.
    VariantRow(const QList<FieldInfo>& fields, const QVariantList& values) : fields_(fields), values_(values)
    {
        texts_.resize(values.size());
        for (int i = 0; i < values.size(); ++i) {
            if (fields[i].type == FieldType::DateTime && !isNull(i)) {
                const QVariant& v = values_[i];
                // QDateTime and QDate values are converted. A value of any other type is read as a
                // number already in serial form.
                const double serial = v.typeId() == QMetaType::QDateTime ? platform::os::DateTimeToSerial(v.toDateTime())
                                      : v.typeId() == QMetaType::QDate  ? platform::os::DateToSerial(v.toDate())
                                                                        : v.toDouble();
                values_[i] = serial;
            }
            // Taken after the conversion, so a DateTime column's text is its serial number.
            texts_[i] = values_[i].toString();
        }
    }
    // A default-constructed, invalid QVariant also counts as Null.
    bool isNull(int col) const override { return !values_[col].isValid() || values_[col].isNull(); }
    qint64 asInt(int col) const override { return values_[col].toLongLong(); }
    double asFloat(int col) const override { return values_[col].toDouble(); }
    // The view points into texts_, so it stays valid only while this row exists.
    QStringView asText(int col) const override { return texts_[col]; }
    QVariant value(int col) const override
    {
        if (fields_[col].type == FieldType::DateTime && !isNull(col))
            return platform::os::SerialToDateTime(values_[col].toDouble());
        return values_[col];
    }

private:
    QList<FieldInfo> fields_;
    QVariantList values_;
    std::vector<QString> texts_;
};

// Rows of a table built from lists of values, one list per row.
inline std::vector<VariantRow> MakeRows(const QList<FieldInfo>& fields, const std::vector<QVariantList>& rows)
{
    std::vector<VariantRow> out;
    for (const QVariantList& r : rows)
        out.emplace_back(fields, r);
    return out;
}

} // namespace filter_test
