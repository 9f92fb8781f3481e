#pragma once
// A backend over a Qt SQL driver session (QMYSQL for MariaDB/MySQL, QODBC for SQL Server and
// Access files): statements with bound parameters, rows fed to a sink, transactions, and
// error texts with every secret of the connection scrubbed out.
#include "platform/data/backend.h"
#include <QSqlDatabase>

class QSqlError;
class QSqlField;
class QSqlQuery;

namespace platform::data {

// The first keyword of a statement, upper-cased, after blanks, comments and "(".
QString FirstKeyword(const QString& sql);
// True for the statements that report an affected-row count (INSERT, UPDATE, DELETE, REPLACE,
// MERGE); every other statement reports -1.
bool StatementHasRowCount(const QString& sql);
// The message with every secret (passwords of 3 characters or more) and every
// "PWD=..."/"Password=..." pair replaced by "****".
QString ScrubSecrets(const QString& message, const QStringList& secrets);

class QtSqlBackend : public Backend {
public:
    ~QtSqlBackend() override;
    const SqlDialect& dialect() const override { return dialect_; }
    void Query(const QString& sql, const Params& params, RowSink& sink) override;
    qint64 Execute(const QString& sql, const Params& params) override;
    QVariant LastInsertId() override { return lastId_; }
    void Begin() override;
    void Commit() override;
    void Rollback() override;

protected:
    // Adds a Qt connection of the driver under a name of its own; DataError when Qt has no
    // such driver. `secrets` are scrubbed from every message.
    QtSqlBackend(const QString& qtDriver, SqlDialect dialect, QStringList secrets);
    // Opens the prepared connection; DataError with the driver's message.
    void OpenDatabase();
    [[noreturn]] void Fail(const QSqlError& error) const;
    [[noreturn]] void Fail(const QString& message) const;
    QString Scrub(const QString& text) const { return ScrubSecrets(text, secrets_); }
    // Runs a statement and returns the first column of its rows as texts.
    QStringList QueryTexts(const QString& sql, const Params& params = {});
    // Runs a statement; throws on failure.
    void Run(QSqlQuery& query, const QString& sql, const Params& params);

    // The field type of a result column.
    virtual FieldType ColumnType(const QSqlField& field) const;
    // True for a column whose values come as raw big-endian bytes of a number (MySQL BIT).
    virtual bool IsBitColumn(const QSqlField& field) const { (void)field; return false; }
    // Called before a statement runs (Access refuses writes here) and after it ran.
    virtual void BeforeStatement(const QString& sql, bool returnsRows) { (void)sql, (void)returnsRows; }
    virtual void AfterExecute(const QString& sql) { (void)sql; }

    QSqlDatabase db_;
    SqlDialect dialect_;
    bool forwardOnly_ = true; // false: the driver holds the whole result before the first row

private:
    void Feed(QSqlQuery& query, RowSink& sink);

    QString name_;
    QStringList secrets_;
    QVariant lastId_;
};

} // namespace platform::data
