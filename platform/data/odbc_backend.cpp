/*
 * Builds ODBC connection strings for SQL Server through FreeTDS and opens QODBC sessions with
 * them. The free helpers find the installed driver (odbcinst.ini first, then known library
 * folders), check whether a Kerberos login can work, and turn an OLE DB style target into a
 * DSN-less string. OdbcBackend connects and lists tables and keys through the driver's catalog;
 * SqlServerBackend answers those lookups with INFORMATION_SCHEMA queries. SqlServerFactory checks
 * the login kind, finds the driver, builds the string and opens the backend, in that order.
 */
#include "platform/data/odbc_backend.h"
#include "platform/data/data_error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <unistd.h>

namespace platform::data {

// ---- ODBC helpers ----

QString OdbcValue(const QString& value)
{
    static const QString special = QStringLiteral(";{}=");
    // Leading or trailing blanks force braces just as the special characters do; an empty value is
    // returned bare.
    bool brace = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (const QChar c : value)
        brace = brace || special.contains(c);
    if (!brace)
        return value;
    QString v = value;
    // Inside braces only a closing brace needs escaping, by doubling: "a;b}" becomes "{a;b}}}".
    return u'{' + v.replace(u'}', QStringLiteral("}}")) + u'}';
}

QString OdbcDriverFromIni(const QString& iniText, const QString& library)
{
    QString section;
    for (const QString& raw : iniText.split(u'\n')) {
        const QString line = raw.trimmed();
        // A section header names a driver, and its lines follow until the next header.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines before the first section, and lines with no key before '=', are skipped.
        if (section.isEmpty() || eq <= 0)
            continue;
        // The file name of the Driver path must start with the library name, so "libtdsodbc"
        // matches both "/usr/lib/odbc/libtdsodbc.so" and a versioned "libtdsodbc.so.0". The first
        // such section wins.
        if (line.left(eq).trimmed().compare(QStringLiteral("Driver"), Qt::CaseInsensitive) == 0
            && QFileInfo(line.mid(eq + 1).trimmed()).fileName().startsWith(library, Qt::CaseInsensitive))
            return section;
    }
    return {};
}

namespace {

const QStringList& DriverFolders()
{
    // Searched in this order; the first folder that holds the library wins.
    static const QStringList folders{QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc"),
                                     QStringLiteral("/usr/lib/odbc"), QStringLiteral("/usr/local/lib/odbc"),
                                     QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")};
    return folders;
}

QString DriverLibraryPath(const QString& library)
{
    for (const QString& dir : DriverFolders()) {
        // Only the unversioned "<library>.so" name is looked for.
        const QString path = dir + u'/' + library + QStringLiteral(".so");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString IniText()
{
    QStringList candidates;
    // A folder named in $ODBCSYSINI is tried before /etc, and the first file that opens is the
    // whole answer. If none opens, the text is empty and the ini lookup finds nothing.
    const QByteArray sysIni = qgetenv("ODBCSYSINI");
    if (!sysIni.isEmpty())
        candidates << QString::fromLocal8Bit(sysIni) + QStringLiteral("/odbcinst.ini");
    candidates << QStringLiteral("/etc/odbcinst.ini");
    for (const QString& path : candidates) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
    }
    return {};
}

bool IsLocalName(const QString& host)
{
    // An empty host, "." and "(local)" in any case all stand for this machine.
    return host.isEmpty() || host == QLatin1String(".") || host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString InstalledOdbcDriver(const QString& library, const QString& fallback)
{
    // A registered driver name is preferred; next comes the library's path, which then goes into
    // DRIVER= in its place.
    const QString name = OdbcDriverFromIni(IniText(), library);
    if (!name.isEmpty())
        return name;
    const QString path = DriverLibraryPath(library);
    return path.isEmpty() ? fallback : path;
}

bool KerberosLoginAvailable()
{
    // FreeTDS makes the trusted login through GSSAPI.
    const QString lib = DriverLibraryPath(QStringLiteral("libtdsodbc"));
    QFile f(lib);
    // Reads the whole library and searches it for the bytes "libgssapi", taken as the sign that
    // the driver was built against GSSAPI. A missing or unreadable library means no.
    if (lib.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.readAll().contains("libgssapi"))
        return false;
    // And it needs a ticket: the cache KRB5CCNAME names, or the default file cache.
    const QString cache = QString::fromLocal8Bit(qgetenv("KRB5CCNAME"));
    if (!cache.isEmpty()) {
        // A FILE: cache must exist once its prefix is cut; a bare path must exist as it stands.
        if (cache.startsWith(QStringLiteral("FILE:")))
            return QFileInfo::exists(cache.mid(5));
        if (!cache.contains(u':'))
            return QFileInfo::exists(cache);
        return true; // KEYRING:, KCM:, DIR: and the like are the Kerberos library's business
    }
    // With no KRB5CCNAME, looks for the current user's default file cache, /tmp/krb5cc_<uid>.
    return QFileInfo::exists(QStringLiteral("/tmp/krb5cc_%1").arg(getuid()));
}

// ---- SQL Server strings ----

SqlServerAddress ParseSqlServerDataSource(const QString& dataSource)
{
    SqlServerAddress a;
    QString s = dataSource.trimmed();
    // Cuts a "tcp:" or "lpc:" prefix. For example, "tcp:srv\inst,1500" becomes "srv\inst" with
    // port 1500, and then host "srv" with instance "inst".
    for (const QString& prefix : {QStringLiteral("tcp:"), QStringLiteral("lpc:")})
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            s = s.mid(prefix.size()).trimmed();
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0) {
        const QString port = s.mid(comma + 1).trimmed();
        bool ok = false;
        a.port = port.toInt(&ok);
        // The port is everything after the first comma and must be a whole number from 1 to 65535;
        // otherwise DataError names it and the data source.
        if (!ok || a.port <= 0 || a.port > 65535)
            throw DataError(QStringLiteral("Invalid port '%1' in the data source '%2'.").arg(port, dataSource));
        s = s.left(comma).trimmed();
    }
    const qsizetype slash = s.indexOf(u'\\');
    if (slash >= 0) {
        a.instance = s.mid(slash + 1).trimmed();
        s = s.left(slash).trimmed();
    }
    a.host = IsLocalName(s) ? QStringLiteral("localhost") : s;
    return a;
}

bool IsSqlServerTarget(const ConnectionTarget& t)
{
    const QString& p = t.provider;
    // Matched by prefix, so versioned providers such as SQLNCLI11 are accepted too.
    return p.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("SQLNCLI"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("MSOLEDBSQL"), Qt::CaseInsensitive);
}

bool UsesIntegratedSecurity(const ConnectionTarget& t)
{
    const QString sspi = t.pairs.value(QStringLiteral("Integrated Security")).trimmed();
    const QString trusted = t.pairs.value(QStringLiteral("Trusted_Connection")).trimmed();
    // Integrated Security accepts SSPI, true or yes, and Trusted_Connection only yes, all compared
    // without case after trimming.
    return sspi.compare(QStringLiteral("SSPI"), Qt::CaseInsensitive) == 0
        || sspi.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
        || sspi.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0
        || trusted.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

QString SqlServerOdbcString(const ConnectionTarget& t, const QString& driver)
{
    const SqlServerAddress a = ParseSqlServerDataSource(t.dataSource);
    QStringList parts;
    // The driver name is always braced, with its closing braces doubled, instead of going through
    // OdbcValue.
    parts << QStringLiteral("DRIVER={%1}").arg(QString(driver).replace(u'}', QStringLiteral("}}")));
    parts << QStringLiteral("SERVER=") + OdbcValue(a.instance.isEmpty() ? a.host : a.host + u'\\' + a.instance);
    // PORT is written when a port was given or no instance was named: "db1" gets 1433 and
    // "db1,1500" gets 1500. "db1\X" gets none, which leaves the instance's port to be found.
    if (a.port > 0 || a.instance.isEmpty())
        parts << QStringLiteral("PORT=%1").arg(a.port > 0 ? a.port : 1433);
    const QString catalog = t.pairs.value(QStringLiteral("Initial Catalog")).trimmed();
    if (!catalog.isEmpty())
        parts << QStringLiteral("DATABASE=") + OdbcValue(catalog);
    if (UsesIntegratedSecurity(t)) {
        parts << QStringLiteral("Trusted_Connection=Yes");
    } else {
        parts << QStringLiteral("UID=") + OdbcValue(t.user);
        parts << QStringLiteral("PWD=") + OdbcValue(t.password);
    }
    // The native client of SQL Server 2008 speaks TDS 7.3; the older OLE DB provider 7.1.
    const bool nativeClient = !t.provider.startsWith(QStringLiteral("SQLOLEDB"), Qt::CaseInsensitive);
    parts << QStringLiteral("TDS_Version=") + (nativeClient ? QStringLiteral("7.3") : QStringLiteral("7.1"));
    parts << QStringLiteral("ClientCharset=UTF-8");
    const QString packet = t.pairs.value(QStringLiteral("Packet Size")).trimmed();
    // A Packet Size that is not a positive number is dropped instead of being passed on.
    if (!packet.isEmpty() && packet.toInt() > 0)
        parts << QStringLiteral("PacketSize=%1").arg(packet.toInt());
    if (t.commandTimeout > 0)
        parts << QStringLiteral("Timeout=%1").arg(t.commandTimeout);
    return parts.join(u';');
}

// ---- ODBC session ----

OdbcBackend::OdbcBackend(SqlDialect::Kind kind, QStringList secrets)
    : QtSqlBackend(QStringLiteral("QODBC"), SqlDialect(kind), std::move(secrets))
{
}

void OdbcBackend::Open(const QString& odbcString, int connectTimeout)
{
    db_.setDatabaseName(odbcString);
    // Without a positive time-out no login limit is set, and the driver's default holds.
    if (connectTimeout > 0)
        db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectTimeout));
    OpenDatabase();
}

QStringList OdbcBackend::TableNames()
{
    QStringList names;
    // Tables come before views, names starting with MSys in any case are left out, and a name
    // listed twice is kept once.
    for (const QString& n : db_.tables(QSql::Tables) + db_.tables(QSql::Views))
        if (!n.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive) && !names.contains(n))
            names << n;
    return names;
}

QStringList OdbcBackend::PrimaryKey(const QString& table)
{
    QStringList names;
    // Returns column names in the order of the driver's primary index; an empty index gives an
    // empty list.
    const QSqlIndex index = db_.primaryIndex(table);
    for (int i = 0; i < index.count(); ++i)
        names << index.fieldName(i);
    return names;
}

namespace {

class SqlServerBackend final : public OdbcBackend {
public:
    explicit SqlServerBackend(const QString& password) : OdbcBackend(SqlDialect::Kind::SqlServer, {password}) {}

    QStringList TableNames() override
    {
        // Names in the session's default schema come back bare and all others as schema.name;
        // sysdiagrams and dtproperties are left out.
        return QueryTexts(QStringLiteral(
            "SELECT CASE WHEN TABLE_SCHEMA = SCHEMA_NAME() THEN TABLE_NAME ELSE TABLE_SCHEMA + '.' + TABLE_NAME END "
            "FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE IN ('BASE TABLE', 'VIEW') "
            "AND TABLE_NAME NOT IN ('sysdiagrams', 'dtproperties') ORDER BY TABLE_SCHEMA, TABLE_NAME"));
    }

    QStringList PrimaryKey(const QString& table) override
    {
        QString t = table.trimmed(), schema;
        const qsizetype dot = t.indexOf(u'.');
        // Splits at the first dot unless the dialect says the whole name is quoted: "sales.Orders"
        // gives schema "sales" and table "Orders".
        if (dot > 0 && !dialect().IsQuoted(t)) {
            schema = t.left(dot);
            t = t.mid(dot + 1);
        }
        // Takes the brackets off and turns an escaped "]]" inside back into "]": "[a]]b]" gives
        // "a]b".
        const auto strip = [](QString n) {
            n = n.trimmed();
            if (n.size() >= 2 && n.front() == u'[' && n.back() == u']')
                n = n.mid(1, n.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
            return n;
        };
        const QString sql = QStringLiteral(
            "SELECT k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS c "
            "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = c.CONSTRAINT_NAME "
            "AND k.TABLE_SCHEMA = c.TABLE_SCHEMA AND k.TABLE_NAME = c.TABLE_NAME "
            "WHERE c.CONSTRAINT_TYPE = 'PRIMARY KEY' AND c.TABLE_NAME = ? AND c.TABLE_SCHEMA = %1 "
            "ORDER BY k.ORDINAL_POSITION");
        // With no schema, the default schema goes into the SQL. Otherwise the bound values follow
        // the placeholders' order: table first, then schema.
        if (schema.isEmpty())
            return QueryTexts(sql.arg(QStringLiteral("SCHEMA_NAME()")), {strip(t)});
        return QueryTexts(sql.arg(QStringLiteral("?")), {strip(t), strip(schema)});
    }
};

class SqlServerFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("SQL Server"); }
    bool Accepts(const ConnectionTarget& t) const override { return IsSqlServerTarget(t); }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        // Checked before any driver lookup or connection, so a trusted login that cannot work
        // fails at once with advice.
        if (UsesIntegratedSecurity(t) && !KerberosLoginAvailable())
            throw DataError(QStringLiteral(
                "Integrated Security=SSPI needs a trusted (Kerberos) login, which this machine cannot make: "
                "no Kerberos ticket was found (get one with kinit) or the FreeTDS driver lacks GSSAPI. "
                "Use a SQL Server login (User ID and Password) instead."));
        // When neither an installed driver nor its library is found, the name FreeTDS is used.
        const QString driver = InstalledOdbcDriver(QStringLiteral("libtdsodbc"), QStringLiteral("FreeTDS"));
        auto backend = std::make_unique<SqlServerBackend>(t.password);
        // If Open throws, the unique_ptr frees the backend and nothing is returned.
        backend->Open(SqlServerOdbcString(t, driver), t.connectTimeout);
        return backend;
    }
};

} // namespace

std::shared_ptr<BackendFactory> MakeSqlServerFactory() { return std::make_shared<SqlServerFactory>(); }

} // namespace platform::data
