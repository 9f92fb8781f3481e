/*
 * Builds SQL fragments in the form of one database kind, chosen at construction by kind_: quoted
 * identifiers, table references, a one-row limit, and date, text and parameter expressions.
 * Several methods build on each other: TableReference uses IsQuoted and QuoteIdentifier, and
 * DayMonthYearLiteral ends in DateLiteral or QuoteText. The only state that can change after
 * construction is the backslash flag, and it matters only to a MySQL dialect's QuoteText. SQLite's
 * forms are the fallback after the switches in QuoteIdentifier and DateLiteral.
 */
#include "platform/data/sql_dialect.h"
#include <QRegularExpression>

namespace platform::data {

QString SqlDialect::QuoteIdentifier(const QString& name) const
{
    // A copy is taken, because QString::replace works in place.
    QString n = name;
    switch (kind_) {
    case Kind::SqlServer:
    case Kind::Access:
        // For example, a]b becomes [a]]b].
        return u'[' + n.replace(u']', QStringLiteral("]]")) + u']';
    case Kind::MySql:
        return u'`' + n.replace(u'`', QStringLiteral("``")) + u'`';
    case Kind::SQLite:
        break;
    }
    // SQLite falls through to double quotes: a"b becomes "a""b".
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool SqlDialect::IsQuoted(const QString& name) const
{
    const QString t = name.trimmed();
    // A text needs at least two characters to hold both quotes, so a lone "[" does not count. Any
    // of the three quote pairs counts, whatever the kind.
    if (t.size() < 2)
        return false;
    const QChar a = t.front(), b = t.back();
    return (a == u'[' && b == u']') || (a == u'"' && b == u'"') || (a == u'`' && b == u'`');
}

QString SqlDialect::TableReference(const QString& name) const
{
    const QString t = name.trimmed();
    if (!IsQuoted(t))
        return QuoteIdentifier(t);
    // Brackets are understood by SQL Server, Access and SQLite; MySQL gets back-quotes.
    if (kind_ == Kind::MySql && t.front() == u'[')
        return QuoteIdentifier(t.mid(1, t.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]")));
    // Other quoted names come back trimmed but otherwise unchanged.
    return t;
}

QString SqlDialect::LimitToOneRow(const QString& selectStatement) const
{
    QString s = selectStatement.trimmed();
    if (kind_ == Kind::SqlServer || kind_ == Kind::Access) {
        // TOP 1 goes in after the first six characters, so 'select a from t' becomes 'select TOP 1
        // a from t'. A text that does not start with SELECT comes back without a limit.
        if (s.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            return s.left(6) + QStringLiteral(" TOP 1") + s.mid(6);
        return s;
    }
    // Trailing semicolons are removed so that LIMIT stays inside the statement: 'SELECT * FROM t;'
    // becomes 'SELECT * FROM t LIMIT 1'.
    while (s.endsWith(u';'))
        s.chop(1);
    return s + QStringLiteral(" LIMIT 1");
}

QString SqlDialect::DateLiteral(const QDateTime& value) const
{
    // Only exactly 00:00:00.000 counts as midnight. Milliseconds are never written in any form.
    const bool midnight = value.time() == QTime(0, 0);
    switch (kind_) {
    case Kind::Access:
        return u'#' + value.toString(midnight ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy HH:mm:ss")) + u'#';
    case Kind::SqlServer:
        return u'\'' + value.toString(midnight ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMMdd HH:mm:ss")) + u'\'';
    case Kind::MySql:
    case Kind::SQLite:
        break;
    }
    return u'\'' + value.toString(midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString SqlDialect::QuoteText(const QString& value) const
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'\'';
    // The flag is read once, before the loop.
    const bool backslash = BackslashEscapes();
    // A quote is doubled for every kind: it's becomes 'it''s'. Backslash and NUL are escaped only
    // when BackslashEscapes holds.
    for (const QChar c : value) {
        if (c == u'\'')
            out += QStringLiteral("''");
        else if (backslash && c == u'\\')
            out += QStringLiteral("\\\\");
        else if (backslash && c == QChar(0))
            out += QStringLiteral("\\0");
        else
            out += c;
    }
    out += u'\'';
    return out;
}

QString SqlDialect::DayMonthYearLiteral(const QString& text) const
{
    // On SQL Server the server parses the text itself. Nothing is checked here.
    if (kind_ == Kind::SqlServer)
        return QStringLiteral("CONVERT(datetime,") + QuoteText(text) + QStringLiteral(",4)");
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900; // two-digit years as SQL Server reads them
        const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
        const QTime time = m.captured(4).isEmpty()
                               ? QTime(0, 0)
                               : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // An impossible date, such as a day 31 in February, fails here and falls back to the
        // quoted text.
        if (date.isValid() && time.isValid())
            return DateLiteral(QDateTime(date, time));
    }
    return QuoteText(text);
}

// Every kind uses a positional '?', so the index is not used.
QString SqlDialect::Placeholder(int) const
{
    return QStringLiteral("?");
}

QString SqlDialect::EqualsParameter(const QString& quotedColumn, FieldType type, int index) const
{
    // SQLite keeps dates as texts of several forms; compare them as moments.
    if (kind_ == Kind::SQLite && type == FieldType::DateTime)
        return QStringLiteral("julianday(%1) = julianday(%2)").arg(quotedColumn, Placeholder(index));
    return quotedColumn + QStringLiteral(" = ") + Placeholder(index);
}

} // namespace platform::data
