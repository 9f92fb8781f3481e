/*
 * Turns a recipe template into open connections and row sets. It builds a connection string per
 * connection kind, composes the source master statement from the table or query plus date and
 * IN-list restrictions, and opens the row sets on the shared statement block. Failures set bits of
 * the returned byte instead of throwing. The destination side is opened only after the source side
 * gave 0. CloseShake undoes any of this, guarding each row set and connection on its own.
 */
#include "tumbler/engine/shake_open.h"
#include "platform/os/ansi_text.h"
#include "platform/os/day_serial.h"
#include "tumbler/engine/date_macros.h"
#include "tumbler/util/day_numbers.h"
#include "tumbler/util/query_runner.h"
#include <exception>
#include <optional>

using platform::data::DataSet;

// The kind alone picks the string; user, password, catalog, port and initial catalog are pasted in
// as given, and kinds 2 and 3 use only the data source.
QString ShakeConnectionString(std::uint8_t kind, const QString& dataSource, const QString& userID,
                              const QString& password, const QString& catalog, const QString& port,
                              const QString& initCatalog)
{
    switch (kind) {
    case ckSQL:
        // Without a user ID kind 1 uses the integrated-security form, which carries no user or
        // password.
        if (userID.isEmpty())
            return QStringLiteral("Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=")
                + catalog + QStringLiteral(";Data Source=") + dataSource
                + QStringLiteral(";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096");
        return QStringLiteral("Persist Security Info=true;User ID=") + userID + QStringLiteral(";Password=") + password
            + QStringLiteral(";Provider=SQLOLEDB.1;Initial Catalog=") + catalog + QStringLiteral(";Data Source=")
            + dataSource + QStringLiteral(";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096");
    case ckMDB:
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource
            + QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";Persist Security Info=False");
    case ckXLS:
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource
            + QStringLiteral(";Extended Properties=Excel 8.0;Persist Security Info=False");
    case ckMSQ:
        // Kind 4 has no form without a user, so the string is empty.
        if (userID.isEmpty())
            return {};
        return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 Driver;SERVER=")
            + dataSource + QStringLiteral(";DATABASE=") + catalog + QStringLiteral(";UID=") + userID
            + QStringLiteral(";PASSWORD=") + password + QStringLiteral(";PORT=") + port
            + QStringLiteral("\";Initial Catalog=") + initCatalog;
    default:
        return {};
    }
}

QString SourceConnectionString(const TShakeRec& r)
{
    return ShakeConnectionString(r.srcType, r.srcDataSource, r.srcUserID, r.srcPassword, r.srcCatalog, r.srcPort,
                                 r.srcInitCatalog);
}

QString DestConnectionString(const TShakeRec& r)
{
    return ShakeConnectionString(r.destType, r.destDataSource, r.destUserID, r.destPassword, r.destCatalog,
                                 r.destPort, r.destInitCatalog);
}

// A plain substring test: "SELECT a FROM t" passes, "select a from t" fails for want of upper-case
// SELECT, and "SELECT UPDATED FROM t" fails because UPDATE occurs inside UPDATED.
bool IsSelectStatement(const QString& text)
{
    if (!text.contains(QLatin1String("SELECT")))
        return false;
    for (const char* word : {"UPDATE", "INTO", "INSERT", "DELETE", "ALTER", "TRUNCATE", "DROP"})
        if (text.contains(QLatin1String(word)))
            return false;
    return true;
}

namespace {

// Each condition is parenthesized so restrictions chain: "SELECT * FROM t" after two calls reads
// "SELECT * FROM t WHERE (a) AND (b)". WHERE is found anywhere in the text, case-sensitive.
void AppendRestriction(QString& statement, const QString& condition)
{
    statement += statement.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (");
    statement += condition + u')';
}

// A plain decimal number: optional sign, digits, an optional fraction after a point and an
// optional exponent. Nothing else may go into a statement from an unquoted IN list.
bool IsPlainNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    auto digits = [&] {
        const int start = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - start;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int count = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        count += digits();
    }
    // The count sums digits on both sides of the point, so "5." and ".5" pass while ".", "+" or ""
    // fail.
    if (count == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // The exponent needs at least one digit: "-1.5e3" passes, "1e" and "1e+" fail.
        if (digits() == 0)
            return false;
    }
    // Anything left over fails, including spaces, which are never skipped: " 1" and "1;x" are
    // refused.
    return i == n;
}

} // namespace

// Returns false without touching the statement when the macro is out of range, today's date is
// invalid or a month start cannot be formed; otherwise exactly one restriction is appended.
bool ApplyDateMacro(QString& statement, const QString& field, int macro)
{
    if (macro < dmPrevMonthMDB || macro > dmUntilNowSQL)
        return false;
    const QDate today = platform::os::Today();
    if (!today.isValid())
        return false;
    const int m = today.month(), y = today.year();
    // Odd macros add 2 to every day number they write, even ones add nothing.
    const bool jet = (macro % 2) == 1; // the _MDB macros count Jet day numbers
    const int shift = jet ? 2 : 0;
    auto first = [&](int month) -> std::optional<qint64> {
        const auto s = FirstOfMonthDayNo(month, y);
        if (!s)
            return std::nullopt;
        return qint64(*s) + shift;
    };
    QString condition;
    switch (macro) {
    case dmPrevMonthMDB:
    case dmPrevMonthSQL:
    case dmThisMonthMDB:
    case dmThisMonthSQL: {
        // The previous-month pair takes month m-1, the this-month pair month m. The values 0 or 13
        // go to FirstOfMonthDayNo as they are, and the macro fails when it gives no value.
        const int from = macro <= dmPrevMonthSQL ? m - 1 : m;
        const auto lower = first(from), upper = first(from + 1);
        if (!lower || !upper)
            return false;
        // The upper bound is the next month's first day number minus 1, so both ends of the
        // between are inside the month.
        condition = field + QStringLiteral(" between ") + QString::number(*lower) + QStringLiteral(" AND ")
            + QString::number(*upper - 1);
        break;
    }
    case dmFromTMonthMDB:
    case dmFromTMonthSQL:
    case dmUntilTMonthMDB:
    case dmUntilTMonthSQL: {
        const auto n = first(m);
        if (!n)
            return false;
        // The from-pair keeps rows at or after this month's first day, the until-pair rows before
        // it.
        condition = field + (macro <= dmFromTMonthSQL ? QStringLiteral(" >= ") : QStringLiteral(" < "))
            + QString::number(*n);
        break;
    }
    default: {
        // The remaining macros compare with today's own day number rather than a month start; odd
        // ones still add the shift.
        const qint64 n = qint64(platform::os::DateToSerial(today)) - 2 + shift;
        condition = field + (macro <= dmFromNowSQL ? QStringLiteral(" >= ") : QStringLiteral(" < "))
            + QString::number(n);
        break;
    }
    }
    AppendRestriction(statement, condition);
    return true;
}

bool ApplyDateMacros(QString& statement, const TShakeRec& rec)
{
    bool ok = true;
    // Entries beyond kMaxVarDates are ignored even when the count says more.
    for (int i = 0; i < rec.varDateCount && i < kMaxVarDates; ++i) {
        const int macro = DateMacroOf(rec.varDates[size_t(i)].vdMacro);
        // An unknown macro name counts as a failure, and later entries are still applied after any
        // failure.
        if (macro == dmNone || !ApplyDateMacro(statement, rec.varDates[size_t(i)].vdField, macro))
            ok = false;
    }
    return ok;
}

bool ApplyInList(QString& statement, const TQueryINListRec& inList, QStringList* lines)
{
    // The option is matched case-sensitive anywhere in its text.
    const bool quoted = inList.inOption.contains(QLatin1String("QUOTED"));
    QStringList read;
    // An unreadable file leaves the statement and lines untouched.
    if (!platform::os::ReadAnsiLines(inList.inFileName, read))
        return false;
    QStringList values;
    values.reserve(read.size());
    for (const QString& line : read) {
        if (quoted) {
            QString v = line;
            // Embedded quotes are doubled, so O'Neil becomes 'O''Neil'.
            v.replace(u'\'', QStringLiteral("''"));
            values << u'\'' + v + u'\'';
        } else {
            // Returning here before anything is appended keeps the statement and lines unchanged
            // on a bad value.
            if (!IsPlainNumber(line))
                return false;
            values << line;
        }
    }
    // Lines are handed out only on success, as read, without the added quotes.
    if (lines)
        *lines = read;
    AppendRestriction(statement, inList.inField + QStringLiteral(" IN (") + values.join(u',') + u')');
    return true;
}

namespace {

// Opens a connection with the string of its kind; false when it did not open.
bool OpenConnection(platform::data::Connection& c, const QString& text, const QString& timeout)
{
    // Closing first makes the new connection string and time-out take effect on a connection a
    // previous template left open.
    try {
        c.Close();
        c.SetConnectionString(text);
        c.SetLoginPrompt(false);
        // A template without a time-out gets the module's 60 s, not the previous template's.
        c.SetConnectionTimeout(timeout.isEmpty() ? 60 : timeout.toInt());
        c.Open();
    } catch (const std::exception&) {
    }
    // Exceptions are swallowed; the connected state alone decides the answer.
    return c.Connected();
}

// Binds the row set to the connection, filter off.
DataSet& PrepareRowSet(DataSet& rowSet, platform::data::Connection& c)
{
    // The filter is reset before the new statement opens, so a filter set by an earlier template
    // cannot hide rows of this one.
    rowSet.SetConnection(&c);
    rowSet.SetFiltered(false);
    rowSet.SetFilter(QString());
    rowSet.Close();
    return rowSet;
}

// Binds the row set and opens the statement block on it.
int OpenRowSet(DataSet& rowSet, platform::data::Connection& c, const TsqlBlock& block)
{
    return OpenOrExecXQuery(PrepareRowSet(rowSet, c), block, true);
}

// Replaces the whole shared block with one line, so each open overwrites the statement of the one
// before.
void SetLine(TsqlBlock& block, const QString& line)
{
    block.clear();
    block.sqlBlen = 1;
    block.sqlOrders[0] = line;
}

// Opens the destination connection and master row set; the bits of what failed.
std::uint8_t OpenDestMaster(TshakeDM& dm, const TShakeRec& rec)
{
    // A failed connection returns its bit at once; no master statement is tried.
    if (!OpenConnection(dm.dConnect, DestConnectionString(rec), rec.destTimeout))
        return orDestConnect;
    SetLine(dm.sqlBlock, QStringLiteral("SELECT * FROM ") + rec.destTable);
    // Only qrFailed counts, so an empty destination table still opens with 0.
    return OpenRowSet(dm.dMQuery, dm.dConnect, dm.sqlBlock) == qrFailed ? orDestMaster : 0;
}

// A destination in a local file may be opened while the source rows are read: opening it
// changes nothing, and it is closed again when the source fails. The source must be an
// SQLite database, whose connections may be used from any one thread at a time.
bool OverlapsDestOpen(const TshakeDM& dm, const TShakeRec& rec)
{
    return (rec.destType == ckMDB || rec.destType == ckXLS)
        && dm.sConnect.Dialect().kind() == platform::data::SqlDialect::Kind::SQLite;
}

// Indexes the destination for the edit step's key (a missing field is left to the step).
void PrepareEditLocate(DataSet& dest, const TShakeRec& rec)
{
    QStringList names;
    for (int i = 0; i < rec.editOnCount && i < kMaxKeyFields; ++i)
        names << rec.editOnFields[size_t(i)];
    // Any empty key field name, or no key at all, skips the index and leaves the failure to the
    // edit step.
    if (names.isEmpty() || names.contains(QString()))
        return;
    try {
        // Fields are joined with ';'; a refused index is ignored.
        dest.PrepareLocate(names.join(u';'));
    } catch (const std::exception&) {
    }
}

} // namespace

std::uint8_t OpenShake(TshakeDM& dm, const TShakeRec& rec)
{
    // Work lists of the previous template are dropped before anything new is filled.
    dm.ClearWork();
    std::uint8_t result = 0;
    // Engaged only when the destination was opened while the source was read.
    std::optional<std::uint8_t> destEarly; // the destination's bits when opened alongside

    if (!OpenConnection(dm.sConnect, SourceConnectionString(rec), rec.srcTimeout))
        result |= orSourceConnect;
    if (dm.sConnect.Connected()) {
        QString line;
        // Without a query the whole source table is read; a refused query leaves the line empty
        // and sets the statement bit, yet the steps below still run on that line.
        if (!rec.hasQuery)
            line = QStringLiteral("SELECT * FROM ") + rec.srcTable;
        else if (IsSelectStatement(rec.queryString))
            line = rec.queryString;
        else
            result |= orSourceStatement;
        // Date and IN-list restrictions are appended in this order, each after the query or table
        // line.
        if (rec.hasVarDate && !ApplyDateMacros(line, rec))
            result |= orSourceStatement;
        if (rec.hasInList && !ApplyInList(line, rec.queryInList, &dm.inListLines))
            result |= orSourceStatement;
        // The source line must be opened before the slave statement below overwrites the block.
        SetLine(dm.sqlBlock, line);
        int opened;
        // The overlapped path is taken only when nothing failed so far; its destination bits are
        // kept for later instead of ORed now.
        if (result == 0 && OverlapsDestOpen(dm, rec)) {
            BeginXQuery(PrepareRowSet(dm.sMQuery, dm.sConnect), dm.sqlBlock);
            destEarly = OpenDestMaster(dm, rec);
            // The edit key index is built while the source statement is still running.
            if (*destEarly == 0)
                PrepareEditLocate(dm.dMQuery, rec); // while the source is still being read
            opened = FinishXQuery(dm.sMQuery);
        } else {
            opened = OpenRowSet(dm.sMQuery, dm.sConnect, dm.sqlBlock);
        }
        if (opened == qrFailed) {
            result |= orSourceMaster;
        } else {
            // Field names are taken before the filter, which hides rows, not columns.
            dm.sourceFieldNames.assign(dm.sMQuery.FieldNames());
            if (rec.hasSlaves) {
                SetLine(dm.sqlBlock, QStringLiteral("SELECT * FROM ") + rec.srcSlaveTable);
                if (OpenRowSet(dm.sSQuery, dm.sConnect, dm.sqlBlock) == qrFailed)
                    result |= orSourceSlave;
            }
            // A refused filter sets its bit but leaves the source row set open.
            if (rec.hasFilter) {
                try {
                    dm.sMQuery.SetFilter(rec.filterString);
                    dm.sMQuery.SetFiltered(true);
                } catch (const std::exception&) {
                    result |= orSourceFilter;
                }
            }
        }
    }

    // Any source bit ends the run here; the destination is opened only after a clean source side.
    if (result != 0) {
        // An early destination is closed again so a failed source leaves only the source side for
        // CloseShake.
        if (destEarly) { // as if it had not been opened
            try {
                dm.dMQuery.Close();
                dm.dConnect.Close();
            } catch (const std::exception&) {
            }
        }
        return result;
    }
    // The early bits are reused so the destination is not opened twice.
    result |= destEarly ? *destEarly : OpenDestMaster(dm, rec);
    if (result == 0) {
        // Destination field names are filled only when its connection and master table both
        // opened.
        dm.destFieldNames.assign(dm.dMQuery.FieldNames());
        if (rec.hasSlaves) {
            SetLine(dm.sqlBlock, QStringLiteral("SELECT * FROM ") + rec.destSlaveTable);
            if (OpenRowSet(dm.dSQuery, dm.dConnect, dm.sqlBlock) == qrFailed)
                result |= orDestSlave;
            else
                dm.destSlaveFieldNames.assign(dm.dSQuery.FieldNames());
        }
    }
    return result;
}

void CloseShake(TshakeDM& dm)
{
    dm.ClearWork();
    // Cancel drops any unposted append or edit; each row set has its own try so one failure does
    // not stop the rest.
    for (DataSet* ds : {&dm.dMQuery, &dm.dSQuery, &dm.sMQuery, &dm.sSQuery}) {
        try {
            ds->Cancel();
            ds->SetFiltered(false);
            ds->SetFilter(QString());
            ds->SetConnection(nullptr);
        } catch (const std::exception&) {
        }
    }
    // Connections close after every row set is detached from them.
    for (platform::data::Connection* c : {&dm.sConnect, &dm.dConnect}) {
        try {
            c->Close();
        } catch (const std::exception&) {
        }
    }
}
