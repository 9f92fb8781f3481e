/*
 * Writes a workbook to a temporary file beside the target and renames it over the target. Each
 * SheetPlan is handled in order. Either the sheet's cells are copied from the existing file, read
 * back beforehand, or the plan's table is streamed row by row out of the SQLite database,
 * optionally with a workbook name over the written range. Given defined names are added only when
 * their sheet was written. A guard removes the temporary file on any throw, and the file is
 * fsynced before the rename and its directory after it.
 */
#include "platform/data/workbook_write.h"
#include "platform/data/data_error.h"
#include "platform/data/value_convert.h"
#include "platform/data/xlsx_reader.h"
#include "platform/data/xlsx_writer.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace platform::data {

namespace {

QString Quote(const QString& name)
{
    QString n = name;
    // Embedded double quotes are doubled for a SQLite identifier, so a"b becomes "a""b".
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct Extent {
    int lastRow = 0, lastCol = 0;
};

// Returns the 0-based last row and column written, which the caller turns into a defined name's
// range.
Extent WriteTable(XlsxWriter& w, sqlite3* db, const SheetPlan& p)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray ordered = (QStringLiteral("SELECT * FROM ") + Quote(p.table) + QStringLiteral(" ORDER BY rowid")).toUtf8();
    // Ordering by rowid keeps the rows in insertion order; if that statement cannot be prepared,
    // for example on an object without a rowid, an unordered SELECT is tried instead.
    if (sqlite3_prepare_v2(db, ordered.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        const QByteArray plain = (QStringLiteral("SELECT * FROM ") + Quote(p.table)).toUtf8();
        if (sqlite3_prepare_v2(db, plain.constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    // Finalizes the statement on every exit, including the throws from the limit checks and the
    // writer.
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } fin{st};
    const int n = sqlite3_column_count(st);
    // The column limit is checked before anything is written for this table.
    if (p.originCol + n > kMaxSheetColumns)
        throw DataError(QStringLiteral("The table %1 has more columns than a sheet can hold.").arg(p.table));
    std::vector<FieldType> types(static_cast<size_t>(n));
    std::vector<const WorkbookFormat*> fmts(size_t(n), nullptr);
    std::vector<bool> dateFmt(size_t(n), false);
    int row = p.originRow;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        types[size_t(i)] = FieldTypeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(st, i)));
        // Formats are looked up by lower-case column name, matching the keys of
        // SheetPlan::formats.
        auto it = p.formats.constFind(name.toLower());
        if (it != p.formats.constEnd()) {
            fmts[size_t(i)] = &*it;
            // Records whether the stored format is a date format. A date format is passed only to
            // dates, and a non-date format only to plain numbers.
            dateFmt[size_t(i)] = it->code.isEmpty() ? IsBuiltinDateFormat(it->builtinId) : IsDateFormatCode(it->code);
        }
        if (p.header)
            w.WriteText(row, p.originCol + i, name);
    }
    if (p.header)
        ++row;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (row >= kMaxSheetRows)
            throw DataError(QStringLiteral("The table %1 has more rows than a sheet can hold (%2).").arg(p.table).arg(kMaxSheetRows));
        for (int i = 0; i < n; ++i) {
            const int col = p.originCol + i;
            const FieldType type = types[size_t(i)];
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(st, i);
                // For numeric storage, the column's declared type decides the cell kind: any
                // nonzero value is TRUE in a Boolean column, and a DateTime column writes the
                // number as a day serial.
                if (type == FieldType::Boolean)
                    w.WriteBoolean(row, col, v != 0);
                else if (type == FieldType::DateTime)
                    w.WriteDate(row, col, v, dateFmt[size_t(i)] ? fmts[size_t(i)] : nullptr);
                else
                    w.WriteNumber(row, col, v, dateFmt[size_t(i)] ? nullptr : fmts[size_t(i)]);
                break;
            }
            default: {
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                       sqlite3_column_bytes(st, i));
                double serial = 0;
                // Text in a DateTime column becomes a date when it parses as ISO date-time; in a
                // Boolean column, only "true" or "false" in any case become booleans. Everything
                // else is written as text.
                if (type == FieldType::DateTime && ParseIsoDateTime(text, serial))
                    w.WriteDate(row, col, serial, dateFmt[size_t(i)] ? fmts[size_t(i)] : nullptr);
                else if (type == FieldType::Boolean && (text.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0
                                                        || text.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0))
                    w.WriteBoolean(row, col, text.size() == 4);
                else
                    w.WriteText(row, col, text);
            }
            }
        }
        ++row;
    }
    if (rc != SQLITE_DONE)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(db)));
    // row has moved one past the last record. It is clamped so an empty table without a header
    // still ends at originRow, and a table with no columns still spans one. For example, origin
    // (0,0) with a header and 3 records gives lastRow 3.
    return {std::max(row - 1, p.originRow), p.originCol + std::max(n, 1) - 1};
}

// The new file's data must be on disk before the rename makes it the workbook.
void SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        throw DataError(QStringLiteral("The new workbook file cannot be reopened to be saved."));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        throw DataError(QStringLiteral("The new workbook file cannot be saved to disk."));
}

// Syncing the directory makes the rename itself durable; a failure here is ignored because the new
// file is already in place.
void SyncDir(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void WriteWorkbookFile(const QString& path, sqlite3* db, const std::vector<SheetPlan>& plan,
                       const std::vector<WorkbookName>& names)
{
    const QFileInfo info(path);
    QSet<QString> keep;
    for (const SheetPlan& p : plan)
        if (p.copyOriginal)
            keep.insert(p.sheet);
    // The existing file is read only when some sheet is copied, and only those sheets, with
    // details so formulas are kept.
    WorkbookData original;
    if (!keep.isEmpty()) {
        XlsxReadOptions opt;
        opt.details = true;
        opt.onlySheets = keep;
        original = ReadXlsxFile(path, opt);
    }

    // Reserve a name beside the workbook; libxlsxwriter writes the file under it.
    QString temp;
    {
        // A dot-prefixed name in the same directory keeps the final rename on one filesystem;
        // QTemporaryFile fills in the XXXXXX.
        QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        // Without this, the temporary file would be deleted when reserve goes out of scope,
        // freeing the reserved name.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw DataError(QStringLiteral("The workbook cannot be saved: no new file can be created in %1 (%2).")
                                .arg(QDir::toNativeSeparators(info.absolutePath()), reserve.errorString()));
        temp = reserve.fileName();
    }
    // Deletes the temporary file on every exit unless keep is set after a successful rename.
    struct RemoveTemp {
        QString path;
        bool keep = false;
        ~RemoveTemp()
        {
            if (!keep)
                QFile::remove(path);
        }
    } guard{temp};

    {
        XlsxWriter w(temp);
        int written = 0;
        QSet<QString> sheets;
        for (const SheetPlan& p : plan) {
            w.AddSheet(p.sheet, p.hidden);
            // Lower-case names of the written sheets, used to filter the defined names below.
            sheets.insert(p.sheet.toLower());
            ++written;
            if (p.copyOriginal) {
                for (const WorkbookSheet& s : original.sheets)
                    if (s.name == p.sheet) {
                        for (const WorkbookCell& c : s.cells)
                            w.WriteCell(c, original, s);
                        break;
                    }
                // Copied sheets never get a name defined for them.
                continue;
            }
            const Extent e = WriteTable(w, db, p);
            if (p.defineName)
                w.DefineName(p.table, QuoteSheetName(p.sheet) + QStringLiteral("!$%1$%2:$%3$%4")
                                          .arg(ColumnLetters(p.originCol)).arg(p.originRow + 1)
                                          .arg(ColumnLetters(e.lastCol)).arg(e.lastRow + 1));
        }
        // An empty plan still produces a workbook with one sheet, List1.
        if (written == 0)
            w.AddSheet(QStringLiteral("List1"));
        for (const WorkbookName& nm : names) {
            // Names whose sheet is not in the new workbook are dropped.
            if (!sheets.contains(nm.sheet.toLower()))
                continue;
            try {
                w.DefineName(nm.name, nm.refersTo);
            } catch (const DataError&) {
                // a name libxlsxwriter does not take is left out rather than losing the data
            }
        }
        w.Close();
    }
    // The new file takes the old file's permissions, so replacing it does not change them.
    QFile::setPermissions(temp, QFile::permissions(path));
    SyncFile(temp);
    // rename replaces the target in one step, so readers see either the old workbook or the new
    // one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        throw DataError(QStringLiteral("The workbook %1 cannot be replaced by its new version.").arg(QDir::toNativeSeparators(path)));
    guard.keep = true;
    SyncDir(info.absolutePath());
}

} // namespace platform::data
