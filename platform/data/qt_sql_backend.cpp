/*
 * Wraps one named Qt SQL connection and runs statements on it for the rest of the data layer.
 * Query and Execute call BeforeStatement, then Run, which either executes the text directly or
 * prepares it and binds the parameters. Query then hands the result to Feed. Feed turns each
 * result column into a ColumnInfo and passes each value through AddValue, or AddBits for bit
 * columns, to the RowSink. Every failure ends in Fail, which throws a DataError whose text
 * ScrubSecrets has cleaned of the connection's secrets.
 */
#include "platform/data/qt_sql_backend.h"
#include "platform/data/data_error.h"
#include "platform/os/day_serial.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <vector>

namespace platform::data {

// Skips blanks, "(" and both kinds of SQL comment, in any order and as often as they occur. For
// example, "  ( -- note\n select x" skips up to the "-", then to the newline, then the newline and
// blank, and gives "SELECT".
QString FirstKeyword(const QString& sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && (sql[i].isSpace() || sql[i] == u'('))
            ++i;
        // The line comment stops before the "\n"; the next turn of the loop skips the newline as a
        // blank.
        if (i + 1 < n && sql[i] == u'-' && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (i + 1 < n && sql[i] == u'/' && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment runs to the end of the text, which leaves an empty
            // keyword.
            i = end < 0 ? n : end + 2;
            continue;
        }
        break;
    }
    qsizetype j = i;
    // Only ASCII letters form the keyword, so "select*" gives "SELECT" and a leading digit or
    // quote gives an empty string.
    while (j < n && ((sql[j] >= u'a' && sql[j] <= u'z') || (sql[j] >= u'A' && sql[j] <= u'Z')))
        ++j;
    return sql.mid(i, j - i).toUpper();
}

bool StatementHasRowCount(const QString& sql)
{
    const QString w = FirstKeyword(sql);
    return w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")
        || w == QLatin1String("REPLACE") || w == QLatin1String("MERGE");
}

QString ScrubSecrets(const QString& message, const QStringList& secrets)
{
    QString out = message;
    // Literal secrets are replaced first. Shorter ones are left alone, since a one- or
    // two-character value would blot out ordinary words.
    for (const QString& s : secrets)
        if (s.size() >= 3)
            out.replace(s, QStringLiteral("****"));
    // Group 1 keeps the key and "=", and only the value is replaced. A value is either braced,
    // where "}}" stands for a "}", or runs up to ";", a quote or a blank. For example,
    // "UID=sa;PWD={a;b}};c}" becomes "UID=sa;PWD=****".
    static const QRegularExpression pair(
        QStringLiteral("\\b((?:PWD|PASSWORD)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;\"\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    out.replace(pair, QStringLiteral("\\1****"));
    return out;
}

namespace {

// Maps the Qt type that a driver reports for a column onto the store's field types. Any other type
// gives Unknown, so the type is settled later by the values themselves.
FieldType TypeOfMeta(int id)
{
    switch (id) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

// A parameter as the drivers bind it best: Booleans as 0/1, Null as a null text.
QVariant BindForm(const QVariant& v)
{
    // A null value is bound as a typed null text, not as an invalid QVariant.
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// The value of a bit column: its bytes (as the driver hands them over) as a big-endian number.
void AddBits(RowSink& sink, const QVariant& v, FieldType type)
{
    if (!v.isValid() || v.isNull()) {
        sink.AddNull();
        return;
    }
    // Builds the number byte by byte, most significant first. For example, the bytes 0x01 0x02
    // give 0x0102 = 258. Only the last eight bytes remain in the 64-bit value.
    quint64 n = 0;
    if (v.typeId() == QMetaType::QString) {
        // Text from the driver carries one byte per character, so only the low byte of each
        // character is used.
        for (const QChar c : v.toString())
            n = (n << 8) | (c.unicode() & 0xFF);
    } else if (v.typeId() == QMetaType::QByteArray) {
        for (const char c : v.toByteArray())
            n = (n << 8) | quint8(c);
    } else {
        n = v.toULongLong();
    }
    // A Boolean column receives only 0 or 1, whatever the width of the bits.
    sink.AddInt(type == FieldType::Boolean ? (n != 0 ? 1 : 0) : qint64(n));
}

void AddValue(RowSink& sink, const QVariant& v, FieldType type)
{
    if (!v.isValid() || v.isNull()) {
        sink.AddNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sink.AddInt(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Whole numbers in a Float or Currency column go in as floats, so the sink does not see an
        // integer in a decimal column.
        if (type == FieldType::Float || type == FieldType::Currency)
            sink.AddFloat(v.toDouble());
        else
            sink.AddInt(v.toLongLong());
        return;
    case QMetaType::Float:
    case QMetaType::Double:
        sink.AddFloat(v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid())
            sink.AddDateTime(platform::os::DateTimeToSerial(dt));
        else
            sink.AddNull(); // zero dates
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (d.isValid())
            sink.AddDateTime(platform::os::DateToSerial(d));
        else
            sink.AddNull();
        return;
    }
    case QMetaType::QTime:
        // A bare time is a fraction of a day. For example, 12:00 is 43,200,000 ms / 86,400,000 =
        // 0.5.
        sink.AddDateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
        return;
    case QMetaType::QString: {
        const QString s = v.toString();
        if (type == FieldType::Float || type == FieldType::Currency) {
            bool ok = false;
            const double d = s.toDouble(&ok); // decimals the driver hands over as text
            if (ok) {
                sink.AddFloat(d);
                return;
            }
        }
        // Text that does not parse as a number, or text in a column of another type, is passed on
        // unchanged.
        sink.AddText(s);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (type == FieldType::Boolean) { // BIT columns
            bool any = false;
            for (char c : b)
                any = any || c != 0;
            sink.AddInt(any ? 1 : 0);
        } else if (type == FieldType::Text) {
            // Bytes of a text column are handed to the sink as UTF-8.
            sink.AddUtf8(b.constData(), b.size());
        } else {
            sink.AddBlob(b.constData(), b.size());
        }
        return;
    }
    default:
        // Every other Qt type goes to the sink's own generic handling.
        sink.AddVariant(v);
    }
}

} // namespace

QtSqlBackend::QtSqlBackend(const QString& qtDriver, SqlDialect dialect, QStringList secrets)
    : dialect_(dialect), secrets_(std::move(secrets))
{
    // The atomic counter gives each instance its own connection name, even when instances are
    // built at the same time.
    static std::atomic<int> counter{0};
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw DataError(QStringLiteral("The database driver %1 is not installed.").arg(qtDriver));
    // For example, the third backend built on "QODBC" is named "kt_QODBC_3". Qt keys connections
    // by this name, so it must be unique.
    name_ = QStringLiteral("kt_%1_%2").arg(qtDriver).arg(++counter);
    db_ = QSqlDatabase::addDatabase(qtDriver, name_);
}

QtSqlBackend::~QtSqlBackend()
{
    if (db_.isOpen())
        db_.close();
    // Releases this object's handle before removeDatabase, so no copy of the connection is still
    // held when Qt drops it.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

void QtSqlBackend::OpenDatabase()
{
    if (!db_.open())
        Fail(db_.lastError());
}

void QtSqlBackend::Fail(const QSqlError& error) const
{
    // The server's own message is preferred, then the driver's, then a fixed text. Whichever is
    // used is scrubbed before it is thrown.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unspecified error.");
    Fail(text);
}

void QtSqlBackend::Fail(const QString& message) const { throw DataError(Scrub(message)); }

void QtSqlBackend::Run(QSqlQuery& query, const QString& sql, const Params& params)
{
    bool ok;
    // Without parameters the text runs as is. With them it is prepared first, and a failed prepare
    // throws before anything is bound.
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        if (!query.prepare(sql))
            Fail(query.lastError());
        for (const QVariant& p : params)
            query.addBindValue(BindForm(p));
        ok = query.exec();
    }
    if (!ok)
        Fail(query.lastError());
}

void QtSqlBackend::Query(const QString& sql, const Params& params, RowSink& sink)
{
    BeforeStatement(sql, true);
    QSqlQuery query(db_);
    query.setForwardOnly(forwardOnly_);
    Run(query, sql, params);
    // Several statements: the rows are those of the first one that returns rows.
    while (!query.isSelect() && query.nextResult()) {
    }
    // An error raised while moving to a later result is reported here, not hidden by the
    // not-a-select message.
    if (query.lastError().isValid())
        Fail(query.lastError());
    if (!query.isSelect())
        Fail(QStringLiteral("The command text does not return a set of rows."));
    Feed(query, sink);
}

void QtSqlBackend::Feed(QSqlQuery& query, RowSink& sink)
{
    // The columns are described to the sink before any row, and the type and bit flag of each
    // column are worked out once and not per value.
    const QSqlRecord record = query.record();
    QList<ColumnInfo> columns;
    std::vector<FieldType> types;
    std::vector<char> bits;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        ColumnInfo c;
        c.field.name = f.name();
        c.field.type = ColumnType(f);
        c.baseTable = f.tableName();
        if (!c.baseTable.isEmpty())
            c.baseColumn = f.name();
        columns.append(c);
        types.push_back(c.field.type);
        bits.push_back(IsBitColumn(f) ? 1 : 0);
    }
    sink.SetColumns(columns);
    // size() is -1 when the driver cannot tell the row count; a forward-only result is never
    // counted in advance.
    if (!forwardOnly_ && query.size() >= 0)
        sink.ReserveRows(query.size());
    const int n = int(types.size());
    while (query.next()) {
        sink.BeginRow();
        for (int i = 0; i < n; ++i) {
            if (bits[size_t(i)])
                AddBits(sink, query.value(i), types[size_t(i)]);
            else
                AddValue(sink, query.value(i), types[size_t(i)]);
        }
        sink.EndRow();
    }
    // A fetch that stopped on an error (a server gone away) must not look like the end.
    if (query.lastError().isValid())
        Fail(query.lastError());
}

qint64 QtSqlBackend::Execute(const QString& sql, const Params& params)
{
    BeforeStatement(sql, false);
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    Run(query, sql, params);
    // Several statements give one result each; an error in a later one shows only there.
    qint64 rows = query.numRowsAffected();
    lastId_ = query.lastInsertId();
    bool several = false;
    while (query.nextResult()) {
        several = true;
        // A negative count (-1, unknown) counts as 0 in the sum. For example, results of -1 and
        // then 3 give 0 + 3 = 3.
        rows = qMax<qint64>(rows, 0) + qMax(query.numRowsAffected(), 0);
        const QVariant id = query.lastInsertId();
        if (id.isValid() && !id.isNull())
            lastId_ = id;
    }
    const bool failed = query.lastError().isValid();
    // The error is copied before finish() releases the query, and AfterExecute runs even when a
    // statement failed, before the error is thrown.
    const QSqlError error = query.lastError();
    query.finish();
    AfterExecute(sql);
    if (failed)
        Fail(error);
    // For example, a single CREATE gives -1, an UPDATE gives its count, and a batch of statements
    // gives its total only when the total is positive.
    return StatementHasRowCount(sql) || (several && rows > 0) ? rows : -1;
}

QStringList QtSqlBackend::QueryTexts(const QString& sql, const Params& params)
{
    // Runs without the BeforeStatement and AfterExecute hooks. Each value of the first column is
    // converted with toString, so a Null gives an empty text.
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    Run(query, sql, params);
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    if (query.lastError().isValid())
        Fail(query.lastError());
    return out;
}

void QtSqlBackend::Begin()
{
    // Transactions go through the connection itself. A refusal throws the driver's scrubbed
    // message.
    if (!db_.transaction())
        Fail(db_.lastError());
}

void QtSqlBackend::Commit()
{
    if (!db_.commit())
        Fail(db_.lastError());
}

void QtSqlBackend::Rollback()
{
    if (!db_.rollback())
        Fail(db_.lastError());
}

// Maps the column's Qt type through TypeOfMeta. Subclasses can override this for a driver that
// reports types differently.
FieldType QtSqlBackend::ColumnType(const QSqlField& field) const { return TypeOfMeta(field.metaType().id()); }

} // namespace platform::data
