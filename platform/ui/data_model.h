#pragma once
// A Qt table model over a data set: one row per record in the current order (a pending new
// record included), display texts in the platform's default form, edits through the data set.
#include "platform/data/data_set.h"
#include <QAbstractTableModel>
#include <QPointer>

namespace platform::ui {

// Lets the data layer's login prompt ask through the dialog service (Dialogs().Login).
// The programs call it once at start.
void InstallLoginDialog();

class DataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataModel(QObject* parent = nullptr);
    void SetDataSet(platform::data::DataSet* ds);
    platform::data::DataSet* dataSet() const { return ds_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool ReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves the data set to the row, puts it in edit mode and assigns the field; an error
    // goes to the default error box.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void reset();
    QPointer<platform::data::DataSet> ds_;
    QList<QMetaObject::Connection> links_;
    int rows_ = 0, cols_ = 0;
    bool readOnly_ = false;
};

} // namespace platform::ui
