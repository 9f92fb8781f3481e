#pragma once
// Sort order of a data set from a sort text in the ADO form: keys "field [ASC|DESC]" separated by
// commas, ascending unless DESC is given; a field name may stand in [brackets] and, unbracketed,
// may hold blanks; names match ignoring case.
//
// Compare orders by the typed values of the keys in turn: numbers and dates by value, Booleans
// false before true, texts ignoring case (folded code-point order). Null comes before every value
// in an ascending key and after every value in a descending one. Rows with equal keys compare 0;
// the caller sorts stably so that they keep their order. Errors raise DataError (Czech message).
#include "platform/data/field_types.h"
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace platform::data {

class SortSpec {
public:
    // Empty or blank text: no sort. Throws DataError.
    static SortSpec Parse(const QString& text, const QList<FieldInfo>& fields);

    // <0 when a comes before b, >0 when after, 0 when the keys are equal.
    int Compare(const RowView& a, const RowView& b) const;
    bool IsEmpty() const { return !keys_ || keys_->empty(); }
    // Columns of the keys, in key order.
    QList<int> Columns() const;

    // A 64-bit summary of the row's first key for fast sorting: when two rows' prefix keys
    // differ, Compare orders them as the prefix keys do (unsigned); when they are equal, only
    // Compare decides. (Texts contribute their first folded characters, numbers their value.)
    quint64 PrefixKey(const RowView& row) const;

private:
    struct Key {
        int col = -1;
        FieldType type = FieldType::Unknown;
        bool desc = false;
    };
    std::shared_ptr<const std::vector<Key>> keys_;
};

} // namespace platform::data
