/*
 * Each lambda captures its own copy of the dialect, so the style stays usable after the argument
 * is gone.
 */
#include "tumbler/util/dialect_literals.h"
#include "platform/data/sql_dialect.h"

SqlLiteralStyle SqlLiteralStyleOf(const platform::data::SqlDialect& dialect)
{
    SqlLiteralStyle style;
    style.dateLiteral = [dialect](const QDateTime& dt) { return dialect.DateLiteral(dt); };
    style.textLiteral = [dialect](const QString& s) { return dialect.QuoteText(s); };
    return style;
}
