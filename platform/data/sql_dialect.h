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

    // MySQL only: whether the server reads a backslash in a string literal as an escape
    // (true unless its sql_mode holds NO_BACKSLASH_ESCAPES). The backend keeps it current.
    void SetBackslashEscapes(bool on) { backslashEscapes_ = on; }
    bool BackslashEscapes() const { return kind_ == Kind::MySql && backslashEscapes_; }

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
    // A text value as a string literal: in single quotes, quotes inside doubled, and on
    // MySQL backslashes doubled as well (per BackslashEscapes), so no value ends the literal.
    QString QuoteText(const QString& value) const;
    // A day.month.year text (two- or four-digit year, optional " h:mm[:ss]") as a date-time
    // expression: on SQL Server exactly "CONVERT(datetime,'text',4)" as the statements are
    // designed; elsewhere the dialect's date literal of the parsed value, or the quoted text
    // when it does not parse (the database then judges it).
    QString DayMonthYearLiteral(const QString& text) const;

    // The placeholder of the n-th (0-based) parameter of a statement.
    QString Placeholder(int index) const;
    // The condition "column equals the parameter" for a value of the given type.
    QString EqualsParameter(const QString& quotedColumn, FieldType type, int index) const;

private:
    Kind kind_;
    bool backslashEscapes_ = true;
};

} // namespace platform::data
