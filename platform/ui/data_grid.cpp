/*
 * Binds a table view to a data set through a DataModel and keeps the view's current row and the
 * data set's cursor in step in both directions. Grid moves call MoveTo, and the data set's
 * cursorMoved calls followCursor. The moving_ flag is set around each move the grid makes itself,
 * so the echo from the other side is ignored instead of looping back. Cell clicks go through
 * ClickCell, which moves the cursor, selects the column and emits cellClicked. Header clicks emit
 * titleClicked.
 */
#include "platform/ui/data_grid.h"
#include "platform/ui/guard.h"
#include <QHeaderView>

namespace platform::ui {

using platform::data::DataSet;

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataModel(this))
{
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // ClickCell runs under Guarded, so an exception from MoveTo shows in the error box instead of
    // reaching the event loop.
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Guarded([&] { ClickCell(i.row(), i.column()); }); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::ClickTitle);
    // Keyboard moves: the cursor follows the grid's current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                DataSet* ds = dataSet();
                // Skips the grid's own moves, column-only moves within the same row, and moves to
                // the row the data set is already on; any other row change calls MoveTo.
                if (moving_ || !ds || !now.isValid() || now.row() == before.row() || now.row() == ds->CurrentPosition())
                    return;
                moving_ = true;
                Guarded([&] { ds->MoveTo(now.row()); });
                moving_ = false;
            });
}

void DataGrid::SetDataSet(DataSet* ds)
{
    // Drops every connection from the previous data set to this grid, so the old set's cursorMoved
    // no longer drives the view.
    if (DataSet* old = dataSet())
        disconnect(old, nullptr, this, nullptr);
    model_->SetDataSet(ds);
    if (ds) {
        connect(ds, &DataSet::cursorMoved, this, &DataGrid::followCursor);
        followCursor(ds->CurrentPosition());
    }
}

void DataGrid::SetReadOnly(bool on)
{
    model_->SetReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
}

void DataGrid::followCursor(int position)
{
    if (moving_)
        return;
    DataSet* ds = dataSet();
    // Positions outside the model's rows, such as -1 on an empty set, leave the view unchanged.
    if (!ds || position < 0 || position >= model_->rowCount())
        return;
    // Keeps the current column when the row changes; it falls back to column 0 when there is none
    // or the new data set has fewer fields.
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    if (col >= model_->columnCount())
        col = 0;
    if (model_->columnCount() == 0)
        return;
    // While moving_ is set, the currentChanged handler does not call MoveTo back on the data set.
    moving_ = true;
    const QModelIndex target = model_->index(position, col);
    if (currentIndex() != target)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    moving_ = false;
}

int DataGrid::SelectedIndex() const
{
    DataSet* ds = dataSet();
    if (!ds || !ds->Active() || ds->FieldCount() == 0)
        return -1;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    // A current column past the field count gives -1, as does an inactive or fieldless data set.
    return col < ds->FieldCount() ? col : -1;
}

QString DataGrid::SelectedFieldName() const
{
    const int col = SelectedIndex();
    return col >= 0 ? dataSet()->FieldName(col) : QString();
}

QString DataGrid::SelectedFieldText() const
{
    const int col = SelectedIndex();
    return col >= 0 ? dataSet()->Text(col) : QString();
}

void DataGrid::SetSelectedIndex(int column)
{
    DataSet* ds = dataSet();
    if (!ds || column < 0 || column >= model_->columnCount())
        return;
    // A negative cursor position is clamped to row 0.
    const int row = std::max(ds->CurrentPosition(), 0);
    if (row < model_->rowCount()) {
        // Flagged so that selecting the column does not move the cursor.
        moving_ = true;
        selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect);
        moving_ = false;
    }
}

void DataGrid::ClickCell(int row, int column)
{
    DataSet* ds = dataSet();
    if (!ds || !ds->Active())
        return;
    if (row != ds->CurrentPosition())
        ds->MoveTo(row); // a refused post raises to the caller's guard
    // The column is selected even when the row did not change.
    SetSelectedIndex(column);
    emit cellClicked(column);
}

void DataGrid::ClickTitle(int column)
{
    emit titleClicked(column);
}

} // namespace platform::ui
