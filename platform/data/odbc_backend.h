#pragma once
// SQL Server through unixODBC and the FreeTDS driver (Qt's QODBC with a DSN-less string):
// the providers SQLOLEDB and SQLNCLI. Also the ODBC helpers the Access backend shares.
#include "platform/data/qt_sql_backend.h"
#include <memory>

namespace platform::data {

// Data Source of SQL Server: "host", "host\instance" or "host,port" (an optional "tcp:" in
// front; "(local)" and "." mean this machine).
struct SqlServerAddress {
    QString host;
    QString instance;
    int port = 0; // 0: the default (1433), or the instance's port as the server browser tells
};
SqlServerAddress ParseSqlServerDataSource(const QString& dataSource);

// True for the SQL Server OLE DB providers (SQLOLEDB, SQLNCLI of any version, MSOLEDBSQL).
bool IsSqlServerTarget(const ConnectionTarget& target);
// True when the string asks for the Windows login (Integrated Security=SSPI).
bool UsesIntegratedSecurity(const ConnectionTarget& target);

// The DSN-less ODBC string for FreeTDS:
// "DRIVER={driver};SERVER=...;PORT=...;DATABASE=...;UID=...;PWD=...;TDS_Version=...;ClientCharset=UTF-8"
// (Trusted_Connection=Yes in place of UID and PWD for the Windows login).
QString SqlServerOdbcString(const ConnectionTarget& target, const QString& driver);

// A value for an ODBC string, in braces when it holds ";", braces, "=" or outer blanks.
QString OdbcValue(const QString& value);
// The name of the ODBC driver whose library path contains `library` in an odbcinst.ini text.
QString OdbcDriverFromIni(const QString& iniText, const QString& library);
// The installed driver (by /etc/odbcinst.ini, or $ODBCSYSINI) for the library; else the
// library's path when it is found; else `fallback`.
QString InstalledOdbcDriver(const QString& library, const QString& fallback);
// Whether the machine can make a Kerberos login: FreeTDS built with GSSAPI and a ticket cache.
bool KerberosLoginAvailable();

// A session of an ODBC driver through Qt's QODBC.
class OdbcBackend : public QtSqlBackend {
public:
    OdbcBackend(SqlDialect::Kind kind, QStringList secrets);
    // Connects with a DSN-less string; the connection time-out (seconds, 0 = none) limits
    // the login.
    void Open(const QString& odbcString, int connectTimeout);
    // Tables and views by the driver's catalog (SQLTables), system tables left out.
    QStringList TableNames() override;
    QStringList PrimaryKey(const QString& table) override;
};

std::shared_ptr<BackendFactory> MakeSqlServerFactory();

} // namespace platform::data
