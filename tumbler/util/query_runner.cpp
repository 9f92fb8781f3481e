#include "tumbler/util/query_runner.h"
#include "platform/data/data_set.h"
#include <exception>

int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode)
{
    return OpenOrExecXQuery(rowSet, block, openMode, {});
}

int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode,
                     const QList<QVariant>& params)
{
    try {
        rowSet.Close();
        rowSet.ClearSql();
        const int lines = std::min<int>(block.sqlBlen, kSqlBlockLines);
        for (int i = 0; i < lines; ++i)
            rowSet.AddSql(block.sqlOrders[i]);
        rowSet.SetParams(params);
        if (openMode) {
            rowSet.Open();
            if (rowSet.RecordCount() > 0) {
                rowSet.First();
                return qrRows;
            }
            return qrEmpty;
        }
        return rowSet.Execute() > 0 ? qrRows : qrFailed;
    } catch (const std::exception&) {
        return qrFailed;
    }
}
