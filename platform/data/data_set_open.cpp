// Opening a data set: at once, or in two halves with the rows read on a worker thread.
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include "platform/data/filter_expr.h"
#include "platform/data/sort_spec.h"
#include <utility>

namespace platform::data {

// The statement that opens the data set; throws when there is none.
QString DataSet::openStatement()
{
    Backend& be = backend();
    if (type_ == CommandType::Table) {
        if (tableName_.isEmpty())
            throw DataError(QStringLiteral("No table name is given."));
        return QStringLiteral("SELECT * FROM ") + be.dialect().TableReference(tableName_);
    }
    const QString sql = sql_.join(u'\n');
    if (sql.trimmed().isEmpty())
        throw DataError(QStringLiteral("Command text was not set for the command object."));
    return sql;
}

// Reads the rows into the store (the part of Open that may run on another thread).
void DataSet::fetchRows(Backend& be, const QString& sql, const Params& params)
{
    try {
        store_.Clear();
        be.Query(sql, params, store_);
        store_.Shrink();
    } catch (...) {
        store_.Clear();
        throw;
    }
}

void DataSet::Open()
{
    if (Active())
        return;
    if (fetcher_.joinable()) {
        FinishOpen();
        return;
    }
    const QString sql = openStatement();
    try {
        fetchRows(backend(), sql, type_ == CommandType::Text ? params_ : Params());
    } catch (...) {
        fieldIndex_.clear();
        throw;
    }
    completeOpen();
}

void DataSet::BeginOpen()
{
    if (Active() || fetcher_.joinable())
        return;
    const QString sql = openStatement();
    Backend* be = &backend();
    Params params = type_ == CommandType::Text ? params_ : Params();
    fetchError_ = nullptr;
    fetcher_ = std::thread([this, be, sql, params = std::move(params)] {
        try {
            fetchRows(*be, sql, params);
        } catch (...) {
            fetchError_ = std::current_exception();
        }
    });
}

void DataSet::FinishOpen()
{
    if (!fetcher_.joinable()) {
        Open();
        return;
    }
    fetcher_.join();
    if (fetchError_) {
        fieldIndex_.clear();
        std::exception_ptr e = std::exchange(fetchError_, nullptr);
        std::rethrow_exception(e);
    }
    completeOpen();
}

// Waits for a fetch begun by BeginOpen and drops what it read.
void DataSet::abandonFetch()
{
    if (!fetcher_.joinable())
        return;
    fetcher_.join();
    fetchError_ = nullptr;
    store_.Clear();
}

// The rest of Open, once the rows are in the store.
void DataSet::completeOpen()
{
    try {
        const QList<FieldInfo> fields = store_.Fields();
        fieldIndex_.clear();
        for (int i = int(fields.size()) - 1; i >= 0; --i)
            fieldIndex_.insert(fields[i].name.toLower(), i);
        filter_.reset();
        sort_.reset();
        if (filtered_ && !filterText_.trimmed().isEmpty())
            filter_ = std::make_shared<FilterExpr>(FilterExpr::Parse(filterText_, fields));
        if (!sortText_.trimmed().isEmpty())
            sort_ = std::make_shared<SortSpec>(SortSpec::Parse(sortText_, fields));
    } catch (...) {
        store_.Clear();
        fieldIndex_.clear();
        throw;
    }
    deleted_.assign(size_t(store_.RowCount()), 0);
    liveRows_ = store_.RowCount();
    indexes_.clear();
    lastIndex_ = nullptr;
    lastFields_.clear();
    primaryKeyRead_ = false;
    primaryKey_.clear();
    forgetEdits();
    state_ = DataSetState::Browse;
    rebuildView();
    pos_ = viewCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = viewCount() == 0;
    notifyReset();
    if (!disabled_)
        emit stateChanged(state_);
}

} // namespace platform::data
