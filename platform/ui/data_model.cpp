/*
 * Adapts a data set to Qt's table model by caching its row and column counts in rows_ and cols_
 * and updating them from the data set's signals. A single-row insert or removal is reported
 * incrementally only when the count changed by exactly one; any other mismatch falls back to a
 * full reset. The vertical header marks the current record according to the data set's state.
 * Edits go through setData under Guarded. A login handler is also installed so that the data
 * layer's login prompt is answered by the dialog service.
 */
#include "platform/ui/data_model.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

namespace platform::ui {

void InstallLoginDialog()
{
    // User and password are passed by reference and are overwritten only when the dialog is
    // accepted; a cancel returns false and leaves them unchanged.
    platform::data::SetLoginHandler([](QString& user, QString& password) {
        LoginRequest req{user, password};
        if (!Dialogs().Login(req))
            return false;
        user = req.user;
        password = req.password;
        return true;
    });
}

using platform::data::DataSet;
using platform::data::DataSetState;

DataModel::DataModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataModel::SetDataSet(DataSet* ds)
{
    // links_ holds every connection to the previous data set, so clearing it here leaves only the
    // new set's signals reaching this model.
    for (const auto& l : links_)
        disconnect(l);
    links_.clear();
    ds_ = ds;
    if (ds) {
        links_ << connect(ds, &DataSet::dataReset, this, &DataModel::reset);
        links_ << connect(ds, &DataSet::rowChanged, this, [this](int pos) {
            if (pos >= 0 && pos < rows_)
                emit dataChanged(index(pos, 0), index(pos, std::max(cols_ - 1, 0)));
            // Refreshes the whole vertical header because the current-record mark may have moved
            // onto or off this row.
            emit headerDataChanged(Qt::Vertical, 0, std::max(rows_ - 1, 0));
        });
        links_ << connect(ds, &DataSet::rowInserted, this, [this](int pos) {
            // Inserts incrementally only when the data set grew by exactly one row. For example,
            // rows_ 5 and DisplayRowCount 6 inserts at pos; any other count resets the model.
            if (ds_->DisplayRowCount() != rows_ + 1) {
                reset();
                return;
            }
            beginInsertRows({}, pos, pos);
            rows_ = ds_->DisplayRowCount();
            endInsertRows();
        });
        links_ << connect(ds, &DataSet::rowRemoved, this, [this](int pos) {
            // A removal must shrink the count by one and name an existing row; otherwise the model
            // is reset.
            if (ds_->DisplayRowCount() != rows_ - 1 || pos >= rows_) {
                reset();
                return;
            }
            beginRemoveRows({}, pos, pos);
            rows_ = ds_->DisplayRowCount();
            endRemoveRows();
        });
        links_ << connect(ds, &DataSet::stateChanged, this, [this] {
            if (rows_ > 0)
                emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
        });
    }
    // Runs even when ds is null, which leaves the view with no rows or columns.
    reset();
}

void DataModel::reset()
{
    beginResetModel();
    rows_ = ds_ ? ds_->DisplayRowCount() : 0;
    cols_ = ds_ ? ds_->FieldCount() : 0;
    endResetModel();
}

int DataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int DataModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant DataModel::data(const QModelIndex& index, int role) const
{
    // Checks the data set's live counts rather than the cached ones, so an index that became stale
    // before its signal arrived returns nothing.
    if (!ds_ || !index.isValid() || index.row() >= ds_->DisplayRowCount() || index.column() >= ds_->FieldCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return ds_->TextAt(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        // Integer, Float and Currency fields are right-aligned; every other type is left-aligned.
        switch (ds_->FieldTypeOf(index.column())) {
        case platform::data::FieldType::Integer:
        case platform::data::FieldType::Float:
        case platform::data::FieldType::Currency:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant DataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !ds_)
        return {};
    if (orientation == Qt::Horizontal)
        return ds_->FieldName(section);
    // The indicator column: the current record, marked by its state.
    if (section != ds_->CurrentPosition())
        return QString();
    // Edit shows "I", Insert shows "*", and any other state shows the arrow.
    switch (ds_->State()) {
    case DataSetState::Edit:
        return QStringLiteral("I");
    case DataSetState::Insert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("▶");
    }
}

Qt::ItemFlags DataModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!readOnly_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!ds_ || readOnly_ || role != Qt::EditRole || !index.isValid())
        return false;
    // Comparing with the displayed text keeps the record out of edit mode when an editor closes
    // without a change.
    if (ds_->TextAt(index.row(), index.column()) == value.toString())
        return false; // nothing typed
    // Returns false, after the error box is shown, when moving, entering edit mode or assigning
    // throws.
    return Guarded([&] {
        ds_->MoveTo(index.row());
        ds_->Edit();
        // Empty text is stored as a null QVariant, which clears the field instead of writing an
        // empty string.
        ds_->SetValue(index.column(), value.toString().isEmpty() ? QVariant() : value);
    });
}

} // namespace platform::ui
