/*
 * Loads a TsqlBlock into a row set and opens or executes it, folding every outcome into qrRows,
 * qrEmpty or qrFailed. The begin and finish pair splits an open so the caller can work while the
 * rows are fetched.
 */
#include "tumbler/util/query_runner.h"
#include "platform/data/data_set.h"
#include <exception>

int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode)
{
    return OpenOrExecXQuery(rowSet, block, openMode, {});
}

namespace {

void LoadBlock(platform::data::DataSet& rowSet, const TsqlBlock& block, const QList<QVariant>& params)
{
    rowSet.Close();
    rowSet.ClearSql();
    // Only the first sqlBlen lines are sent, at most kSqlBlockLines. A length of 0 or less leaves
    // the statement empty.
    const int lines = std::min<int>(block.sqlBlen, kSqlBlockLines);
    for (int i = 0; i < lines; ++i)
        rowSet.AddSql(block.sqlOrders[i]);
    rowSet.SetParams(params);
}

// An opened row set's result, its cursor on the first row.
int OpenedResult(platform::data::DataSet& rowSet)
{
    // Three rows give qrRows with the cursor on the first; none give qrEmpty.
    if (rowSet.RecordCount() > 0) {
        rowSet.First();
        return qrRows;
    }
    return qrEmpty;
}

} // namespace

int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode,
                     const QList<QVariant>& params)
{
    try {
        LoadBlock(rowSet, block, params);
        if (openMode) {
            rowSet.Open();
            return OpenedResult(rowSet);
        }
        // A statement that affected no rows counts as failed, like an error.
        return rowSet.Execute() > 0 ? qrRows : qrFailed;
    } catch (const std::exception&) {
        return qrFailed;
    }
}

void BeginXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block)
{
    try {
        LoadBlock(rowSet, block, {});
        rowSet.BeginOpen();
    } catch (const std::exception&) {
        // FinishXQuery opens again and meets the same error
    }
}

int FinishXQuery(platform::data::DataSet& rowSet)
{
    try {
        rowSet.FinishOpen();
        return OpenedResult(rowSet);
    } catch (const std::exception&) {
        return qrFailed;
    }
}
