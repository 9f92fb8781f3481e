#pragma once
// The mixer's statement runner: sends a statement block to a row set and opens or executes it.
#include "tumbler/util/sql_block.h"
#include <QList>
#include <QVariant>

namespace platform::data {
class DataSet;
}

// Results of OpenOrExecXQuery.
enum : int {
    qrRows = 0,   // opened with rows (cursor on the first), or executed with rows affected
    qrEmpty = 1,  // opened without rows
    qrFailed = 2, // failed, or executed without any row affected
};

// Closes the row set, puts lines 1..sqlBlen of the block into its statement, then opens it
// (openMode) or executes it. Errors give qrFailed; nothing is shown.
int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode);

// The same with values bound to the statement's placeholders (so no value is pasted into it).
int OpenOrExecXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block, bool openMode,
                     const QList<QVariant>& params);

// OpenOrExecXQuery's open mode in two halves: BeginXQuery starts fetching the rows on a
// worker thread; FinishXQuery waits for them and gives the result. In between, neither the
// row set nor its connection may be used.
void BeginXQuery(platform::data::DataSet& rowSet, const TsqlBlock& block);
int FinishXQuery(platform::data::DataSet& rowSet);
