/*
 * Serves a workbook as an SQL backend. Each sheet and each defined name becomes a table in a
 * private in-memory SQLite database, and Jet SQL statements are translated and run by an inner
 * SQLite backend. An authorizer callback sees every statement: it refuses what a workbook cannot
 * hold and marks which tables changed and whether the structure changed, and tracked() drops those
 * marks when a statement changed nothing. On Commit, or on destruction with no transaction open,
 * writeBack plans one sheet per table and writes the file. OpenWorkbookBackend constructs the
 * backend and then runs Load, which must come before any statement.
 */
#include "platform/data/workbook_backend.h"
#include "platform/data/data_error.h"
#include "platform/data/sqlite_backend.h"
#include "platform/data/value_convert.h"
#include "platform/data/workbook_sql.h"
#include "platform/data/workbook_table.h"
#include "platform/data/workbook_write.h"
#include "platform/os/day_serial.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace platform::data {

namespace {

// Column limit of the SQLite build (SQLITE_MAX_COLUMN).
constexpr int kMaxTableColumns = 2000;

// Doubles any quote inside the name, so a"b becomes "a""b".
QString Quote(const QString& name)
{
    QString n = name;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// sum() as the Jet provider has it: a text value is a type mismatch, not a zero.
struct SumState {
    // real takes every value, so it is ready once the integer total overflows or a float arrives;
    // integer is used only while allInteger holds; any tells whether a non-null value was seen.
    double real = 0;
    qint64 integer = 0;
    bool any = false;
    bool allInteger = true;
};

// Takes the place of SQLite's one-argument sum. Nulls are skipped, integers feed both the 64-bit
// total (while allInteger holds) and the double total, and a text or blob value ends the query
// with a type-mismatch error.
void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_value_int64(argv[0]);
        // The first overflow switches the group to its double total for good.
        if (s->allInteger && __builtin_add_overflow(s->integer, v, &s->integer))
            s->allInteger = false;
        s->real += double(v);
        break;
    }
    case SQLITE_FLOAT:
        s->allInteger = false;
        s->real += sqlite3_value_double(argv[0]);
        break;
    default:
        sqlite3_result_error(ctx, "Data type mismatch in criteria expression: sum() of a text value.", -1);
        return;
    }
    s->any = true;
}

void SumFinal(sqlite3_context* ctx)
{
    // A size of 0 asks for the context without creating one, so a group whose step never ran gets
    // null here and gives NULL, as does one that saw only nulls.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any)
        sqlite3_result_null(ctx);
    else if (s->allInteger)
        sqlite3_result_int64(ctx, s->integer);
    else
        sqlite3_result_double(ctx, s->real);
}

class WorkbookBackend final : public Backend {
public:
    explicit WorkbookBackend(const WorkbookSource& src) : src_(src)
    {
        // NOMUTEX opens the connection without its own mutex, so it must be used from one thread
        // at a time. A failed open can still return a handle, so it is closed before throwing.
        ConfigureSQLite();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            throw DataError(QStringLiteral("Not enough memory to open the workbook."));
        }
        db_ = db;
        // The inner backend takes over the handle and closes it. The sum override and the
        // authorizer are then installed on that same connection.
        inner_ = MakeSQLiteBackend(db, src.commandTimeout);
        sqlite3_create_function_v2(db_, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, SumStep, SumFinal, nullptr);
        sqlite3_set_authorizer(db_, &WorkbookBackend::Authorize, this);
    }

    ~WorkbookBackend() override
    {
        // Closing with no transaction open keeps what was changed; an open one is dropped.
        if (sqlite3_get_autocommit(db_) && hasChanges()) {
            // A destructor must not throw, so a failed save is only logged.
            try {
                writeBack();
            } catch (const DataError& e) {
                qWarning("The workbook %s could not be saved: %s", qPrintable(src_.displayName), qPrintable(e.message()));
            }
        }
        // The authorizer holds this object, so it is cleared before inner_ closes the database
        // during member destruction.
        sqlite3_set_authorizer(db_, nullptr, nullptr);
    }

    void Load(const WorkbookData& data)
    {
        // With loading_ set, the authorizer allows everything and marks nothing. Done clears the
        // flag on every exit, thrown or not.
        loading_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{loading_};
        // The whole load is one transaction, so a failure at any sheet rolls every table back
        // before the error is rethrown.
        exec("BEGIN");
        try {
            QSet<QString> used;
            for (const WorkbookSheet& s : data.sheets) {
                // Sheet Sales becomes table Sales$. A later sheet whose table name matches an
                // earlier one, ignoring case, is skipped.
                const QString table = s.name + u'$';
                if (used.contains(table.toLower()))
                    continue;
                used.insert(table.toLower());
                TableMeta m;
                m.table = table;
                m.sheet = s.name;
                m.hidden = s.hidden;
                m.original = true;
                m.header = src_.header;
                SheetTable t = BuildSheetTable(data, s, nullptr, src_.header);
                m.originRow = t.originRow;
                m.originCol = t.originCol;
                createAndFill(m, t, data);
                tables_.push_back(m);
            }
            // A defined name becomes a table only when its sheet exists and its name is not
            // already taken by a table, compared in lower case.
            for (const WorkbookName& nm : data.names) {
                const WorkbookSheet* sheet = nullptr;
                for (const WorkbookSheet& s : data.sheets)
                    if (s.name.compare(nm.sheet, Qt::CaseInsensitive) == 0)
                        sheet = &s;
                if (!sheet || used.contains(nm.name.toLower()))
                    continue;
                used.insert(nm.name.toLower());
                TableMeta m;
                m.table = nm.name;
                m.sheet = sheet->name;
                m.namedRange = true;
                m.header = src_.header;
                SheetTable t = BuildSheetTable(data, *sheet, &nm, src_.header);
                // An over-wide name is skipped, whereas an over-wide sheet makes createAndFill
                // throw and so fails the whole load.
                if (t.columns.size() > size_t(kMaxTableColumns))
                    continue; // a name over more columns than a table can have is not offered
                createAndFill(m, t, data);
                tables_.push_back(m);
            }
            // The names are kept so that writeBack can write out again those whose sheet still
            // exists.
            names_ = data.names;
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    const SqlDialect& dialect() const override { return dialect_; }
    QStringList TableNames() override { return inner_->TableNames(); }
    QStringList PrimaryKey(const QString& table) override { return inner_->PrimaryKey(table); }

    void Query(const QString& sql, const Params& params, RowSink& sink) override
    {
        // Date parameters become day serials before the translated statement runs, and the run is
        // tracked so that change marks stay accurate.
        tracked([&] { inner_->Query(JetSqlToSQLite(sql), Convert(params), sink); });
    }

    qint64 Execute(const QString& sql, const Params& params) override
    {
        qint64 n = -1;
        tracked([&] { n = inner_->Execute(JetSqlToSQLite(sql), Convert(params)); });
        return n;
    }

    QVariant LastInsertId() override { return inner_->LastInsertId(); }
    void Begin() override
    {
        inner_->Begin();
        // The marks and table list are saved as they stood at Begin, so Rollback can restore them.
        savedDirty_ = dirty_;
        savedStructure_ = structureChanged_;
        savedTables_ = tables_;
    }
    // What the transaction marked as changed is forgotten with it.
    void Rollback() override
    {
        inner_->Rollback();
        dirty_ = savedDirty_;
        structureChanged_ = savedStructure_;
        tables_ = savedTables_;
    }
    void Commit() override
    {
        // The file is written only after SQLite has committed, and only when something was marked.
        inner_->Commit();
        if (hasChanges())
            writeBack();
    }
    void SetCommandTimeout(int seconds) override { inner_->SetCommandTimeout(seconds); }

private:
    // One per table, looked up by table name ignoring case; it tells writeBack where and how the
    // table's sheet lies in the file.
    struct TableMeta {
        QString table;
        QString sheet;
        bool original = false;   // the sheet is in the file as it was read
        bool namedRange = false; // a defined name: read-only
        bool hidden = false;
        bool header = true;
        bool defineName = false; // created without "$": the file gets a name for its range
        int originRow = 0, originCol = 0;
        QHash<QString, WorkbookFormat> formats; // number format per column (lower-case name)
    };

    bool hasChanges() const { return structureChanged_ || !dirty_.isEmpty(); }

    // Runs a statement; the sheets it was allowed to change stay marked only when it changed
    // rows or structure (an UPDATE that matched nothing leaves the sheet as it is in the file).
    template <class Run>
    void tracked(Run run)
    {
        // The refusal from an earlier statement must not be reported for this one.
        refusal_.clear();
        const QSet<QString> before = dirty_;
        const bool structure = structureChanged_;
        // SQLite's total change counter is compared before and after. Marks made while preparing
        // are undone when no rows changed, and the structure was changed neither before nor during
        // the run.
        const sqlite3_int64 changes = sqlite3_total_changes64(db_);
        auto untouched = [&] { return !structureChanged_ && sqlite3_total_changes64(db_) == changes; };
        try {
            run();
        } catch (const DataError& e) {
            if (untouched() && !structure)
                dirty_ = before;
            rethrow(e);
        }
        if (untouched() && !structure)
            dirty_ = before;
    }

    [[noreturn]] void rethrow(const DataError& e)
    {
        // A refused statement fails with SQLite's generic authorization error, so the refusal's
        // own message replaces it.
        if (!refusal_.isEmpty())
            throw DataError(refusal_);
        throw e;
    }

    // Dates go in as day serials, the form the workbook's date columns hold.
    static Params Convert(const Params& params)
    {
        // Null parameters are left as they are. An empty list is returned itself.
        Params out = params;
        for (QVariant& v : out) {
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QDateTime)
                v = platform::os::DateTimeToSerial(v.toDateTime());
            else if (v.typeId() == QMetaType::QDate)
                v = platform::os::DateToSerial(v.toDate());
        }
        return params.isEmpty() ? params : out;
    }

    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // SQLite's own message for the statement is preferred, with the connection's last
            // error as fallback; the message is freed before throwing.
            const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
            sqlite3_free(err);
            throw DataError(msg);
        }
    }

    void createAndFill(TableMeta& m, const SheetTable& t, const WorkbookData& data)
    {
        // This throws, where Load skips an over-wide named range.
        if (t.columns.size() > size_t(kMaxTableColumns))
            throw DataError(QStringLiteral("The sheet '%1' has %2 columns; at most %3 can be read.")
                                .arg(m.sheet).arg(t.columns.size()).arg(kMaxTableColumns));
        QString ddl = QStringLiteral("CREATE TABLE ") + Quote(m.table) + QStringLiteral(" (");
        QString ins = QStringLiteral("INSERT INTO ") + Quote(m.table) + QStringLiteral(" VALUES (");
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const SheetColumn& c = t.columns[i];
            if (i) {
                ddl += QStringLiteral(", ");
                ins += u',';
            }
            // Each column gets a declared type from its kind, and the INSERT gets one placeholder
            // per column.
            ddl += Quote(c.name) + u' ' + DeclaredType(c.kind);
            ins += u'?';
            if (c.hasFormat)
                m.formats.insert(c.name.toLower(), c.format);
        }
        ddl += u')';
        ins += u')';
        exec(ddl.toUtf8().constData());
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, ins.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(db_)));
        // Finalize frees the prepared INSERT on every exit, including the throws below.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } fin{st};
        const int ncol = int(t.columns.size());
        QString scratch;
        for (int r = 0; r < t.rowCount; ++r) {
            // Clearing the bindings makes every column a row has no cell for NULL.
            sqlite3_clear_bindings(st);
            for (const WorkbookCell* cell : t.rowCells(r)) {
                // Cell columns are absolute, and parameters start at 1: with originCol 2, a cell
                // in column 4 binds parameter 3. Cells outside the table's columns are skipped.
                const int i = cell->col - t.originCol + 1;
                if (i < 1 || i > ncol)
                    continue;
                bindCell(st, i, *cell, t.columns[size_t(i - 1)].kind, data, scratch);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                throw DataError(QString::fromUtf8(sqlite3_errmsg(db_)));
            sqlite3_reset(st);
        }
    }

    static void bindCell(sqlite3_stmt* st, int i, const WorkbookCell& c, ColumnKind kind, const WorkbookData& data, QString& scratch)
    {
        // Error cells stay unbound and so store NULL.
        if (c.kind == CellKind::Error)
            return;
        if (kind == ColumnKind::Text) {
            if (c.kind == CellKind::Text) {
                const QString& text = data.textOf(c);
                // SQLITE_STATIC points SQLite at the workbook's own string, which data keeps alive
                // until the insert has run. The length is in bytes, two per UTF-16 unit.
                sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
                return;
            }
            scratch = CellAsText(c, data);
            // scratch is reused for the next cell, so SQLite must copy it (SQLITE_TRANSIENT).
            sqlite3_bind_text16(st, i, scratch.utf16(), int(scratch.size() * 2), SQLITE_TRANSIENT);
            return;
        }
        // Boolean columns store 0 or 1; every other kind stores the cell's number as a double.
        if (kind == ColumnKind::Boolean)
            sqlite3_bind_int(st, i, c.number != 0 ? 1 : 0);
        else
            sqlite3_bind_double(st, i, c.number);
    }

    const TableMeta* meta(const QString& table) const
    {
        // The returned pointer is only good until tables_ changes; authorize and writeBack both
        // change it.
        for (const TableMeta& m : tables_)
            if (m.table.compare(table, Qt::CaseInsensitive) == 0)
                return &m;
        return nullptr;
    }

    static int Authorize(void* self, int action, const char* a1, const char* a2, const char* db, const char*)
    {
        // Plain-function callback for SQLite; self is the backend given to sqlite3_set_authorizer.
        return static_cast<WorkbookBackend*>(self)->authorize(action, a1, a2, db);
    }

    int refuse(const QString& message)
    {
        refusal_ = message;
        return SQLITE_DENY;
    }

    QString readOnlyMessage() const
    {
        return QStringLiteral("The workbook '%1' is in the Excel 97-2003 format (.xls), which can only be read; "
                              "nothing was changed. To change it, save it as an .xlsx workbook in a spreadsheet "
                              "program, or convert it with: libreoffice --headless --convert-to xlsx \"%1\"")
            .arg(src_.displayName);
    }

    int authorize(int action, const char* a1, const char* a2, const char* db)
    {
        // During Load and writeBack everything is allowed, and so is anything outside the main
        // database.
        if (loading_ || (db && qstrcmp(db, "main") != 0))
            return SQLITE_OK;
        switch (action) {
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_DROP_TABLE:
        case SQLITE_ALTER_TABLE: {
            // For ALTER TABLE, SQLite passes the table name second.
            const QString table = QString::fromUtf8(action == SQLITE_ALTER_TABLE ? a2 : a1);
            // SQLite's own tables change as a side effect of other statements and are never
            // refused.
            if (table.startsWith(QLatin1StringView("sqlite_"), Qt::CaseInsensitive))
                return SQLITE_OK;
            if (src_.readOnly)
                return refuse(readOnlyMessage());
            if (const TableMeta* m = meta(table); m && m->namedRange)
                return refuse(QStringLiteral("The named range '%1' can only be read; change the sheet [%2$] instead.")
                                  .arg(m->table, m->sheet));
            dirty_.insert(table.toLower());
            if (action == SQLITE_DROP_TABLE || action == SQLITE_ALTER_TABLE)
                structureChanged_ = true;
            // Dropping a table removes its entry, so a new sheet may take the name again.
            if (action == SQLITE_DROP_TABLE) // its sheet goes with it (and its name is free again)
                tables_.erase(std::remove_if(tables_.begin(), tables_.end(),
                                             [&](const TableMeta& m) { return m.table.compare(table, Qt::CaseInsensitive) == 0; }),
                              tables_.end());
            return SQLITE_OK;
        }
        case SQLITE_CREATE_TABLE: {
            if (src_.readOnly)
                return refuse(readOnlyMessage());
            const QString table = QString::fromUtf8(a1);
            // The sheet name comes from the table name. Any sheet of the same name, ignoring case,
            // blocks the new table; named ranges do not.
            const QString sheet = SheetNameOf(table);
            if (!IsValidSheetName(sheet))
                return refuse(QStringLiteral("'%1' cannot be the name of an Excel sheet (1 to 31 characters, none of "
                                             "[]:*?/\\, not starting or ending with an apostrophe).").arg(sheet));
            for (const TableMeta& m : tables_)
                if (!m.namedRange && m.sheet.compare(sheet, Qt::CaseInsensitive) == 0)
                    return refuse(QStringLiteral("The workbook already has a sheet named '%1'.").arg(sheet));
            structureChanged_ = true;
            dirty_.insert(table.toLower());
            return SQLITE_OK;
        }
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TRIGGER:
            // Outside loading, views and triggers are always refused.
            return refuse(QStringLiteral("A workbook keeps only sheets: views and triggers cannot be stored in it."));
        default:
            return SQLITE_OK;
        }
    }

    void writeBack()
    {
        if (src_.readOnly)
            return;
        const bool was = loading_;
        // Setting loading_ keeps the authorizer from marking anything here. Restore sets the flag
        // back to its earlier value, not simply to false.
        loading_ = true; // the statements below only read
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{loading_, was};

        std::vector<SheetPlan> plan;
        // There is one plan per table, in creation order; named ranges are left out, since they
        // are written back as names.
        for (const QString& table : listTables()) {
            const TableMeta* m = meta(table);
            if (m && m->namedRange)
                continue;
            SheetPlan p;
            p.table = table;
            if (m) {
                p.sheet = m->sheet;
                p.hidden = m->hidden;
                p.header = m->header;
                p.originRow = m->originRow;
                p.originCol = m->originCol;
                p.formats = m->formats;
                // A marked table is written from the database; an unmarked original one can be
                // copied from the file as it was.
                p.copyOriginal = m->original && !dirty_.contains(table.toLower());
                p.defineName = m->defineName;
            } else {
                p.sheet = SheetNameOf(table);
                // A new table gets a sheet named after it; when created without a trailing $, it
                // also gets a defined name for its range.
                p.defineName = !table.endsWith(u'$');
            }
            plan.push_back(p);
        }
        // A name is kept only when its sheet is still planned.
        std::vector<WorkbookName> keptNames;
        for (const WorkbookName& nm : names_)
            for (const SheetPlan& p : plan)
                if (p.sheet.compare(nm.sheet, Qt::CaseInsensitive) == 0)
                    keptNames.push_back(nm);
        WriteWorkbookFile(src_.path, db_, plan, keptNames);

        // The file now holds every sheet as planned.
        std::vector<TableMeta> next;
        // After writing, every planned table counts as original; entries keep their origin and
        // formats, and named ranges carry over.
        for (const SheetPlan& p : plan) {
            TableMeta m;
            if (const TableMeta* old = meta(p.table))
                m = *old;
            m.table = p.table;
            m.sheet = p.sheet;
            m.original = true;
            m.defineName = p.defineName;
            m.header = p.header;
            next.push_back(m);
        }
        for (const TableMeta& m : tables_)
            if (m.namedRange)
                next.push_back(m);
        tables_ = std::move(next);
        dirty_.clear();
        structureChanged_ = false;
    }

    QStringList listTables()
    {
        QStringList names;
        sqlite3_stmt* st = nullptr;
        // The underscore is escaped because LIKE treats _ as a wildcard. Ordering by rowid gives
        // the tables in creation order.
        if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                               -1, &st, nullptr) != SQLITE_OK)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(db_)));
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    }

    WorkbookSource src_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Backend> inner_;
    SqlDialect dialect_{SqlDialect::Kind::Access};
    std::vector<TableMeta> tables_;
    std::vector<WorkbookName> names_;
    QSet<QString> dirty_;
    bool structureChanged_ = false;
    QSet<QString> savedDirty_; // as they were when the transaction began
    bool savedStructure_ = false;
    std::vector<TableMeta> savedTables_;
    bool loading_ = false;
    QString refusal_;
};

} // namespace

std::unique_ptr<Backend> OpenWorkbookBackend(const WorkbookSource& source, WorkbookData data)
{
    auto backend = std::make_unique<WorkbookBackend>(source);
    // If Load throws, the backend is destroyed here with no marks set, so nothing is written.
    backend->Load(data);
    return backend;
}

} // namespace platform::data
