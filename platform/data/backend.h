#pragma once
// The interface a database backend implements, and what it is given to open.
// A backend is one open session on one database; the provider registry
// (backend_registry.h) picks the backend from the connection string.
#include "platform/data/connection_string.h"
#include "platform/data/field_types.h"
#include "platform/data/sql_dialect.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace platform::data {

// A result column: its field and, when known, the base table and column it comes from
// (a data set posts edits to that table).
struct ColumnInfo {
    FieldInfo field;
    QString baseTable;
    QString baseColumn;
};

// Receives the rows of a result, cell by cell in column order, row after row.
// The data set's row store implements it; a backend never holds the rows itself.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void SetColumns(const QList<ColumnInfo>& columns) = 0;
    // A hint of the number of rows to come (may be wrong or absent).
    virtual void ReserveRows(qint64 rows) { (void)rows; }
    virtual void BeginRow() = 0;
    virtual void AddNull() = 0;
    virtual void AddInt(qint64 v) = 0;
    virtual void AddFloat(double v) = 0;
    virtual void AddDateTime(double daySerial) = 0;
    virtual void AddText(QStringView v) = 0;
    virtual void AddUtf8(const char* data, qsizetype size) = 0;
    virtual void AddBlob(const char* data, qsizetype size) = 0;
    virtual void AddVariant(const QVariant& v) = 0; // any other value
    virtual void EndRow() = 0;
};

// Parameters of a statement: QVariant values (null QVariant for NULL; QDateTime/QDate for
// dates, QString, qint64, double, bool, QByteArray for blobs).
using Params = QList<QVariant>;

// What an open needs: the parsed string and the settings of the connection.
struct ConnectionTarget {
    QString text;                 // the connection string as given
    ConnectionString pairs;       // its pairs
    ConnectionString extended;    // the pairs inside "Extended Properties"
    QString provider;             // value of "Provider", as written
    QString dataSource;           // value of "Data Source", as written
    QString filePath;             // Data Source mapped to a Linux path (file providers)
    QByteArray fileHeader;        // the first 100 bytes of that file, empty when unreadable
    bool fileExists = false;
    QString user, password;       // from the string (User ID/UID, Password/PWD) or the login prompt
    int connectTimeout = 30;      // seconds, 0 = no limit
    int commandTimeout = 30;
};

// One open session of a backend.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const SqlDialect& dialect() const = 0;
    // User tables (no system tables) in the provider's order.
    virtual QStringList TableNames() = 0;
    // Primary-key column names of a table in key order; empty when it has none.
    virtual QStringList PrimaryKey(const QString& table) = 0;
    // Runs a statement that returns rows and feeds every row to the sink.
    virtual void Query(const QString& sql, const Params& params, RowSink& sink) = 0;
    // Runs a statement (or several) without a result; the affected-row count, -1 for
    // statements without one (structure changes, SELECT).
    virtual qint64 Execute(const QString& sql, const Params& params) = 0;
    // The key the database gave the row inserted last, invalid when unknown.
    virtual QVariant LastInsertId() = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual void SetCommandTimeout(int seconds) { (void)seconds; }
};

// Makes backends of one kind. Registered once in the provider registry.
class BackendFactory {
public:
    virtual ~BackendFactory() = default;
    virtual QString Name() const = 0;
    // True when this backend serves the target (by provider, driver or file content).
    virtual bool Accepts(const ConnectionTarget& target) const = 0;
    // Opens a session; throws DataError with the database's message.
    virtual std::unique_ptr<Backend> Open(const ConnectionTarget& target) const = 0;
};

} // namespace platform::data
