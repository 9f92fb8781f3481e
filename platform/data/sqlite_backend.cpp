/*
 * Implements the data backend over the SQLite C library. A factory accepts the provider SQLite, or
 * the Access-style provider names when the file header is SQLite's, opens the file and returns a
 * backend that runs command texts. Query and Execute take a single-statement text from a
 * per-backend cache of prepared statements when caching is on; otherwise they prepare the text
 * statement by statement. In both cases parameters come from one running index across statements.
 * Result cells go to a RowSink by their stored class. Library errors become DataError carrying the
 * library's message. The command time-out is applied as the busy timeout and, during each
 * statement's first step, through a progress handler.
 */
#include "platform/data/sqlite_backend.h"
#include "platform/data/ascii_text.h"
#include "platform/data/backend_registry.h"
#include "platform/data/data_error.h"
#include "platform/data/value_convert.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace platform::data {

namespace {

bool IsJetProvider(const QString& p)
{
    // Prefix match, ignoring case. These provider names never get the create flag in Open.
    return p.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

// The first word of a statement, upper-cased, after blanks and comments.
QByteArray FirstWord(const char* sql)
{
    const char* p = sql;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '(')
            ++p;
        if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
            continue;
        }
        break;
    }
    QByteArray w;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
        w += char(*p++ & ~0x20);
    return w;
}

bool HasRowCount(const QByteArray& word)
{
    // These statements have a row count even when no row changed, so an UPDATE that matches
    // nothing reports 0 instead of -1.
    return word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE";
}

// Owns one prepared statement and finalizes it on scope exit, also when binding or stepping
// throws. Copying is deleted so the statement is finalized once.
class Statement {
public:
    Statement() = default;
    ~Statement()
    {
        if (stmt_)
            sqlite3_finalize(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt** out() { return &stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SQLiteBackend final : public Backend {
public:
    // cacheStatements keeps single statements prepared for their next run (not for wrapped
    // handles: their authorizer must see every statement being prepared).
    SQLiteBackend(sqlite3* db, int commandTimeout, bool cacheStatements = false)
        : db_(db), cacheStatements_(cacheStatements)
    {
        // Sets both the busy timeout and timeoutMs_.
        SetCommandTimeout(commandTimeout);
    }
    ~SQLiteBackend() override
    {
        // Cached statements are finalized before the handle is closed.
        clearCache();
        sqlite3_close_v2(db_);
    }

    const SqlDialect& dialect() const override { return dialect_; }

    QStringList TableNames() override
    {
        QStringList names;
        Statement st;
        // ESCAPE makes the underscore literal, so only names starting with "sqlite_" are excluded,
        // not every name starting with "sqlite" and one more character.
        check(sqlite3_prepare_v2(db_,
                                 "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                                 -1, st.out(), nullptr));
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        // The step loop stops on anything that is not a row. Only DONE means success.
        if (rc != SQLITE_DONE)
            fail();
        return names;
    }

    QStringList PrimaryKey(const QString& table) override
    {
        Statement st;
        // table_info column 5 is the column's position in the primary key, 0 when the column is
        // not in it. Column 1 is the name.
        const QByteArray sql = "PRAGMA table_info(" + dialect_.QuoteIdentifier(table).toUtf8() + ")";
        check(sqlite3_prepare_v2(db_, sql.constData(), -1, st.out(), nullptr));
        // The map orders the names by key position, so a table (b, a) with PRIMARY KEY(a, b) gives
        // [a, b].
        QMap<int, QString> keys;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const int pk = sqlite3_column_int(st.get(), 5);
            if (pk > 0)
                keys.insert(pk, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1))));
        }
        if (rc != SQLITE_DONE)
            fail();
        return keys.values();
    }

    void Query(const QString& sql, const Params& params, RowSink& sink) override
    {
        // Cached path: the text holds exactly one statement. Reset runs on every exit. A statement
        // without result columns is still run before the error is raised.
        if (sqlite3_stmt* st = cached(sql)) {
            Reset done{st};
            int nextParam = 0;
            bind(st, params, nextParam);
            if (sqlite3_column_count(st) == 0) {
                run(st);
                throw DataError(QStringLiteral("The command text does not return a set of rows."));
            }
            fetch(st, sink);
            return;
        }
        // Uncached path: only the first statement that has result columns feeds the sink. Every
        // other statement, a later SELECT included, is stepped to the end and its rows are
        // discarded.
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        int nextParam = 0;
        bool fetched = false;
        while (tail && *tail) {
            Statement st;
            const char* rest = nullptr;
            check(sqlite3_prepare_v2(db_, tail, -1, st.out(), &rest));
            tail = rest;
            // Prepare yields no statement for a remainder of blanks or comments.
            if (!st.get())
                continue; // blanks or a comment
            // nextParam carries over between statements: in "INSERT … VALUES(?); SELECT … WHERE
            // id=?" the insert takes params[0] and the select takes params[1].
            bind(st.get(), params, nextParam);
            if (!fetched && sqlite3_column_count(st.get()) > 0) {
                fetch(st.get(), sink);
                fetched = true;
            } else {
                run(st.get());
            }
        }
        if (!fetched)
            throw DataError(QStringLiteral("The command text does not return a set of rows."));
    }

    qint64 Execute(const QString& sql, const Params& params) override
    {
        if (sqlite3_stmt* st = cached(sql)) {
            Reset done{st};
            int nextParam = 0;
            bind(st, params, nextParam);
            // Comparing total changes before and after shows whether this statement changed rows.
            // sqlite3_changes64 alone keeps the count of the last data change, so a CREATE would
            // otherwise report a stale number.
            const sqlite3_int64 before = sqlite3_total_changes64(db_);
            run(st);
            if (sqlite3_total_changes64(db_) != before || HasRowCount(FirstWord(sqlite3_sql(st))))
                return sqlite3_changes64(db_);
            return -1;
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = text.constData();
        int nextParam = 0;
        // -1 means no statement had a row count. Counts add up across statements: an INSERT of 2
        // rows and then a DELETE of 3 rows give 5.
        qint64 total = -1;
        while (tail && *tail) {
            Statement st;
            const char* rest = nullptr;
            // The start of this statement's own text is kept for FirstWord, since tail moves on
            // past it.
            const char* start = tail;
            check(sqlite3_prepare_v2(db_, tail, -1, st.out(), &rest));
            tail = rest;
            if (!st.get())
                continue;
            bind(st.get(), params, nextParam);
            const sqlite3_int64 before = sqlite3_total_changes64(db_);
            run(st.get());
            const bool changed = sqlite3_total_changes64(db_) != before;
            if (changed || HasRowCount(FirstWord(start)))
                total = (total < 0 ? 0 : total) + sqlite3_changes64(db_);
        }
        return total;
    }

    // The rowid of the most recent successful insert on this connection.
    QVariant LastInsertId() override { return QVariant(qint64(sqlite3_last_insert_rowid(db_))); }
    void Begin() override { exec("BEGIN"); }
    void Commit() override { exec("COMMIT"); }
    void Rollback() override { exec("ROLLBACK"); }

    void SetCommandTimeout(int seconds) override
    {
        // A value of zero or less turns off both limits. The busy timeout bounds waiting for
        // locks; timeoutMs_ bounds execution in stepFirst.
        timeoutMs_ = seconds > 0 ? qint64(seconds) * 1000 : 0;
        sqlite3_busy_timeout(db_, seconds > 0 ? seconds * 1000 : 0);
    }

private:
    // Resets a cached statement after its run (also when the run throws).
    struct Reset {
        sqlite3_stmt* st;
        ~Reset()
        {
            // Clearing the bindings matters because bindString binds with SQLITE_STATIC, pointing
            // at the caller's strings and at ascii_.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    };

    // The prepared statement of a text that holds exactly one statement, kept for the next
    // run of the same text; null when the text is not cached (several statements, blanks).
    sqlite3_stmt* cached(const QString& sql)
    {
        // Turned off for wrapped handles, which MakeSQLiteBackend creates.
        if (!cacheStatements_)
            return nullptr;
        if (sqlite3_stmt* st = cache_.value(sql, nullptr))
            return st;
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* rest = nullptr;
        // A prepare error throws before anything is cached.
        check(sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, &rest));
        // A blank text yields no statement and is not cached. The uncached path then handles it.
        if (!st)
            return nullptr;
        // Trailing blanks and semicolons are allowed. A trailing comment counts as more text and
        // sends the call down the uncached path.
        while (rest && (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n' || *rest == ';'))
            ++rest;
        if (rest && *rest) { // more statements follow: run the text the usual way
            sqlite3_finalize(st);
            return nullptr;
        }
        // At 64 entries the whole cache is dropped, not a single entry.
        if (cache_.size() >= kCacheSize)
            clearCache();
        cache_.insert(sql, st);
        return st;
    }

    void clearCache()
    {
        for (sqlite3_stmt* st : std::as_const(cache_))
            sqlite3_finalize(st);
        cache_.clear();
    }

    [[noreturn]] void fail() const { throw DataError(QString::fromUtf8(sqlite3_errmsg(db_))); }
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            fail();
    }

    void exec(const char* sql)
    {
        char* err = nullptr;
        // The error text from sqlite3_exec is allocated by the library. It is copied and freed
        // before the throw, with the connection's message as the fallback.
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
            sqlite3_free(err);
            throw DataError(msg);
        }
    }

    void bind(sqlite3_stmt* st, const Params& params, int& next)
    {
        // SQLite parameters are 1-based. next walks the caller's params across calls.
        const int n = sqlite3_bind_parameter_count(st);
        // ascii_ only grows: it stays at the largest parameter count seen.
        if (ascii_.size() < size_t(n))
            ascii_.resize(size_t(n)); // before binding: bound texts must not move
        for (int i = 1; i <= n; ++i) {
            if (next >= params.size())
                throw DataError(QStringLiteral("No value given for one or more required parameters."));
            const QVariant& v = params[next++];
            int rc = SQLITE_OK;
            const int id = TypeIdOf(v);
            if (id == QMetaType::UnknownType || v.data_ptr().is_null) { // typed nulls too
                rc = sqlite3_bind_null(st, i);
            } else {
                switch (id) {
                case QMetaType::LongLong: // the common forms, read in place
                    rc = sqlite3_bind_int64(st, i, *static_cast<const qint64*>(v.constData()));
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(st, i, *static_cast<const double*>(v.constData()));
                    break;
                case QMetaType::Bool:
                    // Booleans are stored as 0 or 1.
                    rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Long:
                case QMetaType::Short:
                    rc = sqlite3_bind_int64(st, i, v.toLongLong());
                    break;
                case QMetaType::Float:
                    rc = sqlite3_bind_double(st, i, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes the library copy the bytes, because b is local.
                    rc = sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDate:
                    // Dates become ISO texts that SQLite's date functions read.
                    rc = bindText(st, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                    break;
                case QMetaType::QDateTime: {
                    const QDateTime dt = v.toDateTime();
                    // Milliseconds are written only when they are nonzero.
                    rc = bindText(st, i, dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    break;
                }
                case QMetaType::QString:
                    // Strings are read in place, so the string is not copied.
                    rc = bindString(st, i, *static_cast<const QString*>(v.constData()));
                    break;
                default:
                    rc = bindText(st, i, v.toString());
                }
            }
            check(rc);
        }
    }

    // Bound without a copy: the parameters outlive the run, and the bindings are cleared
    // when the statement is reset. Plain ASCII is narrowed here (the common case, and
    // quicker than the library's own UTF-16 translation).
    int bindString(sqlite3_stmt* st, int i, const QString& s)
    {
        const qsizetype n = s.size();
        const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
        // Non-ASCII text is bound as UTF-16 in native byte order straight from the QString buffer.
        // The length is in bytes, two per unit.
        if (!IsAscii(p, n))
            return sqlite3_bind_text64(st, i, reinterpret_cast<const char*>(p), sqlite3_uint64(n) * 2, SQLITE_STATIC, SQLITE_UTF16);
        // Each parameter has its own slot, i - 1, so two string parameters never share a buffer.
        std::string& out = ascii_[size_t(i) - 1];
        out.resize(size_t(n));
        NarrowAscii(p, n, out.data());
        return sqlite3_bind_text64(st, i, out.data(), sqlite3_uint64(n), SQLITE_STATIC, SQLITE_UTF8);
    }

    static int bindText(sqlite3_stmt* st, int i, const QString& s)
    {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT because the UTF-8 copy u is local.
        return sqlite3_bind_text64(st, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    // Steps with the command time-out watching until the first row (or the end). The clock
    // starts at the first progress call, so a short statement never reads it.
    int stepFirst(sqlite3_stmt* st)
    {
        if (timeoutMs_ <= 0)
            return sqlite3_step(st);
        struct Ctx {
            QElapsedTimer timer;
            qint64 limit;
            bool expired = false;
        } ctx{QElapsedTimer(), timeoutMs_};
        // The handler runs about every 20000 virtual-machine instructions. The first call starts
        // the clock and later calls compare. A nonzero return interrupts the step, which then
        // returns SQLITE_INTERRUPT.
        sqlite3_progress_handler(
            db_, 20000,
            [](void* p) -> int {
                auto* c = static_cast<Ctx*>(p);
                if (!c->timer.isValid()) {
                    c->timer.start();
                    return 0;
                }
                c->expired = c->timer.elapsed() > c->limit;
                return c->expired ? 1 : 0;
            },
            &ctx);
        const int rc = sqlite3_step(st);
        // The handler is removed right after the first step. Ctx lives on this frame, and the
        // steps for later rows in run and fetch are not timed.
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        // An interrupt or other failure not caused by this timer is returned, and the caller
        // reports it through fail.
        if (ctx.expired && rc == SQLITE_INTERRUPT)
            throw DataError(QStringLiteral("Query timeout expired"));
        return rc;
    }

    void run(sqlite3_stmt* st)
    {
        // Steps to the end and discards any rows.
        int rc = stepFirst(st);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            fail();
    }

    void fetch(sqlite3_stmt* st, RowSink& sink)
    {
        const int n = sqlite3_column_count(st);
        QList<ColumnInfo> cols;
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.field.name = QString::fromUtf8(sqlite3_column_name(st, i));
            // The declared type is read from the prepared statement before the first step.
            c.field.type = FieldTypeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(st, i)));
            // Table and origin names are null for computed columns, which keep these fields empty.
            if (const char* t = sqlite3_column_table_name(st, i))
                c.baseTable = QString::fromUtf8(t);
            if (const char* o = sqlite3_column_origin_name(st, i))
                c.baseColumn = QString::fromUtf8(o);
            cols.append(c);
        }
        sink.SetColumns(cols);
        int rc = stepFirst(st);
        while (rc == SQLITE_ROW) {
            sink.BeginRow();
            for (int i = 0; i < n; ++i) {
                // The cell read straight from the row (one thread per connection, so the
                // unprotected value is safe to read).
                sqlite3_value* v = sqlite3_column_value(st, i);
                // Each cell's stored class picks the sink call, not the declared type, so one
                // column can deliver mixed kinds.
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER:
                    sink.AddInt(sqlite3_value_int64(v));
                    break;
                case SQLITE_FLOAT:
                    sink.AddFloat(sqlite3_value_double(v));
                    break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    // Text is read before its byte count, so the count is that of the UTF-8 form
                    // just returned.
                    sink.AddUtf8(t, sqlite3_value_bytes(v));
                    break;
                }
                case SQLITE_BLOB: {
                    const char* b = static_cast<const char*>(sqlite3_value_blob(v));
                    sink.AddBlob(b, sqlite3_value_bytes(v));
                    break;
                }
                // SQLITE_NULL.
                default:
                    sink.AddNull();
                }
            }
            sink.EndRow();
            rc = sqlite3_step(st);
        }
        if (rc != SQLITE_DONE)
            fail();
    }

    static constexpr qsizetype kCacheSize = 64;
    sqlite3* db_;
    bool cacheStatements_ = false;
    QHash<QString, sqlite3_stmt*> cache_;
    std::vector<std::string> ascii_; // narrowed texts bound to parameter i + 1
    SqlDialect dialect_{SqlDialect::Kind::SQLite};
    qint64 timeoutMs_ = 0;
};

class SQLiteFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("SQLite"); }

    bool Accepts(const ConnectionTarget& t) const override
    {
        if (t.provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0)
            return true;
        // Access-style provider names are accepted only when the file header is SQLite's.
        return IsJetProvider(t.provider) && IsSQLiteHeader(t.fileHeader);
    }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        if (t.filePath.isEmpty())
            throw DataError(QStringLiteral("No data source is given for the provider '%1'.").arg(t.provider));
        // An existing file must be a database; Provider=SQLite may create a new one.
        if (t.fileExists && !t.fileHeader.isEmpty() && !IsSQLiteHeader(t.fileHeader))
            throw DataError(QStringLiteral("Unrecognized database format '%1'.").arg(t.dataSource));
        // Called before the first open, so the setting can still take effect.
        ConfigureSQLite();
        // A connection belongs to one thread: no per-call locking.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        // Access-style provider names open only an existing file. A missing file makes the open
        // fail.
        if (!IsJetProvider(t.provider))
            flags |= SQLITE_OPEN_CREATE;
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(t.filePath.toUtf8().constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // db stays null only when the library could not allocate a handle.
            const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            sqlite3_close_v2(db);
            throw DataError(QStringLiteral("%1: '%2'").arg(msg, t.dataSource));
        }
        // Extended result codes are switched off, so codes compare against the primary values such
        // as SQLITE_INTERRUPT.
        sqlite3_extended_result_codes(db, 0);
        // Backends opened by the factory cache their statements.
        auto backend = std::make_unique<SQLiteBackend>(db, t.commandTimeout, true);
        return backend;
    }
};

} // namespace

std::shared_ptr<BackendFactory> MakeSQLiteFactory() { return std::make_shared<SQLiteFactory>(); }

// No allocation statistics: they take a global lock on every allocation. Refused quietly
// when the library is already in use.
void ConfigureSQLite()
{
    // A function-local static, so the configuration call is made at most once per process.
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)done;
}

std::unique_ptr<Backend> MakeSQLiteBackend(sqlite3* db, int commandTimeout)
{
    // The backend takes over the handle and closes it in its destructor. Statement caching stays
    // off.
    return std::make_unique<SQLiteBackend>(db, commandTimeout);
}

} // namespace platform::data
