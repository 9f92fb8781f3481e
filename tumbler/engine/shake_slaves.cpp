#include "tumbler/engine/shake_slaves.h"
#include "tumbler/util/dialect_literals.h"
#include "tumbler/util/query_runner.h"
#include "tumbler/util/stv_values.h"
#include <exception>

namespace {

// The link value as the parameter standing for its literal; false when the literal of the
// link type cannot be formed (then no statement runs).
bool LinkParam(const platform::data::Connection& c, const QVariant& value, int type, QVariant& param)
{
    bool ok = false;
    StvValueToSqlText(value, type, ok, SqlLiteralStyleOf(c.Dialect()));
    if (!ok)
        return false;
    param = StvValueToParam(value, type, ok);
    return ok;
}

} // namespace

bool DeleteDestSlaves(TshakeDM& dm, const TShakeRec& rec, const QVariant& destLink)
{
    QVariant param;
    if (!LinkParam(dm.dConnect, destLink, rec.linkType, param))
        return false;
    TsqlBlock& b = dm.sqlBlock;
    b.clear();
    b.sqlBlen = 2;
    b.sqlOrders[0] = QStringLiteral("DELETE FROM ") + rec.destSlaveTable;
    b.sqlOrders[1] = QStringLiteral("WHERE ") + rec.destSlaveLink + QStringLiteral(" = ")
        + dm.dConnect.Dialect().Placeholder(0);
    // Run on the connection, so the destination slave row set stays open for the copy.
    try {
        return dm.dConnect.Execute(b.sqlOrders[0] + u'\n' + b.sqlOrders[1], {param}) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool CopySlaves(TshakeDM& dm, const TShakeRec& rec, const QVariant& srcLink, const QVariant& destLink)
{
    QVariant param;
    if (!LinkParam(dm.sConnect, srcLink, rec.linkType, param))
        return false;
    TsqlBlock& b = dm.sqlBlock;
    b.clear();
    b.sqlBlen = 2;
    b.sqlOrders[0] = QStringLiteral("SELECT * FROM ") + rec.srcSlaveTable;
    b.sqlOrders[1] = QStringLiteral("WHERE ") + rec.srcSlaveLink + QStringLiteral(" = ")
        + dm.sConnect.Dialect().Placeholder(0);
    const int found = OpenOrExecXQuery(dm.sSQuery, b, true, {param});
    if (found == qrFailed)
        return false;
    if (found == qrEmpty)
        return true;
    // The whole destination slave table stays open from OpenShake; rows are only appended
    // to it, so it is opened again only when it is not open.
    if (!dm.dSQuery.Active()) {
        b.clear();
        b.sqlBlen = 1;
        b.sqlOrders[0] = QStringLiteral("SELECT * FROM ") + rec.destSlaveTable;
        if (OpenOrExecXQuery(dm.dSQuery, b, true) == qrFailed)
            return false;
        dm.destSlaveFieldNames.assign(dm.dSQuery.FieldNames());
    }
    bool result = true;
    dm.sSQuery.First();
    while (!dm.sSQuery.Eof()) {
        dm.dSQuery.Append();
        if (CopySlaveRow(dm, rec, destLink)) {
            try {
                dm.dSQuery.Post();
            } catch (const std::exception&) {
                dm.dSQuery.Cancel();
                result = false;
            }
        } else {
            dm.dSQuery.Cancel();
            result = false;
        }
        dm.sSQuery.Next();
    }
    return result;
}

bool CopySlaveRow(TshakeDM& dm, const TShakeRec& rec, const QVariant& destLink)
{
    try {
        for (int col = 0; col < dm.sSQuery.FieldCount(); ++col) {
            const QString name = dm.sSQuery.FieldName(col);
            const int destCol = dm.destSlaveFieldNames.indexOf(name);
            if (destCol < 0)
                continue;
            if (name == rec.indexFields[1])
                continue;
            if (name == rec.srcSlaveLink)
                dm.dSQuery.SetValue(destCol, destLink);
            else
                dm.dSQuery.SetValueFrom(destCol, dm.sSQuery, col);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
