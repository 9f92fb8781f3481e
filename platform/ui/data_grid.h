#pragma once
// The data grid: shows a data set through a DataModel; the current row follows the cursor and a
// click moves the cursor. Cell and title clicks are reported with the column; the selected
// field (name, value text) is the current column of the current record.
#include "platform/ui/data_model.h"
#include <QTableView>

namespace platform::ui {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    void SetDataSet(platform::data::DataSet* ds);
    platform::data::DataSet* dataSet() const { return model_->dataSet(); }
    DataModel* dataModel() const { return model_; }

    void SetReadOnly(bool on);
    bool ReadOnly() const { return model_->ReadOnly(); }

    // The field of the current column: its index (-1 when none), name and value as text.
    int SelectedIndex() const;
    QString SelectedFieldName() const;
    QString SelectedFieldText() const;
    void SetSelectedIndex(int column);

    // What a click does, also callable by tests: moves the cursor and reports the click.
    void ClickCell(int row, int column);
    void ClickTitle(int column);

signals:
    void cellClicked(int column);
    void titleClicked(int column);

private:
    void followCursor(int position);
    DataModel* model_;
    bool moving_ = false;
};

} // namespace platform::ui
