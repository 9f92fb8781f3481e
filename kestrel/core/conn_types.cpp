/*
 * Maps connection kinds to and from their settings-file names through the single kNames table, so
 * both directions use the same spellings. Parsing also accepts a plain number within the enum's
 * range.
 */
#include "kestrel/core/conn_types.h"

namespace {
struct TypeName {
    TkskConnTypes type;
    const char* name;
};
constexpr TypeName kNames[] = {
    {kctSQL, "kctSQL"}, {kctMySQL, "kctMySQL"}, {kctXLS, "kctXLS"}, {kctSQLite, "kctSQLite"}};
} // namespace

QString ConnTypeName(TkskConnTypes t)
{
    for (const auto& n : kNames)
        if (n.type == t)
            return QLatin1String(n.name);
    // A kind missing from the table is written as its number, which ParseConnType reads back if it
    // lies between 0 and 3.
    return QString::number(int(t));
}

bool ParseConnType(const QString& text, TkskConnTypes& out)
{
    const QString t = text.trimmed();
    for (const auto& n : kNames)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            out = n.type;
            return true;
        }
    bool ok = false;
    const int v = t.toInt(&ok);
    // "2" parses as kctXLS. "7", or text that is no number, returns false and leaves out
    // untouched.
    if (ok && v >= kctSQL && v <= kctSQLite) {
        out = TkskConnTypes(v);
        return true;
    }
    return false;
}
