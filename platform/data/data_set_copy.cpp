// Assigning a field from another data set's current row. A non-null integer, float or text
// cell of the same field type is copied store to store: no value is built and converted,
// and a text reuses the buffer the field's last text left behind.
#include "platform/data/data_set.h"
#include "platform/data/value_convert.h"
#include <cstring>

namespace platform::data {

// The source's store row when the cell can be copied directly, else -1.
int DataSet::directSourceRow(int col, const DataSet& src, int srcCol) const
{
    if (&src == this || src.state_ != DataSetState::Browse || src.pos_ < 0)
        return -1;
    if (srcCol < 0 || srcCol >= src.FieldCount())
        return -1;
    const FieldType type = store_.type(col);
    if (type != src.store_.type(srcCol))
        return -1;
    if (type != FieldType::Integer && type != FieldType::Float && type != FieldType::Text)
        return -1;
    const int row = src.storeRowAt(src.pos_);
    return row >= 0 && !src.store_.isNull(row, srcCol) ? row : -1;
}

// Compares the source cell with the stored row's (editing, the field not assigned yet).
bool DataSet::cellEqualsSource(int col, const DataSet& src, int srcCol, int srcRow) const
{
    const int row = storeRowAt(pos_);
    if (row < 0 || store_.isNull(row, col))
        return false;
    switch (store_.type(col)) {
    case FieldType::Integer:
        return store_.intAt(row, col) == src.store_.intAt(srcRow, srcCol);
    case FieldType::Float:
        return store_.realAt(row, col) == src.store_.realAt(srcRow, srcCol);
    default:
        return store_.textAt(row, col) == src.store_.textAt(srcRow, srcCol);
    }
}

void DataSet::copyCell(int col, const DataSet& src, int srcCol, int srcRow)
{
    const FieldType type = store_.type(col);
    const int id = type == FieldType::Integer ? QMetaType::LongLong : type == FieldType::Float ? QMetaType::Double : QMetaType::QString;
    QVariant& slot = buffer_[col];
    if (TypeIdOf(slot) != id) {
        QVariant& spare = spare_[col];
        if (TypeIdOf(spare) == id)
            slot.swap(spare); // the slot is free: spare takes its null
        else
            slot = QVariant(QMetaType(id));
    }
    // Written in place (data() detaches a shared value and marks the value set).
    void* p = slot.data();
    switch (type) {
    case FieldType::Integer:
        *static_cast<qint64*>(p) = src.store_.intAt(srcRow, srcCol);
        return;
    case FieldType::Float:
        *static_cast<double*>(p) = src.store_.realAt(srcRow, srcCol);
        return;
    default:
        break;
    }
    // No allocation while the string is unshared and large enough.
    const QStringView text = src.store_.textAt(srcRow, srcCol);
    QString& s = *static_cast<QString*>(p);
    s.resize(text.size());
    if (!text.isEmpty())
        std::memcpy(s.data(), text.data(), size_t(text.size()) * sizeof(QChar));
}

void DataSet::SetValueFrom(int col, const DataSet& src, int srcCol)
{
    checkAssignable(col);
    const int srcRow = directSourceRow(col, src, srcCol);
    if (srcRow < 0) {
        SetValue(col, src.Value(srcCol));
        return;
    }
    copyCell(col, src, srcCol, srcRow);
    assigned_[size_t(col)] = 1;
    modified_ = true;
    if (!disabled_)
        emit rowChanged(pos_);
}

bool DataSet::SetValueFromIfChanged(int col, const DataSet& src, int srcCol)
{
    checkAssignable(col);
    const int srcRow = state_ == DataSetState::Edit && !assigned_[size_t(col)] ? directSourceRow(col, src, srcCol) : -1;
    if (srcRow < 0)
        return SetValueIfChanged(col, src.Value(srcCol));
    if (cellEqualsSource(col, src, srcCol, srcRow))
        return false;
    copyCell(col, src, srcCol, srcRow);
    assigned_[size_t(col)] = kAssignedChanged;
    modified_ = true;
    if (!disabled_)
        emit rowChanged(pos_);
    return true;
}

} // namespace platform::data
