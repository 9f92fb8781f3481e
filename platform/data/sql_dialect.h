#pragma once
// The SQL forms of one database kind: identifier quoting, the limit-to-one-row form,
// date literals and parameter placeholders. Statements built in one vendor's syntax ask
// the connection's dialect for these forms.
#include "platform/data/field_types.h"
#include <QDateTime>
#include <QString>

namespace platform::data {

class SqlDialect {
public:
    enum class Kind { SqlServer, MySql, SQLite, Access };

    explicit SqlDialect(Kind kind = Kind::SQLite) : kind_(kind) {}
    Kind kind() const { return kind_; }

    // [name] for SQL Server and Access, `name` for MySQL, "name" for SQLite; the closing
    // quote inside a name is doubled.
    QString QuoteIdentifier(const QString& name) const;
    // True when the name is already enclosed in this dialect's (or bracket) quotes.
    bool IsQuoted(const QString& name) const;
    // A table name as a command text gives it: quoted unless already quoted.
    QString TableReference(const QString& name) const;

    // "SELECT ..." limited to its first row: "SELECT TOP 1 ..." or "SELECT ... LIMIT 1".
    QString LimitToOneRow(const QString& selectStatement) const;
    // A date (and time, unless midnight) as an SQL literal of this dialect.
    QString DateLiteral(const QDateTime& value) const;
    // The placeholder of the n-th (0-based) parameter of a statement.
    QString Placeholder(int index) const;
    // The condition "column equals the parameter" for a value of the given type.
    QString EqualsParameter(const QString& quotedColumn, FieldType type, int index) const;

private:
    Kind kind_;
};

} // namespace platform::data
