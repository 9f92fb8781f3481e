/*
 * Reads Access database files through an ODBC driver by calling the ODBC C API directly.
 * AccessFactory accepts a target only when its provider is Jet or ACE and the file header carries
 * an Access tag. It then creates an AccessBackend, which allocates the environment and connection
 * handles and connects with a DSN-less string. Query and Execute first refuse any statement that
 * IsReadOnlyStatement rejects, then run it on a fresh Statement with parameters inlined as
 * literals. Query then reads each cell with ReadColumn and hands it to the RowSink through add.
 * The transaction calls do nothing, since only reading statements get through.
 */
#include "platform/data/access_backend.h"
#include "platform/data/data_error.h"
#include "platform/data/odbc_backend.h"
#include "platform/data/qt_sql_backend.h"
#include "platform/data/value_convert.h"
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace platform::data {

bool IsAccessHeader(const QByteArray& header)
{
    // The tag spans bytes 4 to 18, so a header shorter than 19 bytes cannot hold it.
    if (header.size() < 19)
        return false;
    const QByteArray tag = header.mid(4, 15);
    return tag == "Standard Jet DB" || tag == "Standard ACE DB";
}

bool IsReadOnlyStatement(const QString& sql)
{
    // When FirstKeyword yields no word, the text counts as reading only if it is blank or opens
    // with a comment marker.
    const QString w = FirstKeyword(sql);
    if (w.isEmpty())
        return sql.trimmed().isEmpty() || sql.trimmed().startsWith(QStringLiteral("--"))
            || sql.trimmed().startsWith(QStringLiteral("/*"));
    if (w != QLatin1String("SELECT"))
        return false;
    // SELECT ... INTO makes a table.
    return !sql.contains(QStringLiteral(" INTO "), Qt::CaseInsensitive)
        && !sql.contains(QStringLiteral("\nINTO "), Qt::CaseInsensitive);
}

void RefuseAccessWrite(const QString& file)
{
    throw DataError(QStringLiteral("Cannot update. The Access file '%1' is opened read-only; "
                                   "changes to Access files are not supported.")
                        .arg(file));
}

QString AccessOdbcString(const QString& driver, const QString& filePath)
{
    // A '}' in the driver name is doubled so the braced value stays one token, e.g. driver "a}b"
    // gives "DRIVER={a}}b};DBQ=" before the path.
    return QStringLiteral("DRIVER={%1};DBQ=").arg(QString(driver).replace(u'}', QStringLiteral("}}")))
        + OdbcValue(filePath);
}

namespace {

bool IsJetProvider(const QString& p)
{
    return p.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

// The messages of an ODBC handle's diagnostic records, joined.
QString Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList parts;
    // At most eight diagnostic records are read; the loop stops at the first record the driver
    // does not return.
    for (SQLSMALLINT i = 1; i <= 8; ++i) {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, SQLSMALLINT(sizeof text), &len)))
            break;
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed();
        // Drivers often repeat one message across records, so duplicates are dropped and blank
        // texts skipped.
        if (!t.isEmpty() && !parts.contains(t))
            parts << t;
    }
    // The fallback message keeps the thrown DataError from carrying an empty text.
    return parts.isEmpty() ? QStringLiteral("The Access driver reported an error.") : parts.join(u' ');
}

// One statement handle, freed on every way out.
class Statement {
public:
    // A failed allocation is reported with the connection handle's diagnostics, since no statement
    // handle exists yet.
    explicit Statement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_)))
            throw DataError(Diagnostics(SQL_HANDLE_DBC, dbc));
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
    // Copying is deleted so the handle is freed exactly once, by the single owner's destructor.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return h_; }
    // Turns any failing return code into a DataError carrying this statement's diagnostics;
    // success and success-with-info both pass.
    void check(SQLRETURN rc) const
    {
        if (!SQL_SUCCEEDED(rc))
            throw DataError(Diagnostics(SQL_HANDLE_STMT, h_));
    }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

FieldType TypeOfSql(SQLSMALLINT t)
{
    // Maps the ODBC SQL type of a result column to the field type used for reading and converting
    // its cells; character, GUID and any unlisted types fall to Text.
    switch (t) {
    case SQL_BIT:
        return FieldType::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return FieldType::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return FieldType::Float;
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

// The whole value of a column as bytes (text as the driver gives it), false for Null.
bool ReadColumn(const Statement& st, SQLUSMALLINT col, bool binary, QByteArray& out)
{
    // The value is fetched in pieces of at most 4096 bytes; SQL_SUCCESS_WITH_INFO means more
    // remains, so the loop calls SQLGetData again on the same column.
    out.clear();
    char buf[4096];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st.get(), col, binary ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof buf, &ind);
        // SQL_NO_DATA means every piece has already been taken, so the value gathered so far is
        // complete (empty if it came on the first call).
        if (rc == SQL_NO_DATA)
            return true;
        st.check(rc);
        if (ind == SQL_NULL_DATA)
            return false;
        // Character data is null-terminated by the driver, so a text piece holds at most 4095
        // bytes, while binary uses the whole buffer.
        const qsizetype room = binary ? qsizetype(sizeof buf) : qsizetype(sizeof buf) - 1;
        // The indicator gives the bytes still left (or SQL_NO_TOTAL), so a piece is capped at the
        // room. For a 10000-byte text, the calls give 4095 (ind 10000), then 4095 (ind 5905), then
        // 1810 with SQL_SUCCESS.
        const qsizetype got = (ind == SQL_NO_TOTAL || ind > room) ? room : qsizetype(ind);
        out.append(buf, got);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// An Access file through mdbtools' ODBC driver, spoken to through the ODBC API itself: the
// driver answers only the older calls (no statement attributes), which Qt's ODBC driver needs.
class AccessBackend final : public Backend {
public:
    explicit AccessBackend(QString file) : file_(std::move(file)) {}
    // Handles are released in reverse order of allocation, and each only if it was obtained, so a
    // failed Open partway through is still cleaned up.
    ~AccessBackend() override
    {
        if (connected_)
            SQLDisconnect(dbc_);
        if (dbc_ != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_ != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    void Open(const QString& odbcString)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            throw DataError(QStringLiteral("The ODBC driver manager could not be started."));
        // The ODBC version must be set on the environment before a connection handle can be
        // allocated from it.
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)))
            throw DataError(Diagnostics(SQL_HANDLE_ENV, env_));
        QByteArray text = odbcString.toUtf8();
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        // SQL_DRIVER_NOPROMPT keeps the driver from showing any dialog; the completed connection
        // string written to out is not used.
        const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, out,
                                              SQLSMALLINT(sizeof out), &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
            throw DataError(Diagnostics(SQL_HANDLE_DBC, dbc_));
        // Set only after a successful connect, so the destructor calls SQLDisconnect only on a
        // live connection.
        connected_ = true;
    }

    const SqlDialect& dialect() const override { return dialect_; }

    QStringList TableNames() override
    {
        Statement st(dbc_);
        SQLCHAR type[] = "TABLE";
        // Lists objects of type TABLE only; in SQLTables' result set, column 3 is the table name.
        st.check(SQLTables(st.get(), nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS));
        QStringList names;
        QByteArray v;
        SQLRETURN rc;
        while ((rc = SQLFetch(st.get())) != SQL_NO_DATA) {
            st.check(rc);
            if (ReadColumn(st, 3, false, v)) {
                const QString n = QString::fromUtf8(v);
                // Names beginning with "MSys" are Access system tables and are skipped, as are
                // duplicates.
                if (!n.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive) && !names.contains(n))
                    names << n;
            }
        }
        return names;
    }

    // No key columns are reported for any table.
    QStringList PrimaryKey(const QString&) override { return {}; }

    void Query(const QString& sql, const Params& params, RowSink& sink) override
    {
        // The refusal happens before any handle is allocated, so a writing statement never reaches
        // the driver.
        if (!IsReadOnlyStatement(sql))
            RefuseAccessWrite(file_);
        Statement st(dbc_);
        run(st, sql, params);
        SQLSMALLINT n = 0;
        st.check(SQLNumResultCols(st.get(), &n));
        // A statement with no result columns cannot feed a sink, so it is rejected rather than
        // yielding an empty row set.
        if (n <= 0)
            throw DataError(QStringLiteral("The command text does not return a set of rows."));
        QList<ColumnInfo> cols;
        std::vector<FieldType> types;
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(n); ++i) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            // Column names longer than 255 bytes are cut off to fit the name buffer.
            st.check(SQLDescribeCol(st.get(), i, name, SQLSMALLINT(sizeof name), &nameLen, &sqlType, &size, &digits,
                                    &nullable));
            ColumnInfo c;
            c.field.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
            c.field.type = TypeOfSql(sqlType);
            cols << c;
            // The types are kept apart so each row can pick binary or text reading per column
            // without describing it again.
            types.push_back(c.field.type);
        }
        sink.SetColumns(cols);
        QByteArray v;
        SQLRETURN rc;
        while ((rc = SQLFetch(st.get())) != SQL_NO_DATA) {
            st.check(rc);
            sink.BeginRow();
            for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(n); ++i) {
                const FieldType t = types[i - 1];
                // A Null cell becomes AddNull; every other value goes through add, which converts
                // it by the column's type.
                if (!ReadColumn(st, i, t == FieldType::Blob, v)) {
                    sink.AddNull();
                    continue;
                }
                add(sink, t, v);
            }
            sink.EndRow();
        }
    }

    qint64 Execute(const QString& sql, const Params& params) override
    {
        if (!IsReadOnlyStatement(sql))
            RefuseAccessWrite(file_);
        Statement st(dbc_);
        run(st, sql, params);
        // Only reading statements get this far, so no affected-row count exists and -1 is
        // returned.
        return -1;
    }

    QVariant LastInsertId() override { return {}; }
    // Nothing is ever written, so a transaction has nothing to keep or undo.
    void Begin() override {}
    void Commit() override {}
    void Rollback() override {}

private:
    // The driver binds no parameters: each "?" outside literals and brackets becomes the
    // value's literal, texts quoted by the dialect, so no value can change the statement.
    QString inline_(const QString& sql, const Params& params) const
    {
        // Scans character by character; while inside a quoted span, everything is copied until the
        // closing character, so a '?' there is left alone.
        QString out;
        qsizetype next = 0;
        QChar quote;
        for (const QChar c : sql) {
            if (!quote.isNull()) {
                out += c;
                if (c == quote)
                    quote = QChar();
                continue;
            }
            // Single quotes, double quotes and '#' date delimiters close on the same character;
            // '[' opens a bracketed name that closes on ']'.
            if (c == u'\'' || c == u'"' || c == u'#') {
                quote = c;
            } else if (c == u'[') {
                quote = u']';
            } else if (c == u'?') {
                // Markers are filled from params in order. With "WHERE [a?] = ? AND b = '?'" and
                // {5}, only the bare marker is replaced, giving "WHERE [a?] = 5 AND b = '?'".
                // Values after the last marker are not used.
                if (next >= params.size())
                    throw DataError(QStringLiteral("No value given for one or more required parameters."));
                out += literal(params[next++]);
                continue;
            }
            out += c;
        }
        return out;
    }

    QString literal(const QVariant& v) const
    {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("NULL");
        switch (v.typeId()) {
        case QMetaType::Bool:
            // Booleans are written as the numbers -1 and 0, which are Access's values for True and
            // False.
            return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits let the text convert back to the same double.
            return QString::number(v.toDouble(), 'g', 17);
        case QMetaType::QDate:
            // A date alone is passed as a date-time at midnight, so both use the dialect's one
            // date-literal form.
            return dialect_.DateLiteral(QDateTime(v.toDate(), QTime(0, 0)));
        case QMetaType::QDateTime:
            return dialect_.DateLiteral(v.toDateTime());
        default:
            return dialect_.QuoteText(v.toString());
        }
    }

    void run(Statement& st, const QString& sql, const Params& params)
    {
        // Without parameters the text goes to the driver unchanged, so a '?' in it is never
        // treated as a marker.
        QByteArray text = (params.isEmpty() ? sql : inline_(sql, params)).toUtf8();
        st.check(SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));
    }

    static void add(RowSink& sink, FieldType t, const QByteArray& v)
    {
        // Parsing uses the trimmed text, but the text fallback at the end stores the original
        // bytes v.
        const QString s = QString::fromUtf8(v).trimmed();
        bool ok = false;
        switch (t) {
        case FieldType::Boolean: {
            const qint64 i = s.toLongLong(&ok);
            // A numeric value is true when non-zero; otherwise only "true" (any case) is true. For
            // example, "-1" gives 1 and "yes" gives 0.
            sink.AddInt(ok ? (i != 0) : (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0));
            return;
        }
        case FieldType::Integer: {
            const qint64 i = s.toLongLong(&ok);
            // When the number does not parse, e.g. "abc" in an integer column, control breaks out
            // to store the cell as UTF-8 text instead.
            if (ok) {
                sink.AddInt(i);
                return;
            }
            break;
        }
        case FieldType::Float: {
            const double d = s.toDouble(&ok);
            if (ok) {
                sink.AddFloat(d);
                return;
            }
            break;
        }
        case FieldType::DateTime: {
            double serial = 0;
            // The cell is stored as a day serial only when ParseIsoDateTime accepts the text;
            // otherwise it falls back to text.
            if (ParseIsoDateTime(s, serial)) {
                sink.AddDateTime(serial);
                return;
            }
            break;
        }
        case FieldType::Blob:
            // Blobs are passed untrimmed, since every byte counts.
            sink.AddBlob(v.constData(), v.size());
            return;
        default:
            break;
        }
        sink.AddUtf8(v.constData(), v.size());
    }

    // The data source as written, used only to name the file in the write refusal.
    QString file_;
    // The Access dialect supplies the quoting of texts and dates when parameters are inlined.
    SqlDialect dialect_{SqlDialect::Kind::Access};
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

class AccessFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("Access"); }
    bool Accepts(const ConnectionTarget& t) const override
    {
        // Both conditions must hold, so a Jet-provider target whose file is, say, SQLite is left
        // to the factory that recognises that content.
        return IsJetProvider(t.provider) && IsAccessHeader(t.fileHeader);
    }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        const QString driver = InstalledOdbcDriver(QStringLiteral("libmdbodbc"), QStringLiteral("MDBTools"));
        // The backend is owned by the unique_ptr before Open runs, so if Open throws, its
        // destructor frees whatever handles were allocated.
        auto backend = std::make_unique<AccessBackend>(t.dataSource);
        backend->Open(AccessOdbcString(driver, t.filePath));
        return backend;
    }
};

} // namespace

// Each call creates a new factory object; the registry keeps it for the program's life.
std::shared_ptr<BackendFactory> MakeAccessFactory() { return std::make_shared<AccessFactory>(); }

} // namespace platform::data
