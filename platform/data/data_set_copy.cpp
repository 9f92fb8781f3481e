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
    QVariant& slot = buffer_[col];
    switch (store_.type(col)) {
    case FieldType::Integer:
        slot = QVariant(qint64(src.store_.intAt(srcRow, srcCol)));
        return;
    case FieldType::Float:
        slot = QVariant(src.store_.realAt(srcRow, srcCol));
        return;
    default:
        break;
    }
    const QStringView text = src.store_.textAt(srcRow, srcCol);
    if (TypeIdOf(slot) != QMetaType::QString) {
        QVariant& spare = spare_[col];
        if (TypeIdOf(spare) == QMetaType::QString)
            slot.swap(spare);
        else
            slot = QVariant(QMetaType::fromType<QString>());
    }
    // Written in place: no allocation while the string is unshared and large enough.
    QString& s = *static_cast<QString*>(slot.data());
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
