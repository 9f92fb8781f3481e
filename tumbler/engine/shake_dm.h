#pragma once
// The mixer's data module: the source and destination connections, the four row sets of a
// template run, the shared statement block and the work lists of one run.
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "tumbler/util/sql_block.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A field name list with exact (case-sensitive) membership and the position of each name.
class TNameList {
public:
    void clear();
    void assign(const QStringList& names);
    const QStringList& names() const { return names_; }
    // Exact membership.
    bool contains(const QString& name) const { return index_.contains(name); }
    // Position of the first field of exactly that name, -1 when absent.
    int indexOf(const QString& name) const { return index_.value(name, -1); }

private:
    QStringList names_;
    QHash<QString, int> index_;
};

// How the mix list meets the opened row sets: the columns each entry reads and writes,
// resolved once per run (exact names) instead of once per row.
struct TMixPlanItem {
    int destCol = -1; // column of destField in dMQuery; -1: not a destination field
    int srcCol = -1;  // column of srcField in sMQuery; -1: not a source field
};

struct TKeyPlan {
    QString names;            // key field names joined with ";"
    std::vector<int> srcCols; // source column per key field; -1: no mapped source field
    bool ok = false;          // every key field has a source column
};

class TshakeDM {
public:
    TshakeDM();
    TshakeDM(const TshakeDM&) = delete;
    TshakeDM& operator=(const TshakeDM&) = delete;

    platform::data::Connection sConnect; // source connection
    platform::data::Connection dConnect; // destination connection; carries the transaction
    platform::data::DataSet sMQuery;     // source master rows
    platform::data::DataSet dMQuery;     // the whole destination master table
    platform::data::DataSet sSQuery;     // source slave rows
    platform::data::DataSet dSQuery;     // the whole destination slave table

    TsqlBlock sqlBlock; // the statement block every builder of the engine fills

    // Work lists of one run: filled by OpenShake, released by CloseShake.
    TNameList sourceFieldNames;
    TNameList destFieldNames;
    TNameList destSlaveFieldNames;
    QStringList inListLines;

    // Keys of the current source row, rebuilt for every step.
    QString editKeyNames, insertKeyNames;
    QVariant editKeyValues, insertKeyValues;

    // The resolved mix list (rebuilt when the mix list grows or the row sets reopen).
    std::vector<TMixPlanItem> mixPlan;
    int mixPlanCount = -1;
    TKeyPlan editKeyPlan, insertKeyPlan;
    // The edit step of the current source row looked for its key and found no row (and so
    // changed nothing): an insert step on the same key need not look again.
    bool editKeyMissing = false;

    // Releases the work lists and the resolved plan.
    void ClearWork();
};

// The program's data module, created on first use and living until the program ends.
TshakeDM& shakeDM();
