/*
 * Builds provider connection strings by pasting each value into a fixed template, from a preset or
 * from dialog fields. Values at the top level go through V. Values inside the MySQL Extended
 * Properties go through N. Both quote a value only when NeedsQuotes finds a semicolon, a leading
 * quote or outer blanks. PresetConnString picks the template by presetType and hands the file
 * kinds to ExcelConnString and SQLiteConnString.
 */
#include "kestrel/core/conn_strings.h"

namespace {

// True for a value that holds a semicolon anywhere, starts with either quote, or has leading or
// trailing whitespace. For example "a;b" and " x" need quotes, but "it's" does not, since its
// quote is not the first character.
bool NeedsQuotes(const QString& v)
{
    return v.contains(u';') || v.startsWith(u'"') || v.startsWith(u'\'') || v != v.trimmed();
}

// A value of the string itself: as it stands, or in double quotes (two for one) when it
// would otherwise end its pair early or lose blanks.
QString V(const QString& v)
{
    // Plain values pass through unchanged, so the common case adds no quotes at all.
    if (!NeedsQuotes(v))
        return v;
    QString q = v;
    // Doubling inner double quotes lets the reader take "" as one literal quote, so ab"c; comes
    // out as "ab""c;".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// A value inside the double-quoted Extended Properties: single quotes when needed, and
// every double quote doubled for the enclosing pair.
QString N(const QString& v)
{
    QString out = v;
    // Single quotes are doubled only when the value gets wrapped. The double-quote doubling that
    // follows runs in every case, because all of Extended Properties sits inside one double-quoted
    // pair. For example, p;w"d becomes 'p;w"d' and then 'p;w""d'.
    if (NeedsQuotes(v)) {
        out.replace(u'\'', QStringLiteral("''"));
        out = u'\'' + out + u'\'';
    }
    out.replace(u'"', QStringLiteral("\"\""));
    return out;
}

// Opens the double-quoted Extended Properties pair and leaves it open: every caller must append a
// closing double quote before adding top-level pairs.
const QString kMySqlDriver = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;"
                                            "Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;");
} // namespace

QString PresetConnString(const TkskPresetRec& p)
{
    // A presetType outside the four cases falls through to the empty string at the end.
    switch (p.presetType) {
    case kctSQL:
        if (p.useSSPI)
            return "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=" +
                   V(p.presetCatalog) + ";Data Source=" + V(p.presetServer) + ";Packet Size=4096";
        return "Persist Security Info=true;User ID=" + V(p.presetUser) + ";Password=" + V(p.presetPswd) +
               ";Provider=SQLOLEDB.1;Initial Catalog=" + V(p.presetCatalog) + ";Data Source=" + V(p.presetServer) +
               ";Packet Size=4096";
    case kctMySQL: {
        QString s = kMySqlDriver + "SERVER=" + N(p.presetServer) + ";DATABASE=" + N(p.presetCatalog) +
                    ";UID=" + N(p.presetUser) + ";PASSWORD=" + N(p.presetPswd);
        // Without usePort the properties end with ;" so no PORT key is written and the quoted pair
        // still closes.
        s += p.usePort ? ";PORT=" + N(p.presetPort) + "\"" : QStringLiteral(";\"");
        // Initial Catalog is repeated outside the closed quotes at the top level, so it goes
        // through V, not N.
        return s + ";Initial Catalog=" + V(p.presetCatalog);
    }
    case kctXLS:
        return ExcelConnString(p.presetFilename);
    case kctSQLite:
        return SQLiteConnString(p.presetFilename);
    }
    return {};
}

QString SqlDialogConnString(int providerKind, bool windowsAuth, const QString& server, const QString& catalog,
                            const QString& login, const QString& password)
{
    const QString auth = windowsAuth
                             ? QStringLiteral("Persist Security Info=false;Integrated Security=SSPI;")
                             : "Persist Security Info=true;User ID=" + V(login) + ";Password=" + V(password) + ";";
    // Any providerKind other than 1, not only 0, selects the SQLOLEDB template.
    if (providerKind == 1)
        return auth + "Provider=SQLNCLI10.1;Initial Catalog=" + V(catalog) + ";Data Source=" + V(server) +
               ";Initial File Name=\"\";Server SPN=\"\";Auto Translate=False";
    return auth + "Provider=SQLOLEDB.1;Initial Catalog=" + V(catalog) + ";Data Source=" + V(server) +
           ";Packet Size=4096;Auto Translate=False";
}

QString MySqlDialogConnString(const QString& server, const QString& database, const QString& uid,
                              const QString& password, const QString& initialCatalog, const QString& port)
{
    return kMySqlDriver + "SERVER=" + N(server) + ";DATABASE=" + N(database) + ";UID=" + N(uid) +
           ";PASSWORD=" + N(password) + ";PORT=" + N(port) + "\";Initial Catalog=" + V(initialCatalog);
}

QString ExcelConnString(const QString& path)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + V(path) +
           ";Extended Properties=Excel 8.0;Persist Security Info=False";
}

QString SQLiteConnString(const QString& path) { return "Provider=SQLite;Data Source=" + V(path); }
